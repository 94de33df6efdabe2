#pragma once
// Handwritten math on a pad read as calculator text, entirely on the device:
// symbols are matched as 32-point clouds against templates (greedy point-cloud
// matching), strokes are grouped into symbols by dynamic programming, and the
// symbols' positions become fractions, roots and powers.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "input/line_text.h"

namespace vellumo {

struct InkPoint {
  double x = 0, y = 0;
};
// Pad points in layout pixels, y down.
using InkStroke = std::vector<InkPoint>;

// A point with the index of the stroke or ink component it came from.
struct CloudPoint {
  double x = 0, y = 0;
  int s = 0;
};
using Cloud = std::vector<CloudPoint>;

struct InkBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};

struct InkTemplate {
  std::string label;
  Cloud cloud;
  int strokes = 1;
};

struct InkSymbol {
  std::string label;
  double cost = std::numeric_limits<double>::infinity();
  std::vector<std::string> alternatives;  // up to 3 other labels, nearest first
  InkBox box;
};

struct InkResult {
  std::string text;
  bool ok = false;
  std::vector<InkSymbol> symbols;
};

constexpr int kCloudSize = 32;
// Beyond these a stroke set is not a line of math; the rest is not read so
// that recognition stays quick.
constexpr size_t kMaxInkStrokes = 300;

Cloud resample(const Cloud& points, int n = kCloudSize);
Cloud normalise(Cloud cloud);
// Greedy cloud distance, both directions, from every floor(sqrt(n))-th start.
double cloudDistance(const Cloud& a, const Cloud& b);
// The same, or a value of at least `bound` once it is clear the distance is no smaller.
double cloudDistance(const Cloud& a, const Cloud& b, double bound);
// The best template for a shape; any stroke count lets a template of any
// number of strokes compete (photos, whose components are not strokes).
InkSymbol classify(const Cloud& cloud, const InkBox& box, double size, const std::vector<InkTemplate>& templates,
                   bool anyStrokeCount = false);
// One stroke drawn as a radical with a long top.
bool isRadical(const InkStroke& stroke);

// The stroke variants of every label, in pad units (unit size, y down).
struct StrokeVariant {
  std::string label;
  std::vector<InkStroke> strokes;
};
const std::vector<StrokeVariant>& strokeVariants();
const std::vector<InkTemplate>& strokeTemplates();
// The normalised 32-point cloud of a stroke set.
Cloud cloudOfStrokes(const std::vector<InkStroke>& strokes);

InkResult recogniseStrokes(const std::vector<InkStroke>& strokes);
InkResult recogniseStrokes(const std::vector<InkStroke>& strokes, const std::vector<InkTemplate>& templates);
// Symbols placed side by side, over bars, under radicals and raised, as calculator text.
std::string symbolsToText(const std::vector<InkSymbol>& symbols);
// The text of a layout with its parse check.
InkResult inkResult(std::vector<InkSymbol> symbols);

}  // namespace vellumo
