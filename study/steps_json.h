#pragma once
// Step records as JSON text, trees written as calculator text. Shared by the
// command line and the WebAssembly surface.
#include <string>

#include "engine/json.h"
#include "study/steps.h"

namespace vellumo {

// {"expr", "rule", "result", "factor"?, "inner"?, "fn"?, "sub": [...]}
std::string derivativeStepJson(const DerivativeStep& step);
// {"steps": [{"rule", "eqs", "value"?, "tex"?}], "solutions": [...] or null, "all"}
std::string equationSolutionJson(const EquationSolution& solution);

}  // namespace vellumo
