// Parametric and polar curves, sampled by the parameter.
#include "graph/sampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "graph/sampling_detail.h"

namespace vellumo {
using namespace sampling_detail;
namespace {

// Row forms are used up to this many samples (beyond it the closures, without the arrays).
constexpr int kMaxRow = 65536;

// The parameter of sample i, the same sum in every caller.
double paramAt(double tmin, double tmax, int i, int N) { return tmin + (tmax - tmin) * i / N; }

// The sampler proper; sx and sy, when not null, hold fx and fy at the N + 1 evenly spaced samples.
Runs parametric(const Fn1& fx, const Fn1& fy, double tmin, double tmax, const Viewport& view, const Mask& mask, int N,
                const double* sx, const double* sy) {
  RunBuilder out;
  struct P {
    double x, y;
  };
  auto pointOf = [&](double t, double X, double Y, P& p) {
    if (!std::isfinite(X) || !std::isfinite(Y)) return false;
    if (mask && !mask(X, Y, t)) return false;
    p = {clampX(view, screenX(view, X)), clampY(view, screenY(view, Y))};
    return true;
  };
  auto point = [&](double t, P& p) {
    double X = fx(t), Y = fy(t);
    return pointOf(t, X, Y, p);
  };
  const double D = std::max(view.width, view.height);
  // Whether the pixel distance of (dx, dy) is at most r: squares decide all but a thin band
  // around r, where hypot does as before (a call per midpoint was a twentieth of a scene).
  auto within = [](double dx, double dy, double r) {
    double q = dx * dx + dy * dy, rr = r * r;
    if (q < rr * (1 - 1e-9)) return true;
    if (q > rr * (1 + 1e-9)) return false;
    return std::hypot(dx, dy) <= r;
  };
  struct Refiner {
    RunBuilder& out;
    const decltype(point)& at;
    const decltype(within)& near;
    double D;
    void operator()(double t0, P p0, double t1, P p1, int depth) const {
      double dx = p1.x - p0.x, dy = p1.y - p0.y;
      if (near(dx, dy, 4) || depth >= 6) {
        if (!near(dx, dy, D)) out.flush();
        out.append(p1.x, p1.y);
        return;
      }
      double tm = (t0 + t1) / 2;
      P pm;
      if (at(tm, pm)) {
        (*this)(t0, p0, tm, pm, depth + 1);
        (*this)(tm, pm, t1, p1, depth + 1);
      } else {
        out.flush();
        out.append(p1.x, p1.y);
      }
    }
  };
  const Refiner refine{out, point, within, D};
  bool hasPrev = false;
  double prevT = 0;
  P prev{0, 0};
  for (int i = 0; i <= N; ++i) {
    double t = paramAt(tmin, tmax, i, N);
    P p;
    if (sx ? pointOf(t, sx[i], sy[i], p) : point(t, p)) {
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

}  // namespace

Runs sampleParametric(const Fn1& fx, const Fn1& fy, double tmin, double tmax, const Viewport& view, const Mask& mask,
                      int N, const RowFn1& rowX, const RowFn1& rowY) {
  if (N < 1 || N > 10'000'000 || !std::isfinite(tmin) || !std::isfinite(tmax)) return {};
  if (!rowX || !rowY || N > kMaxRow) return parametric(fx, fy, tmin, tmax, view, mask, N, nullptr, nullptr);
  std::vector<double> ts(static_cast<size_t>(N) + 1), xs(ts.size()), ys(ts.size());
  for (int i = 0; i <= N; ++i) ts[i] = paramAt(tmin, tmax, i, N);
  rowX(ts.data(), xs.data(), ts.size());
  rowY(ts.data(), ys.data(), ts.size());
  return parametric(fx, fy, tmin, tmax, view, mask, N, xs.data(), ys.data());
}

Runs samplePolar(const Fn1& r, double tmin, double tmax, double unit, const Viewport& view, const Mask& mask, int N,
                 const RowFn1& rowR) {
  if (N < 1 || N > 10'000'000 || !std::isfinite(tmin) || !std::isfinite(tmax)) return {};
  // The sampler asks for x and then y at the same angle: r is evaluated once for both.
  double lastTh = kNaN, lastR = kNaN;
  auto radius = [&](double th) {
    if (!(th == lastTh && std::signbit(th) == std::signbit(lastTh))) {
      lastR = r(th);
      lastTh = th;
    }
    return lastR;
  };
  Fn1 fx = [&](double th) { return radius(th) * std::cos(th * unit); };
  Fn1 fy = [&](double th) { return radius(th) * std::sin(th * unit); };
  if (!rowR || N > kMaxRow) return parametric(fx, fy, tmin, tmax, view, mask, N, nullptr, nullptr);
  std::vector<double> ts(static_cast<size_t>(N) + 1), rs(ts.size()), xs(ts.size()), ys(ts.size());
  for (int i = 0; i <= N; ++i) ts[i] = paramAt(tmin, tmax, i, N);
  rowR(ts.data(), rs.data(), ts.size());
  for (size_t i = 0; i < ts.size(); ++i) {
    xs[i] = rs[i] * std::cos(ts[i] * unit);
    ys[i] = rs[i] * std::sin(ts[i] * unit);
  }
  return parametric(fx, fy, tmin, tmax, view, mask, N, xs.data(), ys.data());
}

}  // namespace vellumo
