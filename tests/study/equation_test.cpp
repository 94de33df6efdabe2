/*
 * Tests the step-by-step polynomial equation solver. Each case parses an equation, runs
 * equationSteps, and compares a printed list of steps and the root set against expected text.
 * lines() flattens the steps into "rule: equations [value] {tex}", and roots() summarises the
 * outcome as a set, "all" or "unsolved". One string comparison therefore covers which rules fired
 * and in what order. The last test solves random polynomials and checks each reported root
 * numerically with the calculator's own evaluator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/parser.h"
#include "engine/printer.h"
#include "study/practice.h"
#include "study/steps.h"

namespace vellumo {
namespace {

// One line per step: "rule: eq; eq [value] {tex}".
std::vector<std::string> lines(const EquationSolution& s) {
  std::vector<std::string> out;
  for (const auto& st : s.steps) {
    std::string line = st.rule;
    // The first equation follows a colon and later ones follow a semicolon, as in "zeroProduct: x
    // - 2 = 0; x - 3 = 0". A step with no equations is printed bare, like "identity".
    for (size_t k = 0; k < st.eqs.size(); ++k) line += (k ? "; " : ": ") + printNode(st.eqs[k]);
    // The optional value goes in brackets, as with the divisor in "divide: x = 2 [2]"; TeX goes in
    // braces.
    if (st.value) line += " [" + printNode(st.value) + "]";
    if (st.tex) line += " {" + *st.tex + "}";
    out.push_back(line);
  }
  return out;
}

std::string roots(const EquationSolution& s) {
  // With no solution list, either every value works ("all") or the solver gave up ("unsolved"). An
  // empty list prints "{}", so "no roots" stays distinct from both.
  if (!s.solutions) return s.all ? "all" : "unsolved";
  std::string out = "{";
  for (size_t k = 0; k < s.solutions->size(); ++k) out += (k ? ", " : "") + printNode((*s.solutions)[k]);
  return out + "}";
}

EquationSolution solve(const std::string& text, bool complex = false, const std::string& var = "x") {
  Statement st = parseStatement(text);
  // A relation supplies both sides, and a bare expression is solved as expression = 0.
  if (st.kind == StatementKind::Relation) return equationSteps(st.left, st.right, var, complex);
  return equationSteps(st.expr, Node::num(0), var, complex);
}

// One case: the equation text, the complex-mode flag, the expected step lines and the expected
// roots() text.
struct Case {
  const char* equation;
  bool complex;
  std::vector<std::string> steps;
  const char* roots;
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // The trace marks complex mode, since the same equation appears in both modes.
    SCOPED_TRACE(std::string(c.equation) + (c.complex ? " (complex)" : ""));
    EquationSolution s = solve(c.equation, c.complex);
    EXPECT_EQ(lines(s), c.steps);
    EXPECT_EQ(roots(s), c.roots);
  }
}

TEST(EquationSteps, LinearAndDegenerate) {
  // Terms move to the left before dividing, so 5 = 2x + 1 isolates −2x = −4 and divides by −2. x =
  // x collects to 0 = 0 and x = x + 1 to −1 = 0. A 13th power, two variables and sin(x) stop right
  // after the given step.
  check({
      {"2x + 3 = 7", false, {"given: 2x + 3 = 7", "isolate: 2x = 4", "divide: x = 2 [2]", "solutions: x = 2"}, "{2}"},
      {"3x = 6", false, {"given: 3x = 6", "divide: x = 2 [3]", "solutions: x = 2"}, "{2}"},
      {"x = 5", false, {"given: x = 5", "solutions: x = 5"}, "{5}"},
      {"5 = 2x + 1",
       false,
       {"given: 5 = 2x + 1", "isolate: -2x = -4", "divide: x = 2 [-2]", "solutions: x = 2"},
       "{2}"},
      {"x/2 = 1/3", false, {"given: x/2 = 1/3", "divide: x = 2/3 [1/2]", "solutions: x = 2/3"}, "{2/3}"},
      {"x = x", false, {"given: x = x", "collect: 0 = 0", "identity"}, "all"},
      {"x = x + 1", false, {"given: x = x + 1", "collect: -1 = 0", "contradiction"}, "{}"},
      {"x^13 = 1", false, {"given: x^13 = 1", "unsolved"}, "unsolved"},
      {"x*y = 1", false, {"given: x*y = 1", "unsolved"}, "unsolved"},
      {"sin(x) = 0", false, {"given: sin(x) = 0", "unsolved"}, "unsolved"},
  });
}

TEST(EquationSteps, Quadratics) {
  // Without an x term, the route is a square root; with rational roots it is factoring; otherwise
  // it is the formula with its discriminant. For example, x^2 − 2x − 1 has 4 + 4 = 8, and x^2/3 +
  // x/2 − 1 has 1/4 + 4/3 = 19/12. A negative discriminant gives noReal in real mode and
  // complexRoots in complex mode, and a double root is listed once.
  check({
      {"x^2 - 5x + 6 = 0",
       false,
       {"given: x^2 - 5x + 6 = 0", "factor: (x - 2)(x - 3) = 0", "zeroProduct: x - 2 = 0; x - 3 = 0",
        "solutions: x = 2; x = 3"},
       "{2, 3}"},
      {"2x^2 = x + 1",
       false,
       {"given: 2x^2 = x + 1", "collect: 2x^2 - x - 1 = 0", "factor: (2x + 1)(x - 1) = 0",
        "zeroProduct: 2x + 1 = 0; x - 1 = 0", "solutions: x = -1/2; x = 1"},
       "{-1/2, 1}"},
      {"3x^2 - 3 = 0", false, {"given: 3x^2 - 3 = 0", "squareRoot: x^2 = 1", "solutions: x = -1; x = 1"}, "{-1, 1}"},
      {"2x^2 + 2x - 4 = 0",
       false,
       {"given: 2x^2 + 2x - 4 = 0", "factor: 2(x + 2)(x - 1) = 0", "zeroProduct: x + 2 = 0; x - 1 = 0",
        "solutions: x = -2; x = 1"},
       "{-2, 1}"},
      {"x^2 - 4x + 4 = 0", false, {"given: x^2 - 4x + 4 = 0", "factor: (x - 2)^2 = 0", "solutions: x = 2"}, "{2}"},
      {"8x^2 + 8x + 2 = 0",
       false,
       {"given: 8x^2 + 8x + 2 = 0", "factor: 2(2x + 1)^2 = 0", "solutions: x = -1/2"},
       "{-1/2}"},
      {"x^2 = 2",
       false,
       {"given: x^2 = 2", "collect: x^2 - 2 = 0", "squareRoot: x^2 = 2", "solutions: x = -sqrt(2); x = sqrt(2)"},
       "{-sqrt(2), sqrt(2)}"},
      {"2x^2 = 1",
       false,
       {"given: 2x^2 = 1", "collect: 2x^2 - 1 = 0", "squareRoot: x^2 = 1/2",
        "solutions: x = -sqrt(2)/2; x = sqrt(2)/2"},
       "{-sqrt(2)/2, sqrt(2)/2}"},
      {"x^2 = 12",
       false,
       {"given: x^2 = 12", "collect: x^2 - 12 = 0", "squareRoot: x^2 = 12", "solutions: x = -2sqrt(3); x = 2sqrt(3)"},
       "{-2sqrt(3), 2sqrt(3)}"},
      {"x^2 + 1 = 0", false, {"given: x^2 + 1 = 0", "squareRoot: x^2 = -1", "noReal", "solutions"}, "{}"},
      {"x^2 + 1 = 0", true, {"given: x^2 + 1 = 0", "squareRoot: x^2 = -1", "solutions: x = -1i; x = 1i"}, "{-1i, 1i}"},
      {"x^2 + 4 = 0", true, {"given: x^2 + 4 = 0", "squareRoot: x^2 = -4", "solutions: x = -2i; x = 2i"}, "{-2i, 2i}"},
      {"x^2 - 2x - 1 = 0",
       false,
       {"given: x^2 - 2x - 1 = 0", "formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}", "discriminant [8]",
        "formulaValues {x=\\frac{2\\pm\\sqrt{8}}{2}}", "solutions: x = 1 - sqrt(2); x = 1 + sqrt(2)"},
       "{1 - sqrt(2), 1 + sqrt(2)}"},
      {"2x^2 + 3x - 1 = 0",
       false,
       {"given: 2x^2 + 3x - 1 = 0", "formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}", "discriminant [17]",
        "formulaValues {x=\\frac{-3\\pm\\sqrt{17}}{4}}", "solutions: x = -3/4 - sqrt(17)/4; x = -3/4 + sqrt(17)/4"},
       "{-3/4 - sqrt(17)/4, -3/4 + sqrt(17)/4}"},
      {"x^2/3 + x/2 - 1 = 0",
       false,
       {"given: x^2/3 + x/2 - 1 = 0", "formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}", "discriminant [19/12]",
        "formulaValues {x=\\frac{-\\frac{1}{2}\\pm\\sqrt{\\frac{19}{12}}}{\\frac{2}{3}}}",
        "solutions: x = -3/4 - sqrt(57)/4; x = -3/4 + sqrt(57)/4"},
       "{-3/4 - sqrt(57)/4, -3/4 + sqrt(57)/4}"},
      {"x^2 + x + 1 = 0",
       false,
       {"given: x^2 + x + 1 = 0", "formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}", "discriminant [-3]", "noReal [-3]",
        "solutions"},
       "{}"},
      {"x^2 + x + 1 = 0",
       true,
       {"given: x^2 + x + 1 = 0", "formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}", "discriminant [-3]",
        "formulaValues {x=\\frac{-1\\pm\\sqrt{-3}}{2}}", "complexRoots",
        "solutions: x = -1/2 - sqrt(3)/2*i; x = -1/2 + sqrt(3)/2*i"},
       "{-1/2 - sqrt(3)/2*i, -1/2 + sqrt(3)/2*i}"},
      {"x^2 + 2x + 5 = 0",
       true,
       {"given: x^2 + 2x + 5 = 0", "formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}", "discriminant [-16]",
        "formulaValues {x=\\frac{-2\\pm\\sqrt{-16}}{2}}", "complexRoots", "solutions: x = -1 - 2i; x = -1 + 2i"},
       "{-1 - 2i, -1 + 2i}"},
  });
}

TEST(EquationSteps, HigherDegree) {
  // rationalRoot divides out a root and shows it in brackets, and factorOut pulls out a power of
  // x. For x^n = c, nthRoot gives ± for even n and one real root for odd n. x^4 = −1 has no real
  // root, but in complex mode the steps end after nthRoot with the result unsolved. The triple
  // root of (x − 1)^3 is listed once.
  check({
      {"x^3 - 6x^2 + 11x - 6 = 0",
       false,
       {"given: x^3 - 6x^2 + 11x - 6 = 0", "rationalRoot: (x - 1)(x^2 - 5x + 6) = 0 [1]", "factor: (x - 2)(x - 3) = 0",
        "zeroProduct: x - 2 = 0; x - 3 = 0", "solutions: x = 1; x = 2; x = 3"},
       "{1, 2, 3}"},
      {"x^2 = 2x",
       false,
       {"given: x^2 = 2x", "collect: x^2 - 2x = 0", "factorOut: x*(x - 2) = 0 [x]", "zeroProduct: x = 0; x - 2 = 0",
        "solutions: x = 0; x = 2"},
       "{0, 2}"},
      {"x^4 - x^2 = 0",
       false,
       {"given: x^4 - x^2 = 0", "factorOut: x^2*(x^2 - 1) = 0 [x^2]", "zeroProduct: x^2 = 0; x^2 - 1 = 0",
        "squareRoot: x^2 = 1", "solutions: x = 0; x = -1; x = 1"},
       "{0, -1, 1}"},
      {"x^3 = 8", false, {"given: x^3 = 8", "collect: x^3 - 8 = 0", "nthRoot: x^3 = 8 [3]", "solutions: x = 2"}, "{2}"},
      {"x^3 = -27/8",
       false,
       {"given: x^3 = -27/8", "collect: x^3 + 27/8 = 0", "nthRoot: x^3 = -27/8 [3]", "solutions: x = -3/2"},
       "{-3/2}"},
      {"x^4 = 16",
       false,
       {"given: x^4 = 16", "collect: x^4 - 16 = 0", "nthRoot: x^4 = 16 [4]", "solutions: x = -2; x = 2"},
       "{-2, 2}"},
      {"x^3 = 2",
       false,
       {"given: x^3 = 2", "collect: x^3 - 2 = 0", "nthRoot: x^3 = 2 [3]", "solutions: x = cbrt(2)"},
       "{cbrt(2)}"},
      {"x^4 = 2",
       false,
       {"given: x^4 = 2", "collect: x^4 - 2 = 0", "nthRoot: x^4 = 2 [4]", "solutions: x = -2^(1/4); x = 2^(1/4)"},
       "{-2^(1/4), 2^(1/4)}"},
      {"x^4 = -1", false, {"given: x^4 = -1", "collect: x^4 + 1 = 0", "nthRoot: x^4 = -1 [4]", "solutions"}, "{}"},
      {"x^4 = -1", true, {"given: x^4 = -1", "collect: x^4 + 1 = 0", "nthRoot: x^4 = -1 [4]"}, "unsolved"},
      {"x^3 + x + 1 = 0", false, {"given: x^3 + x + 1 = 0", "unsolved"}, "unsolved"},
      {"2x^3 - x^2 - 2x + 1 = 0",
       false,
       {"given: 2x^3 - x^2 - 2x + 1 = 0", "rationalRoot: (x - 1)(2x^2 + x - 1) = 0 [1]", "factor: (x + 1)(2x - 1) = 0",
        "zeroProduct: x + 1 = 0; 2x - 1 = 0", "solutions: x = 1; x = -1; x = 1/2"},
       "{1, -1, 1/2}"},
      {"(x - 1)^3 = 0",
       false,
       {"given: (x - 1)^3 = 0", "rationalRoot: (x - 1)(x^2 - 2x + 1) = 0 [1]", "factor: (x - 1)^2 = 0",
        "solutions: x = 1"},
       "{1}"},
  });
}

TEST(EquationSteps, OtherVariableAndHugeInput) {
  // Any variable name can be solved for, here t.
  EquationSolution s = solve("t^2 = 9", false, "t");
  EXPECT_EQ(roots(s), "{-3, 3}");
  // Exact arithmetic that outgrows its range ends as unsolved, not as an error.
  EquationSolution big = solve("x^12 + 3x^11 + 1000000000000x + 7 = 0");
  EXPECT_EQ(roots(big), "unsolved");
  // The last step's rule is also unsolved, not only the roots summary.
  EXPECT_EQ(big.steps.back().rule, "unsolved");
  // Expanded, this has constant term 1 but leading coefficient 1000000^12 = 10^72.
  EquationSolution over = solve("(1000000x + 1)^12 = 0");
  EXPECT_EQ(roots(over), "unsolved");
}

// Every root the generator writes, evaluated by the calculator itself, must
// solve the polynomial; real mode never yields a complex root.
TEST(EquationSteps, RootsSolveRandomPolynomials) {
  // The fixed seed 2024 makes the 400 polynomials the same on every run.
  PracticeRandom rnd(2024);
  int checked = 0;
  for (int round = 0; round < 400; ++round) {
    int degree = rnd.integer(2, 4);
    std::vector<Rational> c;
    // Coefficients are fractions with numerators from −6 to 6 and denominators from 1 to 3, stored
    // constant term first.
    for (int k = 0; k <= degree; ++k) c.push_back(Rational(rnd.integer(-6, 6), rnd.integer(1, 3)));
    // A zero top coefficient is set to 1, so the degree stays as drawn.
    if (c.back().zero()) c.back() = Rational(1);
    Polynomial p(c);
    bool complex = rnd.integer(0, 1) == 1;
    EquationSolution s = equationSteps(polynomialToTree(p, "x"), Node::num(0), "x", complex);
    std::string where = printNode(polynomialToTree(p, "x")) + (complex ? " (complex)" : "");
    ASSERT_FALSE(s.steps.empty()) << where;
    EXPECT_EQ(s.steps.front().rule, "given") << where;
    // Equations the solver leaves unsolved are skipped; only reported roots are checked.
    if (!s.solutions) continue;
    Settings settings;
    settings.complex = complex;
    for (const auto& root : *s.solutions) {
      // Each root tree is evaluated in the same mode it was solved in.
      Value v = evaluate(root, emptyEnv(), settings);
      ASSERT_TRUE(v.isNum()) << where << ": " << printNode(root);
      if (!complex) EXPECT_EQ(v.z.im, 0) << where << ": " << printNode(root);
      Complex acc(0, 0), scale(0, 0);
      // Horner's rule runs from the top coefficient: acc ends as p(v), and scale is the same sum
      // with absolute values, Σ|c_k||v|^k, which sizes the tolerance.
      for (size_t k = c.size(); k-- > 0;) {
        acc = acc * v.z + Complex(c[k].value(), 0);
        scale = scale * Complex(v.z.abs(), 0) + Complex(std::fabs(c[k].value()), 0);
      }
      // The residual may be up to 1e-9 times that magnitude, with a floor of 1, so large roots or
      // coefficients are not failed by rounding alone.
      EXPECT_LE(acc.abs(), 1e-9 * std::fmax(1.0, scale.abs())) << where << ": x = " << printNode(root);
      ++checked;
    }
  }
  // More than 100 roots must have been checked, so the test cannot pass by skipping unsolved
  // cases.
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace vellumo
