// The math engine's surface for the interface (WebAssembly only).
#include <emscripten/bind.h>

#include <string>

#include "engine/evaluator.h"
#include "engine/format.h"
#include "engine/parser.h"
#include "engine/value.h"
#include "engine/version.h"

namespace {

std::string version() { return vellumo::kVersion; }

// One expression with no definitions around it: its value text, or the message of the error
// that stopped it. A deliberate plain-text answer rather than {error}: it exists for the
// host's self-test, which prints whatever comes back as its detail.
std::string evaluateLine(const std::string& text) {
  try {
    const vellumo::NodePtr node = vellumo::parseExpression(text);
    return vellumo::valueText(vellumo::evaluate(node));
  } catch (const vellumo::MathError& error) {
    return error.message;
  } catch (const vellumo::PendingError&) {
    return "pending";
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_engine) {
  emscripten::function("version", &version);
  emscripten::function("evaluateLine", &evaluateLine);
}
