/*
 * Turns the interface's export-options JSON into GeoExportOptions, starting from the board's
 * margin and exam setting and replacing each only when the JSON supplies it.
 */
#include "geometry/export_options.h"

#include <algorithm>

#include "engine/json.h"

namespace vellumo {

GeoExportOptions geoExportOptionsFromJson(const std::string& optionsText, const GeometryBoard& board) {
  GeoExportOptions options;
  options.margin = board.margin;
  options.exam = board.exam;
  auto opts = parseJsonStrict(optionsText);
  if (!opts || !opts->isObject()) return options;
  // Non-string entries in only are skipped one at a time, so a mixed array still contributes its
  // string ids.
  if (const Json* only = opts->get("only"); only && only->isArray())
    for (const auto& id : only->items())
      if (id.isString()) options.only.push_back(id.asString());
  if (auto m = opts->numberAt("margin")) options.margin = std::clamp(*m, 0.0, 5.0);
  if (auto e = opts->boolAt("exam")) options.exam = *e;
  if (const Json* palette = opts->get("palette"); palette && palette->isArray())
    for (const auto& c : palette->items())
      if (c.isString() && c.asString().size() <= 64) options.palette.push_back(c.asString());
  return options;
}

}  // namespace vellumo
