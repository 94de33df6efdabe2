// Expansion of symbolic calls and derivatives, inlining for the symbolic engine, and the steps description of a call.
#include "engine/worksheet.h"
#include "engine/worksheet_walk.h"

#include <algorithm>
#include <map>

#include "engine/compile.h"
#include "engine/names.h"

namespace vellumo {

using namespace worksheet_walk;

namespace {

// Bounds recursion through chains of definitions while inlining (counts
// definitions entered, not tree levels).
constexpr int kMaxInlineDepth = 200;

// Splits the map into parallel name and replacement lists in key order and hands them to
// substituteParams.
NodePtr substituteNames(const NodePtr& node, const std::map<std::string, NodePtr>& map) {
  std::vector<std::string> params;
  std::vector<NodePtr> args;
  for (const auto& [k, v] : map) {
    params.push_back(k);
    args.push_back(v);
  }
  return substituteParams(node, params, args);
}

}  // namespace

// Rewrites a tree bottom-up: each symbolic operation or unbounded sum is replaced by the parsed
// answer of the symbolic engine, and each f'(x) by its derivative; everything else is rebuilt only
// where a child changed.
NodePtr Worksheet::expand(const NodePtr& node, const std::set<std::string>& bound) {
  if (!node) return node;
  WalkGuard guard;
  // Chains are mapped link by link through the same expansion.
  if (chainLink(node)) return mapChain(node, [&](const NodePtr& p) { return expand(p, bound); });
  const Node& n = *node;
  // Most nodes come back unchanged: the node is copied only once a part changes.
  bool changed = false;
  auto sub = [&](const NodePtr& p) {
    if (!p) return p;
    NodePtr q = expand(p, bound);
    // Change is detected by pointer identity, so an unchanged child keeps the same NodePtr.
    changed = changed || q != p;
    return q;
  };
  auto subAll = [&](const std::vector<NodePtr>& v) {
    std::vector<NodePtr> out;
    out.reserve(v.size());
    for (const auto& a : v) out.push_back(sub(a));
    return out;
  };
  // Every child slot is walked whatever the node type; empty slots come back empty and do not mark
  // a change.
  NodePtr arg = sub(n.arg), left = sub(n.left), right = sub(n.right);
  std::vector<NodePtr> args = subAll(n.args), items = subAll(n.items);
  Node copy;
  if (changed) {
    copy = n;
    copy.arg = std::move(arg);
    copy.left = std::move(left);
    copy.right = std::move(right);
    copy.args = std::move(args);
    copy.items = std::move(items);
  }
  const Node& now = changed ? copy : n;
  // The request is taken from the node with its children already expanded, so the engine receives
  // expanded arguments.
  if (auto request = symbolicRequest(now, bound)) {
    SymbolicAnswer a = runSymbolic(request->op, request->args, request->bound);
    // An answer with no expression, such as one that only has display text, cannot be substituted
    // into the tree.
    if (!a.expr)
      throw MathError("The result of " + n.name + " can be shown on its own line, but not used inside a calculation");
    return parseAnswer(*a.expr);
  }
  // Derivatives are taken after the argument has been expanded.
  if (n.type == NodeType::Call && n.primes > 0) return derivative(now, bound);
  if (!changed) return node;
  return std::make_shared<const Node>(std::move(copy));
}

NodePtr Worksheet::expandedBody(const std::string& id) {
  auto at = index_.find(id);
  // An id with no line is reported the same way as a line with an error.
  if (at == index_.end()) throw MathError("Uses a line that has an error");
  return expandedBodyAt(static_cast<int>(at->second));
}

NodePtr Worksheet::expandedBodyAt(int position) {
  const auto k = static_cast<size_t>(position);
  BodyMemo& memo = bodies_[k];
  // A memo hit replays the earlier outcome: a pending body throws PendingError again without
  // asking the resolver, and a cached error is rethrown.
  if (memo.filled) {
    if (memo.pending) throw PendingError();
    if (memo.error) throw *memo.error;
    return memo.node;
  }
  const Entry* e = &entries_[k].second;
  // Only definitions have a body; any other statement, or one that failed to parse, counts as an
  // error.
  if (!e->stmt || e->stmt->kind != StatementKind::Define) throw MathError("Uses a line that has an error");
  const Statement& s = *e->stmt;
  auto uses = [&s] { return MathError("Uses " + s.name + ", which has an error"); };
  // A line that already has a problem is reported to its users and is not memoised here.
  if (hasProblem(position)) throw uses();
  // When the reference walk found no engine work, the body is memoised as written without
  // expanding it; -1 (unknown) still goes through expand.
  if (bodyNeedsEngine_[k] == 0) {
    memo = BodyMemo{true, s.body, std::nullopt, false};
    return s.body;
  }
  std::set<std::string> bound;
  // Parameters are bound so that expansion leaves them as names.
  if (s.params) bound.insert(s.params->begin(), s.params->end());
  // Marks the body as in progress so a definition reached again through itself
  // fails instead of looping. bodies_ never grows while a recomputation runs,
  // so the memo stays put while other bodies expand.
  memo.filled = true;
  // With the memo preset to this error, a definition that reaches itself through its own body gets
  // "Uses name, which has an error" instead of recursing.
  memo.error = uses();
  try {
    NodePtr body = expand(s.body, bound);
    memo = BodyMemo{true, body, std::nullopt, false};
    return body;
  } catch (const PendingError&) {
    // Pending is memoised for the rest of the recomputation, and the pending state propagates to
    // the caller.
    memo = BodyMemo{true, nullptr, std::nullopt, true};
    throw;
  } catch (const MathError& err) {
    // The real error is recorded on this line, since addProblem keeps only the first, while every
    // user of the body sees the shorter "Uses …" error.
    addProblem(position, err);
    memo = BodyMemo{true, nullptr, uses(), false};
    throw uses();
  }
}

SymbolicAnswer Worksheet::runSymbolic(const std::string& op, const std::vector<NodePtr>& args,
                                      const std::set<std::string>& bound) {
  if (!resolver_) throw MathError(op + " needs the symbolic engine, which isn't loaded here");
  std::vector<NodePtr> inlined;
  // Arguments are inlined first, so the engine sees definitions replaced by their bodies and only
  // the bound names left free.
  for (const auto& a : args) inlined.push_back(inlineNode(a, bound));
  auto answer = resolver_->resolve(op, inlined, settings_);
  // No answer means the resolver has started the work, so the whole evaluation waits as pending.
  if (!answer) throw PendingError();
  if (!answer->ok) throw MathError(answer->error);
  return *answer;
}

NodePtr Worksheet::derivative(const Node& call, const std::set<std::string>& bound) {
  // The primes rebuild the call's spelling for messages: two primes give f''(x); max keeps a
  // negative count from building a string.
  std::string primes(static_cast<size_t>(std::max(0, call.primes)), '\'');
  const std::string& name = call.name;
  // A bound name, such as a parameter of the enclosing function, is never looked up as a
  // definition.
  const Statement* st = bound.count(name) ? nullptr : ownerStatement(name);
  if (!st || !st->params)
    throw MathError(name + primes + "(x) needs a function defined with let " + name + "(x) = \u2026");
  if (st->params->size() != 1) throw MathError(name + primes + " needs a function of one variable");
  if (call.args.size() != 1)
    throw MathError(name + primes + " takes 1 argument, got " + std::to_string(call.args.size()));
  const std::string& v = (*st->params)[0];
  NodePtr body = expandedBodyAt(ownerOf(name));
  std::set<std::string> vb{v};
  // Asks for diff(body, variable, order): for f(t) = t^3 and f''(2), the request is diff(t^3, t,
  // 2), whose answer 6*t then has t replaced by 2.
  SymbolicAnswer a = runSymbolic("diff", {inlineNode(body, vb), Node::ident(v), Node::num(call.primes)}, vb);
  if (!a.expr) throw MathError("The result of diff can be shown on its own line, but not used inside a calculation");
  NodePtr d = parseAnswer(*a.expr);
  return substituteNames(d, {{v, call.args[0]}});
}

NodePtr Worksheet::inlineNode(const NodePtr& node, const std::set<std::string>& bound, int depth) {
  if (!node) return node;
  // depth counts the definitions being inlined inside each other; the tree's
  // own nesting is bounded by the walk guard.
  if (depth > kMaxInlineDepth) throw MathError("Definitions refer to each other too deeply");
  WalkGuard guard;
  if (chainLink(node)) return mapChain(node, [&](const NodePtr& p) { return inlineNode(p, bound, depth); });
  const Node& n = *node;
  // splitName uses this to decide which pieces of a run-together name are known.
  auto knownOrBound = [&](const std::string& s) { return bound.count(s) > 0 || known(s); };
  auto ownedValue = [&](const std::string& s) {
    const Statement* st = bound.count(s) ? nullptr : ownerStatement(s);
    return st && !st->params;
  };
  auto inlineName = [&](const std::string& name) -> NodePtr {
    if (bound.count(name)) return Node::ident(name);
    // A name that is neither bound nor known may split into known pieces: with a and b defined,
    // "ab" becomes a*b, each piece inlined in turn.
    auto parts = splitName(name, knownOrBound);
    if (!parts) return Node::ident(name);
    if (parts->size() > 1) {
      NodePtr acc;
      for (const auto& p : *parts) {
        NodePtr part = inlineNode(Node::ident(p), bound, depth);
        acc = acc ? Node::binary("*", acc, part) : part;
      }
      return acc;
    }
    // A parameterless definition is replaced by its expanded body, inlined with nothing bound and
    // one level deeper; function names stay as names.
    if (ownedValue(name)) return inlineNode(expandedBodyAt(ownerOf(name)), {}, depth + 1);
    return Node::ident(name);
  };
  switch (n.type) {
    case NodeType::Num:
      return node;
    case NodeType::Ident:
      return inlineName(n.name);
    case NodeType::Binary:
    case NodeType::Rel: {
      // A value or bound name applied to one argument and raised to a power is read as a product:
      // with a = 3, a(x)^2 becomes a*x^2 and then 3*x^2.
      if (n.type == NodeType::Binary && n.op == "^" && n.left && n.left->type == NodeType::Call &&
          n.left->primes == 0 && n.left->args.size() == 1 && (bound.count(n.left->name) || ownedValue(n.left->name))) {
        NodePtr rw = Node::binary("*", Node::ident(n.left->name), Node::binary("^", n.left->args[0], n.right));
        return inlineNode(rw, bound, depth);
      }
      Node copy = n;
      copy.left = inlineNode(n.left, bound, depth);
      copy.right = inlineNode(n.right, bound, depth);
      return std::make_shared<const Node>(std::move(copy));
    }
    case NodeType::Call: {
      std::vector<NodePtr> args;
      for (const auto& a : n.args) args.push_back(inlineNode(a, bound, depth));
      if (!bound.count(n.name)) {
        const Statement* st = ownerStatement(n.name);
        if (st && st->params) {
          // The argument count must match the definition's parameters exactly.
          if (st->params->size() != args.size())
            throw MathError(n.name + " takes " + std::to_string(st->params->size()) + " argument" +
                            (st->params->size() == 1 ? "" : "s") + ", got " + std::to_string(args.size()));
          // The function body is inlined with its own parameters bound, then the call's arguments
          // are substituted for them: g(u) = u+1 applied to 2y gives 2y+1.
          NodePtr body = inlineNode(expandedBodyAt(ownerOf(n.name)),
                                    std::set<std::string>(st->params->begin(), st->params->end()), depth + 1);
          return substituteParams(body, *st->params, args);
        }
        // A value followed by one argument is a product: with a = 3, a(x+1) becomes 3*(x+1).
        if (st && !st->params && args.size() == 1)
          return Node::binary("*", inlineNode(expandedBodyAt(ownerOf(n.name)), {}, depth + 1), args[0]);
      }
      Node copy = n;
      copy.args = std::move(args);
      return std::make_shared<const Node>(std::move(copy));
    }
    default: {
      Node copy = n;
      if (n.arg) copy.arg = inlineNode(n.arg, bound, depth);
      for (auto& a : copy.items) a = inlineNode(a, bound, depth);
      for (auto& a : copy.args) a = inlineNode(a, bound, depth);
      return std::make_shared<const Node>(std::move(copy));
    }
  }
}

// Only a line whose expression or definition body is itself a call yields a request: a symbolic
// operation, or a derivative call with one argument.
std::optional<SymbolicCall> Worksheet::symbolicCall(const std::string& id) {
  const Entry* e = entry(id);
  if (!e || !e->stmt) return std::nullopt;
  const Statement& s = *e->stmt;
  NodePtr node;
  std::set<std::string> bound;
  if (s.kind == StatementKind::Expr) node = s.expr;
  else if (s.kind == StatementKind::Define) {
    node = s.body;
    if (s.params) bound.insert(s.params->begin(), s.params->end());
  }
  if (!node || node->type != NodeType::Call) return std::nullopt;
  try {
    if (node->primes == 0 && isSymbolicOperation(node->name)) {
      SymbolicCall c;
      c.op = node->name;
      // Each argument is expanded first, so nested symbolic calls are replaced, and then inlined
      // with the definition's parameters bound.
      for (const auto& a : node->args) c.args.push_back(inlineNode(expand(a, bound), bound));
      return c;
    }
    if (node->primes > 0 && node->args.size() == 1) {
      const Statement* st = ownerStatement(node->name);
      // The derivative's owner must be a function of exactly one parameter.
      if (!st || !st->params || st->params->size() != 1) return std::nullopt;
      const std::string& v = (*st->params)[0];
      std::set<std::string> vb{v};
      SymbolicCall c;
      c.op = "diff";
      c.args = {inlineNode(expandedBodyAt(ownerOf(node->name)), vb), Node::ident(v), Node::num(node->primes)};
      // For f'(x), where x is exactly the parameter, at stays empty; for f'(2), at holds the
      // inlined 2.
      if (!isIdent(node->args[0], v)) c.at = inlineNode(node->args[0], bound);
      return c;
    }
  } catch (const MathError&) {
    return std::nullopt;
  } catch (const PendingError&) {
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vellumo
