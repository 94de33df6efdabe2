// Texts of the math engine for the interface (WebAssembly only): number display
// forms and the LaTeX conversions. Every function returns plain strings and
// never lets an exception reach JavaScript.
#include <emscripten/bind.h>

#include <set>
#include <string>

#include "engine/builtins.h"
#include "engine/format.h"
#include "engine/json.h"
#include "engine/latex.h"

namespace {

using namespace vellumo;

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
  return guarded([&] { return latexToText(latex); }, "");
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

// The names of the four built-in function tables (scalar, matrix and integer,
// shape, statistics), each in its table order, as a JSON array of strings.
std::string builtinFunctionNamesJson() {
  return guarded(
      [] {
        std::set<std::string> seen;
        std::string out = "[";
        for (const auto* table : {&scalarNames(), &matrixNames(), &shapeNames(), &statisticNames()}) {
          for (const std::string& name : *table) {
            if (!seen.insert(name).second) continue;
            if (out.size() > 1) out += ',';
            out += jsonQuote(name);
          }
        }
        return out + "]";
      },
      "[]");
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
