#pragma once
// What the explicit, implicit and parametric samplers share: the undefined value and the builder of runs.
#include <cmath>
#include <limits>
#include <utility>

#include "graph/sampling.h"

namespace vellumo::sampling_detail {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
