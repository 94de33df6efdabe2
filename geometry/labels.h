#pragma once
// Measurements of geometry shapes and the label layer: every text, stroke
// and dot derived from a construction (names, lengths, angles, ticks,
// arrows, dimension lines, radius lines, area labels).
#include <optional>
#include <string>
#include <vector>

#include "engine/format.h"
#include "geometry/construction.h"
#include "geometry/style.h"

namespace vellumo {

// ---------------------------------------------------------------- measures

Measure lengthMeasure(GeoVec p, GeoVec q);
Measure lengthFromValue(double length);
Measure areaMeasure(double area, bool asMultipleOfPi = false);
Measure angleFromDegrees(double degrees);
// The angle a–v–c in degrees, 0 to 180; the reflex variant is 360 minus it.
double angleDegreesOf(GeoVec a, GeoVec v, GeoVec c, bool reflex = false);
Measure angleMeasure(GeoVec a, GeoVec v, GeoVec c, bool reflex = false);
// Half the shoelace sum; positive counter-clockwise.
double signedArea(const std::vector<GeoVec>& pts);

struct ShapeMeasures {
  std::optional<Measure> length;  // segment
  std::optional<Measure> area;    // polygon, circle, ellipse
  std::optional<Measure> perimeter;
  std::optional<Measure> radius;
  std::optional<Measure> diameter;
  std::optional<Measure> circumference;
  std::optional<Measure> angle;
};
ShapeMeasures measuresOfShape(const GeoObject& object, const GeoShape& shape);

// "tan⁻¹2", "tan⁻¹(1/3)", "cos⁻¹(−1/2)" for angles with an exact inverse
// trigonometric form; nothing for right, straight and zero angles.
std::optional<std::string> exactAngleText(GeoVec a, GeoVec vertex, GeoVec c);

struct TextRun {
  std::string text;
  bool italic = false;
  friend bool operator==(const TextRun& x, const TextRun& y) { return x.text == y.text && x.italic == y.italic; }
};
// Letters in italic, numbers, units and function names upright.
std::vector<TextRun> labelTextRuns(const std::string& text, bool italic);

// ---------------------------------------------------------------- label layer

struct LabelText {
  std::string key;    // "{id}:name", "{id}:side2", …
  std::string owner;  // object id
  GeoVec at;          // board point, the text's centre
  std::string text;
  double size = 0.36;  // board units
  bool math = true;
  bool italic = true;
  bool approx = false;
  GeoVec push;  // direction in which the text is nudged away from others
};

struct LabelLine {
  std::string owner;
  std::vector<GeoVec> pts;
  bool closed = false;
  bool fill = false;  // a filled closed mark (arrowheads)
};

struct LabelDot {
  std::string owner;
  GeoVec at;
};

struct LabelLayer {
  std::vector<LabelText> texts;
  std::vector<LabelLine> lines;
  std::vector<LabelDot> dots;
};

LabelLayer buildLabelLayer(const GeoObjects& objects, const GeoShapes& shapes, const MeasureStyle& defaults);

// The number of characters (code points) of a UTF-8 text.
std::size_t characterCount(const std::string& text);

}  // namespace vellumo
