// Worked steps for the interface (WebAssembly only): the symbolic call of a
// worksheet line, and the steps of a call laid out for reading.
#include <emscripten/bind.h>

#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/worksheet_handle.h"
#include "study/steps_display.h"

namespace {

using namespace vellumo;

// {"op", "args": [text ...], "at"?} of line `id`, or null when it makes no symbolic call.
std::string lineStepsCall(WorksheetHandle& handle, const std::string& id) {
  try {
    auto call = handle.worksheet().symbolicCall(id);
    if (!call) return "null";
    Json args = Json::array();
    for (const auto& a : call->args) args.push(a ? printNode(a) : std::string());
    Json o = Json::object();
    o.set("op", call->op).set("args", args);
    if (call->at) o.set("at", printNode(call->at));
    return o.dump();
  } catch (const std::exception& e) {
    return Json::object().set("error", std::string(e.what())).dump();
  }
}

// The steps of a call given as text ({"op", "args", "at"?}); integration steps
// are asked of the symbolic cache that `asker` is attached to, in its settings.
std::string stepsOfCall(WorksheetHandle& asker, const std::string& callJson) {
  try {
    auto call = parseJson(callJson);
    if (!call || !call->isObject()) return Json::object().set("error", "Unreadable call").dump();
    std::string op = call->stringAt("op").value_or("");
    std::vector<NodePtr> args;
    if (const Json* a = call->get("args"); a && a->isArray())
      for (const Json& t : a->items()) args.push_back(parseStepsArgument(t.isString() ? t.asString() : ""));
    NodePtr at;
    if (auto t = call->stringAt("at")) at = parseStepsArgument(*t);
    Worksheet& ws = asker.worksheet();
    IntegralAsk ask = [&]() -> std::optional<SymbolicAnswer> {
      try {
        return ws.runSymbolic("integral_steps", args);
      } catch (const PendingError&) {
        return std::nullopt;
      } catch (const MathError& e) {
        SymbolicAnswer failed;
        failed.error = e.message;
        return failed;
      }
    };
    return stepsDisplayJson(stepsDisplay(op, args, at, ws.getSettings().complex, ask)).dump();
  } catch (const MathError&) {
    return stepsDisplayJson(StepsDisplay{}).dump();
  } catch (const std::exception& e) {
    return Json::object().set("error", std::string(e.what())).dump();
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_steps) {
  emscripten::function("lineStepsCall", &lineStepsCall);
  emscripten::function("stepsOfCall", &stepsOfCall);
}
