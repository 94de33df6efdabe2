/*
 * Fits a polygon's corners to typed side lengths and corner angles by nonlinear least squares.
 * setTypedPolygonValue updates the polygon's per-side and per-corner records and evaluates the
 * construction for the corner positions. It then drops typed values the shape cannot hold and
 * hands the rest to fitPolygon. fitPolygon runs levenbergMarquardt twice over the free corners'
 * coordinates, first with soft terms that keep the old shape and then with the hard constraints
 * alone, snapping coordinates to simple fractions after each run. levenbergMarquardt builds a
 * central-difference Jacobian and solves damped normal equations with solveLinear.
 */
#include "geometry/fitting.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace vellumo {

namespace {

constexpr double kPiD = std::numbers::pi;  // not vellumo::kPi: the engine has its own

// fmod keeps the sign, so one shift is enough: 3π/2 stays 3π/2 after fmod, is above π, and becomes
// −π/2.
double reduceAngle(double a) {
  // Into (−π, π].
  a = std::fmod(a, 2 * kPiD);
  if (a <= -kPiD) a += 2 * kPiD;
  if (a > kPiD) a -= 2 * kPiD;
  return a;
}

// Shoelace sum; positive when the corners run counter-clockwise with y up. An empty list gives 0
// without reaching the modulo.
double signedArea(const std::vector<GeoVec>& p) {
  double s = 0;
  for (std::size_t i = 0; i < p.size(); ++i) s += cross(p[i], p[(i + 1) % p.size()]);
  return s / 2;
}

struct PolygonMetrics {
  std::vector<double> angles;      // interior angles, radians
  std::vector<double> sides;       // side lengths
  std::vector<double> directions;  // side directions, radians
};

// At corner k, t points to the next corner and s to the previous one. The angle from t to s,
// turned with the winding and lifted into [0, 2π), is the inside angle, so reflex corners exceed
// π. For the counter-clockwise unit square at (0,0): t=(1,0), s=(0,1), cross=1, dot=0, giving π/2.
// sides[k] and directions[k] describe the side from corner k to k+1.
PolygonMetrics metricsOf(const std::vector<GeoVec>& p, bool ccw) {
  PolygonMetrics m;
  std::size_t n = p.size();
  for (std::size_t k = 0; k < n; ++k) {
    GeoVec prev = p[(k + n - 1) % n], next = p[(k + 1) % n];
    GeoVec s = prev - p[k], t = next - p[k];
    double a = std::atan2((ccw ? 1 : -1) * cross(t, s), dot(t, s));
    if (a < 0) a += 2 * kPiD;
    m.angles.push_back(a);
    GeoVec d = next - p[k];
    m.sides.push_back(length(d));
    m.directions.push_back(std::atan2(d.y, d.x));
  }
  return m;
}

double sumSquares(const std::vector<double>& r) {
  double s = 0;
  for (double v : r) s += v * v;
  return s;
}

}  // namespace

// Gauss–Jordan elimination with partial pivoting on the square system of size b.size().
std::optional<std::vector<double>> solveLinear(std::vector<std::vector<double>> A, std::vector<double> b) {
  std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r)
      if (std::fabs(A[r][col]) > std::fabs(A[pivot][col])) pivot = r;
    // The negated test also rejects a NaN pivot.
    if (!(std::fabs(A[pivot][col]) >= 1e-300)) return std::nullopt;
    std::swap(A[pivot], A[col]);
    std::swap(b[pivot], b[col]);
    // Rows above and below the pivot are both cleared, so A ends diagonal and each x[i] is one
    // division.
    for (std::size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      double f = A[r][col] / A[col][col];
      if (f == 0) continue;
      for (std::size_t c = col; c < n; ++c) A[r][c] -= f * A[col][c];
      b[r] -= f * b[col];
    }
  }
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = b[i] / A[i][i];
    if (!std::isfinite(x[i])) return std::nullopt;
  }
  return x;
}

// Stops when S falls to 1e-26, S is not finite, maxIterations is reached, or 12 damping attempts
// all fail to lower S. The returned x is the best point found. residuals must return the same
// length for every x.
std::vector<double> levenbergMarquardt(const Residuals& residuals, std::vector<double> x, int maxIterations) {
  if (x.empty()) return x;
  std::vector<double> r = residuals(x);
  double S = sumSquares(r);
  double lambda = 0.001;
  std::size_t n = x.size();
  for (int it = 0; it < maxIterations && S > 1e-26 && std::isfinite(S); ++it) {
    std::size_t m = r.size();
    std::vector<std::vector<double>> J(m, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
      // The step scales with the value: x=500 gives h=5e-5, x=0.2 gives h=1e-7. Each iteration
      // costs 2n residual calls.
      double h = 1e-7 * std::max(1.0, std::fabs(x[i]));
      std::vector<double> xp = x, xm = x;
      xp[i] += h;
      xm[i] -= h;
      auto rp = residuals(xp), rm = residuals(xm);
      for (std::size_t k = 0; k < m; ++k) J[k][i] = (rp[k] - rm[k]) / (2 * h);
    }
    // A = JᵀJ and g = Jᵀr, the Gauss–Newton normal equations.
    std::vector<std::vector<double>> A(n, std::vector<double>(n, 0));
    std::vector<double> g(n, 0);
    for (std::size_t k = 0; k < m; ++k)
      for (std::size_t i = 0; i < n; ++i) {
        g[i] += J[k][i] * r[k];
        for (std::size_t j = 0; j < n; ++j) A[i][j] += J[k][i] * J[k][j];
      }
    bool accepted = false;
    for (int attempt = 0; attempt < 12; ++attempt) {
      auto M = A;
      std::vector<double> rhs(n);
      for (std::size_t i = 0; i < n; ++i) {
        // Damping adds lambda·(1+A_ii), so a zero column of J still leaves a solvable diagonal.
        M[i][i] += lambda * (1 + A[i][i]);
        rhs[i] = -g[i];
      }
      auto delta = solveLinear(M, rhs);
      if (!delta) {
        lambda *= 10;
        continue;
      }
      std::vector<double> xn = x;
      for (std::size_t i = 0; i < n; ++i) xn[i] += (*delta)[i];
      auto rn = residuals(xn);
      double Sn = sumSquares(rn);
      // Only a step that lowers S is kept. lambda shrinks by 4 (floor 1e-12) on success, grows by
      // 8 on a worse step and by 10 on a singular system. From 0.001, two rejected steps give
      // 0.064.
      if (Sn < S) {
        x = std::move(xn);
        r = std::move(rn);
        S = Sn;
        lambda = std::max(1e-12, lambda / 4);
        accepted = true;
        break;
      }
      lambda *= 8;
    }
    if (!accepted) break;
  }
  return x;
}

// The smallest denominator within tolerance wins. For 0.33334 with 12 and 1e-4, q=1 gives 0 and
// q=2 gives 0.5, both too far, then q=3 gives 1/3. With no match, x is returned unchanged.
double roundToSimpleFraction(double x, int maxDen, double tolerance) {
  for (int q = 1; q <= maxDen; ++q) {
    double m = std::round(x * q);
    if (std::fabs(x - m / q) < tolerance) return m / q;
  }
  return x;
}

FitResult fitPolygon(const std::vector<GeoVec>& corners, const std::vector<bool>& free,
                     const std::vector<FitConstraint>& constraints) {
  std::size_t n = corners.size();
  FitResult result{corners, 0};
  if (n < 3) return result;
  // The winding is fixed from the input, so angles are measured the same way throughout the fit.
  bool ccw = signedArea(corners) > 0;
  PolygonMetrics before = metricsOf(corners, ccw);
  // o, the mean side length, scales radian residuals into length units so angle and length terms
  // weigh alike. A polygon with all sides zero uses 1.
  double o = 0;
  for (double s : before.sides) o += s;
  o /= static_cast<double>(n);
  if (o == 0) o = 1;

  std::vector<std::size_t> freeIdx;
  for (std::size_t i = 0; i < n; ++i)
    if (i < free.size() && free[i]) freeIdx.push_back(i);

  std::vector<FitConstraint> hard;
  std::vector<bool> angleHeld(n, false);
  for (const auto& c : constraints) {
    if (c.index < 0 || static_cast<std::size_t>(c.index) >= n || !std::isfinite(c.value)) continue;
    hard.push_back(c);
    if (c.kind == FitConstraint::Kind::Ang) angleHeld[static_cast<std::size_t>(c.index)] = true;
  }

  auto pointsOf = [&](const std::vector<double>& x) {
    std::vector<GeoVec> p = corners;
    // x holds the j-th free corner at x[2j], x[2j+1]. Fixed corners keep their input positions.
    for (std::size_t j = 0; j < freeIdx.size(); ++j) p[freeIdx[j]] = {x[2 * j], x[2 * j + 1]};
    return p;
  };
  auto hardResiduals = [&](const PolygonMetrics& m, std::vector<double>& out) {
    for (const auto& c : hard) {
      auto k = static_cast<std::size_t>(c.index);
      // The degree value becomes radians times o. With o=2, an angle 1° off gives about 0.0349.
      if (c.kind == FitConstraint::Kind::Len) out.push_back(m.sides[k] - c.value);
      else out.push_back((m.angles[k] - c.value * kPiD / 180) * o);
    }
  };
  // Soft terms keep each unheld angle (weight 0.3·o) and every side direction, with side 0 at
  // weight o and the others at 0.2·o. A held angle gets no soft term, so it does not fight its
  // hard constraint.
  Residuals stage1 = [&](const std::vector<double>& x) {
    PolygonMetrics m = metricsOf(pointsOf(x), ccw);
    std::vector<double> r;
    hardResiduals(m, r);
    for (std::size_t k = 0; k < n; ++k)
      if (!angleHeld[k]) r.push_back((m.angles[k] - before.angles[k]) * 0.3 * o);
    for (std::size_t k = 0; k < n; ++k)
      r.push_back(reduceAngle(m.directions[k] - before.directions[k]) * o * (k == 0 ? 1 : 0.2));
    return r;
  };
  // With at most one fixed corner, stage 2 keeps side 0's direction so the figure does not spin.
  // freeIdx never exceeds n, so the unsigned subtraction cannot wrap.
  bool anchor = n - freeIdx.size() <= 1;
  Residuals stage2 = [&](const std::vector<double>& x) {
    PolygonMetrics m = metricsOf(pointsOf(x), ccw);
    std::vector<double> r;
    hardResiduals(m, r);
    if (anchor) r.push_back(reduceAngle(m.directions[0] - before.directions[0]) * o);
    return r;
  };

  if (!freeIdx.empty()) {
    std::vector<double> x;
    for (std::size_t i : freeIdx) {
      x.push_back(corners[i].x);
      x.push_back(corners[i].y);
    }
    x = levenbergMarquardt(stage1, x, 400);
    for (double& v : x) v = roundToSimpleFraction(v, 12, 1e-4);
    // Stage 2 starts from the snapped stage-1 point and keeps only the hard constraints, then
    // coordinates snap to 64ths within 1e-8.
    x = levenbergMarquardt(stage2, x, 200);
    for (double& v : x) v = roundToSimpleFraction(v, 64, 1e-8);
    result.points = pointsOf(x);
  }
  // The error is the largest absolute hard residual at the final points, with angles in o-scaled
  // units. With no free corners, these are the input corners.
  std::vector<double> r;
  hardResiduals(metricsOf(result.points, ccw), r);
  for (double v : r) result.error = std::max(result.error, std::fabs(v));
  return result;
}

TypedValueChange setTypedPolygonValue(const GeoObjects& objects, const std::string& polygonId, bool corner, int index,
                                      std::optional<double> value, double nowMs) {
  // Any early return hands back the unchanged objects with changed false.
  TypedValueChange change{objects, false, false};
  auto polyIt = std::find_if(change.objects.begin(), change.objects.end(),
                             [&](const GeoObject& o) { return o.id == polygonId && o.kind == GeoKind::Polygon; });
  if (polyIt == change.objects.end()) return change;
  std::size_t n = polyIt->pts.size();
  if (n < 3 || index < 0 || static_cast<std::size_t>(index) >= n) return change;
  if (value && (!std::isfinite(*value) || *value <= 0)) return change;

  GeoShapes shapes = evaluateConstruction(objects);
  std::vector<GeoVec> pts;
  std::vector<bool> free;
  std::unordered_map<std::string, const GeoObject*> byId;
  for (const auto& o : objects) byId.emplace(o.id, &o);
  for (const auto& id : polyIt->pts) {
    auto s = shapes.find(id);
    if (s == shapes.end() || s->second.type != GeoShapeType::Point) return change;
    pts.push_back(s->second.at);
    auto o = byId.find(id);
    // Only plain Point objects move; derived corners stay where evaluation put them.
    free.push_back(o != byId.end() && o->second->kind == GeoKind::Point);
  }

  // 1. Copies of the records, one per side and corner.
  auto sides = polyIt->deco.sides, corners = polyIt->deco.corners;
  // Padding adds empty records up to n and keeps any beyond n. Nothing resizes afterwards, so
  // chosen and the pointers below stay valid.
  sides.resize(std::max(sides.size(), n));
  corners.resize(std::max(corners.size(), n));
  auto& chosen = corner ? corners[static_cast<std::size_t>(index)] : sides[static_cast<std::size_t>(index)];

  // 2. Set or release the chosen value.
  if (value) {
    if (corner) chosen.deg = *value;
    else chosen.len = *value;
    chosen.at = nowMs;
    // A label that is absent or hidden is turned on: Custom when text exists, otherwise Value.
    if (!chosen.label || *chosen.label == LabelMode::Hidden)
      chosen.label = chosen.text ? LabelMode::Custom : LabelMode::Value;
  } else {
    if (corner) chosen.deg.reset();
    else chosen.len.reset();
    chosen.at.reset();
  }

  // 3. The other typed values, oldest first.
  struct Held {
    GeoMarkRecord* record;
    bool isCorner;
  };
  std::vector<Held> others;
  for (std::size_t i = 0; i < n; ++i) {
    if (sides[i].len && !(&sides[i] == &chosen)) others.push_back({&sides[i], false});
    if (corners[i].deg && !(&corners[i] == &chosen)) others.push_back({&corners[i], true});
  }
  // A record with no time sorts as 0. Equal times keep index order, with the side before the
  // corner.
  std::stable_sort(others.begin(), others.end(),
                   [](const Held& x, const Held& y) { return x.record->at.value_or(0) < y.record->at.value_or(0); });
  auto release = [](Held& h) {
    if (h.isCorner) h.record->deg.reset();
    else h.record->len.reset();
    h.record->at.reset();
  };
  auto typedCount = [&] {
    std::size_t c = 0;
    for (std::size_t i = 0; i < n; ++i) c += (sides[i].len ? 1 : 0) + (corners[i].deg ? 1 : 0);
    return c;
  };
  // 4. No more typed values than the shape has degrees of freedom.
  std::size_t next = 0;
  while (typedCount() > 2 * n - 3 && next < others.size()) release(others[next++]);
  // 5. All corner angles typed cannot hold (their sum is fixed): free the oldest other angle.
  bool allAngles = true;
  for (std::size_t i = 0; i < n; ++i) allAngles = allAngles && corners[i].deg.has_value();
  // Interior angles sum to (n−2)·180°, so when every corner is typed, the oldest other typed angle
  // is released.
  if (allAngles)
    for (auto& h : others)
      if (h.isCorner && h.record->deg) {
        release(h);
        break;
      }

  // 6. Fit.
  std::vector<FitConstraint> constraints;
  for (std::size_t i = 0; i < n; ++i) {
    if (sides[i].len) constraints.push_back({FitConstraint::Kind::Len, static_cast<int>(i), *sides[i].len});
    if (corners[i].deg) constraints.push_back({FitConstraint::Kind::Ang, static_cast<int>(i), *corners[i].deg});
  }
  FitResult fit = fitPolygon(pts, free, constraints);
  // The records are committed even on conflict.
  change.conflict = fit.error > 1e-6;

  // 8. Commit the records and the moved free corners.
  polyIt->deco.sides = std::move(sides);
  polyIt->deco.corners = std::move(corners);
  std::vector<std::string> cornerIds = polyIt->pts;
  for (std::size_t i = 0; i < n; ++i) {
    if (!free[i]) continue;
    for (auto& o : change.objects)
      if (o.id == cornerIds[i] && o.kind == GeoKind::Point) {
        o.x = fit.points[i].x;
        o.y = fit.points[i].y;
        break;
      }
  }
  // changed is true whenever the fit ran, conflict or not.
  change.changed = true;
  return change;
}

}  // namespace vellumo
