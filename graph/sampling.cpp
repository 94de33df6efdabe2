#include "graph/sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellumo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct RunBuilder {
  Runs runs;
  Polyline current;
  void append(double x, double y) {
    current.push_back(x);
    current.push_back(y);
  }
  void flush() {
    if (current.size() >= 4) runs.push_back(std::move(current));
    current.clear();
  }
};

}  // namespace

Runs sampleExplicit(const Fn1& f, char dir, const Viewport& view, double step, const Mask& mask,
                    std::vector<double> cuts, const std::vector<double>& holes) {
  const bool ydir = dir != 'x';
  const double L = ydir ? view.width : view.height;
  const double span = ydir ? view.height : view.width;
  auto param = [&](double s) { return ydir ? toWorld(view, s, 0).x : toWorld(view, 0, s).y; };
  auto pixel = [&](double v) {
    return ydir ? clampScreenY(view, toScreenY(view, v)) : clampScreenX(view, toScreenX(view, v));
  };
  auto sweepOf = [&](double c) { return ydir ? toScreenX(view, c) : toScreenY(view, c); };

  RunBuilder out;
  auto emit = [&](double s, double v) {
    double p = pixel(v);
    if (ydir) out.append(s, p);
    else out.append(p, s);
  };
  if (!(step > 0) || !(L >= 0) || L / step > 1e7) return {};

  std::vector<std::pair<double, double>> sortedCuts;  // sweep position, parameter
  for (double c : cuts)
    if (std::isfinite(c)) sortedCuts.push_back({sweepOf(c), c});
  std::sort(sortedCuts.begin(), sortedCuts.end());
  size_t nextCut = 0;

  bool hasLast = false;
  double lastS = 0, lastV = 0;
  for (double s = 0; s <= L + step / 2; s += step) {
    double t = param(s);
    bool onCut = false;
    while (nextCut < sortedCuts.size() && sortedCuts[nextCut].first <= s + 1e-6) {
      auto [sc, c] = sortedCuts[nextCut++];
      if (sc < 0) continue;
      if (std::fabs(sc - s) <= 1e-6) onCut = true;
      double eps = 1e-7 * std::max(1.0, std::fabs(c));
      double before = ydir ? c - eps : c + eps;
      double after = ydir ? c + eps : c - eps;
      double vb = f(before);
      if (hasLast && std::isfinite(vb)) emit(sc, vb);
      out.flush();
      hasLast = false;
      double va = f(after);
      if (std::isfinite(va)) {
        emit(sc, va);
        hasLast = true;
        lastS = sc;
        lastV = va;
      }
    }
    if (onCut) continue;
    double v = f(t);
    for (double h : holes) {
      double tau = 1e-7 * std::max(1.0, std::fabs(h));
      if (std::fabs(t - h) <= tau) {
        double up = f(t + 2 * tau);
        v = std::isfinite(up) ? up : f(t - 2 * tau);
      }
    }
    if (mask && std::isfinite(v) && !(ydir ? mask(t, v, kNaN) : mask(v, t, kNaN))) v = kNaN;
    if (!std::isfinite(v)) {
      out.flush();
      hasLast = false;
      continue;
    }
    if (hasLast && std::fabs(pixel(v) - pixel(lastV)) > span / 2) {
      double m = f(param((s + lastS) / 2));
      bool between = std::isfinite(m) && m >= std::min(v, lastV) && m <= std::max(v, lastV);
      if (!between) out.flush();
    }
    emit(s, v);
    hasLast = true;
    lastS = s;
    lastV = v;
  }
  out.flush();
  return std::move(out.runs);
}

std::vector<Polyline> inequalityBands(const Runs& runs, char dir, const std::string& op, const Viewport& view) {
  std::vector<Polyline> out;
  if (op == "=") return out;
  bool above = op == ">" || op == ">=";
  for (const auto& run : runs) {
    if (run.size() < 4) continue;
    Polyline poly = run;
    if (dir != 'x') {
      double e = above ? 0 : view.height;
      poly.insert(poly.end(), {run[run.size() - 2], e, run[0], e});
    } else {
      double e = above ? view.width : 0;
      poly.insert(poly.end(), {e, run[run.size() - 1], e, run[1]});
    }
    out.push_back(std::move(poly));
  }
  return out;
}

std::vector<double> implicitSegments(const Fn2& f, const Viewport& view, double c, const Mask& mask) {
  std::vector<double> segs;
  if (!(c > 0) || !(view.width > 0) || !(view.height > 0)) return segs;
  const long cols = static_cast<long>(std::ceil(view.width / c)) + 1;
  const long rows = static_cast<long>(std::ceil(view.height / c)) + 1;
  if (cols * rows > 20'000'000) return segs;
  std::vector<double> g(static_cast<size_t>(cols * rows));
  for (long r = 0; r < rows; ++r) {
    double wy = toWorld(view, 0, r * c).y;
    for (long k = 0; k < cols; ++k) g[r * cols + k] = f(toWorld(view, k * c, 0).x, wy);
  }
  auto u = [](double p, double q) { return p == q ? 0.5 : p / (p - q); };
  for (long r = 0; r + 1 < rows; ++r) {
    for (long k = 0; k + 1 < cols; ++k) {
      double a = g[r * cols + k], b = g[r * cols + k + 1];
      double d = g[(r + 1) * cols + k + 1], h = g[(r + 1) * cols + k];
      if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(d) || !std::isfinite(h)) continue;
      int index = 8 * (a > 0) + 4 * (b > 0) + 2 * (d > 0) + (h > 0);
      if (index == 0 || index == 15) continue;
      double x0 = k * c, y0 = r * c;
      WorldPoint centre = toWorld(view, x0 + c / 2, y0 + c / 2);
      if (mask && !mask(centre.x, centre.y, kNaN)) continue;
      double m = f(centre.x, centre.y);
      double biggest = std::max({std::fabs(a), std::fabs(b), std::fabs(d), std::fabs(h)});
      if (!std::isfinite(m) || std::fabs(m) > 1.5 * biggest) continue;
      const double T[2] = {x0 + u(a, b) * c, y0};
      const double R[2] = {x0 + c, y0 + u(b, d) * c};
      const double B[2] = {x0 + u(h, d) * c, y0 + c};
      const double Lp[2] = {x0, y0 + u(a, h) * c};
      auto seg = [&](const double* p, const double* q) { segs.insert(segs.end(), {p[0], p[1], q[0], q[1]}); };
      switch (index) {
        case 1: case 14: seg(Lp, B); break;
        case 2: case 13: seg(B, R); break;
        case 3: case 12: seg(Lp, R); break;
        case 4: case 11: seg(T, R); break;
        case 6: case 9: seg(T, B); break;
        case 7: case 8: seg(Lp, T); break;
        case 5:
          if (m > 0) { seg(Lp, T); seg(B, R); } else { seg(Lp, B); seg(T, R); }
          break;
        case 10:
          if (m > 0) { seg(Lp, B); seg(T, R); } else { seg(Lp, T); seg(B, R); }
          break;
        default: break;
      }
    }
  }
  return segs;
}

std::vector<double> inequalityCells(const Fn2& f, const std::string& op, const Viewport& view, double c,
                                    const Mask& mask) {
  std::vector<double> rects;
  if (op == "=" || !(c > 0) || view.width / c * view.height / c > 2e7) return rects;
  auto test = [&](double v) {
    if (op == "<") return v < 0;
    if (op == "<=") return v <= 0;
    if (op == ">") return v > 0;
    if (op == ">=") return v >= 0;
    return false;
  };
  for (double y = 0; y < view.height; y += c) {
    double wy = toWorld(view, 0, y + c / 2).y;
    bool inRun = false;
    double start = 0;
    for (double x = 0; x <= view.width; x += c) {
      bool holds = false;
      if (x < view.width) {
        double wx = toWorld(view, x + c / 2, 0).x;
        holds = test(f(wx, wy)) && (!mask || mask(wx, wy, kNaN));
      }
      if (holds && !inRun) {
        inRun = true;
        start = x;
      } else if (!holds && inRun) {
        inRun = false;
        rects.insert(rects.end(), {start, y, x - start, c});
      }
    }
    // The column at the right edge always fails; a step that overshoots it closes the run here.
    if (inRun) rects.insert(rects.end(), {start, y, view.width - start, c});
  }
  return rects;
}

Runs sampleParametric(const Fn1& fx, const Fn1& fy, double tmin, double tmax, const Viewport& view,
                      const Mask& mask, int N) {
  RunBuilder out;
  if (N < 1 || N > 10'000'000 || !std::isfinite(tmin) || !std::isfinite(tmax)) return {};
  struct P { double x, y; };
  auto point = [&](double t, P& p) {
    double X = fx(t), Y = fy(t);
    if (!std::isfinite(X) || !std::isfinite(Y)) return false;
    if (mask && !mask(X, Y, t)) return false;
    p = {clampScreenX(view, toScreenX(view, X)), clampScreenY(view, toScreenY(view, Y))};
    return true;
  };
  const double D = std::max(view.width, view.height);
  std::function<void(double, P, double, P, int)> refine = [&](double t0, P p0, double t1, P p1, int depth) {
    double dist = std::hypot(p1.x - p0.x, p1.y - p0.y);
    if (dist <= 4 || depth >= 6) {
      if (dist > D) out.flush();
      out.append(p1.x, p1.y);
      return;
    }
    double tm = (t0 + t1) / 2;
    P pm;
    if (point(tm, pm)) {
      refine(t0, p0, tm, pm, depth + 1);
      refine(tm, pm, t1, p1, depth + 1);
    } else {
      out.flush();
      out.append(p1.x, p1.y);
    }
  };
  bool hasPrev = false;
  double prevT = 0;
  P prev{0, 0};
  for (int i = 0; i <= N; ++i) {
    double t = tmin + (tmax - tmin) * i / N;
    P p;
    if (point(t, p)) {
      if (hasPrev) refine(prevT, prev, t, p, 0);
      else out.append(p.x, p.y);
      hasPrev = true;
      prevT = t;
      prev = p;
    } else {
      out.flush();
      hasPrev = false;
    }
  }
  out.flush();
  return std::move(out.runs);
}

Runs samplePolar(const Fn1& r, double tmin, double tmax, double unit, const Viewport& view, const Mask& mask, int N) {
  Fn1 fx = [&](double th) { return r(th) * std::cos(th * unit); };
  Fn1 fy = [&](double th) { return r(th) * std::sin(th * unit); };
  return sampleParametric(fx, fy, tmin, tmax, view, mask, N);
}

}  // namespace vellumo
