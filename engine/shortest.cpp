#include "engine/shortest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vellumo {

namespace {

// The %g text of v with the fewest significant digits that reads back to exactly v.
std::string shortestG(double v) {
  char buf[40];
  // Any decimal of at most 15 significant digits reads back to itself through a normal double,
  // so when 15 digits read back to v no shorter decimal can, and the shortest one is those 15
  // digits without their trailing zeros (which %g drops). Only 16 and 17 are left to try then;
  // subnormal numbers have fewer digits of precision and are searched from 1.
  const bool normal = std::fabs(v) >= std::numeric_limits<double>::min();
  for (int p = normal ? 15 : 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

std::string shortestDecimal(double v) {
  if (v == 0) return "0";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return decimalOfG(shortestG(v));
}

std::string decimalOfG(const std::string& s) {
  // %g may choose exponent form for values a plain decimal shows better (1e+02 for 100).
  auto e = s.find('e');
  if (e == std::string::npos) return s;
  int exp = std::atoi(s.c_str() + e + 1);
  std::string mant = s.substr(0, e);
  if (exp >= -6 && exp < 21) {
    bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
      if (c != '.') digits += c;
    int pointPos = 1 + exp;  // position of the decimal point within digits
    std::string out;
    if (pointPos <= 0) {
      out = "0." + std::string(-pointPos, '0') + digits;
    } else if (pointPos >= static_cast<int>(digits.size())) {
      out = digits + std::string(pointPos - digits.size(), '0');
    } else {
      out = digits.substr(0, pointPos) + "." + digits.substr(pointPos);
    }
    return neg ? "-" + out : out;
  }
  std::string expText = std::to_string(exp);
  return mant + "e" + expText;
}

}  // namespace vellumo
