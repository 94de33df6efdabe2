/*
 * Evaluates a construction: an ordered list of objects, each either free (point, text, image) or
 * built from other objects by id, becomes a map from id to computed shape. evaluateConstruction
 * walks the list once through a Lookup over the growing map, so an object can use only shapes
 * already placed. An object whose parents are missing, of the wrong type or degenerate, or whose
 * result is not finite, is left out, and everything built on it falls away too. parentsOf gives
 * the dependency relation that deletion with dependants, ancestor and free-object searches,
 * copying with remapped ids and anchor pruning all walk. Naming helpers choose unused letters, and
 * describeForGraph writes evaluated objects as text lines.
 */
#include "geometry/construction.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <unordered_set>

#include "geometry/shape_json.h"

namespace vellumo {

namespace {
// Tolerance below which parallel lines, coincident points, zero directions and vanishing radii are
// treated as degenerate.
constexpr double kEps = 1e-12;

struct KindName {
  GeoKind kind;
  const char* name;
};
// Both name conversions search this table linearly, so each kind's stored name is its entry here.
constexpr KindName kKinds[] = {
    {GeoKind::Point, "point"},
    {GeoKind::Text, "text"},
    {GeoKind::Image, "image"},
    {GeoKind::Midpoint, "midpoint"},
    {GeoKind::Intersection, "intersection"},
    {GeoKind::Reflect, "reflect"},
    {GeoKind::Rotate, "rotate"},
    {GeoKind::Segment, "segment"},
    {GeoKind::Line, "line"},
    {GeoKind::Ray, "ray"},
    {GeoKind::Perpendicular, "perpendicular"},
    {GeoKind::Parallel, "parallel"},
    {GeoKind::Bisector, "bisector"},
    {GeoKind::Circle, "circle"},
    {GeoKind::Compass, "compass"},
    {GeoKind::Polygon, "polygon"},
    {GeoKind::Regular, "regular"},
    {GeoKind::Vertex, "vertex"},
    {GeoKind::Ellipse, "ellipse"},
    {GeoKind::Path, "path"},
    {GeoKind::Angle, "angle"},
};

// Tells whether parameter t along a→b (a at 0, b at 1) lies on the drawn part. The 1e-9 slack lets
// a hit exactly at an endpoint count: on a segment t = -1e-10 is accepted and t = -1e-8 is not.
bool acceptedOn(const GeoShape& line, double t) {
  switch (line.extent) {
    case LineExtent::Line:
      return true;
    case LineExtent::Ray:
      return t >= -1e-9;
    case LineExtent::Segment:
      return t >= -1e-9 && t <= 1 + 1e-9;
  }
  return false;
}

// Solves a + t·d1 = c + u·d2 with cross products, where w is the offset between the start points.
// Example: the x-axis through (0,0),(1,0) and the segment (2,-1)→(2,1) give den = 2, t = 2 and u =
// 0.5, so the hit (2,0) exists for a line. If the first object were a segment, t > 1 would give
// nothing. Parallel lines give no point.
std::vector<GeoVec> lineLine(const GeoShape& l1, const GeoShape& l2) {
  GeoVec d1 = l1.b - l1.a, d2 = l2.b - l2.a;
  double den = cross(d1, d2);
  if (std::fabs(den) < kEps) return {};
  GeoVec w = l2.a - l1.a;
  double t = cross(w, d2) / den;
  double u = cross(w, d1) / den;
  if (!acceptedOn(l1, t) || !acceptedOn(l2, u)) return {};
  return {l1.a + t * d1};
}

// Concentric circles, and circles too far apart or nested, give nothing. a is the distance from
// k1's centre to the chord midpoint P, and h is half the chord. Example: radii 5 and 5 with
// centres (0,0) and (8,0) give a = 4 and h = 3, so the points are (4,-3) then (4,3). That order is
// what an Intersection's which selects.
std::vector<GeoVec> circleCircle(const GeoShape& k1, const GeoShape& k2) {
  double d = distance(k1.c, k2.c);
  double r1 = k1.r, r2 = k2.r;
  if (d < kEps || d > r1 + r2 + kEps || d < std::fabs(r1 - r2) - kEps) return {};
  double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
  GeoVec P = k1.c + (a / d) * (k2.c - k1.c);
  if (h < kEps) return {P};
  double ex = (k2.c.x - k1.c.x) / d, ey = (k2.c.y - k1.c.y) / d;
  return {{P.x + h * ey, P.y - h * ex}, {P.x - h * ey, P.y + h * ex}};
}

// Puts a + tD into the circle equation to get A t² + B t + C = 0. Roots come smaller t first and
// are then filtered by the line's extent. Example: a line through (-10,0),(10,0) and a circle of
// radius 5 at the origin give t = 0.25 and 0.75, i.e. (-5,0) and (5,0). A discriminant within kEps
// of zero counts as one tangent point.
std::vector<GeoVec> lineCircle(const GeoShape& l, const GeoShape& k) {
  GeoVec D = l.b - l.a, O = l.a - k.c;
  double A = dot(D, D), B = 2 * dot(O, D), C = dot(O, O) - k.r * k.r;
  double disc = B * B - 4 * A * C;
  if (disc < -kEps || A < kEps) return {};
  std::vector<double> ts;
  if (disc < kEps) {
    ts.push_back(-B / (2 * A));
  } else {
    double s = std::sqrt(disc);
    ts.push_back((-B - s) / (2 * A));
    ts.push_back((-B + s) / (2 * A));
  }
  std::vector<GeoVec> out;
  for (double t : ts)
    if (acceptedOn(l, t)) out.push_back(l.a + t * D);
  return out;
}

// free marks a point given directly by coordinates; constructed points keep false.
GeoShape pointShape(GeoVec at, bool free = false) {
  GeoShape s;
  s.type = GeoShapeType::Point;
  s.at = at;
  s.free = free;
  return s;
}

// Difference of the two ray directions seen from v, folded into 0..180. Example: a = (1,0) and c =
// (0,-1) about the origin give -90, which becomes 270 and then 90.
double angleDegrees(GeoVec a, GeoVec v, GeoVec c) {
  double d = (std::atan2(c.y - v.y, c.x - v.x) - std::atan2(a.y - v.y, a.x - v.x)) * 180 / std::numbers::pi;
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360;
  if (d >= 360) d -= 360;
  if (d > 180) d = 360 - d;
  return d;
}

// Holds a reference, not a copy, so during evaluateConstruction each shape is visible as soon as
// it is inserted. of and point answer null for an absent id or a different shape type, which makes
// a parent of the wrong type a skipped object.
class Lookup {
 public:
  explicit Lookup(const GeoShapes& m) : m_(m) {}
  const GeoShape* any(const std::string& id) const {
    auto it = m_.find(id);
    return it == m_.end() ? nullptr : &it->second;
  }
  const GeoShape* of(const std::string& id, GeoShapeType type) const {
    const GeoShape* s = any(id);
    return s && s->type == type ? s : nullptr;
  }
  std::optional<GeoVec> point(const std::string& id) const {
    const GeoShape* s = of(id, GeoShapeType::Point);
    if (!s) return std::nullopt;
    return s->at;
  }

 private:
  const GeoShapes& m_;
};

// Computes one object from parents already in the map. It returns nullopt when a parent is missing
// or of the wrong type, or when the result would be degenerate.
std::optional<GeoShape> evaluateOne(const GeoObject& o, const Lookup& L) {
  switch (o.kind) {
    case GeoKind::Point:
      return pointShape({o.x, o.y}, true);
    case GeoKind::Text: {
      GeoShape s;
      s.type = GeoShapeType::Text;
      s.at = {o.x, o.y};
      s.text = o.text;
      return s;
    }
    case GeoKind::Image: {
      GeoShape s;
      s.type = GeoShapeType::Image;
      s.c = {o.x, o.y};
      s.w = o.w;
      s.h = o.h;
      s.src = o.src;
      s.opacity = o.opacity;
      return s;
    }
    case GeoKind::Midpoint: {
      auto a = L.point(o.a), b = L.point(o.b);
      if (!a || !b) return std::nullopt;
      return pointShape(0.5 * (*a + *b));
    }
    case GeoKind::Intersection: {
      const GeoShape* s1 = L.any(o.p);
      const GeoShape* s2 = L.any(o.q);
      if (!s1 || !s2) return std::nullopt;
      auto pts = intersectShapes(*s1, *s2);
      if (pts.empty()) return std::nullopt;
      // An out-of-range which falls back to the first point instead of failing.
      std::size_t i = o.which >= 0 && static_cast<std::size_t>(o.which) < pts.size() ? o.which : 0;
      return pointShape(pts[i]);
    }
    case GeoKind::Reflect: {
      auto p = L.point(o.p);
      const GeoShape* l = L.of(o.line, GeoShapeType::Line);
      if (!p || !l) return std::nullopt;
      // Projects p onto the mirror's full line, ignoring its extent, to the foot f, then returns
      // 2f - p. Example: mirror (0,0)→(1,0) and p = (2,3) give f = (2,0) and the image (2,-3).
      GeoVec d = l->b - l->a;
      double dd = dot(d, d);
      if (dd < kEps * kEps) return std::nullopt;
      double t = dot(*p - l->a, d) / dd;
      GeoVec f = l->a + t * d;
      return pointShape(2.0 * f - *p);
    }
    case GeoKind::Rotate: {
      auto p = L.point(o.p), c = L.point(o.center);
      if (!p || !c || !std::isfinite(o.degrees)) return std::nullopt;
      // Rotation about the centre by the standard matrix; e.g. p = (1,0) about (0,0) by 90 degrees
      // gives (0,1).
      double th = o.degrees * std::numbers::pi / 180;
      GeoVec uv = *p - *c;
      return pointShape(*c +
                        GeoVec{uv.x * std::cos(th) - uv.y * std::sin(th), uv.x * std::sin(th) + uv.y * std::cos(th)});
    }
    case GeoKind::Segment:
    case GeoKind::Line:
    case GeoKind::Ray: {
      auto a = L.point(o.a), b = L.point(o.b);
      // Coincident defining points give no direction, so the object is skipped.
      if (!a || !b || distance(*a, *b) < kEps) return std::nullopt;
      LineExtent e = o.kind == GeoKind::Segment ? LineExtent::Segment
                     : o.kind == GeoKind::Line  ? LineExtent::Line
                                                : LineExtent::Ray;
      return lineShape(*a, *b, e);
    }
    case GeoKind::Perpendicular:
    case GeoKind::Parallel: {
      const GeoShape* l = L.of(o.line, GeoShapeType::Line);
      auto P = L.point(o.through);
      if (!l || !P) return std::nullopt;
      GeoVec d = l->b - l->a;
      // Perpendicular turns the direction a quarter turn, (dx,dy) → (-dy,dx). Both kinds are full
      // lines through the given point, whatever the reference line's extent.
      GeoVec dir = o.kind == GeoKind::Parallel ? d : GeoVec{-d.y, d.x};
      if (length(dir) < kEps) return std::nullopt;
      return lineShape(*P, *P + dir, LineExtent::Line);
    }
    case GeoKind::Bisector: {
      auto a = L.point(o.a), b = L.point(o.b);
      if (!a || !b || distance(*a, *b) < kEps) return std::nullopt;
      GeoVec M = 0.5 * (*a + *b);
      // A full line through the midpoint M, along a→b turned a quarter turn.
      return lineShape(M, M + GeoVec{-(b->y - a->y), b->x - a->x}, LineExtent::Line);
    }
    case GeoKind::Circle: {
      auto c = L.point(o.center), t = L.point(o.through);
      if (!c || !t) return std::nullopt;
      double r = distance(*c, *t);
      // !(r > kEps) also rejects a NaN radius.
      if (!(r > kEps)) return std::nullopt;
      return circleShape(*c, r);
    }
    case GeoKind::Compass: {
      auto c = L.point(o.center), p1 = L.point(o.r1), p2 = L.point(o.r2);
      if (!c || !p1 || !p2) return std::nullopt;
      // The radius is the distance r1–r2, measured away from the centre.
      double r = distance(*p1, *p2);
      if (!(r > kEps)) return std::nullopt;
      return circleShape(*c, r);
    }
    case GeoKind::Path: {
      std::vector<GeoVec> anchors;
      for (const auto& node : o.nodes) {
        auto p = L.point(node.p);
        if (!p) return std::nullopt;
        anchors.push_back(*p);
      }
      // Every node must resolve to a point or the whole path is dropped; fewer than two anchors
      // give no curve.
      if (anchors.size() < 2) return std::nullopt;
      return penPathShape(anchors, o.nodes, o.closed);
    }
    case GeoKind::Ellipse: {
      auto c = L.point(o.center);
      if (!c || !(o.rx > kEps) || !(o.ry > kEps) || !std::isfinite(o.rot)) return std::nullopt;
      GeoShape s;
      s.type = GeoShapeType::Ellipse;
      s.c = *c;
      s.rx = o.rx;
      s.ry = o.ry;
      s.rot = o.rot;
      return s;
    }
    case GeoKind::Regular: {
      if (!std::isfinite(o.n)) return std::nullopt;
      // n is rounded first: 4.4 gives a square and 2.6 gives a triangle, while 60.5 rounds to 61
      // and is rejected.
      double n = std::round(o.n);
      auto a = L.point(o.a), b = L.point(o.b);
      if (n < 3 || n > 60 || !a || !b || distance(*a, *b) < kEps) return std::nullopt;
      GeoShape s;
      s.type = GeoShapeType::Polygon;
      s.pts = regularPolygonVertices(*a, *b, static_cast<int>(n));
      return s;
    }
    case GeoKind::Vertex: {
      const GeoShape* poly = L.of(o.poly, GeoShapeType::Polygon);
      // k indexes the polygon's evaluated corners; for a regular polygon indices 0 and 1 are its a
      // and b.
      if (!poly || o.k < 0 || static_cast<std::size_t>(o.k) >= poly->pts.size()) return std::nullopt;
      return pointShape(poly->pts[static_cast<std::size_t>(o.k)]);
    }
    case GeoKind::Polygon: {
      GeoShape s;
      s.type = GeoShapeType::Polygon;
      for (const auto& id : o.pts) {
        auto p = L.point(id);
        if (!p) return std::nullopt;
        s.pts.push_back(*p);
      }
      // Fewer than three resolved corners give no polygon.
      if (s.pts.size() < 3) return std::nullopt;
      return s;
    }
    case GeoKind::Angle: {
      auto a = L.point(o.a), v = L.point(o.vertex), c = L.point(o.c);
      if (!a || !v || !c || distance(*a, *v) < kEps || distance(*c, *v) < kEps) return std::nullopt;
      GeoShape s;
      s.type = GeoShapeType::Angle;
      s.a = *a;
      s.v = *v;
      s.c = *c;
      // Stored through angleDegrees, so always within 0..180.
      s.degrees = angleDegrees(*a, *v, *c);
      return s;
    }
  }
  return std::nullopt;
}

bool finitePoint(GeoVec p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Free coordinates can be anything a file holds; a shape with a non-finite
// coordinate would poison every measurement built on it.
bool finiteShape(const GeoShape& s) {
  for (GeoVec p : {s.at, s.c, s.a, s.b, s.v})
    if (!finitePoint(p)) return false;
  for (GeoVec p : s.pts)
    if (!finitePoint(p)) return false;
  for (GeoVec p : s.controls)
    if (!finitePoint(p)) return false;
  return std::isfinite(s.r) && std::isfinite(s.rx) && std::isfinite(s.ry) && std::isfinite(s.w) && std::isfinite(s.h);
}

// Graph line text numbers: 3 decimals, never "-0".
std::string num3(double x) {
  // Example: -0.0004 rounds to -0, which compares equal to 0 and is written as 0; 1.23456 becomes
  // 1.235.
  double r = std::round(x * 1000) / 1000;
  if (r == 0 || !std::isfinite(r)) r = 0;
  return geoNumberText(r);
}

std::string pointText(GeoVec p) { return "(" + num3(p.x) + ", " + num3(p.y) + ")"; }

std::string joinPoints(const std::vector<GeoVec>& pts) {
  std::string out;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i) out += ", ";
    out += pointText(pts[i]);
  }
  return out;
}

std::set<std::string> namesInUse(const GeoObjects& objects) {
  std::set<std::string> names;
  for (const auto& o : objects)
    if (!o.name.empty()) names.insert(o.name);
  return names;
}

std::string freeName(const std::set<std::string>& used, const std::vector<std::string>& alphabet) {
  for (int r = 0;; ++r)
    for (const auto& letter : alphabet) {
      std::string cand = r == 0 ? letter : letter + "_" + std::to_string(r);
      if (!used.count(cand)) return cand;
    }
}

std::vector<std::string> latinAlphabet(bool lowercase) {
  std::vector<std::string> out;
  // Lowercase letters are made by shifting each capital's offset onto 'a'.
  for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, lowercase ? static_cast<char>(c - 'A' + 'a') : c);
  return out;
}

const std::vector<std::string>& greekAlphabet() {
  static const std::vector<std::string> g = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ"};
  return g;
}

// Point-like kinds get capital letters; other named kinds get lowercase in newObjectName and
// copyObjects.
bool takesCapital(GeoKind k) {
  return k == GeoKind::Point || k == GeoKind::Midpoint || k == GeoKind::Intersection || k == GeoKind::Vertex;
}

}  // namespace

GeoShape lineShape(GeoVec a, GeoVec b, LineExtent extent) {
  GeoShape s;
  s.type = GeoShapeType::Line;
  s.a = a;
  s.b = b;
  s.extent = extent;
  return s;
}

GeoShape circleShape(GeoVec c, double r) {
  GeoShape s;
  s.type = GeoShapeType::Circle;
  s.c = c;
  s.r = r;
  return s;
}

double length(GeoVec v) { return std::hypot(v.x, v.y); }
double distance(GeoVec a, GeoVec b) { return length(a - b); }
GeoVec unit(GeoVec v) {
  double l = length(v);
  // A zero vector is returned unchanged instead of being divided by zero.
  return l == 0 ? v : GeoVec{v.x / l, v.y / l};
}

const char* geoKindName(GeoKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  // A value missing from the table is named "point".
  return "point";
}

std::optional<GeoKind> geoKindFromName(const std::string& name) {
  for (const auto& k : kKinds)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

// Only lines and circles intersect here; any pair involving another type yields no points. The
// line always goes first to lineCircle, so results follow its parameter.
std::vector<GeoVec> intersectShapes(const GeoShape& s1, const GeoShape& s2) {
  bool l1 = s1.type == GeoShapeType::Line, l2 = s2.type == GeoShapeType::Line;
  bool c1 = s1.type == GeoShapeType::Circle, c2 = s2.type == GeoShapeType::Circle;
  if (l1 && l2) return lineLine(s1, s2);
  if (c1 && c2) return circleCircle(s1, s2);
  if (l1 && c2) return lineCircle(s1, s2);
  if (c1 && l2) return lineCircle(s2, s1);
  return {};
}

// Walks the sides: starting from a→b, the side vector is turned by 2π/n at each new corner.
// Example: n = 4, a = (0,0), b = (1,0) turns v to (0,1) and then (-1,0), adding (1,1) then (0,1).
std::vector<GeoVec> regularPolygonVertices(GeoVec a, GeoVec b, int n) {
  std::vector<GeoVec> pts = {a, b};
  GeoVec v = b - a;
  double th = 2 * std::numbers::pi / n;
  double c = std::cos(th), s = std::sin(th);
  for (int k = 2; k < n; ++k) {
    v = {v.x * c - v.y * s, v.x * s + v.y * c};
    pts.push_back(pts.back() + v);
  }
  // For n below 2 the list is cut to max(0, n) points: n = 1 gives [a] and n ≤ 0 gives none.
  if (n < 2) pts.resize(static_cast<std::size_t>(std::max(0, n)));
  return pts;
}

// Builds cubic Bézier segments between consecutive anchors. controls is the first anchor followed
// by one triple per segment: anchor i plus its out handle, anchor j plus its in handle, then
// anchor j. Handles are offsets from their anchor, and a missing handle or node counts as zero.
// pts flattens this into the first anchor plus 40 samples per segment, so three open anchors give
// 81 points.
GeoShape penPathShape(const std::vector<GeoVec>& anchors, const std::vector<GeoPathNode>& nodes, bool closed) {
  GeoShape s;
  s.type = GeoShapeType::Path;
  s.closed = closed;
  if (anchors.empty()) return s;
  auto handle = [&](std::size_t i, bool out) {
    if (i >= nodes.size()) return GeoVec{};
    const auto& h = out ? nodes[i].out : nodes[i].in;
    return h ? *h : GeoVec{};
  };
  auto& ctl = s.controls;
  ctl.push_back(anchors[0]);
  auto addPair = [&](std::size_t i, std::size_t j) {
    ctl.push_back(anchors[i] + handle(i, true));
    ctl.push_back(anchors[j] + handle(j, false));
    ctl.push_back(anchors[j]);
  };
  for (std::size_t i = 0; i + 1 < anchors.size(); ++i) addPair(i, i + 1);
  // Closing adds a segment from the last anchor back to the first, but only with more than two
  // anchors.
  if (closed && anchors.size() > 2) addPair(anchors.size() - 1, 0);
  s.pts.push_back(anchors[0]);
  for (std::size_t i = 0; i + 3 < ctl.size(); i += 3) {
    GeoVec p0 = ctl[i], p1 = ctl[i + 1], p2 = ctl[i + 2], p3 = ctl[i + 3];
    for (int k = 1; k <= 40; ++k) {
      double t = k / 40.0, u = 1 - t;
      s.pts.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
  }
  return s;
}

// Evaluates in list order and inserts each result before the next object, so a reference to a
// later id finds nothing and that object is skipped. Non-finite results are not stored, which
// makes their dependants fail too.
GeoShapes evaluateConstruction(const GeoObjects& objects) {
  GeoShapes shapes;
  Lookup L(shapes);
  for (const auto& o : objects) {
    if (shapes.count(o.id)) continue;  // a repeated id never overrides the first
    auto s = evaluateOne(o, L);
    if (s && finiteShape(*s)) shapes.emplace(o.id, std::move(*s));
  }
  return shapes;
}

// One line per evaluated object, in list order. Objects that failed to evaluate, anchor points,
// texts, images and angles give no line. Objects built from named parents are written with those
// names, while intersections, reflections, rotations, vertices, regular polygons, helper lines and
// paths are written with computed coordinates. A missing or empty name prints as "?".
std::vector<std::string> describeForGraph(const GeoObjects& objects) {
  GeoShapes shapes = evaluateConstruction(objects);
  std::unordered_map<std::string, const GeoObject*> byId;
  // emplace keeps the first object of a repeated id, as evaluateConstruction does.
  for (const auto& o : objects) byId.emplace(o.id, &o);
  auto nameOf = [&](const std::string& id) {
    auto it = byId.find(id);
    return it == byId.end() || it->second->name.empty() ? std::string("?") : it->second->name;
  };
  auto nm = [](const GeoObject& o) { return o.name.empty() ? std::string("?") : o.name; };
  std::vector<std::string> out;
  for (const auto& o : objects) {
    auto it = shapes.find(o.id);
    if (it == shapes.end()) continue;
    const GeoShape& s = it->second;
    switch (o.kind) {
      case GeoKind::Point:
        if (!o.anchor) out.push_back(nm(o) + " = " + pointText({o.x, o.y}));
        break;
      case GeoKind::Midpoint:
        out.push_back(nm(o) + " = midpoint(segment(" + nameOf(o.a) + ", " + nameOf(o.b) + "))");
        break;
      case GeoKind::Intersection:
      case GeoKind::Reflect:
      case GeoKind::Rotate:
      case GeoKind::Vertex:
        out.push_back(nm(o) + " = " + pointText(s.at));
        break;
      case GeoKind::Regular:
        out.push_back("polygon(" + joinPoints(s.pts) + ")");
        break;
      case GeoKind::Segment:
      case GeoKind::Line:
      case GeoKind::Ray:
        out.push_back(std::string(geoKindName(o.kind)) + "(" + nameOf(o.a) + ", " + nameOf(o.b) + ")");
        break;
      case GeoKind::Perpendicular:
      case GeoKind::Parallel:
      case GeoKind::Bisector:
        out.push_back("line(" + joinPoints({s.a, s.b}) + ")");
        break;
      case GeoKind::Circle:
        out.push_back("circle(" + nameOf(o.center) + ", " + nameOf(o.through) + ")");
        break;
      case GeoKind::Compass:
        out.push_back("circle(" + nameOf(o.center) + ", length(segment(" + nameOf(o.r1) + ", " + nameOf(o.r2) + ")))");
        break;
      case GeoKind::Polygon: {
        std::string t = "polygon(";
        for (std::size_t i = 0; i < o.pts.size(); ++i) t += (i ? ", " : "") + nameOf(o.pts[i]);
        out.push_back(t + ")");
        break;
      }
      case GeoKind::Path:
        out.push_back("bezier(" + joinPoints(s.controls) + ")");
        break;
      case GeoKind::Ellipse: {
        // axis writes (x - h), or (x + |h|) for negative h, so no "- -" appears. Unrotated (sin
        // below kEps), it is X^2/rx² + Y^2/ry² = 1; otherwise both axes are rotated by rot degrees
        // first. Example: centre (1,-2) with rx = 3, ry = 2 and rot = 0 gives (x - 1)^2 and (y +
        // 2)^2 over 9 and 4.
        auto axis = [](const char* var, double h) {
          if (h < 0) return std::string("(") + var + " + " + num3(-h) + ")";
          return std::string("(") + var + " - " + num3(h) + ")";
        };
        std::string X = axis("x", s.c.x), Y = axis("y", s.c.y);
        double th = s.rot * std::numbers::pi / 180;
        double c = std::cos(th), sn = std::sin(th);
        std::string rx2 = num3(s.rx * s.rx), ry2 = num3(s.ry * s.ry);
        if (std::fabs(sn) < kEps) {
          out.push_back(X + "^2/" + rx2 + " + " + Y + "^2/" + ry2 + " = 1");
        } else {
          out.push_back("(" + num3(c) + X + " + " + num3(sn) + Y + ")^2/" + rx2 + " + (" + num3(-sn) + X + " + " +
                        num3(c) + Y + ")^2/" + ry2 + " = 1");
        }
        break;
      }
      case GeoKind::Text:
      case GeoKind::Image:
      case GeoKind::Angle:
        break;
    }
  }
  return out;
}

std::string nextFreeName(const GeoObjects& objects, bool lowercase) {
  return freeName(namesInUse(objects), latinAlphabet(lowercase));
}

std::string nextFreeGreekName(const GeoObjects& objects) { return freeName(namesInUse(objects), greekAlphabet()); }

// A reflection gets the source name plus a prime and a rotation gets a double prime, with P when
// the source is unnamed. Angles take the next free Greek letter and texts stay unnamed. Images are
// numbered by the count of images already present plus one.
std::string newObjectName(const GeoObjects& objects, GeoKind kind, const std::string& sourceName) {
  switch (kind) {
    case GeoKind::Reflect:
      return (sourceName.empty() ? std::string("P") : sourceName) + "′";
    case GeoKind::Rotate:
      return (sourceName.empty() ? std::string("P") : sourceName) + "″";
    case GeoKind::Angle:
      return nextFreeGreekName(objects);
    case GeoKind::Text:
      return "";
    case GeoKind::Image: {
      std::size_t n = 0;
      for (const auto& o : objects)
        if (o.kind == GeoKind::Image) ++n;
      return "img" + std::to_string(n + 1);
    }
    default:
      return nextFreeName(objects, !takesCapital(kind));
  }
}

// Lists the ids an object is built from, matching the fields evaluateOne reads; free kinds have
// none. Deletion, ancestor and free-object walks, and pruning see dependencies only through this.
std::vector<std::string> parentsOf(const GeoObject& o) {
  switch (o.kind) {
    case GeoKind::Point:
    case GeoKind::Text:
    case GeoKind::Image:
      return {};
    case GeoKind::Midpoint:
    case GeoKind::Segment:
    case GeoKind::Line:
    case GeoKind::Ray:
    case GeoKind::Bisector:
    case GeoKind::Regular:
      return {o.a, o.b};
    case GeoKind::Intersection:
      return {o.p, o.q};
    case GeoKind::Reflect:
      return {o.p, o.line};
    case GeoKind::Rotate:
      return {o.p, o.center};
    case GeoKind::Perpendicular:
    case GeoKind::Parallel:
      return {o.line, o.through};
    case GeoKind::Circle:
      return {o.center, o.through};
    case GeoKind::Compass:
      return {o.center, o.r1, o.r2};
    case GeoKind::Polygon:
      return o.pts;
    case GeoKind::Vertex:
      return {o.poly};
    case GeoKind::Path: {
      std::vector<std::string> ids;
      for (const auto& n : o.nodes) ids.push_back(n.p);
      return ids;
    }
    case GeoKind::Ellipse:
      return {o.center};
    case GeoKind::Angle:
      return {o.a, o.vertex, o.c};
  }
  return {};
}

// A single forward pass works as long as parents precede their dependants, as evaluation already
// needs. Example: removing A also removes segment AB, then a midpoint of AB, because AB is in gone
// by then.
GeoObjects removeWithDependants(const GeoObjects& objects, const std::vector<std::string>& ids) {
  std::unordered_set<std::string> gone(ids.begin(), ids.end());
  for (const auto& o : objects) {
    if (gone.count(o.id)) continue;
    for (const auto& p : parentsOf(o))
      if (gone.count(p)) {
        gone.insert(o.id);
        break;
      }
  }
  GeoObjects out;
  for (const auto& o : objects)
    if (!gone.count(o.id)) out.push_back(o);
  return out;
}

// Depth-first walk from ids through parents, collecting points, texts, ellipses and images in the
// order met. seen stops a shared parent from being visited twice. Pushing in reverse keeps the
// visit order equal to the given and parent order: segment AB over free A and B gives [A, B].
std::vector<std::string> freeObjectsBehind(const GeoObjects& objects, const std::vector<std::string>& ids) {
  std::unordered_map<std::string, const GeoObject*> byId;
  for (const auto& o : objects) byId.emplace(o.id, &o);
  std::unordered_set<std::string> seen;
  std::vector<std::string> out;
  // An explicit stack: long chains of built objects must not exhaust the call stack.
  std::vector<std::string> stack(ids.rbegin(), ids.rend());
  while (!stack.empty()) {
    std::string id = std::move(stack.back());
    stack.pop_back();
    if (!seen.insert(id).second) continue;
    auto it = byId.find(id);
    if (it == byId.end()) continue;
    const GeoObject& o = *it->second;
    if (o.kind == GeoKind::Point || o.kind == GeoKind::Text || o.kind == GeoKind::Ellipse || o.kind == GeoKind::Image)
      out.push_back(id);
    auto parents = parentsOf(o);
    for (auto p = parents.rbegin(); p != parents.rend(); ++p) stack.push_back(*p);
  }
  return out;
}

// Collects the ids and all their ancestors, then returns those objects in the board's own order,
// so parents still come first. Unknown ids are ignored.
GeoObjects withAncestors(const GeoObjects& objects, const std::vector<std::string>& ids) {
  std::unordered_map<std::string, const GeoObject*> byId;
  for (const auto& o : objects) byId.emplace(o.id, &o);
  std::unordered_set<std::string> keep;
  std::vector<std::string> stack(ids.begin(), ids.end());
  while (!stack.empty()) {
    std::string id = std::move(stack.back());
    stack.pop_back();
    auto it = byId.find(id);
    if (it == byId.end() || !keep.insert(id).second) continue;
    for (const auto& p : parentsOf(*it->second)) stack.push_back(p);
  }
  GeoObjects out;
  for (const auto& o : objects)
    if (keep.count(o.id)) out.push_back(o);
  return out;
}

GeoObjects copyObjects(const GeoObjects& toCopy, const GeoObjects& all, GeoVec offset, const IdSource& newId) {
  std::unordered_set<std::string> taken;
  for (const auto& o : all) taken.insert(o.id);
  std::unordered_map<std::string, std::string> idMap;
  for (const auto& o : toCopy) {
    std::string id;
    // Up to 1000 tries avoid ids on the board and earlier copies; a null newId leaves id empty and
    // falls through to the serial names below.
    for (int attempt = 0; attempt < 1000 && (id.empty() || taken.count(id)); ++attempt) id = newId ? newId() : "";
    // A source that keeps repeating itself still must not produce clashing ids.
    for (std::size_t serial = taken.size(); id.empty() || taken.count(id); ++serial)
      id = "copy" + std::to_string(serial);
    taken.insert(id);
    idMap[o.id] = id;
  }
  auto mapId = [&](std::string& ref) {
    auto it = idMap.find(ref);
    if (it != idMap.end()) ref = it->second;
  };
  std::set<std::string> used = namesInUse(all);
  GeoObjects out;
  for (const auto& src : toCopy) {
    GeoObject o = src;
    o.id = idMap[src.id];
    // References among copied objects are remapped to the new ids, while references outside toCopy
    // keep pointing at the originals.
    for (std::string* ref :
         {&o.a, &o.b, &o.p, &o.q, &o.line, &o.center, &o.through, &o.r1, &o.r2, &o.vertex, &o.c, &o.poly})
      mapId(*ref);
    for (auto& id : o.pts) mapId(id);
    for (auto& node : o.nodes) mapId(node.p);
    // Only free points and texts are shifted; remapped dependants move with them, and images keep
    // their position.
    if (o.kind == GeoKind::Point || o.kind == GeoKind::Text) {
      o.x += offset.x;
      o.y += offset.y;
    }
    bool keepName = o.kind == GeoKind::Text || o.kind == GeoKind::Reflect || o.kind == GeoKind::Rotate ||
                    (o.kind == GeoKind::Point && o.anchor);  // pen anchors stay unnamed
    // Other kinds get the next free letter. used grows with each copy, so two copies never share a
    // new name.
    if (!keepName) o.name = freeName(used, latinAlphabet(!takesCapital(o.kind)));
    if (!o.name.empty()) used.insert(o.name);
    out.push_back(std::move(o));
  }
  return out;
}

std::vector<std::string> polygonVertexIds(const GeoObject& object, const GeoObjects& objects) {
  // A drawn polygon's corners are its own list. A regular polygon gives a and b followed by its
  // Vertex objects sorted by k, stably, so equal k keeps board order. Other kinds give none.
  if (object.kind == GeoKind::Polygon) return object.pts;
  if (object.kind != GeoKind::Regular) return {};
  std::vector<const GeoObject*> vertices;
  for (const auto& o : objects)
    if (o.kind == GeoKind::Vertex && o.poly == object.id) vertices.push_back(&o);
  std::stable_sort(vertices.begin(), vertices.end(),
                   [](const GeoObject* x, const GeoObject* y) { return x->k < y->k; });
  std::vector<std::string> ids = {object.a, object.b};
  for (const auto* v : vertices) ids.push_back(v->id);
  return ids;
}

bool isWholeShapeKind(const GeoObject& object) {
  switch (object.kind) {
    case GeoKind::Point:
    case GeoKind::Text:
    case GeoKind::Segment:
    case GeoKind::Line:
    case GeoKind::Ray:
    case GeoKind::Circle:
    case GeoKind::Compass:
    case GeoKind::Polygon:
    case GeoKind::Regular:
    case GeoKind::Ellipse:
    case GeoKind::Path:
    case GeoKind::Image:
      return true;
    // Constructed points, the perpendicular, parallel and bisector lines, and angles give false.
    default:
      return false;
  }
}

GeoObjects pruneAnchors(const GeoObjects& objects) {
  // An anchor is kept while anything refers to it: besides paths, an object
  // built on an anchor while its path was being drawn would otherwise be left
  // pointing at nothing.
  std::unordered_set<std::string> used;
  for (const auto& o : objects)
    for (const auto& id : parentsOf(o)) used.insert(id);
  GeoObjects out;
  for (const auto& o : objects)
    if (!(o.kind == GeoKind::Point && o.anchor && !used.count(o.id))) out.push_back(o);
  return out;
}

// Ids are eight characters from 0-9 and a-z, drawn from a 64-bit Mersenne Twister. The engine is
// shared by every copy of the returned function, so copies continue one sequence, and the same
// seed always gives the same ids.
IdSource makeIdSource(unsigned long long seed) {
  auto rng = std::make_shared<std::mt19937_64>(seed);
  return [rng]() {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string id(8, '0');
    for (auto& ch : id) ch = digits[(*rng)() % 36];
    return id;
  };
}

}  // namespace vellumo
