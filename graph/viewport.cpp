#include "graph/viewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace vellumo {

namespace {

// A pixel must span at least this many units of the float spacing at the
// largest coordinate in view, so ticks, samples and drags all advance.
constexpr double kPixelSpacing = 64 * 2.220446049250313e-16;
// Coordinates beyond this overflow once squared or subtracted.
constexpr double kMaxCoordinate = 1e150;

double reach(const Viewport& v) {
  return std::max(std::fabs(v.cx), std::fabs(v.cy)) + std::max(v.width, v.height) / v.scale;
}

}  // namespace

std::optional<std::string> viewProblem(const Viewport& v) {
  if (!std::isfinite(v.cx) || !std::isfinite(v.cy) || !std::isfinite(v.scale) || !std::isfinite(v.width) ||
      !std::isfinite(v.height))
    return "the view needs finite numbers";
  if (!(v.scale > 0)) return "the view's scale must be above 0";
  if (!(v.width >= 1) || !(v.height >= 1) || v.width > kMaxViewPixels || v.height > kMaxViewPixels)
    return "the view's width and height must be between 1 and 20000 pixels";
  double m = reach(v);
  if (!std::isfinite(m) || m > kMaxCoordinate) return "the view reaches coordinates too large to draw";
  if (1 / v.scale < m * kPixelSpacing)
    return "the view's centre is too far from the origin for its scale: pixels there are finer than the numbers "
           "can tell apart";
  return std::nullopt;
}

Viewport clampViewport(const Viewport& v) {
  Viewport d;
  Viewport out = v;
  if (!std::isfinite(out.width) || out.width < 1) out.width = d.width;
  if (!std::isfinite(out.height) || out.height < 1) out.height = d.height;
  out.width = std::min(out.width, kMaxViewPixels);
  out.height = std::min(out.height, kMaxViewPixels);
  if (!std::isfinite(out.scale) || !(out.scale > 0)) out.scale = d.scale;
  // Zoomed out no further than coordinates can reach; zoomed in without limit
  // that matters at the origin (exports scale beyond the zoom limits).
  double size = std::max(out.width, out.height);
  out.scale = std::clamp(out.scale, 4 * size / kMaxCoordinate, 1e200);
  // The largest centre at which a pixel still spans enough float spacing,
  // and never so far that coordinates overflow.
  double extent = size / out.scale;
  double limit = std::min(1 / (out.scale * kPixelSpacing), kMaxCoordinate) - extent;
  limit = std::max(0.0, limit * (1 - 1e-9));
  if (!std::isfinite(out.cx)) out.cx = d.cx;
  if (!std::isfinite(out.cy)) out.cy = d.cy;
  out.cx = std::clamp(out.cx, -limit, limit);
  out.cy = std::clamp(out.cy, -limit, limit);
  return out;
}

double xmin(const Viewport& v) { return v.cx - v.width / 2 / v.scale; }
double xmax(const Viewport& v) { return v.cx + v.width / 2 / v.scale; }
double ymin(const Viewport& v) { return v.cy - v.height / 2 / v.scale; }
double ymax(const Viewport& v) { return v.cy + v.height / 2 / v.scale; }

double toScreenX(const Viewport& v, double x) { return (x - v.cx) * v.scale + v.width / 2; }
double toScreenY(const Viewport& v, double y) { return v.height / 2 - (y - v.cy) * v.scale; }

WorldPoint toWorld(const Viewport& v, double px, double py) {
  return {(px - v.width / 2) / v.scale + v.cx, (v.height / 2 - py) / v.scale + v.cy};
}

Viewport zoomAt(const Viewport& v, double factor, double px, double py) {
  double next = std::clamp(v.scale * factor, kMinZoomScale, kMaxZoomScale);
  if (!std::isfinite(next)) return v;
  WorldPoint w = toWorld(v, px, py);
  Viewport out = v;
  out.scale = next;
  out.cx = w.x - (px - v.width / 2) / next;
  out.cy = w.y - (v.height / 2 - py) / next;
  return out;
}

Viewport panBy(const Viewport& v, double dx, double dy) {
  Viewport out = v;
  out.cx = v.cx - dx / v.scale;
  out.cy = v.cy + dy / v.scale;
  return out;
}

double clampScreenX(const Viewport& v, double px) { return std::clamp(px, -4 * v.width, 5 * v.width); }
double clampScreenY(const Viewport& v, double py) { return std::clamp(py, -4 * v.height, 5 * v.height); }

TickSpacing tickSpacing(double scale, double target) {
  double n = target / scale;
  double r = std::pow(10.0, std::floor(std::log10(n)));
  for (int m : {1, 2, 5, 10}) {
    double t = m * r;
    if (t >= 0.999 * n) return {t, m == 2 ? t / 4 : t / 5};
  }
  return {10 * r, 2 * r};
}

namespace {

double roundTo(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return std::strtod(buf, nullptr);
}

}  // namespace

std::string tickText(double v, double step) {
  if (std::fabs(v) < step * 1e-9) return "0";
  double a = std::fabs(v);
  if (a >= 1e6 || a < 1e-4) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3e", v);
    std::string s = buf;
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    int exp = std::atoi(s.c_str() + e + 1);
    if (mant.find('.') != std::string::npos) {
      while (!mant.empty() && mant.back() == '0') mant.pop_back();
      if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    return mant + "e" + std::to_string(exp);
  }
  int d = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  double rounded = roundTo(v, std::min(12, d));
  if (rounded == 0) return "0";
  return shortestDecimal(rounded);
}

std::string coordText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e21) return shortestDecimal(v == 0 ? 0.0 : v);
  double r = roundTo(v, 3);
  if (r == 0) return "0";
  return shortestDecimal(r);
}

PiTickStep piTickStep(double major) {
  static const long long candidates[][2] = {{1, 12}, {1, 6}, {1, 4}, {1, 2},  {1, 1},
                                            {2, 1},  {4, 1}, {8, 1}, {16, 1}, {32, 1}};
  for (const auto& c : candidates) {
    double step = c[0] * std::numbers::pi / c[1];
    if (step >= 0.9 * major) return {step, c[0], c[1]};
  }
  double t = std::pow(2.0, std::ceil(std::log2(major / std::numbers::pi)));
  return {t * std::numbers::pi, static_cast<long long>(t), 1};
}

std::string piTickText(long long k, long long num, long long den) {
  long long i = k * num;
  long long a = den;
  if (i == 0) return "0";
  long long g = std::gcd(i < 0 ? -i : i, a);
  if (g > 1) {
    i /= g;
    a /= g;
  }
  std::string out;
  if (i < 0) out += "\u2212";
  long long mag = i < 0 ? -i : i;
  if (mag != 1) out += std::to_string(mag);
  out += "\u03c0";
  if (a != 1) out += "/" + std::to_string(a);
  return out;
}

}  // namespace vellumo
