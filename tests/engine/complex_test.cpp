/*
 * Checks the engine's own complex number type and the angle helpers built on it. Results are
 * compared exactly where the type is expected to be exact: signed zeros, quarter turns of exp and
 * trig, and real-only arithmetic. Elsewhere they are compared against std::complex within a
 * tolerance. The last test checks the words used to name each Value kind in messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "engine/complex.h"
#include "engine/value.h"

namespace vellumo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Equal parts are skipped because EXPECT_NEAR on two infinities computes inf − inf = NaN and
// fails.
void expectNear(const Complex& got, const Complex& want, double tol = 1e-12) {
  if (got.re != want.re) EXPECT_NEAR(got.re, want.re, tol);
  if (got.im != want.im) EXPECT_NEAR(got.im, want.im, tol);
}

TEST(Complex, NegationAndConjugationNeverGiveNegativeZero) {
  Complex z = Complex(0, 0).neg();
  EXPECT_FALSE(std::signbit(z.re));
  EXPECT_FALSE(std::signbit(z.im));
  EXPECT_FALSE(std::signbit(Complex(3, 0).conj().im));
  // That keeps the logarithm of a negated real on the upper side of the cut.
  EXPECT_EQ(Complex(4, 0).neg().log().im, kPi);
  // Negating 4 gives −4 with a +0 imaginary part, so its square root is exactly 2i.
  EXPECT_EQ(Complex(4, 0).neg().sqrt(), Complex(0, 2));
}

TEST(Complex, RealArithmeticStaysClean) {
  // Infinity times 2 stays real; a full complex product would compute inf·0 = NaN in the imaginary
  // part.
  Complex p = Complex(kInf, 0).mul(Complex(2, 0));
  EXPECT_EQ(p.re, kInf);
  EXPECT_EQ(p.im, 0);
  Complex q = Complex(1, 0).div(Complex(0, 0));
  EXPECT_EQ(q.re, kInf);
  EXPECT_EQ(q.im, 0);
  // (1 + 2i)(3 − i) = 3 − i + 6i − 2i² = 5 + 5i.
  expectNear(Complex(1, 2).mul(Complex(3, -1)), Complex(5, 5));
  expectNear(Complex(5, 5).div(Complex(3, -1)), Complex(1, 2));
  // The squares of the parts overflow a double, yet the modulus, about 1.41e300, must stay finite.
  EXPECT_TRUE(std::isfinite(Complex(1e300, 1e300).abs()));
  EXPECT_DOUBLE_EQ(Complex(3, 4).abs(), 5);
  EXPECT_DOUBLE_EQ(Complex(-1, 0).arg(), kPi);
}

TEST(Complex, Powers) {
  struct Case {
    Complex base, exponent, want;
  };
  // Worked cases: 0^0 = 1. Zero to a negative or purely imaginary power is infinite, while 0^(1+i)
  // = 0 because the real part of the exponent is positive. (1 + i)^4 = (2i)² = −4. (−8)^(1/3)
  // takes the principal root 2·e^(iπ/3) = 1 + √3·i.
  const Case cases[] = {
      {{0, 0}, {0, 0}, {1, 0}},
      {{-2, 0}, {3, 0}, {-8, 0}},
      {{2, 0}, {0.5, 0}, {std::sqrt(2.0), 0}},
      {{0, 0}, {2, 0}, {0, 0}},
      {{0, 0}, {-1, 0}, {kInf, 0}},
      {{0, 0}, {0, 1}, {kInf, 0}},
      {{0, 0}, {1, 1}, {0, 0}},
      {{0, 1}, {2, 0}, {-1, 0}},  // repeated multiplication keeps i² exact
      {{0, 1}, {-1, 0}, {0, -1}},
      {{1, 1}, {4, 0}, {-4, 0}},
      {{-8, 0}, {1.0 / 3, 0}, {1, std::sqrt(3.0)}},  // principal root
  };
  for (const Case& c : cases) {
    Complex got = c.base.pow(c.exponent);
    expectNear(got, c.want, 1e-12);
  }
  EXPECT_EQ(Complex(0, 1).pow(Complex(2, 0)), Complex(-1, 0));
  // 1^∞, (−1)^(−∞) and 1^NaN are all NaN.
  EXPECT_TRUE(Complex(1, 0).pow(Complex(kInf, 0)).isNaN());
  EXPECT_TRUE(Complex(-1, 0).pow(Complex(-kInf, 0)).isNaN());
  EXPECT_TRUE(Complex(1, 0).pow(Complex(NAN, 0)).isNaN());
  // realPow(1, ∞) is NaN, where std::pow returns 1; 2^∞ stays infinite.
  EXPECT_TRUE(std::isnan(realPow(1, kInf)));
  EXPECT_EQ(realPow(2, kInf), kInf);
}

TEST(Complex, ExpHitsQuarterTurnsExactly) {
  // Exact equality: plain cos and sin of π would leave an imaginary part near 1.2e−16.
  EXPECT_EQ(Complex(0, kPi).exp(), Complex(-1, 0));
  EXPECT_EQ(Complex(0, kPi / 2).exp(), Complex(0, 1));
  EXPECT_EQ(Complex(0, -kPi / 2).exp(), Complex(0, -1));
  // e^(ln 2 + 2πi) is 2, with an imaginary part of exactly 0.
  EXPECT_EQ(Complex(std::log(2.0), 2 * kPi).exp().im, 0);
  expectNear(Complex(1, 1).exp(), Complex(std::exp(1) * std::cos(1), std::exp(1) * std::sin(1)));
}

TEST(Complex, Roots) {
  EXPECT_EQ(Complex(9, 0).sqrt(), Complex(3, 0));
  EXPECT_EQ(Complex(-4, 0).sqrt(), Complex(0, 2));
  // (2 + i)² = 3 + 4i and (1 + 2i)² = −3 + 4i, so each root keeps the sign of the imaginary part.
  expectNear(Complex(3, 4).sqrt(), Complex(2, 1));
  expectNear(Complex(3, -4).sqrt(), Complex(2, -1));
  expectNear(Complex(-3, 4).sqrt(), Complex(1, 2));
}

TEST(Complex, FunctionsMatchTheStandardLibrary) {
  // The sample points span all four quadrants, plus one real point.
  const Complex zs[] = {{0.5, 0.25}, {-1.5, 2}, {2, -0.75}, {0.3, 0}};
  for (const Complex& z : zs) {
    std::complex<double> s(z.re, z.im);
    auto cmp = [&](Complex got, std::complex<double> want) {
      expectNear(got, Complex(want.real(), want.imag()), 1e-12);
    };
    cmp(z.exp(), std::exp(s));
    cmp(z.log(), std::log(s));
    cmp(z.sin(), std::sin(s));
    cmp(z.cos(), std::cos(s));
    cmp(z.tan(), std::tan(s));
    cmp(z.sinh(), std::sinh(s));
    cmp(z.cosh(), std::cosh(s));
    cmp(z.tanh(), std::tanh(s));
    cmp(z.asin(), std::asin(s));
    cmp(z.acos(), std::acos(s));
    cmp(z.atan(), std::atan(s));
  }
}

TEST(Complex, InverseFunctionsOffTheRealInterval) {
  // −i·log(i·z + √(1 − z²)) for z = 2.
  expectNear(Complex(2, 0).asin(), Complex(kPi / 2, -std::log(2 + std::sqrt(3.0))));
  // acos(2) = π/2 − asin(2) = i·ln(2 + √3).
  expectNear(Complex(2, 0).acos(), Complex(0, std::log(2 + std::sqrt(3.0))));
  expectNear(Complex(0, 2).atan(), Complex(kPi / 2, std::log(3.0) / 2));  // the principal branch, as mpmath
  EXPECT_EQ(Complex(1, 0).asin(), Complex(kPi / 2, 0));
}

TEST(Complex, QuarterTurn) {
  struct Case {
    double x, step;
    bool exact;
    int want;  // -1: none
  };
  // The result is the number of quarter turns modulo 4: −π/2 gives 3, −270° gives 1 and 100π gives
  // 0. With exact set, 90.0000000001 gives none. Infinity, NaN and non-multiples also give none.
  const Case cases[] = {
      {0, kPi / 2, false, 0},
      {kPi, kPi / 2, false, 2},
      {3 * kPi / 2, kPi / 2, false, 3},
      {-kPi / 2, kPi / 2, false, 3},
      {1, kPi / 2, false, -1},
      {100 * kPi, kPi / 2, false, 0},
      {90, 90, true, 1},
      {-270, 90, true, 1},
      {90.0000000001, 90, true, -1},
      {kInf, kPi / 2, false, -1},
      {NAN, kPi / 2, false, -1},
  };
  for (const Case& c : cases) {
    auto k = quarterTurn(c.x, c.step, c.exact);
    EXPECT_EQ(k.has_value() ? *k : -1, c.want) << c.x;
  }
}

TEST(Complex, ExactAngleTrigonometry) {
  const Settings rad{};
  // Degree settings, with the second field false.
  const Settings deg{AngleUnit::Deg, false};
  EXPECT_EQ(angleSin(kPi, rad), Complex(0, 0));
  EXPECT_EQ(angleCos(kPi / 2, rad), Complex(0, 0));
  EXPECT_EQ(angleCos(kPi, rad), Complex(-1, 0));
  EXPECT_EQ(angleSin(-kPi / 2, rad), Complex(-1, 0));
  EXPECT_EQ(angleSin(180, deg), Complex(0, 0));
  EXPECT_EQ(angleCos(90, deg), Complex(0, 0));
  // tan 90° is real infinity, and cot 90° is exactly 0.
  EXPECT_EQ(angleTan(90, deg).re, kInf);
  EXPECT_NEAR(angleTan(45, deg).re, 1, 1e-15);
  EXPECT_EQ(angleCot(90, deg), Complex(0, 0));
  EXPECT_EQ(angleSec(180, deg), Complex(-1, 0));
  EXPECT_EQ(angleCsc(270, deg), Complex(-1, 0));
  // Degrees are tested exactly: any offset uses the ordinary sine.
  EXPECT_NE(angleSin(180 + 1e-9, deg).re, 0);
  EXPECT_NEAR(angleSin(30, deg).re, 0.5, 1e-15);
  // Complex arguments have no quarter turn.
  expectNear(angleSin(Complex(kPi, 1), rad), Complex(kPi, 1).sin());
  // degreesToAngle reads its argument as degrees and returns it in the current unit: 30 stays 30
  // under degrees, and 180 becomes π under radians. fromRadians goes the other way.
  EXPECT_EQ(degreesToAngle(30, deg), Complex(30, 0));
  EXPECT_DOUBLE_EQ(degreesToAngle(180, rad).re, kPi);
  EXPECT_DOUBLE_EQ(fromRadians(kPi / 2, deg).re, 90);
}

// These words are what messages such as "det needs a matrix, not a number" put after "not".
TEST(Value, TypeWords) {
  EXPECT_EQ(typeWord(Value::real(1)), "a number");
  EXPECT_EQ(typeWord(Value::boolean(true)), "true/false");
  EXPECT_EQ(typeWord(Value::list({})), "a list");
  EXPECT_EQ(typeWord(Value::matrix(1, 1, {1})), "a matrix");
  EXPECT_EQ(typeWord(Value::point(0, 0)), "a point");
  EXPECT_EQ(typeWord(Value::shapeOf(Shape::segment({0, 0}, {1, 1}))), "a segment");
  EXPECT_EQ(typeWord(Value::shapeOf(Shape::ray({0, 0}, {1, 1}))), "a ray");
  EXPECT_EQ(typeWord(Value::shapeOf(Shape::polygon({{0, 0}, {1, 0}, {0, 1}}))), "a polygon");
  EXPECT_EQ(typeWord(Value::shapeOf(Shape::path({}, {}, false))), "a path");
  EXPECT_EQ(typeWord(Value::fitOf(Fit{})), "a fitted model");
  EXPECT_EQ(typeWord(Value::points({{1, 2}})), "a set of points");
}

}  // namespace
}  // namespace vellumo
