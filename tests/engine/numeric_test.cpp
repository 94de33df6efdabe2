/*
 * Tests the scalar special functions and distributions (erf, gamma, lnGamma, factorial, normal,
 * Student t, chi-square, binomial, Poisson) against high-precision references, using the
 * relative-error helper near. Beside accuracy, the tests pin exact results at the edges:
 * infinities, NaN, poles and values outside the support. They also cover inputs whose intermediate
 * terms, such as n!, C(n, k) or p^k, leave the double range while the result does not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/numeric.h"

namespace vellumo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Relative closeness, with an absolute floor for values near zero.
::testing::AssertionResult near(double got, double want, double rel) {
  double err = std::fabs(got - want);
  // The allowed error scales with |want|: want 0.5 at rel 1e-13 permits 5e-14. The 1e-300 floor
  // keeps the bound positive when want is 0, so a zero target must be hit almost exactly.
  if (err <= rel * std::fmax(1e-300, std::fabs(want))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << ", want " << want << " (relative error "
                                       << err / std::fabs(want) << ")";
}

struct Ref {
  double x;
  double want;
};

// References computed with mpmath at 30 digits.
TEST(Numeric, ErfMatchesReferenceOnBothBranches) {
  const Ref cases[] = {
      {0.1, 0.1124629160182848984},  {0.5, 0.52049987781304653768}, {1, 0.84270079294971486934},
      {1.5, 0.96610514647531072707}, {2, 0.99532226501895273416},   {2.5, 0.99959304798255504106},
      {3, 0.99997790950300141456},   {4, 0.99999998458274209972},   {5.5, 0.99999999999999264215},
  };
  for (const Ref& c : cases) {
    // Each reference is also checked at −x against −want, which tests that erf is odd.
    EXPECT_TRUE(near(erf(c.x), c.want, 2e-15)) << "erf(" << c.x << ")";
    EXPECT_TRUE(near(erf(-c.x), -c.want, 2e-15)) << "erf(-" << c.x << ")";
  }
  EXPECT_EQ(erf(0), 0);
  // Large and infinite arguments saturate to exactly ±1, and NaN passes through.
  EXPECT_EQ(erf(30), 1);
  EXPECT_EQ(erf(-kInf), -1);
  EXPECT_TRUE(std::isnan(erf(NAN)));
}

TEST(Numeric, GammaMatchesReferenceWithReflectionAndPoles) {
  const Ref cases[] = {
      {0.5, 1.7724538509055160273},    {1.5, 0.88622692545275801365}, {2.5, 1.3293403881791370205},
      {7.3, 1271.4236336639088399},    {0.1, 9.5135076986687312858},  {-0.5, -3.5449077018110320546},
      {-2.7, -0.93108278483896396546}, {20.5, 540624298233507504.47}, {100.2, 2.3423720250294660716e+156},
  };
  for (const Ref& c : cases) EXPECT_TRUE(near(gamma(c.x), c.want, 1e-13)) << "gamma(" << c.x << ")";
  // Zero, negative integers and −infinity give NaN rather than an infinity.
  for (double pole : {0.0, -1.0, -7.0, -kInf}) EXPECT_TRUE(std::isnan(gamma(pole))) << pole;
  EXPECT_EQ(gamma(kInf), kInf);
  // gamma(172) is 171!, which exceeds the largest double and so overflows to infinity.
  EXPECT_EQ(gamma(172), kInf);
}

TEST(Numeric, LnGammaMatchesReferenceWithoutOverflow) {
  const Ref cases[] = {{0.5, 0.57236494292470008707},
                       {3, 0.69314718055994530942},
                       {10.5, 13.940625219403763633},
                       {100, 359.13420536957539878},
                       {1000.5, 5908.6741758486774887}};
  for (const Ref& c : cases) EXPECT_TRUE(near(lnGamma(c.x), c.want, 1e-14)) << "lnGamma(" << c.x << ")";
  // A negative non-integer gives NaN, not the log of |gamma|, and 0 gives +infinity. The 1000.5
  // row lies far past the point where gamma itself overflows.
  EXPECT_TRUE(std::isnan(lnGamma(-1.5)));
  EXPECT_EQ(lnGamma(0), kInf);
}

TEST(Numeric, FactorialIsExactForIntegersAndGammaOtherwise) {
  EXPECT_EQ(factorialOf(0), 1);
  EXPECT_EQ(factorialOf(10), 3628800);
  // 20! is compared exactly; it fits a double because its many factors of 2 leave a short
  // mantissa.
  EXPECT_EQ(factorialOf(20), 2432902008176640000.0);
  EXPECT_TRUE(std::isfinite(factorialOf(170)));
  EXPECT_EQ(factorialOf(171), kInf);
  EXPECT_TRUE(std::isnan(factorialOf(-3)));
  // A non-integer goes through gamma: 0.5! = Γ(1.5), the same value as the gamma table's 1.5 row.
  EXPECT_TRUE(near(factorialOf(0.5), 0.88622692545275801365, 1e-14));
}

TEST(Numeric, NormalCdfAndInverse) {
  const Ref cdf[] = {{-3, 0.0013498980316300945267}, {-1, 0.15865525393145705141},  {0, 0.5},
                     {1.96, 0.97500210485177956379}, {2.5, 0.99379033467422386483}, {5, 0.99999971334842812081}};
  for (const Ref& c : cdf) EXPECT_TRUE(near(normalCdf(c.x), c.want, 1e-13)) << "Phi(" << c.x << ")";
  // The extra arguments are mean and standard deviation: (12 − 10)/2 = 1, so this equals Φ(1).
  EXPECT_TRUE(near(normalCdf(12, 10, 2), 0.84134474606854294859, 1e-13));
  EXPECT_EQ(normalCdf(-kInf), 0);
  EXPECT_EQ(normalCdf(kInf), 1);
  EXPECT_EQ(normalCdf(-40), 0);
  // The lower tail keeps its relative precision.
  EXPECT_TRUE(near(normalCdf(-10), 7.6198530241604735e-24, 1e-12));
  // The density of N(0, 2²) at 1 is e^(−1/8)/(2√(2π)) ≈ 0.17603.
  EXPECT_TRUE(near(normalPdf(1, 0, 2), 0.17603266338214976, 1e-14));

  // Twelve significant digits.
  const Ref inv[] = {{0.975, 1.9599639845400542355},
                     {0.01, -2.3263478740408411009},
                     {0.9, 1.281551565544600467},
                     {1e-6, -4.7534243088228989482},
                     {1e-10, -6.361340902404056209}};
  for (const Ref& c : inv) EXPECT_TRUE(near(invNorm(c.x), c.want, 1e-12)) << "invNorm(" << c.x << ")";
  EXPECT_NEAR(invNorm(0.5), 0, 1e-15);
  EXPECT_TRUE(near(invNorm(0.975, 100, 15), 100 + 15 * 1.9599639845400542355, 1e-13));
  EXPECT_EQ(invNorm(0), -kInf);
  // Arguments outside (0, 1) map to infinities: 0 gives −infinity and 1.5 gives +infinity, not
  // NaN.
  EXPECT_EQ(invNorm(1.5), kInf);
}

TEST(Numeric, StudentTAndChiSquare) {
  struct Two {
    double x, df, want;
  };
  const Two tcdf[] = {{1, 1, 0.75},
                      {2, 5, 0.94903026058507082188},
                      {-1.5, 3, 0.11529193262241152614},
                      {0.5, 30, 0.68963849755743635702},
                      {3, 2.5, 0.96371195222548407805}};
  // With one degree of freedom t is Cauchy, whose CDF at 1 is 1/2 + atan(1)/π = 0.75. A fractional
  // df such as 2.5 is accepted.
  for (const Two& c : tcdf) EXPECT_TRUE(near(studentTCdf(c.x, c.df), c.want, 1e-12)) << c.x << ", " << c.df;
  EXPECT_EQ(studentTCdf(kInf, 4), 1);
  EXPECT_EQ(studentTCdf(-kInf, 4), 0);
  EXPECT_TRUE(near(studentTPdf(1, 3), 0.20674833578317201857, 1e-13));

  const Two chi[] = {{1, 1, 0.68268949213708589717},
                     {3.84, 1, 0.94995647875129489681},
                     {5, 3, 0.82820285570326686494},
                     {10, 4, 0.95957231800548719742},
                     {20, 10, 0.97074731192303892733},
                     {0.5, 7, 0.00055351860957503451063},
                     {100, 80, 0.93542963107886702424},
                     // Large k: needs more than 999 series steps and a prefactor without cancellation.
                     {1e4, 1e4, 0.50188063403381735535},
                     {1e6, 1e6, 0.50018806319660550048}};
  for (const Two& c : chi) EXPECT_TRUE(near(chiSquareCdf(c.x, c.df), c.want, 1e-12)) << c.x << ", " << c.df;
  EXPECT_EQ(chiSquareCdf(-2, 3), 0);
  EXPECT_TRUE(near(chiSquarePdf(3, 4), 0.1673476201113223717, 1e-13));
  // At 0 the density depends on df: df 2 gives 1/2, the exponential density with mean 2, and df 3
  // gives 0. Negative x gives 0.
  EXPECT_EQ(chiSquarePdf(0, 2), 0.5);
  EXPECT_EQ(chiSquarePdf(0, 3), 0);
  EXPECT_EQ(chiSquarePdf(-1, 2), 0);
}

TEST(Numeric, BinomialAndPoisson) {
  // Argument order is (n, p, k): C(10, 4)·0.3⁴·0.7⁶ = 210·0.0081·0.117649 ≈ 0.2001. A k outside
  // 0..n gives 0, and p of 0 or 1 puts all mass on 0 or n.
  EXPECT_TRUE(near(binomialPdf(10, 0.3, 4), 0.200120949, 1e-13));
  EXPECT_TRUE(near(binomialCdf(10, 0.3, 4), 0.8497316674, 1e-12));
  EXPECT_EQ(binomialPdf(10, 0.3, 11), 0);
  EXPECT_EQ(binomialPdf(10, 0.3, -1), 0);
  EXPECT_EQ(binomialPdf(5, 0, 0), 1);
  EXPECT_EQ(binomialPdf(5, 1, 5), 1);
  EXPECT_EQ(binomialCdf(10, 0.3, 50), 1);
  // The coefficient alone overflows here; the probability does not.
  EXPECT_TRUE(near(binomialPdf(2000, 0.5, 1000), 0.01783901114585432073, 1e-10));
  EXPECT_TRUE(near(binomialCdf(20000, 0.5, 10050), 0.76244094308505412879, 1e-10));

  // Argument order is (λ, k): e^−3·3²/2! ≈ 0.2240.
  EXPECT_TRUE(near(poissonPdf(3, 2), 0.22404180765538774341, 1e-14));
  EXPECT_TRUE(near(poissonCdf(3, 2), 0.42319008112684351532, 1e-14));
  EXPECT_EQ(poissonPdf(3, -1), 0);
  // k! overflows past 170; the probability is still moderate.
  EXPECT_TRUE(near(poissonPdf(200, 200), 0.028197727685920821799, 1e-11));
  EXPECT_TRUE(near(poissonCdf(200, 190), 0.2529325922993208064, 1e-11));
  EXPECT_EQ(poissonCdf(1000, 200000), 1);
}

TEST(Numeric, LongSumsStayAccurate) {
  // Counts where n!, C(n, k) and p^k all leave the double range.
  EXPECT_TRUE(near(poissonPdf(1000, 1000), 0.012614611348721499718, 1e-13));
  EXPECT_TRUE(near(binomialPdf(1e6, 0.3, 3e5), 0.00087056315463668078156, 1e-12));
  EXPECT_TRUE(near(binomialCdf(1e6, 0.5, 5e5), 0.50039894218066587504, 1e-13));
  EXPECT_TRUE(near(poissonCdf(1e6, 1e6), 0.50026596148628365279, 1e-13));
  // Tails far below the mean must read exactly 0. For poissonCdf(1e6, 1e5) the standard deviation
  // is 1000, so k sits 900 of them below λ.
  EXPECT_EQ(poissonCdf(1e6, 1e5), 0);
  EXPECT_EQ(binomialCdf(1e9, 0.5, 1e8), 0);
  // Beyond what can be summed in reasonable time the answer is undefined, not a guess.
  EXPECT_TRUE(std::isnan(poissonCdf(1e15, 1e15)));
  // Even larger inputs still get a definite 0 or 1 when k lies far in a tail, unlike the central
  // 1e15 case above.
  EXPECT_EQ(binomialCdf(1e300, 0.5, 1e299), 0);
  EXPECT_EQ(poissonCdf(1e20, 2e20), 1);
}

TEST(Numeric, BinomialCoefficientStopsOnceInfinite) {
  EXPECT_EQ(binomialCoefficient(5, 2), 10);
  // A k outside 0..n gives 0 rather than an error.
  EXPECT_EQ(binomialCoefficient(5, 7), 0);
  EXPECT_EQ(binomialCoefficient(5, -1), 0);
  // Half of 10^15 steps would never finish; the product overflows long before.
  EXPECT_EQ(binomialCoefficient(1e15, 5e14), kInf);
}

}  // namespace
}  // namespace vellumo
