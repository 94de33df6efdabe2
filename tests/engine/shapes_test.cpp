/*
 * Calls the geometry entries returned by findShape with Value arguments. It checks the shapes,
 * points and numbers they return, and the exact error text for bad input. shapeFn looks an entry
 * up by name and runs it with radian settings unless kDeg is passed; small helpers build points,
 * numbers, a unit circle and a 2-by-2 square. Coverage runs through constructors, bezier sampling,
 * derived points and lines, measures, rotation and reflection, intersections chosen by index,
 * tangents, argument checks and snap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/builtins.h"
#include "engine/shapes.h"
#include "tests/engine/table_test_util.h"

namespace vellumo {
namespace {

using testing_util::kDeg;
using testing_util::kRad;

using testing_util::messageOf;

// An unknown name throws with the name in the message, so a misspelled entry fails clearly instead
// of dereferencing null.
Value shapeFn(const std::string& name, std::vector<Value> args, const Settings& s = kRad) {
  const ValueEntry* e = findShape(name);
  if (!e) throw std::runtime_error("no shape entry " + name);
  return e->fn(args, s);
}

Value P(double x, double y) { return Value::point(x, y); }
Value num(double x) { return Value::real(x); }
Value unitCircle() { return shapeFn("circle", {P(0, 0), num(1)}); }
// The corners run counter-clockwise from the origin with side 2, so area is 4 and perimeter is 8.
Value square2() { return shapeFn("polygon", {P(0, 0), P(2, 0), P(2, 2), P(0, 2)}); }

// Coordinates are compared exactly, so results such as a quarter-turn rotation must come back
// snapped to whole numbers.
void expectPoint(const Value& v, double x, double y) {
  ASSERT_EQ(v.kind, ValueKind::Point);
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
}

TEST(Shapes, ConstructorsKeepTheirPoints) {
  Value s = shapeFn("segment", {P(0.1, 0.2), P(3, 4)});
  EXPECT_EQ(s.shape.type, ShapeType::Segment);
  EXPECT_EQ(s.shape.a, (Pt{0.1, 0.2}));
  EXPECT_EQ(shapeFn("ray", {P(0, 0), P(1, 1)}).shape.type, ShapeType::Ray);
  EXPECT_EQ(shapeFn("line", {P(0, 0), P(1, 1)}).shape.type, ShapeType::Line);

  // The circle through (1, 0), (0, 1) and (-1, 0) has its center at the origin exactly, while the
  // radius is only checked to within 1e-15.
  Value c3 = shapeFn("circle", {P(1, 0), P(0, 1), P(-1, 0)});
  EXPECT_EQ(c3.shape.c, (Pt{0, 0}));
  EXPECT_NEAR(c3.shape.r, 1, 1e-15);
  // Given a center and a point, the radius is their distance: 3-4-5 gives 5.
  EXPECT_EQ(shapeFn("circle", {P(0, 0), P(3, 4)}).shape.r, 5);
  EXPECT_EQ(square2().shape.pts.size(), 4u);
}

// One cubic piece gives 49 samples, so index 24 is t = ½. Worked: (P0 + 3P1 + 3P2 + P3)/8 = (12/8,
// 12/8) = (1.5, 1.5).
TEST(Shapes, BezierSamplesPieces) {
  Value one = shapeFn("bezier", {P(0, 0), P(1, 2), P(2, 2), P(3, 0)});
  ASSERT_EQ(one.shape.type, ShapeType::Path);
  EXPECT_EQ(one.shape.pts.size(), 49u);
  // controls keeps all four input points, while pts holds the samples.
  EXPECT_EQ(one.shape.controls.size(), 4u);
  EXPECT_EQ(one.shape.pts.back(), (Pt{3, 0}));
  EXPECT_EQ(one.shape.pts[24], (Pt{1.5, 1.5}));  // t = ½
  EXPECT_FALSE(one.shape.closed);
  Value loop = shapeFn("bezier", {P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(-1, 1), P(-1, 0), P(0, 0)});
  // Two pieces give 2·48 + 1 = 97 samples, because the joint is stored once.
  EXPECT_EQ(loop.shape.pts.size(), 97u);
  EXPECT_TRUE(loop.shape.closed);
  // Four points that return to the start still make one open piece.
  EXPECT_FALSE(shapeFn("bezier", {P(0, 0), P(1, 0), P(1, 1), P(0, 0)}).shape.closed);
}

// The foot of (0, 1) on y = x is its projection, (0.5, 0.5).
TEST(Shapes, DerivedPointsAndLines) {
  expectPoint(shapeFn("midpoint", {P(0, 0), P(3, 1)}), 1.5, 0.5);
  expectPoint(shapeFn("midpoint", {shapeFn("segment", {P(0, 0), P(2, 2)})}), 1, 1);
  Value diag = shapeFn("line", {P(0, 0), P(1, 1)});
  expectPoint(shapeFn("foot", {P(0, 1), diag}), 0.5, 0.5);
  // The foot lies on the infinite line, beyond the segment's end.
  expectPoint(shapeFn("foot", {P(5, 1), shapeFn("segment", {P(0, 0), P(1, 0)})}), 5, 0);

  // A perpendicular through (1, 0) to direction (1, 1) has b = a + (-1, 1) = (0, 1). The parallel
  // line below has b = (1, 0) + (1, 1) = (2, 1).
  Value perp = shapeFn("perpendicular", {diag, P(1, 0)});
  EXPECT_EQ(perp.shape.a, (Pt{1, 0}));
  EXPECT_EQ(perp.shape.b, (Pt{0, 1}));
  Value par = shapeFn("parallel", {diag, P(1, 0)});
  EXPECT_EQ(par.shape.b, (Pt{2, 1}));
  // The perpendicular bisector of (0,0)–(2,0) starts at the midpoint (1, 0) and steps a quarter
  // turn of (2, 0) to reach (1, 2). A segment argument gives the same shape.
  Value pb = shapeFn("perpbisector", {P(0, 0), P(2, 0)});
  EXPECT_EQ(pb.shape.a, (Pt{1, 0}));
  EXPECT_EQ(pb.shape.b, (Pt{1, 2}));
  EXPECT_EQ(shapeFn("perpbisector", {shapeFn("segment", {P(0, 0), P(2, 0)})}).shape, pb.shape);

  // For A = (1, 0), vertex (0, 0) and C = (0, 1), the ray's second point lies on y = x.
  Value bis = shapeFn("bisector", {P(1, 0), P(0, 0), P(0, 1)});
  EXPECT_EQ(bis.shape.type, ShapeType::Ray);
  EXPECT_NEAR(bis.shape.b.x, bis.shape.b.y, 1e-15);
  // A straight angle: the bisector turns a quarter from B→A.
  EXPECT_EQ(shapeFn("bisector", {P(1, 0), P(0, 0), P(-1, 0)}).shape.b, (Pt{0, 1}));
}

TEST(Shapes, Measures) {
  // With kDeg the angle comes back in degrees, 90 exactly; the next case is in radians, 3π/4.
  EXPECT_EQ(shapeFn("angle", {P(1, 0), P(0, 0), P(0, 1)}, kDeg).z.re, 90);
  EXPECT_NEAR(shapeFn("angle", {P(1, 0), P(0, 0), P(-1, 1)}).z.re, 3 * M_PI / 4, 1e-15);
  EXPECT_EQ(shapeFn("distance", {P(0, 0), P(3, 4)}).z.re, 5);
  // The distance from (3, 4) to the unit circle is 5 − 1 = 4.
  EXPECT_EQ(shapeFn("distance", {P(3, 4), unitCircle()}).z.re, 4);
  Value seg = shapeFn("segment", {P(0, 0), P(1, 0)});
  struct Case {
    Value shape;
    Value p;
    double want;
  };
  // For segment (0,0)–(1,0), point (2, 1) is nearest the end (1, 0), giving √2, and (0.5, 1)
  // projects inside, giving 1. For a ray from the origin, (-3, 4) lies behind the start and
  // measures 5. A full line gives 4 for (-3, 4).
  const Case cases[] = {
      {seg, P(2, 1), std::sqrt(2)},
      {seg, P(0.5, 1), 1},
      {shapeFn("ray", {P(0, 0), P(1, 0)}), P(-3, 4), 5},
      {shapeFn("ray", {P(0, 0), P(1, 0)}), P(7, 4), 4},
      {shapeFn("line", {P(0, 0), P(1, 0)}), P(-3, 4), 4},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(shapeFn("distance", {c.p, c.shape}).z.re, c.want, 1e-15) << shapeTypeName(c.shape.shape.type);
  }
  EXPECT_EQ(shapeFn("length", {shapeFn("segment", {P(0, 0), P(3, 4)})}).z.re, 5);
  EXPECT_EQ(shapeFn("area", {square2()}).z.re, 4);
  EXPECT_EQ(shapeFn("perimeter", {square2()}).z.re, 8);
  EXPECT_EQ(shapeFn("area", {unitCircle()}).z.re, M_PI);
  EXPECT_EQ(shapeFn("perimeter", {unitCircle()}).z.re, 2 * M_PI);
  expectPoint(shapeFn("center", {unitCircle()}), 0, 0);
  EXPECT_EQ(shapeFn("radius", {unitCircle()}).z.re, 1);
  // Triangle legs 4 and 3 give area 6 whichever way the vertices turn.
  EXPECT_EQ(polygonArea({{0, 0}, {4, 0}, {0, 3}}), 6);
  EXPECT_EQ(polygonArea({{0, 0}, {0, 3}, {4, 0}}), 6);  // either orientation
}

TEST(Shapes, RotateAndReflectSnap) {
  // The angle unit follows the settings: 90 with kDeg, π/2 in radians. Rotating (2, 1) about (1,
  // 1) by π gives (0, 1).
  expectPoint(shapeFn("rotate", {P(1, 0), P(0, 0), num(90)}, kDeg), 0, 1);
  expectPoint(shapeFn("rotate", {P(2, 1), P(1, 1), num(M_PI)}), 0, 1);
  expectPoint(shapeFn("rotate", {P(1, 0), P(0, 0), num(M_PI / 2)}), 0, 1);
  expectPoint(shapeFn("reflect", {P(1, 2), P(0, 0)}), -1, -2);
  // Reflecting in the line y = x swaps the coordinates; reflecting in a point negates about it.
  expectPoint(shapeFn("reflect", {P(1, 2), shapeFn("line", {P(0, 0), P(1, 1)})}), 2, 1);
  // 0.1 + 0.2 lands a hair off 0.3 but snapping only touches near-integers.
  expectPoint(shapeFn("midpoint", {P(0.1, 0), P(0.2, 0)}), 0.15000000000000002, 0);
}

// An optional last number picks one answer, counted from 1. For the unit circle and the x-axis, 1
// gives (-1, 0) and 2 gives (1, 0). A non-whole index such as 1.5 gets the same range message as
// 3.
TEST(Shapes, IntersectAndAnswerChoice) {
  Value axis = shapeFn("line", {P(0, 0), P(1, 0)});
  expectPoint(shapeFn("intersect", {unitCircle(), axis}), -1, 0);
  expectPoint(shapeFn("intersect", {unitCircle(), axis, num(2)}), 1, 0);
  EXPECT_EQ(messageOf([&] {
              shapeFn("intersect", {unitCircle(), axis, num(3)});
            }),
            "intersect: there are 2 answers, so the last number must be 1–2");
  EXPECT_EQ(messageOf([&] {
              shapeFn("intersect", {unitCircle(), axis, num(1.5)});
            }),
            "intersect: there are 2 answers, so the last number must be 1–2");
  // This circle touches the unit circle only at (1, 0), so index 1 is the only choice.
  Value touching = shapeFn("circle", {P(2, 0), num(1)});
  expectPoint(shapeFn("intersect", {unitCircle(), touching}), 1, 0);
  EXPECT_EQ(messageOf([&] {
              shapeFn("intersect", {unitCircle(), touching, num(2)});
            }),
            "intersect: there is 1 answer, so the last number must be 1");

  // A square's corner is met by two edges but counted once.
  Value diag = shapeFn("line", {P(0, 0), P(1, 1)});
  // y = x meets the square at (0, 0) and (2, 2), so a third index is out of range.
  expectPoint(shapeFn("intersect", {square2(), diag, num(2)}), 2, 2);
  EXPECT_EQ(messageOf([&] {
              shapeFn("intersect", {square2(), diag, num(3)});
            }),
            "intersect: there are 2 answers, so the last number must be 1–2");
  expectPoint(shapeFn("intersect", {shapeFn("segment", {P(0, 0), P(2, 2)}), shapeFn("segment", {P(0, 2), P(2, 0)})}), 1,
              1);
  Value ray = shapeFn("ray", {P(0, 0), P(1, 0)});
  EXPECT_EQ(shapeFn("intersect", {ray, unitCircle()}).x, 1);  // only the forward point

  // Each pair has no common point: parallel lines, segments whose lines cross beyond one segment's
  // end, separate circles, nested concentric circles, identical circles, and a ray heading away
  // from x = 0.
  const std::vector<std::pair<Value, Value>> apart = {
      {axis, shapeFn("line", {P(0, 1), P(1, 1)})},
      {shapeFn("segment", {P(0, 0), P(1, 0)}), shapeFn("segment", {P(2, -1), P(2, 1)})},
      {unitCircle(), shapeFn("circle", {P(5, 0), num(1)})},
      {unitCircle(), shapeFn("circle", {P(0, 0), num(0.5)})},
      {unitCircle(), unitCircle()},
      {shapeFn("ray", {P(2, 0), P(3, 0)}), shapeFn("line", {P(0, -1), P(0, 1)})},
  };
  for (const auto& [s, t] : apart) {
    EXPECT_EQ(messageOf([&] {
                shapeFn("intersect", {s, t});
              }),
              "These figures don't meet")
        << shapeTypeName(s.shape.type) << " / " << shapeTypeName(t.shape.type);
  }
  // A curve meets a line where its samples do.
  Value arch = shapeFn("bezier", {P(0, 0), P(0, 2), P(2, 2), P(2, 0)});
  // The arch peaks at y = 1.5, so y = 1 crosses it twice. Because the meeting points come from the
  // samples, y is only checked to within 1e-12.
  Value level = shapeFn("line", {P(-1, 1), P(3, 1)});
  EXPECT_NEAR(shapeFn("intersect", {arch, level}).y, 1, 1e-12);
  EXPECT_EQ(meetingPoints(arch.shape, level.shape).size(), 2u);
}

TEST(Shapes, Tangents) {
  // For a point on the circle, the tangent passes through (1, 0) perpendicular to the radius, so b
  // = (1, 1).
  Value t = shapeFn("tangent", {unitCircle(), P(1, 0)});
  EXPECT_EQ(t.shape.type, ShapeType::Line);
  EXPECT_EQ(t.shape.a, (Pt{1, 0}));
  EXPECT_EQ(t.shape.b, (Pt{1, 1}));
  // From (2, 0) there are two tangents, touching at (½, ∓√3/2). Index 1 gives the lower point and
  // index 2 the upper.
  Value first = shapeFn("tangent", {unitCircle(), P(2, 0)});
  Value second = shapeFn("tangent", {unitCircle(), P(2, 0), num(2)});
  EXPECT_NEAR(first.shape.b.x, 0.5, 1e-15);
  EXPECT_NEAR(first.shape.b.y, -std::sqrt(3) / 2, 1e-15);
  EXPECT_NEAR(second.shape.b.y, std::sqrt(3) / 2, 1e-15);
  EXPECT_EQ(messageOf([&] {
              shapeFn("tangent", {unitCircle(), P(0, 0)});
            }),
            "The point is inside the circle, so there is no tangent through it");
  EXPECT_EQ(messageOf([&] {
              shapeFn("tangent", {unitCircle(), P(1, 0), num(2)});
            }),
            "tangent: there is 1 answer, so the last number must be 1");
  EXPECT_EQ(messageOf([&] {
              shapeFn("tangent", {unitCircle(), P(2, 0), P(1, 1)});
            }),
            "tangent needs a real number, not a point");
}

// Each case expects the whole message exactly. Note that points 1e-4 apart near x = 1e12 are
// rejected as the same point, and two equal circle points fail the radius check.
TEST(Shapes, ArgumentChecks) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* message;
  };
  Value seg = shapeFn("segment", {P(0, 0), P(1, 0)});
  const Case cases[] = {
      {"segment", {P(0, 0), P(0, 0)}, "segment needs two different points"},
      {"line", {P(1e12, 0), P(1e12 + 1e-4, 0)}, "line needs two different points"},
      {"ray", {num(1), P(0, 0)}, "ray needs a point like (1, 2), not a number"},
      {"circle", {P(0, 0), P(1, 1), P(2, 2)}, "The three points are on one line, so no circle passes through them"},
      {"circle", {P(0, 0), num(0)}, "A circle needs a radius greater than 0"},
      {"circle", {P(0, 0), num(-2)}, "A circle needs a radius greater than 0"},
      {"circle", {P(0, 0), P(0, 0)}, "A circle needs a radius greater than 0"},
      {"circle", {P(0, 0), Value::number(Complex(1, 1))}, "circle needs a real number, not a number"},
      {"circle", {P(0, 0), Value::list({1})}, "circle needs a point like (1, 2), not a list"},
      {"bezier",
       {P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(2, 2)},
       "bezier takes a start point, then three points per piece: two controls and the next point"},
      {"polygon", {P(0, 0), P(1, 0), num(3)}, "polygon needs a point like (1, 2), not a number"},
      {"midpoint", {unitCircle()}, "midpoint needs two points, or a segment"},
      {"foot", {P(0, 0), unitCircle()}, "foot needs a line, segment or ray, not a circle"},
      {"perpendicular", {P(0, 0), seg}, "perpendicular needs a line, segment or ray, not a point"},
      {"perpbisector", {P(1, 1), P(1, 1)}, "perpbisector needs two different points"},
      {"perpbisector", {unitCircle()}, "perpbisector needs a line, segment or ray, not a circle"},
      {"bisector", {P(0, 0), P(0, 0), P(1, 1)}, "bisector needs two different points"},
      {"tangent", {seg, P(0, 0)}, "tangent needs a circle, not a segment"},
      {"intersect",
       {num(1), seg},
       "intersect needs two figures (lines, segments, rays, circles, polygons), not a number"},
      {"intersect",
       {seg, P(0, 0)},
       "intersect needs two figures (lines, segments, rays, circles, polygons), not a point"},
      {"angle", {P(1, 0), P(1, 0), P(0, 1)}, "angle needs two different points"},
      {"distance", {P(0, 0), num(2)}, "distance needs a point like (1, 2), not a number"},
      {"distance", {P(0, 0), square2()}, "distance needs a line, segment or ray, not a polygon"},
      {"length", {square2()}, "length needs a segment; use perimeter for polygons and circles"},
      {"area", {seg}, "area needs a polygon or a circle"},
      {"perimeter", {num(2)}, "perimeter needs a polygon or a circle"},
      {"center", {P(0, 0)}, "center needs a circle, not a point"},
      {"radius", {seg}, "radius needs a circle, not a segment"},
      {"rotate", {P(1, 0), P(0, 0), Value::list({1})}, "rotate needs a real number, not a list"},
      {"reflect", {P(1, 0), unitCircle()}, "reflect needs a line, segment or ray, not a circle"},
  };
  for (const Case& c : cases) {
    // The lambda runs the call so messageOf can catch the error and return its text.
    EXPECT_EQ(messageOf([&] { shapeFn(c.name, c.args); }), c.message) << c.name;
  }
}

TEST(Shapes, Snapping) {
  // snap pulls values very near an integer onto it and turns -0.0 and -1e-12 into +0. It leaves
  // 0.5 and 1e20 + 12345 unchanged and passes NaN through.
  EXPECT_EQ(snap(2.00000000001), 2);
  EXPECT_EQ(snap(-0.0), 0);
  EXPECT_FALSE(std::signbit(snap(-1e-12)));
  EXPECT_EQ(snap(0.5), 0.5);
  EXPECT_EQ(snap(1e20 + 12345), 1e20 + 12345);
  EXPECT_TRUE(std::isnan(snap(NAN)));
}

}  // namespace
}  // namespace vellumo
