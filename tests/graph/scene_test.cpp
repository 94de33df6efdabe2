/*
 * Checks buildScene and its helpers, which turn graphables and options into scene parts. It covers
 * point labels and their placement, exam-style guides, dashed and filled inequalities, piecewise
 * dots, vector fields, solution curves, cobwebs, label typesetting, shapes and domain colouring.
 * The helpers below build a point, select the "exam" style and filter labels by their kind string.
 * The label pointers point into the scene's labels, so they are valid only while that scene is
 * alive and unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graph/scene.h"

namespace vellumo {
namespace {

const Viewport kView{};

Graphable point(const std::string& id, double x, double y, const std::string& label = "") {
  Graphable g;
  g.kind = GraphableKind::Point;
  g.id = id;
  g.x = x;
  g.y = y;
  g.label = label;
  return g;
}

SceneOptions examOptions() {
  SceneOptions o;
  o.style = "exam";
  return o;
}

// Returns pointers into s.labels in order; they dangle once s is destroyed.
std::vector<const SceneLabel*> labelsOf(const Scene& s, const std::string& kind) {
  std::vector<const SceneLabel*> out;
  for (const auto& l : s.labels)
    if (l.kind == kind) out.push_back(&l);
  return out;
}

TEST(ScenePoints, SingleLabelGoesUpAndRight) {
  Scene s = buildScene({point("p", 1, 1, "A")}, kView, SceneOptions{});
  auto labels = labelsOf(s, "point");
  ASSERT_EQ(labels.size(), 1u);
  // The label text gains the point's coordinates after its own label.
  EXPECT_EQ(labels[0]->text, "A (1, 1)");
  EXPECT_EQ(labels[0]->anchor, "start");
  EXPECT_EQ(labels[0]->baseline, "bottom");
  ASSERT_EQ(s.points.size(), 1u);
  EXPECT_FALSE(s.points[0].colored);
}

TEST(ScenePoints, CrowdedLabelsMoveToAFreeDirection) {
  Scene s = buildScene({point("p", 1, 1), point("q", 1.2, 1)}, kView, SceneOptions{});
  auto labels = labelsOf(s, "point");
  ASSERT_EQ(labels.size(), 2u);
  // Two points 0.2 apart crowd each other, so their anchor-and-baseline pairs must differ.
  EXPECT_NE(labels[0]->anchor + labels[0]->baseline, labels[1]->anchor + labels[1]->baseline);
}

TEST(ScenePoints, ExamGuidesAndTheirTexts) {
  Scene s = buildScene({point("p", 2, 3)}, kView, examOptions());
  // A point off both axes gets twice the guide entries of one on an axis or at x = 0, where one
  // guide is dropped.
  EXPECT_EQ(s.guides.size(), 8u);
  auto guides = labelsOf(s, "guide");
  ASSERT_EQ(guides.size(), 2u);
  EXPECT_EQ(guides[0]->text, "2");
  EXPECT_EQ(guides[0]->baseline, "top");
  EXPECT_EQ(*guides[0]->ref, "p:x");
  EXPECT_EQ(guides[1]->text, "3");
  EXPECT_EQ(guides[1]->anchor, "end");

  Scene onAxis = buildScene({point("p", 2, 0)}, kView, examOptions());
  EXPECT_EQ(onAxis.guides.size(), 4u);  // only the horizontal guide to the y-axis
  Scene atZero = buildScene({point("p", 0, 3)}, kView, examOptions());
  EXPECT_EQ(atZero.guides.size(), 4u);
  SceneOptions hidden = examOptions();
  // nullopt hides the x guide and its text; a string replaces the y guide's text.
  hidden.guideText["p:x"] = std::nullopt;
  hidden.guideText["p:y"] = std::string("b");
  Scene h = buildScene({point("p", 2, 3)}, kView, hidden);
  EXPECT_EQ(h.guides.size(), 4u);
  ASSERT_EQ(labelsOf(h, "guide").size(), 1u);
  EXPECT_EQ(labelsOf(h, "guide")[0]->text, "b");
  Scene neg = buildScene({point("p", -2, -3)}, kView, examOptions());
  // Negative guide values use the Unicode minus sign, not a hyphen.
  EXPECT_EQ(labelsOf(neg, "guide")[0]->text, "\u22122");
}

TEST(SceneCurves, StrictInequalityIsDashedAndFillsDown) {
  Graphable g;
  g.kind = GraphableKind::Curve;
  g.id = "c";
  g.fn = [](double x) { return x + 1; };
  g.op = "<";
  Scene s = buildScene({g}, kView, SceneOptions{});
  ASSERT_EQ(s.curves.size(), 1u);
  EXPECT_TRUE(s.curves[0].dashed);
  ASSERT_EQ(s.fills.size(), 1u);
  // The fill polygon ends on the bottom edge, pixel 600; "<=" keeps the fill but draws the
  // boundary solid.
  EXPECT_DOUBLE_EQ(s.fills[0].polys[0].back(), 600);
  g.op = "<=";
  EXPECT_FALSE(buildScene({g}, kView, SceneOptions{}).curves[0].dashed);
}

TEST(SceneCurves, PiecewiseDotsBecomePoints) {
  Graphable g;
  g.kind = GraphableKind::Curve;
  g.id = "c";
  g.fn = [](double x) { return x < 0 ? -1.0 : 1.0; };
  // Breakpoints give a cut at 0 and two dots at x = 0; the one whose third field is true is drawn
  // open.
  g.edges = [](double, double) { return Breakpoints{{0}, {{0, 1, false}, {0, -1, true}}}; };
  Scene s = buildScene({g}, kView, SceneOptions{});
  EXPECT_EQ(s.curves[0].lines.size(), 2u);
  ASSERT_EQ(s.points.size(), 2u);
  EXPECT_TRUE(s.points[1].open);
  EXPECT_TRUE(s.points[0].colored);
}

TEST(SceneFields, EqualVectorsGiveFullLengthArrowsAndZeroNothing) {
  Graphable f;
  f.kind = GraphableKind::Field;
  f.id = "f";
  f.vectorP = [](double, double) { return 1.0; };
  f.vectorQ = [](double, double) { return 0.0; };
  auto segs = fieldMarks(f, kView);
  ASSERT_FALSE(segs.empty());
  EXPECT_NEAR(std::hypot(segs[2] - segs[0], segs[3] - segs[1]), 17.36, 1e-9);
  f.vectorP = [](double, double) { return 0.0; };
  // A zero field produces no marks at all.
  EXPECT_TRUE(fieldMarks(f, kView).empty());
}

TEST(SceneFields, RotationOrbitClosesWithoutBackwardTrace) {
  Graphable f;
  f.kind = GraphableKind::Field;
  f.vectorP = [](double, double y) { return -y; };
  f.vectorQ = [](double x, double) { return x; };
  // The rotation field's orbit from (1, 0) is a circle, so the trace starts and ends at the seed.
  Polyline line = solutionCurve(f, {1, 0}, kView);
  ASSERT_GT(line.size(), 200u);
  EXPECT_DOUBLE_EQ(line[0], toScreenX(kView, 1));  // the seed comes first: nothing traced backwards
  EXPECT_DOUBLE_EQ(line[line.size() - 2], toScreenX(kView, 1));
  EXPECT_DOUBLE_EQ(line.back(), toScreenY(kView, 0));
}

TEST(SceneCobweb, DivergingIteratesStop) {
  Polyline p = cobwebPath([](double x) { return 10 * x; }, 1, 50, kView);
  // From x = 1 the iterates are 10 to 1e6: a start pair plus four numbers for each of the six kept
  // iterates, 2 + 24 = 26.
  EXPECT_EQ(p.size(), 2u + 4u * 6u);  // 10, 100, ..., 1e6 kept; 1e7 stops
}

TEST(SceneExam, LabelCleanupAndCurveLabels) {
  Graphable g;
  g.kind = GraphableKind::Curve;
  g.id = "c";
  g.fn = [](double x) { return -std::sqrt(2.0) * x; };
  g.label = "y = -sqrt(2)x + pi";
  Scene s = buildScene({g}, kView, examOptions());
  auto labels = labelsOf(s, "curve");
  ASSERT_EQ(labels.size(), 1u);
  // Exam labels turn the hyphen into a minus sign, sqrt(2) into √2 and pi into π.
  EXPECT_EQ(labels[0]->text, "y = \u2212\u221a2x + \u03c0");
  EXPECT_EQ(labels[0]->anchor, "end");
  // Exam style has no major grid.
  EXPECT_TRUE(s.gridMajor.empty());
}

TEST(SceneLooks, LookAppliesToCurvesFillsAndPoints) {
  Graphable g;
  g.kind = GraphableKind::Curve;
  g.id = "c";
  g.fn = [](double x) { return x; };
  g.op = ">";
  SceneOptions o;
  o.look = [](const std::string& id) -> std::optional<GraphLook> {
    // Ids other than "c" and "p" keep their defaults.
    if (id != "c" && id != "p") return std::nullopt;
    GraphLook l;
    if (id == "c") l.color = "#ff0000";
    l.width = 3;
    l.fill = 0.5;
    l.slot = 4;
    return l;
  };
  Scene s = buildScene({g, point("p", 1, 2)}, kView, o);
  EXPECT_EQ(*s.curves[0].color, "#ff0000");
  EXPECT_EQ(*s.curves[0].width, 3);
  EXPECT_EQ(*s.fills[0].opacity, 0.5);
  EXPECT_TRUE(s.points[0].colored);
  // The look's slot becomes the point's series number.
  EXPECT_EQ(s.points[0].series, 4);
}

TEST(DomainColouring, ReferenceColours) {
  auto zero = domainColour({0, 0});
  // HSL lightness of the colour for zero: (max + min) / 2 over 255.
  double light = (std::max({zero[0], zero[1], zero[2]}) + std::min({zero[0], zero[1], zero[2]})) / 2 / 255;
  EXPECT_NEAR(light, 0.08, 1e-12);
  auto inf = domainColour({INFINITY, 0});
  EXPECT_EQ(inf[0], 255);
  auto nan = domainColour({NAN, 0});
  EXPECT_EQ(nan[1], 128);
  auto one = domainColour({1, 0});
  EXPECT_GT(one[0], one[1]);
  EXPECT_NEAR(one[1], one[2], 1e-9);
  auto minus = domainColour({-1, 0});
  EXPECT_LT(minus[0], minus[1]);
  EXPECT_NEAR(minus[1], minus[2], 1e-9);
  Graphable c;
  c.kind = GraphableKind::Complex;
  c.id = "z";
  c.complexFn = [](const Complex& z) { return z; };
  Scene s = buildScene({c}, kView, SceneOptions{});
  ASSERT_TRUE(s.image);
  EXPECT_EQ(s.image->width, 400);
  // An 800 x 600 view gives a 400 x 300 image at 4 bytes per pixel; exam style omits the image.
  EXPECT_EQ(s.image->data.size(), 400u * 300u * 4u);
  EXPECT_FALSE(buildScene({c}, kView, examOptions()).image);
}

TEST(ExamTypesetting, MathRunsFractionsAndMathLabels) {
  auto runs = mathRuns("y = 2x^2 + sin(theta)");
  ASSERT_GE(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "y");
  EXPECT_TRUE(runs[0].italic);
  // Variables are italic and split off; the exponent after ^ becomes a superscript run.
  EXPECT_EQ(runs[1].text, " = 2");
  EXPECT_EQ(runs[2].text, "x");
  EXPECT_EQ(runs[3].text, "2");
  EXPECT_TRUE(runs[3].sup);
  bool sawSin = false, sawTheta = false;
  for (const auto& r : runs) {
    if (r.text.find("sin") != std::string::npos) sawSin = !r.italic;
    if (r.text == "\u03b8") sawTheta = r.italic;
  }
  EXPECT_TRUE(sawSin);
  EXPECT_TRUE(sawTheta);
  auto piRuns = mathRuns("2pi*x");
  EXPECT_EQ(piRuns[0].text, "2\u03c0");
  EXPECT_EQ(mathRuns("e^(x+1)")[1].text, "x");

  SceneLabel g;
  g.kind = "guide";
  g.text = "-3/2";
  auto f = fractionParts(g);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->sign, "\u2212");
  EXPECT_EQ(f->numerator, "3");
  EXPECT_EQ(f->denominator, "2");
  g.text = "(1/2)";
  // Only a single bare a/b in a guide label splits; parentheses, two slashes or a tick label do
  // not.
  EXPECT_FALSE(fractionParts(g));
  g.text = "1/2/3";
  EXPECT_FALSE(fractionParts(g));
  g.kind = "tick";
  g.text = "3/2";
  EXPECT_FALSE(fractionParts(g));
  SceneLabel a;
  a.kind = "guide";
  a.text = "a";
  // A letter guide counts as a math label; a plain number does not.
  EXPECT_TRUE(isMathLabel(a));
  a.text = "3";
  EXPECT_FALSE(isMathLabel(a));
}

TEST(SceneShapes, LinesReachPastTheViewAndPolygonsClose) {
  auto lines = shapeToScreen(Shape::line({0, 0}, {1, 0}), kView);
  ASSERT_EQ(lines.size(), 1u);
  // A line through two points is extended past both view edges, pixel x 0 and 800.
  EXPECT_LT(lines[0][0], 0);
  EXPECT_GT(lines[0][2], 800);
  auto poly = shapeToScreen(Shape::polygon({{0, 0}, {1, 0}, {0, 1}}), kView);
  // A triangle closes by repeating its first vertex: 4 points, 8 numbers.
  EXPECT_EQ(poly[0].size(), 8u);
  // A circle gives 257 points, the last repeating the first.
  EXPECT_EQ(shapeToScreen(Shape::circle({0, 0}, 1), kView)[0].size(), 257u * 2);
  AngleMark right = angleMark({1, 0}, {0, 0}, {0, 1}, true, kView, 18);
  // A right-angle mark is 3 points; the arc mark is 33.
  EXPECT_EQ(right.line.size(), 6u);
  AngleMark arc = angleMark({1, 0}, {0, 0}, {0, 1}, false, kView, 18);
  EXPECT_EQ(arc.line.size(), 66u);
}

}  // namespace
}  // namespace vellumo
