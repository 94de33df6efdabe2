#include "geometry/board.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "geometry/shape_json.h"

namespace vellumo {

namespace {

bool validColor(const std::string& c) {
  if (c.size() == 2 && c[0] == 'c' && c[1] >= '1' && c[1] <= '8') return true;
  if (c.size() != 7 || c[0] != '#') return false;
  return std::all_of(c.begin() + 1, c.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
}

std::optional<GeoVec> readVec(const Json* v) {
  if (!v || !v->isObject()) return std::nullopt;
  auto x = v->numberAt("x"), y = v->numberAt("y");
  if (!x || !y) return std::nullopt;
  return GeoVec{*x, *y};
}

Json vecJson(GeoVec v) {
  Json o = Json::object();
  o.set("x", v.x);
  o.set("y", v.y);
  return o;
}

std::optional<std::string> boundedString(const Json& o, const char* key, std::size_t max) {
  auto s = o.stringAt(key);
  if (!s || s->size() > max) return std::nullopt;
  return s;
}

GeoMarkRecord readRecord(const Json& v) {
  GeoMarkRecord r;
  if (!v.isObject()) return r;
  if (auto s = v.stringAt("label")) r.label = labelModeFromName(*s);
  if (auto t = boundedString(v, "text", kMaxGeoTextLength); t && !t->empty()) r.text = *t;
  auto intIn = [&](const char* key, int lo, int hi) -> std::optional<int> {
    auto n = v.numberAt(key);
    if (!n) return std::nullopt;
    return static_cast<int>(std::lround(std::clamp(*n, static_cast<double>(lo), static_cast<double>(hi))));
  };
  r.ticks = intIn("ticks", 0, 3);
  r.arrows = intIn("arrows", 0, 2);
  r.arcs = intIn("arcs", 1, 2);
  if (auto len = v.numberAt("len"); len && *len > 0) r.len = *len;
  if (auto deg = v.numberAt("deg"); deg && *deg > 0 && *deg < 360) r.deg = *deg;
  if (auto at = v.numberAt("at")) r.at = *at;
  return r;
}

Json recordJson(const GeoMarkRecord& r) {
  Json o = Json::object();
  if (r.label) o.set("label", labelModeName(*r.label));
  if (r.text) o.set("text", *r.text);
  if (r.ticks) o.set("ticks", *r.ticks);
  if (r.arrows) o.set("arrows", *r.arrows);
  if (r.arcs) o.set("arcs", *r.arcs);
  if (r.len) o.set("len", *r.len);
  if (r.deg) o.set("deg", *r.deg);
  if (r.at) o.set("at", *r.at);
  return o;
}

GeoDeco readDeco(const Json& v) {
  GeoDeco d;
  if (!v.isObject()) return d;
  for (const char* key : {"sides", "corners"}) {
    const Json* list = v.get(key);
    if (!list || !list->isArray()) continue;
    auto& out = std::string(key) == "sides" ? d.sides : d.corners;
    for (const auto& item : list->items()) {
      if (out.size() >= kMaxGeoListLength) break;
      out.push_back(readRecord(item));
    }
  }
  if (auto t = boundedString(v, "text", kMaxGeoTextLength); t && !t->empty()) d.text = *t;
  if (const Json* moved = v.get("moved"); moved && moved->isObject()) {
    for (const auto& [key, off] : moved->members()) {
      if (key.size() > 200 || d.moved.size() >= kMaxGeoListLength) continue;
      if (auto vec = readVec(&off)) d.moved[key] = *vec;
    }
  }
  return d;
}

Json decoJson(const GeoDeco& d) {
  Json o = Json::object();
  if (!d.sides.empty()) {
    Json list = Json::array();
    for (const auto& r : d.sides) list.push(recordJson(r));
    o.set("sides", std::move(list));
  }
  if (!d.corners.empty()) {
    Json list = Json::array();
    for (const auto& r : d.corners) list.push(recordJson(r));
    o.set("corners", std::move(list));
  }
  if (d.text) o.set("text", *d.text);
  if (!d.moved.empty()) {
    Json m = Json::object();
    for (const auto& [k, v] : d.moved) m.set(k, vecJson(v));
    o.set("moved", std::move(m));
  }
  return o;
}

// Reads one object; `known` holds the ids of the objects accepted before it,
// so a reference to a missing, dropped or later object (and with it any cycle)
// makes the object invalid.
std::optional<GeoObject> readObject(const Json& v, const std::unordered_set<std::string>& known) {
  if (!v.isObject()) return std::nullopt;
  GeoObject o;
  auto id = boundedString(v, "id", kMaxGeoIdLength);
  if (!id || id->empty() || known.count(*id)) return std::nullopt;
  o.id = *id;
  auto kindName = v.stringAt("kind");
  if (!kindName) return std::nullopt;
  auto kind = geoKindFromName(*kindName);
  if (!kind) return std::nullopt;
  o.kind = *kind;
  if (auto name = boundedString(v, "name", kMaxGeoNameLength)) o.name = *name;
  if (const Json* props = v.get("props")) o.props = readMeasureProps(*props);
  if (const Json* deco = v.get("deco")) o.deco = readDeco(*deco);
  if (auto color = v.stringAt("color"); color && validColor(*color)) {
    std::string c = *color;
    std::transform(c.begin(), c.end(), c.begin(),
                   [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
    o.color = c;
  }

  auto ref = [&](const char* key, std::string& out) {
    auto s = v.stringAt(key);
    if (!s || !known.count(*s)) return false;
    out = *s;
    return true;
  };
  auto num = [&](const char* key, double& out) {
    auto n = v.numberAt(key);
    if (!n) return false;
    out = *n;
    return true;
  };
  auto optNum = [&](const char* key, double& out) {
    const Json* n = v.get(key);
    if (!n) return true;
    return num(key, out);
  };

  switch (o.kind) {
    case GeoKind::Point:
      if (!num("x", o.x) || !num("y", o.y)) return std::nullopt;
      o.anchor = v.boolAt("anchor").value_or(false);
      if (o.anchor) o.name.clear();
      break;
    case GeoKind::Text: {
      if (!num("x", o.x) || !num("y", o.y)) return std::nullopt;
      auto t = boundedString(v, "text", kMaxGeoTextLength);
      if (!t) return std::nullopt;
      o.text = *t;
      break;
    }
    case GeoKind::Image: {
      if (!num("x", o.x) || !num("y", o.y) || !num("w", o.w) || !num("h", o.h)) return std::nullopt;
      if (!(o.w > 0) || !(o.h > 0)) return std::nullopt;
      // Only embedded pictures: a stored address elsewhere would make the
      // offline app (and every exported figure) reach out to the network.
      auto src = boundedString(v, "src", kMaxGeoImageSource);
      if (!src || src->rfind("data:image/", 0) != 0) return std::nullopt;
      o.src = *src;
      o.opacity = std::clamp(v.numberAt("opacity").value_or(1.0), 0.0, 1.0);
      break;
    }
    case GeoKind::Midpoint:
    case GeoKind::Segment:
    case GeoKind::Line:
    case GeoKind::Ray:
    case GeoKind::Bisector:
      if (!ref("a", o.a) || !ref("b", o.b)) return std::nullopt;
      break;
    case GeoKind::Intersection: {
      if (!ref("p", o.p) || !ref("q", o.q)) return std::nullopt;
      double which = 0;
      if (!optNum("which", which) || (which != 0 && which != 1)) return std::nullopt;
      o.which = static_cast<int>(which);
      break;
    }
    case GeoKind::Reflect:
      if (!ref("p", o.p) || !ref("line", o.line)) return std::nullopt;
      break;
    case GeoKind::Rotate:
      if (!ref("p", o.p) || !ref("center", o.center) || !num("degrees", o.degrees)) return std::nullopt;
      break;
    case GeoKind::Perpendicular:
    case GeoKind::Parallel:
      if (!ref("line", o.line) || !ref("through", o.through)) return std::nullopt;
      break;
    case GeoKind::Circle:
      if (!ref("center", o.center) || !ref("through", o.through)) return std::nullopt;
      break;
    case GeoKind::Compass:
      if (!ref("r1", o.r1) || !ref("r2", o.r2) || !ref("center", o.center)) return std::nullopt;
      break;
    case GeoKind::Polygon: {
      const Json* pts = v.get("pts");
      if (!pts || !pts->isArray() || pts->items().size() > kMaxGeoListLength) return std::nullopt;
      for (const auto& p : pts->items()) {
        if (!p.isString() || !known.count(p.asString())) return std::nullopt;
        o.pts.push_back(p.asString());
      }
      break;
    }
    case GeoKind::Regular:
      if (!ref("a", o.a) || !ref("b", o.b) || !num("n", o.n)) return std::nullopt;
      break;
    case GeoKind::Vertex: {
      double k = 0;
      if (!ref("poly", o.poly) || !num("k", k) || k != std::floor(k) || k < 0 || k > 1000) return std::nullopt;
      o.k = static_cast<int>(k);
      break;
    }
    case GeoKind::Ellipse:
      if (!ref("center", o.center) || !num("rx", o.rx) || !num("ry", o.ry) || !optNum("rot", o.rot))
        return std::nullopt;
      break;
    case GeoKind::Path: {
      const Json* nodes = v.get("nodes");
      if (!nodes || !nodes->isArray() || nodes->items().size() > kMaxGeoListLength) return std::nullopt;
      for (const auto& n : nodes->items()) {
        if (!n.isObject()) return std::nullopt;
        GeoPathNode node;
        auto p = n.stringAt("p");
        if (!p || !known.count(*p)) return std::nullopt;
        node.p = *p;
        node.in = readVec(n.get("in"));
        node.out = readVec(n.get("out"));
        o.nodes.push_back(std::move(node));
      }
      o.closed = v.boolAt("closed").value_or(false);
      break;
    }
    case GeoKind::Angle:
      if (!ref("a", o.a) || !ref("vertex", o.vertex) || !ref("c", o.c)) return std::nullopt;
      break;
  }
  return o;
}

}  // namespace

GeoObjects readGeoObjects(const Json& list) {
  GeoObjects out;
  if (!list.isArray()) return out;
  std::unordered_set<std::string> known;
  for (const auto& item : list.items()) {
    if (out.size() >= kMaxGeoObjects) break;
    if (auto o = readObject(item, known)) {
      known.insert(o->id);
      out.push_back(std::move(*o));
    }
  }
  return out;
}

Json geoObjectJson(const GeoObject& o) {
  Json j = Json::object();
  j.set("id", o.id);
  j.set("kind", geoKindName(o.kind));
  j.set("name", o.name);
  if (!o.props.empty()) j.set("props", writeMeasureProps(o.props));
  if (!o.deco.empty()) j.set("deco", decoJson(o.deco));
  if (o.color) j.set("color", *o.color);
  auto refs = [&](std::initializer_list<std::pair<const char*, const std::string*>> list) {
    for (const auto& [k, v] : list) j.set(k, *v);
  };
  switch (o.kind) {
    case GeoKind::Point:
      j.set("x", o.x);
      j.set("y", o.y);
      if (o.anchor) j.set("anchor", true);
      break;
    case GeoKind::Text:
      j.set("x", o.x);
      j.set("y", o.y);
      j.set("text", o.text);
      break;
    case GeoKind::Image:
      j.set("x", o.x);
      j.set("y", o.y);
      j.set("w", o.w);
      j.set("h", o.h);
      j.set("src", o.src);
      j.set("opacity", o.opacity);
      break;
    case GeoKind::Midpoint:
    case GeoKind::Segment:
    case GeoKind::Line:
    case GeoKind::Ray:
    case GeoKind::Bisector:
      refs({{"a", &o.a}, {"b", &o.b}});
      break;
    case GeoKind::Intersection:
      refs({{"p", &o.p}, {"q", &o.q}});
      j.set("which", o.which);
      break;
    case GeoKind::Reflect:
      refs({{"p", &o.p}, {"line", &o.line}});
      break;
    case GeoKind::Rotate:
      refs({{"p", &o.p}, {"center", &o.center}});
      j.set("degrees", o.degrees);
      break;
    case GeoKind::Perpendicular:
    case GeoKind::Parallel:
      refs({{"line", &o.line}, {"through", &o.through}});
      break;
    case GeoKind::Circle:
      refs({{"center", &o.center}, {"through", &o.through}});
      break;
    case GeoKind::Compass:
      refs({{"r1", &o.r1}, {"r2", &o.r2}, {"center", &o.center}});
      break;
    case GeoKind::Polygon: {
      Json pts = Json::array();
      for (const auto& p : o.pts) pts.push(p);
      j.set("pts", std::move(pts));
      break;
    }
    case GeoKind::Regular:
      refs({{"a", &o.a}, {"b", &o.b}});
      j.set("n", o.n);
      break;
    case GeoKind::Vertex:
      j.set("poly", o.poly);
      j.set("k", o.k);
      break;
    case GeoKind::Ellipse:
      j.set("center", o.center);
      j.set("rx", o.rx);
      j.set("ry", o.ry);
      j.set("rot", o.rot);
      break;
    case GeoKind::Path: {
      Json nodes = Json::array();
      for (const auto& n : o.nodes) {
        Json node = Json::object();
        node.set("p", n.p);
        if (n.in) node.set("in", vecJson(*n.in));
        if (n.out) node.set("out", vecJson(*n.out));
        nodes.push(std::move(node));
      }
      j.set("nodes", std::move(nodes));
      j.set("closed", o.closed);
      break;
    }
    case GeoKind::Angle:
      refs({{"a", &o.a}, {"vertex", &o.vertex}, {"c", &o.c}});
      break;
  }
  return j;
}

Json geoObjectsJson(const GeoObjects& objects) {
  Json list = Json::array();
  for (const auto& o : objects) list.push(geoObjectJson(o));
  return list;
}

bool readGeometryBoard(const Json& doc, GeometryBoard& board) {
  board = GeometryBoard{};
  const Json* objects = doc.get("objects");
  const Json* view = doc.get("view");
  if (!objects || !objects->isArray() || !view || !view->numberAt("s")) return false;
  board.objects = readGeoObjects(*objects);
  board.view.s = std::clamp(*view->numberAt("s"), 2.0, 5000.0);
  if (auto cx = view->numberAt("cx")) board.view.cx = *cx;
  if (auto cy = view->numberAt("cy")) board.view.cy = *cy;
  const std::pair<const char*, bool*> switches[] = {{"grid", &board.grid},
                                                    {"axes", &board.axes},
                                                    {"snap", &board.snap},
                                                    {"exam", &board.exam},
                                                    {"snapPoints", &board.snapPoints},
                                                    {"guides", &board.guides}};
  for (auto [key, field] : switches)
    if (auto b = doc.boolAt(key)) *field = *b;
  if (auto m = doc.numberAt("margin")) board.margin = std::clamp(*m, 0.0, 5.0);
  if (const Json* d = doc.get("defaults")) board.defaults = overlay(MeasureStyle{}, readMeasureProps(*d));
  // Area labels are chosen per figure, never carried over as a document default.
  board.defaults.areaLabel = LabelMode::Hidden;
  return true;
}

GeometryBoard readGeometryBoard(std::string_view text) {
  GeometryBoard board;
  auto doc = parseJsonStrict(text);
  if (!doc || !readGeometryBoard(*doc, board)) return GeometryBoard{};
  return board;
}

Json geometryBoardJson(const GeometryBoard& b) {
  Json j = Json::object();
  j.set("objects", geoObjectsJson(b.objects));
  Json view = Json::object();
  view.set("cx", b.view.cx);
  view.set("cy", b.view.cy);
  view.set("s", b.view.s);
  j.set("view", std::move(view));
  j.set("grid", b.grid);
  j.set("axes", b.axes);
  j.set("snap", b.snap);
  j.set("defaults", writeMeasureStyle(b.defaults));
  j.set("exam", b.exam);
  j.set("margin", b.margin);
  j.set("snapPoints", b.snapPoints);
  j.set("guides", b.guides);
  return j;
}

std::string writeGeometryBoard(const GeometryBoard& board) { return geoJsonText(geometryBoardJson(board)); }

}  // namespace vellumo
