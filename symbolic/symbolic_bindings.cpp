// The symbolic cache for the interface (WebAssembly only). The worker lives on
// the JavaScript side, so requests wait in a queue until JavaScript takes them
// and answers come back by id:
//
//   const engine = new module.SymbolicEngine();
//   engine.attach(worksheet);           // the worksheet now asks this cache
//   worksheet.set('a', 'diff(x^3, x)'); // pending; one request queued
//   engine.takeRequests();              // '[{"id":1,"op":"diff",...}]'
//   engine.complete(1, answerJson);     // then worksheet.refresh()
//
// Lifetime: a worksheet keeps a plain pointer to the engine's cache, so the
// engine must outlive every worksheet attached to it. Detach a worksheet (or
// delete it) before deleting the engine; the interface keeps one engine for
// the whole session and never deletes it.
#include <emscripten/bind.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/error_json.h"
#include "engine/json.h"
#include "engine/worksheet_handle.h"
#include "symbolic/cache.h"
#include "symbolic/queued_runner.h"

namespace vellumo {
namespace {

class SymbolicEngine {
 public:
  SymbolicEngine() : cache_(runner_) {}
  SymbolicEngine(const SymbolicEngine&) = delete;
  SymbolicEngine& operator=(const SymbolicEngine&) = delete;

  // A JSON array of the request messages queued since the last call.
  std::string takeRequests() { return runner_.takeJson(); }

  // Hands back the answer to request `id` (JSON text of a SymbolicAnswer; an
  // unreadable one becomes a failed answer). False for an id that is unknown,
  // already answered or not a whole number. JavaScript numbers arrive as
  // doubles: ids stay far below 2^53.
  bool complete(double id, const std::string& answerJson) {
    if (!std::isfinite(id) || id < 1 || id > 9007199254740991.0 || std::floor(id) != id) return false;
    return runner_.complete(static_cast<std::int64_t>(id), answerJson);
  }

  // Requests sent and not answered yet.
  double pending() const { return static_cast<double>(cache_.pendingCount()); }

  SymbolicCache& cache() { return cache_; }

 private:
  // Declared first so that the cache, which the runner answers, goes first.
  QueuedSymbolicRunner runner_;
  SymbolicCache cache_;
};

std::string idsJson(const std::vector<std::string>& ids) {
  Json a = Json::array();
  for (const auto& id : ids) a.push(id);
  return a.dump();
}

// Makes the worksheet ask this engine's cache; the lines that changed as a
// result (pending ones, typically), as a JSON array, or {"error": message}.
std::string attachWorksheet(SymbolicEngine& engine, WorksheetHandle& worksheet) {
  return guardJson([&] { return idsJson(worksheet.worksheet().setResolver(&engine.cache())); });
}

// The worksheet stops asking this engine (its symbolic lines can no longer be
// answered); required before the engine is deleted.
std::string detachWorksheet(SymbolicEngine&, WorksheetHandle& worksheet) {
  return guardJson([&] { return idsJson(worksheet.worksheet().setResolver(nullptr)); });
}

}  // namespace
}  // namespace vellumo

EMSCRIPTEN_BINDINGS(vellumo_symbolic) {
  using vellumo::SymbolicEngine;
  emscripten::class_<SymbolicEngine>("SymbolicEngine")
      .constructor<>()
      .function("takeRequests", &SymbolicEngine::takeRequests)
      .function("complete", &SymbolicEngine::complete)
      .function("pending", &SymbolicEngine::pending)
      .function("attach", &vellumo::attachWorksheet)
      .function("detach", &vellumo::detachWorksheet);
}
