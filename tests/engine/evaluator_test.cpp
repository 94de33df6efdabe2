/*
 * Drives the evaluator end to end through a fixture that fills a MapEnv with numbers, a list, a
 * matrix, a fitted model, a point, a boolean, a circle and user functions. The fixture parses each
 * row's text, evaluates it under the row's Settings, and renders the result with show. A MathError
 * becomes "error: " plus its message, so one table can hold both results and failures.
 * Free-standing tests then check the helpers directly: arity messages, name splitting, tolerant
 * and exact comparisons, depth limits, long chains, hostile input, and PendingError propagation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "engine/parser.h"

namespace vellumo {
namespace {

// Twelve significant digits make pi print as 3.14159265359, which the tables compare as text.
std::string num(double x) {
  if (std::isnan(x)) return "nan";
  // -0 == 0 is true, so this assignment replaces a negative zero with a positive one before
  // printing.
  if (x == 0) x = 0;  // no "-0"
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", x);
  return buf;
}

// A zero imaginary part prints as a plain real. Otherwise the sign goes between the parts and the
// magnitude after it, so re 1, im -2 gives "1-2i" and re 0, im 1 gives "0+1i".
std::string num(const Complex& z) {
  if (z.isNaN()) return "nan";
  if (z.im == 0) return num(z.re);
  return num(z.re) + (z.im < 0 ? "-" : "+") + num(std::fabs(z.im)) + "i";
}

// A compact text of a value for comparisons: 2, 1+2i, [1, 2], [[1, 2], [3, 4]], (1, 2), 31#16.
std::string show(const Value& v) {
  // Joins the entries in the half-open range [from, to) with ", ", letting one helper print a
  // whole list or a single matrix row.
  auto join = [](const std::vector<Complex>& zs, size_t from, size_t to) {
    std::string s;
    for (size_t k = from; k < to; ++k) s += (k > from ? ", " : "") + num(zs[k]);
    return s;
  };
  switch (v.kind) {
    case ValueKind::Num:
      // The suffix appears only when the value carries a display base, so 0x1F shows as "31#16"
      // while 0x1F + 1 shows as "32".
      return num(v.z) + (v.base ? "#" + std::to_string(*v.base) : "");
    case ValueKind::Bool:
      return v.b ? "true" : "false";
    case ValueKind::List:
      return "[" + join(v.items, 0, v.items.size()) + "]";
    case ValueKind::Matrix: {
      std::string s = "[";
      // Data is read row-major: row r spans indices r*cols up to (r+1)*cols. For M = {1, 2, 3, 4}
      // with 2 columns, row 1 is indices 2 and 3, printed as "[3, 4]".
      for (int r = 0; r < v.rows; ++r) s += (r ? ", [" : "[") + join(v.data, r * v.cols, (r + 1) * v.cols) + "]";
      return s + "]";
    }
    case ValueKind::Point:
      return "(" + num(v.x) + ", " + num(v.y) + ")";
    default:
      // Kinds without a compact text, such as shapes and fitted models, print as their type word.
      return typeWord(v);
  }
}

// The tables read this linear model as 2t + 1: m(0) = 1, m(1) = 3 and m(2) = 5.
Fit lineFit() {
  Fit f;
  f.model = FitModel::Linear;
  f.coefs = {2, 1};
  f.r2 = 1;
  return f;
}

// Default settings, used by every row that names no other.
const Settings kReal{};
// Radians with complex results on: the rows that accept i and principal roots use this.
const Settings kComplex{AngleUnit::Rad, true};
// Degrees with complex results off, so sin(30) is 0.5 and 30° stays 30.
const Settings kDeg{AngleUnit::Deg, false};

class Eval : public ::testing::Test {
 protected:
  // set returns the environment, which lets the variables be chained in one statement.
  Eval() {
    env.set("a", Value::real(2))
        .set("b", Value::real(3))
        .set("x", Value::real(1))
        .set("L", Value::list({1, 2, 3}))
        .set("M", Value::matrix(2, 2, {1, 2, 3, 4}))
        .set("m", Value::fitOf(lineFit()))
        .set("P", Value::point(1, 2))
        .set("B", Value::boolean(true))
        .set("C", Value::shapeOf(Shape::circle({0, 0}, 1)));
    // User functions are stored as parsed bodies with their parameter names; "2t" relies on
    // implicit multiplication.
    env.define("f", {"t"}, parseExpression("2t"));
    env.define("g", {"u", "v"}, parseExpression("u - v"));
    // A zero-parameter function, so both k() and the arity error for k(1) can be checked.
    env.define("k", {}, parseExpression("7"));
    // Calls itself with no base case, so evaluating it can only end at the nesting limit.
    env.define("loop", {"t"}, parseExpression("loop(t) + 1"));
  }

  // Only MathError is turned into text; any other exception escapes and fails the test.
  std::string run(const std::string& text, const Settings& s = kReal) {
    try {
      return show(evaluate(parseExpression(text), env, s));
    } catch (const MathError& e) {
      return "error: " + e.message;
    }
  }

  // gtest builds a fresh fixture for each TEST_F, so names added in one test never reach another.
  MapEnv env;
};

// The settings pointer defaults to kReal, so two-field rows run in real radian mode.
struct Case {
  const char* text;
  const char* want;
  const Settings* settings = &kReal;
};

// Variadic so the braced rows, with their commas, pass through as one initializer. The do/while(0)
// makes the expansion a single statement, and each row's text labels its own failure.
#define EXPECT_TABLE(...)                                                              \
  do {                                                                                 \
    const Case cases[] = {__VA_ARGS__};                                                \
    for (const Case& c : cases) EXPECT_EQ(run(c.text, *c.settings), c.want) << c.text; \
  } while (0)

// Shows how a run of letters is read. "ab" is a·b = 6 and "ab(2)" is 2·3·2 = 12. "ba^2" gives 36 =
// (3·2)², so the power covers the whole split product, while "a(b)^2" squares only the bracket:
// 2·9 = 18.
TEST_F(Eval, NumbersNamesAndConstants) {
  EXPECT_TABLE(
      {"2 + 3*4", "14"}, {"2^10", "1024"}, {"0x1F", "31#16"}, {"0x1F + 1", "32"},  // arithmetic results carry no base
      {"-0b101", "-5"}, {"pi", "3.14159265359"}, {"tau", "6.28318530718"}, {"e", "2.71828182846"}, {"inf", "inf"},
      {"1/0", "inf"}, {"0/0", "nan"}, {"i", "error: i is only available in complex mode"}, {"i", "0+1i", &kComplex},
      {"xi", "error: i is only available in complex mode"}, {"2i + 1", "1+2i", &kComplex}, {"ab", "6"}, {"ab(2)", "12"},
      {"a(b + 1)", "8"}, {"2x(x + 1)", "4"}, {"a(b)^2", "18"},  // a·b², not (a·b)²
      {"ba^2", "36"}, {"api", "error: api is not defined."},    // pi is two letters, so it is no part
      {"xy", "error: xy is not defined."}, {"sinx", "error: sinx is not defined. Did you mean sin(x)?"},
      {"lnx", "error: lnx is not defined. Did you mean ln(x)?"}, {"(sin)", "error: sin is a function: write sin(x)"},
      {"f", "error: f is a function: write f(x)"}, {"det", "error: det is a function: write det(x)"},
      {"foo", "error: foo is not defined."}, {"foo(2)", "error: foo is not defined"},
      {"ab(1, 2)", "error: ab is not defined"}, {"x²", "1"},  // a superscript after a one-letter name is a power
      {"ab²", "error: ab² is not defined."});
}

// Defined names win: i reads 5 even in real mode, ab reads 10 instead of 6, and with T defined M^T
// is M² rather than the transpose.
TEST_F(Eval, DefinedNamesWinOverConstantsAndSplitting) {
  env.set("i", Value::real(5)).set("ab", Value::real(10)).set("T", Value::real(2));
  EXPECT_TABLE({"i", "5"}, {"ab", "10"}, {"M^T", "[[7, 10], [15, 22]]"});
}

// Checks that special angles come out exact, that the angle unit and complex mode are honoured,
// and how powers of negative numbers resolve. (-8)^(1/3) is the real cube root -2 in real mode but
// the principal root 1+1.732…i in complex mode. (-4)^0.5 has no real value and fails.
TEST_F(Eval, ExactAnglesAndModes) {
  EXPECT_TABLE(
      {"sin(pi)", "0"}, {"cos(pi/2)", "0"}, {"tan(pi/4)", "1"}, {"sin(180)", "0", &kDeg}, {"tan(90)", "inf", &kDeg},
      {"cos(90)", "0", &kDeg}, {"sin(30)", "0.5", &kDeg}, {"30°", "0.523598775598"}, {"30°", "30", &kDeg},
      {"sin 30°", "0.5"}, {"arcsin(1)", "90", &kDeg}, {"e^(i*pi)", "-1", &kComplex},
      {"sqrt(-4)", "error: sqrt(…) is not a real number (turn on complex mode to see it)"},
      {"sqrt(-4)", "0+2i", &kComplex}, {"ln(-1)", "error: ln(…) is not a real number (turn on complex mode to see it)"},
      {"(-8)^(1/3)", "-2"}, {"(-8)^(2/3)", "4"}, {"(-32)^0.2", "-2"}, {"(-8)^(1/3)", "1+1.73205080757i", &kComplex},
      {"(-4)^0.5", "error: This power is not a real number (turn on complex mode to see it)"}, {"(-2)^3", "-8"},
      {"[1, -8]^(1/3)", "[1, -2]"}, {"0^0", "1"}, {"(0/0)^0.5", "nan"});  // NaN is a value, not a real-mode failure
}

// Lists combine element by element, and a scalar on either side is applied to each entry.
// Mismatched lengths fail with both lengths quoted. max accepts either one list or separate
// arguments.
TEST_F(Eval, ListsBroadcast) {
  EXPECT_TABLE({"[]", "[]"}, {"[1, 2]*3", "[3, 6]"}, {"10 - [1, 2]", "[9, 8]"}, {"[1, 2]/[4, 8]", "[0.25, 0.25]"},
               {"[1, 2] + [3, 4, 5]", "error: Lists have different lengths (2 and 3)"}, {"2^[1, 2, 3]", "[2, 4, 8]"},
               {"-L", "[-1, -2, -3]"}, {"|[3, 4]|", "5"}, {"[1, 2, 3]!", "[1, 2, 6]"}, {"sin([0, pi])", "[0, 0]"},
               {"max([4, 9, 2])", "9"}, {"max(4, 9, 2)", "9"}, {"mod([7, 8], 3)", "[1, 2]"},
               {"mod([7, 8], [3, 5])", "[1, 3]"},
               {"mod([7, 8], [3, 5, 1])", "error: mod: lists have different lengths"},
               {"sin(m)", "error: sin works on numbers and lists, not a fitted model"},
               {"sin(M)", "error: sin works on numbers and lists, not a matrix"},
               {"[1, [2]]", "error: A list holds numbers; a matrix holds rows like [[1, 2], [3, 4]]"},
               {"[[1, 2], [3]]", "error: Every row of a matrix needs the same number of entries"},
               {"[[], []]", "error: Every row of a matrix needs the same number of entries"},
               {"[P]", "error: A list holds numbers; a matrix holds rows like [[1, 2], [3, 4]]"});
}

// M has determinant 1·4 − 2·3 = -2, so its inverse is [[4, -2], [-3, 1]] / -2 = [[-2, 1], [1.5,
// -0.5]]. Scaling a matrix by a number works, but adding a number to a matrix or dividing by one
// is refused.
TEST_F(Eval, Matrices) {
  EXPECT_TABLE(
      {"[[1, 2], [3, 4]]*[1, 1]", "[3, 7]"},
      {"[[1, 2], [3, 4]]*[1, 1, 1]", "error: Can't multiply 2×2 by 3×1: inner sizes must match"},
      {"[1, 1]*M", "error: Can't combine a matrix and a list with *"},
      {"M + L", "error: Can't combine a matrix and a list with +"}, {"M*M", "[[7, 10], [15, 22]]"},
      {"M^2", "[[7, 10], [15, 22]]"}, {"M^0", "[[1, 0], [0, 1]]"}, {"M^-1", "[[-2, 1], [1.5, -0.5]]"},
      {"M^-1*M", "[[1, 0], [0, 1]]"}, {"M^0.5", "error: A matrix power needs a whole number"},
      {"M^i", "error: A matrix power needs a whole number", &kComplex},
      {"[[1, 2, 3]]^2", "error: A matrix power needs a square matrix, not 1×3"},
      {"[[1, 2], [2, 4]]^-1", "error: This matrix has no inverse (its determinant is 0)"}, {"M^T", "[[1, 3], [2, 4]]"},
      {"[1, 2]^T", "[[1], [2]]"}, {"2^T", "error: ^T needs a matrix, not a number"}, {"M + M", "[[2, 4], [6, 8]]"},
      {"M - [[1, 2, 3]]", "error: Matrix sizes differ (2×2 and 1×3)"},
      {"M/M", "error: Matrices can't be divided: use inv(B)"}, {"M^M", "error: Can't raise a matrix to a matrix"},
      {"M*2", "[[2, 4], [6, 8]]"}, {"M/2", "[[0.5, 1], [1.5, 2]]"}, {"2M", "[[2, 4], [6, 8]]"},
      {"M + 1", "error: Can't add a number to a matrix"}, {"M - 1", "error: Can't subtract a number from a matrix"},
      {"1/M", "error: Can't combine a number and a matrix with /"},
      {"1 - M", "error: Can't combine a number and a matrix with -"},
      {"|M|", "error: |A| is ambiguous for a matrix: write det(A)"}, {"-M", "[[-1, -2], [-3, -4]]"}, {"det(M)", "-2"});
}

// Points behave like 2-vectors: they can be added, subtracted and scaled by a real number, and
// nothing else. A complex scale or coordinate is refused.
TEST_F(Eval, Points) {
  EXPECT_TABLE(
      {"(1, 2) + (3, 4)", "(4, 6)"}, {"(1, 2) - P", "(0, 0)"}, {"2(1, 2)", "(2, 4)"}, {"(1, 2)*3", "(3, 6)"},
      {"(1, 2)/2", "(0.5, 1)"}, {"-P", "(-1, -2)"},
      {"(1, 2)*(3, 4)", "error: Points can be added, subtracted and scaled by a number, not combined with * like this"},
      {"(1, 2) + 1", "error: Points can be added, subtracted and scaled by a number, not combined with + like this"},
      {"2/(1, 2)", "error: Points can be added, subtracted and scaled by a number, not combined with / like this"},
      {"(1, 2)*i", "error: Points can be added, subtracted and scaled by a number, not combined with * like this",
       &kComplex},
      {"(1, i)", "error: A point needs two real numbers: (x, y)", &kComplex},
      {"(1, L)", "error: A point needs two real numbers: (x, y)"},
      {"|P|", "error: |…| works on numbers and lists, not a point"},
      {"P!", "error: ! works on numbers and lists, not a point"});
}

// Chains combine plain numbers without building values and switch to whole
// values once a list, matrix or point joins: the switch may come at any link,
// in either direction, and a literal's display base never outlives arithmetic.
TEST_F(Eval, ChainsThatChangeKindPartWay) {
  // Each row traces to its result. "2*a - L/L + 1" is 4 − [1, 1, 1] + 1 = [4, 4, 4]. "det(M) + L -
  // 1" is -2 + [1, 2, 3] − 1 = [-2, -1, 0]. In "a + q + zz" only the first undefined name, q, is
  // reported.
  EXPECT_TABLE(
      {"1 + 2 + L", "[4, 5, 6]"}, {"L + 1 + 2", "[4, 5, 6]"}, {"1 + L*0 + 2", "[3, 3, 3]"},
      {"2*a - L/L + 1", "[4, 4, 4]"}, {"det(M) + L - 1", "[-2, -1, 0]"}, {"P + P - P", "(1, 2)"}, {"2*P*3", "(6, 12)"},
      {"a*P - (1, 1)", "(1, 3)"},
      {"1 + 2*P", "error: Points can be added, subtracted and scaled by a number, not combined with + like this"},
      {"M*[1, 1]*2", "[6, 14]"}, {"M*[1, 1] + 1", "[4, 8]"}, {"0xFF", "255#16"}, {"0xFF + 1", "256"},
      {"1 + 0xFF", "256"}, {"0b101*a", "10"}, {"x + B + C", "error: Can't do arithmetic with true/false"},
      {"a + q + zz", "error: q is not defined."}, {"q^zz", "error: q is not defined."}, {"a^b + x", "9"},
      {"L^a", "[1, 4, 9]"});
}

// The message names the first operand that cannot take part, so "C + m" blames the circle. 0.5! is
// Γ(1.5) = √π/2 ≈ 0.886, so ! extends past the whole numbers.
TEST_F(Eval, OtherKindsRefuseArithmetic) {
  EXPECT_TABLE(
      {"B + 1", "error: Can't do arithmetic with true/false"}, {"P + B", "error: Can't do arithmetic with true/false"},
      {"C*2", "error: Can't do arithmetic with a circle"}, {"2*m", "error: Can't do arithmetic with a fitted model"},
      {"C + m", "error: Can't do arithmetic with a circle"}, {"-B", "error: Can't negate true/false"},
      {"-C", "error: Can't negate a circle"}, {"(2i)!", "error: ! needs a real number", &kComplex}, {"5!", "120"},
      {"0.5!", "0.886226925453"});
}

// f(2)^2 squares the call, (2·2)² = 16, and m(2)^2 = 5² = 25. The subscript in log_2 sets the
// base, so log_2(8) = 3. Derivatives and solve are refused here as belonging to the symbolic
// engine.
TEST_F(Eval, CallsAndSpecialForms) {
  EXPECT_TABLE(
      {"f(3)", "6"}, {"f(L)", "[2, 4, 6]"}, {"g(5, 1)", "4"}, {"k()", "7"},
      {"f(1, 2)", "error: f takes 1 argument, got 2"}, {"g(1)", "error: g takes 2 arguments, got 1"},
      {"k(1)", "error: k takes 0 arguments, got 1"}, {"f(2)^2", "16"},  // a function call, not the rewrite a(b)^2
      {"m(2)", "5"}, {"m([0, 1])", "[1, 3]"}, {"m(2)^2", "25"}, {"m(1, 2)", "error: m takes 1 argument"},
      {"m(i)", "error: m needs a real number", &kComplex}, {"m(P)", "error: m works on numbers and lists, not a point"},
      {"f'(2)", "error: f' needs the symbolic engine"}, {"solve(x^2 = 4)", "error: solve needs the symbolic engine"},
      {"and(x > 0, x < 2)", "error: and joins conditions inside cases, like {x > 0 and x < 2: 1, 0}"},
      {"slopefield(x)", "error: slopefield is drawn on the graph and has no value of its own"},
      {"max(x = 2)", "error: A comparison like x = 2 only works inside solve(…)"}, {"log_2(8)", "3"},
      {"log_2([1, 8])", "[0, 3]"},
      {"log_10(-1)", "error: log_10 is not a real number (turn on complex mode to see it)"},
      {"log_2(1, 2)", "error: log_2 takes 1 argument"},
      {"log_2(P)", "error: log_2 works on numbers and lists, not a point"},
      {"mod(1)", "error: mod takes 2 arguments, got 1"}, {"sin()", "error: sin takes 1 argument, got 0"},
      {"loop(1)", "error: This calculation is nested too deeply"});
}

// Cases are tried in order and the first true condition picks its value. A trailing bare value is
// the default, and with no default an uncovered input fails. With x = 1, "{x < 0: -x, x = 1: 10,
// 3}" gives 10.
TEST_F(Eval, Piecewise) {
  EXPECT_TABLE({"{x < 0: -x}", "error: No case covers this value"},
               {"{x > 0: 1, foo}", "1"},  // later values are never evaluated
               {"{x < 0: foo, 2}", "2"}, {"{x < 0: -x, x = 1: 10, 3}", "10"}, {"{0 < x < 2: 1, 0}", "1"},
               {"{x > 5 or x < 2: 1, 0}", "1"}, {"{x > 5 and foo > 0: 1, 0}", "0"},  // and stops at the first failure
               {"if(x > 0, 1, 0)", "1"}, {"{x = 1 + 1e-12: 1, 0}", "1"},  // conditions compare with tolerance
               {"{x != 1 + 1e-12: 1, 0}", "0"},
               {"{i > 0: 1, 0}", "error: A condition compares real numbers", &kComplex},
               {"{L > 0: 1, 0}", "error: A condition compares real numbers"},
               {"piecewise(1, 2)", "error: A case needs a condition, like x < 0"});
}

// The step defaults to 1 and may be negative. In doubles 0.3/0.1 is 2.9999999999999996, so a plain
// floor would drop the last term of the 0.1-step row. 1 to 10001 would make 10001 terms, one over
// the cap.
TEST_F(Eval, Seq) {
  EXPECT_TABLE({"seq(n^2, n, 1, 4)", "[1, 4, 9, 16]"}, {"seq(n, n, 1, 1)", "[1]"},
               {"seq(n, n, 0, 1, 0.25)", "[0, 0.25, 0.5, 0.75, 1]"},
               {"seq(n, n, 0, 0.3, 0.1)", "[0, 0.1, 0.2, 0.3]"},  // the count allows for rounding
               {"seq(n, n, 3, 1, -1)", "[3, 2, 1]"}, {"seq(a n, n, 1, 3)", "[2, 4, 6]"},
               {"seq(n, n, 5, 1)", "error: seq: the step must head from the start towards the end"},
               {"seq(n, n, 1, 5, 0)", "error: seq: the step must head from the start towards the end"},
               {"seq(n, n, 1, 10001)", "error: seq makes at most 10000 terms"},
               {"seq(n, n, 1, inf)", "error: seq makes at most 10000 terms"},
               {"seq(n, n, 1)", "error: Write seq(expression, n, from, to), like seq(n^2, n, 1, 10)"},
               {"seq(n, 2, 1, 3)", "error: Write seq(expression, n, from, to), like seq(n^2, n, 1, 10)"},
               {"seq(n, n, i, 3)", "error: seq needs a real number there", &kComplex},
               {"seq(L, n, 1, 3)", "error: seq: each term must be a number"});
}

// The result starts with the start value and adds one entry per step. f doubles, so 0.5 becomes 1,
// 2 and 4 over 3 steps, giving four entries. With 0 steps only the start remains. A NaN step
// result is kept, not reported as an error.
TEST_F(Eval, Iterate) {
  EXPECT_TABLE({"iterate(f, 0.5, 3)", "[0.5, 1, 2, 4]"}, {"cobweb(f, 1, 0)", "[1]"}, {"iterate(m, 0, 2)", "[0, 1, 3]"},
               {"iterate(cos, 0, 1)", "[0, 1]"}, {"iterate(sqrt, -1, 2)", "[-1, nan, nan]"},
               {"iterate(f, 1)", "error: Write iterate(f, start, steps), like iterate(f, 0.5, 20)"},
               {"iterate(2, 1, 1)", "error: iterate needs the name of a function of one variable, like f"},
               {"iterate(g, 1, 1)", "error: iterate needs the name of a function of one variable; g isn't one"},
               {"cobweb(a, 1, 1)", "error: cobweb needs the name of a function of one variable; a isn't one"},
               {"iterate(f, 1, 1.5)", "error: iterate: the number of steps must be a whole number from 0 to 10000"},
               {"iterate(f, 1, 10001)", "error: iterate: the number of steps must be a whole number from 0 to 10000"},
               {"iterate(f, L, 1)", "error: iterate needs a real number there"});
}

// Covers each message shape: exactly one argument, the plural, "at least" for an unbounded
// maximum, and an en-dash range.
TEST(Evaluator, CheckArityMessages) {
  struct Case {
    int min, max, count;
    const char* message;
  };
  const Case cases[] = {
      {1, 1, 2, "h takes 1 argument, got 2"},
      {2, 2, 1, "h takes 2 arguments, got 1"},
      {1, kUnbounded, 0, "h takes at least 1 arguments, got 0"},
      {1, 3, 4, "h takes 1–3 arguments, got 4"},
  };
  for (const Case& c : cases) {
    try {
      Evaluator::checkArity("h", c.min, c.max, c.count);
      // Reached only if checkArity accepted a count that the row says is wrong.
      ADD_FAILURE() << c.message;
    } catch (const MathError& e) {
      EXPECT_EQ(e.message, c.message);
    }
  }
  // With kUnbounded as the maximum, any count at or above the minimum passes.
  EXPECT_NO_THROW(Evaluator::checkArity("h", 1, kUnbounded, 50));
}

// A name splits only if every piece is known, and a name that is itself known is kept whole, so
// ab2 is not broken up. "ac" fails on the unknown c, and "a2" and "a_b" fail because digits and
// underscores are not split off.
TEST(Evaluator, SplitName) {
  auto known = [](const std::string& n) { return n == "a" || n == "b" || n == "θ" || n == "ab2"; };
  struct Case {
    const char* name;
    const char* parts;  // joined by "|"; "-" for nothing
  };
  const Case cases[] = {{"ab", "a|b"}, {"ba", "b|a"}, {"aθb", "a|θ|b"}, {"ab2", "ab2"}, {"a", "a"},
                        {"c", "-"},    {"ac", "-"},   {"a2", "-"},      {"a_b", "-"}};
  for (const Case& c : cases) {
    auto parts = splitName(c.name, known);
    // "-" stands for an empty result, matching the table's marker.
    std::string got = "-";
    if (parts) {
      got.clear();
      for (size_t k = 0; k < parts->size(); ++k) got += (k ? "|" : "") + (*parts)[k];
    }
    EXPECT_EQ(got, c.parts) << c.name;
  }
}

// Conditions compare with a tolerance. 1 and 1 + 1e-10 count as equal, so < is false and <= is
// true. 1 and 1.01 differ. 1e12 and 1e12 + 1 count as equal, so the tolerance grows with the size
// of the values rather than being a fixed gap.
TEST(Evaluator, ConditionHolds) {
  struct Case {
    const char* op;
    double x, y;
    bool want;
  };
  const Case cases[] = {
      {"=", 1, 1 + 1e-10, true},  {"=", 1, 1.01, false}, {"!=", 1, 1 + 1e-10, false}, {"<", 1, 1 + 1e-10, false},
      {"<", 1, 2, true},          {">", 2, 1, true},     {">", 1 + 1e-10, 1, false},  {"<=", 1 + 1e-10, 1, true},
      {">=", 1, 1 + 1e-10, true}, {"<=", 2, 1, false},   {"=", 1e12, 1e12 + 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(conditionHolds(c.op, c.x, c.y), c.want) << c.op << " " << c.x << " " << c.y;
}

// Every relation against every ordering of its sides, at line level and inside conditions,
// and points that differ in one coordinate at a time.
TEST(Evaluator, EveryRelationAgainstEveryOrdering) {
  // less and equal describe a against b; greater is derived from them.
  struct Order {
    double a, b;
    bool less, equal;
  };
  const Order orders[] = {{1, 2, true, false}, {2, 2, false, true}, {3, 2, false, false}};
  for (const Order& o : orders) {
    const bool greater = !o.less && !o.equal;
    const std::pair<const char*, bool> relations[] = {
        {"=", o.equal}, {"!=", !o.equal},          {"<", o.less},
        {">", greater}, {"<=", o.less || o.equal}, {">=", greater || o.equal},
    };
    // The integer pairs are far apart or identical, so the exact line-level comparison and the
    // tolerant condition must agree on every relation.
    for (const auto& [op, want] : relations) {
      EXPECT_EQ(compareValues(op, Value::real(o.a), Value::real(o.b)), want) << o.a << " " << op << " " << o.b;
      EXPECT_EQ(conditionHolds(op, o.a, o.b), want) << o.a << " " << op << " " << o.b;
    }
  }
  // Each other point differs from p in a single coordinate, so each coordinate must be compared;
  // only = and != are tried on points.
  const Value p = Value::point(1, 2);
  for (const auto& [q, same] :
       {std::pair{Value::point(1, 2), true}, {Value::point(1, 3), false}, {Value::point(0, 2), false}}) {
    EXPECT_EQ(compareValues("=", p, q), same) << q.x << ", " << q.y;
    EXPECT_EQ(compareValues("!=", p, q), !same) << q.x << ", " << q.y;
  }
}

// Numbers are equal within about 1e-12 relative: 1e-13 off is equal and 1e-11 off is not, and at
// 1e20 a gap of 1e5 still counts as equal. Points are compared absolutely. Values of different
// kinds, or matrices of different shapes, are never equal.
TEST(Evaluator, ValuesEqualAndCompare) {
  EXPECT_TRUE(valuesEqual(Value::real(1), Value::real(1 + 1e-13)));
  EXPECT_FALSE(valuesEqual(Value::real(1), Value::real(1 + 1e-11)));
  EXPECT_TRUE(valuesEqual(Value::number({1e20, 0}), Value::number({1e20 + 1e5, 0})));
  EXPECT_TRUE(valuesEqual(Value::point(1, 2), Value::point(1 + 1e-13, 2)));
  EXPECT_FALSE(valuesEqual(Value::point(1e6, 2), Value::point(1e6 + 1e-9, 2)));  // absolute for points
  EXPECT_TRUE(valuesEqual(Value::list({1, 2}), Value::list({1, 2})));
  EXPECT_FALSE(valuesEqual(Value::list({1, 2}), Value::list({1, 2, 3})));
  EXPECT_FALSE(valuesEqual(Value::matrix(1, 2, {1, 2}), Value::matrix(2, 1, {1, 2})));
  EXPECT_FALSE(valuesEqual(Value::boolean(true), Value::real(1)));
  EXPECT_TRUE(valuesEqual(Value::boolean(false), Value::boolean(false)));
  EXPECT_TRUE(valuesEqual(Value::shapeOf(Shape::circle({0, 0}, 1)), Value::shapeOf(Shape::circle({0, 0}, 1))));
  EXPECT_FALSE(valuesEqual(Value::shapeOf(Shape::circle({0, 0}, 1)), Value::shapeOf(Shape::circle({0, 0}, 2))));
  EXPECT_FALSE(valuesEqual(Value::real(1), Value::list({1})));

  EXPECT_TRUE(compareValues("=", Value::real(2), Value::real(2)));
  // != across kinds simply answers true, while an ordering across kinds throws, as the messages
  // below show.
  EXPECT_TRUE(compareValues("!=", Value::real(2), Value::list({2})));
  EXPECT_TRUE(compareValues("<", Value::real(1), Value::real(2)));
  EXPECT_TRUE(compareValues("<", Value::real(1), Value::real(1 + 1e-15)));  // no tolerance at line level
  EXPECT_TRUE(compareValues(">=", Value::real(2), Value::real(2)));
  // Returns the thrown message, or "no error" when the comparison succeeds.
  auto message = [](const std::string& op, const Value& a, const Value& b) {
    try {
      compareValues(op, a, b);
    } catch (const MathError& e) {
      return e.message;
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("<", Value::real(1), Value::list({1})), "< compares numbers, not a list");
  EXPECT_EQ(message(">=", Value::point(1, 2), Value::real(1)), ">= compares numbers, not a point");
  EXPECT_EQ(message("<", Value::number({0, 1}), Value::real(1)), "Complex numbers can't be compared with <");
}

// A flat chain of 20000 additions must not count as nesting, while nesting past the bound must
// fail with a message rather than exhaust the stack.
TEST(Evaluator, DeepTreesAndLongChains) {
  // A 20 000-term sum is a chain, not nesting: it evaluates.
  std::string sum = "1";
  for (int k = 0; k < 20000; ++k) sum += "+1";
  EXPECT_EQ(evaluate(parseExpression(sum)).z.re, 20001);
  // The deepest tree the parser accepts evaluates too.
  std::string deep = "1";
  for (int k = 0; k < 60; ++k) deep = "-(" + deep + ")";
  EXPECT_EQ(evaluate(parseExpression(deep)).z.re, 1);
  // Hand-built trees deeper than the bound fail with a message.
  NodePtr n = Node::num(1);
  // Built directly as nodes so the depth is not limited by what the parser accepts.
  for (int k = 0; k < 5000; ++k) n = Node::unary(n);
  try {
    evaluate(n);
    ADD_FAILURE();
  } catch (const MathError& e) {
    EXPECT_EQ(e.message, "This calculation is nested too deeply");
  }
  // The failure leaves the depth count balanced: the next evaluation works.
  EXPECT_EQ(evaluate(parseExpression("2+2")).z.re, 4);
}

// Chains are folded from a list of their links, kept on the stack up to a
// length and on the heap beyond it: around that length every operator must
// still meet its own operand, in order.
TEST(Evaluator, LongChainsKeepEachOperatorWithItsOperand) {
  // Several consecutive link counts are tried, so a slip where the chain's storage changes shows
  // up at some count.
  for (int links : {1, 15, 16, 17, 18, 40}) {
    // 1 - 2 + 4 - 8 …: a sign paired with the wrong power of two changes the sum.
    std::string text = "1";
    double want = 1;
    for (int k = 1; k <= links; ++k) {
      // Powers of two are exact in doubles, so the expected sum is exact. For 3 links the text is
      // 1 - 2 + 4 - 8 and want is -5.
      const double term = std::ldexp(1.0, k);
      text += (k % 2 ? " - " : " + ") + std::to_string(static_cast<long long>(term));
      want += k % 2 ? -term : term;
    }
    EXPECT_EQ(evaluate(parseExpression(text)).z.re, want) << links << " links";
    // Matrix products do not commute: A·B·A·… differs from any other order.
    std::string product = "[[1, 1], [0, 1]]";
    // Holds the expected product in integers. Factor k is [[1, 0], [1, 1]] for odd k and [[1, 1],
    // [0, 1]] for even k, matching the text being built.
    long long m[2][2] = {{1, 1}, {0, 1}};
    for (int k = 1; k <= links; ++k) {
      const bool a = k % 2 == 0;
      product += a ? " * [[1, 1], [0, 1]]" : " * [[1, 0], [1, 1]]";
      const long long f[2][2] = {{1, a ? 1 : 0}, {a ? 0 : 1, 1}};
      long long next[2][2] = {{m[0][0] * f[0][0] + m[0][1] * f[1][0], m[0][0] * f[0][1] + m[0][1] * f[1][1]},
                              {m[1][0] * f[0][0] + m[1][1] * f[1][0], m[1][0] * f[0][1] + m[1][1] * f[1][1]}};
      // next is filled completely before being copied back, so no entry of m is overwritten while
      // still needed. After k = 1, m is [[2, 1], [1, 1]].
      std::memcpy(m, next, sizeof m);
    }
    Value v = evaluate(parseExpression(product));
    ASSERT_TRUE(v.isMatrix()) << links << " links";
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) EXPECT_EQ(v.at(r, c).re, static_cast<double>(m[r][c])) << links << " links";
  }
}

// Every input must either give a value or throw a MathError with a non-empty message. Any other
// exception escapes and fails the test. Each text is run under both real radians and complex
// degrees.
TEST(Evaluator, HostileInputEndsInAValueOrAMessage) {
  const std::string texts[] = {
      "1e999 - 1e999",
      "0x" + std::string(400, 'f'),
      std::string(400, '9') + "!",
      "(-1)^(1e300)",
      "2^2^2^2^2^2",
      "αβγ",
      "ñ(2)",
      "𝑥 + 1",
      "\xF0\x9F",
      "[[1, 2], [3, 4]]^(2^40)",
      "[[2]]^-(2^62)",
      "seq(seq(n, n, 1, 3), m, 1, 2)",
      "iterate(iterate, 1, 1)",
      "sin^2 sin^2 x",
      "|||x|||",
      std::string(300, '-') + "1",
      "x(x(x(x(1))))",
      "0^-1 + 0^i",
      "e^(1e308 i)",
      "log_0(5)",
  };
  MapEnv env;
  env.set("x", Value::real(0.5));
  for (const Settings& s : {kReal, Settings{AngleUnit::Deg, true}}) {
    for (const auto& t : texts) {
      try {
        // Parsing happens inside the try too, so parse failures must also be MathErrors with text.
        evaluate(parseStatement(t).expr, env, s);
      } catch (const MathError& e) {
        EXPECT_FALSE(e.message.empty()) << t;
      }
    }
  }
}

TEST(Evaluator, PendingPassesThrough) {
  // The lookup throws PendingError for s and knows no other name, so the addition reaches s after
  // evaluating 2.
  FunctionEnv env(
      [](const std::string& name) -> std::optional<Value> {
        if (name == "s") throw PendingError();
        return std::nullopt;
      },
      nullptr);
  // PendingError must reach the caller as itself rather than being turned into a MathError.
  EXPECT_THROW(evaluate(parseExpression("2 + s"), env), PendingError);
}

}  // namespace
}  // namespace vellumo
