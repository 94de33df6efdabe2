#pragma once
// A Scene as JSON, for the command line and for tests that compare figures.
#include "engine/json.h"
#include "graph/scene.h"

namespace vellumo {

Json sceneJson(const Scene& scene);

}  // namespace vellumo
