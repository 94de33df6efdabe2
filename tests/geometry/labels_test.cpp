/*
 * Checks the measuring and labelling code: exact angle texts, exact measures of lengths, areas and
 * circles, italic runs inside label text, and what buildLabelLayer draws. The helpers build
 * objects, evaluate them and look up a label by its key, an object id joined to the part it
 * labels, such as s:len or t:corner1. A layer holds texts, lines and dots. Most tests therefore
 * count lines or read positions to check marks, ticks and where labels sit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/labels.h"
#include "tests/geometry/geo_test_util.h"

namespace vellumo {
namespace {

using geo_test::pt;

// A polygon named p whose corners are the given ids, in the given order.
GeoObject polygonOf(const std::string& id, std::vector<std::string> pts) {
  GeoObject o;
  o.id = id;
  o.kind = GeoKind::Polygon;
  o.name = "p";
  o.pts = std::move(pts);
  return o;
}

GeoObject segmentOf(const std::string& id, const std::string& a, const std::string& b) {
  GeoObject o;
  o.id = id;
  o.kind = GeoKind::Segment;
  o.name = "s";
  o.a = a;
  o.b = b;
  return o;
}

LabelLayer layerOf(const GeoObjects& objs, const MeasureStyle& style = {}) {
  return buildLabelLayer(objs, evaluateConstruction(objs), style);
}

// Returns the first text with the key, or null when the layer has none. Tests use null to check
// that a label is hidden.
const LabelText* textWithKey(const LabelLayer& layer, const std::string& key) {
  for (const auto& t : layer.texts)
    if (t.key == key) return &t;
  return nullptr;
}

std::string textOf(const LabelLayer& layer, const std::string& key) {
  const LabelText* t = textWithKey(layer, key);
  return t ? t->text : "<none>";
}

// Each case gives the arms a and c, with the origin as vertex. For example, arms (1, 0) and (1, 2)
// have tangent 2, giving tan⁻¹2. Arms (1, 0) and (−1, √3) make 120°, whose cosine −1/2 gives
// cos⁻¹(−1/2). A compound argument such as 2√2 or 1/3 is put in brackets.
TEST(ExactAngle, InverseTrigTexts) {
  struct Case {
    GeoVec a, c;
    const char* text;  // nullptr: no exact form
  };
  const Case cases[] = {
      {{1, 0}, {1, 2}, "tan⁻¹2"},
      {{1, 0}, {1, std::sqrt(3.0)}, "tan⁻¹√3"},
      {{1, 0}, {1, 2 * std::sqrt(2.0)}, "tan⁻¹(2√2)"},
      {{3, 0}, {3, 1}, "tan⁻¹(1/3)"},
      {{1, 0}, {-1, std::sqrt(3.0)}, "cos⁻¹(−1/2)"},
      {{1, 0}, {0, 5}, nullptr},   // right angle
      {{1, 0}, {-1, 0}, nullptr},  // straight
      {{1, 0}, {2, 0}, nullptr},   // zero
      {{0, 0}, {1, 1}, nullptr},   // empty arm
      {{1, 0}, {1, std::cbrt(2.0)}, nullptr},
  };
  for (const auto& c : cases) {
    auto t = exactAngleText(c.a, {0, 0}, c.c);
    if (c.text) {
      ASSERT_TRUE(t) << c.text;
      EXPECT_EQ(*t, c.text);
    } else {
      EXPECT_FALSE(t) << *t;
    }
  }
}

// Each expected Surd fits coefficient × √radicand ÷ denominator: {1,2,1} is √2 and {3,1,2} is 3/2.
// A length or area of π times such a value sets the pi flag. Degrees within a tiny amount of a
// whole number snap to it, as 45.0000001 does to 45. Turning the other way round the vertex gives
// 270 in place of 90. Counterclockwise corners give a positive signed area.
TEST(Measures, ShapesAndAngles) {
  EXPECT_EQ(lengthMeasure({0, 0}, {1, 1}).exact, (Surd{1, 2, 1}));
  EXPECT_EQ(areaMeasure(0.5).exact, (Surd{1, 1, 2}));
  EXPECT_EQ(areaMeasure(std::numbers::pi * 2, true).exact, (Surd{2, 1, 1}));
  EXPECT_EQ(angleFromDegrees(45.0000001).exact, (Surd{45, 1, 1}));
  EXPECT_FALSE(angleFromDegrees(36.87).exact);
  EXPECT_NEAR(angleDegreesOf({1, 0}, {0, 0}, {0, -1}), 90, 1e-12);
  EXPECT_NEAR(angleDegreesOf({1, 0}, {0, 0}, {0, -1}, true), 270, 1e-12);
  EXPECT_DOUBLE_EQ(signedArea({{0, 0}, {1, 0}, {0, 1}}), 0.5);
  EXPECT_DOUBLE_EQ(signedArea({{0, 0}, {0, 1}, {1, 0}}), -0.5);
  GeoShape circle;
  circle.type = GeoShapeType::Circle;
  circle.r = 1.5;
  // A circle of radius 1.5 gives radius 3/2, diameter 3 and area 9/4 with the pi flag, since
  // π·1.5² = 2.25π.
  auto m = measuresOfShape(GeoObject{}, circle);
  EXPECT_EQ(m.radius->exact, (Surd{3, 1, 2}));
  EXPECT_EQ(m.diameter->exact, (Surd{3, 1, 1}));
  EXPECT_EQ(m.area->exact, (Surd{9, 1, 4}));
  EXPECT_TRUE(m.circumference->pi);
}

// With italics on, lone lowercase letters and π are set italic. Digits, symbols, the unit cm, the
// tan⁻¹ function and the capitals in AB stay upright. With italics off, the text stays a single
// plain run.
TEST(LabelRuns, ItalicLettersOnly) {
  using R = std::vector<TextRun>;
  EXPECT_EQ(labelTextRuns("r = 2", true), (R{{"r", true}, {" = 2", false}}));
  EXPECT_EQ(labelTextRuns("√2 cm", true), (R{{"√2 cm", false}}));
  EXPECT_EQ(labelTextRuns("tan⁻¹2", true), (R{{"tan⁻¹2", false}}));
  EXPECT_EQ(labelTextRuns("2πab", true), (R{{"2", false}, {"πab", true}}));
  EXPECT_EQ(labelTextRuns("AB", true), (R{{"AB", false}}));
  EXPECT_EQ(labelTextRuns("x y", true), (R{{"x", true}, {" ", false}, {"y", true}}));
  EXPECT_EQ(labelTextRuns("x y", false), (R{{"x y", false}}));
}

// A(0,0) to B(1,1) is √2 long. The length shows as √2 by default, 1.41 in decimal format and √2 cm
// once a unit is set. In Custom mode it shows deco.text, with ^2 turned into a superscript.
TEST(LabelLayer, SegmentLengths) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 1, 1), segmentOf("s", "A", "B")};
  EXPECT_EQ(textOf(layerOf(objs), "s:len"), "√2");
  MeasureStyle dec;
  dec.format = MeasureFormat::Decimal;
  EXPECT_EQ(textOf(layerOf(objs, dec), "s:len"), "1.41");
  objs[2].props.unit = "cm";
  EXPECT_EQ(textOf(layerOf(objs), "s:len"), "√2 cm");
  objs[2].props.segLabel = LabelMode::Hidden;
  EXPECT_FALSE(textWithKey(layerOf(objs), "s:len"));
  objs[2].props.segLabel = LabelMode::Custom;
  objs[2].deco.text = "x^2";
  EXPECT_EQ(textOf(layerOf(objs), "s:len"), "x²");
  // The label sits above the segment (the normal points up).
  auto layer = layerOf(objs);
  const LabelText* t = textWithKey(layer, "s:len");
  // The segment runs up and to the right, so its upward normal points up and left. That puts the
  // label above y 0.5 and left of x 0.5, where the midpoint is.
  EXPECT_GT(t->at.y, 0.5);
  EXPECT_LT(t->at.x, 0.5);
  EXPECT_EQ(textOf(layer, "A:name"), "A");
}

// The unit square's area label shows 1. The circle k has centre A through B, so its radius is 1,
// its area π and its circumference 2π. When a radius or diameter line is drawn, the label drops
// its letter prefix.
TEST(LabelLayer, AreasOfSquaresAndCircles) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 1, 0), pt("C", 1, 1), pt("D", 0, 1), polygonOf("sq", {"A", "B", "C", "D"})};
  objs[4].props.areaLabel = LabelMode::Value;
  EXPECT_EQ(textOf(layerOf(objs), "sq:area"), "1");
  GeoObject k;
  k.id = "k";
  k.kind = GeoKind::Circle;
  k.center = "A";
  k.through = "B";
  objs.push_back(k);
  struct Case {
    CircleValue value;
    CircleLine line;
    const char* text;
  };
  const Case cases[] = {{CircleValue::Area, CircleLine::None, "S = π"},
                        {CircleValue::Circumference, CircleLine::None, "l = 2π"},
                        {CircleValue::Radius, CircleLine::None, "r = 1"},
                        {CircleValue::Radius, CircleLine::Radius, "1"},
                        {CircleValue::Diameter, CircleLine::Diameter, "2"}};
  for (const auto& c : cases) {
    objs.back().props.circleValue = c.value;
    objs.back().props.circleLine = c.line;
    auto layer = layerOf(objs);
    EXPECT_EQ(textOf(layer, "k:value"), c.text);
    EXPECT_EQ(layer.dots.size(), 1u);
  }
  objs.back().props.circleValue = CircleValue::Hidden;
  EXPECT_FALSE(textWithKey(layerOf(objs), "k:value"));
  // Text in deco still shows while the value mode is Hidden, so custom text takes over from the
  // mode.
  objs.back().deco.text = "r";
  EXPECT_EQ(textOf(layerOf(objs), "k:value"), "r");
}

TEST(LabelLayer, TriangleCorners) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 4, 0), pt("C", 0, 3), polygonOf("t", {"A", "B", "C"})};
  // Hidden corner labels (the default): no marks at all.
  auto quiet = layerOf(objs);
  EXPECT_TRUE(quiet.lines.empty());
  EXPECT_FALSE(textWithKey(quiet, "t:corner0"));

  objs[3].props.cornerLabel = LabelMode::Value;
  auto layer = layerOf(objs);
  EXPECT_FALSE(textWithKey(layer, "t:corner0"));  // right angle: a square mark, no text
  // The right-angle mark at A is a three-point line whose middle point lies 0.3 along each arm, at
  // (0.3, 0.3).
  bool square = false;
  for (const auto& l : layer.lines)
    if (l.pts.size() == 3 && std::fabs(l.pts[1].x - 0.3) < 1e-9 && std::fabs(l.pts[1].y - 0.3) < 1e-9) square = true;
  EXPECT_TRUE(square);
  EXPECT_EQ(textOf(layer, "t:corner1"), "36.87°");
  EXPECT_EQ(textOf(layer, "t:corner2"), "53.13°");
  objs[3].props.angleForm = AngleForm::Trig;
  layer = layerOf(objs);
  EXPECT_EQ(textOf(layer, "t:corner1"), "tan⁻¹(3/4)");
  EXPECT_EQ(textOf(layer, "t:corner2"), "tan⁻¹(4/3)");
  // Names point away from the centroid.
  EXPECT_LT(textWithKey(layer, "A:name")->at.x, 0);
  EXPECT_LT(textWithKey(layer, "A:name")->at.y, 0);

  // Corner labels hidden but right marks always: marks at every corner, no text.
  objs[3].props.cornerLabel = LabelMode::Hidden;
  objs[3].props.rightMark = RightMark::Always;
  layer = layerOf(objs);
  EXPECT_EQ(layer.lines.size(), 3u);
  EXPECT_FALSE(textWithKey(layer, "t:corner1"));
}

// A(1,0), V(0,0), C(1,1) make 45°. That is a whole number of degrees, so the trig form keeps 45°
// rather than an inverse function.
TEST(LabelLayer, AngleObjectsAndArcs) {
  GeoObjects objs = {pt("A", 1, 0), pt("V", 0, 0), pt("C", 1, 1)};
  GeoObject ang;
  ang.id = "g";
  ang.kind = GeoKind::Angle;
  ang.a = "A";
  ang.vertex = "V";
  ang.c = "C";
  objs.push_back(ang);
  EXPECT_EQ(textOf(layerOf(objs), "g:angle"), "45°");
  objs.back().props.angleForm = AngleForm::Trig;
  objs.back().props.angleArcs = 2;
  auto layer = layerOf(objs);
  EXPECT_EQ(textOf(layer, "g:angle"), "45°");
  // The two arcs have radii 0.5 and 0.6. The first is drawn with 25 points and ends on arm VC, at
  // x = 0.5/√2.
  ASSERT_EQ(layer.lines.size(), 2u);
  EXPECT_EQ(layer.lines[0].pts.size(), 25u);
  EXPECT_NEAR(length(layer.lines[1].pts[0]), 0.6, 1e-12);
  EXPECT_NEAR(layer.lines[0].pts.back().x, 0.5 / std::sqrt(2.0), 1e-12);
}

TEST(LabelLayer, AutomaticTicks) {
  auto ticksPerSide = [](const LabelLayer& layer, const std::string& owner) {
    // Tick strokes are 2-point lines 0.3 long.
    int n = 0;
    for (const auto& l : layer.lines)
      if (l.owner == owner && l.pts.size() == 2 && std::fabs(distance(l.pts[0], l.pts[1]) - 0.3) < 1e-9) ++n;
    return n;
  };
  MeasureStyle style;
  style.autoTicks = true;
  GeoObjects iso = {pt("A", 0, 0), pt("B", 4, 0), pt("C", 2, 5), polygonOf("t", {"A", "B", "C"})};
  auto layer = layerOf(iso, style);
  EXPECT_EQ(ticksPerSide(layer, "t"), 2);  // one tick on each equal side
  GeoObjects rhombus = {pt("A", 0, 0), pt("B", 5, 0), pt("C", 8, 4), pt("D", 3, 4),
                        polygonOf("r", {"A", "B", "C", "D"})};
  EXPECT_EQ(ticksPerSide(layerOf(rhombus, style), "r"), 4);
  // A segment equal to a side joins the group; a second group gets two ticks.
  GeoObjects mixed = iso;
  mixed.push_back(pt("P", 10, 0));
  mixed.push_back(pt("Q", 14, 0));
  mixed.push_back(segmentOf("s1", "P", "Q"));
  mixed.push_back(pt("R", 10, 10));
  mixed.push_back(pt("S", 10, 17));
  mixed.push_back(segmentOf("s2", "R", "S"));
  mixed.push_back(pt("T", 20, 10));
  mixed.push_back(pt("U", 20, 17));
  mixed.push_back(segmentOf("s3", "T", "U"));
  // The base and s1 are both 4 long, the slanted sides are both √29 and s2 and s3 are both 7.
  // Groups are numbered by first appearance. The lone base had no ticks before s1 matched it,
  // which is why the isosceles case gave only 2.
  layer = layerOf(mixed, style);
  // Groups by first appearance: base and s1 (1 tick), the equal sides (2), s2 and s3 (3).
  EXPECT_EQ(ticksPerSide(layer, "t"), 1 + 2 + 2);
  EXPECT_EQ(ticksPerSide(layer, "s1"), 1);
  EXPECT_EQ(ticksPerSide(layer, "s2"), 3);
}

TEST(LabelLayer, MovedLabelsAndCollisions) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 0, 0)};
  auto layer = layerOf(objs);
  ASSERT_EQ(layer.texts.size(), 2u);
  const auto& first = layer.texts[0];
  const auto& second = layer.texts[1];
  // The second is nudged along its push direction until it clears the first.
  double step = first.size * 0.8;
  GeoVec d = second.at - first.at;
  EXPECT_GT(length(d), step - 1e-9);
  EXPECT_NEAR(std::fmod(length(d) + 1e-9, step), 0, 1e-6);

  // A dragged label keeps its stored offset from the computed spot, even though it now overlaps
  // A's name.
  objs[1].deco.moved["B:name"] = {0.01, 0};
  layer = layerOf(objs);
  EXPECT_NEAR(layer.texts[1].at.x - layer.texts[0].at.x, 0.01, 1e-12);  // kept where dragged
}

TEST(LabelLayer, DimensionLines) {
  // A dimension-style side draws five lines, two of them filled, and moves the length label off
  // the segment to the height the test computes.
  GeoObjects objs = {pt("A", 0, 0), pt("B", 3, 0), segmentOf("s", "A", "B")};
  objs[2].props.sideStyle = SideStyle::Dimension;
  auto layer = layerOf(objs);
  int filled = 0;
  for (const auto& l : layer.lines) filled += l.fill ? 1 : 0;
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(layer.lines.size(), 5u);
  EXPECT_NEAR(textWithKey(layer, "s:len")->at.y, 0.6 + 0.36 * 0.75, 1e-12);
}

}  // namespace
}  // namespace vellumo
