#pragma once
// What the interface asks of the drawn figure besides the scene itself: the
// points of interest of a curve, a curve's value under the pointer and the
// values "fit to the graph" has to show. Options and answers are JSON text
// so the WebAssembly bindings stay one-line adapters. Malformed options read
// as defaults; a failure throws and the binding answers {"error": …}.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/graphable.h"
#include "engine/json.h"
#include "graph/viewport.h"

namespace vellumo {

// The line ids to draw ("ids": [...] in the options); nullopt when every graphable is drawn.
std::optional<std::set<std::string>> drawnIds(const Json* options);
std::vector<Graphable> drawnGraphables(const std::vector<Graphable>& all,
                                       const std::optional<std::set<std::string>>& only);

// A coordinate in exact form: an integer as it is, else a small fraction or a
// surd/π form written with the root and π signs, else the decimal.
std::string exactCoord(double v);

// The nearest drawable view, as {cx, cy, scale, width, height}.
std::string clampViewJson(const Viewport& view);

// Points of interest of the explicit curve `id` in the view, among the drawn
// graphables ("ids" as in the scene options): [{x, y, kind, ids}].
std::string pointsOfInterestJson(const std::vector<Graphable>& all, const Viewport& view, const std::string& id,
                                 const std::string& optionsJson);

// y of the explicit curve `id` at x with its restriction applied; NaN where
// the curve has no value (undefined, restricted away, or no such curve).
double curveValueAt(const std::vector<Graphable>& all, const std::string& id, double x);

// 401 samples of every drawn explicit, parametric and polar curve across the
// window (curve values) and the drawn points (must-show values):
// {"xs": [...], "ys": [...], "px": [...], "py": [...]}; non-finite values are left out.
std::string contentSamplesJson(const std::vector<Graphable>& all, double xlo, double xhi, double ylo, double yhi,
                               const std::string& optionsJson);

}  // namespace vellumo
