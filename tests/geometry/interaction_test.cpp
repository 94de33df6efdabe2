// Snapping, picking and box selection on the board: what the pointer lands on.
#include <gtest/gtest.h>

#include "geometry/interaction.h"
#include "geo_test_util.h"

namespace vellumo {
namespace {

using geo_test::pt;

// Builds a two-parent object named by its id. A circle puts its parents in center and through, and
// every other kind puts them in a and b.
GeoObject two(GeoKind kind, const std::string& id, const std::string& a, const std::string& b) {
  GeoObject o;
  o.id = id;
  o.kind = kind;
  o.name = id;
  if (kind == GeoKind::Circle) {
    o.center = a;
    o.through = b;
  } else {
    o.a = a;
    o.b = b;
  }
  return o;
}

// View: origin at the canvas centre, 50 px per unit, 800 × 600.
const GeoScreen kView{0, 0, 50, 800, 600};

// Snaps at the screen spot of a board point shifted by nudgePx pixels. It evaluates shapes,
// gathers candidates once and then snaps in kView, the same order the snap functions take their
// inputs.
GeoSnapTarget snapAt(const GeoObjects& objects, GeoVec boardPoint, GeoSnapOptions options = {}, GeoVec nudgePx = {}) {
  auto shapes = evaluateConstruction(objects);
  auto candidates = geoSnapCandidates(objects, shapes);
  return geoSnap(objects, shapes, candidates, kView, kView.toScreen(boardPoint) + nudgePx, options);
}

// Each pair is a scale s in pixels per unit and the grid step the test expects. The steps all come
// from the 1, 2, 5 series times a power of ten, and they grow as s shrinks.
TEST(GeoGridStep, NiceStepAtOrAbove60Pixels) {
  struct Case {
    double s, step;
  } cases[] = {{50, 1}, {60, 1}, {20, 2}, {10, 5}, {8, 10}, {5000, 0.01}, {2, 20}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(geoGridStep(c.s), c.step) << "s=" << c.s;
}

TEST(GeoSnap, OrderPointThenMidpointThenCrossingThenGrid) {
  // Segment A(0,0)–B(2,0) is crossed by C(1.5,-1)–D(1.5,2) at (1.5,0).
  GeoObjects objects = {pt("A", 0, 0),
                        pt("B", 2, 0),
                        pt("C", 1.5, -1),
                        pt("D", 1.5, 2),
                        two(GeoKind::Segment, "ab", "A", "B"),
                        two(GeoKind::Segment, "cd", "C", "D")};
  // With guides off, only points, midpoints, crossings and the grid compete for the pointer in
  // these cases.
  GeoSnapOptions noGuides;
  noGuides.guides = false;
  struct Case {
    GeoVec at;
    GeoVec nudge;
    std::string kind;
    GeoVec want;
  } cases[] = {
      {{0, 0}, {4, 3}, "point", {0, 0}},             // 5 px from A
      {{1, 0}, {3, 0}, "midpoint", {1, 0}},          // AB's midpoint
      {{1.5, 0}, {2, 2}, "intersection", {1.5, 0}},  // where the segments cross
      {{3, 3}, {3, 2}, "grid", {3, 3}},              // the half-step lattice (step 1 at 50 px)
      {{3.3, 3.3}, {0, 0}, "", {3.3, 3.3}},          // 15 px from the lattice: the pointer itself
  };
  for (const auto& c : cases) {
    auto t = snapAt(objects, c.at, noGuides, c.nudge);
    EXPECT_EQ(t.kind, c.kind) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(t.at.x, c.want.x, 1e-9);
    EXPECT_NEAR(t.at.y, c.want.y, 1e-9);
  }
}

// The same 15 px offset misses A with the default pointer but reaches it with coarse set. Grid and
// guides are off, so nothing else can catch the pointer.
TEST(GeoSnap, TouchWidensTheRadius) {
  GeoObjects objects = {pt("A", 0, 0)};
  GeoSnapOptions mouse, touch;
  mouse.guides = touch.guides = mouse.grid = touch.grid = false;
  touch.coarse = true;
  EXPECT_EQ(snapAt(objects, {0, 0}, mouse, {15, 0}).kind, "");
  EXPECT_EQ(snapAt(objects, {0, 0}, touch, {15, 0}).id, "A");
}

// A and K share the origin. With A ignored and K a hidden anchor, nothing is hit. Listing K in
// shownAnchors is the only change that makes it a target.
TEST(GeoSnap, IgnoredAndHiddenAnchorPointsAreNotTargets) {
  GeoObject anchor = pt("K", 0, 0);
  anchor.anchor = true;
  GeoObjects objects = {pt("A", 0, 0), anchor};
  GeoSnapOptions o;
  o.grid = o.guides = false;
  o.ignore = {"A"};
  EXPECT_EQ(snapAt(objects, {0, 0}, o).kind, "");
  o.shownAnchors = {"K"};
  EXPECT_EQ(snapAt(objects, {0, 0}, o).id, "K");
}

TEST(GeoSnap, GuideTakesThePointsXAndTheGridsY) {
  // A at (1.1, 5.3): the pointer 6 px right of A's x, near the grid line y = 1.
  GeoObjects objects = {pt("A", 1.1, 5.3)};
  // Default options keep guides and grid on. At 50 px per unit, the 6 px x offset is close enough
  // for a guide on A's x. The 2 px y offset pulls onto the grid line y = 1. So x comes from the
  // guide and y from the grid, with guideX set and guideY not.
  auto t = snapAt(objects, {1.1, 1}, {}, {6, 2});
  ASSERT_EQ(t.kind, "guide");
  EXPECT_NEAR(t.at.x, 1.1, 1e-12);
  EXPECT_NEAR(t.at.y, 1, 1e-12);
  ASSERT_TRUE(t.guideX);
  EXPECT_FALSE(t.guideY);
}

// Every line's two defining points lie one unit apart along its axis. Each horizontal meets all 30
// verticals, while parallel lines never meet.
TEST(GeoSnap, CrossingsStopTakingNewFirstMembersAt400) {
  // 30 horizontal and 30 vertical lines cross 900 times; gathering stops early.
  GeoObjects objects;
  for (int i = 0; i < 30; ++i) {
    std::string n = std::to_string(i);
    objects.push_back(pt("h" + n + "a", 0, i));
    objects.push_back(pt("h" + n + "b", 1, i));
    objects.push_back(two(GeoKind::Line, "h" + n, "h" + n + "a", "h" + n + "b"));
  }
  for (int i = 0; i < 30; ++i) {
    std::string n = std::to_string(i);
    objects.push_back(pt("v" + n + "a", i, 0));
    objects.push_back(pt("v" + n + "b", i, 1));
    objects.push_back(two(GeoKind::Line, "v" + n, "v" + n + "a", "v" + n + "b"));
  }
  auto shapes = evaluateConstruction(objects);
  auto c = geoSnapCandidates(objects, shapes);
  // The bounds expect gathering to stop at 400 only between first members. No first member meets
  // more than 30 others, so the overshoot stays below 30 and the count lands between 400 and 429.
  EXPECT_GE(c.crossings.size(), 400u);
  EXPECT_LT(c.crossings.size(), 430u);
}

// The circle k has centre A and passes through C, so its radius is 3 and its rim passes (0, −3).
// The segment ab coincides with the triangle's side AB.
TEST(GeoPick, OutlinesByKindAndContainment) {
  GeoObjects objects = {pt("A", 0, 0), pt("B", 4, 0), pt("C", 0, 3), two(GeoKind::Segment, "ab", "A", "B"),
                        two(GeoKind::Circle, "k", "A", "C")};
  GeoObject tri;
  tri.id = "t";
  tri.kind = GeoKind::Polygon;
  tri.pts = {"A", "B", "C"};
  objects.push_back(tri);
  auto shapes = evaluateConstruction(objects);
  // Turns a board point into a kView pixel and adds a pixel offset. Each case then names where on
  // the figure it aims and how far off it lands.
  auto at = [&](GeoVec p, GeoVec nudge = {}) { return kView.toScreen(p) + nudge; };
  struct Case {
    GeoVec px;
    GeoPickKind kind;
    std::string want;
  } cases[] = {
      {at({2, 0}, {0, 5}), GeoPickKind::Any, "ab"},  // the segment comes before the triangle's side
      {at({2, 0}, {0, 5}), GeoPickKind::Line, "ab"},
      {at({0, -3}, {0, 4}), GeoPickKind::Curve, "k"},  // on the circle's rim
      {at({0, -3}, {0, 4}), GeoPickKind::Line, ""},
      {at({1, 1}), GeoPickKind::Any, "t"},   // inside the triangle, far from every outline
      {at({1, 1}), GeoPickKind::Curve, ""},  // containment counts only for any kind
  };
  for (const auto& c : cases) {
    auto hit = geoPickObject(objects, shapes, kView, c.px, c.kind, false);
    EXPECT_EQ(hit.value_or(""), c.want);
  }
  // B is picked 11 px to its right but not 13 px away, so the reach of a point pick lies between
  // those two distances.
  EXPECT_EQ(geoPickPoint(objects, shapes, kView, at({4, 0}, {11, 0}), false, {}, {}).value_or(""), "B");
  EXPECT_EQ(geoPickPoint(objects, shapes, kView, at({4, 0}, {13, 0}), false, {}, {}).value_or(""), "");
}

// The box from (−1, −1) to (3, 1) holds A, B and all of ab, while C at (5, 5) lies outside. The
// expected list follows the objects' order, and swapping the corners must not change it.
TEST(GeoBoxSelect, KeyPointsInsideWhicheverWayTheBoxIsDrawn) {
  GeoObjects objects = {pt("A", 0, 0), pt("B", 2, 0), pt("C", 5, 5), two(GeoKind::Segment, "ab", "A", "B"),
                        two(GeoKind::Circle, "k", "A", "B")};
  auto shapes = evaluateConstruction(objects);
  auto leftToRight = geoBoxSelect(objects, shapes, {-1, -1}, {3, 1}, {});
  auto rightToLeft = geoBoxSelect(objects, shapes, {3, 1}, {-1, -1}, {});
  EXPECT_EQ(leftToRight, (std::vector<std::string>{"A", "B", "ab"}));  // the circle reaches y = ±2
  EXPECT_EQ(rightToLeft, leftToRight);
}

// The highlighted segment's element must carry its kind class, g-hi and its id. Its length label
// must carry the key ab:len. From (0, 0) to (1, 1) the length is exact, √2.
TEST(GeoScreenMarkup, ElementsCarryTheirObjectAndLabelKeys) {
  GeoObjects objects = {pt("A", 0, 0), pt("B", 1, 1), two(GeoKind::Segment, "ab", "A", "B")};
  auto shapes = evaluateConstruction(objects);
  auto layer = buildLabelLayer(objects, shapes, MeasureStyle{});
  GeoScreenOptions options;
  options.highlighted = {"ab"};
  auto svg = geoScreenMarkup(objects, shapes, layer, kView, options);
  EXPECT_NE(svg.find("class=\"g-segment g-hi\" data-id=\"ab\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("data-key=\"ab:len\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("√2"), std::string::npos);
}

// B at 1e308 puts the segment far beyond any drawable pixel. The markup must leave it out rather
// than print inf or nan.
TEST(GeoScreenMarkup, ShapesTooFarToDrawAreLeftOut) {
  GeoObjects objects = {pt("A", 0, 0), pt("B", 1e308, 1e308), two(GeoKind::Segment, "ab", "A", "B")};
  auto shapes = evaluateConstruction(objects);
  auto layer = buildLabelLayer(objects, shapes, MeasureStyle{});
  auto svg = geoScreenMarkup(objects, shapes, layer, kView, {});
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
}

// Triangle A(0,0), B(4,0), C(0,3) has sides 4, 5 and 3. A value typed into deco replaces the
// measure in its row and marks it held, even when it equals the measure.
TEST(GeoMeasureRows, PanelValuesFollowStyleAndTypedValues) {
  GeoObject tri;
  tri.id = "t";
  tri.kind = GeoKind::Polygon;
  tri.pts = {"A", "B", "C"};
  GeoObjects objects = {pt("A", 0, 0), pt("B", 4, 0), pt("C", 0, 3), tri, two(GeoKind::Segment, "s", "A", "C")};
  objects[3].deco.sides.resize(3);
  objects[3].deco.sides[1].len = 6;  // held although the side measures 5
  objects[3].deco.corners.resize(3);
  objects[3].deco.corners[0].deg = 90;  // held and equal to the measure
  auto shapes = evaluateConstruction(objects);
  auto rows = geoMeasureRows(objects, shapes, MeasureStyle{}, "t");
  ASSERT_EQ(rows.sides.size(), 3u);
  EXPECT_EQ(rows.sides[0].text, "4");
  EXPECT_EQ(rows.sides[1].text, "6");
  EXPECT_TRUE(rows.sides[1].held);
  ASSERT_EQ(rows.corners.size(), 3u);
  EXPECT_EQ(rows.corners[0].text, "90°");
  EXPECT_TRUE(rows.corners[0].held);
  // At B the opposite side is 3 and the adjacent side 4. Since tan⁻¹(3/4) is about 36.87°, the
  // default style prints degrees and the trig style prints the exact inverse.
  EXPECT_EQ(rows.corners[1].text, "36.87°");
  MeasureStyle trig;
  trig.angleForm = AngleForm::Trig;
  EXPECT_EQ(geoMeasureRows(objects, shapes, trig, "t").corners[1].text, "tan⁻¹(3/4)");
  auto seg = geoMeasureRows(objects, shapes, MeasureStyle{}, "s");
  ASSERT_EQ(seg.sides.size(), 1u);
  EXPECT_EQ(seg.sides[0].text, "3");
  // An id that names no object gives empty rows, not an error.
  EXPECT_TRUE(geoMeasureRows(objects, shapes, MeasureStyle{}, "missing").sides.empty());
}

}  // namespace
}  // namespace vellumo
