#pragma once
// What the explicit, implicit and parametric samplers share: the undefined value and the builder of runs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "graph/sampling.h"

namespace vellumo::sampling_detail {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The viewport's mappings, written here so they inline into the sample loops (as calls they
// were a tenth of a scene's time); the same operations in the same order, so the same bits.
inline double screenX(const Viewport& v, double x) { return (x - v.cx) * v.scale + v.width / 2; }
inline double screenY(const Viewport& v, double y) { return v.height / 2 - (y - v.cy) * v.scale; }
inline WorldPoint worldAt(const Viewport& v, double px, double py) {
  return {(px - v.width / 2) / v.scale + v.cx, (v.height / 2 - py) / v.scale + v.cy};
}
inline double clampX(const Viewport& v, double px) { return std::clamp(px, -4 * v.width, 5 * v.width); }
inline double clampY(const Viewport& v, double py) { return std::clamp(py, -4 * v.height, 5 * v.height); }

struct RunBuilder {
  Runs runs;
  Polyline current;
  void append(double x, double y) {
    // Refinement toward a curve's end or a seam can land on the same pixel spot many times;
    // repeats draw nothing and only bloat the figure files.
    const size_t n = current.size();
    if (n >= 2 && std::abs(current[n - 2] - x) < 0.005 && std::abs(current[n - 1] - y) < 0.005) return;
    current.push_back(x);
    current.push_back(y);
  }
  void flush() {
    if (current.size() >= 4) runs.push_back(std::move(current));
    current.clear();
  }
};

}  // namespace vellumo::sampling_detail
