// Evaluating a row of grid corners, or all of a curve's evenly spaced samples, at once must draw
// exactly what point-by-point evaluation draws: the same segments in the same order, and the
// same isolated points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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
  // The views have offset centres, fractional or large scales and odd sizes, so grid corners and
  // row lengths differ from round numbers.
  const Viewport views[] = {{0.3, 0.2, 40, 800, 600}, {-3.7, 1.1, 7.5, 333, 217}, {0, 0, 400, 64, 48}};
  RealContext c;
  c.vars = {"x", "y"};
  for (const char* text : formulas) {
    auto p = compileProgram(parseExpression(text), c);
    // f, fi and row all capture the same compiled program, so only the row path can differ between
    // the two calls below.
    Fn2 f = [p](double x, double y) {
      double v[2] = {x, y};
      return p->eval(v);
    };
    IntervalFn2 fi = [p](Interval x, Interval y) {
      Interval box[2] = {x, y};
      return p->evalInterval(box);
    };
    // Evaluates the program for n values of x, with y held in the second slot of fixed.
    RowFn2 row = [p](const double* xs, double y, double* out, size_t n) {
      double fixed[2] = {0, y};
      p->evalRow(0, xs, fixed, out, n);
    };
    for (const auto& view : views) {
      // Same depth 4 and empty mask in both calls; the only difference is the row argument.
      ImplicitCurve one = implicitCurve(f, fi, view, 4), rows = implicitCurve(f, fi, view, 4, {}, row);
      EXPECT_EQ(one.segs, rows.segs) << text;
      EXPECT_EQ(one.dots, rows.dots) << text;
      // The plain segment tracer must agree as well, not just implicitCurve.
      EXPECT_EQ(implicitSegments(f, view, 4), implicitSegments(f, view, 4, {}, row)) << text;
    }
  }
}

// One variable's program as a point function, an interval function and a row.
struct Curve1 {
  std::shared_ptr<const RealProgram> p;
  Fn1 f;
  IntervalFn1 fi;
  RowFn1 row;
  // Each lambda captures its own copy of the shared pointer, so the compiled program lives as long
  // as any of f, fi or row.
  explicit Curve1(const char* text, const char* var = "x") {
    RealContext c;
    c.vars = {var};
    p = compileProgram(parseExpression(text), c);
    auto q = p;
    f = [q](double x) { return q->eval(&x); };
    fi = [q](Interval x) { return q->evalInterval(&x); };
    // Passes nullptr for the fixed values, since there is only one variable.
    row = [q](const double* xs, double* out, size_t n) { q->evalRow(0, xs, nullptr, out, n); };
  }
};

TEST(CurveRows, ExplicitCurvesSampleTheSameRuns) {
  // Seams, known holes, a mask and both directions move the sweep's samples off its plain
  // count: the row's values must still line up with the samples they belong to.
  struct Case {
    const char* text;
    char dir;
    double step;
    std::vector<double> cuts, holes;
    bool masked;
  };
  // A cut at 0 for the piecewise seam, a known hole at 1 for the 0/0, a masked sweep in the 'x'
  // direction with two cuts, and sin(1000x) at a quarter step.
  const Case cases[] = {
      {"x^2 - 2x", 'y', 1, {}, {}, false},
      {"tan(x)", 'y', 1, {}, {}, false},
      {"{x < 0: -1, x^2}", 'y', 1, {0}, {}, false},
      {"(x^2 - 1)/(x - 1)", 'y', 0.5, {}, {1}, false},
      {"sqrt(4 - x^2)", 'x', 1, {-1.3, 0.7}, {}, true},
      {"sin(1000x)", 'y', 0.25, {}, {}, false},
  };
  const Viewport views[] = {{0.3, 0.2, 40, 800, 600}, {-3.7, 1.1, 7.5, 333, 217}};
  Mask mask = [](double x, double y, double) { return x + y < 1.5; };
  for (const auto& c : cases) {
    Curve1 g(c.text);
    const Mask& m = c.masked ? mask : Mask{};
    for (const auto& view : views) {
      ExplicitSample one = sampleExplicitReliable(g.f, g.fi, c.dir, view, c.step, m, c.cuts, c.holes);
      ExplicitSample rows = sampleExplicitReliable(g.f, g.fi, c.dir, view, c.step, m, c.cuts, c.holes, g.row);
      EXPECT_EQ(one.runs, rows.runs) << c.text;
      ASSERT_EQ(one.holes.size(), rows.holes.size()) << c.text;
      // Holes are compared by their parameter t only.
      for (size_t i = 0; i < one.holes.size(); ++i) EXPECT_EQ(one.holes[i].t, rows.holes[i].t) << c.text;
    }
  }
}

TEST(CurveRows, ParametricAndPolarCurvesSampleTheSameRuns) {
  const Viewport view{0.3, 0.2, 40, 800, 600};
  Curve1 x("cos(3t)", "t"), y("sin(2t)", "t"), yPole("1/t", "t");
  EXPECT_EQ(sampleParametric(x.f, y.f, 0, 2 * std::numbers::pi, view),
            sampleParametric(x.f, y.f, 0, 2 * std::numbers::pi, view, {}, 1500, x.row, y.row));
  Curve1 t("t", "t");
  // 1/t over [-1, 1] breaks at the pole, so row values must stay aligned across the split.
  EXPECT_EQ(sampleParametric(t.f, yPole.f, -1, 1, view, {}, 999),
            sampleParametric(t.f, yPole.f, -1, 1, view, {}, 999, t.row, yPole.row));
  Mask upper = [](double, double y, double) { return y > 0; };
  EXPECT_EQ(sampleParametric(x.f, y.f, 0, 7, view, upper),
            sampleParametric(x.f, y.f, 0, 7, view, upper, 1500, x.row, y.row));
  const double deg = std::numbers::pi / 180;
  Curve1 r("1 + cos(t)", "t"), rose("2 sin(3 t)", "t");
  EXPECT_EQ(samplePolar(r.f, 0, 2 * std::numbers::pi, 1, view),
            samplePolar(r.f, 0, 2 * std::numbers::pi, 1, view, {}, 1500, r.row));
  // A rose traced in degrees, 0 to 360 with deg as the unit, 700 samples, and the upper-half mask.
  EXPECT_EQ(samplePolar(rose.f, 0, 360, deg, view, upper, 700),
            samplePolar(rose.f, 0, 360, deg, view, upper, 700, rose.row));
}

}  // namespace
}  // namespace vellumo
