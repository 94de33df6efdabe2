// The interval form of the compiled evaluator: the same point values as the
// closure compiler, and enclosures that hold every point value inside a box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "engine/interval.h"
#include "engine/parser.h"
#include "engine/program_detail.h"
#include "tests/graph/random_formula.h"

namespace vellumo {
namespace {

RealContext contextOf(std::vector<std::string> vars, AngleUnit angle = AngleUnit::Rad) {
  RealContext c;
  c.vars = std::move(vars);
  c.angle = angle;
  return c;
}

bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// A point value must lie in the enclosure; an undefined one must be allowed by the flags.
::testing::AssertionResult encloses(const IntervalValue& iv, double v) {
  if (std::isfinite(v)) {
    if (iv.some && v >= iv.lo && v <= iv.hi) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << v << " outside [" << iv.lo << ", " << iv.hi << "] some=" << iv.some;
  }
  if (!iv.all) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << v << " undefined but the box claims all defined [" << iv.lo << ", " << iv.hi
                                       << "]";
}

TEST(IntervalProgram, RandomFormulasAgreeWithPointsInsideTheirBoxes) {
  for (int twoVars = 0; twoVars < 2; ++twoVars) {
    testing::RandomFormula gen(20261213 + twoVars, twoVars == 1);
    int compiled = 0;
    for (int n = 0; n < 1500; ++n) {
      std::string text = gen.next(1 + gen.below(5));
      NodePtr node;
      try {
        node = parseExpression(text);
      } catch (const MathError&) {
        continue;
      }
      AngleUnit angle = gen.below(4) == 0 ? AngleUnit::Deg : AngleUnit::Rad;
      auto vars = twoVars ? std::vector<std::string>{"x", "y"} : std::vector<std::string>{"x"};
      CompiledReal f;
      std::shared_ptr<const RealProgram> p;
      try {
        f = compileReal(node, contextOf(vars, angle));
      } catch (const MathError&) {
        EXPECT_THROW(compileProgram(node, contextOf(vars, angle)), MathError) << text;
        continue;
      }
      ASSERT_NO_THROW(p = compileProgram(node, contextOf(vars, angle))) << text;
      ++compiled;
      for (int box = 0; box < 12; ++box) {
        double scale = std::pow(10.0, gen.pick(-6, 2));
        Interval in[2];
        for (auto& b : in) {
          double c = gen.pick(-6, 6);
          if (gen.below(5) == 0) c = std::round(c);  // boxes around whole numbers catch seams
          b = {c - scale * gen.pick(0, 1), c + scale * gen.pick(0, 1)};
        }
        IntervalValue iv = p->evalInterval(in);
        for (int k = 0; k < 8; ++k) {
          double pt[2];
          for (int d = 0; d < 2; ++d) {
            double u = k == 0 ? 0 : k == 1 ? 1 : gen.pick(0, 1);
            pt[d] = std::min(in[d].hi, in[d].lo + (in[d].hi - in[d].lo) * u);
          }
          double v = f(pt), w = p->eval(pt);
          ASSERT_TRUE(sameValue(v, w)) << text << " at " << pt[0] << ": " << v << " vs " << w;
          ASSERT_TRUE(encloses(iv, v)) << text << " over [" << in[0].lo << ", " << in[0].hi << "] x [" << in[1].lo
                                       << ", " << in[1].hi << "] at (" << pt[0] << ", " << pt[1] << ")";
        }
      }
    }
    EXPECT_GT(compiled, 1000);
  }
}

// A row of points evaluated together must give what each point gives alone, across blocks,
// whichever variable varies and with the other held.
TEST(IntervalProgram, RowsAgreeWithPointsWhicheverVariableVaries) {
  testing::RandomFormula gen(777, true);
  int checked = 0;
  for (int n = 0; n < 800; ++n) {
    std::string text = gen.next(1 + gen.below(5));
    std::shared_ptr<const RealProgram> p;
    try {
      p = compileProgram(parseExpression(text),
                         contextOf({"x", "y"}, gen.below(3) == 0 ? AngleUnit::Deg : AngleUnit::Rad));
    } catch (const MathError&) {
      continue;
    }
    ++checked;
    const size_t count = 600;  // more than two blocks, the last one partial
    std::vector<double> xs(count), out(count);
    for (size_t k = 0; k < count; ++k) xs[k] = gen.pick(-8, 8);
    xs[3] = 0;
    xs[4] = -1;
    for (size_t varying = 0; varying < 2; ++varying) {
      double fixed[2] = {gen.pick(-3, 3), gen.pick(-3, 3)};
      p->evalRow(varying, xs.data(), fixed, out.data(), count);
      for (size_t k = 0; k < count; ++k) {
        double pt[2] = {fixed[0], fixed[1]};
        pt[varying] = xs[k];
        ASSERT_TRUE(sameValue(out[k], p->eval(pt))) << text << " at (" << pt[0] << ", " << pt[1] << ")";
      }
    }
  }
  EXPECT_GT(checked, 500);
}

// Constant exponents: odd roots of negative bases, folded or not, and exact squares.
TEST(IntervalProgram, ConstantPowersKeepRealPowerValues) {
  struct Case {
    const char* formula;
    double x, want;
  };
  const Case cases[] = {
      {"x^(1/3)", -8, -2},
      {"x^(2/3)", -8, std::pow(8, 2.0 / 3)},
      {"(-8)^(1/3) + x", 0, -2},
      {"x^(1/2)", -4, std::nan("")},
      {"x^2", -3, 9},
      {"x^(-1)", -4, -0.25},
      {"x^0", std::nan(""), 1},
      {"x^3", -2, -8},
      {"sqrt(2pi) * x", 1, std::sqrt(2 * M_PI)},
  };
  for (const auto& c : cases) {
    auto p = compileProgram(parseExpression(c.formula), contextOf({"x"}));
    EXPECT_TRUE(sameValue(p->eval(&c.x), c.want)) << c.formula << " gives " << p->eval(&c.x);
  }
  // The folded constant leaves nothing of its parts behind: x, the constant and the product.
  EXPECT_EQ(compileProgram(parseExpression("sqrt(2pi) * x"), contextOf({"x"}))->size(), 3u);
}

// Boxes where the formula jumps or blows up must say so; smooth boxes must prove it.
TEST(IntervalProgram, ContinuityFlagMarksJumpsAndPolesOnly) {
  struct Case {
    const char* formula;
    double lo, hi;
    bool cont;
  };
  const Case cases[] = {
      {"1/x", -0.1, 0.1, false},
      {"1/x", 0.1, 0.2, true},
      {"tan(x)", 1.5, 1.6, false},
      {"tan(x)", 1.4, 1.5, true},
      {"tan(x)", -30.0, -29.9, true},
      // Right beside a pole tan is smooth: only the boxes around the pole itself may jump.
      {"tan(x)", 1.5707963267948966, 1.5707963267948968, false},
      {"tan(x)", 1.5707963257948966, 1.5707963266948966, true},
      {"tan(x)", 1.5707963268948966, 1.5707963277948966, true},
      {"tan(x)", 3143.163449915, 3143.16344992, false},
      {"tan(x)", 3143.16344991, 3143.163449915, true},
      {"tan(x)", 3143.163449917, 3143.16344992, true},
      {"floor(x)", 0.9, 1.1, false},
      {"floor(x)", 1.1, 1.9, true},
      {"sign(x)", -0.5, 0.5, false},
      {"round(x)", 0.4, 0.6, false},
      {"mod(x, 2)", 1.5, 2.5, false},
      {"mod(x, 2)", 2.5, 3.5, true},
      {"{x < 1: x, x + 2}", 0.9, 1.1, false},
      {"{x < 1: x, x + 2}", 1.1, 1.2, true},
      {"x(x-3)/(x-3.001)", 3.0005, 3.0015, false},
      {"x^(-1)", -1.0, 1.0, false},
      {"x^(1/3)", -1.0, 1.0, true},
      {"sin(x)/x", -0.1, 0.1, false},
      {"sqrt(x^2 + 1)", -3.0, 3.0, true},
  };
  for (const auto& c : cases) {
    auto p = compileProgram(parseExpression(c.formula), contextOf({"x"}));
    Interval in{c.lo, c.hi};
    IntervalValue iv = p->evalInterval(&in);
    EXPECT_EQ(iv.cont && iv.all, c.cont) << c.formula << " on [" << c.lo << ", " << c.hi << "]";
  }
}

TEST(IntervalProgram, SquaresAndDomainsGiveTightEnclosures) {
  struct Case {
    const char* formula;
    double lo, hi;
    double encLo, encHi;  // expected enclosure, up to a few units in the last place
    bool some, all;
  };
  const Case cases[] = {
      {"x^2", -1, 2, 0, 4, true, true},           {"x*x", -1, 2, 0, 4, true, true},
      {"sqrt(x)", -1, 4, 0, 2, true, false},      {"ln(x)", -2, -1, 0, 0, false, false},
      {"sin(x)", 0, 3.2, -0.0584, 1, true, true}, {"arcsin(x)", 2, 3, 0, 0, false, false},
      {"x^(2/3)", -8, 1, 0, 4, true, true},       {"x^0.5", -8, -1, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    auto p = compileProgram(parseExpression(c.formula), contextOf({"x"}));
    Interval in{c.lo, c.hi};
    IntervalValue iv = p->evalInterval(&in);
    EXPECT_EQ(iv.some, c.some) << c.formula;
    EXPECT_EQ(iv.all, c.all) << c.formula;
    if (c.some) {
      EXPECT_NEAR(iv.lo, c.encLo, 1e-3) << c.formula;
      EXPECT_NEAR(iv.hi, c.encHi, 1e-9) << c.formula;
    }
  }
}

TEST(IntervalProgram, NamesResolveAsInTheClosureCompiler) {
  RealContext c = contextOf({"x"});
  c.value = [](const std::string& n) -> std::optional<double> {
    if (n == "a") return 2.0;
    return std::nullopt;
  };
  for (const char* text : {"a(x + 1)", "x(x + 1)", "ax", "log(8, 2)", "log_2(x)", "root(x, 3)"}) {
    NodePtr node = parseExpression(text);
    auto p = compileProgram(node, c);
    CompiledReal f = compileReal(node, c);
    for (double x : {-2.5, 0.0, 0.5, 3.0}) EXPECT_TRUE(sameValue(p->eval(&x), f(x))) << text << " at " << x;
  }
  EXPECT_THROW(compileProgram(parseExpression("i*x"), c), MathError);
  EXPECT_THROW(compileProgram(parseExpression("q(x)"), c), MathError);
}

// The program's comparisons decide as conditionHolds does, tolerance, infinities and NaN included.
TEST(IntervalProgram, ComparisonsMatchConditionHolds) {
  using namespace program_detail;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const double values[] = {0, -0.0, 1, 1 + 5e-10, 1 + 2e-9, -1, 1e12, 1e12 + 500, 1e12 + 5000, 1e-12, inf, -inf, nan};
  const std::pair<Rel, const char*> rels[] = {{RelEq, "="}, {RelNe, "!="}, {RelLt, "<"},
                                              {RelGt, ">"}, {RelLe, "<="}, {RelGe, ">="}};
  for (double x : values)
    for (double y : values)
      for (const auto& [rel, name] : rels)
        EXPECT_EQ(pointRel(rel, x, y), conditionHolds(name, x, y) ? 1 : 0) << x << " " << name << " " << y;
}

// Enclosures widen by whole units in the last place, as many single steps of nextafter would:
// near zero, among subnormals, across powers of two and up to overflow.
TEST(IntervalProgram, BoundsWidenByUnitsInTheLastPlace) {
  const double big = std::numeric_limits<double>::max(), tiny = std::numeric_limits<double>::denorm_min();
  auto steps = [](double x, double toward, int n) {
    for (int i = 0; i < n; ++i) x = std::nextafter(x, toward);
    return x;
  };
  const double inf = std::numeric_limits<double>::infinity();
  auto sum = compileProgram(parseExpression("x + 0"), contextOf({"x"}));
  for (double a : {0.0, tiny, -tiny, 1e-310, -1e-310, 1e-300, -1e-300, 2e-300, 1.0, -1.0, 0.5, -2.0, 1e299, -1e300,
                   1e300, 3e300, big, -big}) {
    Interval in{a, a};
    IntervalValue iv = sum->evalInterval(&in);
    EXPECT_EQ(iv.lo, steps(a, -inf, 1)) << a;
    EXPECT_EQ(iv.hi, steps(a, inf, 1)) << a;
  }
  // Squares are exact here and widen by two units.
  auto square = compileProgram(parseExpression("x^2"), contextOf({"x"}));
  for (double a : {3.0, -3.0, std::ldexp(1.0, -500), std::ldexp(1.0, -490), std::ldexp(1.0, 500), std::ldexp(1.0, 490),
                   std::ldexp(1.0, -540)}) {
    Interval in{a, a};
    IntervalValue iv = square->evalInterval(&in);
    EXPECT_EQ(iv.lo, steps(a * a, -inf, 2)) << a;
    EXPECT_EQ(iv.hi, steps(a * a, inf, 2)) << a;
  }
}

// A program remembers the bounds its last box took sin, cos and tan of; whatever boxes came
// before, each box's enclosure is the one a fresh program gives it.
TEST(IntervalProgram, BoxesInAnyOrderGiveTheirOwnEnclosures) {
  const char* formulas[] = {"sin(x)", "cos(3x) + sin(x)", "tan(x)", "tan(x)/cos(x)", "sin(x)^2 + cos(x)^2"};
  // Neighbours sharing ends (a sweep), halves of one (refinement), a box reversed onto its
  // neighbour's ends, a point, boxes around ±0 and across a pole of tan.
  const std::vector<Interval> boxes = {{0.1, 0.2},   {0.2, 0.3}, {0.3, 0.4},   {0.2, 0.25}, {0.25, 0.3},
                                       {0.3, 0.4},   {0.1, 0.3}, {0.25, 0.25}, {-0.0, 0.1}, {0.0, 0.1},
                                       {-0.1, -0.0}, {1.5, 1.6}, {1.6, 1.7},   {1.5, 1.7},  {-0.1, 0.1}};
  for (const char* text : formulas) {
    auto swept = compileProgram(parseExpression(text), contextOf({"x"}));
    for (size_t k = 0; k < boxes.size(); ++k) {
      IntervalValue got = swept->evalInterval(&boxes[k]);
      IntervalValue fresh = compileProgram(parseExpression(text), contextOf({"x"}))->evalInterval(&boxes[k]);
      EXPECT_TRUE(sameValue(got.lo, fresh.lo) && sameValue(got.hi, fresh.hi) && got.some == fresh.some &&
                  got.all == fresh.all && got.cont == fresh.cont)
          << text << " over box " << k << ": [" << got.lo << ", " << got.hi << "] vs [" << fresh.lo << ", " << fresh.hi
          << "]";
    }
  }
}

}  // namespace
}  // namespace vellumo
