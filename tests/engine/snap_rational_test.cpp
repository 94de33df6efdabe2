// snapRational must keep giving exactly what the plain search over every
// denominator gives, near fractions, between them, far out and at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/compile.h"

namespace vellumo {
namespace {

// Tries d = 1 to 64 and returns the first round(x·d)/d within 1e-10 of x, scaled by |x| once |x|
// exceeds 1; otherwise it returns x. For x = 0.5, d = 1 gives 1, which is too far, and d = 2 gives
// 0.5.
double plainSearch(double x) {
  for (int d = 1; d <= 64; ++d) {
    double r = std::round(x * d) / d;
    if (std::fabs(x - r) < 1e-10 * std::max(1.0, std::fabs(x))) return r;
  }
  return x;
}

// Comparing bits means -0.0 and 0.0 differ and NaN matches NaN, so signs and NaN handling must
// match the search too.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SnapRational, SameAsThePlainSearch) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  // Denominators go up to 80, past the search's 64, so some fractions have no match and must come
  // back unchanged.
  std::uniform_int_distribution<int> den(1, 80), num(-2000, 2000), scale(-14, 16);
  for (int k = 0; k < 200000; ++k) {
    double x;
    switch (k % 4) {
      case 0:
        x = unit(rng) * std::pow(10.0, scale(rng));
        break;  // anywhere
      case 1:
        x = static_cast<double>(num(rng)) / den(rng);
        break;   // on a fraction
      case 2: {  // just inside or outside the tolerance of a fraction
        double f = static_cast<double>(num(rng)) / den(rng);
        // The offset reaches three times the tolerance, so inputs land both inside and outside it.
        x = f + unit(rng) * 3e-10 * std::max(1.0, std::fabs(f));
        break;
      }
      default:
        // One ulp off a fraction, which tests the tolerance boundary at the finest step.
        x = std::nextafter(static_cast<double>(num(rng)) / den(rng), unit(rng) > 0 ? 1e300 : -1e300);
    }
    ASSERT_TRUE(sameBits(snapRational(x), plainSearch(x))) << std::hexfloat << x;
  }
  // The edges include values so large that x·d loses whole units, subnormals, infinities and NaN.
  const double edges[] = {0.0,
                          -0.0,
                          1e-300,
                          -5e-324,
                          0x1p45,
                          -0x1p45 + 0.5,
                          0x1p52 + 1,
                          1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          0.33333333333,
                          0.1234567,
                          -0.5,
                          2.5e-11};
  for (double x : edges) EXPECT_TRUE(sameBits(snapRational(x), plainSearch(x))) << std::hexfloat << x;
}

}  // namespace
}  // namespace vellumo
