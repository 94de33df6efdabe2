/*
 * Turns evaluated shapes, label layers and recognised strokes into Json trees, and reads a stroke
 * back from Json. Each shape becomes an object with a "type" tag and only the fields that type
 * uses. geoShapesJson walks the object list, so the array follows object order and carries each
 * object's id, name and kind beside its shape. geoNumberText is the number formatter that
 * geoJsonText and geoJsonTextPretty hand to Json::dump, so compact and indented text spell numbers
 * the same way.
 */
#include "geometry/shape_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vellumo {

namespace {

// Each point becomes an {x, y} object rather than a pair; an empty list gives an empty array.
Json pointsJson(const std::vector<GeoVec>& pts) {
  Json list = Json::array();
  for (GeoVec p : pts) list.push(geoVecJson(p));
  return list;
}

// The returned strings are the stored type tags; a value outside the listed enumerators falls
// through to "point".
const char* shapeTypeName(GeoShapeType t) {
  switch (t) {
    case GeoShapeType::Point:
      return "point";
    case GeoShapeType::Text:
      return "text";
    case GeoShapeType::Image:
      return "image";
    case GeoShapeType::Line:
      return "line";
    case GeoShapeType::Circle:
      return "circle";
    case GeoShapeType::Ellipse:
      return "ellipse";
    case GeoShapeType::Polygon:
      return "polygon";
    case GeoShapeType::Path:
      return "path";
    case GeoShapeType::Angle:
      return "angle";
  }
  return "point";
}

// A value outside the three listed extents falls through to "segment".
const char* extentName(LineExtent e) {
  switch (e) {
    case LineExtent::Segment:
      return "segment";
    case LineExtent::Line:
      return "line";
    case LineExtent::Ray:
      return "ray";
  }
  return "segment";
}

}  // namespace

Json geoVecJson(GeoVec v) {
  Json o = Json::object();
  o.set("x", v.x);
  o.set("y", v.y);
  return o;
}

// Only the fields of the shape's own type are written, so a circle at (1, 2) with radius 3 gives
// type "circle", c {x:1, y:2} and r 3, and nothing else.
Json geoShapeJson(const GeoShape& s) {
  Json j = Json::object();
  j.set("type", shapeTypeName(s.type));
  switch (s.type) {
    case GeoShapeType::Point:
      j.set("at", geoVecJson(s.at));
      j.set("free", s.free);
      break;
    case GeoShapeType::Text:
      j.set("at", geoVecJson(s.at));
      j.set("text", s.text);
      break;
    case GeoShapeType::Image:
      j.set("c", geoVecJson(s.c));
      j.set("w", s.w);
      j.set("h", s.h);
      j.set("src", s.src);
      j.set("opacity", s.opacity);
      break;
    case GeoShapeType::Line:
      j.set("a", geoVecJson(s.a));
      j.set("b", geoVecJson(s.b));
      j.set("extent", extentName(s.extent));
      break;
    case GeoShapeType::Circle:
      j.set("c", geoVecJson(s.c));
      j.set("r", s.r);
      break;
    case GeoShapeType::Ellipse:
      j.set("c", geoVecJson(s.c));
      j.set("rx", s.rx);
      j.set("ry", s.ry);
      j.set("rot", s.rot);
      break;
    case GeoShapeType::Polygon:
      j.set("pts", pointsJson(s.pts));
      break;
    case GeoShapeType::Path:
      j.set("pts", pointsJson(s.pts));
      j.set("controls", pointsJson(s.controls));
      j.set("closed", s.closed);
      break;
    case GeoShapeType::Angle:
      j.set("a", geoVecJson(s.a));
      j.set("v", geoVecJson(s.v));
      j.set("c", geoVecJson(s.c));
      j.set("degrees", s.degrees);
      break;
  }
  return j;
}

// Shapes are looked up by object id; objects with no evaluated shape are skipped, so the array can
// be shorter than the object list.
Json geoShapesJson(const GeoObjects& objects, const GeoShapes& shapes) {
  Json list = Json::array();
  for (const auto& o : objects) {
    auto it = shapes.find(o.id);
    if (it == shapes.end()) continue;
    Json entry = Json::object();
    entry.set("id", o.id);
    entry.set("name", o.name);
    entry.set("kind", geoKindName(o.kind));
    entry.set("shape", geoShapeJson(it->second));
    list.push(std::move(entry));
  }
  return list;
}

Json labelLayerJson(const LabelLayer& layer) {
  Json texts = Json::array();
  for (const auto& t : layer.texts) {
    Json o = Json::object();
    o.set("key", t.key);
    o.set("owner", t.owner);
    o.set("at", geoVecJson(t.at));
    o.set("text", t.text);
    o.set("size", t.size);
    o.set("math", t.math);
    o.set("italic", t.italic);
    o.set("approx", t.approx);
    o.set("push", geoVecJson(t.push));
    texts.push(std::move(o));
  }
  Json lines = Json::array();
  for (const auto& l : layer.lines) {
    Json o = Json::object();
    o.set("owner", l.owner);
    o.set("pts", pointsJson(l.pts));
    // "closed" and "fill" are written only when true, so a missing key means false.
    if (l.closed) o.set("closed", true);
    if (l.fill) o.set("fill", true);
    lines.push(std::move(o));
  }
  Json dots = Json::array();
  for (const auto& d : layer.dots) {
    Json o = Json::object();
    o.set("owner", d.owner);
    o.set("at", geoVecJson(d.at));
    dots.push(std::move(o));
  }
  Json j = Json::object();
  j.set("texts", std::move(texts));
  j.set("lines", std::move(lines));
  j.set("dots", std::move(dots));
  return j;
}

// Each stroke kind writes its own "kind" tag and only the fields that kind fills in.
Json strokeShapeJson(const StrokeShape& s) {
  Json j = Json::object();
  switch (s.kind) {
    case StrokeShapeKind::Segment:
      j.set("kind", "segment");
      j.set("a", geoVecJson(s.a));
      j.set("b", geoVecJson(s.b));
      break;
    case StrokeShapeKind::Polygon:
      j.set("kind", "polygon");
      j.set("pts", pointsJson(s.pts));
      break;
    case StrokeShapeKind::Circle:
      j.set("kind", "circle");
      j.set("c", geoVecJson(s.c));
      j.set("r", s.r);
      break;
  }
  return j;
}

// Entries of mixed forms are accepted. Pairs must hold exactly two numbers and are kept only when
// both are finite; records are kept when numberAt yields both "x" and "y". Anything else is
// dropped silently, and a non-array gives an empty stroke.
std::vector<GeoVec> strokeFromJson(const Json& list) {
  std::vector<GeoVec> out;
  if (!list.isArray()) return out;
  for (const auto& item : list.items()) {
    if (item.isArray() && item.items().size() == 2 && item.items()[0].isNumber() && item.items()[1].isNumber()) {
      GeoVec p{item.items()[0].asNumber(), item.items()[1].asNumber()};
      if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back(p);
    } else if (item.isObject()) {
      auto x = item.numberAt("x"), y = item.numberAt("y");
      if (x && y) out.push_back({*x, *y});
    }
  }
  return out;
}

// Finds the fewest significant digits, from 1 up to 17, whose exponent form reads back exactly,
// then keeps that form or rewrites it as a plain decimal. Non-finite values become "null" because
// JSON has no NaN or infinity; zero, negative zero included, becomes "0".
std::string geoNumberText(double x) {
  if (!std::isfinite(x)) return "null";
  if (x == 0) return "0";
  char buf[64];
  int p = 1;
  for (; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  // The exponent is read from the digits after the 'e' of the last exponent form tried.
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  // Plain decimals in the range where they stay short ("2500", "0.001").
  if (exponent > -7 && exponent < 21) std::snprintf(buf, sizeof buf, "%.*f", std::max(0, p - 1 - exponent), x);
  return buf;
}

// Indent 0 gives compact text; the pretty form below indents by two spaces.
std::string geoJsonText(const Json& value) { return value.dump(0, geoNumberText); }

std::string geoJsonTextPretty(const Json& value) { return value.dump(2, geoNumberText); }

}  // namespace vellumo
