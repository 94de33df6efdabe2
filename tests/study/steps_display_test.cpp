/*
 * Tests stepsDisplay and integralDisplay, which build a StepsDisplay. A StepsDisplay holds a state
 * ("rows", "none" or "loading"), rows and notes. Each row has a depth, a translation key, named
 * string args, optional LaTeX, optional eqs and an optional chain value. Derivative and equation
 * rows come from parsed arguments. Integral rows come from a SymbolicAnswer whose steps field is a
 * JSON rule tree, obtained through a callback that may have no answer yet. The helpers below parse
 * arguments and flatten rows so that whole listings can be compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser.h"
#include "study/steps_display.h"

namespace vellumo {
namespace {

// parseStepsArgument throws MathError on text it cannot read, so every case text here must parse.
std::vector<NodePtr> argsOf(const std::vector<std::string>& texts) {
  std::vector<NodePtr> a;
  for (const auto& t : texts) a.push_back(parseStepsArgument(t));
  return a;
}

std::string arg(const StepsRow& row, const std::string& name) {
  for (const auto& [k, v] : row.args)
    if (k == name) return v;
  return "<none>";
}

// "depth key" per row, the way a reader scans the list.
std::vector<std::string> outline(const StepsDisplay& d) {
  std::vector<std::string> out;
  // For example, a product row at depth 0 with a power row under it gives "0 derivative.product"
  // and "1 derivative.power".
  for (const auto& r : d.rows) out.push_back(std::to_string(r.depth) + " " + r.key);
  return out;
}

TEST(StepsDisplay, DerivativeRowsNestAndNameTheirValues) {
  StepsDisplay d = stepsDisplay("diff", argsOf({"x^3 sin(x)", "x"}), nullptr, false, {});
  ASSERT_EQ(d.state, "rows");
  // The product x^3 sin(x) is the only depth-0 row; the rows for its two factors sit one level
  // below it, in factor order.
  EXPECT_EQ(outline(d),
            (std::vector<std::string>{"0 derivative.product", "1 derivative.power", "1 derivative.function"}));
  EXPECT_EQ(arg(d.rows[0], "u"), "x^3");
  EXPECT_EQ(arg(d.rows[0], "v"), "sin(x)");
  EXPECT_EQ(arg(d.rows[1], "factor"), "3");
  EXPECT_EQ(arg(d.rows[2], "fn"), "sin");
  EXPECT_EQ(arg(d.rows[2], "derivative"), "cos(x)");
  EXPECT_TRUE(d.notes.empty());

  struct Case {
    const char* expr;
    const char* key;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"5", "derivative.constant", "", ""},
      {"-x^2", "derivative.negation", "", ""},
      {"x + 1", "derivative.sum", "", ""},
      {"4x^2", "derivative.constantMultiple", "factor", "4"},
      {"x/(x+1)", "derivative.quotient", "v", "x + 1"},
      {"e^x", "derivative.exponential", "", ""},
      {"2^x", "derivative.exponentialBase", "a", "2"},
      {"x^x", "derivative.generalPower", "", ""},
      {"ln(x)", "derivative.function", "derivative", "1/x"},
  };
  for (const auto& c : cases) {
    StepsDisplay one = stepsDisplay("diff", argsOf({c.expr, "x"}), nullptr, false, {});
    ASSERT_FALSE(one.rows.empty()) << c.expr;
    EXPECT_EQ(one.rows[0].key, c.key) << c.expr;
    // An empty name means the case checks only the key, such as the sum or constant rules, which
    // name no value.
    if (*c.name) EXPECT_EQ(arg(one.rows[0], c.name), c.value) << c.expr;
    ASSERT_TRUE(one.rows[0].tex) << c.expr;
    // rfind with start 0 is a prefix test: each first row's LaTeX must open with d/dx of a
    // bracketed expression.
    EXPECT_EQ(one.rows[0].tex->rfind("\\frac{d}{dx}\\left(", 0), 0u) << *one.rows[0].tex;
  }
  // The chain rule names the inside.
  StepsDisplay chain = stepsDisplay("diff", argsOf({"sin(x^2)", "x"}), nullptr, false, {});
  // value_or turns a missing chain into "", which fails against "x^2".
  EXPECT_EQ(chain.rows[0].chain.value_or(""), "x^2");
}

TEST(StepsDisplay, DerivativeNotesAndRefusals) {
  StepsDisplay second = stepsDisplay("diff", argsOf({"x^3", "x", "2"}), nullptr, false, {});
  // A third argument of 2 asks for a second derivative, and exactly one firstDerivativeOnly note
  // is expected.
  ASSERT_EQ(second.notes.size(), 1u);
  EXPECT_EQ(second.notes[0].key, "firstDerivativeOnly");
  // A point passed as the third stepsDisplay argument adds a putIn note; its first arg holds the
  // point printed as text.
  StepsDisplay at = stepsDisplay("diff", argsOf({"x^3", "x", "1"}), parseExpression("2"), false, {});
  ASSERT_EQ(at.notes.size(), 1u);
  EXPECT_EQ(at.notes[0].key, "putIn");
  EXPECT_EQ(at.notes[0].args[0].second, "2");
  // Another variable is differentiated in its own name.
  StepsDisplay t = stepsDisplay("diff", argsOf({"t^2", "t"}), nullptr, false, {});
  EXPECT_EQ(t.rows[0].tex->rfind("\\frac{d}{dt}", 0), 0u);
  // A comma list and unbalanced brackets are refused while parsing, before stepsDisplay is ever
  // reached.
  EXPECT_THROW(parseStepsArgument("x, y"), MathError);
  EXPECT_THROW(parseStepsArgument(")("), MathError);
  for (const char* refused : {"abs(x)", "x!", "max(x, 1)"})
    EXPECT_EQ(stepsDisplay("diff", argsOf({refused, "x"}), nullptr, false, {}).state, "none") << refused;
  // An op with no step method and an empty argument list both answer "none" instead of throwing.
  EXPECT_EQ(stepsDisplay("limit", argsOf({"x", "x", "0"}), nullptr, false, {}).state, "none");
  EXPECT_EQ(stepsDisplay("diff", {}, nullptr, false, {}).state, "none");
}

TEST(StepsDisplay, EquationRowsCarryTheirValuesAndEquations) {
  StepsDisplay d = stepsDisplay("solve", argsOf({"2x + 3 = 7", "x"}), nullptr, false, {});
  ASSERT_EQ(d.state, "rows");
  // Equation rows stay at depth 0: 2x + 3 = 7 becomes 2x = 4, then x = 2 after dividing.
  EXPECT_EQ(outline(d), (std::vector<std::string>{"0 equation.given", "0 equation.isolate", "0 equation.divide",
                                                  "0 equation.solutions"}));
  // The divide row's value is the coefficient 2 that was taken off x.
  EXPECT_EQ(arg(d.rows[2], "value"), "2");
  ASSERT_EQ(d.rows[3].eqs.size(), 1u);
  // An expression alone is set equal to 0; an inequality is not solved by steps.
  StepsDisplay quad = stepsDisplay("solve", argsOf({"x^2 - 5x + 6"}), nullptr, false, {});
  // The roots of x^2 - 5x + 6 are 2 and 3, so the last row lists two equations.
  EXPECT_EQ(quad.rows.back().eqs.size(), 2u);
  StepsDisplay surd = stepsDisplay("solve", argsOf({"x^2 - 2x - 1 = 0"}), nullptr, false, {});
  // x^2 - 2x - 1 does not factor over the integers, so the second row uses the quadratic formula
  // and carries LaTeX.
  EXPECT_EQ(surd.rows[1].key, "equation.formula");
  EXPECT_TRUE(surd.rows[1].tex);
  StepsDisplay none = stepsDisplay("solve", argsOf({"x^2 + 1 = 0"}), nullptr, false, {});
  // For x^2 + 1 the discriminant is 0 - 4 = -4, so the third row reports that there are no real
  // roots.
  EXPECT_EQ(none.rows[2].key, "equation.noReal");
  StepsDisplay ineq = stepsDisplay("solve", argsOf({"x > 2"}), nullptr, false, {});
  EXPECT_EQ(ineq.rows.back().key, "equation.unsolved");
}

// Builds a successful answer the way integralDisplay expects one: steps holds the rule tree JSON,
// var is x, and two bounds make the integral definite.
SymbolicAnswer stepsAnswer(const std::string& tree, std::vector<std::string> bounds = {}) {
  SymbolicAnswer a;
  a.ok = true;
  a.steps = tree;
  a.var = "x";
  a.bounds = std::move(bounds);
  return a;
}

TEST(StepsDisplay, IntegralRowsFromTheRuleTree) {
  // Integration by parts with an alternative: only the first way shows.
  StepsDisplay parts = integralDisplay(stepsAnswer(R"J({"rule":"AlternativeRule","integrand":"x*cos(x)","parts":[
        {"rule":"PartsRule","integrand":"x*cos(x)","result":"x*sin(x) + cos(x)","u":"x","dv":"cos(x)","parts":[
          {"rule":"CosRule","integrand":"cos(x)","result":"sin(x)"},
          {"rule":"SinRule","integrand":"sin(x)","result":"-cos(x)"}]},
        {"rule":"URule","integrand":"x*cos(x)"}]})J"),
                                       "x");
  ASSERT_EQ(parts.state, "rows");
  EXPECT_EQ(outline(parts),
            (std::vector<std::string>{"0 integral.PartsRule", "1 integral.standard", "1 integral.standard"}));
  EXPECT_EQ(arg(parts.rows[0], "u"), "x");
  EXPECT_EQ(arg(parts.rows[0], "dv"), "cos(x)");

  // Below a substitution the variable is u; a definite integral ends with the bracket.
  StepsDisplay sub = integralDisplay(
      stepsAnswer(R"J({"rule":"URule","integrand":"2*x*cos(x^2)","result":"sin(x^2)","u_func":"x^2","parts":[
        {"rule":"CosRule","integrand":"cos(u)","result":"sin(u)"}]})J",
                  {"0", "1"}),
      "x");
  // With bounds present, a final depth-0 bounds row follows the tree.
  EXPECT_EQ(outline(sub), (std::vector<std::string>{"0 integral.URule", "1 integral.standard", "0 integral.bounds"}));
  EXPECT_EQ(arg(sub.rows[0], "u_func"), "x^2");
  // The top row integrates in dx, while its child under the substitution integrates in du.
  EXPECT_NE(sub.rows[0].tex->find("\\,dx"), std::string::npos);
  EXPECT_NE(sub.rows[1].tex->find("\\,du"), std::string::npos);
  EXPECT_EQ(arg(sub.rows[2], "upper"), "1");
  EXPECT_EQ(arg(sub.rows[2], "lower"), "0");

  struct Case {
    const char* rule;
    const char* key;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"AddRule", "integral.AddRule", "", ""},
      {"ConstantTimesRule", "integral.ConstantTimesRule", "constant", "3"},
      {"RewriteRule", "integral.RewriteRule", "rewritten", "3"},
      {"PowerRule", "integral.PowerRule", "", ""},
      {"ErfRule", "integral.special", "", ""},
      {"TanRule", "integral.standard", "", ""},
      {"TrigSubstitutionRule", "integral.method", "name", "trig substitution"},
      {"PiecewiseRule", "integral.method", "name", "piecewise"},
  };
  for (const auto& c : cases) {
    // One single-node template carrying constant and rewritten fields serves every rule; only the
    // rules that name those fields expose them as args.
    std::string tree =
        std::string(R"J({"rule":")J") + c.rule + R"J(","integrand":"3*x","constant":"3","rewritten":"3"})J";
    StepsDisplay one = integralDisplay(stepsAnswer(tree), "x");
    // A node without parts yields exactly one row.
    ASSERT_EQ(one.rows.size(), 1u) << c.rule;
    EXPECT_EQ(one.rows[0].key, c.key) << c.rule;
    if (*c.name) EXPECT_EQ(arg(one.rows[0], c.name), c.value) << c.rule;
  }
}

TEST(StepsDisplay, IntegralWaitsAndFailsQuietly) {
  int asked = 0;
  // The callback returns an empty optional, meaning no answer has arrived yet; the display must
  // then report loading after consulting the callback exactly once.
  StepsDisplay waiting = stepsDisplay("integrate", argsOf({"x", "x"}), nullptr, false, [&] {
    ++asked;
    return std::optional<SymbolicAnswer>();
  });
  EXPECT_EQ(waiting.state, "loading");
  EXPECT_EQ(asked, 1);
  SymbolicAnswer failed;
  failed.error = "No step-by-step method found for this integral";
  // A failed answer, steps that are not JSON and a JSON array in place of a rule object all give
  // none.
  EXPECT_EQ(integralDisplay(failed, "x").state, "none");
  EXPECT_EQ(integralDisplay(stepsAnswer("not json"), "x").state, "none");
  EXPECT_EQ(integralDisplay(stepsAnswer("[]"), "x").state, "none");
  // An alternative without parts shows nothing rather than looping.
  EXPECT_EQ(integralDisplay(stepsAnswer(R"J({"rule":"AlternativeRule","integrand":"x"})J"), "x").state, "none");
}

}  // namespace
}  // namespace vellumo
