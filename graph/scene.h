#pragma once
// A figure in pixels: the same Scene is painted on screen and written to every
// file format. buildScene turns a worksheet's graphables into one.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/complex.h"
#include "engine/graphable.h"
#include "graph/axis_layer.h"
#include "graph/sampling.h"
#include "graph/viewport.h"

namespace vellumo {

struct SceneCurve {
  std::string id;  // line id, optionally + ":marks", ":diagonal" or ":path"
  int series = 0;
  bool dashed = false;
  std::vector<Polyline> lines;
  std::vector<double> segs;
  std::optional<double> weight;
  bool ink = false;
  std::optional<std::string> color;
  std::optional<std::string> dash;
  std::optional<double> width;
};

struct SceneFill {
  std::string id;
  int series = 0;
  std::vector<Polyline> polys;
  std::vector<double> rects;  // x, y, w, h, ...
  std::optional<std::string> color;
  std::optional<double> opacity;
};

struct ScenePoint {
  std::string id;
  double x = 0;
  double y = 0;
  int series = 0;
  bool colored = false;
  bool open = false;
  std::optional<std::string> color;
};

struct DomainImage {
  int width = 0;                   // cells
  int height = 0;                  // cells
  double step = 2;                 // cell size in pixels
  std::vector<std::uint8_t> data;  // RGBA row by row, alpha 255
};

struct Scene {
  double width = 0;
  double height = 0;
  std::string style;
  std::vector<double> gridMinor, gridMajor, axes, ticks;
  std::vector<AxisArrow> arrows;
  std::vector<SceneFill> fills;
  std::vector<SceneCurve> curves;
  std::vector<double> guides;
  std::vector<ScenePoint> points;
  std::vector<SceneLabel> labels;
  std::optional<DomainImage> image;
};

// A line's look on the graph: every field optional.
struct GraphLook {
  std::optional<std::string> color;
  std::optional<int> slot;
  std::optional<std::string> dash;  // solid, dashed, dotted
  std::optional<double> width;
  std::optional<double> fill;  // opacity 0..1
};

struct SceneOptions {
  std::string style = "screen";
  std::function<int(const std::string&)> series;  // colour slot of a line id
  std::string examTicks = "none";
  bool curveLabels = true;
  bool axes = true;
  std::function<std::optional<GraphLook>(const std::string&)> look;
  std::string grid = "cartesian";
  bool piTicks = false;
  bool pointLabels = true;
  // Exam guide label texts by key (id + ":x" / ":y"); a nullopt value hides that guide.
  std::map<std::string, std::optional<std::string>> guideText;
  std::function<std::string(double)> coord;  // default coordText
  double sampleStep = 1;
};

Scene buildScene(const std::vector<Graphable>& graphables, const Viewport& view, const SceneOptions& options);

std::array<double, 3> domainColour(const Complex& z);
DomainImage domainRaster(const std::function<Complex(const Complex&)>& fn, const Viewport& view, double cell);
std::vector<double> fieldMarks(const Graphable& field, const Viewport& view);
Polyline solutionCurve(const Graphable& field, Pt seed, const Viewport& view);
Polyline cobwebPath(const RealFn& fn, double x0, int steps, const Viewport& view);
std::vector<Polyline> shapeToScreen(const Shape& shape, const Viewport& view);

struct AngleMark {
  Polyline line;
  double labelX = 0, labelY = 0;
};
AngleMark angleMark(Pt a, Pt b, Pt c, bool right, const Viewport& view, double rho);

// Exam-style typesetting helpers shared by every writer.
struct FractionParts {
  std::string sign;  // "−" or ""
  std::string numerator;
  std::string denominator;
};
std::optional<FractionParts> fractionParts(const SceneLabel& label);

struct MathRun {
  std::string text;
  bool italic = false;
  bool sup = false;
};
std::vector<MathRun> mathRuns(const std::string& text);
bool isMathLabel(const SceneLabel& label);

// Number of UTF-16 code units of a UTF-8 text (the label width estimates count them).
size_t textLength(const std::string& utf8);

}  // namespace vellumo
