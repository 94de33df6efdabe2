#pragma once
// Stroke sets and recognition results as JSON, for the command line and the interface.
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "input/ink.h"

namespace vellumo {

// A list of strokes, each a list of [x, y] pairs (or {x, y} objects); points
// that are not two finite numbers are dropped. Nothing when the document is
// not a list.
std::optional<std::vector<InkStroke>> strokesFromJson(const Json& doc);
// {text, ok, symbols: [{label, cost, alternatives, box: [x0, y0, x1, y1]}]}
Json inkResultJson(const InkResult& result);

}  // namespace vellumo
