/*
 * Connects a worksheet to the steps display. lineStepsCallJson reads the symbolic call a line
 * makes and writes its operation, arguments and optional point as calculator text. stepsOfCallJson
 * reads such a record back, reparses each argument through parseStepsArgument and passes
 * everything to stepsDisplay. Integration steps come from the worksheet's symbolic resolver
 * through a lambda, so a pending answer can show as loading.
 */
#include "study/steps_call.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/worksheet.h"
#include "study/steps_display.h"

namespace vellumo {

Json lineStepsCallJson(Worksheet& ws, const std::string& id) {
  auto call = ws.symbolicCall(id);
  if (!call) return Json();
  Json args = Json::array();
  // A null argument is kept as an empty string, so positions in the array still match the call's
  // arguments.
  for (const auto& a : call->args) args.push(a ? printNode(a) : std::string());
  Json o = Json::object();
  o.set("op", call->op).set("args", args);
  if (call->at) o.set("at", printNode(call->at));
  return o;
}

Json stepsOfCallJson(Worksheet& ws, const std::string& callJson) {
  auto call = parseJson(callJson);
  if (!call || !call->isObject()) throw std::invalid_argument("Unreadable call");
  std::string op = call->stringAt("op").value_or("");
  std::vector<NodePtr> args;
  NodePtr at;
  try {
    if (const Json* a = call->get("args"); a && a->isArray())
      for (const Json& t : a->items()) args.push_back(parseStepsArgument(t.isString() ? t.asString() : ""));
    if (auto t = call->stringAt("at")) at = parseStepsArgument(*t);
  } catch (const MathError&) {
    // No method fits an argument that does not read; its line shows its own error.
    return stepsDisplayJson(StepsDisplay{});
  }
  // stepsDisplay runs this only for integrate calls. A pending answer becomes nullopt, which the
  // display turns into the loading state.
  IntegralAsk ask = [&]() -> std::optional<SymbolicAnswer> {
    try {
      return ws.runSymbolic("integral_steps", args);
    } catch (const PendingError&) {
      return std::nullopt;
    } catch (const MathError& e) {
      // A failed ask is an answer: the integral shows that no method fits.
      SymbolicAnswer failed;
      failed.error = e.message;
      return failed;
    }
  };
  return stepsDisplayJson(stepsDisplay(op, args, at, ws.getSettings().complex, ask));
}

}  // namespace vellumo
