// Whole powers in compiled formulas: as accurate as pow (rounded from a 113-bit
// reference), the same bits one point at a time and along a row, and pow's
// values at the edges (zeros, infinities, NaN, overflow, underflow).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/interval.h"
#include "engine/parser.h"

namespace vellumo {
namespace {

// There is one variable, x, so eval and evalRow read x from the first slot of their input.
std::shared_ptr<const RealProgram> program(const std::string& text) {
  RealContext c;
  c.vars = {"x"};
  return compileProgram(parseExpression(text), c);
}

// Multiplies n times in __float128, whose 113-bit significand keeps the running product far more
// precise than double, then rounds once to double. A product that overflows double comes back as
// infinity, and the test skips it.
double reference(double x, int n) {
  __float128 r = 1;
  for (int k = 0; k < n; ++k) r *= x;
  return static_cast<double>(r);
}

// NaN counts as equal to NaN, and zeros must agree in sign, so 0.0 and -0.0 differ.
bool sameValue(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(ProgramPower, WholePowersAreRoundedLikeTheExactPower) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-4, 4);
  int worseThanPow = 0, total = 0;
  for (int n : {3, 4, 5, 7, 10, 17, 33, 64}) {
    auto p = program("x^" + std::to_string(n));
    std::vector<double> xs(700), row(700);
    // Each x is a value in [-4, 4) times 10^k, with k from -4 to 4. For example, rng() % 9 == 0
    // gives a scale of 1e-4.
    for (auto& x : xs) x = mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 9) - 4);
    // One row call covers all 700 inputs, and each point result below must match its row entry bit
    // for bit.
    p->evalRow(0, xs.data(), nullptr, row.data(), xs.size());
    for (size_t k = 0; k < xs.size(); ++k) {
      const double x = xs[k], got = p->eval(&x), want = reference(x, n);
      ASSERT_TRUE(sameValue(got, row[k])) << "x^" << n << " at " << x << ": point and row differ";
      // Exact powers that overflow or fall below 2^-900 are skipped here; the edge test covers
      // that range.
      if (!std::isfinite(want) || std::fabs(want) < 0x1p-900) continue;
      ++total;
      EXPECT_EQ(got, want) << "x^" << n << " at x = " << x;
      // Counts the inputs where the compiled result is farther from the reference than std::pow
      // is.
      if (std::fabs(got - want) > std::fabs(std::pow(x, n) - want)) ++worseThanPow;
    }
  }
  EXPECT_EQ(worseThanPow, 0) << "of " << total;
}

// Both paths must equal pow exactly, including the sign of zero. (-0)^3 is -0 while (-0)^4 is +0,
// 1e200^4 overflows to infinity, and 1e-5^64 lands in the subnormal range.
TEST(ProgramPower, EdgesGivePowsValues) {
  const double inf = INFINITY, nan = NAN;
  struct Case {
    double x;
    int n;
  };
  const Case cases[] = {{0.0, 3},   {-0.0, 3},   {-0.0, 4},   {inf, 3},   {-inf, 3}, {-inf, 4}, {nan, 5},
                        {1e100, 3}, {-1e100, 3}, {1e-100, 3}, {1e200, 4}, {-2, 3},   {-2, 64},  {1e-5, 64}};
  for (const auto& c : cases) {
    auto p = program("x^" + std::to_string(c.n));
    double row = 0;
    p->evalRow(0, &c.x, nullptr, &row, 1);
    const double want = std::pow(c.x, c.n);
    EXPECT_TRUE(sameValue(p->eval(&c.x), want)) << c.x << "^" << c.n << " gives " << p->eval(&c.x);
    EXPECT_TRUE(sameValue(row, want)) << c.x << "^" << c.n << " along a row gives " << row;
  }
}

}  // namespace
}  // namespace vellumo
