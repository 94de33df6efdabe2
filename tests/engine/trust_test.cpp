// Answers that must be right rather than plausible: branch cuts as mpmath
// has them, no exact-angle snapping of huge arguments, infinities compared
// exactly, and what students naturally type (superscripts, nested bars, ^T).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/builtins.h"
#include "engine/complex.h"
#include "engine/evaluator.h"
#include "engine/format.h"
#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/worksheet.h"
#include "table_test_util.h"

namespace vellumo {
namespace {

using testing_util::messageOf;

// Built through numeric_limits so that infinity and NaN can sit in the constant test tables.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Complex mode on, for cases where real mode would reject the argument instead of returning a
// complex value.
const Settings kComplex{AngleUnit::Rad, true};

// Evaluates in an empty environment, so only built-in names resolve.
Value run(const std::string& text, const Settings& s = {}) { return evaluate(parseExpression(text), emptyEnv(), s); }

// valueText gives the display string that the expected texts are compared with, such as
// 1.57079632679.
std::string textOf(const std::string& text, const Settings& s = {}) { return valueText(run(text, s)); }

// ---------------------------------------------------------------- branch cuts

struct CutCase {
  // name is looked up with findScalar; re and im are the input, and wantRe and wantIm the expected
  // result.
  const char* name;
  double re, im, wantRe, wantIm;
};

// One CutCase per aggregate in the included table.
const CutCase kCuts[] = {
#include "branch_cuts_mpmath.inc"
};

TEST(BranchCuts, MatchMpmath) {
  for (const auto& c : kCuts) {
    // A null entry means the table names a function the builtins lack, and the ASSERT ends this
    // test.
    const ScalarEntry* f = findScalar(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    // Calls the scalar entry directly in complex mode, bypassing the parser.
    const Complex w = f->fn({Complex(c.re, c.im)}, kComplex);
    // Absolute tolerance near zero and relative for large results: an expected modulus of 0.5
    // allows 1e-12, and one of 1000 allows 1e-9.
    const double tol = 1e-12 * std::max(1.0, std::hypot(c.wantRe, c.wantIm));
    EXPECT_NEAR(w.re, c.wantRe, tol) << c.name << "(" << c.re << " + " << c.im << "i)";
    EXPECT_NEAR(w.im, c.wantIm, tol) << c.name << "(" << c.re << " + " << c.im << "i)";
  }
}

// Each case pins the branch chosen: (-8)^(1/3) gives the principal root 2e^(iπ/3) = 1 +
// 1.73205080757i rather than -2, and (-1)^i = e^(i·iπ) = e^(-π) ≈ 0.0432.
TEST(BranchCuts, PowersAndTheReportedCase) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"atan(2i)", "1.57079632679 + 0.549306144334i"},  // was −π/2 + 0.549i
      {"atan(-2i)", "-1.57079632679 - 0.549306144334i"},
      {"(-8)^(1/3)", "1 + 1.73205080757i"},
      {"(-2)^0.5", "1.41421356237i"},
      {"(2i)^0.5", "1 + i"},
      {"(-1)^i", "0.0432139182638"},
      {"arccot(-1)", "-0.785398163397"},
      {"arccot(0)", "1.57079632679"},
      {"arcsec(2)", "1.0471975512"},
      {"asinh(1)", "0.88137358702"},
  };
  for (const auto& c : cases) EXPECT_EQ(textOf(c.text, kComplex), c.want) << c.text;
}

// Without complex mode, arguments outside the real domain throw instead of giving a complex value.
TEST(InverseFunctions, RealModeAndDegrees) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"arcsec(2)", "1.0471975512"}, {"arccsc(2)", "0.523598775598"},  {"arccot(1)", "0.785398163397"},
      {"acosh(2)", "1.31695789692"}, {"atanh(0.5)", "0.549306144334"}, {"arcsec 2", "1.0471975512"},
      {"acot(1)", "0.785398163397"}, {"arcsinh(1)", "0.88137358702"},
  };
  for (const auto& c : cases) EXPECT_EQ(textOf(c.text), c.want) << c.text;
  // Degrees convert the returned angle: arcsec(2) = π/3 is shown as 60.
  EXPECT_EQ(textOf("arcsec(2)", {AngleUnit::Deg, false}), "60");
  // arccot(-1) comes out as -π/4, shown as -45 rather than 135.
  EXPECT_EQ(textOf("arccot(-1)", {AngleUnit::Deg, false}), "-45");
  for (const char* outside : {"arcsec(0.5)", "acosh(0.5)", "atanh(2)"}) {
    // Takes the text before '(' as the function name, e.g. "acosh" from "acosh(0.5)", to build the
    // expected message.
    const std::string name(outside, std::string(outside).find('('));
    EXPECT_EQ(messageOf([&] { run(outside); }), name + "(…) is not a real number (turn on complex mode to see it)")
        << outside;
  }
  // The parser's hint now names a function that exists.
  EXPECT_EQ(textOf("arcsec(2) - arccos(1/2)"), "0");
  // sec^-1 followed by an argument is rejected as ambiguous instead of being read either way.
  EXPECT_EQ(messageOf([] { run("sec^-1 2"); }),
            "sec^-1 is ambiguous: write arcsec(x) for the inverse or (sec x)^-1 for 1/sec x");
  // A name glued to x gets a suggestion that splits it into the function and its argument.
  EXPECT_EQ(messageOf([] { run("asinhx"); }), "asinhx is not defined. Did you mean asinh(x)?");
  EXPECT_EQ(messageOf([] { run("arcsecx"); }), "arcsecx is not defined. Did you mean arcsec(x)?");
}

// ---------------------------------------------------------------- exact angles

TEST(ExactAngles, HugeArgumentsAreNotSnapped) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"sin(1e20)", -0.6452512852657808},  // mpmath; was exactly 0
      {"cos(1e20)", 0.7639704044417283},   // was exactly 1
      {"re(e^(i*1e20))", 0.7639704044417283},
      {"im(e^(i*1e20))", -0.6452512852657808},
      {"sin(pi)", 0},
      {"cos(pi/2)", 0},
      {"sin(1000pi)", 0},  // still an exact angle: its last bits are far finer than π/2
      {"re(e^(i*pi))", -1},
  };
  // Only the real part is checked, so every case is read through its real output in complex mode.
  for (const auto& c : cases) {
    const double got = run(c.text, kComplex).z.re;
    // 0 and -1 must come out exactly, with no rounding error; the huge arguments only need to be
    // close to the true value.
    if (c.want == 0 || c.want == -1) {
      EXPECT_EQ(got, c.want) << c.text;
    } else {
      EXPECT_NEAR(got, c.want, 1e-12) << c.text;
    }
  }
  // 1e20 gets no quarter-turn match, neither by default nor with the arguments 90 and true.
  EXPECT_FALSE(quarterTurn(1e20).has_value());
  EXPECT_FALSE(quarterTurn(1e20, 90, true).has_value());
  // 100001π is 200002 quarter turns, and 200002 mod 4 is 2, the expected answer.
  EXPECT_EQ(quarterTurn(100001 * kPi), std::optional<int>(2));
}

// ---------------------------------------------------------------- comparisons

TEST(Comparisons, InfinitiesAndNaNCompareExactly) {
  // Each row gives the expected outcome of all six operators for x op y.
  struct Case {
    double x, y;
    bool eq, ne, lt, le, gt, ge;
  } cases[] = {
      {kInf, 0, false, true, false, false, true, true},     // was "near": {inf > 0: 1, 0} gave 0
      {kInf, kInf, true, false, false, true, false, true},  // inf = inf was false
      {-kInf, kInf, false, true, true, true, false, false},  {-kInf, -kInf, true, false, false, true, false, true},
      {0, kInf, false, true, true, true, false, false},      {1e300, kInf, false, true, true, true, false, false},
      {kNaN, 1, false, true, false, false, false, false},    {kNaN, kNaN, false, true, false, false, false, false},
      {1, 1 + 1e-12, true, false, false, true, false, true},  // finite values keep the tolerance
      {1, 2, false, true, true, true, false, false},         {2, 1, false, true, false, false, true, true},
  };
  // Infinities compare exactly, NaN fails every operator except !=, and finite values within a
  // tolerance count as equal, as the 1 vs 1 + 1e-12 row shows.
  for (const auto& c : cases) {
    EXPECT_EQ(conditionHolds("=", c.x, c.y), c.eq) << c.x << " = " << c.y;
    EXPECT_EQ(conditionHolds("!=", c.x, c.y), c.ne) << c.x << " != " << c.y;
    EXPECT_EQ(conditionHolds("<", c.x, c.y), c.lt) << c.x << " < " << c.y;
    EXPECT_EQ(conditionHolds("<=", c.x, c.y), c.le) << c.x << " <= " << c.y;
    EXPECT_EQ(conditionHolds(">", c.x, c.y), c.gt) << c.x << " > " << c.y;
    EXPECT_EQ(conditionHolds(">=", c.x, c.y), c.ge) << c.x << " >= " << c.y;
  }
  // The same rules hold end to end through the parser, here in {condition: value, otherwise} form.
  EXPECT_EQ(textOf("{inf > 0: 1, 0}"), "1");
  EXPECT_EQ(textOf("{inf = inf: 1, 0}"), "1");
  EXPECT_EQ(textOf("{-inf < 5: 1, 0}"), "1");
  // Infinity equals only itself; no finite value equals it, however large (1e300 included).
  EXPECT_TRUE(valuesEqual(Value::number(kInf), Value::number(kInf)));
  EXPECT_FALSE(valuesEqual(Value::number(kInf), Value::number(5)));
  EXPECT_FALSE(valuesEqual(Value::number(1e300), Value::number(kInf)));
}

// ---------------------------------------------------------------- messages

TEST(IntegerFunctions, NonWholeArgumentsSayWholeNumber) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"isprime(2.5)", "isprime needs a whole number"},
      {"hex(255.5)", "hex needs a whole number"},
      {"bin(0.5)", "bin needs a whole number"},
      {"primefactors(2.5)", "primefactors needs a whole number of at least 2"},
      {"primefactors(1)", "primefactors needs a whole number of at least 2"},
  };
  // messageOf returns "(no error)" when nothing is thrown, which fails the comparison.
  for (const auto& c : cases) EXPECT_EQ(messageOf([&] { run(c.text); }), c.want) << c.text;
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// Prints the parsed tree, so two spellings compare equal exactly when they parse to the same
// structure.
std::string printed(const std::string& text) { return printNode(parseExpression(text)); }

// ---------------------------------------------------------------- superscripts

TEST(Superscripts, ArePowersAfterAnOperand) {
  struct Case {
    const char* text;
    const char* same;  // the same expression written with ^
  } cases[] = {
      {"x²", "x^2"},           {"2²", "2^2"},          {"π²", "pi^2"},       {"pi²", "pi^2"},
      {"e³", "e^3"},           {"x⁻¹", "x^-1"},        {"x¹⁰", "x^10"},      {"(x + 1)²", "(x + 1)^2"},
      {"[1, 2]²", "[1, 2]^2"}, {"|x|²", "|x|^2"},      {"3!²", "3!^2"},      {"2x²", "2x^2"},
      {"x²y", "x^2 y"},        {"x²+y²", "x^2 + y^2"}, {"sin²x", "sin^2 x"}, {"x₁", "x₁"},  // subscripts are not powers
  };
  // A superscript after an operand, including after a closing bracket, bar or factorial, parses
  // like the ^ form; a subscript stays part of the name.
  for (const auto& c : cases) EXPECT_EQ(printed(c.text), printed(c.same)) << c.text;
  // Longer names keep their superscripts as part of the name.
  EXPECT_EQ(parseExpression("x_1²")->type, NodeType::Ident);
  EXPECT_EQ(textOf("2²"), "4");
  EXPECT_EQ(textOf("π²/π"), textOf("pi"));
  EXPECT_EQ(textOf("2⁻¹"), "0.5");
  // Inside a statement the superscript reaches the equation, and the line stays an expression
  // rather than a definition.
  const Statement st = parseStatement("solve(x² = 4)");
  ASSERT_EQ(st.kind, StatementKind::Expr);
  EXPECT_EQ(printNode(st.expr), "solve(x^2 = 4)");
  // A superscript with nothing before it fails with a message naming the character.
  EXPECT_EQ(messageOf([] { parseExpression("²"); }), "Unexpected character \"²\"");
}

// ---------------------------------------------------------------- nested bars

TEST(AbsoluteBars, NestedPairsAsAPersonMeansThem) {
  struct Case {
    const char* text;
    const char* reading;
  } cases[] = {
      {"|x - 4| + |3|x| - 5|", "|x - 4| + |3 * |x| - 5|"},  // was |3|·x·|−5|
      {"|3|x| - 5|", "|3 * |x| - 5|"},
      {"|a||b|", "|a| * |b|"},
      {"|a|b|c|", "|a * |b| * c|"},  // the chosen reading of the ambiguous form
      {"|x|y", "|x| * y"},           // no bars left to close a nested pair
      {"||x| - 1|", "||x| - 1|"},
      {"|2|x - 1| + 1|", "|2 * |x - 1| + 1|"},
      {"|x|(y)", "|x| * y"},
  };
  // Each case is compared by printed tree with an explicit reading using * for the products.
  for (const auto& c : cases) EXPECT_EQ(printed(c.text), printed(c.reading)) << c.text;
  // A group's bars are counted inside the group only.
  EXPECT_EQ(printed("(|a|b) + |c|"), printed("(|a| * b) + |c|"));
  // |2 - 4| = 2 and |3·|2| - 5| = |6 - 5| = 1, which sum to 3.
  EXPECT_EQ(textOf("|2 - 4| + |3|2| - 5|"), "3");
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// ---------------------------------------------------------------- worksheet

// Answers every definite integral with erf in its exact form, as the symbolic
// engine does for e^(-x^2), and its approximation.
struct ErfIntegrals : Resolver {
  // The arguments are ignored: every integrate request gets the same erf answer, and every other
  // op stays pending.
  std::optional<SymbolicAnswer> resolve(const std::string& op, const std::vector<NodePtr>&, const Settings&) override {
    if (op != "integrate") return std::nullopt;
    SymbolicAnswer a;
    a.ok = true;
    a.expr = "sqrt(pi)*erf(1)/2";
    a.approx = "0.746824132812427";
    return a;
  }
};

// Returns "(none)" for an unknown id and prefixes errors, so one string covers both status and
// text.
std::string lineText(Worksheet& ws, const std::string& id) {
  const LineResult* r = ws.result(id);
  if (!r) return "(none)";
  return r->status == LineStatus::Error ? "error: " + r->message : r->text;
}

// ^T transposes unless a line defines T, in which case it is a power: with T = 2, A^2 = [[7, 10],
// [15, 22]].
TEST(WorksheetTrust, TransposeUnlessALineDefinesT) {
  struct Case {
    std::vector<std::string> lines;
    std::string want;  // of the last line
  } cases[] = {
      {{"A = [[1, 2], [3, 4]]", "A^T"}, "[[1, 3], [2, 4]]"},  // was "T is not defined"
      {{"[[1, 2], [3, 4]]^T"}, "[[1, 3], [2, 4]]"},
      {{"[1, 2]^T"}, "[[1], [2]]"},
      {{"T = 2", "A = [[1, 2], [3, 4]]", "A^T"}, "[[7, 10], [15, 22]]"},
      {{"5^T"}, "error: ^T needs a matrix, not a number"},
  };
  for (const auto& c : cases) {
    Worksheet ws;
    // Ids "1", "2", ... in order, so the last line's id is the line count.
    for (size_t i = 0; i < c.lines.size(); ++i) ws.set(std::to_string(i + 1), c.lines[i]);
    EXPECT_EQ(lineText(ws, std::to_string(c.lines.size())), c.want) << c.lines.back();
  }
}

TEST(WorksheetTrust, StoredDefiniteIntegralIsANumber) {
  ErfIntegrals r;
  Worksheet ws({}, &r);
  ws.set("1", "k = integrate(e^(-x^2), x, 0, 1)");
  ws.set("2", "k + 1");
  ws.set("3", "2k");
  // k takes the approximation 0.746824132812427 as its value, so k + 1 and 2k show 1.74682413281
  // and 1.49364826562.
  EXPECT_EQ(lineText(ws, "2"), "1.74682413281");  // was "k is a formula in erf, not a number"
  EXPECT_EQ(lineText(ws, "3"), "1.49364826562");
  // Without a number in the answer, the formula is still reported as one.
  ws.set("4", "m = erf(1)");
  ws.set("5", "m + 1");
  // m has no numeric value, so adding 1 to it is an error.
  EXPECT_EQ(ws.result("5")->status, LineStatus::Error);
}

}  // namespace
}  // namespace vellumo
