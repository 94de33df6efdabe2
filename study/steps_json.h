#pragma once
// Step records as JSON text, trees written as calculator text. Shared by the
// command line and the WebAssembly surface.
#include <string>

#include "study/steps.h"

namespace vellumo {

// A JSON string literal, quotes included; UTF-8 passes through unchanged.
std::string jsonQuote(const std::string& text);

// {"expr", "rule", "result", "factor"?, "inner"?, "fn"?, "sub": [...]}
std::string derivativeStepJson(const DerivativeStep& step);
// {"steps": [{"rule", "eqs", "value"?, "tex"?}], "solutions": [...] or null, "all"}
std::string equationSolutionJson(const EquationSolution& solution);

}  // namespace vellumo
