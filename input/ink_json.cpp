/*
 * Converts between JSON and the ink types: strokesFromJson turns a list of point lists into
 * strokes for recognition, and inkResultJson writes a recognition result back as an object of
 * text, ok and, per symbol, label, cost, alternatives and box.
 */
#include "input/ink_json.h"

#include <cmath>

namespace vellumo {

std::optional<std::vector<InkStroke>> strokesFromJson(const Json& doc) {
  if (!doc.isArray()) return std::nullopt;
  std::vector<InkStroke> strokes;
  for (const auto& s : doc.items()) {
    InkStroke stroke;
    // An item that is not a list still reaches the push below as an empty stroke, so the output
    // has exactly one stroke per input item.
    if (s.isArray()) {
      for (const auto& p : s.items()) {
        std::optional<double> x, y;
        if (p.isArray() && p.items().size() >= 2 && p.items()[0].isNumber() && p.items()[1].isNumber()) {
          x = p.items()[0].asNumber();
          y = p.items()[1].asNumber();
        } else if (p.isObject()) {
          x = p.numberAt("x");
          y = p.numberAt("y");
        }
        // A point missing a coordinate, or with a NaN or infinite one, is skipped on its own, so
        // [[0, 0], [1, "a"], [2, 2]] gives a stroke of two points.
        if (x && y && std::isfinite(*x) && std::isfinite(*y)) stroke.push_back({*x, *y});
      }
    }
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

Json inkResultJson(const InkResult& result) {
  Json symbols = Json::array();
  for (const auto& s : result.symbols) {
    Json alts = Json::array();
    for (const auto& a : s.alternatives) alts.push(a);
    Json box = Json::array();
    box.push(s.box.x0).push(s.box.y0).push(s.box.x1).push(s.box.y1);
    Json o = Json::object();
    // An unmatched symbol's infinite cost is written as null.
    o.set("label", s.label)
        .set("cost", std::isfinite(s.cost) ? Json(s.cost) : Json())
        .set("alternatives", alts)
        .set("box", box);
    symbols.push(std::move(o));
  }
  return Json::object().set("text", result.text).set("ok", result.ok).set("symbols", std::move(symbols));
}

}  // namespace vellumo
