#pragma once
// A geometry construction: an ordered list of objects in which every object
// comes after the objects it is built from. Only free objects store
// coordinates; everything else is worked out again by evaluateConstruction.
// Board units, y pointing up; angles in degrees, counter-clockwise positive.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/style.h"

namespace vellumo {

struct GeoVec {
  double x = 0;
  double y = 0;
  friend GeoVec operator+(GeoVec a, GeoVec b) { return {a.x + b.x, a.y + b.y}; }
  friend GeoVec operator-(GeoVec a, GeoVec b) { return {a.x - b.x, a.y - b.y}; }
  friend GeoVec operator*(GeoVec a, double t) { return {a.x * t, a.y * t}; }
  friend GeoVec operator*(double t, GeoVec a) { return {a.x * t, a.y * t}; }
  friend bool operator==(GeoVec a, GeoVec b) { return a.x == b.x && a.y == b.y; }
};

inline double dot(GeoVec a, GeoVec b) { return a.x * b.x + a.y * b.y; }
inline double cross(GeoVec a, GeoVec b) { return a.x * b.y - a.y * b.x; }
double length(GeoVec v);
double distance(GeoVec a, GeoVec b);
// v divided by its length, or v itself when that length is 0.
GeoVec unit(GeoVec v);

enum class GeoKind {
  Point,
  Text,
  Image,
  Midpoint,
  Intersection,
  Reflect,
  Rotate,
  Segment,
  Line,
  Ray,
  Perpendicular,
  Parallel,
  Bisector,
  Circle,
  Compass,
  Polygon,
  Regular,
  Vertex,
  Ellipse,
  Path,
  Angle
};
const char* geoKindName(GeoKind kind);
std::optional<GeoKind> geoKindFromName(const std::string& name);

// A per-side or per-corner record of a polygon's decoration.
struct GeoMarkRecord {
  std::optional<LabelMode> label;
  std::optional<std::string> text;
  std::optional<int> ticks;
  std::optional<int> arrows;
  std::optional<int> arcs;
  std::optional<double> len;  // typed side length
  std::optional<double> deg;  // typed corner angle in degrees
  std::optional<double> at;   // when the value was typed, in milliseconds
  bool empty() const { return !label && !text && !ticks && !arrows && !arcs && !len && !deg && !at; }
};

struct GeoDeco {
  std::vector<GeoMarkRecord> sides;
  std::vector<GeoMarkRecord> corners;
  std::optional<std::string> text;      // custom label text
  std::map<std::string, GeoVec> moved;  // label key → dragged offset
  bool empty() const { return sides.empty() && corners.empty() && !text && moved.empty(); }
};

struct GeoPathNode {
  std::string p;  // anchor point id
  std::optional<GeoVec> in;
  std::optional<GeoVec> out;
};

struct GeoObject {
  std::string id;
  GeoKind kind = GeoKind::Point;
  std::string name;
  MeasureProps props;
  GeoDeco deco;
  std::optional<std::string> color;

  // Free objects: point, text, image.
  double x = 0, y = 0;
  bool anchor = false;
  std::string text;
  double w = 0, h = 0;
  std::string src;
  double opacity = 1;

  // References to other objects.
  std::string a, b, p, q, line, center, through, r1, r2, poly, vertex, c;
  std::vector<std::string> pts;
  std::vector<GeoPathNode> nodes;

  int which = 0;                   // intersection
  double degrees = 0;              // rotate
  double n = 0;                    // regular: corner count, rounded on evaluation
  int k = 0;                       // vertex: corner index
  double rx = 0, ry = 0, rot = 0;  // ellipse
  bool closed = false;             // path
};

enum class GeoShapeType { Point, Text, Image, Line, Circle, Ellipse, Polygon, Path, Angle };
enum class LineExtent { Segment, Line, Ray };

struct GeoShape {
  GeoShapeType type = GeoShapeType::Point;
  GeoVec at;  // point, text
  bool free = false;
  std::string text;
  GeoVec c;  // image, circle, ellipse centre; angle's third point
  double w = 0, h = 0, opacity = 1;
  std::string src;
  GeoVec a, b;  // line; angle's first point (a)
  LineExtent extent = LineExtent::Segment;
  double r = 0, rx = 0, ry = 0, rot = 0;
  std::vector<GeoVec> pts;
  std::vector<GeoVec> controls;
  bool closed = false;
  GeoVec v;  // angle vertex
  double degrees = 0;
};

using GeoShapes = std::unordered_map<std::string, GeoShape>;
using GeoObjects = std::vector<GeoObject>;

GeoShapes evaluateConstruction(const GeoObjects& objects);

// Shapes built directly (evaluation and tests use them).
GeoShape lineShape(GeoVec a, GeoVec b, LineExtent extent);
GeoShape circleShape(GeoVec c, double r);
// 0, 1 or 2 points; only lines and circles meet. The order is fixed (an
// intersection object picks one by index).
std::vector<GeoVec> intersectShapes(const GeoShape& s1, const GeoShape& s2);
// n corners, the first side a→b, lying to the left of it.
std::vector<GeoVec> regularPolygonVertices(GeoVec a, GeoVec b, int n);
// The sampled pen path through anchors with optional handles.
GeoShape penPathShape(const std::vector<GeoVec>& anchors, const std::vector<GeoPathNode>& nodes, bool closed);

std::vector<std::string> describeForGraph(const GeoObjects& objects);
std::string nextFreeName(const GeoObjects& objects, bool lowercase);
// The next free Greek name (α…θ, then α_1…) for angles.
std::string nextFreeGreekName(const GeoObjects& objects);
// The name a new object of this kind takes when it is created.
std::string newObjectName(const GeoObjects& objects, GeoKind kind, const std::string& sourceName = "");

std::vector<std::string> parentsOf(const GeoObject& object);
GeoObjects removeWithDependants(const GeoObjects& objects, const std::vector<std::string>& ids);
std::vector<std::string> freeObjectsBehind(const GeoObjects& objects, const std::vector<std::string>& ids);
GeoObjects withAncestors(const GeoObjects& objects, const std::vector<std::string>& ids);
using IdSource = std::function<std::string()>;
GeoObjects copyObjects(const GeoObjects& toCopy, const GeoObjects& all, GeoVec offset, const IdSource& newId);
std::vector<std::string> polygonVertexIds(const GeoObject& object, const GeoObjects& objects);
bool isWholeShapeKind(const GeoObject& object);
GeoObjects pruneAnchors(const GeoObjects& objects);

// Eight random base-36 characters from a caller's seed (the core has no clock).
IdSource makeIdSource(unsigned long long seed);

}  // namespace vellumo
