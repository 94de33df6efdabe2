/*
 * Exercises the exact rational type and the polynomial helpers built on it, checking the text form
 * of results and the exact messages of the StepsError values they throw. A rational is expected to
 * keep a positive denominator in lowest terms. It must reject any numerator or denominator whose
 * magnitude passes Rational::kMaxExact. Polynomials store coefficients from the constant upward
 * with trailing zeros trimmed. Their tests cover arithmetic, evaluation, division by a linear
 * factor, square roots split into a rational and a radicand, and integer roots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "study/polynomial.h"
#include "study/rational.h"

namespace vellumo {
namespace {

// Runs f and returns the message of the StepsError it throws, or an empty string when f returns
// normally; other exception types pass through.
std::string errorOf(void (*f)()) {
  try {
    f();
  } catch (const StepsError& e) {
    return e.what();
  }
  return "";
}

TEST(Rational, NormalisesSignAndGcd) {
  struct Case {
    int64_t n, d;
    const char* text;
  };
  // Each pair is normalised so the sign sits on the numerator and the gcd is divided out: 6/-4
  // becomes -3/2, and a zero numerator becomes 0 whatever the denominator's sign.
  const Case cases[] = {
      {6, -4, "-3/2"},
      {-6, -4, "3/2"},
      {0, -7, "0"},
      {0, 5, "0"},
      {10, 5, "2"},
      {-1, 3, "-1/3"},
      {Rational::kMaxExact, Rational::kMaxExact, "1"},
  };
  for (const auto& c : cases) {
    Rational r(c.n, c.d);
    EXPECT_EQ(r.text(), c.text) << c.n << "/" << c.d;
    EXPECT_GT(r.d(), 0);
  }
  EXPECT_EQ(Rational(0, -3), Rational::zeroValue());
  // Zero built with a negative denominator must not turn into -0.0, so its double has no sign bit.
  EXPECT_FALSE(std::signbit(Rational(0, -3).value()));
}

TEST(Rational, Arithmetic) {
  Rational a(1, 2), b(-2, 3);
  EXPECT_EQ((a + b).text(), "-1/6");
  EXPECT_EQ((a - b).text(), "7/6");
  EXPECT_EQ((a * b).text(), "-1/3");
  EXPECT_EQ((a / b).text(), "-3/4");
  EXPECT_EQ((-a).text(), "-1/2");
  EXPECT_TRUE((a - a).zero());
  EXPECT_DOUBLE_EQ(b.value(), -2.0 / 3.0);
  EXPECT_TRUE(Rational(2, 4).eq(Rational(1, 2)));
  // Ordering compares values, so -2/3 sorts before 1/2.
  EXPECT_LT(b, a);
  // Intermediate products beyond 2^53 are fine when the result fits.
  Rational big(Rational::kMaxExact, 3);
  EXPECT_EQ((big * Rational(3, Rational::kMaxExact)).text(), "1");
}

TEST(Rational, Errors) {
  EXPECT_EQ(errorOf([] { Rational(1, 0); }), "division by zero");
  EXPECT_EQ(errorOf([] { (void)(Rational(1) / Rational(0)); }), "division by zero");
  EXPECT_EQ(errorOf([] { Rational(Rational::kMaxExact + 1, 1); }), "numbers too large for exact steps");
  EXPECT_EQ(errorOf([] { Rational(1, -Rational::kMaxExact - 1); }), "numbers too large for exact steps");
  EXPECT_EQ(errorOf([] { (void)(Rational(Rational::kMaxExact) + Rational(1)); }), "numbers too large for exact steps");
  // (2^30)^3 is 2^90 in the numerator, and 1/2^30 squared has 2^60 in the denominator; both pass
  // the limit, so the limit applies to either part.
  EXPECT_EQ(errorOf([] { (void)(Rational(1 << 30) * Rational(1 << 30) * Rational(1 << 30)); }),
            "numbers too large for exact steps");
  EXPECT_EQ(errorOf([] { (void)(Rational(1, 1 << 30) * Rational(1, 1 << 30)); }), "numbers too large for exact steps");
}

TEST(Rational, OfDouble) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "1/10"},
      {-0.75, "-3/4"},
      {3, "3"},
      {-0.0, "0"},
      {1.0 / 3.0, "1/3"},
      {M_PI, "1146408/364913"},
      {1e15, "1000000000000000"},
      {2.5e-7, "1/4000000"},
      {1e-13, "0"},
  };
  // Rational::of finds a small fraction for the double: 0.1 gives 1/10, 1/3 is recovered from its
  // rounded double, and a value as small as 1e-13 becomes 0. NaN, infinity and some finite values
  // fail as not exact, while 1e17 fails as too large.
  for (const auto& c : cases) EXPECT_EQ(Rational::of(c.x).text(), c.text) << c.x;
  EXPECT_EQ(errorOf([] { Rational::of(std::nan("")); }), "not an exact number");
  EXPECT_EQ(errorOf([] { Rational::of(std::numeric_limits<double>::infinity()); }), "not an exact number");
  EXPECT_EQ(errorOf([] { Rational::of(0.2771827661076983); }), "not an exact number");
  EXPECT_EQ(errorOf([] { Rational::of(1e17); }), "numbers too large for exact steps");
}

TEST(Polynomial, DegreeAndTrim) {
  // An empty polynomial has degree -1. Trailing zero coefficients are trimmed, but an all-zero
  // list keeps one zero coefficient.
  EXPECT_EQ(Polynomial().degree(), -1);
  EXPECT_EQ(Polynomial({Rational(3)}).degree(), 0);
  Polynomial p({Rational(1), Rational(2), Rational(0), Rational(0)});
  EXPECT_EQ(p.degree(), 1);
  EXPECT_EQ(p.coeffs.size(), 2u);
  EXPECT_EQ(Polynomial({Rational(0), Rational(0)}).coeffs.size(), 1u);
}

// Builds a polynomial from integer coefficients, constant first.
Polynomial P(std::initializer_list<int> c) {
  std::vector<Rational> v;
  for (int x : c) v.push_back(Rational(x));
  return Polynomial(v);
}

// Joins the coefficient texts with single spaces, constant first, so whole polynomials compare as
// one string.
std::string coeffs(const Polynomial& p) {
  std::string s;
  for (const auto& c : p.coeffs) s += (s.empty() ? "" : " ") + c.text();
  return s;
}

TEST(Polynomial, Operations) {
  Polynomial a = P({1, 1});   // x + 1
  Polynomial b = P({-1, 1});  // x - 1
  // (x + 1) + (x - 1) = 2x; a - a trims to the single coefficient 0 yet reports degree -1.
  EXPECT_EQ(coeffs(polyAdd(a, b)), "0 2");
  EXPECT_EQ(coeffs(polySub(a, a)), "0");
  EXPECT_EQ(polySub(a, a).degree(), -1);
  EXPECT_EQ(coeffs(polyMultiply(a, b)), "-1 0 1");
  EXPECT_EQ(coeffs(polyScale(a, Rational(1, 2))), "1/2 1/2");
  EXPECT_EQ(coeffs(polyScale(a, Rational(0))), "0");
  Polynomial cubic = P({-6, 11, -6, 1});  // (x-1)(x-2)(x-3)
  EXPECT_TRUE(polyEvaluate(cubic, Rational(2)).zero());
  // At x = 1/2 the factors are -1/2, -3/2 and -5/2, whose product is -15/8.
  EXPECT_EQ(polyEvaluate(cubic, Rational(1, 2)).text(), "-15/8");
  // The second argument is the root: dividing (x-1)(x-2)(x-3) by x - 1 leaves x^2 - 5x + 6, listed
  // constant first as 6 -5 1.
  EXPECT_EQ(coeffs(polyDivideLinear(cubic, Rational(1))), "6 -5 1");
  // The remainder is dropped: (x^2 + 1) / (x - 1) has quotient x + 1.
  EXPECT_EQ(coeffs(polyDivideLinear(P({1, 0, 1}), Rational(1))), "1 1");
}

TEST(Polynomial, ExactSqrt) {
  struct Case {
    Rational v;
    const char* c;
    int64_t m;
  };
  // exactSqrt(v) returns c and m with sqrt(v) = c * sqrt(m) and m an integer. For example, sqrt(8)
  // = 2 * sqrt(2), and sqrt(12/5) = (2/5) * sqrt(15) moves the denominator into the root. Large
  // prime factors stay under the root.
  const Case cases[] = {
      {Rational(0), "0", 1},
      {Rational(4), "2", 1},
      {Rational(8), "2", 2},
      {Rational(1, 2), "1/2", 2},
      {Rational(9, 4), "3/2", 1},
      {Rational(12, 5), "2/5", 15},
      {Rational(72), "6", 2},
      {Rational(97), "1", 97},
      {Rational(49 * 101 * 101), "707", 1},
      {Rational(1000003LL * 1000003LL), "1000003", 1},
      {Rational(2 * 1000003LL * 1000033LL), "1", 2000072000198LL},
  };
  for (const auto& c : cases) {
    ExactSqrt s = exactSqrt(c.v);
    EXPECT_EQ(s.c.text(), c.c) << c.v.text();
    EXPECT_EQ(s.m, c.m) << c.v.text();
  }
  EXPECT_EQ(errorOf([] { exactSqrt(Rational(-1)); }), "square root of a negative number");
}

TEST(Polynomial, IntegerRoots) {
  int64_t r = 0;
  // exactIntegerRoot reports whether an exact integer k-th root exists and writes it to r. Odd
  // roots of negatives succeed (-27 gives -3); even roots of negatives and non-powers fail.
  EXPECT_TRUE(exactIntegerRoot(-27, 3, r));
  EXPECT_EQ(r, -3);
  EXPECT_TRUE(exactIntegerRoot(1024, 10, r));
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(exactIntegerRoot(-16, 4, r));
  EXPECT_FALSE(exactIntegerRoot(17, 2, r));
  EXPECT_TRUE(exactIntegerRoot(1, 12, r));
  EXPECT_EQ(r, 1);
}

}  // namespace
}  // namespace vellumo
