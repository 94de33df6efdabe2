/*
 * Exercises the samplers that turn functions into screen-space polylines and cell runs in the
 * default 800 x 600 viewport. It covers explicit curves with poles, seams, holes, masks and both
 * sweep directions, inequality bands, marching-squares implicit segments, inequality cells, and
 * parametric and polar sweeps. Each polyline is a flat list of x, y pixel pairs, so size() - 2
 * indexes its last x and back() its last y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "graph/sampling.h"

namespace vellumo {
namespace {

// At scale 40, world x = 0 is pixel 400, which is why several checks compare against 400.
const Viewport kView{};  // 800 x 600, scale 40: x in [-10, 10], y in [-7.5, 7.5]

TEST(ExplicitSampler, PoleSplitsTheCurveWithoutAVerticalLine) {
  Runs runs = sampleExplicit([](double x) { return 1 / x; }, 'y', kView, 1);
  ASSERT_EQ(runs.size(), 2u);
  // The first run ends left of the pole at pixel 400 and the second starts right of it; neither
  // joins across.
  EXPECT_LT(runs[0][runs[0].size() - 2], 400);
  EXPECT_GT(runs[1][0], 400);
}

TEST(ExplicitSampler, SteepButContinuousCurveStaysOneRun) {
  // Height 100 shows only y in [-1.25, 1.25], so x^3 leaves the view quickly; leaving the view
  // must not split the run.
  Viewport tall{0, 0, 40, 800, 100};
  Runs runs = sampleExplicit([](double x) { return x * x * x; }, 'y', tall, 1);
  EXPECT_EQ(runs.size(), 1u);
}

TEST(ExplicitSampler, CutEndsAndRestartsTheCurveExactlyAtTheSeam) {
  auto f = [](double x) { return x < 1 ? x : x + 2; };
  // Step 7 is coarse, yet the cut at 1 must end the first run exactly at pixel 440 with y = 1 and
  // start the second there with y = 3.
  Runs runs = sampleExplicit(f, 'y', kView, 7, {}, {1.0});
  ASSERT_EQ(runs.size(), 2u);
  double seam = toScreenX(kView, 1);
  EXPECT_DOUBLE_EQ(runs[0][runs[0].size() - 2], seam);
  EXPECT_NEAR(runs[0].back(), toScreenY(kView, 1), 1e-4);
  EXPECT_DOUBLE_EQ(runs[1][0], seam);
  EXPECT_NEAR(runs[1][1], toScreenY(kView, 3), 1e-4);
}

TEST(ExplicitSampler, HoleDoesNotBreakTheCurve) {
  auto f = [](double x) { return (x * x - 1) / (x - 1); };
  // Listing x = 1 as a known hole lets the sampler step over the 0/0 value instead of splitting
  // there.
  Runs runs = sampleExplicit(f, 'y', kView, 1, {}, {}, {1.0});
  EXPECT_EQ(runs.size(), 1u);
  Runs without = sampleExplicit(f, 'y', kView, 1);
  EXPECT_EQ(without.size(), 2u);  // the sample at x = 1 is 0/0
}

TEST(ExplicitSampler, MaskRemovesRejectedPoints) {
  Mask rightHalf = [](double x, double, double) { return x > 0; };
  Runs runs = sampleExplicit([](double x) { return x; }, 'y', kView, 1, rightHalf);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GT(runs[0][0], 400);
}

TEST(ExplicitSampler, XOfYSweepsVertically) {
  Runs runs = sampleExplicit([](double y) { return y * y; }, 'x', kView, 1);
  ASSERT_EQ(runs.size(), 1u);
  // x = y^2 is swept along pixel y, so the first sample sits on the top edge, pixel y 0.
  EXPECT_DOUBLE_EQ(runs[0][1], 0);  // sweep runs along pixel y
}

TEST(InequalityBands, FillTowardsTheRightEdge) {
  Runs below = sampleExplicit([](double x) { return std::sin(x); }, 'y', kView, 1);
  auto bands = inequalityBands(below, 'y', "<", kView);
  ASSERT_EQ(bands.size(), 1u);
  // '<' on a y = f(x) curve fills down to the bottom edge at pixel 600; '>=' on x = f(y) fills to
  // the right edge at 800; '=' gives no band.
  EXPECT_DOUBLE_EQ(bands[0].back(), 600);
  auto right = inequalityBands(sampleExplicit([](double y) { return y * y; }, 'x', kView, 1), 'x', ">=", kView);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_DOUBLE_EQ(right[0][right[0].size() - 2], 800);
  EXPECT_TRUE(inequalityBands(below, 'y', "=", kView).empty());
}

TEST(MarchingSquares, CircleIsAClosedRing) {
  // Offset so no grid corner lies exactly on the curve (a zero corner is shared by four cells).
  Viewport view{0.013, 0.007, 40, 800, 600};
  auto segs = implicitSegments([](double x, double y) { return x * x + y * y - 9; }, view, 4);
  ASSERT_FALSE(segs.empty());
  // Every segment end lies near radius 3 and the ring is closed: each end point is shared.
  std::vector<std::pair<double, double>> ends;
  for (size_t i = 0; i < segs.size(); i += 2) {
    WorldPoint w = toWorld(view, segs[i], segs[i + 1]);
    EXPECT_NEAR(std::hypot(w.x, w.y), 3, 0.1);
    ends.push_back({segs[i], segs[i + 1]});
  }
  for (auto& e : ends) {
    int shared = 0;
    // Each end counts itself plus the one neighbouring segment that meets it, so 2 means every end
    // joins exactly one other.
    for (auto& o : ends) shared += std::fabs(e.first - o.first) < 1e-9 && std::fabs(e.second - o.second) < 1e-9;
    EXPECT_EQ(shared, 2);
  }
}

TEST(MarchingSquares, PoleIsNotACurveAndSaddleResolves) {
  // 1/x changes sign across x = 0 without passing through zero, so it must not produce segments.
  EXPECT_TRUE(implicitSegments([](double x, double) { return 1 / x; }, kView, 4).empty());
  Viewport odd{0.05, 0.05, 40, 800, 600};
  // Offsetting by 0.05 keeps the saddle at the origin off the grid corners.
  auto cross = implicitSegments([](double x, double y) { return x * y; }, odd, 4);
  EXPECT_FALSE(cross.empty());
}

TEST(InequalityCells, RunsOfCells) {
  auto cells = inequalityCells([](double x, double) { return x; }, ">", kView, 4);
  ASSERT_FALSE(cells.empty());
  // Four numbers per run; with x > 0 every run starts at pixel 400. Step 4 over 600 rows of pixels
  // gives 150 runs.
  EXPECT_DOUBLE_EQ(cells[0], 400);
  EXPECT_DOUBLE_EQ(cells[2], 400);
  EXPECT_EQ(cells.size() / 4, 150u);  // one run per row
  EXPECT_TRUE(inequalityCells([](double x, double) { return x; }, "=", kView, 4).empty());
}

TEST(ParametricSampler, BreaksAtAPole) {
  Runs runs = sampleParametric([](double t) { return t; }, [](double t) { return 1 / t; }, -1, 1, kView);
  EXPECT_EQ(runs.size(), 2u);
}

TEST(ParametricSampler, PolarCardioidInDegreesCloses) {
  double unit = std::numbers::pi / 180;
  // theta runs 0 to 360 and unit converts to radians, so one full turn of the cardioid is sampled.
  Runs runs = samplePolar([unit](double th) { return 1 + std::cos(th * unit); }, 0, 360, unit, kView);
  ASSERT_EQ(runs.size(), 1u);
  const Polyline& r = runs[0];
  // The first and last points must coincide within 1e-6 for the curve to close.
  EXPECT_NEAR(r[0], r[r.size() - 2], 1e-6);
  EXPECT_NEAR(r[1], r.back(), 1e-6);
}

TEST(Samplers, NonFiniteEverywhereGivesNothing) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(sampleExplicit([nan](double) { return nan; }, 'y', kView).empty());
  EXPECT_TRUE(sampleParametric([nan](double) { return nan; }, [](double t) { return t; }, 0, 1, kView).empty());
}

}  // namespace
}  // namespace vellumo
