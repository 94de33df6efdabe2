// Exact forms must be exact: a fraction, root or π multiple is shown only
// when it is the value, and text written into a line reads back as the
// very double it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "engine/evaluator.h"
#include "engine/format.h"
#include "engine/parser.h"

namespace vellumo {
namespace {

const std::optional<std::string> kNone;

// The engine's own reading of an exact text.
double readBack(const std::string& text) {
  const Value v = evaluate(parseExpression(text));
  return v.z.re;
}

// What the interface does: the value's 12-digit text, read as a number.
double shown(double x) { return std::strtod(numberText(x).c_str(), nullptr); }

bool isFraction(const std::string& s) {
  return s.find("sqrt") == std::string::npos && s.find("pi") == std::string::npos;
}

TEST(ExactFormTrust, IrrationalsAreNeverFractions) {
  const double pi = kPi;
  struct Case {
    double x;
    std::optional<std::string> want;
  } cases[] = {
      {std::sqrt(99.0), "3sqrt(11)"},        // was 79201/7960
      {std::sqrt(101.0), "sqrt(101)"},       // was 80801/8040
      {17 * pi, "17pi"},                     // was 208341/3901
      {101 * std::sqrt(2.0), "101sqrt(2)"},  // was 713178/4993
      {std::sqrt(199.0), "sqrt(199)"},       // was 127539/9041
      {std::sin(pi / 4), "sqrt(2)/2"},       // one unit in the last place off √2/2
      {std::cos(pi / 6), "sqrt(3)/2"},
      {0.1 + 0.2, "3/10"},
      {1234.56789, kNone},        // 123456789/100000: beyond the denominator bound
      {std::sqrt(211.0), kNone},  // no root form below 200 and no fraction
      {std::exp(1.0), kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exactForm(c.x), c.want) << c.x;
    EXPECT_EQ(exactForm(shown(c.x)), c.want) << "shown " << numberText(c.x);
  }
}

TEST(ExactFormTrust, NoRootBelowAThousandIsShownAsAFraction) {
  for (int n = 2; n <= 1000; ++n) {
    const int r = static_cast<int>(std::lround(std::sqrt(n)));
    if (r * r == n) continue;
    const double x = std::sqrt(static_cast<double>(n));
    for (double v : {x, shown(x), -x}) {
      const auto form = exactForm(v);
      if (form) {
        EXPECT_FALSE(isFraction(*form)) << "sqrt(" << n << ") shown as " << *form;
        EXPECT_NEAR(readBack(*form), v, 1e-11 * std::fabs(v)) << *form;
      }
    }
    // Every root whose square-free part is at most 200 is recognised.
    int m = n, sq = 1;
    for (int k = 2; k * k <= m; ++k)
      while (m % (k * k) == 0) m /= k * k, sq *= k;
    if (m <= 200 && sq <= 1000) EXPECT_TRUE(exactForm(x).has_value()) << "sqrt(" << n << ")";
  }
}

// Rule: a fraction's text reads back as the same double; a root or π text
// reads back within 1e-15 (relative), because (a·√k)/c in double may round
// differently from the way the value itself was computed.
TEST(ExactFormTrust, RandomFormsReadBack) {
  std::mt19937 rng(16);
  std::uniform_int_distribution<int> num(-1000, 1000), den(1, 1000), small(1, 24), root(2, 200);
  for (int i = 0; i < 3000; ++i) {
    const int p = num(rng), q = den(rng);
    const double x = static_cast<double>(p) / q;
    if (x == std::floor(x)) {
      EXPECT_EQ(exactForm(x), kNone) << x;
      continue;
    }
    for (double v : {x, shown(x)}) {
      const auto form = exactForm(v);
      ASSERT_TRUE(form.has_value()) << p << "/" << q;
      ASSERT_TRUE(isFraction(*form)) << p << "/" << q << " shown as " << *form;
      EXPECT_EQ(readBack(*form), x) << *form;
    }
  }
  for (int i = 0; i < 3000; ++i) {
    const int a = num(rng), c = small(rng), k = root(rng);
    if (a == 0) continue;
    const double rootV = static_cast<double>(a) * std::sqrt(static_cast<double>(k)) / c;
    const double piV = static_cast<double>(a) * kPi / c;
    for (double v : {rootV, piV, shown(rootV), shown(piV)}) {
      if (std::fabs(v) > 1e6 || v == std::floor(v)) continue;
      const auto form = exactForm(v);
      ASSERT_TRUE(form.has_value()) << v;
      EXPECT_NEAR(readBack(*form), v, std::fabs(v) * (v == rootV || v == piV ? 1e-15 : 1e-11)) << *form;
    }
  }
  std::uniform_real_distribution<double> plain(-1000, 1000);
  int found = 0;
  for (int i = 0; i < 20000; ++i) {
    const double v = plain(rng);
    const auto form = exactForm(v);
    if (!form) continue;
    ++found;
    EXPECT_NEAR(readBack(*form), v, 1e-15 * std::fabs(v)) << *form;
  }
  EXPECT_LE(found, 2) << "random doubles are almost never exact";
}

TEST(ExactFormTrust, TwelveDigitTextsOfLargeValuesStayDecimals) {
  // The last digit of 123456.789012 is wider than the gaps between fractions
  // with four-digit denominators there: no fraction may be claimed.
  for (double v : {123456.789012, 98765.4321098, 55555.918273645}) EXPECT_EQ(exactForm(shown(v)), kNone) << v;
  EXPECT_EQ(exactForm(shown(123456.5)), "246913/2");
}

TEST(FormatCoordinateTrust, WrittenTextReadsBackExactly) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {1234.56789, "1234.5679"},  // was 1345679/1090, off by 9e-8
      {1.0 / 3, "1/3"},
      {0.1 + 0.2, "0.3"},  // 3/10 is a different double
      {std::sqrt(2.0), "sqrt(2)"},
      {kPi / 2, "pi/2"},
      {0.333333333333, "0.3333"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatCoordinate(c.x, NumberFormat::Exact), c.want) << c.x;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> num(-5000, 5000), den(1, 1000);
  std::uniform_real_distribution<double> plain(-2000, 2000);
  for (int i = 0; i < 5000; ++i) {
    for (double v : {static_cast<double>(num(rng)) / den(rng), plain(rng), num(rng) * std::sqrt(3.0) / den(rng)}) {
      const std::string text = formatCoordinate(v, NumberFormat::Exact);
      // A decimal is a deliberate rounding to 4 places; any other text is exact.
      if (text.find('/') != std::string::npos || text.find("sqrt") != std::string::npos ||
          text.find("pi") != std::string::npos)
        EXPECT_EQ(readBack(text), v) << text;
    }
  }
}

}  // namespace
}  // namespace vellumo
