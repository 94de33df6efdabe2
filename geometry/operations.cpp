/*
 * Carries the board's JSON requests to construction routines and returns the results as JSON text.
 * Each entry point parses the request strictly, reads the object list with readGeoObjects, calls
 * one routine and writes the answer through geoJsonText. geometryOperationJson chooses the routine
 * by the "op" string. geometryTypedValueJson passes a typed side or angle to setTypedPolygonValue,
 * and geometryReadNumberJson runs the calculator's parser and evaluator. No state is kept between
 * calls.
 */
#include "geometry/operations.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/evaluator.h"
#include "engine/json.h"
#include "engine/parser.h"
#include "geometry/board.h"
#include "geometry/fitting.h"
#include "geometry/interaction.h"
#include "geometry/shape_json.h"

namespace vellumo {

namespace {

Json idList(const std::vector<std::string>& ids) {
  Json l = Json::array();
  for (const auto& id : ids) l.push(id);
  return l;
}

}  // namespace

std::string geometryOperationJson(const std::string& requestText) {
  auto req = parseJsonStrict(requestText);
  if (!req || !req->isObject()) throw std::invalid_argument("A geometry operation must be a JSON object");
  const Json* list = req->get("objects");
  if (!list || !list->isArray()) throw std::invalid_argument("A geometry operation needs a list of objects");
  auto objects = readGeoObjects(*list);
  std::vector<std::string> ids;
  // An "ids" entry that is not a string is skipped without an error. A missing or non-array "ids"
  // leaves the list empty, so most operations then act on nothing.
  if (const Json* given = req->get("ids"); given && given->isArray())
    for (const auto& id : given->items())
      if (id.isString()) ids.push_back(id.asString());
  // A missing "op" becomes the empty string. It matches no branch and ends in the
  // unknown-operation throw.
  auto op = req->stringAt("op").value_or("");
  Json out = Json::object();
  if (op == "remove") {
    out.set("objects", geoObjectsJson(pruneAnchors(removeWithDependants(objects, ids))));
  } else if (op == "freeBehind") {
    out.set("ids", idList(freeObjectsBehind(objects, ids)));
  } else if (op == "ancestors") {
    out.set("objects", geoObjectsJson(withAncestors(objects, ids)));
  } else if (op == "copy") {
    // The seed defaults to 1 and is cast from a double, so a fractional seed such as 2.7 becomes
    // 2.
    auto source = makeIdSource(static_cast<unsigned long long>(req->numberAt("seed").value_or(1)));
    // withAncestors widens the selection so that each copy brings along the objects it is built
    // from. The full list goes in as well, beside the selection.
    auto copies = copyObjects(withAncestors(objects, ids), objects,
                              {req->numberAt("dx").value_or(0), req->numberAt("dy").value_or(0)}, source);
    out.set("objects", geoObjectsJson(copies));
  } else if (op == "name") {
    auto kind = geoKindFromName(req->stringAt("kind").value_or(""));
    if (!kind) throw std::invalid_argument("Unknown kind of geometry object");
    out.set("name", newObjectName(objects, *kind, req->stringAt("source").value_or("")));
  } else if (op == "prune") {
    out.set("objects", geoObjectsJson(pruneAnchors(objects)));
  } else if (op == "corners") {
    auto id = req->stringAt("id").value_or("");
    Json l = Json::array();
    // With no matching id the answer is an empty list. If several objects share the id, the last
    // one wins.
    for (const auto& o : objects)
      if (o.id == id) l = idList(polygonVertexIds(o, objects));
    out.set("ids", std::move(l));
  } else {
    throw std::invalid_argument("Unknown geometry operation");
  }
  return geoJsonText(out);
}

std::string geometryTypedValueJson(const std::string& requestText) {
  auto req = parseJsonStrict(requestText);
  if (!req || !req->isObject()) throw std::invalid_argument("A typed value request must be a JSON object");
  const Json* objects = req->get("objects");
  auto polygon = req->stringAt("polygon");
  auto index = req->numberAt("index");
  if (!objects || !objects->isArray() || !polygon || !index)
    throw std::invalid_argument("A typed value needs the objects, a polygon and an index");
  // An absent or null "value" stays empty; the header describes a null as releasing the typed
  // value.
  std::optional<double> value = req->numberAt("value");
  auto change = setTypedPolygonValue(readGeoObjects(*objects), *polygon, req->boolAt("corner").value_or(false),
                                     static_cast<int>(*index), value, req->numberAt("now").value_or(0));
  Json out = Json::object();
  out.set("objects", geoObjectsJson(change.objects));
  out.set("changed", change.changed);
  out.set("conflict", change.conflict);
  return geoJsonText(out);
}

std::string geometryReadNumberJson(const std::string& text) {
  Value v = evaluate(parseExpression(text));
  // A non-number, a complex result with a nonzero imaginary part, an infinity or a NaN all give
  // the JSON literal null rather than a throw.
  if (v.kind != ValueKind::Num || v.z.im != 0 || !std::isfinite(v.z.re)) return "null";
  return geoNumberText(v.z.re);
}

}  // namespace vellumo
