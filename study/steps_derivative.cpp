// Derivative steps: one record per rule applied, with the inner derivatives
// the rule used as sub-steps.
#include <functional>
#include <map>

#include "study/steps.h"
#include "study/steps_internal.h"

namespace vellumo {

namespace {

// Recursion limit for steps(). A deeper tree raises StepsError(kTooDeep) instead of recursing
// further.
constexpr int kMaxDerivativeDepth = 400;

NodePtr num(double v) { return numberTree(v); }
NodePtr add(NodePtr a, NodePtr b) { return Node::binary("+", std::move(a), std::move(b)); }
NodePtr sub(NodePtr a, NodePtr b) { return Node::binary("-", std::move(a), std::move(b)); }
NodePtr mul(NodePtr a, NodePtr b) { return Node::binary("*", std::move(a), std::move(b)); }
NodePtr div(NodePtr a, NodePtr b) { return Node::binary("/", std::move(a), std::move(b)); }
NodePtr pow(NodePtr a, NodePtr b) { return Node::binary("^", std::move(a), std::move(b)); }
NodePtr neg(NodePtr a) { return Node::unary(std::move(a)); }
NodePtr fn1(const char* name, NodePtr a) { return Node::call(name, {std::move(a)}); }

using Rule = std::function<NodePtr(const NodePtr& u)>;

// Derivative of the outer function at u, before the chain factor.
const std::map<std::string, Rule>& ruleTable() {
  // Built once, on first use. Each entry gives only f'(u). steps() multiplies it by du/dx when u
  // is not the bare variable: for sin(x^2) the entry gives cos(x^2), and the step's result is the
  // simplified product of x^2's derivative and cos(x^2).
  static const std::map<std::string, Rule> table = {
      {"sin", [](const NodePtr& u) { return fn1("cos", u); }},
      {"cos", [](const NodePtr& u) { return neg(fn1("sin", u)); }},
      {"tan", [](const NodePtr& u) { return pow(fn1("sec", u), num(2)); }},
      {"sec", [](const NodePtr& u) { return mul(fn1("sec", u), fn1("tan", u)); }},
      {"csc", [](const NodePtr& u) { return neg(mul(fn1("csc", u), fn1("cot", u))); }},
      {"cot", [](const NodePtr& u) { return neg(pow(fn1("csc", u), num(2))); }},
      {"ln", [](const NodePtr& u) { return div(num(1), u); }},
      {"log", [](const NodePtr& u) { return div(num(1), mul(u, fn1("ln", num(10)))); }},
      {"exp", [](const NodePtr& u) { return fn1("exp", u); }},
      {"sqrt", [](const NodePtr& u) { return div(num(1), mul(num(2), fn1("sqrt", u))); }},
      {"cbrt", [](const NodePtr& u) { return div(num(1), mul(num(3), pow(fn1("cbrt", u), num(2)))); }},
      {"arcsin", [](const NodePtr& u) { return div(num(1), fn1("sqrt", sub(num(1), pow(u, num(2))))); }},
      {"arccos", [](const NodePtr& u) { return neg(div(num(1), fn1("sqrt", sub(num(1), pow(u, num(2)))))); }},
      {"arctan", [](const NodePtr& u) { return div(num(1), add(num(1), pow(u, num(2)))); }},
      {"sinh", [](const NodePtr& u) { return fn1("cosh", u); }},
      {"cosh", [](const NodePtr& u) { return fn1("sinh", u); }},
      {"tanh", [](const NodePtr& u) { return sub(num(1), pow(fn1("tanh", u), num(2))); }},
  };
  return table;
}

// Maps the short inverse-trig names onto the table's keys, so asin(x) is differentiated and shown
// as arcsin.
std::string aliased(const std::string& name) {
  if (name == "asin") return "arcsin";
  if (name == "acos") return "arccos";
  if (name == "atan") return "arctan";
  return name;
}

bool isName(const NodePtr& t, const std::string& name) { return t->type == NodeType::Ident && t->name == name; }

// Builds the step tree top-down. Each step's sub holds exactly the inner derivatives its result
// uses, and they are read back through d().
class Differentiator {
 public:
  explicit Differentiator(std::string x) : x_(std::move(x)) {}

  DerivativeStep steps(const NodePtr& e, int depth) {
    if (depth > kMaxDerivativeDepth) throw StepsError(kTooDeep);
    DerivativeStep s;
    s.expr = e;
    // Checked before any operator, so any subtree free of the variable stops here with derivative
    // 0. This includes a call that has no rule.
    if (!dependsOn(e, x_)) return done(s, "constant", num(0));
    if (isName(e, x_)) return done(s, "variable", num(1));

    if (e->type == NodeType::Unary) {
      s.sub.push_back(steps(e->arg, depth + 1));
      return done(s, "negation", neg(d(s, 0)));
    }
    if (e->type == NodeType::Binary) {
      const NodePtr& u = e->left;
      const NodePtr& v = e->right;
      const std::string& op = e->op;
      if (op == "+" || op == "-") {
        s.sub.push_back(steps(u, depth + 1));
        s.sub.push_back(steps(v, depth + 1));
        // The operator is reused, so u − v gives u' − v'.
        return done(s, "sum", Node::binary(op, d(s, 0), d(s, 1)));
      }
      if (op == "*") {
        // A factor free of the variable on either side takes the constant-multiple rule, with one
        // sub-step instead of the product rule's two.
        if (!dependsOn(u, x_)) {
          s.factor = u;
          s.sub.push_back(steps(v, depth + 1));
          return done(s, "constantMultiple", mul(u, d(s, 0)));
        }
        if (!dependsOn(v, x_)) {
          s.factor = v;
          s.sub.push_back(steps(u, depth + 1));
          return done(s, "constantMultiple", mul(v, d(s, 0)));
        }
        s.sub.push_back(steps(u, depth + 1));
        s.sub.push_back(steps(v, depth + 1));
        return done(s, "product", add(mul(d(s, 0), v), mul(u, d(s, 1))));
      }
      if (op == "/") {
        if (!dependsOn(v, x_)) {
          // Division by a constant is shown as multiplying by 1/v, while the result keeps the form
          // u'/v.
          s.factor = div(num(1), v);
          s.sub.push_back(steps(u, depth + 1));
          return done(s, "constantMultiple", div(d(s, 0), v));
        }
        s.sub.push_back(steps(u, depth + 1));
        s.sub.push_back(steps(v, depth + 1));
        return done(s, "quotient", div(sub(mul(d(s, 0), v), mul(u, d(s, 1))), pow(v, num(2))));
      }
      if (op == "^") return power(s, u, v, depth);
    }
    // Only single-argument calls without primes are differentiated. Anything else falls through to
    // the StepsError below.
    if (e->type == NodeType::Call && e->args.size() == 1 && e->primes == 0) {
      std::string name = aliased(e->name);
      auto it = ruleTable().find(name);
      if (it != ruleTable().end()) {
        const NodePtr& u = e->args[0];
        s.fn = name;
        NodePtr outer = it->second(u);
        // With the bare variable as argument, no chain step is recorded: inner stays null and sub
        // stays empty.
        if (isName(u, x_)) return done(s, "function", outer);
        s.inner = u;
        s.sub.push_back(steps(u, depth + 1));
        return done(s, "function", mul(d(s, 0), outer));
      }
    }
    throw StepsError("No step-by-step rule for this expression");
  }

 private:
  DerivativeStep power(DerivativeStep& s, const NodePtr& u, const NodePtr& v, int depth) {
    bool uDep = dependsOn(u, x_);
    bool vDep = dependsOn(v, x_);
    if (!vDep) {
      double value;
      // A numeric exponent is lowered now: x^3 gives 3·x^2. Otherwise v − 1 is left as a tree.
      NodePtr p = numericValue(v, value) ? num(value - 1) : sub(v, num(1));
      NodePtr outer = mul(v, pow(u, p));
      s.factor = v;
      if (isName(u, x_)) return done(s, "power", outer);
      s.inner = u;
      s.sub.push_back(steps(u, depth + 1));
      return done(s, "power", mul(d(s, 0), outer));
    }
    if (!uDep) {
      // Only the identifier e counts as the natural base. Any other constant base a gets the extra
      // ln(a) factor.
      bool natural = isName(u, "e");
      NodePtr outer = natural ? pow(u, v) : mul(pow(u, v), fn1("ln", u));
      const char* rule = natural ? "exponential" : "exponentialBase";
      if (isName(v, x_)) return done(s, rule, outer);
      s.inner = v;
      s.sub.push_back(steps(v, depth + 1));
      return done(s, rule, mul(d(s, 0), outer));
    }
    s.sub.push_back(steps(u, depth + 1));
    s.sub.push_back(steps(v, depth + 1));
    // Both base and exponent vary: d(u^v) = u^v·(v'·ln u + v·u'/u), with s.expr standing for u^v.
    NodePtr inside = add(mul(d(s, 1), fn1("ln", u)), div(mul(v, d(s, 0)), u));
    return done(s, "generalPower", mul(s.expr, inside));
  }

  // Result of the k-th sub-step. Every caller pushes its sub-steps before reading them here.
  static const NodePtr& d(const DerivativeStep& s, size_t k) { return s.sub[k].result; }

  // Simplifies once per step, so each row shows its own tidied derivative. s is moved out and must
  // not be used afterwards.
  DerivativeStep done(DerivativeStep& s, const char* rule, const NodePtr& result) {
    s.rule = rule;
    s.result = simplifier_.run(result);
    return std::move(s);
  }

  std::string x_;
  TreeSimplifier simplifier_;
};

}  // namespace

// A null tree is refused before the differentiator starts. The depth count begins at 0.
DerivativeStep derivativeSteps(const NodePtr& expression, const std::string& variable) {
  if (!expression) throw StepsError("No step-by-step rule for this expression");
  return Differentiator(variable).steps(expression, 0);
}

std::vector<FlatStep> flattenSteps(const DerivativeStep& step) {
  std::vector<FlatStep> out;
  // Explicit stack: children pushed in reverse keep the display order.
  std::vector<FlatStep> todo{{&step, 0}};
  while (!todo.empty()) {
    FlatStep f = todo.back();
    todo.pop_back();
    out.push_back(f);
    const auto& sub = f.step->sub;
    // k-- > 0 counts down to index 0 without unsigned wrap-around. The variable check skips only
    // children, never the root.
    for (size_t k = sub.size(); k-- > 0;)
      if (sub[k].rule != "variable") todo.push_back({&sub[k], f.depth + 1});
  }
  return out;
}

}  // namespace vellumo
