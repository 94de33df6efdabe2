// Exact forms of decimals: fractions, multiples of square roots and of π,
// and numbers written back into line text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/format.h"

namespace vellumo {

namespace {

struct Ratio {
  double p = 0;  // numerator with the sign
  double q = 1;  // denominator
};

std::string integerText(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// How a number matches an exact candidate c = (n/d)·s, where s is 1, √k or π.
//
// A candidate is the value when c, computed in double, lies within a few
// units in the last place of x (the rounding of one or two operations:
// 0.1 + 0.2 is 3/10, sin(π/4) is √2/2), or when x is exactly c rounded to
// the 12 significant digits of a value's text (the interface recognises
// results from that text). Either way the window must be plausible: with
// denominators up to d the window of width w holds, on average, about
// d²·w/s candidates, and a match counts only when that is below 1/1000.
// Without this a 12-digit 123456.789012 would "be" some p/9973, since
// fractions of large denominators lie closer together than its last digit.
enum class Match {
  Displayed,  // a full double, or a value read from its 12-digit text
  ReadBack,   // the text must read back to exactly x (written into a line)
};

constexpr double kUlps = 4 * 0x1p-53;  // a few units in the last place, relative
constexpr double kPlausible = 1e-3;

// Half a unit in the 12th significant digit of x.
double halfDigit12(double x) {
  const double e = std::floor(std::log10(std::fabs(x)));
  return 0.5 * std::pow(10.0, e - 11);
}

bool plausible(double d, double window, double scale) { return d * d * window / scale <= kPlausible; }

bool matches(double c, double x, double d, double scale, Match mode) {
  if (!std::isfinite(c)) return false;
  const double near = kUlps * std::fabs(x);
  if (mode == Match::ReadBack) return c == x && plausible(d, near, scale);
  if (std::fabs(c - x) <= near && plausible(d, near, scale)) return true;
  // The cheap test first: a 12-digit match is within 1e-11 (relative).
  if (std::fabs(c - x) > 1e-11 * std::fabs(x)) return false;
  const double w = halfDigit12(x);
  return plausible(d, w, scale) && std::strtod(numberText(c).c_str(), nullptr) == x;
}

// The value the evaluator gives for the text multipleText writes: the
// coefficient times the factor, then divided by the denominator.
double multipleValue(double p, double q, double factor) { return factor == 1 ? p / q : p * factor / q; }

// The first continued-fraction convergent p/q of x/factor (q ≤ maxDen) whose
// multiple p·factor/q matches x: the candidate of smallest denominator.
// Integers count (q = 1) so that 2√2 and 3π are found.
std::optional<Ratio> convergentOf(double x, double factor, int maxDen, Match mode) {
  if (!std::isfinite(x) || x == 0) return std::nullopt;
  const double y = std::fabs(x) / factor;
  const double sign = x < 0 ? -1 : 1;
  double p0 = 0, p1 = 1, q0 = 1, q1 = 0;
  double rem = y;
  for (int term = 0; term < 32; ++term) {
    const double a = std::floor(rem);
    const double p = a * p1 + p0;
    const double q = a * q1 + q0;
    if (q > maxDen) return std::nullopt;
    if (p != 0 && matches(multipleValue(sign * p, q, factor), x, q, factor, mode)) return Ratio{sign * p, q};
    const double f = rem - a;
    if (!(f > 0)) return std::nullopt;
    rem = 1 / f;
    if (!std::isfinite(rem)) return std::nullopt;
    p0 = p1;
    p1 = p;
    q0 = q1;
    q1 = q;
  }
  return std::nullopt;
}

// A proper fraction (not an integer) for fractionText.
std::optional<Ratio> fractionOf(double x, int maxDen, Match mode) {
  if (!std::isfinite(x) || x == std::floor(x)) return std::nullopt;
  const auto r = convergentOf(x, 1, maxDen, mode);
  if (!r || r->q == 1) return std::nullopt;
  return r;
}

// "3sqrt(2)/4", "-pi/2": the coefficient n/d written around a factor.
std::string multipleText(const Ratio& r, const std::string& factor) {
  std::string out;
  if (r.p == -1) {
    out = "-";
  } else if (r.p != 1) {
    out = integerText(r.p);
  }
  out += factor;
  if (r.q != 1) out += "/" + integerText(r.q);
  return out;
}

bool squareFree(int k) {
  for (int f = 2; f * f <= k; ++f) {
    if (k % (f * f) == 0) return false;
  }
  return true;
}

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool asciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

std::string fractionString(const Ratio& r) { return integerText(r.p) + "/" + integerText(r.q); }

// The exact form under a matching rule: every kind of candidate is looked
// for, and the shortest text wins (a fraction on a tie), so a root or a
// multiple of π is never shadowed by a long fraction that happens to be near.
std::optional<std::string> exactFormOf(double x, Match mode, int maxFractionDen) {
  if (!std::isfinite(x) || x == std::floor(x) || std::fabs(x) > 1e6) return std::nullopt;
  std::optional<std::string> best;
  auto offer = [&](std::string text) {
    if (!best || text.size() < best->size()) best = std::move(text);
  };
  if (auto f = fractionOf(x, maxFractionDen, mode)) offer(fractionString(*f));
  for (int k = 2; k <= 200; ++k) {
    if (!squareFree(k)) continue;
    if (auto r = convergentOf(x, std::sqrt(static_cast<double>(k)), 100, mode)) {
      offer(multipleText(*r, "sqrt(" + std::to_string(k) + ")"));
      break;
    }
  }
  if (auto r = convergentOf(x, kPi, 24, mode)) offer(multipleText(*r, "pi"));
  return best;
}

}  // namespace

std::optional<std::string> fractionText(double x, int maxDen) {
  const auto r = fractionOf(x, maxDen, Match::Displayed);
  if (!r) return std::nullopt;
  return fractionString(*r);
}

std::optional<std::string> exactForm(double x) { return exactFormOf(x, Match::Displayed, 10000); }

std::string prettyExact(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (text.compare(i, 5, "sqrt(") == 0) {
      size_t j = i + 5;
      while (j < n && asciiDigit(text[j])) ++j;
      if (j > i + 5 && j < n && text[j] == ')') {
        out += "√";
        out.append(text.substr(i + 5, j - i - 5));
        i = j + 1;
        continue;
      }
    }
    // "pi" as a word of its own; digits may touch it ("3pi/4").
    if (text.compare(i, 2, "pi") == 0 && (i == 0 || !asciiLetter(text[i - 1])) &&
        (i + 2 >= n || !asciiLetter(text[i + 2]))) {
      out += "π";
      i += 2;
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

std::string fractionsInText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  auto blocksBefore = [&](size_t at) {
    if (at == 0) return false;
    const char c = text[at - 1];
    return asciiDigit(c) || c == '.' || c == 'e';
  };
  size_t i = 0;
  while (i < n) {
    // A literal starts at an optional "-" or at a digit, not glued to a
    // number before it; a blocked "-" may still be followed by a literal.
    const size_t start = i;
    size_t digitsAt = i;
    if (text[i] == '-' && i + 1 < n && asciiDigit(text[i + 1]) && !blocksBefore(i)) {
      digitsAt = i + 1;
    } else if (!asciiDigit(text[i]) || blocksBefore(i)) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    size_t j = digitsAt;
    while (j < n && asciiDigit(text[j])) ++j;
    const bool hasPoint = j + 1 < n && text[j] == '.' && asciiDigit(text[j + 1]);
    if (!hasPoint) {
      out.append(text.substr(start, j - start));
      i = j;
      continue;
    }
    size_t k = j + 1;
    while (k < n && asciiDigit(text[k])) ++k;
    const bool blockedAfter = k < n && (text[k] == '.' || text[k] == 'e' || text[k] == 'E');
    const std::string literal(text.substr(start, k - start));
    std::optional<std::string> fraction;
    if (!blockedAfter) fraction = fractionText(std::strtod(literal.c_str(), nullptr), 1000);
    out += fraction ? *fraction : literal;
    i = k;
  }
  return out;
}

const char* numberFormatName(NumberFormat format) { return format == NumberFormat::Decimal ? "decimal" : "exact"; }

std::string numberFormatStored(NumberFormat format) { return std::string("\"") + numberFormatName(format) + "\""; }

NumberFormat parseNumberFormat(std::optional<std::string_view> stored) {
  if (!stored) return NumberFormat::Exact;
  std::string_view s = *stored;
  // JSON allows white space around the string.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s == "\"decimal\"" ? NumberFormat::Decimal : NumberFormat::Exact;
}

std::string formatCoordinate(double x, NumberFormat format) {
  if (!std::isfinite(x)) return numberText(x);
  const double whole = std::round(x);
  if (std::fabs(x - whole) <= 1e-9) {
    if (whole == 0) return "0";
    // Beyond 1e21 a plain integer would be a long run of digits.
    return std::fabs(whole) < 1e21 ? integerText(whole) : numberText(whole, 17);
  }
  // Written into the line, the text must read back as this very double.
  if (format == NumberFormat::Exact) {
    if (auto e = exactFormOf(x, Match::ReadBack, 10000)) return *e;
  }
  std::string s = fixedText(x, 4);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

}  // namespace vellumo
