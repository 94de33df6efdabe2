/*
 * Numerical analysis of graphed functions within a viewport: sign-change scans refined by
 * bisection for x-intercepts, golden-section search for extrema, per-curve points of interest,
 * pixel hit testing, crossings between segment lists, and intersections of lines, circles and
 * function forms near a point. xIntercepts and extremaIn sample the view at a step of 2/scale;
 * pointsOfInterest combines them and runs xIntercepts on the difference of two curves to find
 * intersections. cleanNumber tidies each stored coordinate.
 */
#include "graph/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

namespace vellumo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns -1, 0 or 1; NaN gives 0.
int signOf(double v) { return (v > 0) - (v < 0); }

// Sample count guard: a window thousands of times wider than the screen cannot be scanned.
bool scanTooLong(const Viewport& view) { return !(view.scale > 0) || view.width / 2 > 1e6; }

}  // namespace

// Keeps the sign of f at the left end and halves toward the sign change, for at most 80 steps or
// until the interval is narrower than 1e-13 relative to max(1, |a|); an exact zero at a midpoint
// returns at once.
double bisectRoot(const Fn1& f, double a, double b) {
  double fa = f(a);
  for (int i = 0; i < 80 && b - a > 1e-13 * std::max(1.0, std::fabs(a)); ++i) {
    double m = (a + b) / 2;
    double fm = f(m);
    if (fm == 0) return m;
    if (signOf(fm) == signOf(fa)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return (a + b) / 2;
}

// d = 1 searches for a maximum and d = -1 for a minimum: multiplying by d lets one comparison
// serve both. Each step shrinks the bracket by the golden ratio, about 0.618, for at most 90
// steps.
double goldenExtremum(const Fn1& f, double a, double b, int d) {
  const double phi = (std::sqrt(5.0) - 1) / 2;
  double x1 = b - phi * (b - a), x2 = a + phi * (b - a);
  for (int i = 0; i < 90 && b - a > 1e-12 * std::max(1.0, std::fabs(a)); ++i) {
    if (d * f(x1) > d * f(x2)) b = x2;
    else a = x1;
    x1 = b - phi * (b - a);
    x2 = a + phi * (b - a);
  }
  return (a + b) / 2;
}

// Rounds through printf's exponent form and reads it back, with digits clamped to 1–17: 123.456 to
// 4 digits prints "1.235e+02" and gives 123.5. A negative zero result becomes 0.
double roundSignificant(double v, int digits) {
  if (!std::isfinite(v)) return v;
  if (v == 0) return 0.0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*e", std::clamp(digits, 1, 17) - 1, v);
  double r = std::strtod(buf, nullptr);
  return r == 0 ? 0.0 : r;
}

// Values within a relative 1e-9 of an integer snap to it (2.9999999999 gives 3); others are
// rounded to 12 significant digits, so 0.30000000000000004 gives 0.3.
double cleanNumber(double v) {
  double r = std::round(v);
  double out = std::fabs(v - r) < 1e-9 * std::max(1.0, std::fabs(v)) ? r : roundSignificant(v, 12);
  return out == 0 ? 0.0 : out;
}

std::vector<double> xIntercepts(const Fn1& f, const Viewport& view) {
  std::vector<double> roots;
  if (scanTooLong(view)) return roots;
  // L, four view heights, bounds the sample values around a sign change; a larger jump, as across
  // a pole, is not bisected. The end gets half a step of slack so accumulated rounding does not
  // drop the sample at the right edge.
  double h = 2 / view.scale;
  double L = 4 * (ymax(view) - ymin(view));
  double a = xmin(view), fa = f(a);
  const double end = xmax(view) + h / 2;
  for (double s = a + h; s <= end; s += h) {
    double fs = f(s);
    if (std::isfinite(fa) && std::isfinite(fs)) {
      // An exact zero sample is recorded as a root at that sample; the product test below is then
      // false, so it is not recorded twice.
      if (fa == 0) {
        roots.push_back(a);
      } else if (fa * fs < 0 && std::fabs(fa) < L && std::fabs(fs) < L) {
        double r = bisectRoot(f, a, s);
        // The bisected point is kept only when f is nearly zero there relative to the end values,
        // which rejects jumps that change sign without crossing zero.
        if (std::fabs(f(r)) < 1e-6 * std::max({1.0, std::fabs(fa), std::fabs(fs)})) roots.push_back(r);
      }
    }
    a = s;
    fa = fs;
  }
  return roots;
}

std::vector<Extremum> extremaIn(const Fn1& f, const Viewport& view) {
  std::vector<Extremum> out;
  if (scanTooLong(view)) return out;
  double h = 2 / view.scale;
  std::vector<double> xs, ys;
  // All samples are taken first so each interior one can be compared with both neighbours.
  for (double x = xmin(view); x <= xmax(view); x += h) {
    xs.push_back(x);
    ys.push_back(f(x));
  }
  const double height = ymax(view) - ymin(view);
  for (size_t i = 1; i + 1 < xs.size(); ++i) {
    double y0 = ys[i - 1], y1 = ys[i], y2 = ys[i + 1];
    if (!std::isfinite(y0) || !std::isfinite(y1) || !std::isfinite(y2)) continue;
    int dir = 0;
    // The strict test on the left and non-strict on the right report a flat top of two equal
    // samples once, at its first sample.
    if (y1 > y0 && y1 >= y2) dir = 1;
    else if (y1 < y0 && y1 <= y2) dir = -1;
    if (dir == 0) continue;
    // Golden-section search within the neighbouring samples gives d; when a central-difference
    // slope changes sign within one step of d, bisecting the slope refines d to the stationary
    // point.
    double d = goldenExtremum(f, xs[i - 1], xs[i + 1], dir);
    double eps = 1e-6 * std::max(1.0, std::fabs(d));
    auto p = [&](double t) { return (f(t + eps) - f(t - eps)) / (2 * eps); };
    double lo = std::max(xs[i - 1], d - h), hi = std::min(xs[i + 1], d + h);
    double plo = p(lo), phi = p(hi);
    if (std::isfinite(plo) && std::isfinite(phi) && signOf(plo) * signOf(phi) < 0) d = bisectRoot(p, lo, hi);
    double fd = f(d);
    // The refined point is dropped when its value strays more than a view height from the sample,
    // or is NaN, since the !(<=) form catches NaN.
    if (!(std::fabs(fd - y1) <= height)) continue;
    out.push_back({d, dir > 0 ? "max" : "min"});
  }
  return out;
}

// The curve is found by id, the last match winning; with no such curve or no function the result
// is empty.
std::vector<PointOfInterest> pointsOfInterest(const std::vector<ExplicitCurve>& curves, const Viewport& view,
                                              const std::string& id) {
  std::vector<PointOfInterest> pts;
  const ExplicitCurve* self = nullptr;
  for (const auto& c : curves)
    if (c.id == id) self = &c;
  if (!self || !self->g) return pts;
  const Fn1& g = self->g;
  std::vector<double> rawX;  // unclean x of each stored point, for the 1e-7 duplicate test
  // Stores cleaned coordinates but tests duplicates against the raw x, kept in rawX alongside pts;
  // a point of the same kind and curves within 1e-7 of a stored one is skipped, as is a non-finite
  // y.
  auto add = [&](double x, const std::string& kind, const std::vector<std::string>& ids) {
    double y = g(x);
    if (!std::isfinite(y)) return;
    for (size_t i = 0; i < pts.size(); ++i)
      if (pts[i].kind == kind && pts[i].ids == ids && std::fabs(rawX[i] - x) < 1e-7) return;
    pts.push_back({cleanNumber(x), cleanNumber(y), kind, ids});
    rawX.push_back(x);
  };
  for (double x : xIntercepts(g, view)) add(x, "x-intercept", {id});
  for (const auto& e : extremaIn(g, view)) {
    add(e.x, e.kind, {id});
    double y = g(e.x);
    // An extremum lying on the axis, where the sign scan finds no sign change, is also recorded as
    // an x-intercept.
    if (std::isfinite(y) && std::fabs(y) < 1e-9) add(e.x, "x-intercept", {id});
  }
  // The y-intercept is added only when x = 0 lies within the view.
  if (xmin(view) <= 0 && 0 <= xmax(view)) add(0, "y-intercept", {id});
  for (const auto& other : curves) {
    if (&other == self || !other.g) continue;
    // Intersections are the roots of the difference of the two curves, with this curve's id listed
    // first.
    Fn1 diff = [&](double x) { return g(x) - other.g(x); };
    for (double x : xIntercepts(diff, view)) add(x, "intersection", {id, other.id});
  }
  // Ordered by cleaned x, then by kind name; the stable sort keeps insertion order for full ties.
  std::stable_sort(pts.begin(), pts.end(), [](const PointOfInterest& a, const PointOfInterest& b) {
    if (a.x != b.x) return a.x < b.x;
    return a.kind < b.kind;
  });
  return pts;
}

// Returns the curve with the nearest piece within tol of the pixel. Runs are flat x, y lists read
// as polylines, while segments are independent groups of four numbers. Only the id before its
// first ':' is returned, and on equal distance the earlier piece wins.
std::optional<std::string> curveAt(const std::vector<HitCurve>& curves, double px, double py, double tol) {
  std::optional<std::string> best;
  double bestDist = std::numeric_limits<double>::infinity();
  auto piece = [&](const std::string& id, double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    double len2 = dx * dx + dy * dy;
    // The projection parameter is clamped to 0–1 so the distance is to the segment, not to its
    // line; a zero-length piece measures the distance to its start.
    double t = len2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0, 1.0) : 0.0;
    double dist = std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
    if (dist <= tol && dist < bestDist) {
      bestDist = dist;
      best = id.substr(0, id.find(':'));
    }
  };
  for (const auto& c : curves) {
    if (c.runs)
      for (const auto& run : *c.runs)
        for (size_t i = 0; i + 3 < run.size(); i += 2) piece(c.id, run[i], run[i + 1], run[i + 2], run[i + 3]);
    if (c.segments)
      for (size_t i = 0; i + 3 < c.segments->size(); i += 4) {
        const auto& s = *c.segments;
        piece(c.id, s[i], s[i + 1], s[i + 2], s[i + 3]);
      }
  }
  return best;
}

// A and B are flat lists of segments, four numbers each. B is indexed in 40-pixel grid cells, A's
// segments look up the cells they cover, and candidate indices go through a set so each pair is
// tested once. Crossings within 6 px of one already found are merged, and the search stops at
// limit; oversized lists return nothing.
std::vector<PixelPoint> segmentCrossings(const std::vector<double>& A, const std::vector<double>& B, size_t limit) {
  std::vector<PixelPoint> found;
  if (A.size() > 24000 || B.size() > 400000) return found;
  const double cell = 40;
  std::map<std::pair<long, long>, std::vector<size_t>> buckets;
  auto bucket = [&](double v) { return static_cast<long>(std::floor(v / cell)); };
  for (size_t j = 0; j + 3 < B.size(); j += 4) {
    double x0 = std::min(B[j], B[j + 2]), x1 = std::max(B[j], B[j + 2]);
    double y0 = std::min(B[j + 1], B[j + 3]), y1 = std::max(B[j + 1], B[j + 3]);
    // Segments of B spanning more than 4000 px on either axis, or with non-finite ends, are left
    // out of the grid.
    if (!(x1 - x0 <= 4000) || !(y1 - y0 <= 4000)) continue;
    for (long bx = bucket(x0); bx <= bucket(x1); ++bx)
      for (long by = bucket(y0); by <= bucket(y1); ++by) buckets[{bx, by}].push_back(j);
  }
  for (size_t i = 0; i + 3 < A.size() && found.size() < limit; i += 4) {
    double x1 = A[i], y1 = A[i + 1], x2 = A[i + 2], y2 = A[i + 3];
    double bx0 = std::min(x1, x2), bx1 = std::max(x1, x2), by0 = std::min(y1, y2), by1 = std::max(y1, y2);
    // Pixels are clamped near the view, so a longer (or non-finite) segment is malformed input.
    if (!(bx1 - bx0 <= 1e5) || !(by1 - by0 <= 1e5)) continue;
    std::set<size_t> candidates;
    for (long bx = bucket(bx0); bx <= bucket(bx1); ++bx)
      for (long by = bucket(by0); by <= bucket(by1); ++by) {
        auto it = buckets.find({bx, by});
        if (it != buckets.end()) candidates.insert(it->second.begin(), it->second.end());
      }
    for (size_t j : candidates) {
      if (found.size() >= limit) break;
      double x3 = B[j], y3 = B[j + 1], x4 = B[j + 2], y4 = B[j + 3];
      // den is the cross product of the two directions; t runs along A and u along B. For A
      // (0,0)–(10,0) and B (5,-5)–(5,5): den = 100, t = 50 / 100 = 0.5, u = 50 / 100 = 0.5, giving
      // (5, 0).
      double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
      if (std::fabs(den) < 1e-12) continue;
      double t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / den;
      double u = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / den;
      if (t < 0 || t > 1 || u < 0 || u > 1) continue;
      PixelPoint p{x1 + t * (x2 - x1), y1 + t * (y2 - y1)};
      bool near = false;
      for (const auto& q : found) near = near || std::hypot(q.x - p.x, q.y - p.y) < 6;
      if (!near) found.push_back(p);
    }
  }
  return found;
}

namespace {

double distance(WorldPoint p, WorldPoint q) { return std::hypot(p.x - q.x, p.y - q.y); }

// On equal distance the first point wins.
WorldPoint nearer(WorldPoint p, WorldPoint q, WorldPoint near) {
  return distance(p, near) <= distance(q, near) ? p : q;
}

// Ranks Line before Circle before Fn, so intersectForms can put each pair in one order and handle
// fewer combinations.
int order(const Form& f) {
  switch (f.kind) {
    case Form::Kind::Line:
      return 0;
    case Form::Kind::Circle:
      return 1;
    case Form::Kind::Fn:
      return 2;
  }
  return 3;
}

}  // namespace

// After ordering, G holds the higher kind. Function pairs, and a function with a non-vertical
// line, are solved by bisecting their difference over near.x ± r, which needs a sign change at the
// ends; a circle with a function gives nothing. Line pairs meet as infinite lines, and circle
// results pick the point nearer to near.
std::optional<WorldPoint> intersectForms(const Form& F0, const Form& G0, WorldPoint near, double r) {
  const Form* F = &F0;
  const Form* G = &G0;
  if (order(*F) > order(*G)) std::swap(F, G);
  using K = Form::Kind;
  if (G->kind == K::Fn) {
    if (!G->f) return std::nullopt;
    const Fn1& f = G->f;
    Fn1 g;
    if (F->kind == K::Fn) {
      g = F->f;
    } else if (F->kind == K::Line) {
      double dx = F->b.x - F->a.x;
      // A vertical line meets the function at its own x, whatever near and r are.
      if (std::fabs(dx) < 1e-12) {
        double y = f(F->a.x);
        if (!std::isfinite(y)) return std::nullopt;
        return WorldPoint{F->a.x, y};
      }
      WorldPoint a = F->a, b = F->b;
      g = [a, b, dx](double x) { return a.y + (b.y - a.y) * (x - a.x) / dx; };
    } else {
      return std::nullopt;
    }
    if (!g) return std::nullopt;
    auto q = [&](double x) { return f(x) - g(x); };
    double lo = near.x - r, hi = near.x + r;
    double qlo = q(lo), qhi = q(hi);
    if (!(signOf(qlo) * signOf(qhi) < 0)) return std::nullopt;
    for (int i = 0; i < 60; ++i) {
      double m = (lo + hi) / 2;
      double qm = q(m);
      if (signOf(qm) == signOf(qlo)) {
        lo = m;
        qlo = qm;
      } else {
        hi = m;
      }
    }
    double x = (lo + hi) / 2;
    return WorldPoint{x, f(x)};
  }
  if (F->kind == K::Line && G->kind == K::Line) {
    double d1x = F->b.x - F->a.x, d1y = F->b.y - F->a.y;
    double d2x = G->b.x - G->a.x, d2y = G->b.y - G->a.y;
    double cross = d1x * d2y - d1y * d2x;
    if (std::fabs(cross) < 1e-12) return std::nullopt;
    // t runs along F: for F (0,0)–(1,0) and G (2,-1)–(2,1), cross = 2 and t = 4 / 2 = 2, giving
    // (2, 0).
    double t = ((G->a.x - F->a.x) * d2y - (G->a.y - F->a.y) * d2x) / cross;
    return WorldPoint{F->a.x + t * d1x, F->a.y + t * d1y};
  }
  if (F->kind == K::Line && G->kind == K::Circle) {
    double dx = F->b.x - F->a.x, dy = F->b.y - F->a.y;
    // Solves A t² + B t + C = 0 for a + t(b - a) on the circle; a tangent gives two equal roots.
    double A = dx * dx + dy * dy;
    if (A == 0) return std::nullopt;
    double fx = F->a.x - G->c.x, fy = F->a.y - G->c.y;
    double Bq = 2 * (fx * dx + fy * dy);
    double C = fx * fx + fy * fy - G->r * G->r;
    double disc = Bq * Bq - 4 * A * C;
    if (disc < 0) return std::nullopt;
    double s = std::sqrt(disc);
    double t1 = (-Bq - s) / (2 * A), t2 = (-Bq + s) / (2 * A);
    WorldPoint p1{F->a.x + t1 * dx, F->a.y + t1 * dy}, p2{F->a.x + t2 * dx, F->a.y + t2 * dy};
    return nearer(p1, p2, near);
  }
  if (F->kind == K::Circle && G->kind == K::Circle) {
    double d = distance(F->c, G->c);
    double r1 = F->r, r2 = G->r;
    if (d == 0 || d > r1 + r2 || d < std::fabs(r1 - r2)) return std::nullopt;
    // along is the distance from F's centre to the chord's midpoint, and off is half the chord:
    // radii 5 and 5 with centres 8 apart give along = 64 / 16 = 4 and off = 3, so the points are
    // (4, ±3) from F's centre; concentric circles are refused above.
    double along = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    double off = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    double ux = (G->c.x - F->c.x) / d, uy = (G->c.y - F->c.y) / d;
    WorldPoint m{F->c.x + along * ux, F->c.y + along * uy};
    WorldPoint p1{m.x - off * uy, m.y + off * ux}, p2{m.x + off * uy, m.y - off * ux};
    return nearer(p1, p2, near);
  }
  return std::nullopt;
}

}  // namespace vellumo
