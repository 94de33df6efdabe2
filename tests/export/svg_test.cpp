/*
 * These tests cover the theme helpers and the SVG writer. OKLCH colour strings resolve to sRGB hex
 * or rgba, dash lengths scale with stroke width, and small hand-built Scenes are written to SVG
 * and searched for exact fragments. Each test builds its own Scene, so the order in which tests
 * run does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "export/svg.h"
#include "export/theme.h"

namespace vellumo {
namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(Theme, OklchResolvesToSrgb) {
  EXPECT_EQ(*oklchToCss("oklch(100% 0 0)"), "#ffffff");
  EXPECT_EQ(*oklchToCss("oklch(0% 0 0)"), "#000000");
  // Reference values from the OKLab definition.
  EXPECT_EQ(*oklchToCss("oklch(62.8% .2577 29.23)"), "#ff0000");
  // An alpha after the slash turns the result into rgba() instead of hex.
  EXPECT_EQ(oklchToCss("oklch(23% .012 265/.06)")->substr(0, 5), "rgba(");
  EXPECT_TRUE(contains(*oklchToCss("oklch(23% .012 265/.06)"), ", 0.06)"));
  // Input that is not oklch gives an empty optional.
  EXPECT_FALSE(oklchToCss("rgb(1,2,3)"));
  FigureTheme light = screenTheme(false), dark = screenTheme(true);
  // The light screen theme has no background of its own; passing true as the second argument adds
  // a white one.
  EXPECT_FALSE(light.background);
  EXPECT_EQ(light.curves.size(), 8u);
  EXPECT_NE(light.ink, dark.ink);
  EXPECT_EQ(*screenTheme(false, true).background, "#ffffff");
}

TEST(Theme, DashPatterns) {
  SceneCurve c;
  c.dash = "dashed";
  // At width 4, dashed is 12.8 on and 9.6 off, which is 3.2 and 2.4 times the width; at width 2.5
  // the same ratios give 8 and 6. An explicit "solid" overrides the dashed flag. The exam case at
  // 1.4 gives a fixed 5 and 4.
  EXPECT_EQ(dashPattern(c, false, 4), (std::vector<double>{12.8, 9.6}));
  c.dash = "dotted";
  EXPECT_EQ(dashPattern(c, false, 4), (std::vector<double>{0.1, 9.6}));
  c.dash = "solid";
  c.dashed = true;
  EXPECT_TRUE(dashPattern(c, false, 4).empty());
  c.dash.reset();
  EXPECT_EQ(dashPattern(c, true, 1.4), (std::vector<double>{5, 4}));
  EXPECT_EQ(dashPattern(c, false, 2.5), (std::vector<double>{8, 6}));
}

TEST(SvgWriter, EmptySceneStillWritesAnAxesPath) {
  Scene s;
  s.width = 100;
  s.height = 50;
  std::string svg = writeSvg(s, screenTheme(false));
  EXPECT_EQ(svg.substr(0, 4), "<svg");
  EXPECT_TRUE(contains(svg, "viewBox=\"0 0 100 50\""));
  // With no axes, the path is still written, with an empty d, and the light theme adds no
  // background rect.
  EXPECT_TRUE(contains(svg, "<path d=\"\" stroke="));
  EXPECT_FALSE(contains(svg, "<rect"));
  EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
}

TEST(SvgWriter, ExamSceneIsBlackWithWhiteOpenDots) {
  Scene s;
  s.style = "exam";
  s.width = 200;
  s.height = 100;
  s.fills.push_back({"f", 3, {{0, 0, 10, 0, 10, 10}}, {20, 20, 5, 5}, std::string("#ff0000"), {}});
  SceneCurve c;
  c.id = "c";
  c.series = 2;
  c.lines = {{0, 0, 1.006, 2.004}};
  c.color = "#00ff00";
  s.curves.push_back(c);
  s.points.push_back({"p", 5, 5, 1, true, true, {}});
  std::string svg = writeSvg(s, examTheme(), "<g id=\"x\"/>");
  // The third argument of writeSvg is inserted right after the background rect.
  EXPECT_TRUE(contains(svg, "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<g id=\"x\"/>"));
  // The exam theme draws the scene's red fill in black at opacity 0.14, and the rect {20, 20, 5,
  // 5} becomes relative h/v steps. The curve is black at 1.4 with coordinates rounded to two
  // decimals: 1.006 becomes 1.01 and 2.004 becomes 2.
  EXPECT_TRUE(contains(svg, "d=\"M0 0L10 0L10 10ZM20 20h5v5h-5Z\" fill=\"#000000\" fill-opacity=\"0.14\""));
  EXPECT_TRUE(contains(svg, "d=\"M0 0L1.01 2\" stroke=\"#000000\" stroke-width=\"1.4\""));
  EXPECT_TRUE(
      contains(svg, "<circle cx=\"5\" cy=\"5\" r=\"3\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1.2\"/>"));
  EXPECT_FALSE(contains(svg, "#00ff00"));
}

TEST(SvgWriter, LabelsAreEscapedAndTypeset) {
  Scene s;
  s.style = "exam";
  s.width = 200;
  s.height = 100;
  SceneLabel guide{10, 10, "\u22123/4", "guide", "middle", "top", std::string("p:x")};
  SceneLabel curve{50, 50, "y = x^2", "curve", "end", "bottom", {}};
  SceneLabel other{5, 5, "a<b & c", "point", "start", "top", {}};
  s.labels = {guide, curve, other};
  std::string svg = writeSvg(s, examTheme());
  // The guide "−3/4" is set as a fraction, with separate texts for the minus, the 3 and the 4 and
  // a bar 1 unit high.
  EXPECT_TRUE(contains(svg, ">\u2212</text>"));
  EXPECT_TRUE(contains(svg, ">3</text>"));
  EXPECT_TRUE(contains(svg, ">4</text>"));
  EXPECT_TRUE(contains(svg, "height=\"1\""));
  EXPECT_TRUE(contains(svg, "<tspan font-style=\"italic\" font-family="));
  EXPECT_TRUE(contains(svg, "baseline-shift=\"super\" font-size=\"70%\""));
  EXPECT_TRUE(contains(svg, ">a&lt;b &amp; c</text>"));
  EXPECT_TRUE(contains(svg, "paint-order=\"stroke\""));
}

TEST(SvgWriter, ScreenTickLabelsAreSmallerAndMuted) {
  Scene s;
  s.width = 100;
  s.height = 100;
  s.labels.push_back({10, 10, "2", "tick", "middle", "top", {}});
  FigureTheme t = screenTheme(false);
  std::string svg = writeSvg(s, t);
  // Tick labels use the theme's muted colour and a font size of 10.
  EXPECT_TRUE(contains(svg, "fill=\"" + t.muted + "\""));
  EXPECT_TRUE(contains(svg, "font-size=\"10\">2</text>"));
}

}  // namespace
}  // namespace vellumo
