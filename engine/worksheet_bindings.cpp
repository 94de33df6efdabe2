// The worksheet's surface for the interface (WebAssembly only).
#include <emscripten/bind.h>

#include "engine/worksheet_handle.h"

namespace {

// Takes the handle as its first parameter so embind can attach it to the class as a method; the
// ids come in as JSON text, and touchingGraphJson's answer goes back as JSON text through
// guardJson.
std::string touchingGraph(vellumo::WorksheetHandle& h, const std::string& idsJson) {
  return vellumo::guardJson([&] { return vellumo::touchingGraphJson(h.worksheet(), idsJson); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_worksheet) {
  using vellumo::WorksheetHandle;
  // Exposed to JavaScript as Worksheet; the constructor's string and bool go straight to
  // WorksheetHandle's constructor, and each function name maps one-to-one to the handle member
  // beside it, except touchingGraph, which maps to the free function above.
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
