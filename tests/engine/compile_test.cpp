/*
 * Checks the compilers that turn a parsed expression into a callable numeric function. compileReal
 * builds graphable functions of x, compileComplex builds functions of a complex variable, and
 * findEdges with snapRational locates jumps. A RealContext names the variables and can supply
 * lookups for named values and user functions. Compiling throws MathError with a user-facing
 * message when the expression can't be graphed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/compile.h"
#include "engine/parser.h"

namespace vellumo {
namespace {

NodePtr parse(const std::string& text) { return parseExpression(text); }

// x is the only variable; any other name must come from the value or func lookups.
RealContext xContext() {
  RealContext c;
  c.vars = {"x"};
  return c;
}

TEST(RealCompiler, OddRootsOfNegativeNumbers) {
  // At −8, x^(2/3) takes the real cube root −2 and squares it to get 4. x^0.5 of a negative number
  // gives NaN, a gap in the graph, rather than a complex value.
  auto f = compileReal(parse("x^(2/3)"), xContext());
  EXPECT_NEAR(f(-8), 4, 1e-12);
  auto g = compileReal(parse("x^0.5"), xContext());
  EXPECT_TRUE(std::isnan(g(-4)));
  EXPECT_NEAR(compileReal(parse("x^(1/3)"), xContext())(-27), -3, 1e-12);
  EXPECT_DOUBLE_EQ(realPower(-2, 3), -8);
}

TEST(RealCompiler, ValuesMultiplyAndNamesSplit) {
  RealContext c = xContext();
  c.value = [](const std::string& n) -> std::optional<double> {
    if (n == "a") return 2.0;
    return std::nullopt;
  };
  // Because a names a value, a(x + 1) multiplies: 2·4 = 8. x(x + 1) gives 3·4 = 12, "ax" splits
  // into a·x = 6, and a(x)^2 applies the power first: 2·9 = 18.
  EXPECT_DOUBLE_EQ(compileReal(parse("a(x + 1)"), c)(3), 8);
  EXPECT_DOUBLE_EQ(compileReal(parse("x(x + 1)"), c)(3), 12);
  EXPECT_DOUBLE_EQ(compileReal(parse("ax"), c)(3), 6);
  EXPECT_DOUBLE_EQ(compileReal(parse("a(x)^2"), c)(3), 18);  // a·x², not (a·x)²
}

TEST(RealCompiler, Errors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each case is a different refusal: the imaginary unit, a list, an unknown name, a statistic,
  // and piecewise without a condition.
  for (const Case& t :
       {Case{"i*x", "Complex numbers can\u2019t be graphed on the real plane"},
        Case{"[x, 1]", "Only real-valued formulas can be graphed"}, Case{"q + x", "q is not defined"},
        Case{"mean(x)", "mean can't be graphed"}, Case{"piecewise(x, 1)", "A case needs a condition, like x < 0"}}) {
    try {
      compileReal(parse(t.text), xContext());
      // Reaching this line means compiling did not throw.
      ADD_FAILURE() << t.text;
    } catch (const MathError& e) {
      EXPECT_EQ(e.message, t.message) << t.text;
    }
  }
}

TEST(RealCompiler, UserFunctionsAreInlinedAndBounded) {
  RealContext c = xContext();
  c.func = [](const std::string& n) -> std::optional<UserFunction> {
    if (n == "f") return UserFunction{{"t"}, parseExpression("t^2 + 1")};
    if (n == "g") return UserFunction{{"t"}, parseExpression("g(t) + 1")};
    return std::nullopt;
  };
  // f(x + 1) at 2 binds t = 3 and gives 9 + 1 = 10. g calls itself, so inlining hits the depth
  // limit; f given two arguments is refused with its arity.
  EXPECT_DOUBLE_EQ(compileReal(parse("f(x + 1)"), c)(2), 10);
  try {
    compileReal(parse("g(x)"), c);
    ADD_FAILURE();
  } catch (const MathError& e) {
    EXPECT_EQ(e.message, "Functions call each other too deeply to graph");
  }
  try {
    compileReal(parse("f(x, 2)"), c);
    ADD_FAILURE();
  } catch (const MathError& e) {
    EXPECT_EQ(e.message, "f takes 1 argument");
  }
}

TEST(RealCompiler, TableFunctionsAndAngles) {
  // The two-argument log takes a base: log(8, 2) = 3.
  EXPECT_DOUBLE_EQ(compileReal(parse("log(8, 2)"), xContext())(0.0), 3);
  RealContext deg = xContext();
  deg.angle = AngleUnit::Deg;
  EXPECT_NEAR(compileReal(parse("sin(x)"), deg)(90), 1, 1e-15);
  EXPECT_NEAR(compileReal(parse("arctan(x)"), deg)(1), 45, 1e-12);
  EXPECT_DOUBLE_EQ(compileReal(parse("round(x)"), xContext())(-2.5), -2);
  EXPECT_DOUBLE_EQ(compileReal(parse("mod(x, 3)"), xContext())(-1), 2);
  // binompdf at a non-whole count gives NaN.
  EXPECT_TRUE(std::isnan(compileReal(parse("binompdf(10, 0.5, x)"), xContext())(2.5)));
  EXPECT_NEAR(compileReal(parse("log_2(x)"), xContext())(8), 3, 1e-15);
  // Conditions are tried in order. When none holds and there is no default, the result is NaN, as
  // at x = 1.
  auto pw = compileReal(parse("piecewise(x < 0, -1, x > 5, 5)"), xContext());
  EXPECT_DOUBLE_EQ(pw(-3), -1);
  EXPECT_DOUBLE_EQ(pw(6), 5);
  EXPECT_TRUE(std::isnan(pw(1)));
}

TEST(ComplexCompiler, FunctionsOfZ) {
  ComplexContext c;
  c.variable = "z";
  // At 1 + i: (1 + i)² = 2i, and adding i gives 3i.
  auto f = compileComplex(parse("z^2 + i"), c);
  Complex w = f(Complex(1, 1));
  EXPECT_NEAR(w.re, 0, 1e-12);
  EXPECT_NEAR(w.im, 3, 1e-12);
  EXPECT_NEAR(compileComplex(parse("abs(z)"), c)(Complex(3, 4)).re, 5, 1e-12);
  try {
    compileComplex(parse("piecewise(z)"), c);
    ADD_FAILURE();
  } catch (const MathError& e) {
    EXPECT_EQ(e.message, "piecewise can't be drawn as a complex function");
  }
  try {
    compileComplex(parse("piecewise(z < 0, 1)"), c);  // the condition itself is refused first
    ADD_FAILURE();
  } catch (const MathError& e) {
    EXPECT_EQ(e.message, "Only formulas in complex numbers can be drawn here");
  }
}

TEST(EdgeFinder, StepAndContinuousPieces) {
  auto step = [](double x) { return x < 0 ? -1.0 : 1.0; };
  auto test = [](double x) { return x; };
  // The step jumps at 0, giving one cut and two dots: a closed dot at 1, where x < 0 fails, and an
  // open one at −1. The second function has a kink but no jump, so nothing is reported.
  EdgeReport r = findEdges(step, {test}, -10, 10);
  ASSERT_EQ(r.cuts.size(), 1u);
  EXPECT_EQ(r.cuts[0], 0);
  ASSERT_EQ(r.dots.size(), 2u);
  EXPECT_FALSE(r.dots[0].open);
  EXPECT_EQ(r.dots[0].v, 1);
  EXPECT_TRUE(r.dots[1].open);
  EXPECT_EQ(r.dots[1].v, -1);
  auto smooth = [](double x) { return x < 0 ? -x : x * x; };
  EdgeReport s = findEdges(smooth, {test}, -10, 10);
  EXPECT_TRUE(s.cuts.empty());
  EXPECT_TRUE(s.dots.empty());
  // Values close to a simple fraction snap to it; 0.1234567 has none nearby and is left unchanged.
  EXPECT_DOUBLE_EQ(snapRational(0.33333333333), 1.0 / 3);
  EXPECT_DOUBLE_EQ(snapRational(0.1234567), 0.1234567);
}

}  // namespace
}  // namespace vellumo
