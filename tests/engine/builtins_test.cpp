/*
 * Checks the engine's built-in function tables, first by calling entries directly and then through
 * the parser and evaluator. Small helpers look an entry up by name, throw if it is missing, and
 * call its function with radian settings unless others are given. Each test therefore reads as a
 * name, its arguments and an expected result. Table-driven cases compare exact results, error
 * messages caught by messageOf, arity bounds and the order of the name lists. The last test
 * parses, evaluates and formats text, so it checks what a user would actually see, error messages
 * included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "engine/format.h"
#include "engine/parser.h"
#include "tests/engine/table_test_util.h"

namespace vellumo {
namespace {

// Serves as the expected result of factorial(171), which overflows, and as a non-whole argument
// that lcm must refuse.
constexpr double kInf = std::numeric_limits<double>::infinity();
using testing_util::kDeg;
using testing_util::kRad;

using testing_util::messageOf;

// Calls the entry directly, bypassing the evaluator's arity and real-mode checks. A missing name
// throws runtime_error, so a misspelt name fails the test instead of dereferencing null.
Complex scalar(const std::string& name, std::vector<Complex> args, const Settings& s = kRad) {
  const ScalarEntry* e = findScalar(name);
  if (!e) throw std::runtime_error("no scalar entry " + name);
  return e->fn(args, s);
}

// Works for every table whose entries take and return Value; find is one of the lookup functions,
// such as findMatrix.
Value call(const ValueEntry* (*find)(std::string_view), const std::string& name, std::vector<Value> args,
           const Settings& s = kRad) {
  const ValueEntry* e = find(name);
  if (!e) throw std::runtime_error("no entry " + name);
  return e->fn(args, s);
}

Value matrixFn(const std::string& name, std::vector<Value> args) { return call(findMatrix, name, std::move(args)); }

// These constructors keep the case tables below compact.
Value num(double x) { return Value::real(x); }
Value lst(std::vector<Complex> items) { return Value::list(std::move(items)); }
Value mat(int r, int c, std::vector<Complex> d) { return Value::matrix(r, c, std::move(d)); }

TEST(ScalarTable, ValuesOfRealArguments) {
  struct Case {
    const char* name;
    std::vector<Complex> args;
    double want;
  };
  // Worked cases: root(-8, -3) is 1/∛(-8) = -0.5. mod takes the sign of the divisor, so mod(-7, 3)
  // = 2 and mod(7, -3) = -2. Halves round upward, so 2.5 gives 3 and -2.5 gives -2. The
  // 0.49999999999999994 case must give 0, which floor(x + 0.5) would not, because that sum rounds
  // to 1.0. nCr gives 0 when k > n or k < 0. gcd of a lone -4 keeps its sign, while lcm uses
  // magnitudes: lcm(-4, 6) = 12.
  const Case cases[] = {
      {"root", {-8, 3}, -2},
      {"root", {-8, -3}, -0.5},
      {"root", {16, 4}, 2},
      {"mod", {-7, 3}, 2},
      {"mod", {7, -3}, -2},
      {"mod", {7.5, 2}, 1.5},
      {"round", {2.5}, 3},
      {"round", {-2.5}, -2},
      {"round", {0.49999999999999994}, 0},
      {"floor", {-1.5}, -2},
      {"ceil", {-1.5}, -1},
      {"sign", {0}, 0},
      {"sign", {-3}, -1},
      {"nCr", {5, 7}, 0},
      {"nCr", {5, -1}, 0},
      {"nCr", {52, 5}, 2598960},
      {"ncr", {10, 3}, 120},
      {"nPr", {5, 2}, 20},
      {"npr", {5, 6}, 0},
      {"factorial", {171}, kInf},
      {"factorial", {5}, 120},
      {"gcd", {12, 18, 8}, 2},
      {"gcd", {-4}, -4},
      {"gcd", {0, 0}, 0},
      {"lcm", {4, 6, 10}, 60},
      {"lcm", {-4, 6}, 12},
      {"lcm", {0, 5}, 0},
      {"min", {3, 1, 2}, 1},
      {"max", {3, 9, 2}, 9},
      {"abs", {-3}, 3},
      {"log", {1000}, 3},
      {"ln", {1}, 0},
      {"cbrt", {-8}, -2},
      {"sqrt", {9}, 3},
      {"exp", {0}, 1},
  };
  for (const Case& c : cases) {
    Complex got = scalar(c.name, c.args);
    // Equality is exact, not approximate, and every result in the table must be purely real.
    EXPECT_EQ(got.re, c.want) << c.name;
    EXPECT_EQ(got.im, 0) << c.name;
  }
  // Non-whole arguments follow the gamma function: 0.5! = Γ(1.5) = √π/2 ≈ 0.886226925453.
  EXPECT_NEAR(scalar("factorial", {0.5}).re, 0.886226925453, 1e-12);
  // A NaN anywhere propagates instead of being skipped; the two checks put it first for max and
  // last for min.
  EXPECT_TRUE(std::isnan(scalar("max", {std::nan(""), 1}).re));
  EXPECT_TRUE(std::isnan(scalar("min", {1, std::nan("")}).re));
}

// In degrees, arcsin(1) is exactly 90. degrees(x) reads x as degrees and converts it to the
// current unit, so degrees(180) is π under radians and stays 180 under degrees. sin(180°) and
// cos(π/2) must come out exactly 0, with no tiny remainder.
TEST(ScalarTable, AnglesFollowTheSetting) {
  EXPECT_EQ(scalar("arcsin", {1}, kDeg).re, 90);
  EXPECT_NEAR(scalar("arctan", {1}, kRad).re, M_PI / 4, 1e-15);
  EXPECT_EQ(scalar("asin", {1}, kDeg).re, 90);  // alias
  EXPECT_EQ(scalar("arg", {-1}, kDeg).re, 180);
  EXPECT_NEAR(scalar("degrees", {180}, kRad).re, M_PI, 1e-15);
  EXPECT_EQ(scalar("degrees", {180}, kDeg).re, 180);
  EXPECT_EQ(scalar("sin", {180}, kDeg).re, 0);
  EXPECT_EQ(scalar("cos", {M_PI / 2}, kRad).re, 0);
}

TEST(ScalarTable, ComplexResultsAreLeftToTheRealModeCheck) {
  // The evaluator rejects these in real mode; the table gives the principal value.
  Complex r = scalar("root", {-16, 4});
  // The principal fourth root of -16 is 2·e^(iπ/4) = √2 + √2·i.
  EXPECT_NEAR(r.re, std::sqrt(2), 1e-12);
  EXPECT_NEAR(r.im, std::sqrt(2), 1e-12);
  Complex s = scalar("sqrt", {-4});
  EXPECT_EQ(s.re, 0);
  EXPECT_EQ(s.im, 2);
  Complex l = scalar("log", {-1});
  // log is base 10: ln(-1) = iπ, and dividing by ln 10 leaves an imaginary part of π/ln 10.
  EXPECT_NEAR(l.im, M_PI / std::log(10), 1e-15);
  Complex c = scalar("conj", {Complex(1, 2)});
  EXPECT_EQ(c.im, -2);
  EXPECT_EQ(scalar("re", {Complex(1, 2)}).re, 1);
  EXPECT_EQ(scalar("im", {Complex(1, 2)}).re, 2);
  EXPECT_EQ(scalar("abs", {Complex(3, 4)}).re, 5);
}

// Messages must match word for word. Each case hits a different refusal: a zero root index, a
// non-whole index, a zero divisor, a complex argument, or a non-finite value (kInf is not whole).
TEST(ScalarTable, ArgumentChecks) {
  struct Case {
    const char* name;
    std::vector<Complex> args;
    const char* message;
  };
  // The imaginary unit is the complex argument that the real-only functions must reject.
  const Complex i(0, 1);
  const Case cases[] = {
      {"root", {8, 0}, "root(x, 0) is undefined"},        {"root", {8, 2.5}, "root needs whole numbers"},
      {"mod", {1, 0}, "mod by 0 is undefined"},           {"mod", {i, 2}, "mod needs real numbers"},
      {"floor", {i}, "floor needs real numbers"},         {"min", {1, i}, "min needs real numbers"},
      {"factorial", {i}, "factorial needs real numbers"}, {"gcd", {1.5, 3}, "gcd needs whole numbers"},
      {"lcm", {2, kInf}, "lcm needs whole numbers"},      {"nCr", {5.5, 2}, "nCr needs whole numbers"},
      {"ncr", {5, i}, "ncr needs whole numbers"},         {"nPr", {5, 0.5}, "nPr needs whole numbers"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(messageOf([&] { scalar(c.name, c.args); }), c.message) << c.name;
  }
}

// The order of scalarNames is pinned at both ends: it starts with the trig functions and degrees,
// and it ends with npr followed by the extra inverse functions and their aliases.
TEST(ScalarTable, AritiesAndOrder) {
  const std::vector<std::string> first = {"sin", "cos", "tan", "sec", "csc", "cot", "degrees"};
  ASSERT_GE(scalarNames().size(), first.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), scalarNames().begin()));
  // The inverse functions beyond the first table come after its aliases.
  const std::vector<std::string> last = {"npr",  "arcsec", "arccsc", "arccot",  "asinh",   "acosh",  "atanh",
                                         "asec", "acsc",   "acot",   "arcsinh", "arccosh", "arctanh"};
  ASSERT_GE(scalarNames().size(), last.size());
  // Compares the tail by starting at end() minus the tail's length; the cast makes the iterator
  // arithmetic signed.
  EXPECT_TRUE(std::equal(last.begin(), last.end(), scalarNames().end() - static_cast<long>(last.size())));
  EXPECT_EQ(findScalar("root")->minArgs, 2);
  // kUnbounded marks variadic entries such as max.
  EXPECT_EQ(findScalar("max")->maxArgs, kUnbounded);
  EXPECT_EQ(findScalar("gcd")->minArgs, 1);
  EXPECT_EQ(findScalar("sin")->maxArgs, 1);
  // mean is absent here because statistics live in their own table.
  EXPECT_EQ(findScalar("mean"), nullptr);
}

TEST(Tables, EntriesRefuseWrongArgumentCounts) {
  // Callers other than the evaluator may skip the arity check: no entry may read past its arguments.
  EXPECT_EQ(messageOf([] { findScalar("root")->fn({8}, kRad); }), "root takes 2 arguments, got 1");
  EXPECT_EQ(messageOf([] { findMatrix("det")->fn({}, kRad); }), "det takes 1 argument, got 0");
  // An entry with an optional third argument reports its range with an en dash, "2–3".
  EXPECT_EQ(messageOf([] { findShape("circle")->fn({Value::point(0, 0)}, kRad); }),
            "circle takes 2–3 arguments, got 1");
  EXPECT_EQ(messageOf([] { findStatistic("polyreg")->fn({}, kRad); }), "polyreg takes 3 arguments, got 0");
  // The loop covers every scalar name, so any new entry that needs arguments must also refuse an
  // empty list. The comparison assumes messageOf yields "(no error)" when nothing was thrown.
  for (const auto& n : scalarNames()) {
    const ScalarEntry* e = findScalar(n);
    if (e->minArgs > 0) EXPECT_NE(messageOf([&] { e->fn({}, kRad); }), "(no error)") << n;
  }
}

TEST(MatrixTable, LinearAlgebra) {
  // For [[1,2],[2,4]]: det = 1·4 − 2·2 = 0. rref subtracts twice row one from row two, giving
  // [[1,2],[0,0]], and rank is 1.
  Value singular = mat(2, 2, {1, 2, 2, 4});
  EXPECT_EQ(matrixFn("det", {singular}).z.re, 0);
  // det([[1,2],[3,4]]) = 1·4 − 2·3 = −2, and its trace is 1 + 4 = 5.
  EXPECT_EQ(matrixFn("det", {mat(2, 2, {1, 2, 3, 4})}).z.re, -2);
  Value r = matrixFn("rref", {singular});
  EXPECT_EQ(r.data, (std::vector<Complex>{1, 2, 0, 0}));
  EXPECT_EQ(matrixFn("rank", {singular}).z.re, 1);
  EXPECT_EQ(matrixFn("trace", {mat(2, 2, {1, 2, 3, 4})}).z.re, 5);
  Value t = matrixFn("transpose", {lst({1, 2, 3})});  // a list is one row
  EXPECT_EQ(t.rows, 3);
  EXPECT_EQ(t.cols, 1);
  Value id = matrixFn("identity", {num(3)});
  EXPECT_EQ(id.rows, 3);
  EXPECT_EQ(id.at(2, 2).re, 1);
  EXPECT_EQ(id.at(0, 2).re, 0);
  // det([[4,7],[2,6]]) = 24 − 14 = 10, so the inverse is [[0.6, −0.7], [−0.2, 0.4]]; the checks
  // read entries (0,0) and (1,0).
  Value inv = matrixFn("inv", {mat(2, 2, {4, 7, 2, 6})});
  EXPECT_NEAR(inv.at(0, 0).re, 0.6, 1e-15);
  EXPECT_NEAR(inv.at(1, 0).re, -0.2, 1e-15);
  // 1·4 + 2·5 + 3·6 = 32.
  EXPECT_EQ(matrixFn("dot", {lst({1, 2, 3}), lst({4, 5, 6})}).z.re, 32);
  // No conjugation: i·i = −1.
  EXPECT_EQ(matrixFn("dot", {lst({Complex(0, 1)}), lst({Complex(0, 1)})}).z.re, -1);
  // The cross product of the x and y unit vectors is the z unit vector, returned in items as a
  // list rather than in z.
  EXPECT_EQ(matrixFn("cross", {lst({1, 0, 0}), lst({0, 1, 0})}).items, (std::vector<Complex>{0, 0, 1}));
  EXPECT_EQ(matrixFn("norm", {lst({3, 4})}).z.re, 5);
  // norm also takes a single complex number and returns its modulus: |3 + 4i| = 5.
  EXPECT_EQ(matrixFn("norm", {Value::number(Complex(3, 4))}).z.re, 5);
}

TEST(MatrixTable, IntegerFunctions) {
  // 360 = 2³·3²·5, so repeated factors are listed in ascending order.
  EXPECT_EQ(matrixFn("primefactors", {num(360)}).items, (std::vector<Complex>{2, 2, 2, 3, 3, 5}));
  EXPECT_EQ(matrixFn("primefactors", {num(97)}).items, (std::vector<Complex>{97}));
  // Trial division up to the smaller factor, then a large prime remainder.
  EXPECT_EQ(matrixFn("primefactors", {num(1000002936999811.0)}).items, (std::vector<Complex>{1000003, 999999937}));
  // A single-item result means the number comes back as its own only factor.
  EXPECT_EQ(matrixFn("primefactors", {num(1e15 + 37)}).items, (std::vector<Complex>{1e15 + 37}));
  EXPECT_EQ(matrixFn("divisors", {num(12)}).items, (std::vector<Complex>{1, 2, 3, 4, 6, 12}));
  EXPECT_EQ(matrixFn("divisors", {num(1)}).items, (std::vector<Complex>{1}));
  // 36 is a square, so its root, 6, appears only once.
  EXPECT_EQ(matrixFn("divisors", {num(36)}).items, (std::vector<Complex>{1, 2, 3, 4, 6, 9, 12, 18, 36}));
  struct Prime {
    double n;
    bool prime;
  };
  // 0, 1 and negatives are not prime. 25 and 49 are squares of primes, so trial division must
  // reach the square root to catch them. 3·1000000007 is composite.
  const Prime primes[] = {{1, false},
                          {2, true},
                          {3, true},
                          {4, false},
                          {25, false},
                          {49, false},
                          {97, true},
                          {-7, false},
                          {0, false},
                          {1000000007, true},
                          {1000000007.0 * 3, false}};
  for (const Prime& p : primes) {
    Value v = matrixFn("isprime", {num(p.n)});
    // isprime returns a Bool value, not 0 or 1.
    EXPECT_EQ(v.kind, ValueKind::Bool);
    EXPECT_EQ(v.b, p.prime) << p.n;
  }
  // The base functions keep the numeric value and record a display base; dec clears that base
  // again.
  Value h = matrixFn("hex", {num(255)});
  EXPECT_EQ(h.z.re, 255);
  EXPECT_EQ(h.base, 16);
  EXPECT_EQ(matrixFn("bin", {num(5)}).base, 2);
  EXPECT_EQ(matrixFn("oct", {num(8)}).base, 8);
  EXPECT_EQ(matrixFn("base", {num(255), num(36)}).base, 36);
  Value d = matrixFn("dec", {Value::number(Complex(31), 16)});
  EXPECT_EQ(d.z.re, 31);
  EXPECT_FALSE(d.base.has_value());
}

// Messages name the shape as rows×cols and the kind of the wrong argument.
TEST(MatrixTable, ArgumentChecks) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* message;
  };
  const Value list3 = lst({1, 2, 3});
  const Case cases[] = {
      {"det", {num(5)}, "det needs a matrix, not a number"},
      {"det", {list3}, "det needs a square matrix, not 1×3"},
      {"trace", {mat(2, 3, {1, 2, 3, 4, 5, 6})}, "trace needs a square matrix, not 2×3"},
      {"inv", {mat(2, 3, {1, 2, 3, 4, 5, 6})}, "inv needs a square matrix, not 2×3"},
      {"inv", {mat(2, 2, {1, 2, 2, 4})}, "This matrix has no inverse (its determinant is 0)"},
      {"rank", {Value::boolean(true)}, "rank needs a matrix, not true/false"},
      {"identity", {num(0)}, "identity needs a whole number of at least 1"},
      {"identity", {num(2.5)}, "identity needs a whole number of at least 1"},
      {"identity", {list3}, "identity needs a number, not a list"},
      {"identity", {num(5000)}, "identity goes up to 1000"},
      {"dot", {list3, lst({1, 2})}, "dot needs lists of the same length (3 and 2)"},
      {"dot", {num(1), list3}, "dot needs a list like [1, 2, 3], not a number"},
      {"cross", {list3, lst({1, 2})}, "cross needs two lists of length 3"},
      {"norm", {mat(1, 1, {1})}, "norm needs a list like [1, 2, 3], not a matrix"},
      {"isprime", {list3}, "isprime needs a number, not a list"},
      {"isprime", {num(2.5)}, "isprime needs a whole number"},
      {"isprime", {num(9007199254740992.0)}, "isprime: the number is too large to be exact"},
      {"primefactors", {num(1)}, "primefactors needs a whole number of at least 2"},
      {"divisors", {num(0)}, "divisors needs a whole number of at least 1"},
      {"hex", {Value::number(Complex(1, 1))}, "hex needs a whole number"},
      {"base", {num(10), num(37)}, "base goes up to 36"},
      {"base", {num(10), num(1)}, "base needs a whole number of at least 2"},
      {"base", {num(1.5), num(2)}, "base needs a whole number"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(messageOf([&] { matrixFn(c.name, c.args); }), c.message) << c.name;
  }
}

TEST(Names, BuiltinTestsAndLogBases) {
  // Constants, scalar and matrix names, and log_ followed by digits all count as built-in names.
  for (const char* n : {"pi", "e", "i", "inf", "sin", "asin", "nCr", "det", "base", "log_2", "log_10"}) {
    EXPECT_TRUE(isBuiltinName(n)) << n;
  }
  // Shapes and statistics may be redefined by a line; special forms are not names of values.
  for (const char* n : {"mean", "circle", "x", "log_", "log_x", "seq", "diff", "logs"}) {
    EXPECT_FALSE(isBuiltinName(n)) << n;
  }
  // logBase reads the digits after "log_". Plain "log" or any trailing non-digit gives nullopt.
  EXPECT_EQ(logBase("log_2"), 2);
  EXPECT_EQ(logBase("log_16"), 16);
  EXPECT_EQ(logBase("log"), std::nullopt);
  EXPECT_EQ(logBase("log_2a"), std::nullopt);
  EXPECT_EQ(matrixNames().front(), "det");
  EXPECT_EQ(matrixNames().back(), "base");
  // These counts pin the table sizes, so adding or removing a shape, statistic or special form
  // means updating them.
  EXPECT_EQ(shapeNames().size(), 23u);
  EXPECT_EQ(statisticNames().size(), 29u);
  EXPECT_EQ(specialFormNames().size(), 9u);
  EXPECT_EQ(symbolicOperationNames().back(), "eigenvals");
  // Every listed name must also be found by its lookup.
  for (const auto& n : shapeNames()) EXPECT_NE(findShape(n), nullptr) << n;
  for (const auto& n : statisticNames()) EXPECT_NE(findStatistic(n), nullptr) << n;
}

TEST(Names, ApplyFitByModel) {
  struct Case {
    FitModel model;
    std::vector<double> coefs;
    double x, want;
  };
  // Traced: Linear {2, 1} at 3 gives 2·3 + 1 = 7, with the slope first. Poly {1, 0, 2} at 3 gives
  // 1 + 0·3 + 2·9 = 19, in ascending powers. Exp {2, 0.5} at 2 gives 2·e^(0.5·2) = 2e. Log {1, 2}
  // at e gives 1 + 2·ln e = 3. Power {3, 2} at 2 gives 3·2² = 12.
  const Case cases[] = {
      {FitModel::Linear, {2, 1}, 3, 7},
      {FitModel::Poly, {1, 0, 2}, 3, 19},
      {FitModel::Exp, {2, 0.5}, 2, 2 * std::exp(1.0)},
      {FitModel::Log, {1, 2}, std::exp(1.0), 3},
      {FitModel::Power, {3, 2}, 2, 12},
  };
  for (const Case& c : cases) {
    Fit f;
    f.model = c.model;
    f.coefs = c.coefs;
    EXPECT_NEAR(applyFit(f, c.x), c.want, 1e-12) << fitModelName(c.model);
  }
}

// The library as users reach it: parsed, evaluated in real mode and shown as text.
TEST(Library, ThroughTheEvaluator) {
  struct Case {
    const char* input;
    const char* shown;  // the value's text, or the error message
  };
  // Examples: root(-16, 4) is complex, so real mode refuses it. factorial(171) overflows and shows
  // as "undefined". base(255, 16) shows 0xff. The third argument of intersect picks an answer
  // counting from 1, with the first as the default. quantile interpolates at position 0.25·(4 − 1)
  // = 0.75, between 1 and 2, giving 1.75. invnorm(0.975) ≈ 1.96.
  const Case cases[] = {
      {"root(-8, 3)", "-2"},
      {"root(-8, -3)", "-0.5"},
      {"root(-16, 4)", "root(…, …) is not a real number (turn on complex mode to see it)"},
      {"mod(-7, 3)", "2"},
      {"mod(7, -3)", "-2"},
      {"round(2.5)", "3"},
      {"round(-2.5)", "-2"},
      {"nCr(5, 7)", "0"},
      {"factorial(171)", "undefined"},
      {"factorial(0.5)", "0.886226925453"},
      {"det([[1, 2], [2, 4]])", "0"},
      {"inv([[1, 2], [2, 4]])", "This matrix has no inverse (its determinant is 0)"},
      {"rref([[1, 2], [2, 4]])", "[[1, 2], [0, 0]]"},
      {"primefactors(360)", "[2, 2, 2, 3, 3, 5]"},
      {"divisors(12)", "[1, 2, 3, 4, 6, 12]"},
      {"isprime(1)", "false"},
      {"primefactors(1)", "primefactors needs a whole number of at least 2"},
      {"base(255, 16)", "0xff"},
      {"base(10, 37)", "base goes up to 36"},
      {"intersect(circle((0, 0), 1), line((0, 0), (1, 0)))", "(-1, 0)"},
      {"intersect(circle((0, 0), 1), line((0, 0), (1, 0)), 2)", "(1, 0)"},
      {"intersect(circle((0, 0), 1), line((0, 0), (1, 0)), 3)",
       "intersect: there are 2 answers, so the last number must be 1–2"},
      {"tangent(circle((0, 0), 1), (0, 0))", "The point is inside the circle, so there is no tangent through it"},
      {"polyreg([1, 2, 3], [1, 2, 3], 7)", "polyreg goes up to degree 6"},
      {"linreg([1, 1], [2, 3])", "Not enough different x values for this fit"},
      {"quantile([1, 2, 3, 4], 0.25)", "1.75"},
      {"var([5])", "var needs at least 2 numbers"},
      {"invnorm(0.975)", "1.95996398454"},
      {"max([4, 9, 2])", "9"},
      {"gcd(12, 18)", "6"},
      {"log(1000)", "3"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Only MathError is caught, so any other exception fails the test.
    try {
      shown = valueText(evaluate(parseExpression(c.input)));
    } catch (const MathError& e) {
      shown = e.message;
    }
    EXPECT_EQ(shown, c.shown) << c.input;
  }
  // A tangent through a point on the circle comes back as a line shape given by two points.
  Value tangent = evaluate(parseExpression("tangent(circle((0, 0), 1), (1, 0))"));
  ASSERT_EQ(tangent.kind, ValueKind::Shape);
  EXPECT_EQ(tangent.shape.a.x, 1);
  EXPECT_EQ(tangent.shape.b.x, 1);  // the vertical line x = 1
}

}  // namespace
}  // namespace vellumo
