// The worksheet's name walks: free and unknown names, sums the symbolic engine adds up, what needs the engine.
#include "engine/worksheet.h"
#include "engine/worksheet_walk.h"

#include <algorithm>

#include "engine/builtins.h"
#include "engine/names.h"

namespace vellumo {

using namespace worksheet_walk;

// Collects into out the positions of the lines a tree refers to (refs). At depth 0 only, it also
// collects names that neither a line nor a binding accounts for (unknown). depth rises inside
// symbolic calls and other opaque arguments: below them unknown names go unreported, but
// references to owned names are still recorded. When out.outer is set, the walk also records
// whether any call needs the engine.
void Worksheet::freeNames(const NodePtr& node, const std::set<std::string>& bound, int depth, FreeNames& out) const {
  if (!node) return;
  // Each recursion level holds a guard, so a deeply nested tree throws a MathError instead of
  // overflowing the stack. Left chains are walked in a loop and cost only one level.
  WalkGuard guard;
  if (chainLink(node)) {
    anyInChain(node, [&](const NodePtr& p) {
      freeNames(p, bound, depth, out);
      return false;
    });
    return;
  }
  const Node& n = *node;
  auto knownOrBound = [&](const std::string& s) { return bound.count(s) > 0 || known(s); };
  auto name = [&](const std::string& nm) {
    // A name that a line owns is known whole, its one part (most names are).
    const int at = ownerPosition(nameIdOf(n));
    const bool isBound = bound.count(nm) > 0;
    if (at >= 0 && !isBound) {
      if (!isConstantName(nm)) out.refs.push_back(at);
      return;
    }
    // A bound name is known whole too, and refers to nothing.
    if (isBound) return;
    // A name no line owns may still be split by splitName into parts accepted by knownOrBound.
    // Each part that a line owns becomes a reference, and bound or constant parts are skipped.
    if (auto parts = splitName(nm, knownOrBound)) {
      for (const auto& p : *parts)
        if (!bound.count(p) && !isConstantName(p)) {
          const int part = ownerOf(p);
          if (part >= 0) out.refs.push_back(part);
        }
      return;
    }
    // Function names are never reported as unknown, and neither is any name below depth 0.
    if (!isFunction(nm) && depth == 0) out.unknown.push_back(nm);
  };
  switch (n.type) {
    case NodeType::Num:
      return;
    case NodeType::Ident:
      name(n.name);
      return;
    case NodeType::Binary:
      // A^T is the transpose when no line defines T, so T is no free name then.
      if (n.op == "^" && n.right && n.right->type == NodeType::Ident && n.right->name == "T" && !bound.count("T") &&
          ownerPosition(nameIdOf(*n.right)) < 0) {
        freeNames(n.left, bound, depth, out);
        return;
      }
      freeNames(n.left, bound, depth, out);
      freeNames(n.right, bound, depth, out);
      return;
    case NodeType::Call: {
      const bool symbolic = builtinInfo(n).symbolic;
      // Once engine is true, the costlier symbolicSum test is skipped for the rest of the walk. A
      // primed call counts as needing the engine too.
      if (out.outer && !out.engine) out.engine = n.primes > 0 || symbolic || symbolicSum(n, *out.outer);
      const bool owned = ownerPosition(nameIdOf(n)) >= 0;
      // Arguments of a builtin symbolic operation go one level deeper, so their free variables are
      // not reported as unknown. A line defining the same name turns this off.
      if (symbolic && !owned) {
        for (const auto& a : n.args) freeNames(a, bound, depth + 1, out);
        return;
      }
      // sum(body, i, lo, hi) binds i in the body only; lo and hi see the outer bindings.
      if (n.name == "sum" && !owned && !bound.count(n.name) && n.primes == 0) {
        if (auto parts = sumParts(n)) {
          // Names in a sum the symbolic engine adds up are its own business, like
          // those inside diff; the index is bound in the body either way.
          int d = symbolicSum(n, bound) ? depth + 1 : depth;
          std::set<std::string> inner = bound;
          inner.insert(parts->var->name);
          freeNames(parts->body, inner, d, out);
          freeNames(parts->lo, bound, d, out);
          freeNames(parts->hi, bound, d, out);
          return;
        }
      }
      if (n.name == "seq" && !owned) {
        // A seq whose second argument is not an identifier binds nothing. All its arguments are
        // then walked one level deeper, like a symbolic call's.
        if (n.args.size() < 2 || !n.args[1] || n.args[1]->type != NodeType::Ident) {
          for (const auto& a : n.args) freeNames(a, bound, depth + 1, out);
          return;
        }
        // seq(expr, k, ...) binds k in the first argument only; the later arguments see the outer
        // bindings.
        std::set<std::string> inner = bound;
        inner.insert(n.args[1]->name);
        freeNames(n.args[0], inner, depth, out);
        for (size_t i = 2; i < n.args.size(); ++i) freeNames(n.args[i], bound, depth, out);
        return;
      }
      if ((n.name == "slopefield" || n.name == "vectorfield") && !owned) {
        // x and y are bound in every argument of a field call, so neither is reported as unknown
        // there.
        std::set<std::string> inner = bound;
        inner.insert("x");
        inner.insert("y");
        for (const auto& a : n.args) freeNames(a, inner, depth, out);
        return;
      }
      if ((n.name == "iterate" || n.name == "cobweb") && !owned) {
        for (size_t i = 0; i < n.args.size(); ++i) {
          const NodePtr& a = n.args[i];
          // A bare identifier as the first argument is checked as a whole name rather than walked,
          // so it is never split. It becomes a reference if owned; otherwise it is reported
          // unknown unless it is a constant or a function name.
          if (i == 0 && a && a->type == NodeType::Ident) {
            const int at = ownerPosition(nameIdOf(*a));
            if (at >= 0) out.refs.push_back(at);
            else if (!isConstantName(a->name) && !isFunction(a->name) && depth == 0) out.unknown.push_back(a->name);
            continue;
          }
          freeNames(a, bound, depth, out);
        }
        return;
      }
      // Arguments are always walked before the callee's name is looked at. A locally bound callee
      // refers to nothing.
      for (const auto& a : n.args) freeNames(a, bound, depth, out);
      if (bound.count(n.name)) return;
      // An owned function becomes a reference. A function name that no line owns is neither
      // referenced nor reported as unknown.
      if (isFunctionNamed(n)) {
        if (owned) out.refs.push_back(ownerPosition(nameIdOf(n)));
        return;
      }
      // Any other callee gets the same owner, split and unknown checks as an identifier.
      name(n.name);
      return;
    }
    // The remaining node types walk every child slot. Slots a type does not use are null or empty
    // and return at once.
    default:
      freeNames(n.arg, bound, depth, out);
      freeNames(n.left, bound, depth, out);
      freeNames(n.right, bound, depth, out);
      for (const auto& a : n.args) freeNames(a, bound, depth, out);
      for (const auto& a : n.items) freeNames(a, bound, depth, out);
  }
}

// Returns the unknown names found at depth 0, sorted and without duplicates; references are
// discarded. For example, x + y + x gives {x, y} when neither name is known.
std::vector<std::string> Worksheet::unknownNames(const NodePtr& node, const std::set<std::string>& bound) const {
  FreeNames f;
  freeNames(node, bound, 0, f);
  std::sort(f.unknown.begin(), f.unknown.end());
  f.unknown.erase(std::unique(f.unknown.begin(), f.unknown.end()), f.unknown.end());
  return std::move(f.unknown);
}

// Accepts sum(body, var, lo, hi), and also sum(seq(body, var, lo, hi)) by unwrapping one unprimed
// seq. Any other shape, a var that is not an identifier, or a null argument gives nullopt.
std::optional<Worksheet::SumParts> Worksheet::sumParts(const Node& call) {
  if (call.type != NodeType::Call || call.primes != 0 || call.name != "sum") return std::nullopt;
  const std::vector<NodePtr>* args = &call.args;
  if (args->size() == 1 && (*args)[0] && (*args)[0]->type == NodeType::Call && (*args)[0]->name == "seq" &&
      (*args)[0]->primes == 0)
    args = &(*args)[0]->args;
  if (args->size() != 4) return std::nullopt;
  const auto& a = *args;
  if (!a[0] || !a[1] || a[1]->type != NodeType::Ident || !a[2] || !a[3]) return std::nullopt;
  return SumParts{a[0], a[1], a[2], a[3]};
}

// Returns true when the tree reaches inf or ∞, either directly or through the bodies of
// parameterless definitions. seen comes from the caller and grows in place.
bool Worksheet::mentionsInfinity(const NodePtr& node, std::set<std::string>& seen) const {
  if (!node) return false;
  WalkGuard guard;
  if (chainLink(node)) return anyInChain(node, [&](const NodePtr& p) { return mentionsInfinity(p, seen); });
  const Node& n = *node;
  if (n.type == NodeType::Ident) {
    if (n.name == "inf" || n.name == "\u221e") return true;
    // N = inf on another line makes sum(..., 1, N) infinite too; each line is looked at once
    const Statement* st = ownerStatement(n.name);
    return st && !st->params && seen.insert(n.name).second && mentionsInfinity(st->body, seen);
  }
  if (mentionsInfinity(n.arg, seen) || mentionsInfinity(n.left, seen) || mentionsInfinity(n.right, seen)) return true;
  for (const auto& a : n.args)
    if (mentionsInfinity(a, seen)) return true;
  for (const auto& a : n.items)
    if (mentionsInfinity(a, seen)) return true;
  return false;
}

std::optional<Worksheet::SumParts> Worksheet::symbolicSum(const Node& call, const std::set<std::string>& bound) const {
  // Asked of every call node on every walk: the shape test is far cheaper
  // than the name lookups, and rules out nearly all of them.
  auto parts = sumParts(call);
  // A sum goes to the engine only when neither a binding nor a line has taken the name sum, and an
  // end reaches infinity or has an unknown name. For example, sum(1/k^2, k, 1, inf) is symbolic,
  // while sum(k, k, 1, 10) is not.
  if (!parts || bound.count("sum") || ownerPosition(nameIdOf(call)) >= 0) return std::nullopt;
  for (const NodePtr& end : {parts->lo, parts->hi}) {
    std::set<std::string> seen = bound;  // a parameter hides a line of the same name
    if (mentionsInfinity(end, seen) || !unknownNames(end, bound).empty()) return parts;
  }
  return std::nullopt;
}

std::optional<Worksheet::SymbolicRequest> Worksheet::symbolicRequest(const Node& call,
                                                                     const std::set<std::string>& bound) const {
  // A primed call, or one whose name is locally bound, is never a request.
  if (call.type != NodeType::Call || call.primes != 0 || bound.count(call.name)) return std::nullopt;
  // A builtin symbolic operation is sent with its arguments as written and the caller's bindings.
  // A line that defines the same name takes precedence.
  if (isSymbolicOperation(call.name) && ownerPosition(nameIdOf(call)) < 0)
    return SymbolicRequest{call.name, call.args, bound};
  // A symbolic sum is sent as four arguments, with the index added to the bindings so that it is
  // not unknown in the body.
  if (auto parts = symbolicSum(call, bound)) {
    std::set<std::string> inner = bound;
    inner.insert(parts->var->name);
    return SymbolicRequest{"sum", {parts->body, parts->var, parts->lo, parts->hi}, inner};
  }
  return std::nullopt;
}

bool Worksheet::needsEngine(const NodePtr& node, const std::set<std::string>& bound) const {
  if (!node) return false;
  WalkGuard guard;
  if (chainLink(node)) return anyInChain(node, [&](const NodePtr& p) { return needsEngine(p, bound); });
  const Node& n = *node;
  // Unlike freeNames, this walk keeps the bindings as passed: no sum or seq index is added to
  // bound here. It stops at the first call that needs the engine.
  if (n.type == NodeType::Call && (n.primes > 0 || isSymbolicOperation(n.name) || symbolicSum(n, bound))) return true;
  if (needsEngine(n.arg, bound) || needsEngine(n.left, bound) || needsEngine(n.right, bound)) return true;
  for (const auto& a : n.args)
    if (needsEngine(a, bound)) return true;
  for (const auto& a : n.items)
    if (needsEngine(a, bound)) return true;
  return false;
}

}  // namespace vellumo
