// The calculator's tape for the interface (WebAssembly only). The tape lives in
// the interface; each call passes it with the input and gets back what to show.
// The two worksheets are the calculator's own, attached to the symbolic cache.
#include <emscripten/bind.h>

#include <string>

#include "engine/calculator.h"
#include "engine/json.h"
#include "engine/error_json.h"
#include "engine/worksheet_handle.h"

namespace {

using namespace vellumo;

struct CalcState {
  std::vector<TapeEntry> tape;
  std::string input;
  CalcTarget target;
  CalcTexts texts;
};

// {"tape": [...], "input", "target"?: {"kind": "edit"|"below", "id"}, "texts"?: {...}}
CalcState stateOf(const std::string& json) {
  CalcState s;
  auto j = parseJson(json);
  if (!j || !j->isObject()) return s;
  if (const Json* t = j->get("tape")) s.tape = tapeFromJson(*t);
  s.input = j->stringAt("input").value_or("");
  if (const Json* t = j->get("target"); t && t->isObject()) {
    std::string kind = t->stringAt("kind").value_or("");
    s.target.id = t->stringAt("id").value_or("");
    if (kind == "edit") s.target.kind = CalcTarget::Kind::Edit;
    else if (kind == "below") s.target.kind = CalcTarget::Kind::Below;
  }
  if (const Json* t = j->get("texts"); t && t->isObject()) {
    s.texts.functionOf = t->stringAt("functionOf").value_or(s.texts.functionOf);
    s.texts.function = t->stringAt("function").value_or(s.texts.function);
    s.texts.yes = t->stringAt("yes").value_or(s.texts.yes);
    s.texts.no = t->stringAt("no").value_or(s.texts.no);
  }
  return s;
}

Json answerJson(const CalcAnswer& a) {
  Json o = Json::object();
  o.set("text", a.text);
  if (a.exact) o.set("exact", *a.exact);
  if (a.math) o.set("math", true);
  if (a.note) o.set("note", true);
  if (a.constant) o.set("constant", true);
  return o;
}

const char* statusName(CalcCurrent::Status s) {
  switch (s) {
    case CalcCurrent::Status::Pending:
      return "pending";
    case CalcCurrent::Status::Error:
      return "error";
    case CalcCurrent::Status::Answer:
      return "answer";
    case CalcCurrent::Status::None:
      return "none";
    default:
      return "blank";
  }
}

// Brings both worksheets in step and gives {"status", "message"?, "answer"?,
// "defines"?} of the input; `rows` holds the tape's rows, `current` the input
// (see syncCalculator).
std::string calculatorView(WorksheetHandle& rows, WorksheetHandle& current, const std::string& stateJson) {
  return guardJson([&] {
    CalcState s = stateOf(stateJson);
    Worksheet& ws = current.worksheet();
    syncCalculator(rows.worksheet(), ws, s.tape, s.input, s.target);
    CalcCurrent c = currentOf(ws, s.input, s.texts);
    Json out = Json::object();
    out.set("status", statusName(c.status));
    if (c.status == CalcCurrent::Status::Error) out.set("message", c.message);
    if (c.answer) out.set("answer", answerJson(*c.answer));
    if (auto name = definedName(s.input)) out.set("defines", *name);
    return out.dump();
  });
}

// What each tape entry shows, [{"id", "answer", "error"?}], from the rows
// worksheet as the last calculatorView left it. Asked only when the tape, the
// answers or a definition being typed changed: it is the costly half.
std::string calculatorRows(WorksheetHandle& rows, const std::string& stateJson) {
  return guardJson([&] {
    CalcState s = stateOf(stateJson);
    Json out = Json::array();
    for (const auto& e : s.tape) {
      CalcRowView v = rowOf(rows.worksheet(), e, s.texts);
      Json row = Json::object();
      row.set("id", e.id).set("answer", answerJson(v.answer));
      if (v.error) row.set("error", *v.error);
      out.push(row);
    }
    return out.dump();
  });
}

// {"tape": [...]} after Enter, or {"tape": null} when the input can't be committed.
std::string calculatorCommit(WorksheetHandle& rows, WorksheetHandle& current, const std::string& stateJson,
                             const std::string& newId) {
  return guardJson([&] {
    CalcState s = stateOf(stateJson);
    Worksheet& ws = current.worksheet();
    syncCalculator(rows.worksheet(), ws, s.tape, s.input, s.target);
    auto tape = commitInput(ws, s.tape, s.input, s.target, newId, s.texts);
    return Json::object().set("tape", tape ? tapeJson(*tape) : Json()).dump();
  });
}

// The stored tape as it is read: a list of good entries, the last 200.
std::string calculatorReadTape(const std::string& json) {
  return guardJson([&] { return tapeJson(readTape(json)).dump(); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_calculator) {
  emscripten::function("calculatorView", &calculatorView);
  emscripten::function("calculatorRows", &calculatorRows);
  emscripten::function("calculatorCommit", &calculatorCommit);
  emscripten::function("calculatorReadTape", &calculatorReadTape);
}
