/*
 * Tests the step engine. simplifyTree rewrites a tree by fixed local rules. derivativeSteps builds
 * a DerivativeStep tree that names the rule, result, factor, inner argument and sub-steps for each
 * part. flattenSteps lists that tree in reading order with depths. toPolynomial, polynomialOf and
 * polynomialToTree convert between trees and polynomials. Trees come from parseExpression and are
 * compared as printed text, so printer spacing and factor order are part of every expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser.h"
#include "engine/printer.h"
#include "study/steps.h"

namespace vellumo {
namespace {

std::string show(const NodePtr& n) { return n ? printNode(n) : "<none>"; }
std::string simp(const std::string& text) { return show(simplifyTree(parseExpression(text))); }

// ---------------------------------------------------------------- simplifier

TEST(SimplifyTree, Rules) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Note which forms change: 2^10 folds while 10^15 and 2^-1 stay powers, and sin and |x| are
  // simplified inside while [x*1] and (x + 0)! are left as given.
  const Case cases[] = {
      {"0 + x", "x"},
      {"x + 0", "x"},
      {"2 + 3", "5"},
      {"x + -y", "x - y"},
      {"x - 0", "x"},
      {"0 - x", "-x"},
      {"0 - -x", "x"},
      {"2 - 5", "-3"},
      {"x - -y", "x + y"},
      {"0*x", "0"},
      {"x*0", "0"},
      {"1*x", "x"},
      {"x*1", "x"},
      {"-1*x", "-x"},
      {"x*-1", "-x"},
      {"2*3", "6"},
      {"x*3", "3x"},
      {"-x*y", "-x*y"},
      {"x*(-y)", "-x*y"},
      {"x*(1/x)", "1"},
      {"x*(1/y)", "x/y"},
      {"(1/y)*x", "x/y"},
      {"(1/x)*x", "1"},
      {"2*(3x)", "6x"},
      {"0/x", "0"},
      {"x/1", "x"},
      {"6/4", "3/2"},
      {"6/-4", "-3/2"},
      {"-8/4", "-2"},
      {"1.5/3", "0.5"},
      {"-x/y", "-x/y"},
      {"x^0", "1"},
      {"x^1", "x"},
      {"2^10", "1024"},
      {"(-2)^3", "-8"},
      {"10^15", "10^15"},
      {"2^-1", "2^(-1)"},
      {"--x", "x"},
      {"-(-3)", "3"},
      {"sin(0 + x)", "sin(x)"},
      {"|x*1|", "|x|"},
      {"[x*1]", "[x*1]"},
      {"(x + 0)!", "(x + 0)!"},
      {"x*2*3", "6x"},
  };
  // Each case compares the printed result with the expected text.
  for (const auto& c : cases) EXPECT_EQ(simp(c.in), c.out) << c.in;
}

// Derivative steps reuse simplified sub-results as they are, which is only
// sound while simplifying a simplified tree changes nothing.
TEST(SimplifyTree, Idempotent) {
  // Each text is simplified, then simplified again; sameTree must find that the second pass
  // changed nothing.
  for (const char* text : {"-x*y", "x*(-y)*2", "(1/y)*x*3", "-(2x)*(-3)", "x - -y + -z", "2*(3*(x*4))", "-8/4*x",
                           "(x^1)^0 + 0*y", "x*sin(x)^2/(1/x)", "-(-(1/2))*x", "3*(-x)/(-y)"}) {
    NodePtr once = simplifyTree(parseExpression(text));
    EXPECT_TRUE(sameTree(simplifyTree(once), once)) << text << " -> " << show(once);
  }
  for (const char* text : {"x^3*sin(2x)/(x^2 + 1)", "e^(x^2)*ln(3x + 1)", "x^x - cos(x)^3", "(2x - 1)^4/x"}) {
    DerivativeStep s = derivativeSteps(parseExpression(text), "x");
    // Every step flattenSteps lists must hold a result that is already a fixed point of
    // simplifyTree.
    for (const auto& f : flattenSteps(s))
      EXPECT_TRUE(sameTree(simplifyTree(f.step->result), f.step->result)) << text << ": " << show(f.step->result);
  }
}

TEST(SimplifyTree, DeepChainDoesNotOverflow) {
  std::string text = "x";
  // 5000 additions of 0 nest about 5000 levels deep, so a recursive walk has to stop somewhere;
  // the test needs only a non-null tree back.
  for (int i = 0; i < 5000; ++i) text += "+0";
  NodePtr t = parseExpression(text);
  NodePtr s = simplifyTree(t);  // left as is below the depth bound, but no crash
  ASSERT_TRUE(s);
}

// ---------------------------------------------------------------- derivatives

TEST(DerivativeSteps, RuleTable) {
  struct Case {
    const char* expr;
    const char* rule;
    const char* result;
  };
  // y^2 counts as constant because only x varies. Results are kept as built: (x^2 + 1)^3 puts the
  // inner derivative 2x first, and x^x keeps x/x uncancelled.
  const Case cases[] = {
      {"5", "constant", "0"},
      {"y^2", "constant", "0"},
      {"x", "variable", "1"},
      {"-x", "negation", "-1"},
      {"x + x^2", "sum", "1 + 2x"},
      {"5x^2 - 3x + 2", "sum", "10x - 3"},
      {"3x", "constantMultiple", "3"},
      {"x^2*3", "constantMultiple", "6x"},
      {"x/2", "constantMultiple", "1/2"},
      {"x*sin(x)", "product", "sin(x) + x*cos(x)"},
      {"sin(x)/x", "quotient", "(cos(x)*x - sin(x))/x^2"},
      {"x^3", "power", "3x^2"},
      {"(x^2 + 1)^3", "power", "2x*(3(x^2 + 1)^2)"},
      {"e^x", "exponential", "e^x"},
      {"e^(2x)", "exponential", "2e^(2x)"},
      {"2^x", "exponentialBase", "2^x*ln(2)"},
      {"x^x", "generalPower", "x^x*(ln(x) + x/x)"},
      {"sin(x)", "function", "cos(x)"},
      {"cos(3x)", "function", "-3sin(3x)"},
      {"tan(x)", "function", "sec(x)^2"},
      {"sec(x)", "function", "sec(x)*tan(x)"},
      {"csc(x)", "function", "-csc(x)*cot(x)"},
      {"cot(x)", "function", "-csc(x)^2"},
      {"ln(x)", "function", "1/x"},
      {"log(x)", "function", "1/(x*ln(10))"},
      {"exp(x)", "function", "exp(x)"},
      {"sqrt(x)", "function", "1/(2sqrt(x))"},
      {"cbrt(x)", "function", "1/(3cbrt(x)^2)"},
      {"arcsin(x)", "function", "1/sqrt(1 - x^2)"},
      {"acos(x)", "function", "-1/sqrt(1 - x^2)"},
      {"atan(x)", "function", "1/(1 + x^2)"},
      {"sinh(x)", "function", "cosh(x)"},
      {"cosh(x)", "function", "sinh(x)"},
      {"tanh(x)", "function", "1 - tanh(x)^2"},
      {"sin(x^2)", "function", "2x*cos(x^2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    // SCOPED_TRACE tags each failure with its expression.
    DerivativeStep s = derivativeSteps(parseExpression(c.expr), "x");
    EXPECT_EQ(s.rule, c.rule);
    EXPECT_EQ(show(s.result), c.result);
  }
}

TEST(DerivativeSteps, StepFields) {
  DerivativeStep cube = derivativeSteps(parseExpression("x^3"), "x");
  // x^3 is a single power step with factor 3, no inner part and no sub-steps.
  EXPECT_TRUE(cube.sub.empty());
  EXPECT_EQ(show(cube.factor), "3");
  EXPECT_FALSE(cube.inner);

  DerivativeStep chain = derivativeSteps(parseExpression("sin(x^2)"), "x");
  EXPECT_EQ(chain.fn, "sin");
  EXPECT_EQ(show(chain.inner), "x^2");
  // Under the chain rule, sin(x^2) holds the inner part x^2 and one sub-step for it, whose result
  // 2x is the inner derivative.
  ASSERT_EQ(chain.sub.size(), 1u);
  EXPECT_EQ(chain.sub[0].rule, "power");
  EXPECT_EQ(show(chain.sub[0].result), "2x");

  DerivativeStep alias = derivativeSteps(parseExpression("asin(2x)"), "x");
  // asin is reported under the name arcsin.
  EXPECT_EQ(alias.fn, "arcsin");
  EXPECT_EQ(show(alias.inner), "2x");

  DerivativeStep quotient = derivativeSteps(parseExpression("x/4"), "x");
  // Dividing by 4 counts as a constant multiple with factor 1/4.
  EXPECT_EQ(show(quotient.factor), "1/4");

  DerivativeStep base = derivativeSteps(parseExpression("3^(x^2)"), "x");
  EXPECT_EQ(base.rule, "exponentialBase");
  EXPECT_EQ(show(base.inner), "x^2");
  // For 3^(x^2), the result is the inner derivative 2x times 3^(x^2)*ln(3).
  EXPECT_EQ(show(base.result), "2x*(3^(x^2)*ln(3))");

  // Another variable name: x is then a constant.
  DerivativeStep t = derivativeSteps(parseExpression("x*t^2"), "t");
  // With t as the variable, x*t^2 is x times t^2, so the factor is x and the result is x*(2t).
  EXPECT_EQ(t.rule, "constantMultiple");
  EXPECT_EQ(show(t.factor), "x");
  EXPECT_EQ(show(t.result), "x*(2t)");
}

TEST(DerivativeSteps, Unsupported) {
  // Each text parses but has no rule, and all of them give the same message.
  for (const char* text : {"|x|", "x!", "f(x)", "log_2(x)", "max(x, 1)", "[x, 1]", "sin(x, 1)"}) {
    SCOPED_TRACE(text);
    try {
      derivativeSteps(parseExpression(text), "x");
      ADD_FAILURE() << "no error";
    } catch (const StepsError& e) {
      EXPECT_STREQ(e.what(), "No step-by-step rule for this expression");
    }
  }
  // Primes are not differentiated step by step.
  EXPECT_THROW(derivativeSteps(Node::call("sin", {Node::ident("x")}, 1), "x"), StepsError);
}

TEST(DerivativeSteps, DeepChainFailsCleanly) {
  std::string text = "x";
  for (int i = 0; i < 3000; ++i) text += "+x";
  // 3000 nested sums must end in StepsError rather than exhausting the stack.
  EXPECT_THROW(derivativeSteps(parseExpression(text), "x"), StepsError);
}

TEST(FlattenSteps, OrderAndDepthWithoutVariableSteps) {
  DerivativeStep s = derivativeSteps(parseExpression("x*sin(x^2)"), "x");
  std::vector<std::string> got;
  for (const auto& f : flattenSteps(s))
    got.push_back(std::to_string(f.depth) + " " + f.step->rule + " " + show(f.step->expr));
  // The product is at depth 0, the sine at 1 and the inner power at 2; the variable step for the
  // bare x factor is left out.
  std::vector<std::string> want = {"0 product x*sin(x^2)", "1 function sin(x^2)", "2 power x^2"};
  EXPECT_EQ(got, want);
  // The top step is always listed, even a lone variable step.
  auto lone = derivativeSteps(parseExpression("x"), "x");
  // A lone x is itself a variable step, yet as the top step it is still listed.
  ASSERT_EQ(flattenSteps(lone).size(), 1u);
}

// ---------------------------------------------------------------- polynomials

TEST(Polynomials, Conversion) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Terms come out in descending degree, and fractional coefficients are written in front, as in
  // 1/2*x. 0.5 becomes exactly 1/2, and x - x cancels to 0.
  const Case cases[] = {
      {"(x + 1)^2", "x^2 + 2x + 1"},
      {"x^3 - 6x^2 + 11x - 6", "x^3 - 6x^2 + 11x - 6"},
      {"-(x - 1)", "-x + 1"},
      {"x/2 - 1/3", "1/2*x - 1/3"},
      {"-x^2/4", "-1/4*x^2"},
      {"(x^2)^0", "1"},
      {"x - x", "0"},
      {"0.5x", "1/2*x"},
  };
  for (const auto& c : cases) {
    auto p = toPolynomial(parseExpression(c.in), "x");
    ASSERT_TRUE(p) << c.in;
    EXPECT_EQ(show(polynomialToTree(*p, "x")), c.out) << c.in;
  }
}

TEST(Polynomials, ConversionFailures) {
  struct Case {
    const char* in;
    const char* message;
  };
  // x^13 is refused like x^y even though 13 is whole, so accepted powers have an upper limit.
  // 0.2771827661076983 is refused as inexact, whereas 0.5 converted above.
  const Case cases[] = {
      {"x*y", "a name other than the variable"},
      {"x^y", "not a whole-number power"},
      {"x^13", "not a whole-number power"},
      {"x^-1", "not a whole-number power"},
      {"x^1.5", "not a whole-number power"},
      {"1/x", "dividing by an expression"},
      {"x/0", "dividing by an expression"},
      {"sin(x)", "not a polynomial"},
      {"|x|", "not a polynomial"},
      {"0.2771827661076983x", "not an exact number"},
      {"1e300", "numbers too large for exact steps"},
      {"(x + 3)^12^12", "not a whole-number power"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // toPolynomial gives an empty optional for the same input on which polynomialOf throws with a
    // reason.
    EXPECT_FALSE(toPolynomial(parseExpression(c.in), "x"));
    try {
      polynomialOf(parseExpression(c.in), "x");
      ADD_FAILURE() << "no error";
    } catch (const StepsError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Huge degrees stop instead of multiplying for ever.
  EXPECT_FALSE(toPolynomial(parseExpression("(((x^12)^12)^12)^12"), "x"));
}

}  // namespace
}  // namespace vellumo
