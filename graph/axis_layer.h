#pragma once
// The axis layer of a figure: grid, axes, exam arrows, tick marks and axis numbers.
#include <optional>
#include <string>
#include <vector>

#include "graph/viewport.h"

namespace vellumo {

struct SceneLabel {
  double x = 0;
  double y = 0;
  std::string text;
  std::string kind;      // axis, origin, tick, curve, guide, point
  std::string anchor;    // start, middle, end
  std::string baseline;  // top, middle, bottom
  std::optional<std::string> ref;
};

struct AxisArrow {
  double x = 0;
  double y = 0;
  std::string dir;  // right or up
};

struct AxisLayer {
  std::vector<double> gridMinor;  // flat x1, y1, x2, y2, ...
  std::vector<double> gridMajor;
  std::vector<double> axes;
  std::vector<double> ticks;
  std::vector<AxisArrow> arrows;
  std::vector<SceneLabel> labels;
};

struct AxisOptions {
  std::string style = "screen";  // "exam" or anything else
  bool axes = true;
  std::string grid = "cartesian";  // cartesian, polar, none
  bool piTicks = false;
  std::string examTicks = "integers";  // integers or none
};

AxisLayer buildAxisLayer(const Viewport& view, const AxisOptions& options);

}  // namespace vellumo
