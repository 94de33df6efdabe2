// Each line's LineResult: definitions, relations and expressions.
#include "engine/worksheet.h"
#include "engine/worksheet_walk.h"

#include <algorithm>
#include <cstring>

#include "engine/format.h"
#include "engine/names.h"
#include "engine/printer.h"

namespace vellumo {

using namespace worksheet_walk;

namespace {

// Same bits, so valueText would write the same text (it depends on nothing else).
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Only numbers, booleans and points can match; every other kind compares unequal, so its text is
// always formatted again. Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself.
bool sameShownValue(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ValueKind::Num:
      return sameBits(a.z.re, b.z.re) && sameBits(a.z.im, b.z.im) && a.base == b.base;
    case ValueKind::Bool:
      return a.b == b.b;
    case ValueKind::Point:
      return sameBits(a.x, b.x) && sameBits(a.y, b.y);
    default:
      return false;
  }
}

}  // namespace

// When previous_ is null or not a Value result, the text is formatted as usual.
std::string Worksheet::shownText(const Value& v) const {
  // Most lines keep their value from one recomputation to the next: formatting
  // every number again was a sixth of a refresh.
  if (previous_ && previous_->status == LineStatus::Value && previous_->value && sameShownValue(*previous_->value, v))
    return previous_->text;
  return valueText(v);
}

namespace {

LineResult errorResult(const MathError& e) {
  LineResult r;
  r.status = LineStatus::Error;
  r.message = e.message;
  r.pos = e.pos;
  r.undefinedNames = e.undefinedNames;
  return r;
}

LineResult statusOnly(LineStatus s) {
  LineResult r;
  r.status = s;
  return r;
}

}  // namespace

// A parse error is reported first, then an empty line. Otherwise each statement kind has its own
// builder, and their exceptions become results here: PendingError gives Pending, and any MathError
// gives Error.
LineResult Worksheet::resultFor(size_t position) {
  const auto& [id, e] = entries_[position];
  if (e.parseError) return errorResult(*e.parseError);
  if (!e.stmt || e.stmt->kind == StatementKind::Empty) return statusOnly(LineStatus::Empty);
  const Statement& s = *e.stmt;
  try {
    switch (s.kind) {
      case StatementKind::Define:
        return defineResult(position, s);
      case StatementKind::Expr:
        return exprResult(s.expr);
      case StatementKind::Relation:
        return relationResult(s);
      default:
        return statusOnly(LineStatus::Empty);
    }
  } catch (const PendingError&) {
    return statusOnly(LineStatus::Pending);
  } catch (const MathError& err) {
    // A definition with a recorded problem reports that problem instead of the error thrown while
    // computing it.
    if (s.kind == StatementKind::Define && problems_[position]) return errorResult(*problems_[position]);
    return errorResult(err);
  }
}

LineResult Worksheet::defineResult(size_t position, const Statement& s) {
  // problems_ is indexed by position. A line with a problem reports it without being evaluated.
  if (problems_[position]) return errorResult(*problems_[position]);
  const int at = static_cast<int>(position);
  // An owner without a problem had its body walked when the owners were found.
  bool sym = bodyNeedsEngine_[position] > 0;
  // A function definition is never evaluated. Its formula is printed only when the body needs the
  // engine, after expanding it with the parameters bound; any other unknown name turns the line
  // into an Error.
  if (s.params) {
    LineResult r;
    r.status = LineStatus::Function;
    r.name = s.name;
    r.params = *s.params;
    if (sym) {
      NodePtr body = expandedBodyAt(at);
      std::set<std::string> bound(s.params->begin(), s.params->end());
      auto unknown = unknownNames(body, bound);
      if (!unknown.empty()) return errorResult(notDefined(unknown));
      r.formula = printNode(body);
    }
    return r;
  }
  // A plain definition whose expanded body still has unknown names stays Symbolic, taking op from
  // the unexpanded body if that body is a symbolic request. With no unknowns it falls through to
  // the stored value.
  if (sym) {
    NodePtr body = expandedBodyAt(at);
    if (!unknownNames(body).empty()) {
      LineResult r;
      r.status = LineStatus::Symbolic;
      r.text = printNode(body);
      if (auto request = symbolicRequest(*s.body, {})) r.op = request->op;
      return r;
    }
  }
  // nameId is interned the first time it is needed and then cached on the statement.
  if (s.nameId < 0) s.nameId = internName(s.name);
  std::shared_ptr<const Value> v = definedValue(s.nameId, s.name);
  // resultFor turns this error into an Error result.
  if (!v) throw MathError(s.name + " is not defined");
  LineResult r;
  r.status = LineStatus::Value;
  r.text = shownText(*v);
  r.value = std::move(v);
  return r;
}

LineResult Worksheet::relationResult(const Statement& s) {
  // Both sides are expanded first, so unknowns are judged on the expanded forms.
  NodePtr left = expand(s.left, {});
  NodePtr right = expand(s.right, {});
  auto ul = unknownNames(left), ur = unknownNames(right);
  std::set<std::string> all(ul.begin(), ul.end());
  all.insert(ur.begin(), ur.end());
  auto onlyAmong = [](const std::vector<std::string>& names, std::initializer_list<const char*> allowed) {
    for (const auto& n : names) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || n == a;
      if (!ok) return false;
    }
    return true;
  };
  auto sideIs = [&](const NodePtr& side, const std::vector<std::string>& unknown, const char* name) {
    return isIdent(side, name) && std::find(unknown.begin(), unknown.end(), name) != unknown.end();
  };
  // For example, r = 2cos(θ) is a polar curve when r is not defined: r stands alone on one side,
  // and the other side's unknowns are only θ or theta. A side with no unknowns also qualifies, as
  // in r = 3.
  if ((sideIs(left, ul, "r") && onlyAmong(ur, {"\u03b8", "theta"})) ||
      (sideIs(right, ur, "r") && onlyAmong(ul, {"\u03b8", "theta"}))) {
    LineResult r = statusOnly(LineStatus::Curve);
    r.curve = "polar";
    return r;
  }
  // z = x^2 + y is a surface. Unlike the polar case, the other side needs at least one unknown,
  // and all of them must be x or y, so z = 5 is not a surface.
  if ((sideIs(left, ul, "z") && !ur.empty() && onlyAmong(ur, {"x", "y"})) ||
      (sideIs(right, ur, "z") && !ul.empty() && onlyAmong(ul, {"x", "y"}))) {
    LineResult r = statusOnly(LineStatus::Curve);
    r.curve = "surface";
    return r;
  }
  // With no unknown on either side, both sides are evaluated and compareValues decides holds.
  if (all.empty()) {
    Value a = evaluate(left, *env_, settings_);
    Value b = evaluate(right, *env_, settings_);
    LineResult r = statusOnly(LineStatus::Relation);
    r.holds = compareValues(s.op, a, b);
    return r;
  }
  // A single unknown is solved by the engine when a resolver is set. Without a resolver, the line
  // falls to Equation below.
  if (all.size() == 1 && resolver_) {
    SymbolicAnswer a = runSymbolic("solve", {Node::rel(s.op, left, right)});
    LineResult r = statusOnly(LineStatus::Solved);
    r.text = a.display ? *a.display : a.expr ? *a.expr : "";
    r.special = a.special;
    r.periodic = a.periodic;
    r.numeric = a.numeric;
    return r;
  }
  // With several unknowns, or one unknown and no resolver, the line is graphable only when every
  // unknown is x or y. For example, y = a*x with a undefined gives unknowns {a, x, y}, graphable
  // false and undefinedNames {a}.
  LineResult r = statusOnly(LineStatus::Equation);
  r.unknowns = {all.begin(), all.end()};
  std::vector<std::string> others;
  for (const auto& n : r.unknowns)
    if (n != "x" && n != "y") others.push_back(n);
  r.graphable = others.empty();
  r.undefinedNames = others;
  return r;
}

LineResult Worksheet::exprResult(const NodePtr& expression) {
  const Node& top = *expression;
  // A top-level field call is classified without evaluation, after checking its argument count. A
  // line defining the same name turns this off.
  if (top.type == NodeType::Call && top.primes == 0 && (top.name == "slopefield" || top.name == "vectorfield") &&
      ownerPosition(nameIdOf(top)) < 0) {
    if (top.name == "slopefield" && top.args.size() < 1) throw MathError("Write slopefield(f), for dy/dx = f(x, y)");
    if (top.name == "vectorfield" && top.args.size() < 2)
      throw MathError("Write vectorfield(P, Q), for the arrows (P, Q) at (x, y)");
    LineResult r = statusOnly(LineStatus::Curve);
    r.curve = "field";
    return r;
  }
  std::optional<SymbolicAnswer> answer;
  std::optional<std::string> calledOp;
  NodePtr node;
  // Arguments are expanded under the request's bindings before the engine runs. solve answers, and
  // answers without an expression, end here as Solved; other answers are parsed back into node and
  // handled as values below.
  if (auto request = symbolicRequest(top, {})) {
    calledOp = request->op;
    std::vector<NodePtr> args;
    for (const auto& a : request->args) args.push_back(expand(a, request->bound));
    answer = runSymbolic(request->op, args, request->bound);
    if (request->op == "solve" || !answer->expr) {
      LineResult r = statusOnly(LineStatus::Solved);
      r.text = answer->display ? *answer->display : answer->expr ? *answer->expr : "";
      r.special = answer->special;
      r.periodic = answer->periodic;
      r.numeric = answer->numeric;
      return r;
    }
    node = parseAnswer(*answer->expr);
  }
  // One walk finds the unknown names and whether anything needs the engine;
  // a tree that needs nothing from it is its own expansion.
  std::vector<std::string> unknown;
  bool sym = calledOp.has_value();
  if (!node) {
    const std::set<std::string> none;
    FreeNames f;
    f.outer = &none;
    bool walked = true;
    try {
      freeNames(expression, none, 0, f);
    } catch (const MathError&) {
      walked = false;  // the steps below meet the same failure in their own order
    }
    // walked is false when the walk threw. That forces the expansion path even though engine may
    // still be false.
    if (walked && !f.engine) {
      node = expression;
      unknown = std::move(f.unknown);
      std::sort(unknown.begin(), unknown.end());
      unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
    } else {
      node = expand(expression, {});
      // Expansion replaces every part that needs the engine, so a tree it
      // left as written needs no second walk to say so.
      sym = node != expression && needsEngine(expression, {});
      unknown = unknownNames(node);
    }
  } else {
    unknown = unknownNames(node);
  }
  // For example, (cos(t), sin(t)) is a parametric curve when t is not defined.
  if (node->type == NodeType::Tuple && !unknown.empty() && unknown.size() == 1 && unknown[0] == "t") {
    LineResult r = statusOnly(LineStatus::Curve);
    r.curve = "parametric";
    return r;
  }
  // Called only when the engine gave an approximation: the approximation supplies the value, and
  // the printed node becomes the exact form.
  auto approxValue = [&]() {
    Value v = evaluate(parseAnswer(*answer->approx), *env_, settings_);
    LineResult r = statusOnly(LineStatus::Value);
    r.text = shownText(v);
    r.value = std::make_shared<const Value>(std::move(v));
    r.exact = printNode(node);
    return r;
  };
  bool hasApprox = answer && answer->approx;
  // If unknown names remain, an approximation wins. Otherwise the line is Symbolic when the engine
  // was involved, or else a not-defined error listing the names.
  if (!unknown.empty()) {
    if (hasApprox) return approxValue();
    if (!sym) throw notDefined(unknown);
    LineResult r = statusOnly(LineStatus::Symbolic);
    r.text = printNode(node);
    r.op = calledOp;
    r.constant = answer && answer->constant;
    return r;
  }
  Value v;
  try {
    v = evaluate(node, *env_, settings_);
  } catch (const MathError&) {
    if (!sym) throw;
    if (hasApprox) return approxValue();
    LineResult r = statusOnly(LineStatus::Symbolic);
    r.text = printNode(node);
    r.op = calledOp;
    return r;
  }
  LineResult r = statusOnly(LineStatus::Value);
  r.text = shownText(v);
  r.value = std::make_shared<const Value>(std::move(v));
  // exact is set only for engine answers not marked numeric, and only when the printed node
  // differs from the shown text. If both read 2, no exact is set.
  if (answer && answer->numeric) {
    r.numeric = true;
  } else if (answer) {
    std::string printed = printNode(node);
    if (printed != r.text) r.exact = printed;
  }
  return r;
}

}  // namespace vellumo
