/*
 * Checks the engine's text formatting: plain and fixed-point numbers, complex numbers, typed
 * values, shapes and fitted curves, fractions, exact forms with roots and π, surds, measurements,
 * and the text rewrites to superscripts and symbols. Most tests are tables of an input and the
 * exact string wanted, run in a loop that prints the input when a case fails. The number tests add
 * random round-trip checks against strtod, snprintf and, where the library has it, std::to_chars,
 * with fixed seeds so every run sees the same values. The shared constants and the helpers six and
 * num hold no state, so the tests may run in any order.
 */
#include "engine/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if __has_include(<charconv>)
#include <charconv>
#endif

namespace vellumo {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// An empty optional, used in the tables where no fraction or exact form may be produced.
const std::optional<std::string> kNone;

// A six-significant-digit formatter, handed to shapeText and fitText as their number printer, so
// 1/3 prints as "0.333333".
std::string six(double x) { return numberText(x, 6); }

// ---------------------------------------------------------------- numberText

TEST(NumberText, Table) {
  // From the cases: plain decimals are used while the rounded value lies from 1e-6 up to below
  // 1e15, and exponent form is used outside that range, with no padded exponent digits ("1e-7",
  // "1e+15"). 999999999999999 rounds to 1e15 at twelve digits, so it switches to exponent form.
  // Non-finite input gives "undefined", and -0 prints as "0". A digit count of 40 gives the same
  // text as 17, which is the shortest text that reads back, so 0.1 + 0.2 shows its trailing 4.
  struct Case {
    double x;
    int digits;
    const char* want;
  } cases[] = {
      {0.1 + 0.2, 12, "0.3"},
      {1.0 / 3, 12, "0.333333333333"},
      {2.0 / 3, 12, "0.666666666667"},
      {1234567.5, 12, "1234567.5"},
      {100, 12, "100"},
      {-42, 12, "-42"},
      {123456789012, 12, "123456789012"},
      {1234567890123, 12, "1234567890120"},
      {1e15, 12, "1e+15"},
      {999999999999999, 12, "1e+15"},
      {999999999999000, 12, "999999999999000"},
      {0.000001, 12, "0.000001"},
      {0.0000001, 12, "1e-7"},
      {1.5e20, 12, "1.5e+20"},
      {-2.25e15, 12, "-2.25e+15"},
      {1e-300, 12, "1e-300"},
      {5e-324, 12, "4.94065645841e-324"},
      {1.7976931348623157e308, 12, "1.79769313486e+308"},
      {0.0, 12, "0"},
      {-0.0, 12, "0"},
      {kNaN, 12, "undefined"},
      {kInf, 12, "undefined"},
      {-kInf, 12, "undefined"},
      {-0.000123, 12, "-0.000123"},
      {3.141592653589793, 6, "3.14159"},
      {0.1 + 0.2, 15, "0.3"},
      {0.1 + 0.2, 17, "0.30000000000000004"},
      {123456.7, 3, "123000"},
      {0.5, 1, "0.5"},
      {2.5e-7, 1, "2e-7"},                   // the double lies just below 2.5e-7
      {7, 0, "7"},                           // digits held to 1…17
      {100000000000.5, 12, "100000000001"},  // an exact half rounds away from zero
      {-100000000000.5, 12, "-100000000001"},
      {1000000000000.25, 14, "1000000000000.3"},
      {999999999999.5, 12, "1000000000000"},  // the carry adds a digit
      {9.5, 1, "10"},
      {9.5e20, 1, "1e+21"},
      {-9.5e20, 1, "-1e+21"},
      {0.5, 0, "0.5"},
      {1.0 / 3, 40, "0.3333333333333333"},
  };
  for (const auto& c : cases) {
    // The failing value and digit count are streamed into the message, so a broken row can be
    // found in the table.
    EXPECT_EQ(numberText(c.x, c.digits), c.want) << c.x << " at " << c.digits;
  }
}

// Doubles spread over every magnitude, from random bit patterns.
std::vector<double> randomDoubles(size_t n, unsigned seed) {
  // Taking uniform 64-bit patterns spreads the exponent evenly over the whole range, subnormals
  // included. The isfinite filter drops the patterns that decode to NaN or infinity. memcpy
  // reinterprets the bits without breaking aliasing rules.
  std::mt19937_64 rng(seed);
  std::vector<double> out;
  while (out.size() < n) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) out.push_back(x);
  }
  return out;
}

TEST(NumberText, FullPrecisionReadsBack) {
  for (double x : randomDoubles(20000, 1)) {
    // At 17 digits the text must read back through strtod to exactly the same double, whatever its
    // magnitude.
    const std::string s = numberText(x, 17);
    const double back = std::strtod(s.c_str(), nullptr);
    ASSERT_TRUE(back == x || (x == 0 && back == 0)) << s << " for " << x;
  }
}

// numberText with no digit count must round to twelve significant digits. "%.11e" prints one
// leading digit and eleven more, so strtod of that text gives the reference rounded value.
TEST(NumberText, TwelveDigitsReadBackAsTheRoundedValue) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> power(-12, 20);
  for (int i = 0; i < 20000; ++i) {
    // A mantissa in (-10, 10) times 10^-12 to 10^20 gives values in both the plain and the
    // exponent ranges.
    const double x = mantissa(rng) * std::pow(10.0, power(rng));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.11e", x);
    const double rounded = std::strtod(buf, nullptr);
    const std::string s = numberText(x);
    ASSERT_EQ(std::strtod(s.c_str(), nullptr), rounded) << s << " for " << x;
    // Printing the printed value again changes nothing.
    ASSERT_EQ(numberText(std::strtod(s.c_str(), nullptr)), s);
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The standard library's shortest round-trip form has the same digits.
TEST(NumberText, ShortestLikeToChars) {
  // std::to_chars in fixed format with no precision gives the shortest round-trip digits. That
  // matches numberText at 17 digits only inside the plain range, so values outside [1e-6, 1e15)
  // are skipped.
  for (double x : randomDoubles(20000, 3)) {
    const double mag = std::fabs(x);
    if (mag < 1e-6 || mag >= 1e15) continue;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    ASSERT_EQ(numberText(x, 17), std::string(buf, res.ptr)) << x;
  }
  // Few random bit patterns land in the plain range, because its exponents are a small share of
  // all exponents, so uniform values within ±1e6 add many ordinary cases with long fractions.
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> unit(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) {
    const double x = unit(rng);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    ASSERT_EQ(numberText(x, 17), std::string(buf, res.ptr)) << x;
  }
  // At display precision: the shortest text of the value rounded to twelve digits.
  for (int i = 0; i < 20000; ++i) {
    // Odd i scales the value to within ±10 and even i to within ±1e14, which covers small and
    // large plain numbers. At twelve digits, numberText must give the shortest text of the
    // twelve-digit rounded value, never leftover binary noise such as a trailing ...0001.
    const double x = unit(rng) * (i % 2 ? 1e-5 : 1e8);
    char sci[64];
    std::snprintf(sci, sizeof sci, "%.11e", x);
    const double rounded = std::strtod(sci, nullptr);
    if (std::fabs(rounded) < 1e-6 || std::fabs(rounded) >= 1e15) continue;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
    ASSERT_EQ(numberText(x), std::string(buf, res.ptr)) << x;
  }
}
#endif

// fixedText keeps exactly the requested decimals, trailing zeros included ("3.00"). Exact binary
// halves such as 2.5, 0.125 and 0.03125 round away from zero. Like 2.675, 1.005 is stored just
// below its half, so it rounds down.
TEST(FixedText, HalvesRoundAwayFromZero) {
  struct Case {
    double x;
    int decimals;
    const char* want;
  } cases[] = {
      {2.5, 0, "3"},      {-2.5, 0, "-3"},    {0.5, 0, "1"},          {1.5, 0, "2"},
      {0.125, 2, "0.13"}, {0.375, 2, "0.38"}, {-0.125, 2, "-0.13"},   {0.03125, 4, "0.0313"},
      {0.1, 0, "0"},      {2.675, 2, "2.67"},  // 2.675 is stored just below the half
      {1.005, 2, "1.00"}, {3, 2, "3.00"},     {kNaN, 2, "undefined"}, {-kInf, 0, "undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixedText(c.x, c.decimals), c.want) << c.x << " to " << c.decimals;
  // Far from any half: the plain digits.
  char big[400];
  // %.1f writes all the integer digits of 1e300, about 300 characters, so the 400-byte buffer is
  // enough. fixedText must match it, with no exponent form and no change in digits.
  std::snprintf(big, sizeof big, "%.1f", 1e300);
  EXPECT_EQ(fixedText(1e300, 1), big);
}

// ---------------------------------------------------------------- complexText

TEST(ComplexText, Table) {
  // From the cases: the real and imaginary parts are joined as "a + bi" or "a - bi", and a
  // coefficient of 1 is dropped ("i", "-i"). A zero part is left out. An imaginary part of 1e-15
  // next to 1 is dropped, but 1e-13 is kept. A non-finite part turns the whole text into
  // "undefined".
  struct Case {
    Complex z;
    const char* want;
  } cases[] = {
      {{3, 4}, "3 + 4i"},
      {{1, -1}, "1 - i"},
      {{2, -1}, "2 - i"},
      {{0, -2}, "-2i"},
      {{0, 1}, "i"},
      {{0, -1}, "-i"},
      {{1e-20, 1}, "i"},
      {{1, 1e-15}, "1"},
      {{1, 1e-13}, "1 + 1e-13i"},
      {{-1.5, 2.5}, "-1.5 + 2.5i"},
      {{5, 0}, "5"},
      {{0, 0}, "0"},
      {{0.1 + 0.2, 1.0 / 3}, "0.3 + 0.333333333333i"},
      {{0, 0.99999999999999}, "i"},  // the coefficient reads as 1 once rounded
      {{kNaN, 0}, "undefined"},
      {{1, kInf}, "undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(complexText(c.z), c.want) << c.z.re << ", " << c.z.im;
  // The second argument sets the significant digits used for each part.
  EXPECT_EQ(complexText({1.0 / 3, -2.0 / 3}, 4), "0.3333 - 0.6667i");
}

// ---------------------------------------------------------------- valueText

Value num(double x, std::optional<int> base = std::nullopt) {
  // Builds a real-number Value with a zero imaginary part and an optional display base.
  Value v;
  v.kind = ValueKind::Num;
  v.z = Complex(x, 0);
  v.base = base;
  return v;
}

// Bases 16, 8 and 2 use the prefixes 0x, 0o and 0b. Any other base is written "(digits)_base",
// with letters for digits above 9 (35 in base 36 is "z"). For 15 in base 3, 15 = 1·9 + 2·3 + 0,
// giving "120". The sign goes outside the prefix or the parentheses, and -0 has no sign. Base 10
// has no prefix, so 1e20 takes the parenthesised form. A non-integer, a non-finite value or base 1
// falls back to ordinary number text.
TEST(ValueText, DisplayBases) {
  struct Case {
    double x;
    int base;
    const char* want;
  } cases[] = {
      {255, 16, "0xff"},
      {-5, 2, "-0b101"},
      {8, 8, "0o10"},
      {15, 3, "(120)_3"},
      {-15, 3, "-(120)_3"},
      {35, 36, "(z)_36"},
      {0, 16, "0x0"},
      {-0.0, 2, "0b0"},
      {1152921504606846976.0, 16, "0x1000000000000000"},  // 2^60
      {1e20, 10, "(100000000000000000000)_10"},
      {2.5, 16, "2.5"},  // not an integer: plain decimals
      {kInf, 16, "undefined"},
      {12, 1, "12"},  // no such base
  };
  for (const auto& c : cases) EXPECT_EQ(valueText(num(c.x, c.base)), c.want) << c.x << " base " << c.base;

  // 2^100 prints as a 1 followed by a hundred zeros, so the conversion is not limited to 64-bit
  // integers.
  EXPECT_EQ(valueText(num(std::ldexp(1.0, 100), 2)), "0b1" + std::string(100, '0'));
  // A nonzero imaginary part makes the base be ignored, and the value prints as a complex number.
  Value complexHex = num(3, 16);
  complexHex.z = Complex(3, 1);
  EXPECT_EQ(valueText(complexHex), "3 + i");
}

TEST(ValueText, Kinds) {
  Value b;
  b.kind = ValueKind::Bool;
  b.b = true;
  EXPECT_EQ(valueText(b), "true");
  b.b = false;
  EXPECT_EQ(valueText(b), "false");

  Value p;
  p.kind = ValueKind::Point;
  p.x = 1;
  p.y = -2.5;
  EXPECT_EQ(valueText(p), "(1, -2.5)");
  p.x = 1.0 / 3;
  // The digit count applies to each coordinate separately.
  EXPECT_EQ(valueText(p, 3), "(0.333, -2.5)");

  Value pts;
  pts.kind = ValueKind::Points;
  // Point sets print only their count, with the singular for exactly one.
  EXPECT_EQ(valueText(pts), "0 points");
  pts.pts = {{1, 2}};
  EXPECT_EQ(valueText(pts), "1 point");
  pts.pts = {{1, 2}, {3, 4}, {5, 6}};
  EXPECT_EQ(valueText(pts), "3 points");

  Value list;
  list.kind = ValueKind::List;
  EXPECT_EQ(valueText(list), "[]");
  // List items go through the complex formatting one by one, so NaN shows as "undefined" and 1/3
  // gets twelve digits.
  list.items = {Complex(1), Complex(2, 1), Complex(kNaN), Complex(1.0 / 3)};
  EXPECT_EQ(valueText(list), "[1, 2 + i, undefined, 0.333333333333]");

  Value m;
  m.kind = ValueKind::Matrix;
  m.rows = 2;
  m.cols = 2;
  // Data is row-major: rows × cols entries, read row by row.
  m.data = {Complex(1), Complex(2), Complex(3), Complex(0, -1)};
  EXPECT_EQ(valueText(m), "[[1, 2], [3, -i]]");
  m.data.pop_back();  // a malformed matrix still prints
  EXPECT_EQ(valueText(m), "[[1, 2], [3]]");

  Value s;
  s.kind = ValueKind::Shape;
  s.shape.type = ShapeType::Circle;
  s.shape.r = std::sqrt(2.0);
  // Inside a value, the shape's numbers are printed at six significant digits. A default-built
  // circle has its centre at the origin.
  EXPECT_EQ(valueText(s), "circle, centre (0, 0), radius 1.41421");

  Value f;
  f.kind = ValueKind::Fit;
  f.fit.model = FitModel::Linear;
  f.fit.coefs = {2, -3};
  f.fit.r2 = 0.98765432;
  // Fits are wrapped as "y = ", then the formula, then ", R² = ", with R² at six significant
  // digits.
  EXPECT_EQ(valueText(f), "y = 2x - 3, R² = 0.987654");
}

// ---------------------------------------------------------------- shapeText and fitText

TEST(ShapeText, Table) {
  Shape path;
  path.type = ShapeType::Path;
  // With this path, seven control points on a closed curve are reported as three points, and four
  // control points on an open curve as two.
  path.controls.resize(7);
  path.closed = true;
  Shape openPath = path;
  openPath.controls.resize(4);
  openPath.closed = false;
  Shape polygon;
  polygon.type = ShapeType::Polygon;
  polygon.pts = {{0, 0}, {4, 0}, {0, 3}};
  // Reversing the vertex order gives the same area, so the orientation sign is dropped. The
  // triangle with legs 4 and 3 has area 4·3/2 = 6.
  Shape clockwise = polygon;
  clockwise.pts = {{0, 0}, {0, 3}, {4, 0}};
  // Makes a two-point shape, a segment, ray or line, from its endpoints a and b.
  auto two = [](ShapeType t, Pt a, Pt b) {
    Shape s;
    s.type = t;
    s.a = a;
    s.b = b;
    return s;
  };
  Shape circle;
  circle.type = ShapeType::Circle;
  circle.c = {1, -2};
  circle.r = 2.5;
  // Line cases: an x difference of 1e-10 still counts as vertical ("x = 1"). Any other line is
  // written in slope-intercept form. Through (0, 1) and (1, 3) the slope is 2 and the intercept 1.
  // A zero intercept is kept as "+ 0", unlike in fitText. The segment from (0, 0) to (3, 4) has
  // length 5.
  struct Case {
    Shape shape;
    const char* want;
  } cases[] = {
      {two(ShapeType::Segment, {0, 0}, {3, 4}), "segment, length 5"},
      {two(ShapeType::Ray, {1, 2}, {5, 5}), "ray from (1, 2)"},
      {two(ShapeType::Line, {1, 0}, {1, 5}), "line x = 1"},
      {two(ShapeType::Line, {1, 0}, {1 + 1e-10, 5}), "line x = 1"},
      {two(ShapeType::Line, {0, 1}, {1, 3}), "line y = 2x + 1"},
      {two(ShapeType::Line, {0, -1}, {2, 0}), "line y = 0.5x - 1"},
      {two(ShapeType::Line, {0, 0}, {3, -1}), "line y = -0.333333x + 0"},
      {circle, "circle, centre (1, -2), radius 2.5"},
      {polygon, "polygon, area 6"},
      {clockwise, "polygon, area 6"},
      {path, "curve through 3 points, closed"},
      {openPath, "curve through 2 points"},
  };
  for (const auto& c : cases) EXPECT_EQ(shapeText(c.shape, six), c.want);
}

TEST(FitText, Table) {
  // Linear coefficients are {slope, intercept}. Polynomial coefficients go from the constant up,
  // are printed from the highest power down, skip zero terms and drop a coefficient of 1. Exp {a,
  // b} reads a·e^(bx), with b = 1 shown as "e^x". Log {a, b} reads a + b·ln(x). Power {a, b} reads
  // a·x^b, with parentheses only around a negative exponent.
  auto fit = [](FitModel m, std::vector<double> coefs) {
    Fit f;
    f.model = m;
    f.coefs = std::move(coefs);
    return f;
  };
  struct Case {
    Fit fit;
    const char* want;
  } cases[] = {
      {fit(FitModel::Linear, {2, -3}), "2x - 3"},
      {fit(FitModel::Linear, {1, 0}), "x"},
      {fit(FitModel::Linear, {0, 5}), "5"},
      {fit(FitModel::Linear, {0, 0}), "0"},
      {fit(FitModel::Linear, {-1, 2}), "-x + 2"},
      {fit(FitModel::Linear, {-0.5, -1}), "-0.5x - 1"},
      {fit(FitModel::Poly, {0, 0, 0}), "0"},
      {fit(FitModel::Poly, {1, 0, -2.5}), "-2.5x^2 + 1"},
      {fit(FitModel::Poly, {0, 1, 1}), "x^2 + x"},
      {fit(FitModel::Poly, {-1}), "-1"},
      {fit(FitModel::Poly, {4, -1, 0, 1.0 / 3}), "0.333333x^3 - x + 4"},
      {fit(FitModel::Exp, {2, 1}), "2e^x"},
      {fit(FitModel::Exp, {2, -1}), "2e^(-x)"},
      {fit(FitModel::Exp, {1.5, 0.2}), "1.5e^(0.2x)"},
      {fit(FitModel::Exp, {3, -0.5}), "3e^(-0.5x)"},
      {fit(FitModel::Log, {1, 2}), "1 + 2ln(x)"},
      {fit(FitModel::Log, {1, -2}), "1 - 2ln(x)"},
      {fit(FitModel::Power, {2, -1.5}), "2x^(-1.5)"},
      {fit(FitModel::Power, {2, 3}), "2x^3"},
      {fit(FitModel::Power, {}), "0x^0"},  // missing coefficients read as 0, no crash
  };
  for (const auto& c : cases) EXPECT_EQ(fitText(c.fit, six), c.want);
}

// ---------------------------------------------------------------- fractions and exact forms

TEST(FractionText, Table) {
  // fractionText returns only non-integer fractions whose denominator is at most maxDen. Integers,
  // near-integers such as 2.0000000000001, values near zero, NaN, infinity and irrational numbers
  // give nothing. Per the cases, the twelve-digit text of 1/3 is accepted as 1/3, but ten digits
  // are not, and 0.333333 is rejected because its next convergent needs a denominator above 10000.
  struct Case {
    double x;
    int maxDen;
    std::optional<std::string> want;
  } cases[] = {
      {0.75, 10000, "3/4"},
      {-0.75, 10000, "-3/4"},
      {0.1, 10000, "1/10"},
      {1.0 / 7, 10000, "1/7"},
      {22.0 / 7, 10000, "22/7"},
      {-1234.5, 10000, "-2469/2"},
      {0.3333333333, 10000, kNone},    // ten digits of 1/3 are not 1/3
      {0.333333333333, 10000, "1/3"},  // the twelve digits of a value's text are
      {0.333333, 10000, kNone},        // the convergent after 1/3 has a denominator above 10000
      {0.001, 1000, "1/1000"},
      {0.0001, 1000, kNone},
      {1.0 / 1001, 1000, kNone},
      {3, 10000, kNone},
      {-2, 10000, kNone},
      {2.0000000000001, 10000, kNone},  // within tolerance of 2/1
      {1e-13, 10000, kNone},
      {kNaN, 10000, kNone},
      {kInf, 10000, kNone},
      {std::sqrt(2.0), 10000, kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(fractionText(c.x, c.maxDen), c.want) << c.x;
}

TEST(ExactForm, Table) {
  // exactForm tries fractions, roots of the form a·sqrt(b)/c and rational multiples of pi, in
  // ASCII text. Per the cases, π/24 is found but π/25 is not, and sqrt(197) is found but sqrt(211)
  // is not. Integers, e and 2e6 + 0.5 give nothing.
  const double pi = kPi;
  struct Case {
    double x;
    std::optional<std::string> want;
  } cases[] = {
      {0.7071067811865476, "sqrt(2)/2"},
      {1.0471975511965976, "pi/3"},
      {0.1, "1/10"},
      {5.0 / 7, "5/7"},
      {3 * std::sqrt(2.0) / 4, "3sqrt(2)/4"},
      {-std::sqrt(3.0), "-sqrt(3)"},
      {std::sqrt(5.0) / 2, "sqrt(5)/2"},
      {std::sqrt(8.0), "2sqrt(2)"},
      {std::sqrt(197.0), "sqrt(197)"},
      {5 * std::sqrt(7.0) / 3, "5sqrt(7)/3"},
      {std::sqrt(199.0), "sqrt(199)"},  // 127539/9041 is near but is not the value
      {-7 * std::sqrt(6.0) / 100, "-7sqrt(6)/100"},
      {2 * pi, "2pi"},
      {-pi / 2, "-pi/2"},
      {3 * pi / 4, "3pi/4"},
      {pi, "pi"},
      {-pi, "-pi"},
      {pi / 24, "pi/24"},
      {pi / 25, kNone},
      {std::sqrt(211.0), kNone},
      {std::exp(1.0), kNone},
      {3, kNone},
      {2e6 + 0.5, kNone},
      {kNaN, kNone},
      {-kInf, kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(exactForm(c.x), c.want) << c.x;
}

TEST(PrettyExact, Table) {
  // prettyExact turns "sqrt(" only into "√" when digits follow it before the closing parenthesis,
  // and turns "pi" into "π" only when no letter follows it, so "pin", "sqrt(x)" and "sqrt()" stay
  // as they are.
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"3sqrt(2)/4", "3√2/4"}, {"-sqrt(3)", "-√3"},  {"-pi/2", "-π/2"}, {"2pi", "2π"},
      {"sqrt(x)", "sqrt(x)"},  {"sqrt()", "sqrt()"}, {"pin", "pin"},    {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(prettyExact(c.in), c.want) << c.in;
}

TEST(FractionsInText, Table) {
  // Only complete decimal literals are turned into fractions, with denominators up to 1000. 0.333
  // becomes 333/1000 because that denominator is exactly 1000. 0.1234 would need 617/5000, so it
  // stays. Exponent forms, "2e0.5", and malformed literals like "1.2.3", ".5" or "5." are left as
  // they are, and so are integers.
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"(0.5, 0.25)", "(1/2, 1/4)"},
      {"-0.75", "-3/4"},
      {"2-0.5", "2-1/2"},
      {"12.5", "25/2"},
      {"0.5x", "1/2x"},
      {"3.14159", "3.14159"},  // no fraction with a denominator up to 1000
      {"1.5e3", "1.5e3"},
      {"1.5E3", "1.5E3"},
      {"2e0.5", "2e0.5"},
      {"1.2.3", "1.2.3"},
      {".5", ".5"},
      {"5.", "5."},
      {"x = 3", "x = 3"},
      {"0.333", "333/1000"},
      {"0.1234", "0.1234"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fractionsInText(c.in), c.want) << c.in;
}

// ---------------------------------------------------------------- number format and coordinates

TEST(FormatCoordinate, Table) {
  // From the cases: Exact first tries an exact form, then falls back to four decimals with the
  // trailing zeros trimmed. Decimal always uses four decimals, trimmed. Halves round up (0.03125
  // becomes 0.0313). A value that rounds to zero prints "0" with no sign. In exact mode 1e22 comes
  // out in exponent form.
  const auto exact = NumberFormat::Exact;
  const auto decimal = NumberFormat::Decimal;
  struct Case {
    double x;
    NumberFormat f;
    const char* want;
  } cases[] = {
      {0.5, exact, "1/2"},
      {0.5, decimal, "0.5"},
      {0.123456, decimal, "0.1235"},
      {0.123456, exact, "0.1235"},
      {0.03125, decimal, "0.0313"},
      {1.0 / 3, decimal, "0.3333"},
      {1.0 / 3, exact, "1/3"},
      {2.5, decimal, "2.5"},
      {-0.0000000001, exact, "0"},
      {-0.0, decimal, "0"},
      {-0.00004, decimal, "0"},
      {3, exact, "3"},
      {2.9999999999, decimal, "3"},
      {-7, exact, "-7"},
      {123456789, decimal, "123456789"},
      {std::sqrt(2.0), exact, "sqrt(2)"},
      {std::sqrt(2.0), decimal, "1.4142"},
      {kPi, exact, "pi"},
      {1e22, exact, "1e+22"},
      {kNaN, exact, "undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatCoordinate(c.x, c.f), c.want) << c.x;
}

TEST(NumberFormatStorage, ParseRule) {
  // A missing stored value reads as Exact.
  EXPECT_EQ(parseNumberFormat(std::nullopt), NumberFormat::Exact);  // a failed read
  // Only the quoted JSON string "decimal", with optional whitespace around it, gives Decimal. An
  // unquoted word, a different case, an unclosed quote, empty text or null all fall back to Exact.
  struct Case {
    const char* stored;
    NumberFormat want;
  } cases[] = {
      {"\"decimal\"", NumberFormat::Decimal},
      {" \"decimal\"\n", NumberFormat::Decimal},
      {"\"exact\"", NumberFormat::Exact},
      {"decimal", NumberFormat::Exact},
      {"\"Decimal\"", NumberFormat::Exact},
      {"\"decimal", NumberFormat::Exact},
      {"", NumberFormat::Exact},
      {"null", NumberFormat::Exact},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumberFormat(std::string_view(c.stored)), c.want) << c.stored;
  // What numberFormatStored writes must parse back to the same format.
  for (auto f : {NumberFormat::Exact, NumberFormat::Decimal}) {
    EXPECT_EQ(parseNumberFormat(std::string_view(numberFormatStored(f))), f);
  }
  EXPECT_EQ(numberFormatStored(NumberFormat::Decimal), "\"decimal\"");
  // The storage key is pinned as a literal, so any change to it fails here.
  EXPECT_STREQ(kNumberFormatKey, "calculator.format.v1");
}

// ---------------------------------------------------------------- surds

TEST(Surds, RationalOf) {
  // rationalOf puts the sign on the numerator and gives integers a denominator of 1. It snaps
  // near-integers (-4.000000000001 to -4/1). It accepts 1/1000 and 355/113 but not 1/10000. It
  // rejects irrational, non-finite and very large values.
  struct Case {
    double x;
    std::optional<NumDen> want;
  } cases[] = {
      {0.5, NumDen{1, 2}},
      {-0.75, NumDen{-3, 4}},
      {-1.0 / 3, NumDen{-1, 3}},
      {3, NumDen{3, 1}},
      {-4.000000000001, NumDen{-4, 1}},
      {0.001, NumDen{1, 1000}},
      {355.0 / 113, NumDen{355, 113}},
      {0.0001, std::nullopt},
      {std::sqrt(2.0), std::nullopt},
      {kNaN, std::nullopt},
      {kInf, std::nullopt},
      {1e20, std::nullopt},  // beyond exact integers
  };
  for (const auto& c : cases) {
    const auto got = rationalOf(c.x);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.x;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.x << " gave " << got->n << "/" << got->d;
    }
  }
  // Surd fields read a·√b/c, so -3/4 is {-3, 1, 4} with radicand 1.
  EXPECT_EQ(surdOfRational(-0.75), (Surd{-3, 1, 4}));
  EXPECT_FALSE(surdOfRational(kPi));
}

TEST(Surds, OfSquare) {
  // p·q is about 1.00004e12, well below 2^53, so the product is exact in a double.
  const std::int64_t p = 1000003, q = 1000033;  // primes above the cube root of their product
  // surdOfSquare(x) gives √x in the form a√b/c. √8 = 2√2, √(1/2) = √2/2, √(2/9) = √2/3 and √(18/5)
  // = 3√10/5. p² gives p exactly, 2p² gives p√2, and the squarefree p·q stays whole under the
  // root. The prime just below 2^53 is handled, and 2^52 gives 2^26 = 67108864, but 2^53 itself
  // gives nothing. Negative input and irrational input give nothing.
  struct Case {
    double x;
    std::optional<Surd> want;
  } cases[] = {
      {8, Surd{2, 2, 1}},
      {0.5, Surd{1, 2, 2}},
      {4, Surd{2, 1, 1}},
      {12, Surd{2, 3, 1}},
      {2.0 / 9, Surd{1, 2, 3}},
      {0.25, Surd{1, 1, 2}},
      {0, Surd{0, 1, 1}},
      {18.0 / 5, Surd{3, 10, 5}},
      {static_cast<double>(p * p), Surd{p, 1, 1}},
      {static_cast<double>(2 * p * p), Surd{p, 2, 1}},
      {static_cast<double>(p * q), Surd{1, p * q, 1}},
      {9007199254740881.0, Surd{1, 9007199254740881, 1}},  // a prime just below 2^53
      {-1, std::nullopt},
      {std::sqrt(3.0), std::nullopt},
      {9007199254740992.0, std::nullopt},
      {4503599627370496.0, Surd{67108864, 1, 1}},  // 2^52
  };
  for (const auto& c : cases) {
    const auto got = surdOfSquare(c.x);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.x;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.x << " gave " << got->a << "√" << got->b << "/" << got->c;
    }
  }
}

TEST(Surds, ScaleAndText) {
  // scaleSurd multiplies the coefficient by num/den and reduces the result: √3/2 · 2 = √3 and 3/4
  // · 2/3 = 1/2. A negative denominator moves the sign onto a, and zero stays zero.
  EXPECT_EQ(scaleSurd({1, 2, 1}, 2), (Surd{2, 2, 1}));
  EXPECT_EQ(scaleSurd({1, 3, 2}, 2), (Surd{1, 3, 1}));
  EXPECT_EQ(scaleSurd({3, 1, 4}, 2, 3), (Surd{1, 1, 2}));
  EXPECT_EQ(scaleSurd({0, 1, 1}, 5), (Surd{0, 1, 1}));
  EXPECT_EQ(scaleSurd({1, 1, 1}, 1, -2), (Surd{-1, 1, 2}));

  // surdText uses the typographic minus "−", not the ASCII hyphen. It leaves out the root when b
  // is 1 and the denominator when c is 1. It drops a coefficient of 1 when something follows it,
  // but prints "1" alone. The pi flag adds π after any root ("√2π"), and a zero coefficient prints
  // "0".
  struct Case {
    Surd s;
    bool pi;
    const char* want;
  } cases[] = {
      {{3, 2, 4}, false, "3√2/4"}, {{-1, 3, 1}, false, "−√3"}, {{1, 1, 2}, true, "π/2"}, {{2, 1, 1}, true, "2π"},
      {{0, 5, 7}, true, "0"},      {{-5, 1, 1}, false, "−5"},  {{1, 1, 1}, false, "1"},  {{1, 1, 1}, true, "π"},
      {{-1, 1, 3}, false, "−1/3"}, {{1, 2, 1}, true, "√2π"},
  };
  for (const auto& c : cases) EXPECT_EQ(surdText(c.s, c.pi), c.want);
}

// ---------------------------------------------------------------- measureText

TEST(MeasureText, LengthsAndAreas) {
  // decimals is a double so that fractional and out-of-range counts can be tested.
  auto style = [](MeasureFormat f, double decimals = 2, std::string unit = "") {
    MeasureTextStyle s;
    s.format = f;
    s.decimals = decimals;
    s.unit = std::move(unit);
    return s;
  };
  const Measure diag{2.8284271247, Surd{2, 2, 1}, false, MeasureKind::Length, std::nullopt};
  const Measure three{3, Surd{3, 1, 1}, false, MeasureKind::Length, std::nullopt};
  const Measure plain{2.5, std::nullopt, false, MeasureKind::Length, std::nullopt};
  const Measure negative{-1.5, std::nullopt, false, MeasureKind::Length, std::nullopt};
  const Measure tiny{-0.001, std::nullopt, false, MeasureKind::Length, std::nullopt};
  const Measure circle{4 * kPi, Surd{4, 1, 1}, true, MeasureKind::Area, std::nullopt};
  const Measure broken{kNaN, std::nullopt, false, MeasureKind::Length, std::nullopt};
  struct Case {
    Measure m;
    MeasureTextStyle s;
    // From the cases: Auto, Radical and Pi show the exact surd. Fraction shows an irrational value
    // in decimals and flags it as approximate. Decimal is never flagged. Decimal counts act as if
    // held to 0…4 and rounded, so 7 gives four places, -1 gives none and 2.6 gives three. Trailing
    // zeros are kept in Decimal but trimmed in Auto. The unit is trimmed and added after a space,
    // a blank unit is left out, and areas add "²". -0.001 loses its sign, and NaN is "undefined"
    // and approximate.
    MeasureText want;
  } cases[] = {
      {diag, style(MeasureFormat::Auto), {"2√2", false}},
      {diag, style(MeasureFormat::Radical), {"2√2", false}},
      {diag, style(MeasureFormat::Pi), {"2√2", false}},
      {diag, style(MeasureFormat::Fraction), {"2.83", true}},
      {diag, style(MeasureFormat::Decimal), {"2.83", false}},
      {diag, style(MeasureFormat::Decimal, 7), {"2.8284", false}},
      {diag, style(MeasureFormat::Decimal, -1), {"3", false}},
      {diag, style(MeasureFormat::Decimal, 2.6), {"2.828", false}},
      {three, style(MeasureFormat::Fraction), {"3", false}},
      {three, style(MeasureFormat::Decimal), {"3.00", false}},
      {plain, style(MeasureFormat::Auto), {"2.5", true}},
      {plain, style(MeasureFormat::Decimal), {"2.50", false}},
      {plain, style(MeasureFormat::Decimal, 0), {"3", false}},
      {negative, style(MeasureFormat::Auto), {"−1.5", true}},
      {tiny, style(MeasureFormat::Decimal), {"0.00", false}},
      {tiny, style(MeasureFormat::Auto), {"0", true}},
      {diag, style(MeasureFormat::Auto, 2, "cm"), {"2√2 cm", false}},
      {diag, style(MeasureFormat::Auto, 2, "  "), {"2√2", false}},
      {plain, style(MeasureFormat::Decimal, 1, " m "), {"2.5 m", false}},
      {circle, style(MeasureFormat::Auto, 2, "cm"), {"4π cm²", false}},
      {circle, style(MeasureFormat::Fraction), {"4π", false}},
      {circle, style(MeasureFormat::Decimal, 1), {"12.6", false}},
      {broken, style(MeasureFormat::Auto), {"undefined", true}},
  };
  for (const auto& c : cases) {
    const MeasureText got = measureText(c.m, c.s);
    EXPECT_EQ(got.text, c.want.text) << c.m.value << " " << measureFormatName(c.s.format);
    EXPECT_EQ(got.approx, c.want.approx) << c.m.value << " " << measureFormatName(c.s.format);
  }
}

TEST(MeasureText, Angles) {
  auto style = [](MeasureFormat f, AngleForm a, std::string unit = "") {
    MeasureTextStyle s;
    s.format = f;
    s.angleForm = a;
    s.unit = std::move(unit);
    return s;
  };
  const Measure right{45, Surd{45, 1, 1}, false, MeasureKind::Angle, std::nullopt};
  const Measure thirty{30, Surd{30, 1, 1}, false, MeasureKind::Angle, std::string("tan⁻¹(√3/3)")};
  const Measure odd{36.86989764584402, std::nullopt, false, MeasureKind::Angle, std::string("tan⁻¹(3/4)")};
  const Measure noTrig{36.86989764584402, std::nullopt, false, MeasureKind::Angle, std::nullopt};
  const Measure half{22.5, Surd{45, 1, 2}, false, MeasureKind::Angle, std::nullopt};
  // From the cases: an angle's unit is ignored in favour of "°". An exact degree value wins over
  // the trig text. The trig text is used, not flagged, only when the angle form is Trig and the
  // format is not Decimal. Otherwise the value prints in degrees, flagged in Auto. An exact half
  // degree, 45/2, prints as "22.5°".
  struct Case {
    Measure m;
    MeasureTextStyle s;
    MeasureText want;
  } cases[] = {
      {right, style(MeasureFormat::Auto, AngleForm::Degree), {"45°", false}},
      {right, style(MeasureFormat::Decimal, AngleForm::Degree), {"45.00°", false}},
      {right, style(MeasureFormat::Auto, AngleForm::Degree, "cm"), {"45°", false}},
      {thirty, style(MeasureFormat::Auto, AngleForm::Trig), {"30°", false}},
      {odd, style(MeasureFormat::Auto, AngleForm::Trig), {"tan⁻¹(3/4)", false}},
      {odd, style(MeasureFormat::Fraction, AngleForm::Trig), {"tan⁻¹(3/4)", false}},
      {odd, style(MeasureFormat::Auto, AngleForm::Degree), {"36.87°", true}},
      {odd, style(MeasureFormat::Decimal, AngleForm::Trig), {"36.87°", false}},
      {noTrig, style(MeasureFormat::Auto, AngleForm::Trig), {"36.87°", true}},
      {half, style(MeasureFormat::Auto, AngleForm::Degree), {"22.5°", false}},
  };
  for (const auto& c : cases) {
    const MeasureText got = measureText(c.m, c.s);
    EXPECT_EQ(got.text, c.want.text) << c.m.value;
    EXPECT_EQ(got.approx, c.want.approx) << c.m.value;
  }
}

TEST(MeasureText, FormatNames) {
  for (auto f : {MeasureFormat::Auto, MeasureFormat::Radical, MeasureFormat::Pi, MeasureFormat::Fraction,
                 MeasureFormat::Decimal}) {
    // Every format's name must map back to the same format, and an unknown name gives an empty
    // optional.
    EXPECT_EQ(measureFormatFromName(measureFormatName(f)), f);
  }
  EXPECT_FALSE(measureFormatFromName("exact"));
}

// ---------------------------------------------------------------- superscripts

TEST(Superscripts, Table) {
  // Per the cases: "^" takes a single digit or n, or a braced group of digits and minus signs, and
  // "_" takes digits. A letter other than n, or an unclosed brace, is left as written. "sqrt"
  // followed by a parenthesised group without nested parentheses becomes "√" and its contents, and
  // so does "sqrt" followed by a single character. Unbalanced or nested groups stay. Greek names
  // change only when no letter is next to them ("alphabet", "spin"), though a digit before is
  // allowed ("2pi").
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"x^2", "x²"},
      {"x^{-1}", "x⁻¹"},
      {"a^n", "aⁿ"},
      {"10^{12}", "10¹²"},
      {"P_1", "P₁"},
      {"a_{12}", "a₁₂"},
      {"sqrt(2)", "√2"},
      {"sqrt(a+b)", "√a+b"},
      {"sqrtx", "√x"},
      {"sqrt((a))", "sqrt((a))"},
      {"sqrt(2", "sqrt(2"},
      {"theta", "θ"},
      {"alpha + beta = gamma", "α + β = γ"},
      {"phi_2", "φ₂"},
      {"2pi", "2π"},
      {"sqrt(pi)", "√π"},
      {"alphabet", "alphabet"},
      {"spin", "spin"},
      {"x^a", "x^a"},
      {"a_b", "a_b"},
      {"x^{2", "x^{2"},
      {"r^2 = sqrt(x^2+y^2)", "r² = √x²+y²"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(superscripts(c.in), c.want) << c.in;
}

// Text rewriting must survive any input; text with nothing to rewrite
// comes back unchanged.
TEST(TextRewriting, ArbitraryText) {
  // The fragments are chosen to trigger each rewrite, and the multibyte "π", "√" and "é" probe
  // handling of UTF-8 sequences.
  const std::string alphabet[] = {"0", "5", ".", "-", "e", "E", "^", "_",    "{",  "}",     "(", ")", "s", "q",
                                  "r", "t", "p", "i", "n", "x", " ", "sqrt", "pi", "theta", "π", "√", "é"};
  std::mt19937 rng(5);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    // Lengths run from 0 to 23 fragments.
    const int len = static_cast<int>(rng() % 24);
    for (int k = 0; k < len; ++k) text += alphabet[rng() % std::size(alphabet)];
    const std::string f = fractionsInText(text);
    // fractionsInText rewrites only decimal literals, so text with no '.' must come back
    // unchanged.
    if (text.find('.') == std::string::npos) {
      EXPECT_EQ(f, text);
    }
    // The results are dropped, so these two calls only need to finish without failing.
    superscripts(text);
    prettyExact(text);
  }
  // Text with no rewrite triggers, including multibyte characters, must pass through all three
  // functions untouched.
  for (const char* plain : {"A B C", "tan⁻¹2", "x + y = 1", "é"}) {
    EXPECT_EQ(superscripts(plain), plain);
    EXPECT_EQ(prettyExact(plain), plain);
    EXPECT_EQ(fractionsInText(plain), plain);
  }
}

}  // namespace
}  // namespace vellumo
