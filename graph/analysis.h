#pragma once
// Numeric analysis of drawn curves: roots, extrema, points of interest,
// hit tests and crossings. Scans at a fixed pixel pitch, then refines.
#include <optional>
#include <string>
#include <vector>

#include "graph/sampling.h"
#include "graph/viewport.h"

namespace vellumo {

double bisectRoot(const Fn1& f, double a, double b);
double goldenExtremum(const Fn1& f, double a, double b, int direction);
// v rounded to `digits` significant digits (clamped to 1…17), as the
// interface's roundSignificant does: NaN and ±infinity come back unchanged,
// and zero of either sign comes back as +0 so no "-0" is ever shown.
double roundSignificant(double v, int digits);
// v snapped to an integer within 1e-9 relative, else to 12 significant digits.
double cleanNumber(double v);
std::vector<double> xIntercepts(const Fn1& f, const Viewport& view);

struct Extremum {
  double x = 0;
  std::string kind;  // max or min
};
std::vector<Extremum> extremaIn(const Fn1& f, const Viewport& view);

struct PointOfInterest {
  double x = 0;
  double y = 0;
  std::string kind;  // x-intercept, y-intercept, max, min, intersection
  std::vector<std::string> ids;
};

// An explicit curve y = f(x) with its restriction already applied (NaN where rejected).
struct ExplicitCurve {
  std::string id;
  Fn1 g;
};
std::vector<PointOfInterest> pointsOfInterest(const std::vector<ExplicitCurve>& curves, const Viewport& view,
                                              const std::string& id);

// A drawn curve as the hit test sees it: polylines and loose segments in pixels.
struct HitCurve {
  std::string id;  // line id, optionally followed by ":" and a part
  const std::vector<Polyline>* runs = nullptr;
  const std::vector<double>* segments = nullptr;
};
std::optional<std::string> curveAt(const std::vector<HitCurve>& curves, double px, double py, double tol = 12);

struct PixelPoint {
  double x = 0;
  double y = 0;
};
std::vector<PixelPoint> segmentCrossings(const std::vector<double>& A, const std::vector<double>& B, size_t limit = 60);

// Geometric forms for exact crossings.
struct Form {
  enum class Kind { Fn, Line, Circle } kind = Kind::Line;
  Fn1 f;                // Fn
  WorldPoint a{}, b{};  // Line through a and b
  WorldPoint c{};       // Circle centre
  double r = 0;         // Circle radius
};
std::optional<WorldPoint> intersectForms(const Form& F, const Form& G, WorldPoint near, double r);

}  // namespace vellumo
