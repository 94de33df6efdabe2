// Parameter substitution, real powers and the snapping of near-rational numbers.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/chain_walk.h"
#include "engine/compile.h"

namespace vellumo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The same bound as the compilers' on tree nesting.
constexpr int kMaxSubstituteDepth = 1000;

bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// Bounds substitution's recursion; long left-leaning chains (x+x+…+x) are
// rebuilt in a loop, so only real nesting counts.
thread_local int tSubstituteDepth = 0;

class SubstituteGuard {
 public:
  SubstituteGuard() {
    if (++tSubstituteDepth > kMaxSubstituteDepth) {
      --tSubstituteDepth;
      throw MathError("This expression is nested too deeply");
    }
  }
  ~SubstituteGuard() { --tSubstituteDepth; }
  SubstituteGuard(const SubstituteGuard&) = delete;
  SubstituteGuard& operator=(const SubstituteGuard&) = delete;
};

}  // namespace

NodePtr substituteParams(const NodePtr& body, const std::vector<std::string>& params,
                         const std::vector<NodePtr>& args) {
  if (!body) return body;
  SubstituteGuard guard;
  const Node& n = *body;
  if (n.type == NodeType::Binary && n.left && n.left->type == NodeType::Binary) {
    auto binary = [](const NodePtr& p) { return p && p->type == NodeType::Binary; };
    return mapLeftChain(body, binary, [&](const NodePtr& p) { return substituteParams(p, params, args); });
  }
  if (n.type == NodeType::Ident) {
    for (size_t i = 0; i < params.size() && i < args.size(); ++i)
      if (params[i] == n.name) return args[i];
    return body;
  }
  bool changed = false;
  auto sub = [&](const NodePtr& p) {
    NodePtr q = substituteParams(p, params, args);
    changed = changed || q != p;
    return q;
  };
  Node copy = n;
  if (n.arg) copy.arg = sub(n.arg);
  if (n.left) copy.left = sub(n.left);
  if (n.right) copy.right = sub(n.right);
  for (auto& a : copy.args) a = sub(a);
  for (auto& a : copy.items) a = sub(a);
  if (!changed) return body;
  return std::make_shared<const Node>(std::move(copy));
}

double realPower(double a, double b) {
  // One correctly rounded operation, where pow may be off in the last place.
  if (b == 2) return a * a;
  if (b == -1) return 1 / a;
  if (a >= 0 || isWhole(b)) return std::pow(a, b);
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  for (int n = 3; n <= 99; n += 2) {
    double bn = b * n;
    double r = std::round(bn);
    if (std::fabs(bn - r) < 1e-9) {
      double v = std::pow(-a, b);
      return std::fmod(std::fabs(r), 2.0) == 1 ? -v : v;
    }
  }
  return kNaN;
}
double snapRational(double x) {
  const double tol = 1e-10 * std::max(1.0, std::fabs(x));
  // Samplers call this for every cut they refine, so most denominators are ruled
  // out without a division: x·d must lie within d·tol of a whole number (the margin
  // covers the roundings of x·d and n/d). Survivors take the exact test below.
  const double margin = tol + 0x1p-50 * std::fabs(x);
  const bool fast = std::fabs(x) < 0x1p45;  // x·d stays below 2^52 and converts to an integer
  for (int d = 1; d <= 64; ++d) {
    const double v = x * d;
    if (fast) {
      const double t = static_cast<double>(static_cast<long long>(v));  // v without its fraction
      const double frac = std::fabs(v - t);                             // exact
      if (std::min(frac, 1 - frac) > d * margin) continue;
    }
    double r = std::round(v) / d;
    if (std::fabs(x - r) < tol) return r;
  }
  return x;
}

EdgeReport findEdges(const std::function<double(double)>& f, const std::vector<std::function<double(double)>>& tests,
                     double a, double b) {
  EdgeReport out;
  std::vector<double> candidates;
  for (const auto& g : tests) {
    double t = a, p = g(a);
    for (int i = 1; i <= 600; ++i) {
      double s = a + (b - a) * i / 600;
      double c = g(s);
      if (p == 0) {
        candidates.push_back(t);
      } else if (std::isfinite(p) && std::isfinite(c) && ((p < 0 && c > 0) || (p > 0 && c < 0))) {
        double lo = t, hi = s, flo = p;
        double mid = (lo + hi) / 2;
        for (int k = 0; k < 80 && hi - lo > 1e-14 * std::max(1.0, std::fabs(lo)); ++k) {
          mid = (lo + hi) / 2;
          double fm = g(mid);
          if (fm == 0) break;
          if ((fm < 0) == (flo < 0)) {
            lo = mid;
            flo = fm;
          } else {
            hi = mid;
          }
          mid = (lo + hi) / 2;
        }
        candidates.push_back(snapRational(mid));
      }
      t = s;
      p = c;
    }
    if (p == 0) candidates.push_back(b);
  }
  for (auto& c : candidates) c = std::round(c * 1e9) / 1e9;
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (auto& c : candidates) c = snapRational(c);
  for (double t : candidates) {
    double h = 1e-7 * std::max(1.0, std::fabs(t));
    double L = f(t - h), R = f(t + h), V = f(t);
    double s = 1;
    for (double v : {L, R, V})
      if (std::isfinite(v)) s = std::max(s, std::fabs(v));
    auto close = [s](double u, double v) {
      return std::isfinite(u) && std::isfinite(v) && std::fabs(u - v) <= 1e-5 * s;
    };
    bool jump = !close(L, R) && !(!std::isfinite(L) && !std::isfinite(R));
    bool isolated = std::isfinite(V) ? (!close(V, L) && !close(V, R)) : (std::isfinite(L) || std::isfinite(R));
    if (!jump && !isolated) continue;
    if (jump) out.cuts.push_back(t);
    std::vector<double> dotValues;
    if (std::isfinite(V)) {
      out.dots.push_back({t, V, false});
      dotValues.push_back(V);
    }
    for (double side : {L, R}) {
      if (!std::isfinite(side) || close(side, V)) continue;
      bool dup = false;
      for (double d : dotValues) dup = dup || close(side, d);
      if (dup) continue;
      out.dots.push_back({t, side, true});
      dotValues.push_back(side);
    }
  }
  return out;
}

}  // namespace vellumo
