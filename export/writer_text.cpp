#include "export/writer_text.h"

#include <cmath>
#include <cstdio>

#include "engine/utf8.h"

namespace vellumo {

std::u32string codePoints(const std::string& s) { return decodeUtf8(s); }

std::string roundedText(double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  double scale = std::pow(10.0, decimals);
  double r = std::floor(v * scale + 0.5) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  std::string t = buf;
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  if (t == "-0") t = "0";
  return t;
}

}  // namespace vellumo
