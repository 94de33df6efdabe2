#pragma once
// Worked steps laid out for reading: numbered rows of typeset lines, each with
// the key of its explanation and the values the explanation names. Derivative
// and equation steps come from the local generators; integration steps from
// the symbolic engine's rule tree, which may not be known yet.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ast.h"
#include "engine/json.h"
#include "engine/worksheet.h"

namespace vellumo {

struct StepsRow {
  int depth = 0;
  // The explanation: "derivative.product", "integral.URule", "equation.divide",
  // "integral.bounds" (the last row of a definite integral) ...
  std::string key;
  std::vector<std::pair<std::string, std::string>> args;  // values named in it, as calculator text
  std::optional<std::string> chain;                       // derivative: the inside of a chain rule
  std::optional<std::string> tex;                         // the typeset line (LaTeX)
  std::vector<std::string> eqs;                           // equation rows: equations (LaTeX)
};

struct StepsNote {
  std::string key;  // firstDerivativeOnly, putIn
  std::vector<std::pair<std::string, std::string>> args;
};

struct StepsDisplay {
  std::string state = "none";  // rows, loading (integral steps not known yet), none (no method fits)
  std::string kind;            // derivative, integral, equation
  std::vector<StepsRow> rows;
  std::vector<StepsNote> notes;
};

// Asks for the `integral_steps` answer of the call's arguments: nothing while
// it is being worked out.
using IntegralAsk = std::function<std::optional<SymbolicAnswer>()>;

StepsDisplay stepsDisplay(const std::string& op, const std::vector<NodePtr>& args, const NodePtr& at, bool complex,
                          const IntegralAsk& askIntegral);

// The display of an integral from an `integral_steps` answer (a failed or
// empty one gives the no-steps state).
StepsDisplay integralDisplay(const SymbolicAnswer& answer, const std::string& callVariable);

// One argument of a call as calculator text; an equation such as x^2 = 4 is
// read the way it is read inside solve(…). Throws MathError.
NodePtr parseStepsArgument(const std::string& text);

// "TrigSubstitutionRule" → "trig substitution".
std::string methodName(const std::string& ruleClass);

Json stepsDisplayJson(const StepsDisplay& display);

}  // namespace vellumo
