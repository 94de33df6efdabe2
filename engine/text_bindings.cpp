// Texts of the math engine for the interface (WebAssembly only): number display
// forms and the LaTeX conversions, as plain strings; the name list answers
// through the one JSON error contract.
#include <emscripten/bind.h>

#include <string>

#include "engine/function_names.h"
#include "engine/error_json.h"
#include "engine/format.h"
#include "engine/json.h"
#include "engine/latex.h"

namespace {

using namespace vellumo;

// The conversions answer every text (their fallbacks for text they cannot
// convert are the core's own, tested natively); an unexpected fault such as
// running out of memory gives back the text as it came (LaTeX read as text
// then reports its error on the line) rather than throwing into a math field
// on every keystroke.
template <typename F>
std::string guarded(F&& f, const std::string& fallback) {
  try {
    return f();
  } catch (...) {
    return fallback;
  }
}

std::string toLatex(const std::string& text, bool display) {
  return guarded([&] { return textToLatex(text, display); }, text);
}
std::string fromLatex(const std::string& latex) {
  return guarded([&] { return latexToText(latex); }, latex);
}
std::string latexOfName(const std::string& name) {
  return guarded([&] { return nameToLatex(name); }, name);
}
// "" when the number has no exact form.
std::string exactFormText(double x) { return exactForm(x).value_or(""); }
std::string fractionOf(double x) { return fractionText(x).value_or(""); }
std::string prettyExactText(const std::string& text) { return prettyExact(text); }
std::string fractionsIn(const std::string& text) { return fractionsInText(text); }
std::string numberOf(double x, int digits) { return numberText(x, digits < 1 || digits > 17 ? 12 : digits); }
std::string coordinateOf(double x, const std::string& format) {
  return formatCoordinate(x, format == "decimal" ? NumberFormat::Decimal : NumberFormat::Exact);
}
// The stored text of calculator.format.v1 to "exact" or "decimal".
std::string numberFormatOf(const std::string& stored) { return numberFormatName(parseNumberFormat(stored)); }
std::string superscriptsOf(const std::string& text) { return superscripts(text); }

// The built-in function names as a JSON array of strings.
std::string builtinFunctionNamesJson() {
  return guardJson([] {
    Json out = Json::array();
    for (const std::string& name : builtinFunctionNames()) out.push(name);
    return out.dump();
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_text) {
  emscripten::function("textToLatex", &toLatex);
  emscripten::function("latexToText", &fromLatex);
  emscripten::function("nameToLatex", &latexOfName);
  emscripten::function("latexTables", &latexTablesJson);
  emscripten::function("exactForm", &exactFormText);
  emscripten::function("fractionText", &fractionOf);
  emscripten::function("prettyExact", &prettyExactText);
  emscripten::function("fractionsInText", &fractionsIn);
  emscripten::function("numberText", &numberOf);
  emscripten::function("formatCoordinate", &coordinateOf);
  emscripten::function("parseNumberFormat", &numberFormatOf);
  emscripten::function("superscripts", &superscriptsOf);
  emscripten::function("builtinFunctionNames", &builtinFunctionNamesJson);
}
