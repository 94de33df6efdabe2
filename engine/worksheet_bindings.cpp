// The worksheet's surface for the interface (WebAssembly only).
#include <emscripten/bind.h>

#include "engine/worksheet_handle.h"

namespace {

// idsJson: a JSON array of line ids; the answer lists those whose change may change the graph.
std::string touchingGraph(vellumo::WorksheetHandle& h, const std::string& idsJson) {
  using vellumo::Json;
  return vellumo::guardJson([&] {
    Json out = Json::array();
    if (auto j = vellumo::parseJson(idsJson))
      for (const auto& v : j->items())
        if (v.isString() && vellumo::mayTouchGraph(h.worksheet(), v.asString())) out.push(v.asString());
    return out.dump();
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_worksheet) {
  using vellumo::WorksheetHandle;
  emscripten::class_<WorksheetHandle>("Worksheet")
      .constructor<std::string, bool>()
      .function("set", &WorksheetHandle::set)
      .function("remove", &WorksheetHandle::remove)
      .function("setOrder", &WorksheetHandle::setOrder)
      .function("refresh", &WorksheetHandle::refresh)
      .function("updateSettings", &WorksheetHandle::updateSettings)
      .function("setValue", &WorksheetHandle::setValue)
      .function("movePoint", &WorksheetHandle::movePoint)
      .function("result", &WorksheetHandle::result)
      .function("results", &WorksheetHandle::results)
      .function("definitions", &WorksheetHandle::definitions)
      .function("graphables", &WorksheetHandle::graphables)
      .function("graphIssue", &WorksheetHandle::graphIssue)
      .function("touchingGraph", &touchingGraph);
}
