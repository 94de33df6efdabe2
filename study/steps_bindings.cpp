// Worked steps for the interface (WebAssembly only): thin adapters over
// study/steps_call.h, answering a result or {"error": message}.
#include <emscripten/bind.h>

#include <string>

#include "engine/error_json.h"
#include "engine/worksheet_handle.h"
#include "study/steps_call.h"

namespace {

using namespace vellumo;

// {"op", "args": [text ...], "at"?} of line `id`, or null when it makes no symbolic call.
std::string lineStepsCall(WorksheetHandle& handle, const std::string& id) {
  return guardJson([&] { return lineStepsCallJson(handle.worksheet(), id).dump(); });
}

// The steps of a call given as text; integration steps are asked of the
// symbolic cache that `asker` is attached to, in its settings.
std::string stepsOfCall(WorksheetHandle& asker, const std::string& callJson) {
  return guardJson([&] { return stepsOfCallJson(asker.worksheet(), callJson).dump(); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_steps) {
  emscripten::function("lineStepsCall", &lineStepsCall);
  emscripten::function("stepsOfCall", &stepsOfCall);
}
