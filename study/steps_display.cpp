/*
 * Turns the three kinds of worked steps into one StepsDisplay of rows and notes, and serializes it
 * to JSON. Derivative and equation displays run the local generators on the call's parsed
 * arguments and map each step to a row keyed by its rule. Integral displays walk the rule tree
 * that the symbolic engine returned as JSON text, following the first way of every alternative.
 * stepsDisplay dispatches on the call's operation name. When no method fits, the display stays in
 * its none state with no rows.
 */
#include "study/steps_display.h"

#include <cctype>
#include <cmath>
#include <set>

#include "engine/latex.h"
#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/value.h"
#include "study/steps.h"

namespace vellumo {

namespace {

std::string text(const NodePtr& n) { return n ? printNode(n) : std::string(); }
std::string tex(const std::string& calculatorText) { return textToLatex(calculatorText, true); }
std::string tex(const NodePtr& n) { return tex(text(n)); }

// The variable is the call's second argument when that is a bare name, else x. So diff(t^2, t)
// works in t, while diff(f, 2) falls back to x.
std::string variableOf(const std::vector<NodePtr>& args) {
  if (args.size() > 1 && args[1] && args[1]->type == NodeType::Ident) return args[1]->name;
  return "x";
}

// ---------------------------------------------------------------- derivatives

std::vector<std::pair<std::string, std::string>> derivativeArgs(const DerivativeStep& s) {
  const std::string& r = s.rule;
  // For the power rule the factor shown is the exponent.
  if (r == "constantMultiple" || r == "power") return {{"factor", text(s.factor)}};
  if ((r == "product" || r == "quotient") && s.sub.size() >= 2)
    return {{"u", text(s.sub[0].expr)}, {"v", text(s.sub[1].expr)}};
  if (r == "exponentialBase") {
    bool power = s.expr && s.expr->type == NodeType::Binary && s.expr->op == "^";
    // When the expression is not a power, the placeholder a names the base.
    return {{"a", power ? text(s.expr->left) : "a"}};
  }
  if (r == "function") {
    std::string derivative;
    try {
      // Differentiates the outer function at a bare x to name its standard derivative in the
      // explanation. For sin this is the printed tree of cos(x). If that fails, the value stays
      // empty.
      derivative = text(derivativeSteps(Node::call(s.fn, {Node::ident("x")}), "x").result);
    } catch (const std::exception&) {
    }
    return {{"fn", s.fn}, {"derivative", derivative}};
  }
  return {};
}

StepsDisplay derivativeDisplay(const std::vector<NodePtr>& args, const NodePtr& at) {
  StepsDisplay d;
  d.kind = "derivative";
  if (args.empty() || !args[0]) return d;
  const std::string v = variableOf(args);
  double order = 1;
  // A numeric third argument is the order. The rows still show only the first derivative, and a
  // note says so when a higher order was asked.
  if (args.size() > 2 && args[2] && args[2]->type == NodeType::Num) order = args[2]->value;
  DerivativeStep root;
  try {
    // A generator error leaves the display in state none with no rows, though kind is already set.
    root = derivativeSteps(args[0], v);
  } catch (const StepsError&) {
    return d;
  } catch (const MathError&) {
    return d;
  }
  const std::string dv = "\\frac{d}{d" + nameToLatex(v) + "}";
  for (const FlatStep& f : flattenSteps(root)) {
    const DerivativeStep& s = *f.step;
    StepsRow row;
    row.depth = f.depth;
    row.key = "derivative." + s.rule;
    row.args = derivativeArgs(s);
    if (s.inner) row.chain = text(s.inner);
    // Each row reads d/dv(expression) = result. Both sides go through calculator text into LaTeX.
    row.tex = dv + "\\left(" + tex(s.expr) + "\\right) = " + tex(s.result);
    d.rows.push_back(std::move(row));
  }
  d.state = "rows";
  // The evaluation point is mentioned only when the order is at most 1, since the rows stop at the
  // first derivative.
  if (order > 1) d.notes.push_back({"firstDerivativeOnly", {}});
  else if (at) d.notes.push_back({"putIn", {{"point", text(at)}}});
  return d;
}

// ---------------------------------------------------------------- equations

StepsDisplay equationDisplay(const std::vector<NodePtr>& args, bool complex) {
  StepsDisplay d;
  d.kind = "equation";
  if (args.empty() || !args[0]) return d;
  const NodePtr& first = args[0];
  // A lone expression is solved as expression = 0.
  NodePtr left = first, right = Node::num(0);
  if (first->type == NodeType::Rel && first->op == "=") {
    left = first->left;
    right = first->right;
  }
  EquationSolution sol;
  try {
    sol = equationSteps(left, right, variableOf(args), complex);
  } catch (const StepsError&) {
    return d;
  } catch (const MathError&) {
    return d;
  }
  for (const EquationStep& s : sol.steps) {
    StepsRow row;
    row.key = "equation." + s.rule;
    if (s.value) row.args = {{"value", text(s.value)}};
    if (s.tex) row.tex = *s.tex;
    for (const auto& e : s.eqs) row.eqs.push_back(tex(e));
    d.rows.push_back(std::move(row));
  }
  d.state = "rows";
  return d;
}

// ---------------------------------------------------------------- integrals

const std::set<std::string>& namedRules() {
  // Each of these rules has its own explanation key. Every rule in standardRules shares one key,
  // and so does every rule in specialRules. Any other rule falls back to integral.method, with its
  // name spelled out by methodName.
  static const std::set<std::string> s{"AddRule",         "ConstantTimesRule", "ConstantRule", "PowerRule",
                                       "ExpRule",         "ReciprocalRule",    "URule",        "PartsRule",
                                       "CyclicPartsRule", "RewriteRule",       "ArctanRule"};
  return s;
}
const std::set<std::string>& standardRules() {
  static const std::set<std::string> s{"SinRule",    "CosRule",  "Sec2Rule", "Csc2Rule", "SecTanRule",
                                       "CscCotRule", "SinhRule", "CoshRule", "TanRule",  "CotRule"};
  return s;
}
const std::set<std::string>& specialRules() {
  static const std::set<std::string> s{"ErfRule",        "FresnelSRule",  "FresnelCRule", "LiRule",  "EiRule",
                                       "SiRule",         "CiRule",        "ShiRule",      "ChiRule", "PolylogRule",
                                       "UpperGammaRule", "EllipticFRule", "EllipticERule"};
  return s;
}

std::string field(const Json& node, const char* name) { return node.stringAt(name).value_or(""); }

const Json* firstPart(const Json& node) {
  const Json* parts = node.get("parts");
  if (!parts || !parts->isArray() || parts->items().empty()) return nullptr;
  const Json& p = parts->items().front();
  return p.isObject() ? &p : nullptr;
}

// Alternatives show only the first way.
const Json* chosen(const Json* node) {
  // The guard limits how many nested alternatives are followed. A longer chain, or an alternative
  // with no object part, gives nullptr and no row.
  for (int guard = 0; node && guard < 1000; ++guard) {
    if (field(*node, "rule") != "AlternativeRule") return node;
    node = firstPart(*node);
  }
  return nullptr;
}

void integralRows(const Json& start, int depth, const std::string& v, std::vector<StepsRow>& rows) {
  const Json* node = chosen(&start);
  // The size check runs before the push, so a tree holds at most 401 rows. Nodes deeper than 100
  // are dropped.
  if (!node || rows.size() > 400 || depth > 100) return;
  const std::string rule = field(*node, "rule");
  StepsRow row;
  row.depth = depth;
  if (namedRules().count(rule)) row.key = "integral." + rule;
  else if (standardRules().count(rule)) row.key = "integral.standard";
  else if (specialRules().count(rule)) row.key = "integral.special";
  else row.key = "integral.method";
  if (rule == "ConstantTimesRule") row.args = {{"constant", field(*node, "constant")}};
  else if (rule == "URule") row.args = {{"u_func", field(*node, "u_func")}};
  else if (rule == "PartsRule") row.args = {{"u", field(*node, "u")}, {"dv", field(*node, "dv")}};
  else if (rule == "RewriteRule") row.args = {{"rewritten", field(*node, "rewritten")}};
  else if (row.key == "integral.method") row.args = {{"name", methodName(rule)}};
  // The line is ∫ integrand d(variable), followed by = result when the node carries one.
  std::string line = "\\int " + tex(field(*node, "integrand")) + "\\,d" + nameToLatex(v);
  if (auto r = node->stringAt("result")) line += " = " + tex(*r);
  row.tex = line;
  rows.push_back(std::move(row));
  // Below a substitution the integrals are in u, so child lines end in du.
  const std::string inner = rule == "URule" ? "u" : v;
  if (const Json* parts = node->get("parts"); parts && parts->isArray())
    for (const Json& p : parts->items())
      if (p.isObject()) integralRows(p, depth + 1, inner, rows);
}

}  // namespace

NodePtr parseStepsArgument(const std::string& text) {
  // Equations are arguments only inside solve(…).
  NodePtr call = parseExpression("solve(" + text + ")");
  // A top-level comma would make several arguments, which is refused.
  if (call->type != NodeType::Call || call->args.size() != 1) throw MathError("Write one expression");
  return call->args[0];
}

std::string methodName(const std::string& ruleClass) {
  std::string name = ruleClass;
  // The suffix is cut only when something precedes it, so a class named just "Rule" stays whole.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "Rule") == 0) name.resize(name.size() - 4);
  std::string out;
  for (size_t k = 0; k < name.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(name[k]);
    // A space goes in only before a capital that follows a lower-case letter, so runs of capitals
    // stay joined. "ErfRule" gives "erf", "URule" gives "u" and "CyclicPartsRule" gives "cyclic
    // parts".
    if (k > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[k - 1]))) out += ' ';
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

StepsDisplay integralDisplay(const SymbolicAnswer& answer, const std::string& callVariable) {
  StepsDisplay d;
  d.kind = "integral";
  if (!answer.ok || !answer.steps) return d;
  auto tree = parseJson(*answer.steps);
  if (!tree || !tree->isObject()) return d;
  // A non-empty variable reported by the engine takes precedence over the call's.
  const std::string v = answer.var && !answer.var->empty() ? *answer.var : callVariable;
  integralRows(*tree, 0, v, d.rows);
  // No rows means the tree had no usable node, so the state stays none.
  if (d.rows.empty()) return d;
  // For a definite integral, a last row evaluates the chosen root's antiderivative between the two
  // bounds. It is added only when that root has a result.
  if (answer.bounds.size() == 2) {
    const Json* root = chosen(&*tree);
    if (auto result = root ? root->stringAt("result") : std::nullopt) {
      StepsRow row;
      row.key = "integral.bounds";
      row.args = {{"lower", answer.bounds[0]}, {"upper", answer.bounds[1]}};
      row.tex = "\\left[" + tex(*result) + "\\right]_{" + tex(answer.bounds[0]) + "}^{" + tex(answer.bounds[1]) + "}";
      d.rows.push_back(std::move(row));
    }
  }
  d.state = "rows";
  return d;
}

StepsDisplay stepsDisplay(const std::string& op, const std::vector<NodePtr>& args, const NodePtr& at, bool complex,
                          const IntegralAsk& askIntegral) {
  if (op == "diff") return derivativeDisplay(args, at);
  if (op == "solve") return equationDisplay(args, complex);
  if (op == "integrate") {
    StepsDisplay d;
    d.kind = "integral";
    // Without an ask function, an integral call shows no steps.
    if (!askIntegral) return d;
    std::optional<SymbolicAnswer> answer = askIntegral();
    // nullopt means the answer is still being worked out, which is distinct from a failed answer.
    if (!answer) {
      d.state = "loading";
      return d;
    }
    return integralDisplay(*answer, variableOf(args));
  }
  // An unknown operation gives the default display: state none and an empty kind.
  return {};
}

// Every row carries depth, key, args and eqs, even when empty. chain and tex appear only when set.
Json stepsDisplayJson(const StepsDisplay& d) {
  auto named = [](const std::vector<std::pair<std::string, std::string>>& args) {
    Json o = Json::object();
    for (const auto& [k, v] : args) o.set(k, v);
    return o;
  };
  Json rows = Json::array();
  for (const StepsRow& r : d.rows) {
    Json o = Json::object();
    o.set("depth", r.depth).set("key", r.key).set("args", named(r.args));
    if (r.chain) o.set("chain", *r.chain);
    if (r.tex) o.set("tex", *r.tex);
    Json eqs = Json::array();
    for (const auto& e : r.eqs) eqs.push(e);
    o.set("eqs", eqs);
    rows.push(o);
  }
  Json notes = Json::array();
  for (const StepsNote& n : d.notes) notes.push(Json::object().set("key", n.key).set("args", named(n.args)));
  Json out = Json::object();
  out.set("state", d.state).set("kind", d.kind).set("rows", rows).set("notes", notes);
  return out;
}

}  // namespace vellumo
