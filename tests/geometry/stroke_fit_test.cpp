/*
 * Tests stroke recognition, Douglas–Peucker simplification, the linear and least-squares solvers,
 * polygon fitting to typed side lengths and corner angles, and setTypedPolygonValue, which records
 * such values on a board. strokeAlong makes hand-like strokes from fixed seeds, so every run sees
 * the same points. polygonBoard builds a board of point objects plus one polygon over them, and
 * find reads objects back by id.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "geometry/fitting.h"
#include "geometry/stroke.h"

namespace vellumo {
namespace {

constexpr double kPiD = std::numbers::pi;

// A stroke along the corners (closed back to the first when `close`), one
// point every 2 pixels, with a slow hand wobble of `wobble` pixels and a
// little seeded jitter.
std::vector<GeoVec> strokeAlong(const std::vector<GeoVec>& corners, bool close, double wobble, unsigned seed = 1) {
  // A fixed seed makes the jitter the same on every run.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  int step = 0;
  std::vector<GeoVec> out;
  // A closed stroke has one more edge, from the last corner back to the first.
  std::size_t segs = close ? corners.size() : corners.size() - 1;
  for (std::size_t i = 0; i < segs; ++i) {
    GeoVec a = corners[i], b = corners[(i + 1) % corners.size()];
    // One point per 2 pixels: a 100-pixel edge gives 50 points. At least one step keeps corners
    // that coincide from giving no points.
    int steps = std::max(1, static_cast<int>(distance(a, b) / 2));
    for (int k = 0; k < steps; ++k) {
      // k / steps stays below 1, so each edge leaves out its end point, which is where the next
      // edge starts; the final end point is added after the loop.
      GeoVec p = a + (b - a) * (static_cast<double>(k) / steps);
      // The counter runs across all edges, so the wobble continues smoothly round the corners. It
      // shifts x by +w and y by −w, moving each point along a diagonal.
      double w = wobble * std::sin(0.05 * step++);
      out.push_back({p.x + w + noise(rng), p.y - w + noise(rng)});
    }
  }
  out.push_back(close ? corners.front() : corners.back());
  return out;
}

TEST(Stroke, NearlyStraightStrokeIsASegment) {
  std::vector<GeoVec> s;
  // A 5-pixel sine ripple over 200 pixels is still straight enough. The segment keeps the raw
  // first and last points rather than fitted ones.
  for (int i = 0; i <= 100; ++i) s.push_back({i * 2.0, 5 * std::sin(i * 0.3)});
  auto r = recogniseStroke(s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, StrokeShapeKind::Segment);
  EXPECT_EQ(r->a, s.front());
  EXPECT_EQ(r->b, s.back());
}

TEST(Stroke, BulgingOpenStrokeIsRejected) {
  // 100 pixels with a 7-pixel bulge: too bent for a segment, not closed.
  std::vector<GeoVec> s;
  // Half a sine wave of height 7 over 100 pixels: one bulge, and the ends are far apart.
  for (int i = 0; i <= 50; ++i) s.push_back({i * 2.0, 7 * std::sin(kPiD * i / 50)});
  EXPECT_FALSE(recogniseStroke(s));
}

TEST(Stroke, RoughSquareIsAPolygon) {
  // Each true corner must lie within 8 pixels of some fitted vertex. The nearest-vertex search
  // does not depend on where the fitted polygon starts or which way it runs.
  auto s = strokeAlong({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, 2.5, 3);
  auto r = recogniseStroke(s);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->kind, StrokeShapeKind::Polygon);
  ASSERT_EQ(r->pts.size(), 4u);
  for (GeoVec corner : std::vector<GeoVec>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
    double best = 1e9;
    for (GeoVec p : r->pts) best = std::min(best, distance(p, corner));
    EXPECT_LT(best, 8) << corner.x << "," << corner.y;
  }
}

TEST(Stroke, RoughTriangleIsAPolygon) {
  auto r = recogniseStroke(strokeAlong({{0, 0}, {160, 0}, {60, 120}}, true, 2, 5));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, StrokeShapeKind::Polygon);
  EXPECT_EQ(r->pts.size(), 3u);
}

TEST(Stroke, RoughCircleIsACircle) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> noise(-3, 3);
  std::vector<GeoVec> s;
  for (int i = 0; i <= 120; ++i) {
    // The radius varies by up to 3 pixels around 80; the last point repeats the first angle, so
    // the stroke closes.
    double t = 2 * kPiD * i / 120, r = 80 + noise(rng);
    s.push_back({200 + r * std::cos(t), 150 + r * std::sin(t)});
  }
  auto r = recogniseStroke(s);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->kind, StrokeShapeKind::Circle);
  EXPECT_NEAR(r->c.x, 200, 3);
  EXPECT_NEAR(r->c.y, 150, 3);
  EXPECT_NEAR(r->r, 80, 3);
}

TEST(Stroke, UnreadableStrokes) {
  EXPECT_FALSE(recogniseStroke({}));
  EXPECT_FALSE(recogniseStroke({{0, 0}}));
  EXPECT_FALSE(recogniseStroke({{0, 0}, {5, 0}}));  // shorter than 12 pixels
  // A scribble that ends far from its start.
  std::vector<GeoVec> zig;
  // A zigzag of 40 points with a 40-pixel swing, ending 195 pixels from where it starts.
  for (int i = 0; i < 40; ++i) zig.push_back({i * 5.0, (i % 2) * 40.0});
  EXPECT_FALSE(recogniseStroke(zig));
  // One NaN coordinate is enough to reject the stroke.
  EXPECT_FALSE(recogniseStroke({{0, 0}, {NAN, 3}, {40, 0}}));
}

TEST(Stroke, DouglasPeuckerKeepsCorners) {
  // With tolerance 0.5: (3, 5) is farthest from the line from (0, 0) to (4, 0) and stays. (2, 0)
  // is about 1.7 from the line from (0, 0) to (3, 5) and stays. (1, 0.1) is only 0.1 from the line
  // through (0, 0) and (2, 0) and is dropped, leaving 4 points.
  std::vector<GeoVec> pts = {{0, 0}, {1, 0.1}, {2, 0}, {3, 5}, {4, 0}};
  auto s = douglasPeucker(pts, 0.5);
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(douglasPeucker({{0, 0}, {1, 1}}, 1).size(), 2u);
  // First and last point equal: deviations are measured from the first point.
  EXPECT_EQ(douglasPeucker({{0, 0}, {5, 0}, {10, 0.5}, {5, 1}, {0, 0}}, 1).size(), 3u);
}

TEST(Solver, LinearSystems) {
  // 2x + y = 3 and x + 3y = 5 give x = 0.8, y = 1.4.
  auto x = solveLinear({{2, 1}, {1, 3}}, {3, 5});
  ASSERT_TRUE(x);
  EXPECT_NEAR((*x)[0], 0.8, 1e-12);
  EXPECT_NEAR((*x)[1], 1.4, 1e-12);
  // The second row is twice the first, so the matrix is singular and no solution is given.
  EXPECT_FALSE(solveLinear({{1, 2}, {2, 4}}, {1, 2}));
  // Needs a row swap.
  auto y = solveLinear({{0, 1}, {1, 0}}, {2, 3});
  ASSERT_TRUE(y);
  EXPECT_DOUBLE_EQ((*y)[0], 3);
}

TEST(Solver, LevenbergMarquardtFindsAMinimum) {
  // Rosenbrock as residuals: minimum at (1, 1).
  Residuals rosen = [](const std::vector<double>& x) {
    return std::vector<double>{10 * (x[1] - x[0] * x[0]), 1 - x[0]};
  };
  // The search starts at (-1.2, 1), along the curved valley of the function.
  auto x = levenbergMarquardt(rosen, {-1.2, 1}, 400);
  EXPECT_NEAR(x[0], 1, 1e-6);
  EXPECT_NEAR(x[1], 1, 1e-6);
  // 0.33334 lies within 1e-4 of 1/3 and snaps to it; 0.123456 has no such simple fraction near it
  // and comes back unchanged.
  EXPECT_DOUBLE_EQ(roundToSimpleFraction(0.33334, 12, 1e-4), 1.0 / 3);
  EXPECT_DOUBLE_EQ(roundToSimpleFraction(0.123456, 12, 1e-4), 0.123456);
}

TEST(Fit, TypedSidesMakeARightTriangle) {
  std::vector<GeoVec> tri = {{0, 0}, {3.2, 0.1}, {0.2, 3.9}};
  // Side i runs from corner i to corner i + 1. Sides of 3, 5 and 4 form a 3-4-5 triangle, so the
  // right angle falls at corner 0, between sides 0 and 2; the dot product checks this.
  auto r = fitPolygon(
      tri, {true, true, true},
      {{FitConstraint::Kind::Len, 0, 3}, {FitConstraint::Kind::Len, 1, 5}, {FitConstraint::Kind::Len, 2, 4}});
  EXPECT_LT(r.error, 1e-6);
  auto& p = r.points;
  EXPECT_NEAR(distance(p[0], p[1]), 3, 1e-6);
  EXPECT_NEAR(distance(p[1], p[2]), 5, 1e-6);
  EXPECT_NEAR(distance(p[2], p[0]), 4, 1e-6);
  EXPECT_NEAR(dot(p[1] - p[0], p[2] - p[0]), 0, 1e-6);
}

TEST(Fit, FixedCornersAndImpossibleValues) {
  // Only the third corner is free: its angle at corner 0 can be set.
  std::vector<GeoVec> tri = {{0, 0}, {4, 0}, {1, 3}};
  // Corner 0 has a right angle when corner 2 lies on the line x = 0, straight above corner 0 and
  // at right angles to side 0.
  auto r = fitPolygon(tri, {false, false, true}, {{FitConstraint::Kind::Ang, 0, 90}});
  EXPECT_LT(r.error, 1e-6);
  EXPECT_EQ(r.points[0], tri[0]);
  EXPECT_EQ(r.points[1], tri[1]);
  EXPECT_NEAR(r.points[2].x, 0, 1e-6);
  // Nothing free: the points stay and the error is reported.
  auto fixedFit = fitPolygon(tri, {false, false, false}, {{FitConstraint::Kind::Len, 0, 5}});
  EXPECT_EQ(fixedFit.points[1], tri[1]);
  // Side 0 is 4 long and cannot move; the error reported is |4 − 5| = 1.
  EXPECT_NEAR(fixedFit.error, 1, 1e-12);
  // Side lengths that break the triangle inequality cannot all hold.
  auto bad = fitPolygon(
      tri, {true, true, true},
      {{FitConstraint::Kind::Len, 0, 1}, {FitConstraint::Kind::Len, 1, 1}, {FitConstraint::Kind::Len, 2, 5}});
  EXPECT_GT(bad.error, 1e-6);
}

// Point ids are P0, P1, … in corner order, and the polygon "poly" lists them in that order.
GeoObjects polygonBoard(const std::vector<GeoVec>& corners) {
  GeoObjects objs;
  GeoObject poly;
  poly.id = "poly";
  poly.kind = GeoKind::Polygon;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    GeoObject p;
    p.id = "P" + std::to_string(i);
    p.kind = GeoKind::Point;
    p.x = corners[i].x;
    p.y = corners[i].y;
    objs.push_back(p);
    poly.pts.push_back(p.id);
  }
  objs.push_back(poly);
  return objs;
}

// Throws when the id is missing, so the test fails with a message rather than reading a missing
// object.
const GeoObject& find(const GeoObjects& objs, const std::string& id) {
  for (const auto& o : objs)
    if (o.id == id) return o;
  throw std::runtime_error("missing " + id);
}

TEST(TypedValues, FourthValueReleasesTheOldest) {
  auto objs = polygonBoard({{0, 0}, {3.2, 0.1}, {0.2, 3.9}});
  // The third argument chooses a corner angle (true) or a side length (false); the last argument
  // is the time used to decide which value is oldest.
  objs = setTypedPolygonValue(objs, "poly", false, 0, 3, 100).objects;
  objs = setTypedPolygonValue(objs, "poly", false, 1, 5, 200).objects;
  auto ch = setTypedPolygonValue(objs, "poly", false, 2, 4, 300);
  EXPECT_FALSE(ch.conflict);
  objs = ch.objects;
  const auto& poly = find(objs, "poly");
  EXPECT_EQ(poly.deco.sides[0].label, LabelMode::Value);
  GeoVec a{find(objs, "P0").x, find(objs, "P0").y}, b{find(objs, "P1").x, find(objs, "P1").y};
  EXPECT_NEAR(distance(a, b), 3, 1e-6);
  // A fourth value (2n − 3 = 3 allowed) releases side 0, the oldest.
  objs = setTypedPolygonValue(objs, "poly", true, 0, 60, 400).objects;
  const auto& after = find(objs, "poly");
  EXPECT_FALSE(after.deco.sides[0].len);
  EXPECT_FALSE(after.deco.sides[0].at);
  EXPECT_TRUE(after.deco.sides[1].len);
  EXPECT_EQ(after.deco.corners[0].deg, 60);
  // Releasing removes the value and its time.
  objs = setTypedPolygonValue(objs, "poly", true, 0, std::nullopt, 500).objects;
  EXPECT_FALSE(find(objs, "poly").deco.corners[0].deg);
}

TEST(TypedValues, AllCornerAnglesReleaseTheOldestOther) {
  auto objs = polygonBoard({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  // The four angles of a quadrilateral add to 360°, so three fix the fourth. Typing the fourth
  // releases corner 0, the oldest of the other three.
  objs = setTypedPolygonValue(objs, "poly", true, 0, 90, 1).objects;
  objs = setTypedPolygonValue(objs, "poly", true, 1, 90, 2).objects;
  objs = setTypedPolygonValue(objs, "poly", true, 2, 90, 3).objects;
  objs = setTypedPolygonValue(objs, "poly", true, 3, 90, 4).objects;
  const auto& poly = find(objs, "poly");
  EXPECT_FALSE(poly.deco.corners[0].deg);
  EXPECT_TRUE(poly.deco.corners[1].deg && poly.deco.corners[2].deg && poly.deco.corners[3].deg);
}

TEST(TypedValues, ImpossibleValueIsKeptWithConflict) {
  auto objs = polygonBoard({{0, 0}, {4, 0}, {0, 3}});
  objs = setTypedPolygonValue(objs, "poly", false, 0, 1, 1).objects;
  objs = setTypedPolygonValue(objs, "poly", false, 1, 1, 2).objects;
  // Sides of 1, 1 and 10 cannot form a triangle; the typed value is still stored, and a conflict
  // is reported.
  auto ch = setTypedPolygonValue(objs, "poly", false, 2, 10, 3);
  EXPECT_TRUE(ch.conflict);
  EXPECT_EQ(find(ch.objects, "poly").deco.sides[2].len, 10);
  // Bad requests change nothing.
  EXPECT_FALSE(setTypedPolygonValue(objs, "nope", false, 0, 1, 1).changed);
  EXPECT_FALSE(setTypedPolygonValue(objs, "poly", false, 7, 1, 1).changed);
  EXPECT_FALSE(setTypedPolygonValue(objs, "poly", false, 0, -1, 1).changed);
}

}  // namespace
}  // namespace vellumo
