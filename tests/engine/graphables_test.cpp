/*
 * Checks what Worksheet::graphables() builds from each kind of line: explicit curves with a side,
 * an operator and a restriction mask, implicit, parametric and polar curves, piecewise
 * breakpoints, slope fields, points, complex and surface functions, and angles. The Sheet helper
 * loads its lines under the ids "1", "2" and so on, in order, so each test looks up a graphable by
 * the line's one-based position. A line that cannot be drawn yields no graphable, and the tests
 * then read graphIssue or result for that id instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/worksheet.h"

namespace vellumo {
namespace {

// Wraps a Worksheet built with the given settings and fills it when constructed; line i of the
// list gets the id i + 1 as a string.
struct Sheet {
  Worksheet ws;
  explicit Sheet(std::vector<std::string> lines, Settings s = {}) : ws(s) {
    for (size_t i = 0; i < lines.size(); ++i) ws.set(std::to_string(i + 1), lines[i]);
  }
  // Linear scan by id over the current graphables; nullptr when that line drew nothing.
  const Graphable* find(const std::string& id) {
    for (const auto& g : ws.graphables())
      if (g.id == id) return &g;
    return nullptr;
  }
};

TEST(Graphables, ExplicitCurvesWithSidesAndMasks) {
  Sheet s({"y < x^2 {x > 0}", "x = y^2", "x^2 + y^2 = 1", "2 > y"});
  const Graphable* a = s.find("1");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, GraphableKind::Curve);
  EXPECT_EQ(a->dir, 'y');
  EXPECT_EQ(a->op, "<");
  ASSERT_TRUE(a->mask);
  // The restriction x > 0 is strict, so x = -1 and x = 0 are masked out and x = 1 passes; the
  // other two arguments stay at 0 and NAN.
  EXPECT_FALSE(a->mask(-1, 0, NAN));
  EXPECT_FALSE(a->mask(0, 0, NAN));
  EXPECT_TRUE(a->mask(1, 0, NAN));
  // fn evaluates the right side as a function of x: 3^2 = 9.
  EXPECT_DOUBLE_EQ(a->fn(3), 9);
  const Graphable* b = s.find("2");
  // x = y^2 is graphed along x, so fn takes y and fn(3) is again 9.
  EXPECT_EQ(b->dir, 'x');
  EXPECT_DOUBLE_EQ(b->fn(3), 9);
  EXPECT_EQ(s.find("3")->kind, GraphableKind::Implicit);
  // 2 > y is mirrored to put y on the left, which turns > into <.
  EXPECT_EQ(s.find("4")->op, "<");  // mirrored: y < 2
}

TEST(Graphables, LabelsDropOnlyARestriction) {
  Sheet s({"y = {x < -1: 3, 4}", "y = x^2 {x > 0}"});
  // A piecewise brace is part of the expression and stays in the label; only the trailing
  // restriction {x > 0} is cut off.
  EXPECT_EQ(s.find("1")->label, "y = {x < -1: 3, 4}");
  EXPECT_EQ(s.find("2")->label, "y = x^2");
}

TEST(Graphables, NotEqualIsAGraphIssue) {
  Sheet s({"x^2 + y^2 != 1"});
  EXPECT_EQ(s.find("1"), nullptr);
  ASSERT_TRUE(s.ws.graphIssue("1"));
  // rfind with position 0 returns 0 only when the message starts with this text, so more text may
  // follow it.
  EXPECT_EQ(s.ws.graphIssue("1")->rfind("\u2260 is every point except the curve: graph the = line instead", 0), 0u);
}

TEST(Graphables, ParametricRangesFollowTheRestrictionAndAngleUnit) {
  Sheet s({"(cos t, sin t) {0 < t < pi}", "(cos t, sin t)"});
  const Graphable* a = s.find("1");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, GraphableKind::Parametric);
  // The restriction 0 < t < pi sets the parameter range; with none, the range ends at one full
  // turn, 2π in radians and 360 in degrees.
  EXPECT_DOUBLE_EQ(a->tmin, 0);
  EXPECT_DOUBLE_EQ(a->tmax, std::numbers::pi);
  EXPECT_DOUBLE_EQ(s.find("2")->tmax, 2 * std::numbers::pi);
  Settings deg;
  deg.angle = AngleUnit::Deg;
  Sheet d({"(cos t, sin t)", "r = 1 + cos(theta)"}, deg);
  EXPECT_DOUBLE_EQ(d.find("1")->tmax, 360);
  const Graphable* polar = d.find("2");
  ASSERT_TRUE(polar);
  EXPECT_EQ(polar->kind, GraphableKind::Polar);
  // In degrees the polar graphable carries the factor π/180 for θ, so fr(180) is 1 + cos(180°) =
  // 0, checked to within 1e-12.
  EXPECT_DOUBLE_EQ(polar->unit, std::numbers::pi / 180);
  EXPECT_NEAR(polar->fr(180), 0, 1e-12);
}

TEST(Graphables, PiecewiseEdges) {
  Sheet s({"f(x) = {x < 0: -1, 1}", "g(x) = {x < 0: -x, x^2}"});
  const Graphable* f = s.find("1");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->label, "y = f(x)");
  ASSERT_TRUE(f->edges);
  // f jumps at x = 0, giving one cut and two dots: a closed dot at 1, since x < 0 fails at 0 and
  // the else branch holds, and an open dot at -1 for the left side.
  Breakpoints b = f->edges(-10, 10);
  ASSERT_EQ(b.cuts.size(), 1u);
  EXPECT_EQ(b.cuts[0], 0);
  ASSERT_EQ(b.dots.size(), 2u);
  EXPECT_EQ(b.dots[0].v, 1);
  EXPECT_FALSE(b.dots[0].open);
  EXPECT_EQ(b.dots[1].v, -1);
  EXPECT_TRUE(b.dots[1].open);
  // g is continuous at 0, where -x and x^2 are both 0, so it has no cut and no dot.
  Breakpoints g = s.find("2")->edges(-10, 10);
  EXPECT_TRUE(g.cuts.empty());
  EXPECT_TRUE(g.dots.empty());
}

TEST(Graphables, FieldsPointsAndValues) {
  Sheet s({"slopefield(x*y, (0, 1), (0, -1))", "slopefield(x*y, 3)", "k = 2", "y = k x", "P = (1, 2)", "Q = (k, k^2)",
           "h(z) = z^2", "s(x, y) = x + y", "A = (0, 0)", "B = (1, 0)", "C = (0, 1)", "ang = angle(B, A, C)"});
  const Graphable* field = s.find("1");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->seeds.size(), 2u);
  // A bare 3 after the formula is not a seed point, so the line draws nothing and reports a graph
  // issue, yet its result still marks it as a field.
  EXPECT_EQ(s.find("2"), nullptr);
  EXPECT_EQ(*s.ws.graphIssue("2"),
            "slopefield: after the formula, give points the solution curves pass through, like (0, 1)");
  EXPECT_EQ(s.ws.result("2")->curve, "field");
  EXPECT_DOUBLE_EQ(s.find("4")->fn(3), 6);
  const Graphable* p = s.find("5");
  EXPECT_EQ(p->kind, GraphableKind::Point);
  // A point made of plain numbers and one built from the definition k can both be dragged.
  EXPECT_TRUE(p->drag);
  EXPECT_EQ(p->label, "P");
  EXPECT_TRUE(s.find("6")->drag);
  // A function of z alone is drawn as a complex function; a function of x and y is drawn as a
  // surface labelled z = s(x, y).
  EXPECT_EQ(s.find("7")->kind, GraphableKind::Complex);
  EXPECT_EQ(s.find("7")->label, "h(z)");
  EXPECT_EQ(s.find("8")->kind, GraphableKind::Surface);
  EXPECT_EQ(s.find("8")->label, "z = s(x, y)");
  const Graphable* angle = s.find("12");
  ASSERT_TRUE(angle);
  EXPECT_EQ(angle->kind, GraphableKind::Angle);
  // B, A and C at (1, 0), (0, 0) and (0, 1) meet at a right angle at A, so right is set.
  EXPECT_TRUE(angle->right);
}

}  // namespace
}  // namespace vellumo
