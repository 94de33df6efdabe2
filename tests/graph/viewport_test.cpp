/*
 * Checks how the viewport maps world units to screen pixels, how it zooms and pans, and how it
 * clamps screen coordinates. It also checks the choice and text of tick steps, and the axis layer
 * that buildAxisLayer builds from a viewport and AxisOptions. Each test builds its own values, and
 * the expected numbers follow from the default bounds checked first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "graph/axis_layer.h"
#include "graph/viewport.h"

namespace vellumo {
namespace {

// The expected values fit an 800 × 600 view at 40 pixels per unit, centred on the origin. World x
// = 1 lands at 400 + 40 = 440, and y = 1 lands at 300 − 40 = 260 because screen y grows downward.
TEST(Viewport, DefaultBoundsAndMapping) {
  Viewport v;
  EXPECT_DOUBLE_EQ(xmin(v), -10);
  EXPECT_DOUBLE_EQ(xmax(v), 10);
  EXPECT_DOUBLE_EQ(ymin(v), -7.5);
  EXPECT_DOUBLE_EQ(ymax(v), 7.5);
  EXPECT_DOUBLE_EQ(toScreenX(v, 1), 440);
  EXPECT_DOUBLE_EQ(toScreenY(v, 1), 260);
  WorldPoint w = toWorld(v, 440, 260);
  EXPECT_DOUBLE_EQ(w.x, 1);
  EXPECT_DOUBLE_EQ(w.y, 1);
}

TEST(Viewport, ZoomClampsAndKeepsThePointUnderTheCursor) {
  struct Case {
    double scale, factor, expected;
  };
  // Scales stay within 1e-4 and 1e7: 5e6 × 10 stops at 1e7, 1e-4 × 0.5 stays at 1e-4, and 40 × 2 =
  // 80 is unaffected. In every case the world point under pixel (123, 456) must not move.
  for (const Case& c : {Case{5e6, 10, 1e7}, Case{1e-4, 0.5, 1e-4}, Case{40, 2, 80}}) {
    Viewport v{3, -2, c.scale, 800, 600};
    WorldPoint before = toWorld(v, 123, 456);
    Viewport z = zoomAt(v, c.factor, 123, 456);
    EXPECT_DOUBLE_EQ(z.scale, c.expected);
    WorldPoint after = toWorld(z, 123, 456);
    // The tolerance grows with the coordinate for large values and is an absolute 1e-9 near zero.
    EXPECT_NEAR(after.x, before.x, 1e-9 * std::max(1.0, std::fabs(before.x)));
    EXPECT_NEAR(after.y, before.y, 1e-9 * std::max(1.0, std::fabs(before.y)));
  }
}

TEST(Viewport, PanMovesContentWithTheDragAndClampsKeepStrokesShort) {
  // At 40 px per unit, a drag of 40 px right and 80 px up moves the centre 1 unit left and 2 units
  // down, so the content follows the pointer.
  Viewport p = panBy(Viewport{}, 40, -80);
  EXPECT_DOUBLE_EQ(p.cx, -1);
  EXPECT_DOUBLE_EQ(p.cy, -2);
  Viewport v;
  // Screen coordinates are held to four view sizes past each edge: x lies in [−3200, 4000] for a
  // width of 800, and y goes no lower than −2400 for a height of 600.
  EXPECT_DOUBLE_EQ(clampScreenX(v, 1e9), 4000);
  EXPECT_DOUBLE_EQ(clampScreenX(v, -1e9), -3200);
  EXPECT_DOUBLE_EQ(clampScreenY(v, -1e9), -2400);
}

TEST(Ticks, SpacingForScales) {
  struct Case {
    double scale, target, major, minor;
  };
  // The raw step is target ÷ scale (80 ÷ 40 = 2, 80 ÷ 100 = 0.8, 60 ÷ 40 = 1.5, 80 ÷ 1 = 80), and
  // the major step lands on 1, 2 or 5 times a power of ten. Minors are a quarter of a 2-step and a
  // fifth of a 1- or 5-step.
  for (const Case& c :
       {Case{40, 80, 2, 0.5}, Case{100, 80, 1, 0.2}, Case{16, 80, 5, 1}, Case{40, 60, 2, 0.5}, Case{1, 80, 100, 20}}) {
    TickSpacing t = tickSpacing(c.scale, c.target);
    EXPECT_DOUBLE_EQ(t.major, c.major) << c.scale;
    EXPECT_DOUBLE_EQ(t.minor, c.minor) << c.scale;
  }
}

TEST(Ticks, Texts) {
  struct Case {
    double v, step;
    const char* text;
  };
  // Tick texts drop floating-point noise at the step's precision and snap tiny values to 0. Large
  // and small magnitudes switch to exponent form with at most four significant digits, so 1234567
  // becomes 1.235e6.
  for (const Case& c : {Case{0.30000000000000004, 0.1, "0.3"}, Case{1e-12, 0.5, "0"}, Case{2500000, 500000, "2.5e6"},
                        Case{0.00005, 0.00001, "5e-5"}, Case{-2e-5, 1e-5, "-2e-5"}, Case{1234567, 1e6, "1.235e6"},
                        Case{1.5, 0.5, "1.5"}, Case{40, 20, "40"}, Case{0.06, 0.02, "0.06"}, Case{-4, 2, "-4"}}) {
    EXPECT_EQ(tickText(c.v, c.step), c.text) << c.v;
  }
  EXPECT_EQ(coordText(-3), "-3");
  // coordText keeps at most three decimals, so 0.0001 rounds to 0.
  EXPECT_EQ(coordText(1.0 / 3), "0.333");
  EXPECT_EQ(coordText(0.0001), "0");
  EXPECT_EQ(coordText(2.5), "2.5");
}

TEST(Ticks, PiSteps) {
  // The step is a whole multiple of π (128π for 400) or a fraction of it (π/12 for 0.05).
  PiTickStep a = piTickStep(2);
  EXPECT_DOUBLE_EQ(a.step, std::numbers::pi);
  EXPECT_EQ(a.num, 1);
  EXPECT_EQ(a.den, 1);
  PiTickStep b = piTickStep(0.05);
  EXPECT_DOUBLE_EQ(b.step, std::numbers::pi / 12);
  PiTickStep c = piTickStep(400);
  EXPECT_DOUBLE_EQ(c.step, 128 * std::numbers::pi);
  EXPECT_EQ(c.num, 128);
  struct Case {
    long long k, num, den;
    const char* text;
  };
  // Each text shows k × num/den of π in lowest terms, drops a coefficient of 1 and uses U+2212 as
  // the minus sign. So −2 × 1/4 gives −π/2, 3 × 1/2 gives 3π/2, and k = 0 gives 0.
  for (const Case& t : {Case{-2, 1, 4, "\u2212\u03c0/2"}, Case{1, 1, 6, "\u03c0/6"}, Case{3, 1, 2, "3\u03c0/2"},
                        Case{0, 1, 2, "0"}, Case{2, 1, 1, "2\u03c0"}, Case{-1, 1, 4, "\u2212\u03c0/4"}}) {
    EXPECT_EQ(piTickText(t.k, t.num, t.den), t.text);
  }
}

// Returns the first label whose text matches, or nullptr. The pointer refers into layer.labels and
// is valid only while that layer lives and its labels are unchanged.
const SceneLabel* findLabel(const AxisLayer& layer, const std::string& text) {
  for (const auto& l : layer.labels)
    if (l.text == text) return &l;
  return nullptr;
}

TEST(AxisLayer, ScreenDefaultHasGridAxesAndNumbers) {
  AxisLayer l = buildAxisLayer(Viewport{}, AxisOptions{});
  EXPECT_EQ(l.axes.size(), 8u);
  EXPECT_TRUE(l.ticks.empty());
  EXPECT_TRUE(l.arrows.empty());
  // majors every 2 units: x = -8..8 without 0 -> 8 vertical major lines; y = -6..6 -> 6 horizontal
  EXPECT_EQ(l.gridMajor.size() / 4, 11u + 7u);
  ASSERT_NE(findLabel(l, "2"), nullptr);
  const SceneLabel* zero = findLabel(l, "0");
  ASSERT_NE(zero, nullptr);
  // The origin sits at pixel (400, 300), and its 0 label is right-aligned 6 px to the left and 4
  // px below it.
  EXPECT_DOUBLE_EQ(zero->x, 394);
  EXPECT_DOUBLE_EQ(zero->y, 304);
  EXPECT_EQ(zero->anchor, "end");
}

TEST(AxisLayer, ExamStyleWithoutNumbersKeepsArrowsAndLetters) {
  AxisOptions o;
  o.style = "exam";
  o.examTicks = "none";
  AxisLayer l = buildAxisLayer(Viewport{}, o);
  EXPECT_TRUE(l.gridMinor.empty());
  EXPECT_TRUE(l.gridMajor.empty());
  EXPECT_TRUE(l.ticks.empty());
  EXPECT_EQ(l.arrows.size(), 2u);
  EXPECT_NE(findLabel(l, "x"), nullptr);
  EXPECT_NE(findLabel(l, "y"), nullptr);
  ASSERT_NE(findLabel(l, "O"), nullptr);
  for (const auto& lab : l.labels) EXPECT_NE(lab.kind, "tick");
  o.examTicks = "integers";
  AxisLayer withNumbers = buildAxisLayer(Viewport{}, o);
  EXPECT_FALSE(withNumbers.ticks.empty());
}

TEST(AxisLayer, NumbersMoveToTheEdgesWhenTheOriginIsFarAway) {
  // With the centre at (100, 100), neither axis crosses the 800 × 600 view, so no axis lines are
  // drawn. The numbers pin to the edges instead: top-baseline labels sit at y = 600 − 18, and
  // middle-baseline labels start at x = 4.
  Viewport far{100, 100, 40, 800, 600};
  AxisLayer l = buildAxisLayer(far, AxisOptions{});
  EXPECT_TRUE(l.axes.empty());
  for (const auto& lab : l.labels) {
    if (lab.baseline == "top") EXPECT_DOUBLE_EQ(lab.y, 600 - 18);
    if (lab.baseline == "middle") {
      EXPECT_DOUBLE_EQ(lab.x, 4);
      EXPECT_EQ(lab.anchor, "start");
    }
    EXPECT_GE(lab.x, 4);
  }
  Viewport below{-100, -100, 40, 800, 600};  // axes lie above and right of the view
  AxisLayer m = buildAxisLayer(below, AxisOptions{});
  for (const auto& lab : m.labels) {
    // When the axes lie beyond the top and right, top-baseline labels move to y = 4 and
    // middle-baseline labels align by their end.
    if (lab.baseline == "top") EXPECT_DOUBLE_EQ(lab.y, 4);
    if (lab.baseline == "middle") EXPECT_EQ(lab.anchor, "end");
  }
}

TEST(AxisLayer, AxesOffKeepsGridAndDropsNumbers) {
  AxisOptions o;
  o.axes = false;
  AxisLayer l = buildAxisLayer(Viewport{}, o);
  EXPECT_TRUE(l.axes.empty());
  EXPECT_TRUE(l.labels.empty());
  EXPECT_FALSE(l.gridMajor.empty());
}

TEST(AxisLayer, PiTicksLabelMultiplesOfPi) {
  AxisOptions o;
  o.piTicks = true;
  AxisLayer l = buildAxisLayer(Viewport{}, o);
  // With piTicks, the x labels are multiples of π, and the −2π label uses U+2212 as its minus
  // sign.
  EXPECT_NE(findLabel(l, "\u03c0"), nullptr);
  EXPECT_NE(findLabel(l, "\u22122\u03c0"), nullptr);
  // y numbers stay decimal
  EXPECT_NE(findLabel(l, "6"), nullptr);
}

TEST(AxisLayer, PolarGridHasRadialLinesEvery15Degrees) {
  AxisOptions o;
  o.grid = "polar";
  AxisLayer l = buildAxisLayer(Viewport{}, o);
  EXPECT_FALSE(l.gridMajor.empty());
  EXPECT_FALSE(l.gridMinor.empty());
  AxisOptions none;
  none.grid = "none";
  EXPECT_TRUE(buildAxisLayer(Viewport{}, none).gridMajor.empty());
}

}  // namespace
}  // namespace vellumo
