/*
 * Tests the numeric helpers behind graph analysis: bisection and golden-section refinement, number
 * cleaning and rounding to significant digits, points of interest on explicit curves in the
 * default viewport, hit testing of drawn curves by pixel distance, crossings of segment lists, and
 * exact intersections of lines, circles and function curves near a guessed point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/analysis.h"

namespace vellumo {
namespace {

const Viewport kView{};

TEST(Refinement, BisectionGoldenSectionAndCleaning) {
  EXPECT_NEAR(bisectRoot([](double x) { return x * x - 2; }, 0, 2), std::sqrt(2.0), 1e-12);
  // The last argument picks a maximum (1) or a minimum (-1).
  EXPECT_NEAR(goldenExtremum([](double x) { return -(x - 1) * (x - 1); }, 0, 3, 1), 1, 1e-6);
  EXPECT_NEAR(goldenExtremum([](double x) { return (x + 2) * (x + 2); }, -5, 1, -1), -2, 1e-6);
  // Results are cut to 12 significant digits: 1.23456789012345 becomes 1.23456789012, 0.1 + 0.2
  // becomes 0.3 exactly, and −1e-15 becomes +0.
  EXPECT_EQ(cleanNumber(2.0000000000001), 2);
  EXPECT_EQ(cleanNumber(0.1 + 0.2), 0.3);
  EXPECT_FALSE(std::signbit(cleanNumber(-1e-15)));
  EXPECT_EQ(cleanNumber(1.23456789012345), 1.23456789012);
}

TEST(Refinement, RoundSignificantKeepsNonFiniteAndUnsignsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int digits;
    double expected;
  };
  const Case cases[] = {
      {1234.5678, 4, 1235}, {-1234.5678, 4, -1235}, {0.000123456, 2, 0.00012}, {9.99, 2, 10},       {1.5, 0, 2},
      {1.25, 40, 1.25},     {inf, 3, inf},          {-inf, 3, -inf},           {123456789, 1, 1e8},
  };
  for (const auto& c : cases) EXPECT_EQ(roundSignificant(c.v, c.digits), c.expected) << c.v << " to " << c.digits;
  EXPECT_TRUE(std::isnan(roundSignificant(std::nan(""), 4)));
  EXPECT_FALSE(std::signbit(roundSignificant(-0.0, 4)));
}

// The single curve's id "a" is also passed as the id to analyse.
std::vector<PointOfInterest> poi(Fn1 f) { return pointsOfInterest({{"a", std::move(f)}}, kView, "a"); }

int count(const std::vector<PointOfInterest>& pts, const std::string& kind, double x, double y) {
  int n = 0;
  // Coordinates are compared exactly, so reported points must already be cleaned to values such as
  // 2 and -1.
  for (const auto& p : pts) n += p.kind == kind && p.x == x && p.y == y;
  return n;
}

TEST(PointsOfInterest, ParabolaWithTwoRoots) {
  // Roots at 0 and 2, a minimum at (1, -1), and the origin again as the y-intercept: four points
  // in all, since the two intercepts at the origin have different kinds.
  auto pts = poi([](double x) { return x * x - 2 * x; });
  EXPECT_EQ(count(pts, "x-intercept", 0, 0), 1);
  EXPECT_EQ(count(pts, "x-intercept", 2, 0), 1);
  EXPECT_EQ(count(pts, "min", 1, -1), 1);
  EXPECT_EQ(count(pts, "y-intercept", 0, 0), 1);
  EXPECT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[0].kind, "x-intercept");  // sorted by x, then kind
  EXPECT_EQ(pts[1].kind, "y-intercept");
}

TEST(PointsOfInterest, DoubleRootIsMinimumAndIntercepts) {
  auto pts = poi([](double x) { return x * x; });
  EXPECT_EQ(count(pts, "min", 0, 0), 1);
  EXPECT_EQ(count(pts, "x-intercept", 0, 0), 1);
  EXPECT_EQ(count(pts, "y-intercept", 0, 0), 1);
}

TEST(PointsOfInterest, PolesAreNotRootsOrExtrema) {
  for (const auto& p : poi([](double x) { return std::tan(x); }))
    if (p.kind == "x-intercept") EXPECT_NEAR(std::remainder(p.x, M_PI), 0, 1e-9);
  // 1/x changes sign across its pole, but that jump gives no maximum or minimum.
  for (const auto& p : poi([](double x) { return 1 / x; })) EXPECT_NE(p.kind, "max");
  for (const auto& p : poi([](double x) { return 1 / x; })) EXPECT_NE(p.kind, "min");
}

TEST(PointsOfInterest, IntersectionCarriesBothIds) {
  // 2x = x + 1 at x = 1, y = 2; the ids are listed in curve order.
  std::vector<ExplicitCurve> curves{{"a", [](double x) { return 2 * x; }}, {"b", [](double x) { return x + 1; }}};
  auto pts = pointsOfInterest(curves, kView, "a");
  int found = 0;
  for (const auto& p : pts)
    if (p.kind == "intersection") {
      ++found;
      EXPECT_EQ(p.x, 1);
      EXPECT_EQ(p.y, 2);
      EXPECT_EQ(p.ids, (std::vector<std::string>{"a", "b"}));
    }
  EXPECT_EQ(found, 1);
}

TEST(HitTest, ToleranceDecidesSelection) {
  // A polyline run along y = 100; the point (400, 111) is 11 pixels off, so a tolerance of 10
  // misses and 20 hits.
  std::vector<Polyline> runs{{0, 100, 800, 100}};
  std::vector<HitCurve> curves{{"line1:fill", &runs, nullptr}};
  EXPECT_FALSE(curveAt(curves, 400, 111, 10).has_value());
  ASSERT_TRUE(curveAt(curves, 400, 111, 20).has_value());
  // The suffix ":fill" is dropped from the reported id.
  EXPECT_EQ(*curveAt(curves, 400, 111, 20), "line1");
  std::vector<double> segs{400, 0, 400, 600};
  // Segments are stored flat as x0, y0, x1, y1, here a vertical line at x = 400.
  curves.push_back({"line2", nullptr, &segs});
  // The nearest curve wins: (395, 103) is 3 from line1 and 5 from line2, while (398, 90) below is
  // 10 from line1 and 2 from line2.
  EXPECT_EQ(*curveAt(curves, 395, 103, 20), "line1");
  EXPECT_EQ(*curveAt(curves, 398, 90, 20), "line2");
}

TEST(Crossings, SegmentsMeetOnceAndNearbyDuplicatesMerge) {
  std::vector<double> A{0, 0, 100, 100};
  // Both segments in B cross A at (50, 50), so the two crossings merge into one.
  std::vector<double> B{0, 100, 100, 0, 0, 98, 100, 2};
  auto pts = segmentCrossings(A, B);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_NEAR(pts[0].x, 50, 1e-9);
  std::vector<double> parallel{0, 10, 100, 110};
  EXPECT_TRUE(segmentCrossings(A, parallel).empty());
  std::vector<double> huge(24004, 0.0);
  EXPECT_TRUE(segmentCrossings(huge, B).empty());
}

TEST(ExactCrossings, FormsPairs) {
  Form l1{Form::Kind::Line, {}, {0, 0}, {1, 1}};
  Form l2{Form::Kind::Line, {}, {0, 2}, {1, 1}};
  Form par{Form::Kind::Line, {}, {0, 1}, {1, 2}};
  // The third argument is a guess point that chooses among several intersections: the circle meets
  // y = x at ±√2, and the guess (-3, -3) picks −√2.
  auto p = intersectForms(l1, l2, {0, 0}, 0.1);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 1, 1e-12);
  EXPECT_FALSE(intersectForms(l1, par, {0, 0}, 0.1));
  Form circle{Form::Kind::Circle, {}, {}, {}, {0, 0}, 2};
  auto q = intersectForms(circle, l1, {-3, -3}, 0.1);
  ASSERT_TRUE(q);
  EXPECT_NEAR(q->x, -std::sqrt(2.0), 1e-12);
  Form c2{Form::Kind::Circle, {}, {}, {}, {2, 0}, 2};
  // The two circles meet at (1, ±√3), and the guess (1, 5) picks the upper point.
  auto r = intersectForms(circle, c2, {1, 5}, 0.1);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->x, 1, 1e-12);
  EXPECT_NEAR(r->y, std::sqrt(3.0), 1e-12);
  Form parab{Form::Kind::Fn, [](double x) { return x * x; }};
  // y = x² meets y = x at x = 0 and x = 1; the guess near 1 picks x = 1.
  auto s = intersectForms(parab, l1, {1.01, 1}, 0.075);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->x, 1, 1e-9);
  EXPECT_FALSE(intersectForms(parab, circle, {1, 1}, 0.075));
  Form vertical{Form::Kind::Line, {}, {0.5, 0}, {0.5, 3}};
  // A vertical line cannot be written as y = f(x), yet it still meets the parabola at y = 0.5² =
  // 0.25.
  auto v = intersectForms(vertical, parab, {0.5, 0.2}, 0.075);
  ASSERT_TRUE(v);
  EXPECT_DOUBLE_EQ(v->y, 0.25);
}

}  // namespace
}  // namespace vellumo
