/*
 * Reads a freehand stroke as a straight segment, a polygon or a circle by comparing its drawn
 * length, its end-to-end chord and how far its points stray, all in pixels. recogniseStroke tries
 * the segment first, then requires the stroke to be nearly closed, then tries a polygon before a
 * circle, and returns nothing when no test passes. The polygon test uses douglasPeucker on the
 * stroke closed into a loop.
 */
#include "geometry/stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vellumo {

namespace {

// Perpendicular distance is |cross| / length; when the ends nearly coincide the distance to a is
// used instead, which avoids dividing by zero.
double deviation(GeoVec p, GeoVec a, GeoVec b) {
  GeoVec d = b - a;
  double len = length(d);
  if (len < 1e-12) return distance(p, a);
  return std::fabs(cross(d, p - a)) / len;
}

}  // namespace

std::vector<GeoVec> douglasPeucker(const std::vector<GeoVec>& pts, double tolerance) {
  // With fewer than three points nothing can be removed, so the input comes back unchanged.
  if (pts.size() < 3) return pts;
  // Ranges still to split, worked with an explicit stack so long strokes
  // cannot exhaust the call stack; the kept flags give the same result as the
  // recursive split-and-join.
  std::vector<char> keep(pts.size(), 0);
  keep.front() = keep.back() = 1;
  std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, pts.size() - 1}};
  while (!stack.empty()) {
    auto [first, last] = stack.back();
    stack.pop_back();
    // A range with no interior point has nothing to split.
    if (last < first + 2) continue;
    double best = -1;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      double d = deviation(pts[i], pts[first], pts[last]);
      if (d > best) {
        best = d;
        at = i;
      }
    }
    // When no interior point is farther than the tolerance, all of them are dropped. Otherwise the
    // farthest is kept and both halves are queued; the left half is pushed last so it is worked
    // first.
    if (best <= tolerance) continue;
    keep[at] = 1;
    stack.push_back({at, last});
    stack.push_back({first, at});
  }
  std::vector<GeoVec> out;
  for (std::size_t i = 0; i < pts.size(); ++i)
    if (keep[i]) out.push_back(pts[i]);
  return out;
}

std::optional<StrokeShape> recogniseStroke(const std::vector<GeoVec>& stroke) {
  // At least two finite points are required.
  if (stroke.size() < 2) return std::nullopt;
  for (GeoVec p : stroke)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  double L = 0;
  for (std::size_t i = 1; i < stroke.size(); ++i) L += distance(stroke[i - 1], stroke[i]);
  // Strokes shorter than 12 pixels of drawn length are rejected.
  if (L < 12) return std::nullopt;
  GeoVec P0 = stroke.front(), Pn = stroke.back();
  double chord = distance(P0, Pn);

  double maxDev = 0;
  for (GeoVec p : stroke) maxDev = std::max(maxDev, deviation(p, P0, Pn));
  // A segment needs a chord over 85% of the drawn length and every point within max(4, 6% of
  // chord) of the chord: a chord of 100 with length 110 passes (100 > 93.5) when no point strays
  // more than 6 px.
  if (chord > 0.85 * L && maxDev < std::max(4.0, 0.06 * chord)) {
    StrokeShape s;
    s.kind = StrokeShapeKind::Segment;
    s.a = P0;
    s.b = Pn;
    return s;
  }
  // A closed stroke ends within max(16, 18% of length) of its start; for a length of 300 the gap
  // must be under 54 px.
  if (!(chord < std::max(16.0, 0.18 * L))) return std::nullopt;  // not closed

  // The first point is appended so simplification runs over the closed loop; the duplicate end is
  // popped afterwards.
  std::vector<GeoVec> loop = stroke;
  loop.push_back(P0);
  std::vector<GeoVec> simple = douglasPeucker(loop, std::max(6.0, 0.04 * L));
  simple.pop_back();

  // C is the mean of the samples, and rho is the spread of their distances from C over the mean
  // distance, which is 0 for a perfect circle.
  GeoVec C{};
  for (GeoVec p : stroke) C = C + p;
  C = C * (1.0 / static_cast<double>(stroke.size()));
  double mean = 0;
  for (GeoVec p : stroke) mean += distance(p, C);
  mean /= static_cast<double>(stroke.size());
  double var = 0;
  for (GeoVec p : stroke) var += (distance(p, C) - mean) * (distance(p, C) - mean);
  double rho = mean > 0 ? std::sqrt(var / static_cast<double>(stroke.size())) / mean : 0;

  // A polygon is tried for 3–8 simplified vertices when the stroke is not round (rho > 0.1) or has
  // at most four vertices. A vertex is kept as a corner only when the edge to the next one exceeds
  // 8% of the length.
  if (simple.size() >= 3 && simple.size() <= 8 && (rho > 0.1 || simple.size() <= 4)) {
    std::vector<GeoVec> corners;
    for (std::size_t i = 0; i < simple.size(); ++i)
      if (distance(simple[i], simple[(i + 1) % simple.size()]) > 0.08 * L) corners.push_back(simple[i]);
    if (corners.size() >= 3) {
      double perimeter = 0;
      for (std::size_t i = 0; i < corners.size(); ++i)
        perimeter += distance(corners[i], corners[(i + 1) % corners.size()]);
      // The corners must account for over 80% of the drawn length.
      if (perimeter > 0.8 * L) {
        StrokeShape s;
        s.kind = StrokeShapeKind::Polygon;
        s.pts = std::move(corners);
        return s;
      }
    }
  }
  // f compares the circumference of the mean radius with the drawn length: a mean radius of 50
  // over a length of 314 gives f ≈ 1.0, inside the accepted 0.75–1.3.
  double f = 2 * std::numbers::pi * mean / L;
  if (rho < 0.16 && f > 0.75 && f < 1.3) {
    StrokeShape s;
    s.kind = StrokeShapeKind::Circle;
    s.c = C;
    s.r = mean;
    return s;
  }
  return std::nullopt;
}

}  // namespace vellumo
