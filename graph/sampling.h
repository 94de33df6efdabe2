#pragma once
// Samplers that turn compiled evaluators into pixel polylines for one viewport.
// Non-finite evaluator results are missing points; nothing here throws.
#include <functional>
#include <string>
#include <vector>

#include "engine/interval.h"
#include "graph/viewport.h"

namespace vellumo {

using Fn1 = std::function<double(double)>;
using Fn2 = std::function<double(double, double)>;
// Restriction mask(x, y, t); t is NaN for explicit and implicit curves. Empty: no restriction.
using Mask = std::function<bool(double, double, double)>;

using Polyline = std::vector<double>;  // x0, y0, x1, y1, ...
using Runs = std::vector<Polyline>;

Runs sampleExplicit(const Fn1& f, char dir, const Viewport& view, double step = 1, const Mask& mask = {},
                    std::vector<double> cuts = {}, const std::vector<double>& holes = {});

// A removable hole found while sampling: f is undefined at t but both sides tend to v.
struct HoleMark {
  double t = 0;
  double v = 0;
};
struct ExplicitSample {
  Runs runs;
  std::vector<HoleMark> holes;
};

// The explicit sampler with an interval form of f: pieces between pixel samples
// are refined until they are within a pixel or proved to hold a discontinuity,
// ends of the domain are found to within a fraction of a pixel, and the curve is
// broken only where f jumps or blows up. Without fi it is sampleExplicit. `row`, when given,
// is f at many points at once (the same values): the pixel samples then take one call.
ExplicitSample sampleExplicitReliable(const Fn1& f, const IntervalFn1& fi, char dir, const Viewport& view,
                                      double step = 1, const Mask& mask = {}, std::vector<double> cuts = {},
                                      const std::vector<double>& holes = {}, const RowFn1& row = {});

// Polygons to fill for y < f(x) and friends; none for "=".
std::vector<Polyline> inequalityBands(const Runs& runs, char dir, const std::string& op, const Viewport& view);

// Marching squares; a flat list of segments x1, y1, x2, y2, ...
std::vector<double> implicitSegments(const Fn2& f, const Viewport& view, double cell = 4, const Mask& mask = {},
                                     const RowFn2& row = {});

// Filled cells x, y, w, h, ... where f op 0 holds; empty for "=".
std::vector<double> inequalityCells(const Fn2& f, const std::string& op, const Viewport& view, double cell = 4,
                                    const Mask& mask = {});

// Implicit curves with an interval form of f: a quadtree skips boxes where f
// cannot be 0, sign changes count only where f is proved continuous (so poles
// draw nothing), and cells without a sign change are searched for thin parts
// and touching points. `dots` are isolated solution points (x, y, ...).
struct Pt2 {
  double x = 0, y = 0;
};
struct ImplicitCurve {
  std::vector<double> segs;
  std::vector<double> dots;
};
// `row`, when given, is f along a row of x at one y; the grid corners are then evaluated a row
// at a time (the same values, in far fewer calls).
ImplicitCurve implicitCurve(const Fn2& f, const IntervalFn2& fi, const Viewport& view, double cell = 4,
                            const Mask& mask = {}, const RowFn2& row = {});
// Filled cells with boxes proved inside or outside, and 1-pixel cells along the boundary.
std::vector<double> inequalityCellsReliable(const Fn2& f, const IntervalFn2& fi, const std::string& op,
                                            const Viewport& view, double cell = 4, const Mask& mask = {});

// Joins segments that share end points into polylines, so a dash pattern runs on along them.
Runs chainSegments(const std::vector<double>& segs);

// `rowX` and `rowY`, when both given, are fx and fy at many points at once (the same values):
// the N + 1 evenly spaced samples then take one call each.
Runs sampleParametric(const Fn1& fx, const Fn1& fy, double tmin, double tmax, const Viewport& view,
                      const Mask& mask = {}, int N = 1500, const RowFn1& rowX = {}, const RowFn1& rowY = {});

// r(θ) through the parametric sampler; unit is π/180 in degree mode, else 1. `rowR` is r at
// many angles at once.
Runs samplePolar(const Fn1& r, double tmin, double tmax, double unit, const Viewport& view, const Mask& mask = {},
                 int N = 1500, const RowFn1& rowR = {});

}  // namespace vellumo
