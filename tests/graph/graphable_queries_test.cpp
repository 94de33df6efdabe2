/*
 * Checks the curve-facts and mesh queries over a worksheet's graphables. Facts come only from
 * explicit y = f(x) curves and follow their braced restriction. Meshes come only from surfaces and
 * complex functions. Any other id, including one absent from the worksheet, must throw a MathError
 * with a fixed message.
 */
#include "graph/graphable_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/value.h"
#include "engine/worksheet.h"

namespace vellumo {
namespace {

TEST(GraphableQueries, FactsOnlyForCurvesOfX) {
  Worksheet ws{Settings{}};
  ws.set("c", "y = x^2 - 4");
  ws.set("r", "y = x {x > 0}");
  ws.set("x", "x = y^2");
  ws.set("p", "(1, 2)");
  // y = x^2 - 4 has zeros at ±2, so the dumped facts must mention -2.
  const auto facts = curveFactsJson(ws.graphables(), "c").dump();
  EXPECT_NE(facts.find("-2"), std::string::npos) << facts;
  for (const char* id : {"x", "p", "missing"}) {
    try {
      curveFactsJson(ws.graphables(), id);
      // Reached only when the call returns instead of throwing.
      ADD_FAILURE() << "facts for " << id;
    } catch (const MathError& e) {
      EXPECT_EQ(e.message, "Facts are found for curves written as y = f(x).") << id;
    }
  }
}

TEST(GraphableQueries, TheRestrictionLimitsTheFacts) {
  // y = x only for x > 0 has no zero, while y = x has one at 0.
  Worksheet ws{Settings{}};
  ws.set("all", "y = x");
  ws.set("half", "y = x {x > 0}");
  const auto all = curveFactsJson(ws.graphables(), "all");
  const auto half = curveFactsJson(ws.graphables(), "half");
  EXPECT_NE(all.dump(), half.dump());
}

TEST(GraphableQueries, MeshesForSurfacesAndComplexFunctionsOnly) {
  Worksheet ws{Settings{}};
  ws.set("s", "z = x*y");
  ws.set("c", "y = x^2");
  const Mesh3d plain = graphableMesh(ws.graphables(), "s", "");
  EXPECT_FALSE(plain.positions.empty());
  // There is one colour entry per position entry.
  EXPECT_EQ(plain.colours.size(), plain.positions.size());
  // A colour given changes the colours, a damaged one falls back to the default.
  EXPECT_NE(graphableMesh(ws.graphables(), "s", R"({"base": [1, 0, 0]})").colours, plain.colours);
  // "red" is not a colour array, so the colours stay equal to the default mesh's.
  EXPECT_EQ(graphableMesh(ws.graphables(), "s", R"({"base": "red"})").colours, plain.colours);
  for (const char* id : {"c", "missing"}) {
    try {
      graphableMesh(ws.graphables(), id, "");
      ADD_FAILURE() << "mesh for " << id;
    } catch (const MathError& e) {
      EXPECT_EQ(e.message, "Only surfaces and complex functions are drawn in 3D.") << id;
    }
  }
}

}  // namespace
}  // namespace vellumo
