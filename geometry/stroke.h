#pragma once
// Freehand strokes read as a straight segment, a polygon or a circle.
// Coordinates are canvas pixels, in the order drawn.
#include <optional>
#include <vector>

#include "geometry/construction.h"

namespace vellumo {

enum class StrokeShapeKind { Segment, Polygon, Circle };

struct StrokeShape {
  StrokeShapeKind kind = StrokeShapeKind::Segment;
  GeoVec a, b;              // segment
  std::vector<GeoVec> pts;  // polygon corners
  GeoVec c;                 // circle
  double r = 0;
};

std::optional<StrokeShape> recogniseStroke(const std::vector<GeoVec>& stroke);

// Douglas–Peucker simplification; the deviation of a point is its distance
// from the line through the first and last point (from the first point when
// they coincide).
std::vector<GeoVec> douglasPeucker(const std::vector<GeoVec>& pts, double tolerance);

}  // namespace vellumo
