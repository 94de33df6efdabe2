/*
 * Finds the facts of a function of one variable by sampling it at 8001 evenly spaced points on
 * [-R, R] and refining what the samples show. In order, it finds poles and holes, domain pieces,
 * the open intervals between excluded points, roots, extrema, inflections, a period, monotony and
 * concavity, asymptotes and symmetry. Each stage reads the sample arrays and the lists earlier
 * stages built. Each reported value goes through exactValue, which looks for a fraction, a
 * multiple of pi, a surd or a multiple of e before falling back to an approximation. Thresholds
 * scale with c, the median size of the finite samples, and factsJson turns the result into JSON.
 */
#include "graph/facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "engine/format.h"

namespace vellumo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPiV = 3.14159265358979323846;
constexpr double kEV = 2.71828182845904523536;

struct Frac {
  std::int64_t n = 0;
  std::int64_t d = 1;
};

// The first denominator 1…k that writes v as a fraction within tol (relative above 1).
std::optional<Frac> smallFraction(double v, double tol, int k) {
  if (!std::isfinite(v)) return std::nullopt;
  for (int d = 1; d <= k; ++d) {
    double n = std::round(v * d);
    if (!(std::fabs(n) < 1e9)) continue;
    if (std::fabs(n / d - v) <= tol * std::max(1.0, std::fabs(v))) {
      auto ni = static_cast<std::int64_t>(n);
      std::int64_t g = std::gcd(ni < 0 ? -ni : ni, static_cast<std::int64_t>(d));
      if (g == 0) g = 1;
      return Frac{ni / g, d / g};
    }
  }
  return std::nullopt;
}

std::string fractionText(const Frac& f) {
  std::string s = std::to_string(f.n);
  if (f.d != 1) s += "/" + std::to_string(f.d);
  return s;
}

// p·sym: "pi/2", "3pi/4", "-e", "2pi".
std::string multipleText(const Frac& p, const char* sym) {
  // A unit coefficient is left out, so 1/2 with "pi" gives "pi/2" and -1 with "e" gives "-e".
  std::int64_t a = p.n < 0 ? -p.n : p.n;
  std::string s = p.n < 0 ? "-" : "";
  if (a != 1) s += std::to_string(a);
  s += sym;
  if (p.d != 1) s += "/" + std::to_string(p.d);
  return s;
}

int signOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Up to 80 halvings of [a, b] keeping a sign change of g; a non-finite midpoint
// (a pole or the edge of the domain) ends the search there.
template <typename G>
double bisect(const G& g, double a, double b) {
  // A midpoint where g is exactly 0 gets sign 0, so it becomes the new b and the search closes in
  // on that zero. The loop stops once the width falls below 1e-13 relative to a.
  double fa = g(a);
  for (int k = 0; k < 80; ++k) {
    if (b - a < 1e-13 * std::max(1.0, std::fabs(a))) break;
    double m = 0.5 * (a + b);
    double fm = g(m);
    if (!std::isfinite(fm)) return m;
    if (signOf(fm) == signOf(fa)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

// Golden-section search for the maximum of g on [a, b]; NaN counts as lowest.
template <typename G>
double goldenMax(const G& g, double a, double b) {
  // r ≈ 0.618 keeps the two inner points in golden ratio, so each step reuses one old value and
  // evaluates g only once. Because NaN reads as minus infinity, the search moves away from points
  // outside the domain.
  const double r = (std::sqrt(5.0) - 1) / 2;
  auto val = [&](double x) {
    double v = g(x);
    return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
  };
  double x1 = b - r * (b - a), x2 = a + r * (b - a);
  double f1 = val(x1), f2 = val(x2);
  for (int k = 0; k < 100 && b - a > 1e-12 * std::max(1.0, std::fabs(a)); ++k) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + r * (b - a);
      f2 = val(x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - r * (b - a);
      f1 = val(x1);
    }
  }
  return 0.5 * (a + b);
}

// A cut point of the open intervals: an exact value, or the edge of the window.
struct Cut {
  ExactValue at;
  bool infinite = false;
  bool open = false;  // a domain end known to be open
};

struct OpenInterval {
  Cut lo, hi;
};

// The tolerance is 0.1% of b, or 0.001 absolute when |b| < 1.
bool near(double a, double b) { return std::fabs(a - b) < 0.001 * std::max(1.0, std::fabs(b)); }

// Points far out that are not powers of ten: a function with a period that
// divides 10^k (sin in degrees) agrees with itself there, not with a limit.
constexpr double kFarOut[] = {0.6180339887498949, 0.7548776662466927, 0.5698402909980532};

}  // namespace

// Forms are tried in this order: zero, fraction, pi multiple, surd, e multiple, and the first
// match wins. Surd example: v ≈ 0.8660254 squares to 3/4, so P = 12. k starts at 3 and drops to 2
// because 12 is not divisible by 9, which gives m = 3. gcd(2, 4) = 2 then gives "sqrt(3)/2".
ExactValue exactValue(double v, double tol) {
  if (std::isnan(v)) return {v, "undefined", true};
  if (!std::isfinite(v)) return {v, v > 0 ? "inf" : "-inf", false};
  if (std::fabs(v) < tol) return {0, "0", false};
  if (auto f = smallFraction(v, tol, 12)) return {static_cast<double>(f->n) / f->d, fractionText(*f), false};
  if (auto p = smallFraction(v / kPiV, tol, 12)) return {kPiV * p->n / p->d, multipleText(*p, "pi"), false};
  double sq = v * v;
  if (std::isfinite(sq)) {
    // Only positive squares with numerator up to 400 and denominator up to 36 are tried. P = n·d
    // works because √(n/d) = √(n·d)/d.
    if (auto a = smallFraction(sq, tol, 36); a && a->n > 0 && a->n <= 400) {
      std::int64_t P = a->n * a->d;
      std::int64_t k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(P)));
      while (k > 1 && P % (k * k) != 0) --k;
      std::int64_t m = P / (k * k);
      // m = 1 means the square was a perfect square; that case would already have matched as a
      // fraction above.
      if (m > 1) {
        std::int64_t g = std::gcd(k, a->d);
        std::int64_t cn = k / g, cd = a->d / g;
        std::string s = v < 0 ? "-" : "";
        if (cn != 1) s += std::to_string(cn);
        s += "sqrt(" + std::to_string(m) + ")";
        if (cd != 1) s += "/" + std::to_string(cd);
        // The root's own value, so f at it is as exact as the text says.
        double exact = static_cast<double>(cn) * std::sqrt(static_cast<double>(m)) / static_cast<double>(cd);
        return {v < 0 ? -exact : exact, s, false};
      }
    }
  }
  if (auto p = smallFraction(v / kEV, tol, 12)) return {kEV * p->n / p->d, multipleText(*p, "e"), false};
  // Anything else keeps its raw value, written by numberText with 4 as the argument and flagged
  // approx.
  return {v, numberText(v, 4), true};
}

Facts functionFacts(const std::function<double(double)>& fn, double R) {
  Facts out;
  // A range that is zero, negative, NaN or infinite becomes 50.
  if (!(R > 0) || !std::isfinite(R)) R = 50;
  out.range = R;
  // An empty function or one that throws yields NaN, so the failure reads as a point outside the
  // domain.
  auto f = [&fn](double x) -> double {
    if (!fn) return kNaN;
    try {
      return fn(x);
    } catch (...) {
      return kNaN;
    }
  };
  constexpr int N = 8000;
  // With R = 50, h = 0.0125.
  const double h = 2 * R / N;
  std::vector<double> xs(N + 1), ys(N + 1);
  std::vector<char> ok(N + 1);
  std::vector<double> mags;
  for (int i = 0; i <= N; ++i) {
    xs[i] = -R + i * h;
    ys[i] = f(xs[i]);
    ok[i] = std::isfinite(ys[i]);
    if (ok[i]) mags.push_back(std::fabs(ys[i]));
  }
  if (mags.empty()) return out;
  std::nth_element(mags.begin(), mags.begin() + mags.size() / 2, mags.end());
  // c is the median |y|, floored at 1. Because it is a median, a few huge samples near a pole do
  // not inflate it.
  const double c = std::max(1.0, mags[mags.size() / 2]);

  // Looks 1e-9 (relative) to each side of t: NaN on either side, infinity, or a size above 1e6·c
  // counts as blowing up.
  auto blowUp = [&](double t) {
    double d = 1e-9 * std::max(1.0, std::fabs(t));
    double a = std::fabs(f(t - d)), b = std::fabs(f(t + d));
    if (std::isnan(a) || std::isnan(b)) return true;
    double m = std::max(a, b);
    return !std::isfinite(m) || m > 1e6 * c;
  };

  // A domain end where |f| keeps growing as it is approached (ln x and 1/√x at 0)
  // is a vertical asymptote although f is undefined on its other side.
  auto oneSidedBlowUp = [&](double e, int dir) {
    double v[4];
    for (int k = 0; k < 4; ++k) {
      // Steps toward e from the dir side at offsets 1e-3, 1e-6, 1e-9 and 1e-12, scaled by |e|. For
      // ln x at 0 each step falls by about 6.9, so the test passes. For √x the steps shrink
      // (0.0316, 0.001, …), so it fails.
      v[k] = f(e + dir * std::pow(10.0, -3.0 * (k + 1)) * std::max(1.0, std::fabs(e)));
      if (!std::isfinite(v[k])) return false;
    }
    double d1 = v[1] - v[0], d2 = v[2] - v[1], d3 = v[3] - v[2];
    int s = signOf(d1);
    if (s == 0 || signOf(d2) != s || signOf(d3) != s) return false;
    return std::fabs(d3) >= 0.9 * std::fabs(d2) && std::fabs(d2) >= 0.9 * std::fabs(d1);
  };
  // 1. Vertical asymptotes and holes.
  std::vector<double> asym, holes;
  std::vector<char> bridged(N + 1, 0);
  auto asymNear = [&](double o) {
    return std::any_of(asym.begin(), asym.end(), [&](double a) { return std::fabs(a - o) < h; });
  };
  for (int i = 1; i < N; ++i) {
    if (!ok[i]) {
      // A single non-finite sample between two finite ones is an isolated point. It is bridged so
      // the domain is not split there.
      if (ok[i - 1] && ok[i + 1]) {
        // A slow blow-up (ln|x| at 0) stays under the size test but keeps growing on both sides.
        bool pole = blowUp(xs[i]) || (oneSidedBlowUp(xs[i], 1) && oneSidedBlowUp(xs[i], -1));
        (pole ? asym : holes).push_back(xs[i]);
        bridged[i] = 1;
      }
      continue;
    }
    if (!ok[i - 1] || !ok[i + 1]) continue;
    double a = std::fabs(ys[i]);
    // A spike is a local peak of |y| above 50·c. A flip is a sign change with a jump above 100·c,
    // as when a pole falls between two samples.
    bool spike = a > std::fabs(ys[i - 1]) && a >= std::fabs(ys[i + 1]) && a > 50 * c;
    bool flip = signOf(ys[i]) != signOf(ys[i + 1]) && std::fabs(ys[i] - ys[i + 1]) > 100 * c;
    if (!spike && !flip) continue;
    double lo = spike ? xs[i - 1] : xs[i];
    // For a pure flip, the pole is where 1/f changes sign. For a spike, it is the peak of |f| over
    // the three samples. A candidate is kept only if blowUp confirms it and it is not within h of
    // a known pole.
    double o = flip && !spike ? bisect([&](double x) { return 1 / f(x); }, lo, xs[i + 1])
                              : goldenMax([&](double x) { return std::fabs(f(x)); }, lo, xs[i + 1]);
    if (blowUp(o) && !asymNear(o)) asym.push_back(o);
  }

  // 2. Domain pieces: runs of finite samples, bridging the points found above.
  struct Piece {
    int a, b;
  };
  std::vector<Piece> pieces;
  // Pieces are maximal runs of samples that are finite or bridged, kept as index ranges.
  for (int i = 0; i <= N;) {
    if (!ok[i] && !bridged[i]) {
      ++i;
      continue;
    }
    int a = i;
    while (i <= N && (ok[i] || bridged[i])) ++i;
    pieces.push_back({a, i - 1});
  }
  auto edge = [&](double inside, double outside) {
    // Eighty halvings between the last finite sample and the first non-finite one; the end
    // returned is always a point where f was finite.
    for (int k = 0; k < 80; ++k) {
      double m = 0.5 * (inside + outside);
      if (std::isfinite(f(m))) inside = m;
      else outside = m;
    }
    return inside;
  };
  std::vector<double> endAsym;
  for (const auto& p : pieces) {
    FactInterval iv;
    // A piece that starts at sample 0 reaches -R and gets no lower end, which reads as unbounded.
    if (p.a != 0) {
      iv.lo = exactValue(edge(xs[p.a], xs[p.a - 1]), 1e-7);
      // An end without an exact form is the last point found inside; it is open where f blows up there.
      iv.loClosed = std::isfinite(f(iv.lo->value)) && !(iv.lo->approx && oneSidedBlowUp(iv.lo->value, 1));
      if (!iv.loClosed && oneSidedBlowUp(iv.lo->value, 1)) endAsym.push_back(iv.lo->value);
    }
    if (p.b != N) {
      iv.hi = exactValue(edge(xs[p.b], xs[p.b + 1]), 1e-7);
      iv.hiClosed = std::isfinite(f(iv.hi->value)) && !(iv.hi->approx && oneSidedBlowUp(iv.hi->value, -1));
      if (!iv.hiClosed && oneSidedBlowUp(iv.hi->value, -1)) endAsym.push_back(iv.hi->value);
    }
    out.domain.push_back(iv);
  }

  // 3. Excluded points, and the open intervals between them.
  std::sort(asym.begin(), asym.end());
  std::vector<double> excludedRaw = asym;
  excludedRaw.insert(excludedRaw.end(), holes.begin(), holes.end());
  std::sort(excludedRaw.begin(), excludedRaw.end());
  std::vector<ExactValue> excluded;
  for (double x : excludedRaw) excluded.push_back(exactValue(x, 1e-7));
  auto isExcluded = [&](double x) {
    return std::any_of(excluded.begin(), excluded.end(), [&](const ExactValue& e) {
      return std::fabs(e.value - x) <= 1e-9 * std::max(1.0, std::fabs(x));
    });
  };
  std::vector<OpenInterval> open;
  for (const auto& iv : out.domain) {
    // Each domain interval is cut at the excluded points strictly inside it. A whole line with
    // poles at ±1 gives (-R, -1), (-1, 1) and (1, R), where the ±R ends are flagged infinite.
    Cut lo = iv.lo ? Cut{*iv.lo, false, !iv.loClosed} : Cut{ExactValue{-R, "", false}, true};
    Cut hi = iv.hi ? Cut{*iv.hi, false, !iv.hiClosed} : Cut{ExactValue{R, "", false}, true};
    for (const auto& e : excluded) {
      if (e.value > lo.at.value && e.value < hi.at.value) {
        open.push_back({lo, Cut{e, false}});
        lo = Cut{e, false};
      }
    }
    open.push_back({lo, hi});
  }
  // Each sample gets the index of the open interval holding it, or -1. Later stages use this so no
  // triple or sign change straddles a gap.
  std::vector<int> where(N + 1, -1);
  for (int i = 0; i <= N; ++i)
    for (size_t k = 0; k < open.size(); ++k)
      if (xs[i] > open[k].lo.at.value && xs[i] < open[k].hi.at.value) {
        where[i] = static_cast<int>(k);
        break;
      }

  // 4. Roots, extrema and straightness.
  std::vector<double> roots, maxima, minima;
  bool straight = true;
  // A plateau counts as an extremum only when the values fall again after it (floor(x) has none).
  auto fallsAfter = [&](int i, int dir) {
    for (int j = i + 1; j <= N && where[j] == where[i]; ++j)
      if (ys[j] != ys[i]) return dir * (ys[i] - ys[j]) > 0;
    return false;
  };
  for (int i = 1; i < N; ++i) {
    // Only triples that lie wholly inside one open interval are examined.
    if (where[i] < 0 || where[i - 1] != where[i] || where[i + 1] != where[i]) continue;
    double y0 = ys[i - 1], y1 = ys[i], y2 = ys[i + 1];
    // A zero run (floor(x) on [0, 1)) meets the axis where it starts.
    if (y1 == 0) {
      if (y0 != 0) roots.push_back(xs[i]);
    } else if (y2 != 0 && signOf(y1) != signOf(y2)) {
      roots.push_back(bisect(f, xs[i], xs[i + 1]));
    }
    // The size that matters for telling a turn from rounding is the local one: a
    // flat minimum such as x⁴ at 0 lies far below the function's typical size.
    double local = std::max({std::fabs(y0), std::fabs(y1), std::fabs(y2)});
    double thr = 1e-12 * local;
    // The rise must be strict and the drop may be zero, so on a plateau fallsAfter decides. The
    // thr test keeps rounding noise from counting as a turn.
    if (y1 > y0 && y1 >= y2 && y1 - std::min(y0, y2) > thr && (y1 > y2 || fallsAfter(i, 1)))
      maxima.push_back(goldenMax(f, xs[i - 1], xs[i + 1]));
    if (y1 < y0 && y1 <= y2 && std::max(y0, y2) - y1 > thr && (y1 < y2 || fallsAfter(i, -1)))
      minima.push_back(goldenMax([&](double x) { return -f(x); }, xs[i - 1], xs[i + 1]));
    // For a line the second difference is 0. For x² on [-50, 50] it is 2h² ≈ 3.1e-4, far above
    // 1e-7·c·h² ≈ 9.8e-9 with c ≈ 625.
    if (std::fabs(y0 - 2 * y1 + y2) > 1e-7 * c * h * h) straight = false;
  }
  // An extremum that touches zero, such as x² at 0, has no sign change around it, so it is added
  // as a root here.
  for (const auto* list : {&maxima, &minima})
    for (double x : *list)
      if (std::fabs(f(x)) < 1e-9 * c) roots.push_back(x);

  // 5. Inflections.
  auto d2 = [&](double t) {
    // Central second difference with a step of 0.001, relative when |t| > 1.
    double d = 0.001 * std::max(1.0, std::fabs(t));
    return (f(t + d) - 2 * f(t) + f(t - d)) / (d * d);
  };
  std::vector<double> inflections;
  if (!straight) {
    bool have = false;
    double prevX = 0, prevD = 0;
    // Every fourth sample is checked for a sign change of d2 from the last valid one, and the
    // change is then bisected. An excluded point or a gap in the domain resets the comparison. A
    // near-zero d2 is skipped without a reset, so a flat stretch does not break the chain.
    for (int i = 0; i <= N; i += 4) {
      double x = xs[i];
      if (where[i] < 0 || (have && std::any_of(excluded.begin(), excluded.end(),
                                               [&](const ExactValue& e) { return e.value > prevX && e.value < x; }))) {
        have = false;
        continue;
      }
      double d = d2(x);
      if (!std::isfinite(d)) {
        have = false;
        continue;
      }
      if (std::fabs(d) <= 1e-6 * c) continue;
      if (have && signOf(d) != signOf(prevD)) inflections.push_back(bisect(d2, prevX, x));
      have = true;
      prevX = x;
      prevD = d;
    }
  }

  // Sorts the values and merges those within 1e-6 (relative) of the last one kept.
  auto dedupe = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::vector<double> r;
    for (double x : v)
      if (r.empty() || std::fabs(x - r.back()) > 1e-6 * std::max(1.0, std::fabs(x))) r.push_back(x);
    return r;
  };
  roots = dedupe(roots);
  maxima = dedupe(maxima);
  minima = dedupe(minima);
  inflections = dedupe(inflections);

  // 6. Period.
  std::optional<double> period;
  // A list gives a period candidate only when it has at least four values with equal gaps. The
  // candidate is the gap, and it is confirmed at five fixed points needing at least two finite
  // pairs. For sin, the maxima are 2π apart.
  auto candidate = [](const std::vector<double>& L) -> std::optional<double> {
    if (L.size() < 4) return std::nullopt;
    double g = L[1] - L[0];
    if (!(g > 0)) return std::nullopt;
    for (size_t k = 2; k < L.size(); ++k)
      if (std::fabs(L[k] - L[k - 1] - g) > 1e-5 * std::max(1.0, g)) return std::nullopt;
    return g;
  };
  for (const auto* L : {&maxima, &minima, &asym, &roots}) {
    auto t = candidate(*L);
    if (!t) continue;
    int tested = 0;
    bool repeats = true;
    for (double n : {0.3, 1.7, 2.9, -4.1, 5.3}) {
      double a = f(n + *t), b = f(n);
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      ++tested;
      if (!(std::fabs(a - b) < 1e-7 * c)) repeats = false;
    }
    if (repeats && tested >= 2) {
      period = *t;
      break;
    }
  }
  double P = 0;
  if (period) {
    out.period = exactValue(*period, 1e-6);
    P = out.period->value;
  }
  // With a period, points are reported only in [0, P), with a small tolerance at each end.
  auto inFirstPeriod = [&](double x) { return !period || (x >= -1e-9 && x < P - 1e-9); };

  // 7. Lists of exact values and points.
  auto exactList = [&](const std::vector<double>& raw) {
    std::vector<ExactValue> r;
    for (double x : raw) {
      ExactValue e = exactValue(x, 1e-6);
      // Expects sorted input; a value whose exact form matches the previous one is dropped.
      if (!r.empty() && std::fabs(e.value - r.back().value) <= 1e-6 * std::max(1.0, std::fabs(e.value))) continue;
      r.push_back(e);
    }
    return r;
  };
  auto pointsOf = [&](const std::vector<double>& raw) {
    std::vector<FactPoint> r;
    for (const auto& e : exactList(raw)) {
      if (!inFirstPeriod(e.value)) continue;
      double y = f(e.value);
      if (!std::isfinite(y)) continue;
      r.push_back({e, exactValue(y, 1e-7)});
    }
    return r;
  };
  for (const auto& e : exactList(roots))
    if (inFirstPeriod(e.value)) out.xIntercepts.push_back(e);
  // A closed domain end where f is 0 meets the axis (√(x² − 4) at ±2), though no
  // sample pair around it lies inside the domain.
  for (const auto& iv : out.domain)
    for (const auto* end : {&iv.lo, &iv.hi}) {
      bool closed = end == &iv.lo ? iv.loClosed : iv.hiClosed;
      // The end is an exact form rounded to a double, and a root there (√(sin x) at π) magnifies that.
      if (!*end || !closed || !(std::fabs(f((*end)->value)) < 1e-6 * c) || !inFirstPeriod((*end)->value)) continue;
      bool known = std::any_of(out.xIntercepts.begin(), out.xIntercepts.end(), [&](const ExactValue& e) {
        return std::fabs(e.value - (*end)->value) <= 1e-6 * std::max(1.0, std::fabs(e.value));
      });
      if (!known) out.xIntercepts.push_back(**end);
    }
  std::sort(out.xIntercepts.begin(), out.xIntercepts.end(),
            [](const ExactValue& a, const ExactValue& b) { return a.value < b.value; });
  out.maxima = pointsOf(maxima);
  out.minima = pointsOf(minima);
  // Maxima and minima together cut the intervals for monotony; inflections cut them for concavity.
  std::vector<ExactValue> turns = exactList(maxima);
  for (const auto& e : exactList(minima)) turns.push_back(e);
  std::sort(turns.begin(), turns.end(), [](const ExactValue& a, const ExactValue& b) { return a.value < b.value; });
  std::vector<ExactValue> bends = exactList(inflections);
  if (!straight) out.inflections = pointsOf(inflections);
  {
    double y0 = f(0);
    if (std::isfinite(y0)) out.yIntercept = exactValue(y0);
  }

  // 8–9. Monotony and concavity: the open intervals cut at the turns or bends.
  auto closedAt = [&](const Cut& cut) {
    // An end is closed only if it is finite, not a domain end known to be open, f is finite there,
    // and it is not excluded.
    return !cut.infinite && !cut.open && std::isfinite(f(cut.at.value)) && !isExcluded(cut.at.value);
  };
  auto toInterval = [&](const Cut& lo, const Cut& hi) {
    FactInterval iv;
    // Cuts at ±R are the window edges and are reported as unbounded.
    bool loInf = lo.infinite || std::fabs(lo.at.value + R) <= 1e-9;
    bool hiInf = hi.infinite || std::fabs(hi.at.value - R) <= 1e-9;
    if (!loInf) {
      iv.lo = lo.at;
      iv.loClosed = closedAt(lo);
    }
    if (!hiInf) {
      iv.hi = hi.at;
      iv.hiClosed = closedAt(hi);
    }
    return iv;
  };
  auto overlapsPeriod = [&](const FactInterval& iv) {
    if (!period) return true;
    double lo = iv.lo ? iv.lo->value : -std::numeric_limits<double>::infinity();
    double hi = iv.hi ? iv.hi->value : std::numeric_limits<double>::infinity();
    // With a period, only intervals that overlap (0, P) are kept.
    return lo < P && hi > 0;
  };
  // Cuts each open interval at the given values strictly inside it and sorts each piece by the
  // sign classify returns. A sign of 0 drops the piece.
  auto split = [&](const std::vector<ExactValue>& at, auto classify, std::vector<FactInterval>& up,
                   std::vector<FactInterval>& down) {
    for (const auto& oi : open) {
      Cut lo = oi.lo;
      auto piece = [&](const Cut& a, const Cut& b) {
        int s = classify(a.at.value, b.at.value);
        if (s == 0) return;
        FactInterval iv = toInterval(a, b);
        if (overlapsPeriod(iv)) (s > 0 ? up : down).push_back(iv);
      };
      for (const auto& e : at) {
        if (e.value > oi.lo.at.value + 1e-9 && e.value < oi.hi.at.value - 1e-9) {
          piece(lo, Cut{e, false});
          lo = Cut{e, false};
        }
      }
      piece(lo, oi.hi);
    }
  };
  split(
      turns,
      [&](double a, double b) {
        // Compares f at the quarter and three-quarter points. A difference below 1e-10·c counts as
        // flat.
        double d = f(a + 0.75 * (b - a)) - f(a + 0.25 * (b - a));
        if (!std::isfinite(d) || std::fabs(d) < 1e-10 * c) return 0;
        return signOf(d);
      },
      out.increasing, out.decreasing);
  // The function counts as constant when no piece rises or falls; straight is set only for a line
  // that is not constant.
  out.constant = out.increasing.empty() && out.decreasing.empty();
  out.straight = straight && !out.constant;
  if (!straight) {
    // The sign that most of several inner points agree on: the middle alone can be
    // flat (x⁴ at 0) or sit on a jump (floor(x) at 0).
    split(
        bends,
        [&](double a, double b) {
          int pos = 0, neg = 0;
          for (double q : {0.5, 0.2763, 0.3819, 0.618, 0.7236, 0.1459, 0.8541}) {
            double d = d2(a + q * (b - a));
            if (!std::isfinite(d) || std::fabs(d) < 1e-6 * c) continue;
            (d > 0 ? pos : neg)++;
          }
          // Four of the seven inner points must agree on the sign; otherwise the piece is left
          // out.
          return pos > 3 ? 1 : neg > 3 ? -1 : 0;
        },
        out.concaveUp, out.concaveDown);
  }

  // Vertical asymptotes: the excluded poles and the domain ends where f blows up.
  {
    std::vector<double> all = asym;
    // A domain end where f blows up is added unless a pole already lies within h of it.
    for (double e : endAsym)
      if (std::none_of(all.begin(), all.end(), [&](double a) { return std::fabs(a - e) < h; })) all.push_back(e);
    std::sort(all.begin(), all.end());
    for (const auto& e : exactList(all))
      if (inFirstPeriod(e.value)) out.vertical.push_back(e);
  }

  // 10. Horizontal and slant asymptotes.
  struct SideAsym {
    std::optional<ExactValue> y, m, b;
  };
  auto sideAsym = [&](int s) {
    SideAsym r;
    double v[7];
    // Samples at s·10³ through s·10⁶; only these four slots of v are used.
    for (int k = 3; k <= 6; ++k) {
      v[k] = f(s * std::pow(10.0, k));
      if (!std::isfinite(v[k])) return r;
    }
    // A function that already lies on the line a short way out is that line, not
    // one approaching it (a constant, 2x + 1, |x|).
    auto isLine = [&](double m, double b) {
      for (double t : {3.7, 7.3}) {
        double y = f(s * t);
        if (!(std::fabs(y - (m * s * t + b)) <= 1e-9 * std::max(1.0, std::fabs(y)))) return false;
      }
      return true;
    };
    auto farOut = [&](double m, double b) {
      for (double q : kFarOut) {
        double t = s * 1e6 * q;
        double y = f(t);
        if (!std::isfinite(y) || !near(y - m * t, b)) return false;
      }
      return true;
    };
    // A horizontal asymptote needs the values at 10⁴, 10⁵ and 10⁶ to agree within 0.1%, with
    // differences that do not grow.
    if (near(v[5], v[6]) && near(v[4], v[5]) && std::fabs(v[6] - v[5]) <= std::fabs(v[5] - v[4]) + 1e-12) {
      if (farOut(0, v[6]) && !isLine(0, v[6])) r.y = exactValue(v[6], 1e-4);
      return r;
    }
    double a5 = v[5] / (s * 1e5), a6 = v[6] / (s * 1e6);
    if (near(a5, a6) && std::fabs(a6) > 1e-6) {
      ExactValue m = exactValue(a6, 1e-4);
      double t5 = v[5] - m.value * s * 1e5, t6 = v[6] - m.value * s * 1e6;
      if (near(t5, t6) && farOut(m.value, t6)) {
        ExactValue b = exactValue(t6, 0.001);
        if (!isLine(m.value, b.value)) {
          r.m = m;
          r.b = b;
        }
      }
    }
    return r;
  };
  SideAsym right = sideAsym(1), left = sideAsym(-1);
  // The two sides merge into "both" only when their exact texts match.
  if (left.y && right.y && left.y->text == right.y->text) {
    out.horizontal.push_back({"both", *right.y});
  } else {
    if (left.y) out.horizontal.push_back({"left", *left.y});
    if (right.y) out.horizontal.push_back({"right", *right.y});
  }
  if (left.m && right.m && left.m->text == right.m->text && left.b->text == right.b->text) {
    out.oblique.push_back({"both", *right.m, *right.b});
  } else {
    if (left.m) out.oblique.push_back({"left", *left.m, *left.b});
    if (right.m) out.oblique.push_back({"right", *right.m, *right.b});
  }

  // 11. Symmetry.
  if (!out.constant) {
    int pairs = 0;
    bool even = true, odd = true;
    for (double t : {0.31, 0.77, 1.13, 1.91, 2.63, 3.37, 5.21}) {
      double a = f(t), b = f(-t);
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      ++pairs;
      // With f ≡ 0 at every test point both tests pass and "even" is reported.
      if (!(std::fabs(a - b) < 1e-9 * c)) even = false;
      if (!(std::fabs(a + b) < 1e-9 * c)) odd = false;
    }
    if (pairs >= 3) out.symmetry = even ? "even" : odd ? "odd" : "";
  }

  // 12. Excluded points are named only for a domain of one piece without ends.
  bool whole = out.domain.size() == 1 && !out.domain[0].lo && !out.domain[0].hi;
  if (whole) {
    // start + step·n holds only when the excluded points are evenly spaced; their spacing
    // may be a fraction of the period (1/sin x: every π, period 2π).
    std::optional<double> spacing = period ? candidate(excludedRaw) : std::nullopt;
    // candidate needs at least four evenly spaced points. For 1/sin x the poles are kπ, so step =
    // π, the points reported are those in [0, π), and the start is the first point that is not
    // negative.
    if (period && excluded.size() > 2 && spacing) {
      ExactValue step = exactValue(*spacing, 1e-6);
      for (const auto& e : excluded)
        if (e.value >= -1e-9 && e.value < step.value - 1e-9) out.excluded.push_back(e);
      auto first = std::find_if(excluded.begin(), excluded.end(), [](const ExactValue& e) { return e.value >= -1e-9; });
      if (first != excluded.end()) {
        out.everyStart = *first;
        out.everyStep = step;
      }
    } else {
      out.excluded = excluded;
    }
  }
  out.allReals = whole && excluded.empty();
  return out;
}

// A non-finite value is written as null; its text still says "undefined", "inf" or "-inf".
Json exactValueJson(const ExactValue& v) {
  return Json::object()
      .set("value", std::isfinite(v.value) ? Json(v.value) : Json())
      .set("text", v.text)
      .set("approx", v.approx);
}

namespace {

Json optionalExact(const std::optional<ExactValue>& v) { return v ? exactValueJson(*v) : Json(); }

Json intervalsJson(const std::vector<FactInterval>& list) {
  Json a = Json::array();
  for (const auto& iv : list)
    a.push(Json::object()
               .set("lo", optionalExact(iv.lo))
               .set("hi", optionalExact(iv.hi))
               .set("loClosed", iv.loClosed)
               .set("hiClosed", iv.hiClosed));
  return a;
}

Json valuesJson(const std::vector<ExactValue>& list) {
  Json a = Json::array();
  for (const auto& v : list) a.push(exactValueJson(v));
  return a;
}

Json pointsJson(const std::vector<FactPoint>& list) {
  Json a = Json::array();
  for (const auto& p : list) a.push(Json::object().set("x", exactValueJson(p.x)).set("y", exactValueJson(p.y)));
  return a;
}

}  // namespace

// Absent optional values become null, and excludedEvery is null unless both start and step are
// set.
Json factsJson(const Facts& facts) {
  Json horizontal = Json::array(), oblique = Json::array();
  for (const auto& hz : facts.horizontal)
    horizontal.push(Json::object().set("side", hz.side).set("y", exactValueJson(hz.y)));
  for (const auto& s : facts.oblique)
    oblique.push(Json::object().set("side", s.side).set("m", exactValueJson(s.m)).set("b", exactValueJson(s.b)));
  Json every;
  if (facts.everyStart && facts.everyStep)
    every =
        Json::object().set("start", exactValueJson(*facts.everyStart)).set("step", exactValueJson(*facts.everyStep));
  return Json::object()
      .set("range", facts.range)
      .set("domain", intervalsJson(facts.domain))
      .set("allReals", facts.allReals)
      .set("excluded", valuesJson(facts.excluded))
      .set("excludedEvery", every)
      .set("yIntercept", optionalExact(facts.yIntercept))
      .set("xIntercepts", valuesJson(facts.xIntercepts))
      .set("increasing", intervalsJson(facts.increasing))
      .set("decreasing", intervalsJson(facts.decreasing))
      .set("constant", facts.constant)
      .set("maxima", pointsJson(facts.maxima))
      .set("minima", pointsJson(facts.minima))
      .set("inflections", pointsJson(facts.inflections))
      .set("concaveUp", intervalsJson(facts.concaveUp))
      .set("concaveDown", intervalsJson(facts.concaveDown))
      .set("straight", facts.straight)
      .set("vertical", valuesJson(facts.vertical))
      .set("horizontal", horizontal)
      .set("oblique", oblique)
      .set("symmetry", facts.symmetry.empty() ? Json() : Json(facts.symmetry))
      .set("period", optionalExact(facts.period));
}

}  // namespace vellumo
