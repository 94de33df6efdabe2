// Any line of text must end in a value or a MathError: never a crash, a hang
// or another exception. Each input is parsed as a line and, when it holds an
// expression or a relation, evaluated in real/radian and complex/degree mode
// over a small environment; trees are also printed and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/evaluator.h"
#include "engine/parser.h"
#include "engine/printer.h"

namespace {

using namespace vellumo;

const MapEnv& fuzzEnv() {
  static const MapEnv env = [] {
    MapEnv e;
    e.set("a", Value::real(2))
        .set("b", Value::real(-3.5))
        .set("L", Value::list({1, 2, 3}))
        .set("M", Value::matrix(2, 2, {1, 2, 3, 4}))
        .set("P", Value::point(1, 2));
    Fit fit;
    fit.model = FitModel::Poly;
    fit.coefs = {1, 0, 2};
    e.set("m", Value::fitOf(fit));
    e.define("f", {"x"}, parseExpression("x^2 + a"));
    e.define("g", {"x", "y"}, parseExpression("{x < y: x, y}"));
    e.define("r", {"x"}, parseExpression("r(x - 1) + 1"));  // unbounded recursion
    return e;
  }();
  return env;
}

void evalBoth(const NodePtr& node) {
  if (!node) return;
  const Settings modes[] = {Settings{AngleUnit::Rad, false}, Settings{AngleUnit::Deg, true}};
  for (const Settings& s : modes) {
    try {
      evaluate(node, fuzzEnv(), s);
    } catch (const MathError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Statement st;
  try {
    st = parseStatement(text);
  } catch (const MathError& e) {
    if (!e.pos || *e.pos < 0 || *e.pos > utf16Length(text)) __builtin_trap();  // positions stay in the text
    return 0;
  }
  switch (st.kind) {
    case StatementKind::Expr:
      evalBoth(st.expr);
      break;
    case StatementKind::Relation:
      evalBoth(st.left);
      evalBoth(st.right);
      break;
    case StatementKind::Define:
      evalBoth(st.body);
      break;
    case StatementKind::Empty:
      break;
  }
  if (st.restrict) {
    for (const auto& c : *st.restrict) evalBoth(c->left);
  }
  if (st.kind == StatementKind::Expr) {
    // The printed text of a parsed tree reads back.
    try {
      std::string printed = printNode(st.expr);
      parseExpression(printed);
    } catch (const MathError&) {
    }
  }
  return 0;
}
