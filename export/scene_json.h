#pragma once
// A Scene as JSON, for the command line, the interface and tests that compare figures.
#include <functional>
#include <vector>

#include "engine/json.h"
#include "graph/scene.h"

namespace vellumo {

// `numbers` writes each coordinate list (the interface passes ranges into one
// shared array instead of the numbers themselves); `typesetting` adds the exam
// labels' fraction parts and math runs.
Json sceneJson(const Scene& scene, const std::function<Json(const std::vector<double>&)>& numbers = {},
               bool typesetting = false);

}  // namespace vellumo
