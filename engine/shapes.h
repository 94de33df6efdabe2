#pragma once
// Plane geometry of the shape table: constructions, measures and the meeting
// points of two figures.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/builtins.h"
#include "engine/value.h"

namespace vellumo {

// A value within 1e-10·max(1, |v|) of an integer becomes that integer; −0 becomes 0.
double snap(double v);
Pt snapPoint(Pt p);

// Shoelace area |Σ xᵢyᵢ₊₁ − xᵢ₊₁yᵢ|/2 of a closed polygon.
double polygonArea(const std::vector<Pt>& pts);

// The circle through three points; nothing when they are (nearly) on one line.
std::optional<Shape> circleThrough(Pt a, Pt b, Pt c);

// Start point plus 48 samples per cubic piece (start, then two controls and the
// next point per piece).
std::vector<Pt> bezierSamples(const std::vector<Pt>& controls);

// All meeting points of two shapes, without near-duplicates, sorted by x then y
// (not snapped).
std::vector<Pt> meetingPoints(const Shape& s, const Shape& t);

// The orthogonal projection of p on the infinite line through a and b.
Pt projectOnLine(Pt p, Pt a, Pt b);

// The shape table, in table order.
const std::vector<std::pair<std::string, ValueEntry>>& shapeTable();

}  // namespace vellumo
