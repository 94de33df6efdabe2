// What the scene draws besides curves and labels: the domain-colouring raster,
// slope and vector field marks with their solution curves, cobweb paths,
// shapes and angle marks, all in screen coordinates.
#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/scene.h"

namespace vellumo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::array<double, 3> domainColour(const Complex& z) {
  double a = std::hypot(z.re, z.im);
  if (!std::isfinite(a) || std::isnan(z.re) || std::isnan(z.im)) {
    if (a == std::numeric_limits<double>::infinity() && !std::isnan(z.re) && !std::isnan(z.im)) return {255, 255, 255};
    return {128, 128, 128};
  }
  auto frac = [](double v) { return std::fmod(std::fmod(v, 1.0) + 1.0, 1.0); };
  double h = frac(std::atan2(z.im, z.re) / (2 * kPi));
  double k = a > 0 ? frac(std::log2(a)) : 0;
  double L = std::clamp(0.08 + (2 / kPi) * 0.84 * std::atan(a) - 0.07 * k, 0.03, 0.97);
  double S = 0.85;
  double c = S * std::min(L, 1 - L);
  auto f = [&](double n) {
    double q = std::fmod(n + 12 * h, 12.0);
    return L - c * std::max(-1.0, std::min({q - 3, 9 - q, 1.0}));
  };
  return {f(0) * 255, f(8) * 255, f(4) * 255};
}

DomainImage domainRaster(const std::function<Complex(const Complex&)>& fn, const Viewport& view, double cell) {
  DomainImage img;
  img.step = cell;
  img.width = std::max(1, static_cast<int>(std::ceil(view.width / cell)));
  img.height = std::max(1, static_cast<int>(std::ceil(view.height / cell)));
  if (static_cast<double>(img.width) * img.height > 4e7) {
    img.width = img.height = 1;
  }
  img.data.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (int i = 0; i < img.height; ++i) {
    for (int j = 0; j < img.width; ++j) {
      WorldPoint w = toWorld(view, (j + 0.5) * cell, (i + 0.5) * cell);
      Complex z{kNaN, kNaN};
      try {
        z = fn(Complex{w.x, w.y});
      } catch (...) {
        z = Complex{kNaN, kNaN};
      }
      auto rgb = domainColour(z);
      size_t o = (static_cast<size_t>(i) * img.width + j) * 4;
      for (int k = 0; k < 3; ++k)
        img.data[o + k] = static_cast<std::uint8_t>(std::clamp(std::nearbyint(rgb[k]), 0.0, 255.0));
      img.data[o + 3] = 255;
    }
  }
  return img;
}

std::vector<double> fieldMarks(const Graphable& field, const Viewport& view) {
  const double E = 28;
  int cols = static_cast<int>(std::floor(view.width / E)), rows = static_cast<int>(std::floor(view.height / E));
  std::vector<double> segs;
  if (cols <= 0 || rows <= 0 || static_cast<double>(cols) * rows > 1e6) return segs;
  double ox = (view.width - (cols - 1) * E) / 2, oy = (view.height - (rows - 1) * E) / 2;
  struct Sample {
    double px, py, dx, dy, m;
  };
  std::vector<Sample> samples;
  double M = 1e-300;
  bool slope = field.isSlopeField();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      double px = ox + E * j, py = oy + E * i;
      WorldPoint w = toWorld(view, px, py);
      double vx, vy;
      if (slope) {
        vx = 1;
        vy = field.slope(w.x, w.y);
      } else {
        if (!field.vectorP || !field.vectorQ) continue;
        vx = field.vectorP(w.x, w.y);
        vy = field.vectorQ(w.x, w.y);
      }
      if (!std::isfinite(vx) || !std::isfinite(vy)) continue;
      double dx = vx, dy = -vy;
      double m = std::hypot(dx, dy);
      samples.push_back({px, py, dx, dy, m});
      M = std::max(M, m);
    }
  for (const auto& s : samples) {
    if (s.m == 0) continue;
    double ux = s.dx / s.m, uy = s.dy / s.m;
    if (slope) {
      double hl = E * 0.32;
      segs.insert(segs.end(), {s.px - ux * hl, s.py - uy * hl, s.px + ux * hl, s.py + uy * hl});
    } else {
      double len = 7 + (E * 0.62 - 7) * s.m / M;
      double tx = s.px + ux * len / 2, ty = s.py + uy * len / 2;
      segs.insert(segs.end(), {s.px - ux * len / 2, s.py - uy * len / 2, tx, ty});
      segs.insert(segs.end(), {tx, ty, tx - 4 * (ux - 0.6 * uy), ty - 4 * (uy + 0.6 * ux)});
      segs.insert(segs.end(), {tx, ty, tx - 4 * (ux + 0.6 * uy), ty - 4 * (uy - 0.6 * ux)});
    }
  }
  return segs;
}

Polyline solutionCurve(const Graphable& field, Pt seed, const Viewport& view) {
  const double h = 1.5 / view.scale;
  const double pad = 40 / view.scale;
  const double x0 = xmin(view) - pad, x1 = xmax(view) + pad, y0 = ymin(view) - pad, y1 = ymax(view) + pad;
  bool slope = field.isSlopeField();
  auto dir = [&](double x, double y, double& fx, double& fy) {
    if (slope) {
      fx = 1;
      fy = field.slope(x, y);
    } else {
      double P = field.vectorP ? field.vectorP(x, y) : kNaN, Q = field.vectorQ ? field.vectorQ(x, y) : kNaN;
      double n = std::hypot(P, Q);
      fx = P / n;
      fy = Q / n;
    }
  };
  auto rk4 = [&](double x, double y, double step, double& nx, double& ny) {
    double k1x, k1y, k2x, k2y, k3x, k3y, k4x, k4y;
    dir(x, y, k1x, k1y);
    dir(x + step / 2 * k1x, y + step / 2 * k1y, k2x, k2y);
    dir(x + step / 2 * k2x, y + step / 2 * k2y, k3x, k3y);
    dir(x + step * k3x, y + step * k3y, k4x, k4y);
    nx = x + step / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
    ny = y + step / 6 * (k1y + 2 * k2y + 2 * k3y + k4y);
  };
  auto trace = [&](double sign, bool& closed) {
    std::vector<Pt> pts;
    closed = false;
    double x = seed.x, y = seed.y;
    for (int i = 1; i <= 6000; ++i) {
      double nx, ny;
      rk4(x, y, sign * h, nx, ny);
      if (!std::isfinite(nx) || !std::isfinite(ny) || nx < x0 || nx > x1 || ny < y0 || ny > y1) break;
      if (i > 60 && std::hypot(nx - seed.x, ny - seed.y) < h) {
        pts.push_back(seed);
        closed = true;
        break;
      }
      pts.push_back({nx, ny});
      x = nx;
      y = ny;
    }
    return pts;
  };
  if (!(h > 0) || !std::isfinite(h)) return {};
  bool closed = false, ignored = false;
  std::vector<Pt> forward = trace(1, closed);
  std::vector<Pt> backward;
  if (!closed) backward = trace(-1, ignored);
  Polyline out;
  for (auto it = backward.rbegin(); it != backward.rend(); ++it)
    out.insert(out.end(), {toScreenX(view, it->x), toScreenY(view, it->y)});
  out.insert(out.end(), {toScreenX(view, seed.x), toScreenY(view, seed.y)});
  for (const auto& p : forward) out.insert(out.end(), {toScreenX(view, p.x), toScreenY(view, p.y)});
  return out;
}

Polyline cobwebPath(const RealFn& fn, double x0, int steps, const Viewport& view) {
  Polyline out{toScreenX(view, x0), toScreenY(view, 0)};
  double a = x0;
  int n = std::min(steps, 2000);
  for (int i = 0; i < n; ++i) {
    double y = fn(a);
    if (!std::isfinite(y) || std::fabs(y) > 1e6) break;
    out.insert(out.end(), {toScreenX(view, a), toScreenY(view, y), toScreenX(view, y), toScreenY(view, y)});
    a = y;
  }
  return out;
}

std::vector<Polyline> shapeToScreen(const Shape& s, const Viewport& view) {
  auto P = [&](Pt p) { return std::array<double, 2>{toScreenX(view, p.x), toScreenY(view, p.y)}; };
  Polyline line;
  auto push = [&](Pt p) {
    auto q = P(p);
    line.push_back(q[0]);
    line.push_back(q[1]);
  };
  switch (s.type) {
    case ShapeType::Segment:
      push(s.a);
      push(s.b);
      break;
    case ShapeType::Line:
    case ShapeType::Ray: {
      double len = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
      if (!(len > 0)) return {};
      double dx = (s.b.x - s.a.x) / len, dy = (s.b.y - s.a.y) / len;
      double L = 2 * (view.width + view.height) / view.scale + std::hypot(s.a.x - view.cx, s.a.y - view.cy);
      Pt end{s.a.x + dx * L, s.a.y + dy * L};
      Pt start = s.type == ShapeType::Ray ? s.a : Pt{s.a.x - dx * L, s.a.y - dy * L};
      push(start);
      push(end);
      break;
    }
    case ShapeType::Circle:
      for (int k = 0; k <= 256; ++k) {
        double t = 2 * kPi * k / 256;
        push({s.c.x + s.r * std::cos(t), s.c.y + s.r * std::sin(t)});
      }
      break;
    case ShapeType::Polygon:
      for (const auto& p : s.pts) push(p);
      if (!s.pts.empty()) push(s.pts.front());
      break;
    case ShapeType::Path:
      for (const auto& p : s.pts) push(p);
      break;
  }
  if (line.size() < 4) return {};
  return {line};
}

AngleMark angleMark(Pt a, Pt b, Pt c, bool right, const Viewport& view, double rho) {
  double bx = toScreenX(view, b.x), by = toScreenY(view, b.y);
  auto unit = [&](Pt p) {
    double dx = toScreenX(view, p.x) - bx, dy = toScreenY(view, p.y) - by;
    double len = std::hypot(dx, dy);
    if (len == 0) len = 1;
    return std::array<double, 2>{dx / len, dy / len};
  };
  auto u = unit(a), w = unit(c);
  double sx = u[0] + w[0], sy = u[1] + w[1];
  double sl = std::hypot(sx, sy);
  if (sl == 0) sl = 1;
  AngleMark m;
  m.labelX = bx + sx / sl * (rho + 11);
  m.labelY = by + sy / sl * (rho + 11);
  if (right) {
    double k = 0.7 * rho;
    m.line = {bx + k * u[0],          by + k * u[1], bx + k * (u[0] + w[0]),
              by + k * (u[1] + w[1]), bx + k * w[0], by + k * w[1]};
    return m;
  }
  double alpha = std::atan2(u[1], u[0]);
  double delta = std::atan2(w[1], w[0]) - alpha;
  if (delta > kPi) delta -= 2 * kPi;
  if (delta < -kPi) delta += 2 * kPi;
  for (int k = 0; k <= 32; ++k) {
    double t = alpha + delta * k / 32;
    m.line.push_back(bx + rho * std::cos(t));
    m.line.push_back(by + rho * std::sin(t));
  }
  return m;
}

}  // namespace vellumo
