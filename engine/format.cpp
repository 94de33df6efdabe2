// Plain text of numbers and values.
#include "engine/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo {

namespace {

// A decimal in scientific form: the significant digits (no trailing zeros,
// at least one) and the power of ten of the first digit.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Splits snprintf's "%.*e" output ("-1.2500e+07") into a Decimal.
Decimal splitScientific(const char* s) {
  Decimal d;
  const char* p = s;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  if (*p) d.exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10));
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.digits = "0";
  return d;
}

const char* scientific(double x, int decimals, char (&buf)[64]) {
  std::snprintf(buf, sizeof buf, "%.*e", decimals, x);
  return buf;
}

// Whether x lies exactly halfway between two `prec`-decimal texts in the
// given conversion ('e' or 'f'): the digit after the last kept one is 5 with
// nothing but zeros behind it in x's exact expansion (glibc and musl print
// exact digits). `next` receives x printed with one more decimal.
bool exactHalf(double x, int prec, char conv, std::string& next) {
  const char fmt[] = {'%', '.', '*', conv, '\0'};
  // One more digit rules out nine numbers in ten and twenty more nearly all
  // the rest; only a run of zeros after the 5 needs the full expansion (a
  // double has at most 1074 decimals and 767 significant digits).
  char small[512];
  std::string wide;
  for (int more : {1, 21, 1100}) {
    char* buf = small;
    size_t size = sizeof small;
    if (more > 21) {
      wide.assign(1600, '\0');
      buf = wide.data();
      size = wide.size();
    }
    const int n = std::snprintf(buf, size, fmt, prec + more, x);
    if (n <= 0 || n >= static_cast<int>(size)) return false;
    const std::string_view text(buf, static_cast<size_t>(n));
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return false;
    const size_t half = point + static_cast<size_t>(prec) + 1;
    const size_t stop = conv == 'e' ? text.find('e') : text.size();
    if (stop == std::string_view::npos || half >= stop || text[half] != '5') return false;
    for (size_t i = half + 1; i < stop; ++i) {
      if (text[i] != '0') return false;
    }
    if (more == 1) next.assign(text);
  }
  return true;
}

// Adds one unit in the last place to the digits of s before `end` (points
// are skipped); returns whether a carry came out of the first digit.
bool incrementDigits(std::string& s, size_t end) {
  for (size_t i = end; i-- > 0;) {
    if (s[i] == '.') continue;
    if (s[i] < '0' || s[i] > '9') break;
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  return true;
}

// x printed with `prec` decimals ('e' or 'f'), halves rounded away from zero:
// snprintf rounds an exact half to the even neighbour ("%.0f" of 2.5 is
// "2"), which is not how people round.
std::string printRounded(double x, int prec, char conv) {
  std::string next;
  if (std::isfinite(x) && exactHalf(x, prec, conv, next)) {
    // next is exact and ends in the 5 being rounded: drop it and round up.
    const size_t e = conv == 'e' ? next.find('e') : next.size();
    std::string exponent = next.substr(e);
    std::string body = next.substr(0, e - 1);
    if (!body.empty() && body.back() == '.') body.pop_back();
    const size_t first = body[0] == '-' ? 1 : 0;
    if (incrementDigits(body, body.size())) {
      if (conv == 'e') {
        // 9.99e+05 rounds up to 1.00e+06.
        body = body.substr(0, first) + "1" + (prec > 0 ? "." + std::string(static_cast<size_t>(prec), '0') : "");
        const int power = static_cast<int>(std::strtol(exponent.c_str() + 1, nullptr, 10)) + 1;
        char eb[16];
        std::snprintf(eb, sizeof eb, "e%+03d", power);
        exponent = eb;
      } else {
        body.insert(first, "1");
      }
    }
    return body + exponent;
  }
  const char fmt[] = {'%', '.', '*', conv, '\0'};
  std::string out(400, '\0');
  const int n = std::snprintf(out.data(), out.size(), fmt, prec, x);
  out.resize(n > 0 ? static_cast<size_t>(std::min<int>(n, static_cast<int>(out.size()) - 1)) : 0);
  return out;
}

// Plain decimal text of a Decimal whose exponent is small (no exponent part).
std::string plainText(const Decimal& d) {
  std::string out;
  if (d.negative) out.push_back('-');
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-e - 1), '0');
    out += d.digits;
  } else if (e + 1 >= n) {
    out += d.digits;
    out.append(static_cast<size_t>(e + 1 - n), '0');
  } else {
    out.append(d.digits, 0, static_cast<size_t>(e + 1));
    out.push_back('.');
    out.append(d.digits, static_cast<size_t>(e + 1), std::string::npos);
  }
  return out;
}

// Exact digits of a finite integral double in a base 2–36, least significant
// first. Works on the binary expansion so even 2^1000 prints exactly.
std::string integerDigits(double magnitude, int base) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  if (magnitude < 1) return "0";
  int exp = 0;
  const double frac = std::frexp(magnitude, &exp);  // magnitude = frac·2^exp, frac in [0.5, 1)
  // 53-bit integer mantissa m with magnitude = m·2^shift.
  auto m = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  int shift = exp - 53;
  while (shift < 0) {  // integral: the dropped bits are zero
    m >>= 1;
    ++shift;
  }
  // Little-endian 32-bit words of m·2^shift.
  std::vector<std::uint32_t> words;
  words.push_back(static_cast<std::uint32_t>(m & 0xffffffffu));
  words.push_back(static_cast<std::uint32_t>(m >> 32));
  if (shift > 0) {
    const int wordShift = shift / 32;
    const int bitShift = shift % 32;
    std::vector<std::uint32_t> shifted(static_cast<size_t>(wordShift), 0u);
    std::uint32_t carry = 0;
    for (std::uint32_t w : words) {
      const std::uint64_t v = (static_cast<std::uint64_t>(w) << bitShift) | carry;
      shifted.push_back(static_cast<std::uint32_t>(v & 0xffffffffu));
      carry = bitShift ? static_cast<std::uint32_t>(v >> 32) : 0u;
    }
    shifted.push_back(carry);
    words.swap(shifted);
  }
  while (words.size() > 1 && words.back() == 0) words.pop_back();
  std::string out;
  const auto b = static_cast<std::uint64_t>(base);
  while (!(words.size() == 1 && words[0] == 0)) {
    std::uint64_t rem = 0;
    for (size_t i = words.size(); i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | words[i];
      words[i] = static_cast<std::uint32_t>(cur / b);
      rem = cur % b;
    }
    out.push_back(kDigits[rem]);
    while (words.size() > 1 && words.back() == 0) words.pop_back();
  }
  return out;
}

std::string baseText(double x, int base) {
  std::string digits = integerDigits(std::fabs(x), base);
  std::string body(digits.rbegin(), digits.rend());
  std::string out = x < 0 ? "-" : "";
  switch (base) {
    case 2:
      return out + "0b" + body;
    case 8:
      return out + "0o" + body;
    case 16:
      return out + "0x" + body;
    default:
      return out + "(" + body + ")_" + std::to_string(base);
  }
}

std::string pointText(const Pt& p, const NumberWriter& fmt) { return "(" + fmt(p.x) + ", " + fmt(p.y) + ")"; }

double shoelaceArea(const std::vector<Pt>& pts) {
  double s = 0;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    const Pt& p = pts[i];
    const Pt& q = pts[(i + 1) % n];
    s += p.x * q.y - q.x * p.y;
  }
  return std::fabs(s) / 2;
}

// Polynomial from ascending coefficients, highest power first.
std::string polynomialText(const std::vector<double>& ascending, const NumberWriter& fmt) {
  std::string out;
  for (size_t k = ascending.size(); k-- > 0;) {
    const double c = ascending[k];
    const bool first = out.empty();
    if (c == 0 && !(k == 0 && first)) continue;
    if (c < 0) {
      out += first ? "-" : " - ";
    } else if (!first) {
      out += " + ";
    }
    const std::string mag = fmt(std::fabs(c));
    if (!(mag == "1" && k > 0)) out += mag;
    if (k == 1) {
      out += "x";
    } else if (k > 1) {
      out += "x^" + std::to_string(k);
    }
  }
  return out.empty() ? fmt(0) : out;
}

double coef(const Fit& fit, size_t i) { return i < fit.coefs.size() ? fit.coefs[i] : 0.0; }

}  // namespace

std::string numberText(double x, int digits) {
  if (!std::isfinite(x)) return "undefined";
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  const std::string rounded = printRounded(x, digits - 1, 'e');
  const double r = std::strtod(rounded.c_str(), nullptr);
  if (r == 0) return "0";
  char buf[64];
  const double mag = std::fabs(r);
  if (mag >= 1e15 || mag < 1e-6) {
    const Decimal d = splitScientific(scientific(r, digits - 1, buf));
    std::string out = d.negative ? "-" : "";
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits, 1, std::string::npos);
    }
    out += d.exponent < 0 ? "e-" : "e+";
    out += std::to_string(d.exponent < 0 ? -d.exponent : d.exponent);
    return out;
  }
  // Distinct decimals of up to 15 significant digits are distinct doubles, so
  // when one of them reads back as r, no shorter text does: the answer is its
  // digits without trailing zeros. Only 16 and 17 digits remain to try.
  if (digits <= 15) return plainText(splitScientific(rounded.c_str()));
  for (int p = 15; p < 17; ++p) {
    if (std::strtod(scientific(r, p - 1, buf), nullptr) == r) return plainText(splitScientific(buf));
  }
  return plainText(splitScientific(scientific(r, 16, buf)));
}

std::string fixedText(double x, int decimals) {
  if (!std::isfinite(x)) return "undefined";
  return printRounded(x, std::clamp(decimals, 0, 20), 'f');
}

std::string complexText(const Complex& z, int digits) {
  if (!std::isfinite(z.re) || !std::isfinite(z.im)) return "undefined";
  const double m = std::fmax(std::fabs(z.re), std::fabs(z.im));
  const double re = std::fabs(z.re) <= 1e-14 * m ? 0.0 : z.re;
  const double im = std::fabs(z.im) <= 1e-14 * m ? 0.0 : z.im;
  if (im == 0) return numberText(re, digits);
  std::string imText = numberText(std::fabs(im), digits);
  imText = imText == "1" ? "i" : imText + "i";
  if (re == 0) return (im < 0 ? "-" : "") + imText;
  return numberText(re, digits) + (im < 0 ? " - " : " + ") + imText;
}

std::string shapeText(const Shape& shape, const NumberWriter& fmt) {
  switch (shape.type) {
    case ShapeType::Segment:
      return "segment, length " + fmt(std::hypot(shape.b.x - shape.a.x, shape.b.y - shape.a.y));
    case ShapeType::Ray:
      return "ray from " + pointText(shape.a, fmt);
    case ShapeType::Line: {
      const double dx = shape.b.x - shape.a.x;
      const double dy = shape.b.y - shape.a.y;
      if (std::fabs(dx) < 1e-9) return "line x = " + fmt(shape.a.x);
      const double m = dy / dx;
      const double b = shape.a.y - m * shape.a.x;
      return "line y = " + fmt(m) + "x" + (b < 0 ? " - " : " + ") + fmt(std::fabs(b));
    }
    case ShapeType::Circle:
      return "circle, centre " + pointText(shape.c, fmt) + ", radius " + fmt(shape.r);
    case ShapeType::Polygon:
      return "polygon, area " + fmt(shoelaceArea(shape.pts));
    case ShapeType::Path: {
      const double third = (static_cast<double>(shape.controls.size()) - 1) / 3;
      const auto k = static_cast<long long>(std::floor(third + 0.5)) + 1;
      return "curve through " + std::to_string(k) + " points" + (shape.closed ? ", closed" : "");
    }
  }
  return "";
}

std::string fitText(const Fit& fit, const NumberWriter& fmt) {
  const double a = coef(fit, 0);
  const double b = coef(fit, 1);
  switch (fit.model) {
    case FitModel::Linear:
      return polynomialText({b, a}, fmt);  // stored [m, b]
    case FitModel::Poly:
      return polynomialText(fit.coefs, fmt);
    case FitModel::Exp:
      if (b == 1) return fmt(a) + "e^x";
      if (b == -1) return fmt(a) + "e^(-x)";
      return fmt(a) + "e^(" + fmt(b) + "x)";
    case FitModel::Log:
      return fmt(a) + (b < 0 ? " - " : " + ") + fmt(std::fabs(b)) + "ln(x)";
    case FitModel::Power:
      return fmt(a) + "x^" + (b < 0 ? "(" + fmt(b) + ")" : fmt(b));
  }
  return "";
}

std::string valueText(const Value& value, int digits) {
  const NumberWriter six = [](double x) { return numberText(x, 6); };
  switch (value.kind) {
    case ValueKind::Num: {
      const Complex& z = value.z;
      if (value.base && *value.base >= 2 && *value.base <= 36 && z.im == 0 && std::isfinite(z.re) &&
          z.re == std::floor(z.re)) {
        return baseText(z.re, *value.base);
      }
      return complexText(z, digits);
    }
    case ValueKind::Bool:
      return value.b ? "true" : "false";
    case ValueKind::Point:
      return "(" + numberText(value.x, digits) + ", " + numberText(value.y, digits) + ")";
    case ValueKind::Shape:
      return shapeText(value.shape, six);
    case ValueKind::Fit:
      return "y = " + fitText(value.fit, six) + ", R² = " + six(value.fit.r2);
    case ValueKind::Points:
      return std::to_string(value.pts.size()) + (value.pts.size() == 1 ? " point" : " points");
    case ValueKind::List: {
      std::string out = "[";
      for (size_t i = 0; i < value.items.size(); ++i) {
        if (i) out += ", ";
        out += complexText(value.items[i], digits);
      }
      return out + "]";
    }
    case ValueKind::Matrix: {
      std::string out = "[";
      const size_t cols = value.cols > 0 ? static_cast<size_t>(value.cols) : 0;
      for (int r = 0; r < value.rows; ++r) {
        if (r) out += ", ";
        out += "[";
        for (size_t c = 0; c < cols; ++c) {
          const size_t at = static_cast<size_t>(r) * cols + c;
          if (at >= value.data.size()) break;  // a malformed matrix prints what it has
          if (c) out += ", ";
          out += complexText(value.data[at], digits);
        }
        out += "]";
      }
      return out + "]";
    }
  }
  return "";
}

}  // namespace vellumo
