// The shortest decimal text: the same texts as trying every precision from 1 to 17, over
// random bit patterns, random short decimals, whole numbers and subnormal numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/shortest.h"

namespace vellumo {
namespace {

// Every precision in turn, laid out as the engine lays out its own choice.
std::string byEveryPrecision(double v) {
  if (v == 0) return "0";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return decimalOfG(buf);
}

TEST(ShortestDecimal, SameTextsAsTryingEveryPrecision) {
  std::mt19937_64 rng(20261213);
  auto check = [](double v) { ASSERT_EQ(shortestDecimal(v), byEveryPrecision(v)) << std::hexfloat << v; };
  for (int i = 0; i < 40000; ++i) {
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    check(v);
  }
  std::uniform_int_distribution<int> digits(1, 17), exps(-30, 30);
  for (int i = 0; i < 40000; ++i) {
    // Short decimals, as people type them and as sums of them come out (0.1 + 0.2).
    std::uint64_t m = rng() % 100000000000000000ULL;
    double v =
        static_cast<double>(m % static_cast<std::uint64_t>(std::pow(10, digits(rng)))) * std::pow(10.0, exps(rng));
    check(v);
    check(v + 0.1);
    check(-v / 3);
  }
  for (double v : {0.1 + 0.2, 1e21, 1e-7, 123456789012345680.0, 5e-324, 2.2250738585072014e-308, 2.225073858507201e-308,
                   1.7976931348623157e308, 9007199254740993.0, 0.000001, 1e15, 1e16, 1e17})
    check(v);
  for (int i = 0; i < 30000; ++i) {
    std::uint64_t bits = rng() % (1ULL << 52);  // subnormal: fewer digits of precision
    double v;
    std::memcpy(&v, &bits, sizeof v);
    check(v);
  }
}

}  // namespace
}  // namespace vellumo
