#pragma once
// Queries of one line's Graphable by id, as the facts panel and the 3D view
// ask them: the restriction is applied here, so every caller sees the same
// curve the graph draws.
#include <string>
#include <vector>

#include "engine/graphable.h"
#include "engine/json.h"
#include "graph/mesh3d.h"

namespace vellumo {

// The facts of the explicit curve `id` (its restriction applied); a MathError
// when `id` is not a curve written as y = f(x).
Json curveFactsJson(const std::vector<Graphable>& graphables, const std::string& id);

// The mesh of the surface or complex function `id`. coloursJson:
// {"base": [r, g, b], "paper": [...], "ink": [...]}, each 0…1; a missing or
// unreadable colour takes its default. A MathError for any other line.
Mesh3d graphableMesh(const std::vector<Graphable>& graphables, const std::string& id, const std::string& coloursJson);

}  // namespace vellumo
