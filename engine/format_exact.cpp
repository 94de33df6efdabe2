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

// The continued-fraction search behind fractionText.
std::optional<Ratio> fractionOf(double x, int maxDen) {
  if (!std::isfinite(x) || x == std::floor(x)) return std::nullopt;
  const double ax = std::fabs(x);
  const double tol = 1e-10 * std::fmax(1, ax);
  double p0 = 0, p1 = 1, q0 = 1, q1 = 0;
  double rem = ax;
  for (int term = 0; term < 32; ++term) {
    const double a = std::floor(rem);
    const double p = a * p1 + p0;
    const double q = a * q1 + q0;
    if (q > maxDen) return std::nullopt;
    if (std::fabs(p / q - ax) <= tol) {
      if (q == 1) return std::nullopt;
      return Ratio{x < 0 ? -p : p, q};
    }
    const double f = rem - a;
    if (f < 1e-12) return std::nullopt;
    rem = 1 / f;
    p0 = p1;
    p1 = p;
    q0 = q1;
    q1 = q;
  }
  return std::nullopt;
}

// y as a fraction with a small denominator: an integer when it is within
// 1e-10 (relative) of one, else a continued-fraction convergent.
std::optional<Ratio> smallRatio(double y, int maxDen) {
  const double n = std::round(y);
  if (std::fabs(y - n) <= 1e-10 * std::fmax(1, std::fabs(y))) return Ratio{n, 1};
  return fractionOf(y, maxDen);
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

std::optional<std::string> fractionText(double x, int maxDen) {
  const auto r = fractionOf(x, maxDen);
  if (!r) return std::nullopt;
  return integerText(r->p) + "/" + integerText(r->q);
}

std::optional<std::string> exactForm(double x) {
  if (!std::isfinite(x) || x == std::floor(x) || std::fabs(x) > 1e6) return std::nullopt;
  if (auto f = fractionText(x)) return f;
  const double tol = 1e-10 * std::fmax(1, std::fabs(x));
  for (int k = 2; k <= 200; ++k) {
    if (!squareFree(k)) continue;
    const double root = std::sqrt(static_cast<double>(k));
    const auto r = smallRatio(x / root, 100);
    if (r && r->p != 0 && std::fabs(r->p / r->q * root - x) <= tol) {
      return multipleText(*r, "sqrt(" + std::to_string(k) + ")");
    }
  }
  const auto r = smallRatio(x / kPi, 24);
  if (r && r->p != 0 && std::fabs(r->p / r->q * kPi - x) <= tol) return multipleText(*r, "pi");
  return std::nullopt;
}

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

const char* numberFormatName(NumberFormat format) {
  return format == NumberFormat::Decimal ? "decimal" : "exact";
}

std::string numberFormatStored(NumberFormat format) {
  return std::string("\"") + numberFormatName(format) + "\"";
}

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
  if (format == NumberFormat::Exact) {
    if (auto f = fractionText(x, 1000)) return *f;
    if (auto e = exactForm(x)) return *e;
  }
  std::string s = fixedText(x, 4);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

}  // namespace vellumo
