// Function facts and 3D meshes for the interface (WebAssembly only): thin
// adapters over graph/graphable_queries.h. Facts cross as JSON; a mesh as
// typed arrays the renderer takes as they are. Both answer a result or
// {error: message}.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <string>

#include "engine/error_json.h"
#include "engine/worksheet_handle.h"
#include "graph/graphable_queries.h"

namespace {

using namespace vellumo;

// The facts of the explicit curve `id` (its restriction applied), or {error}.
std::string factsFor(WorksheetHandle& ws, const std::string& id) {
  return guardJson([&] { return curveFactsJson(ws.worksheet().graphables(), id).dump(); });
}

template <typename T>
emscripten::val copyOut(const std::vector<T>& v) {
  // A copy owned by JavaScript: the mesh is freed when this call returns.
  return emscripten::val(emscripten::typed_memory_view(v.size(), v.data())).call<emscripten::val>("slice");
}

// {positions, colours, indices} of the surface or complex function `id`, or
// {error}: the same contract as guardJson, as an object because the arrays
// cross as typed arrays.
emscripten::val meshFor(WorksheetHandle& ws, const std::string& id, const std::string& coloursJson) {
  emscripten::val out = emscripten::val::object();
  try {
    Mesh3d mesh = graphableMesh(ws.worksheet().graphables(), id, coloursJson);
    out.set("positions", copyOut(mesh.positions));
    out.set("colours", copyOut(mesh.colours));
    out.set("indices", copyOut(mesh.indices));
  } catch (const std::exception&) {
    out.set("error", caughtMessage());
  }
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_facts) {
  emscripten::function("functionFacts", &factsFor);
  emscripten::function("mesh3d", &meshFor);
}
