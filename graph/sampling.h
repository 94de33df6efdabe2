#pragma once
// Samplers that turn compiled evaluators into pixel polylines for one viewport.
// Non-finite evaluator results are missing points; nothing here throws.
#include <functional>
#include <string>
#include <vector>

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

// Polygons to fill for y < f(x) and friends; none for "=".
std::vector<Polyline> inequalityBands(const Runs& runs, char dir, const std::string& op, const Viewport& view);

// Marching squares; a flat list of segments x1, y1, x2, y2, ...
std::vector<double> implicitSegments(const Fn2& f, const Viewport& view, double cell = 4, const Mask& mask = {});

// Filled cells x, y, w, h, ... where f op 0 holds; empty for "=".
std::vector<double> inequalityCells(const Fn2& f, const std::string& op, const Viewport& view, double cell = 4,
                                    const Mask& mask = {});

Runs sampleParametric(const Fn1& fx, const Fn1& fy, double tmin, double tmax, const Viewport& view,
                      const Mask& mask = {}, int N = 1500);

// r(θ) through the parametric sampler; unit is π/180 in degree mode, else 1.
Runs samplePolar(const Fn1& r, double tmin, double tmax, double unit, const Viewport& view, const Mask& mask = {},
                 int N = 1500);

}  // namespace vellumo
