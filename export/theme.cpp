#include "export/theme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>

#include "graph/viewport.h"

namespace vellumo {

const std::string& FigureTheme::seriesColour(int s) const {
  static const std::string black = "#000000";
  if (curves.empty()) return black;
  long n = static_cast<long>(curves.size());
  long i = ((s % n) + n) % n;
  return curves[static_cast<size_t>(i)];
}

FigureTheme examTheme() {
  FigureTheme t;
  t.background = "#ffffff";
  t.ink = "#000000";
  t.muted = "#000000";
  t.gridMinor = "transparent";
  t.gridMajor = "transparent";
  t.curves = {"#000000"};
  t.fillOpacity = 0.14;
  t.font = "\"Times New Roman\", \"STIX Two Text\", \"Nanum Myeongjo\", \"AppleMyungjo\", serif";
  t.mathFont = t.font;
  t.fontSize = 15;
  t.curveWidth = 1.4;
  t.axisWidth = 1;
  t.halo = "#ffffff";
  return t;
}

namespace {

const std::map<std::string, std::pair<const char*, const char*>>& styleTable() {
  static const std::map<std::string, std::pair<const char*, const char*>> table = {
      {"--color-paper", {"oklch(100% 0 0)", "oklch(19.5% .007 265)"}},
      {"--color-ink", {"oklch(23% .012 265)", "oklch(94% .004 265)"}},
      {"--color-muted", {"oklch(50% .012 265)", "oklch(70% .01 265)"}},
      {"--color-grid", {"oklch(23% .012 265/.06)", "oklch(94% .004 265/.06)"}},
      {"--color-grid-2", {"oklch(23% .012 265/.14)", "oklch(94% .004 265/.15)"}},
      {"--color-curve-1", {"oklch(55% .19 27)", "oklch(70% .17 27)"}},
      {"--color-curve-2", {"oklch(52% .15 255)", "oklch(72% .13 250)"}},
      {"--color-curve-3", {"oklch(55% .14 150)", "oklch(74% .14 150)"}},
      {"--color-curve-4", {"oklch(50% .17 305)", "oklch(72% .14 305)"}},
      {"--color-curve-5", {"oklch(64% .16 55)", "oklch(80% .14 70)"}},
      {"--color-curve-6", {"oklch(55% .11 195)", "oklch(78% .11 195)"}},
      {"--color-curve-7", {"oklch(55% .2 345)", "oklch(74% .17 345)"}},
      {"--color-curve-8", {"oklch(32% .02 265)", "oklch(90% .01 265)"}},
  };
  return table;
}

double linearToSrgb(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

}  // namespace

std::optional<std::string> oklchToCss(const std::string& text) {
  // oklch(L% C H[/alpha])
  const std::string head = "oklch(";
  if (text.compare(0, head.size(), head) != 0 || text.back() != ')') return std::nullopt;
  std::string body = text.substr(head.size(), text.size() - head.size() - 1);
  double alpha = 1;
  auto slash = body.find('/');
  if (slash != std::string::npos) {
    alpha = std::strtod(body.c_str() + slash + 1, nullptr);
    body = body.substr(0, slash);
  }
  char* end = nullptr;
  double L = std::strtod(body.c_str(), &end);
  if (end && *end == '%') {
    L /= 100;
    ++end;
  }
  double C = std::strtod(end, &end);
  double H = std::strtod(end, &end);
  double hr = H * std::numbers::pi / 180;
  double a = C * std::cos(hr), b = C * std::sin(hr);
  double l_ = L + 0.3963377774 * a + 0.2158037573 * b;
  double m_ = L - 0.1055613458 * a - 0.0638541728 * b;
  double s_ = L - 0.0894841775 * a - 1.2914855480 * b;
  double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  double rgb[3] = {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                   -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                   -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
  int bytes[3];
  for (int i = 0; i < 3; ++i) {
    double v = linearToSrgb(std::clamp(rgb[i], 0.0, 1.0));
    bytes[i] = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  }
  char buf[64];
  if (alpha >= 1) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", bytes[0], bytes[1], bytes[2]);
  } else {
    std::snprintf(buf, sizeof buf, "rgba(%d, %d, %d, %s)", bytes[0], bytes[1], bytes[2],
                  shortestDecimal(alpha).c_str());
  }
  return std::string(buf);
}

std::string styleColour(const std::string& variable, bool dark) {
  auto it = styleTable().find(variable);
  if (it == styleTable().end()) return "#000000";
  return oklchToCss(dark ? it->second.second : it->second.first).value_or("#000000");
}

FigureTheme screenTheme(bool dark, bool paper) {
  FigureTheme t;
  if (paper) t.background = styleColour("--color-paper", dark);
  t.ink = styleColour("--color-ink", dark);
  t.muted = styleColour("--color-muted", dark);
  t.gridMinor = styleColour("--color-grid", dark);
  t.gridMajor = styleColour("--color-grid-2", dark);
  for (int i = 1; i <= 8; ++i) t.curves.push_back(styleColour("--color-curve-" + std::to_string(i), dark));
  t.fillOpacity = 0.16;
  t.font = kBodyFont;
  t.mathFont = kBodyFont;
  t.fontSize = 13;
  t.curveWidth = 2.5;
  t.axisWidth = 1.25;
  t.halo = styleColour("--color-paper", dark);
  return t;
}

std::vector<double> dashPattern(const SceneCurve& curve, bool exam, double w) {
  const std::string dash = curve.dash.value_or("");
  if (dash == "solid") return {};
  if (dash == "dotted") return {0.1, std::max(4.0, 2.4 * w)};
  if (dash == "dashed" || curve.dashed) {
    if (exam) return {5, 4};
    return {std::max(8.0, 3.2 * w), std::max(6.0, 2.4 * w)};
  }
  return {};
}

}  // namespace vellumo
