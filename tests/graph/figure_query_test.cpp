#include "graph/figure_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/worksheet.h"

namespace vellumo {
namespace {

// The graphables of lines "1", "2", … as the worksheet compiles them.
struct Sheet {
  explicit Sheet(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) ws.set(std::to_string(i + 1), lines[i]);
  }
  const std::vector<Graphable>& all() { return ws.graphables(); }
  Worksheet ws{Settings{}};
};

Json parsed(const std::string& text) {
  auto j = parseJson(text);
  EXPECT_TRUE(j) << text;
  return j ? *j : Json();
}

// "kind@x,y[ids]" per point, in the order given (sorted by x).
std::string poiText(const std::string& json) {
  std::string out;
  const Json list = parsed(json);
  for (const auto& p : list.items()) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s@%g,%g", p.stringAt("kind").value_or("?").c_str(), *p.numberAt("x"),
                  *p.numberAt("y"));
    out += out.empty() ? "" : " ";
    out += buf;
    std::string ids;
    for (const auto& id : p.get("ids")->items()) ids += (ids.empty() ? "" : ",") + id.asString();
    out += "[" + ids + "]";
  }
  return out;
}

TEST(FigureQuery, PointsOfInterestFollowTheDrawnLines) {
  Sheet s({"y = x^2 - 2x", "y = 3", "P = (5, 5)"});
  const Viewport view{};
  struct Case {
    const char* id;
    const char* options;
    const char* expected;
  };
  const Case cases[] = {
      {"1", "{}",
       "intersection@-1,3[1,2] x-intercept@0,0[1] y-intercept@0,0[1] min@1,-1[1] x-intercept@2,0[1] "
       "intersection@3,3[1,2]"},
      // A hidden line neither meets the curve nor counts.
      {"1", R"({"ids": ["1"]})", "x-intercept@0,0[1] y-intercept@0,0[1] min@1,-1[1] x-intercept@2,0[1]"},
      // Options that are not JSON read as "draw everything".
      {"1", "not json",
       "intersection@-1,3[1,2] x-intercept@0,0[1] y-intercept@0,0[1] min@1,-1[1] x-intercept@2,0[1] "
       "intersection@3,3[1,2]"},
      // Only explicit curves have points of interest.
      {"3", "{}", ""},
      {"9", "{}", ""},
      {"1", R"({"ids": ["2"]})", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(poiText(pointsOfInterestJson(s.all(), view, c.id, c.options)), c.expected) << c.id << " " << c.options;
}

TEST(FigureQuery, CurveValueAppliesTheRestriction) {
  Sheet s({"y = x^2 {x > 0}", "P = (1, 2)", "y = sqrt(x)"});
  struct Case {
    const char* id;
    double x;
    double expected;  // NaN: no value
  };
  const Case cases[] = {
      {"1", 2, 4},   {"1", -2, NAN}, {"1", 0, NAN},  // restricted away
      {"3", 4, 2},   {"3", -1, NAN},                 // undefined
      {"2", 1, NAN}, {"7", 1, NAN},                  // a point, no such line
  };
  for (const auto& c : cases) {
    double y = curveValueAt(s.all(), c.id, c.x);
    if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(y)) << c.id << " at " << c.x << " gave " << y;
    else EXPECT_DOUBLE_EQ(y, c.expected) << c.id << " at " << c.x;
  }
}

TEST(FigureQuery, ContentSamplesCoverCurvesAndPoints) {
  Sheet s({"y = x {x > 0}", "P = (3, 4)", "r = 1", "(t, 2t)"});
  auto j = parsed(contentSamplesJson(s.all(), -1, 1, -1, 1, R"({"ids": ["1", "2"]})"));
  ASSERT_EQ(j.get("xs")->items().size(), j.get("ys")->items().size());
  // Half the 401 samples of y = x fall where the restriction holds (x > 0).
  EXPECT_EQ(j.get("xs")->items().size(), 200u);
  for (const auto& x : j.get("xs")->items()) EXPECT_GT(x.asNumber(), 0);
  EXPECT_EQ(j.get("px")->dump(), "[3]");
  EXPECT_EQ(j.get("py")->dump(), "[4]");

  // Polar and parametric curves sample their own parameter range, not the window.
  auto all = parsed(contentSamplesJson(s.all(), -1, 1, -1, 1, "{}"));
  double maxY = 0;
  for (const auto& y : all.get("ys")->items()) maxY = std::max(maxY, y.asNumber());
  EXPECT_GT(maxY, 1.5);
  EXPECT_EQ(all.get("xs")->items().size(), 200u + 401u + 401u);
}

TEST(FigureQuery, ExactCoordinates) {
  struct Case {
    double v;
    const char* expected;
  };
  const Case cases[] = {
      {3, "3"}, {-2, "-2"}, {0.5, "1/2"}, {-0.75, "-3/4"}, {std::sqrt(2.0), "√2"}, {M_PI / 2, "π/2"},
  };
  for (const auto& c : cases) EXPECT_EQ(exactCoord(c.v), c.expected) << c.v;
  // No exact form: the decimal as the axes write it.
  EXPECT_EQ(exactCoord(0.1234567), coordText(0.1234567));
  EXPECT_EQ(exactCoord(NAN), coordText(NAN));
}

TEST(FigureQuery, ClampedViewIsDrawable) {
  auto j = parsed(clampViewJson(Viewport{1e300, 0, 1e-300, 800, 600}));
  Viewport v{*j.numberAt("cx"), *j.numberAt("cy"), *j.numberAt("scale"), *j.numberAt("width"), *j.numberAt("height")};
  const Viewport c = clampViewport(Viewport{1e300, 0, 1e-300, 800, 600});
  EXPECT_EQ(v.cx, c.cx);
  EXPECT_EQ(v.scale, c.scale);
  EXPECT_LT(std::fabs(v.cx), 1e300);
}

}  // namespace
}  // namespace vellumo
