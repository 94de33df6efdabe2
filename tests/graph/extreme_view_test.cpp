// Views far from the origin, at extreme scales or with values that are not
// numbers: the axis layer and scene always finish with bounded output, the
// command line refuses what cannot be drawn and the app's views are clamped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/axis_layer.h"
#include "graph/scene.h"
#include "graph/viewport.h"

namespace vellumo {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const Viewport kHostile[] = {
    {5e15, 0, 40, 800, 600},  {0, 5e15, 40, 800, 600}, {1e308, 0, 40, 800, 600},    {-1e308, -1e308, 40, 800, 600},
    {0, 0, 1e-300, 800, 600}, {0, 0, 1e300, 800, 600}, {1e12, 1e12, 1e7, 800, 600}, {kNaN, 0, 40, 800, 600},
    {0, 0, kNaN, 800, 600},   {0, 0, 0, 800, 600},     {0, 0, -40, 800, 600},       {kInf, 0, 40, 800, 600},
    {0, 0, 40, 0, 600},       {0, 0, 40, 1e9, 1e9},    {3e7, -2e7, 1e-4, 800, 600},
};

TEST(ExtremeView, AxisLayerFinishesWithBoundedOutput) {
  for (const Viewport& v : kHostile)
    for (const char* grid : {"cartesian", "polar"})
      for (bool pi : {false, true})
        for (const char* style : {"screen", "exam"}) {
          if (!(v.width <= kMaxViewPixels)) continue;  // not a size the layer is ever given
          AxisOptions o;
          o.grid = grid;
          o.piTicks = pi;
          o.style = style;
          AxisLayer layer = buildAxisLayer(v, o);
          EXPECT_LT(layer.labels.size(), 100000u) << v.cx << " " << v.scale;
          EXPECT_LT(layer.gridMinor.size() + layer.gridMajor.size(), 4000000u);
        }
}

TEST(ExtremeView, TicksFarFromTheOriginAreDistinctMultiples) {
  // At 1e9 a step of 1 is still well above the float spacing; every tick is a
  // multiple of the step and no two share a place.
  Viewport v{1e9, 0, 40, 800, 600};
  AxisLayer layer = buildAxisLayer(v, AxisOptions{});
  std::vector<double> xs;
  for (const auto& l : layer.labels)
    if (l.kind == "tick" && l.baseline == "top") xs.push_back(l.x);
  ASSERT_GE(xs.size(), 5u);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 80, 1e-3);
}

TEST(ExtremeView, SceneOfAPointFinishesAtExtremeViews) {
  Graphable p;
  p.kind = GraphableKind::Point;
  p.id = "p";
  p.x = 1;
  p.y = 2;
  p.label = "A";
  for (const Viewport& v : kHostile) {
    if (!(v.width <= kMaxViewPixels)) continue;
    Scene s = buildScene({p}, clampViewport(v), SceneOptions{});
    EXPECT_LT(s.labels.size(), 100000u);
  }
}

TEST(ExtremeView, ViewProblemsAndClamping) {
  struct Case {
    Viewport v;
    bool drawable;
  };
  for (const Case& c :
       {Case{{0, 0, 40, 800, 600}, true}, Case{{1e6, -1e6, 1e7, 800, 600}, true}, Case{{1e9, 0, 40, 800, 600}, true},
        Case{{0, 0, 1e-100, 800, 600}, true}, Case{{5e15, 0, 40, 800, 600}, false},
        Case{{1e308, 0, 40, 800, 600}, false}, Case{{1e12, 0, 1e7, 800, 600}, false},
        Case{{0, 0, 1e-200, 800, 600}, false}, Case{{kNaN, 0, 40, 800, 600}, false},
        Case{{0, kInf, 40, 800, 600}, false}, Case{{0, 0, 0, 800, 600}, false}, Case{{0, 0, 40, 800, 0}, false},
        Case{{0, 0, 40, 30000, 600}, false}}) {
    EXPECT_EQ(!viewProblem(c.v).has_value(), c.drawable) << c.v.cx << "," << c.v.cy << "," << c.v.scale;
    Viewport clamped = clampViewport(c.v);
    EXPECT_FALSE(viewProblem(clamped).has_value()) << c.v.cx << "," << c.v.scale << ": " << *viewProblem(clamped);
    if (c.drawable) {
      EXPECT_EQ(clamped.cx, c.v.cx);
      EXPECT_EQ(clamped.cy, c.v.cy);
      EXPECT_EQ(clamped.scale, c.v.scale);
    }
  }
  for (const Viewport& v : kHostile) EXPECT_FALSE(viewProblem(clampViewport(v)).has_value()) << v.cx;
  // A centre too far for its scale moves toward the origin, keeping its side.
  Viewport far = clampViewport({5e15, -5e15, 40, 800, 600});
  EXPECT_GT(far.cx, 0);
  EXPECT_LT(far.cy, 0);
  EXPECT_EQ(far.scale, 40);
}

}  // namespace
}  // namespace vellumo
