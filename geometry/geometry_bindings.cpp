// The geometry core's surface for the interface (WebAssembly only). Every
// call takes and gives JSON text so records cross as they are stored, and
// answers a result or {"error": message} (engine/error_json.h).
#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/error_json.h"
#include "engine/json.h"
#include "geometry/board.h"
#include "geometry/export_options.h"
#include "geometry/interaction.h"
#include "geometry/labels.h"
#include "geometry/operations.h"
#include "geometry/render.h"
#include "geometry/shape_json.h"
#include "geometry/stroke.h"

namespace {

using vellumo::Json;

// A board document or a bare list of objects.
vellumo::GeometryBoard boardFrom(const std::string& text) {
  vellumo::GeometryBoard board;
  auto doc = vellumo::parseJsonStrict(text);
  if (!doc) return board;
  if (doc->isArray()) board.objects = vellumo::readGeoObjects(*doc);
  else if (!vellumo::readGeometryBoard(*doc, board)) board = vellumo::GeometryBoard{};
  return board;
}

// {shapes, labels, graph} of a board.
std::string geometryEvaluate(const std::string& boardText) {
  return vellumo::guardJson([&] {
    auto board = boardFrom(boardText);
    auto shapes = vellumo::evaluateConstruction(board.objects);
    auto layer = vellumo::buildLabelLayer(board.objects, shapes, board.defaults);
    Json out = Json::object();
    out.set("shapes", vellumo::geoShapesJson(board.objects, shapes));
    out.set("labels", vellumo::labelLayerJson(layer));
    Json graph = Json::array();
    for (const auto& line : vellumo::describeForGraph(board.objects)) graph.push(line);
    out.set("graph", std::move(graph));
    return vellumo::geoJsonText(out);
  });
}

// The stored form of a board after validation (what loading would keep). A
// stored board that cannot be read at all loads as the default board, as
// every unreadable stored record yields its defaults: a deliberate answer, not
// an error to show.
std::string geometryNormaliseBoard(const std::string& boardText) {
  try {
    return vellumo::writeGeometryBoard(vellumo::readGeometryBoard(boardText));
  } catch (const std::exception&) {
    return vellumo::writeGeometryBoard(vellumo::GeometryBoard{});
  }
}

// options: {only: [ids], margin, exam, palette: [8 colours]}; gives
// {svg, width, height}, {error} when the figure cannot be written, or null
// when there is nothing to export.
std::string geometryExportSvg(const std::string& boardText, const std::string& optionsText) {
  return vellumo::guardJson([&] {
    auto board = boardFrom(boardText);
    auto options = vellumo::geoExportOptionsFromJson(optionsText, board);
    auto shapes = vellumo::evaluateConstruction(board.objects);
    auto layer = vellumo::buildLabelLayer(board.objects, shapes, board.defaults);
    auto svg = vellumo::exportGeometrySvg(board.objects, shapes, layer, options);
    // Nothing to export is an answer; a fault came back as {error} above.
    if (!svg) return std::string("null");
    Json out = Json::object();
    if (!svg->error.empty()) {
      out.set("error", svg->error);
      return vellumo::geoJsonText(out);
    }
    out.set("svg", svg->svg);
    out.set("width", svg->width);
    out.set("height", svg->height);
    return vellumo::geoJsonText(out);
  });
}

// A stroke (list of points in pixels) to {kind, …}, or null when no shape
// is recognised in it; {error} when the stroke is not a list of points.
std::string geometryRecogniseStroke(const std::string& pointsText) {
  return vellumo::guardJson([&] {
    auto doc = vellumo::parseJsonStrict(pointsText);
    if (!doc || !doc->isArray()) throw std::invalid_argument("A stroke must be a list of points");
    auto shape = vellumo::recogniseStroke(vellumo::strokeFromJson(*doc));
    return shape ? vellumo::geoJsonText(vellumo::strokeShapeJson(*shape)) : std::string("null");
  });
}

// Requests of the construction (geometry/operations.h), answered through the one contract.
std::string geometrySetTypedValue(const std::string& requestText) {
  return vellumo::guardJson([&] { return vellumo::geometryTypedValueJson(requestText); });
}

std::string geometryOperation(const std::string& requestText) {
  return vellumo::guardJson([&] { return vellumo::geometryOperationJson(requestText); });
}

std::string geometryReadNumber(const std::string& text) {
  return vellumo::guardJson([&] { return vellumo::geometryReadNumberJson(text); });
}

// The board under the pointer: one evaluation per change of the board, then
// snapping, picking and drawing against it for every pointer move. Queries
// are JSON; a failure comes back as {"error": text}.
class GeometrySession {
 public:
  // The board's stored form, read by the strict reader.
  std::string load(const std::string& boardText) {
    return vellumo::guardJson([&] {
      board_ = boardFrom(boardText);
      evaluate();
      return std::string("{}");
    });
  }

  // {moves: [{id, x, y}]}: new positions of free points, texts and images
  // (a drag), without reading the whole board again.
  std::string moveFree(const std::string& queryText) {
    return vellumo::guardJson([&] {
      Json q = query(queryText);
      const Json* moves = q.get("moves");
      if (!moves || !moves->isArray()) throw std::invalid_argument("A move needs a list of moves");
      std::unordered_map<std::string, vellumo::GeoVec> to;
      for (const auto& m : moves->items()) {
        auto id = m.stringAt("id");
        auto x = m.numberAt("x");
        auto y = m.numberAt("y");
        if (id && x && y && std::isfinite(*x) && std::isfinite(*y)) to[*id] = {*x, *y};
      }
      for (auto& o : board_.objects) {
        auto it = to.find(o.id);
        if (it == to.end()) continue;
        if (o.kind != vellumo::GeoKind::Point && o.kind != vellumo::GeoKind::Text && o.kind != vellumo::GeoKind::Image)
          continue;
        o.x = it->second.x;
        o.y = it->second.y;
      }
      evaluate();
      return std::string("{}");
    });
  }

  // → {shapes}: the evaluated shapes in object order.
  std::string shapes() {
    return vellumo::guardJson([&] {
      Json out = Json::object();
      out.set("shapes", vellumo::geoShapesJson(board_.objects, shapes_));
      return vellumo::geoJsonText(out);
    });
  }

  // {view, highlighted, anchors, exam, palette} → {svg}
  std::string markup(const std::string& queryText) {
    return vellumo::guardJson([&] {
      Json q = query(queryText);
      vellumo::GeoScreenOptions options;
      options.highlighted = idSet(q, "highlighted");
      options.shownAnchors = idSet(q, "anchors");
      options.exam = q.boolAt("exam").value_or(false);
      if (const Json* palette = q.get("palette"); palette && palette->isArray())
        for (const auto& c : palette->items())
          if (c.isString() && c.asString().size() <= 64) options.palette.push_back(c.asString());
      Json out = Json::object();
      out.set("svg", vellumo::geoScreenMarkup(board_.objects, shapes_, layer_, screenOf(q), options));
      return vellumo::geoJsonText(out);
    });
  }

  // {view, x, y, grid, points, guides, coarse, ignore, anchors} → {kind, x, y, id, gx, gy}
  std::string snap(const std::string& queryText) {
    return vellumo::guardJson([&] {
      Json q = query(queryText);
      vellumo::GeoSnapOptions options;
      options.grid = q.boolAt("grid").value_or(true);
      options.points = q.boolAt("points").value_or(true);
      options.guides = q.boolAt("guides").value_or(true);
      options.coarse = q.boolAt("coarse").value_or(false);
      options.ignore = idSet(q, "ignore");
      options.shownAnchors = idSet(q, "anchors");
      auto t = vellumo::geoSnap(board_.objects, shapes_, candidates_, screenOf(q), pointerOf(q), options);
      Json out = Json::object();
      out.set("kind", t.kind);
      out.set("x", t.at.x);
      out.set("y", t.at.y);
      out.set("id", t.id);
      if (t.guideX) out.set("gx", *t.guideX);
      if (t.guideY) out.set("gy", *t.guideY);
      return vellumo::geoJsonText(out);
    });
  }

  // {view, x, y, coarse, what: "point"|"any"|"line"|"curve", ignore, anchors} → {id} (empty: nothing)
  std::string pick(const std::string& queryText) {
    return vellumo::guardJson([&] {
      Json q = query(queryText);
      auto what = q.stringAt("what").value_or("any");
      bool coarse = q.boolAt("coarse").value_or(false);
      std::optional<std::string> id;
      if (what == "point") {
        id = vellumo::geoPickPoint(board_.objects, shapes_, screenOf(q), pointerOf(q), coarse, idSet(q, "ignore"),
                                   idSet(q, "anchors"));
      } else {
        auto kind = what == "line"    ? vellumo::GeoPickKind::Line
                    : what == "curve" ? vellumo::GeoPickKind::Curve
                                      : vellumo::GeoPickKind::Any;
        id = vellumo::geoPickObject(board_.objects, shapes_, screenOf(q), pointerOf(q), kind, coarse);
      }
      Json out = Json::object();
      out.set("id", id.value_or(""));
      return vellumo::geoJsonText(out);
    });
  }

  // {x0, y0, x1, y1, anchors} in board units → {ids}
  std::string boxSelect(const std::string& queryText) {
    return vellumo::guardJson([&] {
      Json q = query(queryText);
      auto ids =
          vellumo::geoBoxSelect(board_.objects, shapes_, {q.numberAt("x0").value_or(0), q.numberAt("y0").value_or(0)},
                                {q.numberAt("x1").value_or(0), q.numberAt("y1").value_or(0)}, idSet(q, "anchors"));
      Json list = Json::array();
      for (const auto& id : ids) list.push(id);
      Json out = Json::object();
      out.set("ids", std::move(list));
      return vellumo::geoJsonText(out);
    });
  }

  // {ids (empty: all), labels} → {box: {x0, y0, x1, y1} or null}
  std::string bounds(const std::string& queryText) {
    return vellumo::guardJson([&] {
      Json q = query(queryText);
      auto ids = idSet(q, "ids");
      vellumo::GeoObjects chosen;
      for (const auto& o : board_.objects)
        if (ids.empty() || ids.count(o.id)) chosen.push_back(o);
      vellumo::LabelLayer none;
      auto box = vellumo::geometryBoundingBox(chosen, shapes_, q.boolAt("labels").value_or(false) ? layer_ : none);
      Json out = Json::object();
      if (box) {
        Json b = Json::object();
        b.set("x0", box->x0);
        b.set("y0", box->y0);
        b.set("x1", box->x1);
        b.set("y1", box->y1);
        out.set("box", std::move(b));
      } else {
        out.set("box", Json());
      }
      return vellumo::geoJsonText(out);
    });
  }

  // {id} → {sides, corners, radius}: the values the properties panel shows.
  std::string rows(const std::string& queryText) {
    return vellumo::guardJson([&] {
      Json q = query(queryText);
      auto rows = vellumo::geoMeasureRows(board_.objects, shapes_, board_.defaults, q.stringAt("id").value_or(""));
      auto one = [](const vellumo::GeoRowValue& r) {
        Json j = Json::object();
        j.set("text", r.text);
        j.set("approx", r.approx);
        j.set("value", r.value);
        j.set("held", r.held);
        return j;
      };
      auto list = [&](const std::vector<vellumo::GeoRowValue>& v) {
        Json l = Json::array();
        for (const auto& r : v) l.push(one(r));
        return l;
      };
      Json out = Json::object();
      out.set("sides", list(rows.sides));
      out.set("corners", list(rows.corners));
      out.set("radius", rows.radius ? one(*rows.radius) : Json());
      return vellumo::geoJsonText(out);
    });
  }

  // → {lines}: the construction as worksheet lines.
  std::string graphLines() {
    return vellumo::guardJson([&] {
      Json list = Json::array();
      for (const auto& line : vellumo::describeForGraph(board_.objects)) list.push(line);
      Json out = Json::object();
      out.set("lines", std::move(list));
      return vellumo::geoJsonText(out);
    });
  }

 private:
  void evaluate() {
    shapes_ = vellumo::evaluateConstruction(board_.objects);
    layer_ = vellumo::buildLabelLayer(board_.objects, shapes_, board_.defaults);
    candidates_ = vellumo::geoSnapCandidates(board_.objects, shapes_);
  }

  static Json query(const std::string& text) {
    auto doc = vellumo::parseJsonStrict(text);
    if (!doc || !doc->isObject()) throw std::invalid_argument("A geometry query must be a JSON object");
    return *doc;
  }

  static std::set<std::string> idSet(const Json& q, const char* key) {
    std::set<std::string> out;
    if (const Json* list = q.get(key); list && list->isArray())
      for (const auto& id : list->items())
        if (id.isString()) out.insert(id.asString());
    return out;
  }

  static vellumo::GeoScreen screenOf(const Json& q) {
    vellumo::GeoScreen v;
    if (const Json* view = q.get("view"); view && view->isObject()) {
      v.cx = view->numberAt("cx").value_or(0);
      v.cy = view->numberAt("cy").value_or(0);
      v.s = view->numberAt("s").value_or(50);
      v.W = view->numberAt("W").value_or(800);
      v.H = view->numberAt("H").value_or(600);
    }
    if (!(v.s > 0) || !std::isfinite(v.s)) v.s = 50;
    return v;
  }

  static vellumo::GeoVec pointerOf(const Json& q) { return {q.numberAt("x").value_or(0), q.numberAt("y").value_or(0)}; }

  vellumo::GeometryBoard board_;
  vellumo::GeoShapes shapes_;
  vellumo::LabelLayer layer_;
  vellumo::GeoSnapCandidates candidates_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_geometry) {
  emscripten::class_<GeometrySession>("GeometrySession")
      .constructor<>()
      .function("load", &GeometrySession::load)
      .function("moveFree", &GeometrySession::moveFree)
      .function("shapes", &GeometrySession::shapes)
      .function("markup", &GeometrySession::markup)
      .function("snap", &GeometrySession::snap)
      .function("pick", &GeometrySession::pick)
      .function("boxSelect", &GeometrySession::boxSelect)
      .function("bounds", &GeometrySession::bounds)
      .function("rows", &GeometrySession::rows)
      .function("graphLines", &GeometrySession::graphLines);
  emscripten::function("geometryEvaluate", &geometryEvaluate);
  emscripten::function("geometryNormaliseBoard", &geometryNormaliseBoard);
  emscripten::function("geometryExportSvg", &geometryExportSvg);
  emscripten::function("geometryRecogniseStroke", &geometryRecogniseStroke);
  emscripten::function("geometrySetTypedValue", &geometrySetTypedValue);
  emscripten::function("geometryOperation", &geometryOperation);
  emscripten::function("geometryReadNumber", &geometryReadNumber);
}
