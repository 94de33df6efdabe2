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

Runs sampleParametric(const Fn1& fx, const Fn1& fy, double tmin, double tmax, const Viewport& view, const Mask& mask,
                      int N) {
  RunBuilder out;
  if (N < 1 || N > 10'000'000 || !std::isfinite(tmin) || !std::isfinite(tmax)) return {};
  struct P {
    double x, y;
  };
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
