/*
 * Turns JSON text from the interface into geometry answers. The free functions read a whole board
 * and answer once. BoardSession instead keeps a board together with its evaluated shapes, label
 * layer and snap candidates, so pointer queries can reuse them. Only load and moveFree change the
 * board, and both end in evaluate. The other members only read the cached state, so before load
 * they answer against an empty board. Each query passes through query, which throws
 * std::invalid_argument unless the text is a JSON object; missing fields then fall back to fixed
 * defaults.
 */
#include "geometry/board_session.h"

#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "geometry/construction.h"
#include "geometry/export_options.h"
#include "geometry/render.h"
#include "geometry/shape_json.h"
#include "geometry/stroke.h"

namespace vellumo {

// A strict parse failure gives the default board. A top-level array is read as a bare object list.
// Anything else must pass readGeometryBoard; on refusal the board is reset to the default instead
// of being kept as readGeometryBoard left it.
GeometryBoard geometryBoardFromText(const std::string& text) {
  GeometryBoard board;
  auto doc = parseJsonStrict(text);
  if (!doc) return board;
  if (doc->isArray()) board.objects = readGeoObjects(*doc);
  else if (!readGeometryBoard(*doc, board)) board = GeometryBoard{};
  return board;
}

// Shapes are evaluated once and shared by the label layer and the shape JSON. The graph lines come
// from describeForGraph, which evaluates the objects again by itself.
Json geometryEvaluation(const GeometryBoard& board) {
  auto shapes = evaluateConstruction(board.objects);
  auto layer = buildLabelLayer(board.objects, shapes, board.defaults);
  Json out = Json::object();
  out.set("shapes", geoShapesJson(board.objects, shapes));
  out.set("labels", labelLayerJson(layer));
  Json graph = Json::array();
  for (const auto& line : describeForGraph(board.objects)) graph.push(line);
  out.set("graph", std::move(graph));
  return out;
}

std::string geometryEvaluateJson(const std::string& boardText) {
  return geoJsonText(geometryEvaluation(geometryBoardFromText(boardText)));
}

std::string geometryExportSvgJson(const std::string& boardText, const std::string& optionsText) {
  auto board = geometryBoardFromText(boardText);
  // The board is read first because geoExportOptionsFromJson is given the board. Shapes and labels
  // are then built in the same order evaluate uses.
  auto options = geoExportOptionsFromJson(optionsText, board);
  auto shapes = evaluateConstruction(board.objects);
  auto layer = buildLabelLayer(board.objects, shapes, board.defaults);
  auto svg = exportGeometrySvg(board.objects, shapes, layer, options);
  // Nothing to export is an answer; a fault came back as {error} above.
  if (!svg) return std::string("null");
  Json out = Json::object();
  // A non-empty error string wins: the reply then holds only {error}, with no svg, width or
  // height.
  if (!svg->error.empty()) {
    out.set("error", svg->error);
    return geoJsonText(out);
  }
  out.set("svg", svg->svg);
  out.set("width", svg->width);
  out.set("height", svg->height);
  return geoJsonText(out);
}

std::string geometryRecogniseStrokeJson(const std::string& pointsText) {
  auto doc = parseJsonStrict(pointsText);
  // Only the outer list is checked here; what each point must hold is left to strokeFromJson.
  if (!doc || !doc->isArray()) throw std::invalid_argument("A stroke must be a list of points");
  auto shape = recogniseStroke(strokeFromJson(*doc));
  // When no shape is recognised, the reply is the JSON text null instead of an object.
  return shape ? geoJsonText(strokeShapeJson(*shape)) : std::string("null");
}

// Replaces the whole board and rebuilds every cache; the reply carries no data.
std::string BoardSession::load(const std::string& boardText) {
  board_ = geometryBoardFromText(boardText);
  evaluate();
  return std::string("{}");
}

std::string BoardSession::moveFree(const std::string& queryText) {
  Json q = query(queryText);
  const Json* moves = q.get("moves");
  if (!moves || !moves->isArray()) throw std::invalid_argument("A move needs a list of moves");
  std::unordered_map<std::string, GeoVec> to;
  for (const auto& m : moves->items()) {
    auto id = m.stringAt("id");
    auto x = m.numberAt("x");
    auto y = m.numberAt("y");
    // A move is kept only with an id and two finite coordinates, and the rest are skipped without
    // error. For a repeated id the later move wins, since it overwrites the map entry.
    if (id && x && y && std::isfinite(*x) && std::isfinite(*y)) to[*id] = {*x, *y};
  }
  for (auto& o : board_.objects) {
    auto it = to.find(o.id);
    if (it == to.end()) continue;
    // Only free kinds take a new position. Ids of derived objects, and ids not on the board, are
    // ignored, because derived positions come from their parents.
    if (o.kind != GeoKind::Point && o.kind != GeoKind::Text && o.kind != GeoKind::Image) continue;
    o.x = it->second.x;
    o.y = it->second.y;
  }
  // Runs once after all moves, so derived shapes, labels and snap candidates follow every moved
  // object together.
  evaluate();
  return std::string("{}");
}

std::string BoardSession::shapes() {
  Json out = Json::object();
  out.set("shapes", geoShapesJson(board_.objects, shapes_));
  return geoJsonText(out);
}

std::string BoardSession::markup(const std::string& queryText) {
  Json q = query(queryText);
  GeoScreenOptions options;
  options.highlighted = idSet(q, "highlighted");
  options.shownAnchors = idSet(q, "anchors");
  options.exam = q.boolAt("exam").value_or(false);
  if (const Json* palette = q.get("palette"); palette && palette->isArray())
    for (const auto& c : palette->items())
      if (c.isString() && c.asString().size() <= 64) options.palette.push_back(c.asString());
  Json out = Json::object();
  out.set("svg", geoScreenMarkup(board_.objects, shapes_, layer_, screenOf(q), options));
  return geoJsonText(out);
}

std::string BoardSession::snap(const std::string& queryText) {
  Json q = query(queryText);
  GeoSnapOptions options;
  // When the query omits them, grid, points and guides default to on and coarse to off. The
  // candidates_ built in evaluate are reused here, not recomputed per move.
  options.grid = q.boolAt("grid").value_or(true);
  options.points = q.boolAt("points").value_or(true);
  options.guides = q.boolAt("guides").value_or(true);
  options.coarse = q.boolAt("coarse").value_or(false);
  options.ignore = idSet(q, "ignore");
  options.shownAnchors = idSet(q, "anchors");
  auto t = geoSnap(board_.objects, shapes_, candidates_, screenOf(q), pointerOf(q), options);
  Json out = Json::object();
  out.set("kind", t.kind);
  out.set("x", t.at.x);
  out.set("y", t.at.y);
  out.set("id", t.id);
  // Guide keys appear only when the snap result carries that guide, so an absent gx or gy means no
  // guide on that axis.
  if (t.guideX) out.set("gx", *t.guideX);
  if (t.guideY) out.set("gy", *t.guideY);
  return geoJsonText(out);
}

std::string BoardSession::pick(const std::string& queryText) {
  Json q = query(queryText);
  auto what = q.stringAt("what").value_or("any");
  bool coarse = q.boolAt("coarse").value_or(false);
  std::optional<std::string> id;
  // "point" uses the point picker with the ignore and anchors sets. Every other value, unknown
  // strings included, goes to the object picker, where only "line" and "curve" narrow the kind.
  if (what == "point") {
    id = geoPickPoint(board_.objects, shapes_, screenOf(q), pointerOf(q), coarse, idSet(q, "ignore"),
                      idSet(q, "anchors"));
  } else {
    auto kind = what == "line" ? GeoPickKind::Line : what == "curve" ? GeoPickKind::Curve : GeoPickKind::Any;
    id = geoPickObject(board_.objects, shapes_, screenOf(q), pointerOf(q), kind, coarse);
  }
  Json out = Json::object();
  // No hit is reported as an empty id string.
  out.set("id", id.value_or(""));
  return geoJsonText(out);
}

std::string BoardSession::boxSelect(const std::string& queryText) {
  Json q = query(queryText);
  // Missing corners default to 0, so a query without coordinates uses a box collapsed onto the
  // origin.
  auto ids = geoBoxSelect(board_.objects, shapes_, {q.numberAt("x0").value_or(0), q.numberAt("y0").value_or(0)},
                          {q.numberAt("x1").value_or(0), q.numberAt("y1").value_or(0)}, idSet(q, "anchors"));
  Json list = Json::array();
  for (const auto& id : ids) list.push(id);
  Json out = Json::object();
  out.set("ids", std::move(list));
  return geoJsonText(out);
}

std::string BoardSession::bounds(const std::string& queryText) {
  Json q = query(queryText);
  auto ids = idSet(q, "ids");
  GeoObjects chosen;
  for (const auto& o : board_.objects)
    if (ids.empty() || ids.count(o.id)) chosen.push_back(o);
  LabelLayer none;
  // Labels count only when asked; otherwise an empty layer is passed, so the box covers shapes
  // alone.
  auto box = geometryBoundingBox(chosen, shapes_, q.boolAt("labels").value_or(false) ? layer_ : none);
  Json out = Json::object();
  if (box) {
    Json b = Json::object();
    b.set("x0", box->x0);
    b.set("y0", box->y0);
    b.set("x1", box->x1);
    b.set("y1", box->y1);
    out.set("box", std::move(b));
  } else {
    // A null box is reported when geometryBoundingBox returns none.
    out.set("box", Json());
  }
  return geoJsonText(out);
}

std::string BoardSession::rows(const std::string& queryText) {
  Json q = query(queryText);
  // A missing id becomes the empty string and is passed on as it is.
  auto rows = geoMeasureRows(board_.objects, shapes_, board_.defaults, q.stringAt("id").value_or(""));
  auto one = [](const GeoRowValue& r) {
    Json j = Json::object();
    j.set("text", r.text);
    j.set("approx", r.approx);
    j.set("value", r.value);
    j.set("held", r.held);
    return j;
  };
  auto list = [&](const std::vector<GeoRowValue>& v) {
    Json l = Json::array();
    for (const auto& r : v) l.push(one(r));
    return l;
  };
  Json out = Json::object();
  out.set("sides", list(rows.sides));
  out.set("corners", list(rows.corners));
  // radius is null when no radius row came back.
  out.set("radius", rows.radius ? one(*rows.radius) : Json());
  return geoJsonText(out);
}

std::string BoardSession::graphLines() {
  Json list = Json::array();
  for (const auto& line : describeForGraph(board_.objects)) list.push(line);
  Json out = Json::object();
  out.set("lines", std::move(list));
  return geoJsonText(out);
}

// Order matters: labels and snap candidates are both built from shapes_, so shapes_ must be
// replaced first.
void BoardSession::evaluate() {
  shapes_ = evaluateConstruction(board_.objects);
  layer_ = buildLabelLayer(board_.objects, shapes_, board_.defaults);
  candidates_ = geoSnapCandidates(board_.objects, shapes_);
}

Json BoardSession::query(const std::string& text) {
  auto doc = parseJsonStrict(text);
  if (!doc || !doc->isObject()) throw std::invalid_argument("A geometry query must be a JSON object");
  return *doc;
}

std::set<std::string> BoardSession::idSet(const Json& q, const char* key) {
  std::set<std::string> out;
  if (const Json* list = q.get(key); list && list->isArray())
    for (const auto& id : list->items())
      if (id.isString()) out.insert(id.asString());
  return out;
}

GeoScreen BoardSession::screenOf(const Json& q) {
  GeoScreen v;
  if (const Json* view = q.get("view"); view && view->isObject()) {
    v.cx = view->numberAt("cx").value_or(0);
    v.cy = view->numberAt("cy").value_or(0);
    v.s = view->numberAt("s").value_or(50);
    v.W = view->numberAt("W").value_or(800);
    v.H = view->numberAt("H").value_or(600);
  }
  // Without a view object every field keeps GeoScreen's own defaults. The scale is then forced to
  // 50 when it is zero, negative, NaN or infinite; for example s = -2 becomes 50. W and H are not
  // checked.
  if (!(v.s > 0) || !std::isfinite(v.s)) v.s = 50;
  return v;
}

}  // namespace vellumo
