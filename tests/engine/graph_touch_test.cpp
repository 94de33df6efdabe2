// Which line changes may change the graph: the interface skips reading the graphables
// again when none of the changed lines may, so a line said not to touch the graph must
// neither draw nor define a name.
#include <gtest/gtest.h>

#include <string>

#include "engine/worksheet.h"
#include "engine/worksheet_json.h"

namespace vellumo {
namespace {

struct Case {
  const char* source;
  bool touches;
};

// Lines over a worksheet that defines a number, a function, points and a fit.
const Case kCases[] = {
    // Plain values, truth values, lists and matrices draw nothing.
    {"1 + 1", false},
    {"a^2 + sin(a)", false},
    {"[1, 2, 3]", false},
    {"[[1, 2], [3, 4]]", false},
    {"[(1, 2), (3, 4)]", false},
    {"f(2)", false},
    {"", false},
    // Failing lines draw nothing.
    {"1 +", false},
    {"q + 1", false},
    // Definitions may be drawn with elsewhere, whatever they hold.
    {"let b = 2", true},
    {"c = a + 1", true},
    {"let g(x) = x^3", true},
    {"let Q = (1, 2)", true},
    // A second definition of a name fails and leaves the first one in force.
    {"let P = (1, 2)", false},
    // Relations count as drawing, whether or not they have unknowns.
    {"1 < 2", true},
    // Lines that draw.
    {"y = a x", true},
    {"x^2 + y^2 = 4", true},
    {"y < sin(x)", true},
    {"(1, 2)", true},
    {"(cos(t), sin(t))", true},
    {"r = 1 + cos(θ)", true},
    {"polygon((0, 0), (1, 0), (0, 1))", true},
    {"circle((0, 0), 2)", true},
    {"linreg([1, 2, 3], [2, 4, 5])", true},
    {"slopefield(x y)", true},
    {"angle(P, (0, 0), (1, 0))", true},
    {"cobweb(f, 0.5, 10)", true},
};

TEST(GraphTouch, LinesThatDrawOrDefineTouchTheGraph) {
  for (const auto& c : kCases) {
    Worksheet ws;
    ws.set("a", "let a = 2");
    ws.set("f", "let f(x) = x/2 + 1");
    ws.set("P", "let P = (3, 4)");
    ws.set("L", c.source);
    EXPECT_EQ(mayTouchGraph(ws, "L"), c.touches) << c.source;
  }
}

TEST(GraphTouch, ALineSaidNotToTouchNeitherDrawsNorDefines) {
  for (const auto& c : kCases) {
    Worksheet ws;
    ws.set("a", "let a = 2");
    ws.set("f", "let f(x) = x/2 + 1");
    ws.set("P", "let P = (3, 4)");
    ws.set("L", c.source);
    if (mayTouchGraph(ws, "L")) continue;
    for (const auto& g : ws.graphables()) EXPECT_NE(g.id, "L") << c.source;
    for (const auto& d : ws.definitions()) EXPECT_NE(d.id, "L") << c.source;
  }
}

TEST(GraphTouch, AnUnknownLineCountsAsTouching) {
  Worksheet ws;
  EXPECT_TRUE(mayTouchGraph(ws, "nowhere"));
}

TEST(GraphTouch, TheIdListKeepsTheLinesThatTouch) {
  Worksheet ws;
  ws.set("a", "let a = 2");
  ws.set("b", "1 + 1");
  ws.set("c", "y = a x");
  const struct {
    const char* ids;
    const char* touching;
  } cases[] = {
      {R"(["a", "b", "c"])", R"(["a","c"])"},
      {R"(["b"])", "[]"},
      {R"(["b", "gone", 3])", R"(["gone"])"},
      {"not json", "[]"},
      {R"({"a": 1})", "[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(touchingGraphJson(ws, c.ids), c.touching) << c.ids;
}

}  // namespace
}  // namespace vellumo
