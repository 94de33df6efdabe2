#pragma once
// Fitting a polygon to typed side lengths and corner angles: a small
// Levenberg–Marquardt least-squares solver with numerical derivatives, run
// in two stages (keep the shape, then hold the values exactly) with rounding
// of the free coordinates to simple fractions after each.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/construction.h"

namespace vellumo {

struct FitConstraint {
  enum class Kind { Len, Ang };
  Kind kind = Kind::Len;
  int index = 0;     // side k (corner k to k+1) or corner k
  double value = 0;  // board units, or degrees for an angle
};

struct FitResult {
  std::vector<GeoVec> points;
  double error = 0;  // the largest remaining hard residual
};

FitResult fitPolygon(const std::vector<GeoVec>& corners, const std::vector<bool>& free,
                     const std::vector<FitConstraint>& constraints);

// Residuals of the unknowns; the solver minimises their sum of squares.
using Residuals = std::function<std::vector<double>(const std::vector<double>&)>;
// Levenberg–Marquardt from x; gives the improved unknowns.
std::vector<double> levenbergMarquardt(const Residuals& residuals, std::vector<double> x, int maxIterations);
// Solves A·x = b by Gauss–Jordan elimination with partial pivoting; nothing
// when the system is singular.
std::optional<std::vector<double>> solveLinear(std::vector<std::vector<double>> A, std::vector<double> b);
// x as the simplest m/q with q ≤ maxDen within tolerance, else x itself.
double roundToSimpleFraction(double x, int maxDen, double tolerance);

inline constexpr const char* kFitConflictNotice = "Those values can’t all hold at once; this is the closest shape.";

struct TypedValueChange {
  GeoObjects objects;  // the whole construction after the change
  bool changed = false;
  bool conflict = false;  // the fit could not satisfy every typed value
};

// Sets (value) or releases (no value) one typed side length or corner angle
// of a `polygon` object, releases older typed values that over-determine it,
// fits the free corners and returns the updated construction. `nowMs` is
// stored as the record's time.
TypedValueChange setTypedPolygonValue(const GeoObjects& objects, const std::string& polygonId, bool corner, int index,
                                      std::optional<double> value, double nowMs);

}  // namespace vellumo
