#include "engine/shortest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vellumo {

std::string shortestDecimal(double v) {
  if (v == 0) return "0";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  // %g may choose exponent form for values a plain decimal shows better (1e+02 for 100).
  std::string s = buf;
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
