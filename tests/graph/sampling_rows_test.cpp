// Evaluating a row of grid corners at once must draw exactly what point-by-point evaluation
// draws: the same segments in the same order, and the same isolated points.
#include <gtest/gtest.h>

#include <string>

#include "engine/interval.h"
#include "engine/parser.h"
#include "graph/sampling.h"

namespace vellumo {
namespace {

TEST(ImplicitRows, TraceTheSameCurvesAsPointByPoint) {
  const char* formulas[] = {
      "sin(x^2 + y^2) - cos(x y)",
      "(x^2 + y^2 - 4)^2",
      "x^2 + y^2",
      "1/x",
      "tan(x) - y",
      "floor(x) - y",
      "x^3 + y^3 - 3x y",
      "abs(x) + abs(y) - 2",
      "sqrt(x) - y^(1/3)",
      "max(x, y) - 1",
  };
  const Viewport views[] = {{0.3, 0.2, 40, 800, 600}, {-3.7, 1.1, 7.5, 333, 217}, {0, 0, 400, 64, 48}};
  RealContext c;
  c.vars = {"x", "y"};
  for (const char* text : formulas) {
    auto p = compileProgram(parseExpression(text), c);
    Fn2 f = [p](double x, double y) {
      double v[2] = {x, y};
      return p->eval(v);
    };
    IntervalFn2 fi = [p](Interval x, Interval y) {
      Interval box[2] = {x, y};
      return p->evalInterval(box);
    };
    RowFn2 row = [p](const double* xs, double y, double* out, size_t n) {
      double fixed[2] = {0, y};
      p->evalRow(0, xs, fixed, out, n);
    };
    for (const auto& view : views) {
      ImplicitCurve one = implicitCurve(f, fi, view, 4), rows = implicitCurve(f, fi, view, 4, {}, row);
      EXPECT_EQ(one.segs, rows.segs) << text;
      EXPECT_EQ(one.dots, rows.dots) << text;
      EXPECT_EQ(implicitSegments(f, view, 4), implicitSegments(f, view, 4, {}, row)) << text;
    }
  }
}

}  // namespace
}  // namespace vellumo
