/*
 * Serializes step records to JSON text by building the string directly. Trees are printed as
 * calculator text and then quoted. Optional fields are written only when they are present.
 * Derivative steps recurse into their sub-steps, so the output nests the same way the step tree
 * does.
 */
#include "study/steps_json.h"

#include "engine/json.h"
#include "engine/printer.h"

namespace vellumo {

namespace {

// A missing tree becomes a JSON null rather than a quoted empty string.
std::string tree(const NodePtr& n) { return n ? jsonQuote(printNode(n)) : "null"; }

void derivative(std::string& out, const DerivativeStep& s) {
  out += "{\"expr\":" + tree(s.expr) + ",\"rule\":" + jsonQuote(s.rule) + ",\"result\":" + tree(s.result);
  if (s.factor) out += ",\"factor\":" + tree(s.factor);
  if (s.inner) out += ",\"inner\":" + tree(s.inner);
  if (!s.fn.empty()) out += ",\"fn\":" + jsonQuote(s.fn);
  out += ",\"sub\":[";
  // Sub-steps are written in their stored order, and the recursion goes as deep as the step tree.
  for (size_t k = 0; k < s.sub.size(); ++k) {
    if (k) out += ",";
    derivative(out, s.sub[k]);
  }
  out += "]}";
}

}  // namespace

std::string derivativeStepJson(const DerivativeStep& step) {
  std::string out;
  derivative(out, step);
  return out;
}

std::string equationSolutionJson(const EquationSolution& sol) {
  std::string out = "{\"steps\":[";
  for (size_t k = 0; k < sol.steps.size(); ++k) {
    const EquationStep& st = sol.steps[k];
    if (k) out += ",";
    out += "{\"rule\":" + jsonQuote(st.rule) + ",\"eqs\":[";
    for (size_t j = 0; j < st.eqs.size(); ++j) out += (j ? "," : "") + tree(st.eqs[j]);
    out += "]";
    if (st.value) out += ",\"value\":" + tree(st.value);
    if (st.tex) out += ",\"tex\":" + jsonQuote(*st.tex);
    out += "}";
  }
  out += "],\"solutions\":";
  // An absent solution list is written as null, but a present empty list is written as [], so
  // readers can tell the two apart.
  if (sol.solutions) {
    out += "[";
    for (size_t k = 0; k < sol.solutions->size(); ++k) out += (k ? "," : "") + tree((*sol.solutions)[k]);
    out += "]";
  } else {
    out += "null";
  }
  out += ",\"all\":";
  out += sol.all ? "true" : "false";
  return out + "}";
}

}  // namespace vellumo
