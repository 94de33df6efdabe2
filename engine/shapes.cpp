/*
 * Geometry built-ins for the calculator. shapeTable pairs each name with an argument range and a
 * handler, and handlers read their arguments through checks::, which reports bad input through
 * checks::fail. Results are Shapes, points or reals, and most are snapped to nearby integers so
 * that exact constructions print exactly. For intersections, each shape is split into Pieces
 * (line, ray, segment, circle) and every pair of pieces is met. The points are then de-duplicated
 * within a relative tolerance and sorted by x, then y, so the k-th answer chosen by `choose` stays
 * stable.
 */
#include "engine/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/builtins_checks.h"

namespace vellumo {

namespace {

// Used for circle area and perimeter, which are returned without snapping.
constexpr double kPiD = 3.14159265358979323846;

Pt add(Pt p, Pt q) { return {p.x + q.x, p.y + q.y}; }
Pt sub(Pt p, Pt q) { return {p.x - q.x, p.y - q.y}; }
Pt scale(Pt p, double k) { return {p.x * k, p.y * k}; }
double dot(Pt p, Pt q) { return p.x * q.x + p.y * q.y; }
double cross(Pt p, Pt q) { return p.x * q.y - p.y * q.x; }
double norm(Pt p) { return std::hypot(p.x, p.y); }
Pt rot90(Pt p) { return {-p.y, p.x}; }

// One piece of a figure for intersecting: a line-like piece or a circle.
struct Piece {
  // A line-like piece is a + t·d, with t in [0, 1] running from a to b for a segment. A circle
  // uses a as its centre and r as its radius, and leaves d unused.
  enum Kind { Line, Ray, Segment, Circle } kind;
  Pt a;          // start (line-like) or centre (circle)
  Pt d;          // direction (line-like)
  double r = 0;  // radius (circle)
};

bool inRange(const Piece& p, double t) {
  switch (p.kind) {
    case Piece::Line:
      // The small tolerances below let a hit at an endpoint count despite rounding, so segments
      // that share a vertex still meet there.
      return std::isfinite(t);
    case Piece::Ray:
      return t >= -1e-9;
    case Piece::Segment:
      return t >= -1e-9 && t <= 1.000000001;
    case Piece::Circle:
      return true;
  }
  return false;
}

Piece segmentPiece(Pt a, Pt b) { return {Piece::Segment, a, sub(b, a), 0}; }

// A polygon is closed by an edge from its last point back to the first. A path stays open and
// skips steps of 1e-9 or less, which would give zero-length segments.
std::vector<Piece> piecesOf(const Shape& s) {
  std::vector<Piece> out;
  switch (s.type) {
    case ShapeType::Segment:
      out.push_back(segmentPiece(s.a, s.b));
      break;
    case ShapeType::Line:
      out.push_back({Piece::Line, s.a, sub(s.b, s.a), 0});
      break;
    case ShapeType::Ray:
      out.push_back({Piece::Ray, s.a, sub(s.b, s.a), 0});
      break;
    case ShapeType::Circle:
      out.push_back({Piece::Circle, s.c, {0, 0}, s.r});
      break;
    case ShapeType::Polygon:
      for (size_t k = 0; k < s.pts.size(); ++k) {
        out.push_back(segmentPiece(s.pts[k], s.pts[(k + 1) % s.pts.size()]));
      }
      break;
    case ShapeType::Path:
      for (size_t k = 1; k < s.pts.size(); ++k) {
        if (norm(sub(s.pts[k], s.pts[k - 1])) > 1e-9) out.push_back(segmentPiece(s.pts[k - 1], s.pts[k]));
      }
      break;
  }
  return out;
}

void meetLines(const Piece& p, const Piece& q, std::vector<Pt>& out) {
  double c = cross(p.d, q.d);
  // The test is relative to both lengths, and written as !(>=) so that NaN also counts as
  // parallel.
  if (!(std::fabs(c) >= 1e-9 * norm(p.d) * norm(q.d))) return;  // parallel
  Pt w = sub(q.a, p.a);
  // Solves p.a + t·p.d = q.a + s·q.d with 2D cross products. Example: p from (0,0) with d (2,0)
  // and q from (1,−1) with d (0,2) give c = 4 and t = s = 0.5, so the point is (1,0).
  double t = cross(w, q.d) / c;
  double s = cross(w, p.d) / c;
  if (inRange(p, t) && inRange(q, s)) out.push_back(add(p.a, scale(p.d, t)));
}

void meetLineCircle(const Piece& l, const Piece& circle, std::vector<Pt>& out) {
  Pt ac = sub(l.a, circle.a);
  double a = dot(l.d, l.d);
  double b = 2 * dot(ac, l.d);
  double c = dot(ac, ac) - circle.r * circle.r;
  // Substituting a + t·d into |x − centre|² = r² gives a·t² + b·t + c = 0. Example: from (−2,0)
  // with d (1,0) against the unit circle, a = 1, b = −4, c = 3 and disc = 4, so t is 1 or 3 and
  // the points are (−1,0) and (1,0).
  double disc = b * b - 4 * a * c;
  if (disc < -1e-9 * b * b) return;
  std::vector<double> ts;
  // A discriminant within the tolerance band on either side of zero is treated as a tangent with
  // one root.
  if (disc <= 1e-9 * std::fmax(1.0, b * b)) {
    ts.push_back(-b / (2 * a));
  } else {
    double root = std::sqrt(disc);
    ts.push_back((-b - root) / (2 * a));
    ts.push_back((-b + root) / (2 * a));
  }
  for (double t : ts) {
    if (inRange(l, t)) out.push_back(add(l.a, scale(l.d, t)));
  }
}

void meetCircles(const Piece& p, const Piece& q, std::vector<Pt>& out) {
  Pt between = sub(q.a, p.a);
  double d = norm(between);
  // Concentric circles, including the same circle twice, give no points, as do circles too far
  // apart and one circle inside the other.
  if (d < 1e-9 || d > p.r + q.r + 1e-9 || d < std::fabs(p.r - q.r) - 1e-9) return;
  // a is the distance from p's centre to the chord's midpoint, and h is half the chord. Example:
  // radii 5 and 5 with centres 8 apart give a = 4 and h = 3, so the points are (4,±3).
  double a = (p.r * p.r - q.r * q.r + d * d) / (2 * d);
  double h = std::sqrt(std::fmax(0.0, p.r * p.r - a * a));
  Pt u = scale(between, 1 / d);
  Pt o = add(p.a, scale(u, a));
  if (h < 1e-9 * std::fmax(1.0, p.r)) {
    out.push_back(o);
  } else {
    out.push_back(add(o, scale(rot90(u), h)));
    out.push_back(sub(o, scale(rot90(u), h)));
  }
}

// The arguments are swapped as needed so that meetLineCircle always gets the line-like piece
// first.
void meet(const Piece& p, const Piece& q, std::vector<Pt>& out) {
  bool pc = p.kind == Piece::Circle;
  bool qc = q.kind == Piece::Circle;
  if (pc && qc) {
    meetCircles(p, q, out);
  } else if (pc) {
    meetLineCircle(q, p, out);
  } else if (qc) {
    meetLineCircle(p, q, out);
  } else {
    meetLines(p, q, out);
  }
}

Value pointValue(Pt p) {
  Pt s = snapPoint(p);
  return Value::point(s.x, s.y);
}

// Answer choice for tangent and intersect: the k-th of `count` answers (1-based).
size_t choose(const std::string& name, size_t count, const std::vector<Value>& args, size_t at) {
  if (args.size() <= at) return 0;
  double k = checks::real(name, args[at]);
  if (std::floor(k) != k || k < 1 || k > static_cast<double>(count)) {
    if (count == 1) checks::fail(name + ": there is 1 answer, so the last number must be 1");
    std::string n = std::to_string(count);
    checks::fail(name + ": there are " + n + " answers, so the last number must be 1\u2013" + n);
  }
  return static_cast<size_t>(k) - 1;
}

bool isShape(const Value& v, ShapeType t) { return v.kind == ValueKind::Shape && v.shape.type == t; }

using Args = std::vector<Value>;

// The two points must differ, so the shape has a nonzero direction.
Value twoPointShape(const std::string& name, const Args& args, Shape (*make)(Pt, Pt)) {
  Pt a = checks::point(name, args[0]);
  Pt b = checks::point(name, args[1]);
  checks::distinct(name, a, b);
  return Value::shapeOf(make(a, b));
}

// Three points give the circle through them. With two arguments, a point as the second gives the
// radius as its distance from the centre, and a number gives it directly. Anything else goes
// through checks::point to report its error. The test !(r > 0) rejects 0, negative values and NaN.
Value circleEntry(const Args& args, const Settings&) {
  const std::string name = "circle";
  if (args.size() == 3) {
    Pt a = checks::point(name, args[0]);
    Pt b = checks::point(name, args[1]);
    Pt c = checks::point(name, args[2]);
    auto circle = circleThrough(a, b, c);
    if (!circle) checks::fail("The three points are on one line, so no circle passes through them");
    return Value::shapeOf(*circle);
  }
  Pt c = checks::point(name, args[0]);
  double r;
  if (args[1].kind == ValueKind::Point) {
    r = norm(sub(Pt{args[1].x, args[1].y}, c));
  } else if (args[1].isNum()) {
    r = checks::real(name, args[1]);
  } else {
    checks::point(name, args[1]);
    return {};
  }
  if (!(r > 0)) checks::fail("A circle needs a radius greater than 0");
  return Value::shapeOf(Shape::circle(c, r));
}

Value bezierEntry(const Args& args, const Settings&) {
  std::vector<Pt> controls;
  controls.reserve(args.size());
  for (const Value& v : args) controls.push_back(checks::point("bezier", v));
  // The count must be 1 + 3k with k ≥ 1, so 4, 7, 10 and so on. The curve counts as closed only
  // with more than one piece and ends within 1e-9 of each other.
  if (controls.size() < 4 || (controls.size() - 1) % 3 != 0) {
    checks::fail("bezier takes a start point, then three points per piece: two controls and the next point");
  }
  bool closed = controls.size() > 4 && norm(sub(controls.front(), controls.back())) < 1e-9;
  std::vector<Pt> samples = bezierSamples(controls);
  return Value::shapeOf(Shape::path(std::move(samples), std::move(controls), closed));
}

Value polygonEntry(const Args& args, const Settings&) {
  std::vector<Pt> pts;
  pts.reserve(args.size());
  for (const Value& v : args) pts.push_back(checks::point("polygon", v));
  return Value::shapeOf(Shape::polygon(std::move(pts)));
}

Value midpointEntry(const Args& args, const Settings&) {
  if (args.size() == 1) {
    if (!isShape(args[0], ShapeType::Segment)) checks::fail("midpoint needs two points, or a segment");
    return pointValue(scale(add(args[0].shape.a, args[0].shape.b), 0.5));
  }
  Pt a = checks::point("midpoint", args[0]);
  Pt b = checks::point("midpoint", args[1]);
  return pointValue(scale(add(a, b), 0.5));
}

// projectOnLine does not clamp, so the foot lies on the full line even for a segment or ray.
Value footEntry(const Args& args, const Settings&) {
  Pt p = checks::point("foot", args[0]);
  const Shape& l = checks::lineLike("foot", args[1]);
  return pointValue(projectOnLine(p, l.a, l.b));
}

Value perpendicularEntry(const Args& args, const Settings&) {
  const Shape& l = checks::lineLike("perpendicular", args[0]);
  Pt p = checks::point("perpendicular", args[1]);
  // The direction is turned a quarter turn, and only the second point is snapped.
  return Value::shapeOf(Shape::line(p, snapPoint(add(p, rot90(sub(l.b, l.a))))));
}

Value parallelEntry(const Args& args, const Settings&) {
  const Shape& l = checks::lineLike("parallel", args[0]);
  Pt p = checks::point("parallel", args[1]);
  return Value::shapeOf(Shape::line(p, snapPoint(add(p, sub(l.b, l.a)))));
}

Value perpbisectorEntry(const Args& args, const Settings&) {
  const std::string name = "perpbisector";
  Pt a, b;
  if (args.size() == 1) {
    // A single line-like argument supplies its two defining points.
    const Shape& l = checks::lineLike(name, args[0]);
    a = l.a;
    b = l.b;
  } else {
    a = checks::point(name, args[0]);
    b = checks::point(name, args[1]);
  }
  checks::distinct(name, a, b);
  Pt m = scale(add(a, b), 0.5);
  return Value::shapeOf(Shape::line(snapPoint(m), snapPoint(add(m, rot90(sub(b, a))))));
}

Value bisectorEntry(const Args& args, const Settings&) {
  const std::string name = "bisector";
  Pt a = checks::point(name, args[0]);
  Pt b = checks::point(name, args[1]);
  Pt c = checks::point(name, args[2]);
  checks::distinct(name, a, b);
  checks::distinct(name, c, b);
  Pt ba = sub(a, b);
  Pt bc = sub(c, b);
  // The sum of the two unit vectors bisects the angle at b. Example: a (1,0), b (0,0), c (0,1)
  // give u = (1,1). When a and c are opposite, the sum is about zero and the perpendicular of ba
  // is used instead.
  Pt u = add(scale(ba, 1 / norm(ba)), scale(bc, 1 / norm(bc)));
  if (norm(u) < 1e-9) u = rot90(ba);
  return Value::shapeOf(Shape::ray(b, snapPoint(add(b, u))));
}

Value tangentEntry(const Args& args, const Settings&) {
  const std::string name = "tangent";
  const Shape& circle = checks::circle(name, args[0]);
  Pt p = checks::point(name, args[1]);
  Pt cp = sub(p, circle.c);
  double d = norm(cp);
  // A point on the circle, within the relative tolerance, has one tangent, perpendicular to the
  // radius. A choice argument is still checked, and it must be 1.
  if (std::fabs(d - circle.r) <= 1e-9 * std::fmax(1.0, circle.r)) {
    size_t k = choose(name, 1, args, 2);
    (void)k;
    return Value::shapeOf(Shape::line(p, snapPoint(add(p, rot90(cp)))));
  }
  if (d < circle.r) checks::fail("The point is inside the circle, so there is no tangent through it");
  double base = std::atan2(cp.y, cp.x);
  // The touch points lie at angles base ± acos(r/d). Example: the unit circle with p (2,0) gives
  // ±60°, so the points are (0.5, ∓0.866). Both have the same x, so they sort by y and choice 1 is
  // (0.5, −0.866).
  double spread = std::acos(circle.r / d);
  std::vector<Pt> touch;
  for (double phi : {base - spread, base + spread}) {
    touch.push_back(snapPoint(add(circle.c, Pt{circle.r * std::cos(phi), circle.r * std::sin(phi)})));
  }
  std::sort(touch.begin(), touch.end(), [](Pt u, Pt v) { return u.x < v.x || (u.x == v.x && u.y < v.y); });
  size_t k = choose(name, touch.size(), args, 2);
  return Value::shapeOf(Shape::line(p, touch[k]));
}

Value intersectEntry(const Args& args, const Settings&) {
  for (size_t k = 0; k < 2; ++k) {
    if (args[k].kind != ValueKind::Shape) {
      checks::fail("intersect needs two figures (lines, segments, rays, circles, polygons), not " + typeWord(args[k]));
    }
  }
  std::vector<Pt> pts = meetingPoints(args[0].shape, args[1].shape);
  if (pts.empty()) checks::fail("These figures don't meet");
  size_t k = choose("intersect", pts.size(), args, 2);
  return pointValue(pts[k]);
}

Value angleEntry(const Args& args, const Settings& settings) {
  const std::string name = "angle";
  Pt a = checks::point(name, args[0]);
  Pt b = checks::point(name, args[1]);
  Pt c = checks::point(name, args[2]);
  checks::distinct(name, a, b);
  checks::distinct(name, c, b);
  Pt u = sub(a, b);
  Pt v = sub(c, b);
  // atan2 of |cross| and dot gives the unsigned angle in [0, π]. It is then passed through
  // fromRadians with the settings and snapped.
  double theta = std::atan2(std::fabs(cross(u, v)), dot(u, v));
  return Value::real(snap(fromRadians(Complex(theta), settings).re));
}

Value distanceEntry(const Args& args, const Settings&) {
  const std::string name = "distance";
  Pt p = checks::point(name, args[0]);
  const Value& x = args[1];
  if (x.kind == ValueKind::Point) return Value::real(snap(norm(sub(p, Pt{x.x, x.y}))));
  if (isShape(x, ShapeType::Circle)) {
    // For points inside the circle too, the distance is the gap between the centre distance and
    // the radius.
    return Value::real(snap(std::fabs(norm(sub(p, x.shape.c)) - x.shape.r)));
  }
  if (x.kind != ValueKind::Shape) checks::point(name, x);
  const Shape& l = checks::lineLike(name, x);
  Pt d = sub(l.b, l.a);
  double len2 = dot(d, d);
  // The foot parameter is clamped to t ≥ 0 for a ray and to [0, 1] for a segment. Example: p (3,4)
  // to the segment (0,0)–(1,0) gives t = 3, clamped to 1, so the distance is √20.
  double t = len2 > 0 ? dot(sub(p, l.a), d) / len2 : 0;
  if (l.type == ShapeType::Ray) t = std::fmax(0.0, t);
  if (l.type == ShapeType::Segment) t = std::clamp(t, 0.0, 1.0);
  return Value::real(snap(norm(sub(p, add(l.a, scale(d, t))))));
}

Value lengthEntry(const Args& args, const Settings&) {
  if (!isShape(args[0], ShapeType::Segment)) {
    checks::fail("length needs a segment; use perimeter for polygons and circles");
  }
  return Value::real(snap(norm(sub(args[0].shape.b, args[0].shape.a))));
}

Value areaEntry(const Args& args, const Settings&) {
  // A polygon's area is snapped, but a circle's is not.
  if (isShape(args[0], ShapeType::Polygon)) return Value::real(snap(polygonArea(args[0].shape.pts)));
  if (isShape(args[0], ShapeType::Circle)) return Value::real(kPiD * args[0].shape.r * args[0].shape.r);
  checks::fail("area needs a polygon or a circle");
}

Value perimeterEntry(const Args& args, const Settings&) {
  if (isShape(args[0], ShapeType::Polygon)) {
    const std::vector<Pt>& pts = args[0].shape.pts;
    double sum = 0;
    // The sum includes the closing edge from the last point back to the first.
    for (size_t k = 0; k < pts.size(); ++k) sum += norm(sub(pts[(k + 1) % pts.size()], pts[k]));
    return Value::real(snap(sum));
  }
  if (isShape(args[0], ShapeType::Circle)) return Value::real(2 * kPiD * args[0].shape.r);
  checks::fail("perimeter needs a polygon or a circle");
}

Value centerEntry(const Args& args, const Settings&) { return pointValue(checks::circle("center", args[0]).c); }

Value radiusEntry(const Args& args, const Settings&) { return Value::real(checks::circle("radius", args[0]).r); }

Value rotateEntry(const Args& args, const Settings& settings) {
  const std::string name = "rotate";
  Pt p = checks::point(name, args[0]);
  Pt c = checks::point(name, args[1]);
  double theta = checks::real(name, args[2]);
  // The exact-angle sine and cosine keep quarter turns exact (90° is exactly a quarter).
  double cs = angleCos(Complex(theta), settings).re;
  double sn = angleSin(Complex(theta), settings).re;
  Pt v = sub(p, c);
  return pointValue(add(c, Pt{v.x * cs - v.y * sn, v.x * sn + v.y * cs}));
}

Value reflectEntry(const Args& args, const Settings&) {
  const std::string name = "reflect";
  Pt p = checks::point(name, args[0]);
  const Value& x = args[1];
  // A point reflects through another point, or across the full line through a line-like shape by
  // way of its foot.
  if (x.kind == ValueKind::Point) return pointValue(sub(scale(Pt{x.x, x.y}, 2), p));
  if (x.kind != ValueKind::Shape) checks::point(name, x);
  const Shape& l = checks::lineLike(name, x);
  Pt f = projectOnLine(p, l.a, l.b);
  return pointValue(sub(scale(f, 2), p));
}

// Bundles an argument-count range with its handler.
ValueEntry entry(int min, int max, Value (*fn)(const Args&, const Settings&)) { return ValueEntry{min, max, fn}; }

}  // namespace

// Values within 1e-10 (relative, with a floor of 1) of an integer round to it: 2.9999999999999996
// becomes 3, while 0.1 is unchanged. Non-finite values pass through, and −0 becomes 0.
double snap(double v) {
  double n = std::round(v);
  if (std::isfinite(v) && std::fabs(v - n) <= 1e-10 * std::fmax(1.0, std::fabs(v))) v = n;
  return v == 0 ? 0.0 : v;
}

Pt snapPoint(Pt p) { return {snap(p.x), snap(p.y)}; }

// The shoelace sum, whose absolute value makes the result independent of orientation. Example: the
// square (0,0),(2,0),(2,2),(0,2) sums to 8, giving 4. No points give 0.
double polygonArea(const std::vector<Pt>& pts) {
  double s = 0;
  for (size_t k = 0; k < pts.size(); ++k) {
    const Pt& p = pts[k];
    const Pt& q = pts[(k + 1) % pts.size()];
    s += p.x * q.y - q.x * p.y;
  }
  return std::fabs(s) / 2;
}

std::optional<Shape> circleThrough(Pt a, Pt b, Pt c) {
  // d is zero exactly when the points are collinear. The tolerance scales with the square of the
  // largest point norm (at least 1).
  double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  double big = std::fmax(1.0, std::fmax(norm(a), std::fmax(norm(b), norm(c))));
  if (!(std::fabs(d) >= 1e-9 * big * big)) return std::nullopt;
  double a2 = dot(a, a), b2 = dot(b, b), c2 = dot(c, c);
  // Example: (0,0), (2,0), (0,2) give d = 8 and centre (1,1). The centre is snapped before the
  // radius is measured from a, so r = √2 here.
  Pt centre{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
            (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
  centre = snapPoint(centre);
  return Shape::circle(centre, norm(sub(a, centre)));
}

std::vector<Pt> bezierSamples(const std::vector<Pt>& controls) {
  std::vector<Pt> out;
  if (controls.empty()) return out;
  out.push_back(controls[0]);
  for (size_t i = 0; i + 3 < controls.size(); i += 3) {
    const Pt &p0 = controls[i], &p1 = controls[i + 1], &p2 = controls[i + 2], &p3 = controls[i + 3];
    // The curve starts at the first control point, then adds 48 samples per cubic piece at t =
    // k/48 with Bernstein weights, so 7 controls give 97 points. Trailing controls that do not
    // make a full piece are ignored.
    for (int k = 1; k <= 48; ++k) {
      double t = k / 48.0;
      double s = 1 - t;
      double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
      out.push_back(
          snapPoint({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y}));
    }
  }
  return out;
}

std::vector<Pt> meetingPoints(const Shape& s, const Shape& t) {
  std::vector<Pt> found;
  std::vector<Piece> ps = piecesOf(s);
  std::vector<Piece> qs = piecesOf(t);
  std::vector<Pt> cand;
  for (const Piece& p : ps) {
    for (const Piece& q : qs) {
      cand.clear();
      meet(p, q, cand);
      for (Pt c : cand) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        // The de-duplication is relative, so a polygon vertex found from both of its edges is
        // listed once.
        bool seen = std::any_of(found.begin(), found.end(), [&](Pt f) {
          double scale = std::fmax(1.0, std::fmax(norm(c), norm(f)));
          return norm(sub(c, f)) < 1e-9 * scale;
        });
        if (!seen) found.push_back(c);
      }
    }
  }
  std::sort(found.begin(), found.end(), [](Pt u, Pt v) { return u.x < v.x || (u.x == v.x && u.y < v.y); });
  return found;
}

Pt projectOnLine(Pt p, Pt a, Pt b) {
  Pt d = sub(b, a);
  double len2 = dot(d, d);
  // When a and b coincide or the squared length is not a positive number, the result is a. The
  // projection is never clamped to a segment.
  if (!(len2 > 0)) return a;
  return add(a, scale(d, dot(sub(p, a), d) / len2));
}

// Handlers read args by index without checking the size, so calls must keep to these ranges.
const std::vector<std::pair<std::string, ValueEntry>>& shapeTable() {
  static const std::vector<std::pair<std::string, ValueEntry>> table = {
      {"segment",
       entry(2, 2, [](const Args& a, const Settings&) { return twoPointShape("segment", a, Shape::segment); })},
      {"line", entry(2, 2, [](const Args& a, const Settings&) { return twoPointShape("line", a, Shape::line); })},
      {"ray", entry(2, 2, [](const Args& a, const Settings&) { return twoPointShape("ray", a, Shape::ray); })},
      {"circle", entry(2, 3, circleEntry)},
      {"bezier", entry(4, kUnbounded, bezierEntry)},
      {"polygon", entry(3, kUnbounded, polygonEntry)},
      {"midpoint", entry(1, 2, midpointEntry)},
      {"foot", entry(2, 2, footEntry)},
      {"perpendicular", entry(2, 2, perpendicularEntry)},
      {"parallel", entry(2, 2, parallelEntry)},
      {"perpbisector", entry(1, 2, perpbisectorEntry)},
      {"bisector", entry(3, 3, bisectorEntry)},
      {"tangent", entry(2, 3, tangentEntry)},
      {"intersect", entry(2, 3, intersectEntry)},
      {"angle", entry(3, 3, angleEntry)},
      {"distance", entry(2, 2, distanceEntry)},
      {"length", entry(1, 1, lengthEntry)},
      {"area", entry(1, 1, areaEntry)},
      {"perimeter", entry(1, 1, perimeterEntry)},
      {"center", entry(1, 1, centerEntry)},
      {"radius", entry(1, 1, radiusEntry)},
      {"rotate", entry(3, 3, rotateEntry)},
      {"reflect", entry(2, 2, reflectEntry)},
  };
  return table;
}

}  // namespace vellumo
