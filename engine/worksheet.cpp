#include "engine/worksheet.h"

#include "engine/chain_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>

#include "engine/builtins.h"
#include "engine/compile.h"
#include "engine/format.h"
#include "engine/names.h"
#include "engine/parser.h"
#include "engine/printer.h"

namespace vellumo {
namespace {

// Bounds recursion through chains of definitions while inlining (counts
// definitions entered, not tree levels).
constexpr int kMaxInlineDepth = 200;

// Bounds the worksheet's own tree walks, shared by all of them on this thread
// because they call each other (expand inlines, inlining expands bodies).
// Long left-leaning chains (1+1+…+1) are walked in loops, so only real nesting
// counts; the limit keeps the WebAssembly stack well below its size.
constexpr int kMaxWalkDepth = 500;
thread_local int tWalkDepth = 0;

const char* const kTooDeep = "This expression is nested too deeply";

class WalkGuard {
 public:
  WalkGuard() {
    if (++tWalkDepth > kMaxWalkDepth) {
      --tWalkDepth;
      throw MathError(kTooDeep);
    }
  }
  ~WalkGuard() { --tWalkDepth; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
};

// A binary operator whose left side is walked in a loop: every one but the
// power, which some walks rewrite.
bool chainLink(const NodePtr& n) { return n && n->type == NodeType::Binary && !(n->op.size() == 1 && n->op[0] == '^'); }

// The left spine of a chain, top first.
std::vector<NodePtr> leftSpine(const NodePtr& top) { return leftSpine(top, chainLink); }

template <class F>
NodePtr mapChain(const NodePtr& top, F&& f) {
  return mapLeftChain(top, chainLink, std::forward<F>(f));
}

// True when pred holds for a node of the chain's operands (read-only walks).
template <class F>
bool anyInChain(const NodePtr& top, F&& pred) {
  std::vector<NodePtr> chain = leftSpine(top);
  if (pred(chain.back()->left)) return true;
  for (size_t k = chain.size(); k-- > 0;)
    if (pred(chain[k]->right)) return true;
  return false;
}

// Same bits, so valueText would write the same text (it depends on nothing else).
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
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

std::string joinNames(const std::vector<std::string>& names, const char* sep) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? sep : "") + names[i];
  return out;
}

bool mentions(const NodePtr& node, const std::string& name) {
  if (!node) return false;
  WalkGuard guard;
  if (chainLink(node)) return anyInChain(node, [&](const NodePtr& p) { return mentions(p, name); });
  const Node& n = *node;
  if ((n.type == NodeType::Ident || n.type == NodeType::Call) && n.name == name) return true;
  if (mentions(n.arg, name) || mentions(n.left, name) || mentions(n.right, name)) return true;
  for (const auto& a : n.args)
    if (mentions(a, name)) return true;
  for (const auto& a : n.items)
    if (mentions(a, name)) return true;
  return false;
}

bool definableName(const std::string& name) {
  static const char* reserved[] = {"x", "y", "z", "r", "\u03b8", "theta"};
  for (const char* r : reserved)
    if (name == r) return false;
  return !isBuiltinName(name) && !isConstantName(name) && !isSymbolicOperation(name);
}

bool isIdent(const NodePtr& n, const std::string& name) { return n && n->type == NodeType::Ident && n->name == name; }

NodePtr substituteNames(const NodePtr& node, const std::map<std::string, NodePtr>& map) {
  std::vector<std::string> params;
  std::vector<NodePtr> args;
  for (const auto& [k, v] : map) {
    params.push_back(k);
    args.push_back(v);
  }
  return substituteParams(node, params, args);
}

NodePtr parseAnswer(const std::string& text) {
  try {
    return parseExpression(text);
  } catch (const MathError&) {
    throw MathError("Couldn't read the symbolic result: " + text);
  }
}

// A literal, pi, a negation, sqrt, or a product or quotient of plain numbers.
bool plainNumber(const NodePtr& np) {
  if (!np) return false;
  // Too deep to be a plain number worth moving.
  if (tWalkDepth >= kMaxWalkDepth) return false;
  WalkGuard guard;
  if (chainLink(np)) {
    if (np->op != "*" && np->op != "/") return false;
    for (const auto& link : leftSpine(np))
      if (link->op != "*" && link->op != "/") return false;
    return !anyInChain(np, [](const NodePtr& p) { return !plainNumber(p); });
  }
  const Node& n = *np;
  switch (n.type) {
    case NodeType::Num:
      return true;
    case NodeType::Ident:
      return n.name == "pi" || n.name == "\u03c0";
    case NodeType::Unary:
      return plainNumber(n.arg);
    case NodeType::Call:
      return n.name == "sqrt" && n.primes == 0 && n.args.size() == 1 && plainNumber(n.args[0]);
    case NodeType::Binary:
      return (n.op == "*" || n.op == "/") && plainNumber(n.left) && plainNumber(n.right);
    default:
      return false;
  }
}

bool startsWithLet(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos || text.compare(i, 3, "let") != 0) return false;
  size_t j = i + 3;
  return j >= text.size() || text[j] == ' ' || text[j] == '\t';
}

// The trailing brace group of a line ("{x > 0}"), if the text ends with one.
std::optional<std::string> trailingBraces(const std::string& text) {
  size_t end = text.find_last_not_of(" \t");
  if (end == std::string::npos || text[end] != '}') return std::nullopt;
  int level = 0;
  for (size_t i = end + 1; i-- > 0;) {
    if (text[i] == '}') ++level;
    else if (text[i] == '{' && --level == 0) return text.substr(i, end - i + 1);
  }
  return std::nullopt;
}

}  // namespace

const char* lineStatusName(LineStatus s) {
  switch (s) {
    case LineStatus::Empty:
      return "empty";
    case LineStatus::Error:
      return "error";
    case LineStatus::Pending:
      return "pending";
    case LineStatus::Value:
      return "value";
    case LineStatus::Function:
      return "function";
    case LineStatus::Symbolic:
      return "symbolic";
    case LineStatus::Relation:
      return "relation";
    case LineStatus::Equation:
      return "equation";
    case LineStatus::Curve:
      return "curve";
    case LineStatus::Solved:
      return "solved";
  }
  return "empty";
}

bool sameShownResult(const LineResult& a, const LineResult& b) {
  return a.status == b.status && a.message == b.message && a.pos == b.pos && a.undefinedNames == b.undefinedNames &&
         a.text == b.text && a.exact == b.exact && a.numeric == b.numeric && a.name == b.name && a.params == b.params &&
         a.formula == b.formula && a.op == b.op && a.constant == b.constant && a.holds == b.holds &&
         a.unknowns == b.unknowns && a.graphable == b.graphable && a.curve == b.curve && a.special == b.special &&
         a.periodic == b.periodic;
}

MathError notDefined(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  MathError e(names.size() == 1 ? names[0] + " is not defined" : joinNames(names, ", ") + " are not defined");
  e.undefinedNames = names;
  return e;
}

bool needsSymbolic(const NodePtr& node) {
  if (!node) return false;
  WalkGuard guard;
  if (chainLink(node)) return anyInChain(node, needsSymbolic);
  const Node& n = *node;
  if (n.type == NodeType::Call && (n.primes > 0 || isSymbolicOperation(n.name))) return true;
  if (needsSymbolic(n.arg) || needsSymbolic(n.left) || needsSymbolic(n.right)) return true;
  for (const auto& a : n.args)
    if (needsSymbolic(a)) return true;
  for (const auto& a : n.items)
    if (needsSymbolic(a)) return true;
  return false;
}

Statement applyImplicitDefinition(Statement s) {
  if (s.kind != StatementKind::Relation || s.op != "=" || !s.left) return s;
  const Node& l = *s.left;
  if (l.type == NodeType::Ident) {
    if (!definableName(l.name) || mentions(s.right, l.name)) return s;
    Statement d;
    d.kind = StatementKind::Define;
    d.isMutable = true;
    d.implicit = true;
    d.name = l.name;
    d.body = s.right;
    d.restrict = s.restrict;
    return d;
  }
  if (l.type == NodeType::Call && l.primes == 0 && !l.args.empty()) {
    if (!definableName(l.name) || mentions(s.right, l.name)) return s;
    std::vector<std::string> params;
    for (const auto& a : l.args) {
      if (!a || a->type != NodeType::Ident) return s;
      if (std::find(params.begin(), params.end(), a->name) != params.end()) return s;
      params.push_back(a->name);
    }
    Statement d;
    d.kind = StatementKind::Define;
    d.isMutable = true;
    d.implicit = true;
    d.name = l.name;
    d.params = params;
    d.body = s.right;
    d.restrict = s.restrict;
    return d;
  }
  return s;
}

// ---------------------------------------------------------------- environment

class WorksheetEnv : public Env {
 public:
  explicit WorksheetEnv(Worksheet& ws) : ws_(ws) {}

  std::optional<Value> value(const std::string& name) const override { return valueIn(slotOf(name), name); }
  std::optional<Value> valueOf(const Node& n) const override { return valueIn(slotAt(nameIdOf(n)), n.name); }
  std::optional<UserFunction> func(const std::string& name) const override { return funcIn(slotOf(name), name); }
  std::optional<UserFunction> funcOf(const Node& n) const override { return funcIn(slotAt(nameIdOf(n)), n.name); }

 private:
  struct Slot;
  std::optional<Value> valueIn(Slot& slot, const std::string& name) const {
    const Statement* st = slot.statement;
    if (!st || st->params) return std::nullopt;
    const std::string& id = *slot.id;
    if (ws_.problems_.count(id)) throw MathError("Uses " + name + ", which has an error");
    if (slot.memo) return slot.memo;
    if (slot.evaluating) throw MathError("Uses " + name + ", which has an error");
    NodePtr body = ws_.expandedBody(id);
    // A body that expansion left as written was already walked for unknown
    // names when the owners were found, and had none (else it is a problem).
    auto unknown = body == st->body ? std::vector<std::string>{} : ws_.unknownNames(body);
    if (!unknown.empty()) {
      // A stored definite integral may be exact in functions the calculator
      // lacks (erf), yet it is a number: its answer's approximation is used.
      if (auto approx = storedApprox(*st)) body = *approx;
      else throw MathError(name + " is a formula in " + joinNames(unknown, ", ") + ", not a number");
    }
    slot.evaluating = true;
    try {
      Value v = evaluate(body, *this, ws_.settings_);
      slot.evaluating = false;
      slot.memo = v;
      return v;
    } catch (const MathError& e) {
      slot.evaluating = false;
      ws_.problems_.emplace(id, e);
      throw MathError("Uses " + name + ", which has an error");
    } catch (...) {
      slot.evaluating = false;
      throw;
    }
  }

  // The numeric approximation of a definition that is one symbolic operation.
  std::optional<NodePtr> storedApprox(const Statement& st) const {
    const NodePtr& top = st.body;
    if (!top) return std::nullopt;
    auto request = ws_.symbolicRequest(*top, {});
    if (!request) return std::nullopt;
    std::vector<NodePtr> args;
    for (const auto& a : request->args) args.push_back(ws_.expand(a, request->bound));
    SymbolicAnswer answer = ws_.runSymbolic(request->op, args, request->bound);
    if (!answer.approx) return std::nullopt;
    return parseAnswer(*answer.approx);
  }

  std::optional<UserFunction> funcIn(Slot& slot, const std::string& name) const {
    const Statement* st = slot.statement;
    if (!st || !st->params) return std::nullopt;
    if (ws_.problems_.count(*slot.id)) throw MathError("Uses " + name + ", which has an error");
    // A body that failed or waits throws each time; one that expanded is kept.
    if (!slot.function) slot.function = UserFunction{*st->params, ws_.expandedBody(*slot.id)};
    return slot.function;
  }

  // Everything a lookup needs about one name, found once per recomputation
  // and kept at the name's interned id.
  struct Slot {
    bool found = false;
    const Statement* statement = nullptr;  // its definition, when a line owns the name
    const std::string* id = nullptr;       // that line's id
    std::optional<Value> memo;
    std::optional<UserFunction> function;
    bool evaluating = false;
  };
  // The owners never change while this environment lives (every edit
  // recomputes and replaces it), and a deque keeps its elements in place as it
  // grows at the end, so a slot may be held across nested lookups.
  Slot& slotAt(int nameId) const {
    if (static_cast<size_t>(nameId) >= slots_.size()) slots_.resize(static_cast<size_t>(nameId) + 1);
    Slot& slot = slots_[static_cast<size_t>(nameId)];
    if (!slot.found) {
      slot.found = true;
      int at = ws_.ownerPosition(nameId);
      const auto& entry = at >= 0 ? ws_.entries_[static_cast<size_t>(at)] : ws_.entries_.front();
      if (at >= 0 && entry.second.stmt && entry.second.stmt->kind == StatementKind::Define) {
        slot.statement = &*entry.second.stmt;
        slot.id = &entry.first;
      }
    }
    return slot;
  }
  Slot& slotOf(const std::string& name) const { return slotAt(internName(name)); }

  Worksheet& ws_;
  mutable std::deque<Slot> slots_;
};

// ---------------------------------------------------------------- worksheet

Worksheet::Worksheet(Settings settings, Resolver* resolver) : settings_(settings), resolver_(resolver) {
  env_ = std::make_unique<WorksheetEnv>(*this);
}

const Env& Worksheet::env() const { return *env_; }

// Lookups by id go through an index: they happen for every name a line uses,
// so a scan would make a recomputation quadratic in the number of lines.
const Worksheet::Entry* Worksheet::entry(const std::string& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void Worksheet::reindex() {
  index_.clear();
  for (size_t k = 0; k < entries_.size(); ++k) index_.emplace(entries_[k].first, k);
}

void Worksheet::store(const std::string& id, const std::string& source) {
  Entry e;
  e.source = source;
  try {
    e.stmt = applyImplicitDefinition(parseStatement(source));
  } catch (const MathError& err) {
    e.parseError = err;
  }
  auto it = index_.find(id);
  if (it != index_.end()) {
    entries_[it->second].second = std::move(e);
    return;
  }
  entries_.emplace_back(id, std::move(e));
  index_.emplace(id, entries_.size() - 1);
}

std::vector<std::string> Worksheet::set(const std::string& id, const std::string& source) {
  store(id, source);
  return recompute();
}

std::vector<std::string> Worksheet::setMany(const std::vector<std::pair<std::string, std::string>>& lines) {
  for (const auto& [id, source] : lines) store(id, source);
  return recompute();
}

std::vector<std::string> Worksheet::setOrder(const std::vector<std::string>& ids) {
  std::vector<std::pair<std::string, Entry>> next;
  std::set<std::string> taken;
  for (const auto& id : ids) {
    if (taken.count(id)) continue;
    for (auto& p : entries_)
      if (p.first == id) {
        next.push_back(p);
        taken.insert(id);
        break;
      }
  }
  for (auto& p : entries_)
    if (!taken.count(p.first)) next.push_back(p);
  entries_ = std::move(next);
  reindex();
  return recompute();
}

std::vector<std::string> Worksheet::remove(const std::string& id) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const auto& p) { return p.first == id; }),
                 entries_.end());
  reindex();
  results_.erase(id);
  auto changed = recompute();
  changed.push_back(id);
  return changed;
}

std::vector<std::string> Worksheet::updateSettings(const Settings& s) {
  settings_ = s;
  return recompute();
}

std::vector<std::string> Worksheet::setResolver(Resolver* resolver) {
  resolver_ = resolver;
  return recompute();
}

std::vector<std::string> Worksheet::refresh() { return recompute(); }

const LineResult* Worksheet::result(const std::string& id) const {
  auto it = results_.find(id);
  return it == results_.end() ? nullptr : &it->second;
}

std::optional<std::string> Worksheet::source(const std::string& id) const {
  const Entry* e = entry(id);
  if (!e) return std::nullopt;
  return e->source;
}

std::vector<std::string> Worksheet::ids() const {
  std::vector<std::string> out;
  for (const auto& p : entries_) out.push_back(p.first);
  return out;
}

const Statement* Worksheet::ownerStatement(const std::string& name) const {
  int at = ownerPosition(findName(name));
  if (at < 0) return nullptr;
  const Entry& e = entries_[static_cast<size_t>(at)].second;
  if (!e.stmt || e.stmt->kind != StatementKind::Define) return nullptr;
  return &*e.stmt;
}

bool Worksheet::known(const std::string& name) const {
  return ownerPosition(findName(name)) >= 0 || isConstantName(name);
}

namespace {

bool builtinFunctionName(const std::string& name) {
  return findScalar(name) || findMatrix(name) || findShape(name) || findStatistic(name) || isSpecialForm(name) ||
         isSymbolicOperation(name) || logBase(name).has_value();
}

}  // namespace

bool Worksheet::isFunction(const std::string& name) const {
  int at = ownerPosition(findName(name));
  if (at >= 0) return statementAt(at).params.has_value();
  return builtinFunctionName(name);
}

bool Worksheet::isFunctionNamed(const Node& n) const {
  int at = ownerPosition(nameIdOf(n));
  if (at >= 0) return statementAt(at).params.has_value();
  return builtinFunctionName(n.name);
}

void Worksheet::freeNames(const NodePtr& node, const std::set<std::string>& bound, int depth, FreeNames& out) const {
  if (!node) return;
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
    if (ownerPosition(nameIdOf(n)) >= 0 && !bound.count(nm)) {
      if (!isConstantName(nm)) out.refs.insert(nm);
      return;
    }
    if (auto parts = splitName(nm, knownOrBound)) {
      for (const auto& p : *parts)
        if (!bound.count(p) && !isConstantName(p)) out.refs.insert(p);
      return;
    }
    if (!isFunction(nm) && depth == 0) out.unknown.insert(nm);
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
          !owners_.count("T")) {
        freeNames(n.left, bound, depth, out);
        return;
      }
      freeNames(n.left, bound, depth, out);
      freeNames(n.right, bound, depth, out);
      return;
    case NodeType::Call: {
      if (out.outer && !out.engine)
        out.engine = n.primes > 0 || isSymbolicOperation(n.name) || symbolicSum(n, *out.outer);
      const bool owned = ownerPosition(nameIdOf(n)) >= 0;
      if (isSymbolicOperation(n.name) && !owned) {
        for (const auto& a : n.args) freeNames(a, bound, depth + 1, out);
        return;
      }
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
        if (n.args.size() < 2 || !n.args[1] || n.args[1]->type != NodeType::Ident) {
          for (const auto& a : n.args) freeNames(a, bound, depth + 1, out);
          return;
        }
        std::set<std::string> inner = bound;
        inner.insert(n.args[1]->name);
        freeNames(n.args[0], inner, depth, out);
        for (size_t i = 2; i < n.args.size(); ++i) freeNames(n.args[i], bound, depth, out);
        return;
      }
      if ((n.name == "slopefield" || n.name == "vectorfield") && !owned) {
        std::set<std::string> inner = bound;
        inner.insert("x");
        inner.insert("y");
        for (const auto& a : n.args) freeNames(a, inner, depth, out);
        return;
      }
      if ((n.name == "iterate" || n.name == "cobweb") && !owned) {
        for (size_t i = 0; i < n.args.size(); ++i) {
          const NodePtr& a = n.args[i];
          if (i == 0 && a && a->type == NodeType::Ident) {
            if (known(a->name)) out.refs.insert(a->name);
            else if (!isFunction(a->name) && depth == 0) out.unknown.insert(a->name);
            continue;
          }
          freeNames(a, bound, depth, out);
        }
        return;
      }
      for (const auto& a : n.args) freeNames(a, bound, depth, out);
      if (bound.count(n.name)) return;
      if (isFunctionNamed(n)) {
        if (owned || isConstantName(n.name)) out.refs.insert(n.name);
        return;
      }
      name(n.name);
      return;
    }
    default:
      freeNames(n.arg, bound, depth, out);
      freeNames(n.left, bound, depth, out);
      freeNames(n.right, bound, depth, out);
      for (const auto& a : n.args) freeNames(a, bound, depth, out);
      for (const auto& a : n.items) freeNames(a, bound, depth, out);
  }
}

std::vector<std::string> Worksheet::unknownNames(const NodePtr& node, const std::set<std::string>& bound) const {
  FreeNames f;
  freeNames(node, bound, 0, f);
  return {f.unknown.begin(), f.unknown.end()};
}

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
  if (!parts || bound.count("sum") || owners_.count("sum")) return std::nullopt;
  for (const NodePtr& end : {parts->lo, parts->hi}) {
    std::set<std::string> seen = bound;  // a parameter hides a line of the same name
    if (mentionsInfinity(end, seen) || !unknownNames(end, bound).empty()) return parts;
  }
  return std::nullopt;
}

std::optional<Worksheet::SymbolicRequest> Worksheet::symbolicRequest(const Node& call,
                                                                     const std::set<std::string>& bound) const {
  if (call.type != NodeType::Call || call.primes != 0 || bound.count(call.name)) return std::nullopt;
  if (isSymbolicOperation(call.name) && ownerPosition(nameIdOf(call)) < 0)
    return SymbolicRequest{call.name, call.args, bound};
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
  if (n.type == NodeType::Call && (n.primes > 0 || isSymbolicOperation(n.name) || symbolicSum(n, bound))) return true;
  if (needsEngine(n.arg, bound) || needsEngine(n.left, bound) || needsEngine(n.right, bound)) return true;
  for (const auto& a : n.args)
    if (needsEngine(a, bound)) return true;
  for (const auto& a : n.items)
    if (needsEngine(a, bound)) return true;
  return false;
}

std::vector<std::string> Worksheet::recompute() {
  problems_.clear();
  bodies_.clear();
  owners_.clear();
  ownerOrder_.clear();
  bodyNeedsEngine_.assign(entries_.size(), -1);
  ownerAt_.clear();
  std::vector<int> ownerLine;  // owner order -> position in entries_
  for (size_t k = 0; k < entries_.size(); ++k) {
    const auto& [id, e] = entries_[k];
    if (!e.stmt || e.stmt->kind != StatementKind::Define) continue;
    const std::string& name = e.stmt->name;
    if (isBuiltinName(name) || isSymbolicOperation(name)) {
      problems_.emplace(id, MathError(name + " is a built-in name and can't be redefined"));
      continue;
    }
    if (e.stmt->nameId < 0) e.stmt->nameId = internName(name);
    const auto nid = static_cast<size_t>(e.stmt->nameId);
    if (nid >= ownerAt_.size()) ownerAt_.resize(nid + 1, -1);
    if (ownerAt_[nid] >= 0) {
      const Statement& first = statementAt(ownerAt_[nid]);
      problems_.emplace(id, MathError(!first.isMutable ? name + " is a const and can't be redefined"
                                                       : name + " is already defined on another line"));
      continue;
    }
    ownerAt_[nid] = static_cast<int>(k);
    ownerLine.push_back(static_cast<int>(k));
    owners_[name] = id;
    ownerOrder_.push_back(name);
  }
  // Names as their position in owner order, so the graph walk below compares
  // integers instead of strings.
  const int owned = static_cast<int>(ownerOrder_.size());
  std::unordered_map<std::string, int> ownerIndex;
  ownerIndex.reserve(ownerOrder_.size());
  for (int k = 0; k < owned; ++k) ownerIndex.emplace(ownerOrder_[k], k);
  std::vector<std::vector<int>> edges(ownerOrder_.size());
  for (int k = 0; k < owned; ++k) {
    const std::string& name = ownerOrder_[k];
    const Statement* st = &statementAt(ownerLine[k]);
    std::set<std::string> bound;
    if (st->params) bound.insert(st->params->begin(), st->params->end());
    FreeNames f;
    f.outer = &bound;
    const std::string& id = entries_[ownerLine[k]].first;
    try {
      freeNames(st->body, bound, 0, f);
    } catch (const MathError& err) {
      problems_.emplace(id, err);
      continue;
    }
    bodyNeedsEngine_[ownerLine[k]] = f.engine ? 1 : 0;
    for (const auto& r : f.refs) {
      auto to = ownerIndex.find(r);
      if (to != ownerIndex.end()) edges[k].push_back(to->second);
    }
    if (!f.unknown.empty()) problems_.emplace(id, notDefined({f.unknown.begin(), f.unknown.end()}));
  }
  // Tarjan's strongly connected components, names visited in owner order,
  // with an explicit stack: a chain of definitions may be thousands of lines long.
  {
    std::vector<int> index(ownerOrder_.size(), -1), low(ownerOrder_.size(), 0);
    std::vector<int> stack;
    std::vector<char> onStack(ownerOrder_.size(), 0);
    int counter = 0;
    auto component = [&](int v) {
      std::vector<int> comp;
      while (true) {
        int w = stack.back();
        stack.pop_back();
        onStack[w] = 0;
        comp.push_back(w);
        if (w == v) break;
      }
      std::sort(comp.begin(), comp.end(), [&](int a, int b) { return index[a] < index[b]; });
      bool selfLoop = comp.size() == 1 && std::find(edges[v].begin(), edges[v].end(), v) != edges[v].end();
      if (comp.size() > 1 || selfLoop) {
        // A long cycle names its first few lines only: every line of the
        // cycle carries the message, so a full listing would grow with the
        // square of the cycle's length.
        constexpr size_t kShownInCycle = 8;
        std::vector<std::string> shown;
        for (int m : comp) shown.push_back(ownerOrder_[m]);
        if (shown.size() > kShownInCycle) {
          shown.resize(kShownInCycle - 2);
          shown.push_back("\u2026");
        }
        std::string msg = "Circular definition: " + joinNames(shown, " \u2192 ") + " \u2192 " + ownerOrder_[comp[0]];
        for (int m : comp) {
          const std::string& line = owners_[ownerOrder_[m]];
          problems_.erase(line);
          problems_.emplace(line, MathError(msg));
        }
      }
    };
    for (int root = 0; root < owned; ++root) {
      if (index[root] >= 0) continue;
      // Each frame: a name and how many of its edges have been followed.
      std::vector<std::pair<int, size_t>> frames{{root, 0}};
      index[root] = low[root] = counter++;
      stack.push_back(root);
      onStack[root] = 1;
      while (!frames.empty()) {
        auto& [v, next] = frames.back();
        const auto& out = edges[v];
        if (next < out.size()) {
          const int w = out[next++];
          if (index[w] < 0) {
            index[w] = low[w] = counter++;
            stack.push_back(w);
            onStack[w] = 1;
            frames.emplace_back(w, 0);
          } else if (onStack[w]) {
            low[v] = std::min(low[v], index[w]);
          }
          continue;
        }
        int done = v;
        frames.pop_back();
        if (low[done] == index[done]) component(done);
        if (!frames.empty()) {
          const int parent = frames.back().first;
          low[parent] = std::min(low[parent], low[done]);
        }
      }
    }
  }
  env_ = std::make_unique<WorksheetEnv>(*this);
  graphCache_.reset();
  graphIssues_.clear();
  std::vector<std::string> changed;
  std::unordered_map<std::string, LineResult> next;
  next.reserve(entries_.size());
  for (size_t k = 0; k < entries_.size(); ++k) {
    const std::string& id = entries_[k].first;
    auto old = results_.find(id);
    previous_ = old == results_.end() ? nullptr : &old->second;
    LineResult r;
    try {
      r = resultFor(k);
    } catch (...) {
      previous_ = nullptr;
      throw;
    }
    previous_ = nullptr;
    if (old == results_.end() || !sameShownResult(old->second, r)) changed.push_back(id);
    next.emplace(id, std::move(r));
  }
  results_ = std::move(next);
  return changed;
}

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
    if (s.kind == StatementKind::Define) {
      auto p = problems_.find(id);
      if (p != problems_.end()) return errorResult(p->second);
    }
    return errorResult(err);
  }
}

LineResult Worksheet::defineResult(size_t position, const Statement& s) {
  const std::string& id = entries_[position].first;
  auto p = problems_.find(id);
  if (p != problems_.end()) return errorResult(p->second);
  // An owner without a problem had its body walked when the owners were found.
  bool sym = bodyNeedsEngine_[position] > 0;
  if (s.params) {
    LineResult r;
    r.status = LineStatus::Function;
    r.name = s.name;
    r.params = *s.params;
    if (sym) {
      NodePtr body = expandedBody(id);
      std::set<std::string> bound(s.params->begin(), s.params->end());
      auto unknown = unknownNames(body, bound);
      if (!unknown.empty()) return errorResult(notDefined(unknown));
      r.formula = printNode(body);
    }
    return r;
  }
  if (sym) {
    NodePtr body = expandedBody(id);
    if (!unknownNames(body).empty()) {
      LineResult r;
      r.status = LineStatus::Symbolic;
      r.text = printNode(body);
      if (auto request = symbolicRequest(*s.body, {})) r.op = request->op;
      return r;
    }
  }
  std::optional<Value> v = env_->value(s.name);
  if (!v) throw MathError(s.name + " is not defined");
  LineResult r;
  r.status = LineStatus::Value;
  r.value = *v;
  r.text = shownText(*v);
  return r;
}

LineResult Worksheet::relationResult(const Statement& s) {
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
  if ((sideIs(left, ul, "r") && onlyAmong(ur, {"\u03b8", "theta"})) ||
      (sideIs(right, ur, "r") && onlyAmong(ul, {"\u03b8", "theta"}))) {
    LineResult r = statusOnly(LineStatus::Curve);
    r.curve = "polar";
    return r;
  }
  if ((sideIs(left, ul, "z") && !ur.empty() && onlyAmong(ur, {"x", "y"})) ||
      (sideIs(right, ur, "z") && !ul.empty() && onlyAmong(ul, {"x", "y"}))) {
    LineResult r = statusOnly(LineStatus::Curve);
    r.curve = "surface";
    return r;
  }
  if (all.empty()) {
    Value a = evaluate(left, *env_, settings_);
    Value b = evaluate(right, *env_, settings_);
    LineResult r = statusOnly(LineStatus::Relation);
    r.holds = compareValues(s.op, a, b);
    return r;
  }
  if (all.size() == 1 && resolver_) {
    SymbolicAnswer a = runSymbolic("solve", {Node::rel(s.op, left, right)});
    LineResult r = statusOnly(LineStatus::Solved);
    r.text = a.display ? *a.display : a.expr ? *a.expr : "";
    r.special = a.special;
    r.periodic = a.periodic;
    r.numeric = a.numeric;
    return r;
  }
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
  if (top.type == NodeType::Call && top.primes == 0 && (top.name == "slopefield" || top.name == "vectorfield") &&
      !owners_.count(top.name)) {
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
    if (walked && !f.engine) {
      node = expression;
      unknown.assign(f.unknown.begin(), f.unknown.end());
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
  if (node->type == NodeType::Tuple && !unknown.empty() && unknown.size() == 1 && unknown[0] == "t") {
    LineResult r = statusOnly(LineStatus::Curve);
    r.curve = "parametric";
    return r;
  }
  auto approxValue = [&]() {
    Value v = evaluate(parseAnswer(*answer->approx), *env_, settings_);
    LineResult r = statusOnly(LineStatus::Value);
    r.value = v;
    r.text = shownText(v);
    r.exact = printNode(node);
    return r;
  };
  bool hasApprox = answer && answer->approx;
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
  r.value = v;
  r.text = shownText(v);
  if (answer && answer->numeric) {
    r.numeric = true;
  } else if (answer) {
    std::string printed = printNode(node);
    if (printed != r.text) r.exact = printed;
  }
  return r;
}

NodePtr Worksheet::expand(const NodePtr& node, const std::set<std::string>& bound) {
  if (!node) return node;
  WalkGuard guard;
  if (chainLink(node)) return mapChain(node, [&](const NodePtr& p) { return expand(p, bound); });
  const Node& n = *node;
  // Most nodes come back unchanged: the node is copied only once a part changes.
  bool changed = false;
  auto sub = [&](const NodePtr& p) {
    if (!p) return p;
    NodePtr q = expand(p, bound);
    changed = changed || q != p;
    return q;
  };
  auto subAll = [&](const std::vector<NodePtr>& v) {
    std::vector<NodePtr> out;
    out.reserve(v.size());
    for (const auto& a : v) out.push_back(sub(a));
    return out;
  };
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
  if (auto request = symbolicRequest(now, bound)) {
    SymbolicAnswer a = runSymbolic(request->op, request->args, request->bound);
    if (!a.expr)
      throw MathError("The result of " + n.name + " can be shown on its own line, but not used inside a calculation");
    return parseAnswer(*a.expr);
  }
  if (n.type == NodeType::Call && n.primes > 0) return derivative(now, bound);
  if (!changed) return node;
  return std::make_shared<const Node>(std::move(copy));
}

NodePtr Worksheet::expandedBody(const std::string& id) {
  auto memo = bodies_.find(id);
  if (memo != bodies_.end()) {
    if (memo->second.pending) throw PendingError();
    if (memo->second.error) throw *memo->second.error;
    return memo->second.node;
  }
  auto at = index_.find(id);
  const Entry* e = at == index_.end() ? nullptr : &entries_[at->second].second;
  if (!e || !e->stmt || e->stmt->kind != StatementKind::Define) throw MathError("Uses a line that has an error");
  const Statement& s = *e->stmt;
  auto uses = [&s] { return MathError("Uses " + s.name + ", which has an error"); };
  if (problems_.count(id)) throw uses();
  if (at->second < bodyNeedsEngine_.size() && bodyNeedsEngine_[at->second] == 0) {
    bodies_.emplace(id, BodyMemo{s.body, std::nullopt, false});
    return s.body;
  }
  std::set<std::string> bound;
  if (s.params) bound.insert(s.params->begin(), s.params->end());
  // Marks the body as in progress so a definition reached again through itself
  // fails instead of looping. The map's node stays put while others are added.
  BodyMemo& slot = bodies_[id];
  slot.error = uses();
  try {
    NodePtr body = expand(s.body, bound);
    slot = BodyMemo{body, std::nullopt, false};
    return body;
  } catch (const PendingError&) {
    slot = BodyMemo{nullptr, std::nullopt, true};
    throw;
  } catch (const MathError& err) {
    problems_.emplace(id, err);
    slot = BodyMemo{nullptr, uses(), false};
    throw uses();
  }
}

SymbolicAnswer Worksheet::runSymbolic(const std::string& op, const std::vector<NodePtr>& args,
                                      const std::set<std::string>& bound) {
  if (!resolver_) throw MathError(op + " needs the symbolic engine, which isn't loaded here");
  std::vector<NodePtr> inlined;
  for (const auto& a : args) inlined.push_back(inlineNode(a, bound));
  auto answer = resolver_->resolve(op, inlined, settings_);
  if (!answer) throw PendingError();
  if (!answer->ok) throw MathError(answer->error);
  return *answer;
}

NodePtr Worksheet::derivative(const Node& call, const std::set<std::string>& bound) {
  std::string primes(static_cast<size_t>(std::max(0, call.primes)), '\'');
  const std::string& name = call.name;
  const Statement* st = bound.count(name) ? nullptr : ownerStatement(name);
  if (!st || !st->params)
    throw MathError(name + primes + "(x) needs a function defined with let " + name + "(x) = \u2026");
  if (st->params->size() != 1) throw MathError(name + primes + " needs a function of one variable");
  if (call.args.size() != 1)
    throw MathError(name + primes + " takes 1 argument, got " + std::to_string(call.args.size()));
  const std::string& v = (*st->params)[0];
  NodePtr body = expandedBody(owners_.at(name));
  std::set<std::string> vb{v};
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
  auto knownOrBound = [&](const std::string& s) { return bound.count(s) > 0 || known(s); };
  auto ownedValue = [&](const std::string& s) {
    const Statement* st = bound.count(s) ? nullptr : ownerStatement(s);
    return st && !st->params;
  };
  auto inlineName = [&](const std::string& name) -> NodePtr {
    if (bound.count(name)) return Node::ident(name);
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
    if (ownedValue(name)) return inlineNode(expandedBody(owners_.at(name)), {}, depth + 1);
    return Node::ident(name);
  };
  switch (n.type) {
    case NodeType::Num:
      return node;
    case NodeType::Ident:
      return inlineName(n.name);
    case NodeType::Binary:
    case NodeType::Rel: {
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
          if (st->params->size() != args.size())
            throw MathError(n.name + " takes " + std::to_string(st->params->size()) + " argument" +
                            (st->params->size() == 1 ? "" : "s") + ", got " + std::to_string(args.size()));
          NodePtr body = inlineNode(expandedBody(owners_.at(n.name)),
                                    std::set<std::string>(st->params->begin(), st->params->end()), depth + 1);
          return substituteParams(body, *st->params, args);
        }
        if (st && !st->params && args.size() == 1)
          return Node::binary("*", inlineNode(expandedBody(owners_.at(n.name)), {}, depth + 1), args[0]);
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

std::vector<Definition> Worksheet::definitions() const {
  std::vector<Definition> out;
  for (const auto& name : ownerOrder_) {
    const std::string& id = owners_.at(name);
    const Entry* e = entry(id);
    const Statement* st = ownerStatement(name);
    if (!e || !st) continue;
    out.push_back({id, name, st->isMutable, st->params, e->source});
  }
  return out;
}

std::optional<std::string> Worksheet::pointParam(const Statement& d) const {
  if (d.kind != StatementKind::Define || d.params || !d.body || d.body->type != NodeType::Tuple) return std::nullopt;
  const NodePtr& first = d.body->items[0];
  if (!first || first->type != NodeType::Ident || first->name == d.name) return std::nullopt;
  const Statement* st = ownerStatement(first->name);
  if (!st || st->params || !st->isMutable || !plainNumber(st->body)) return std::nullopt;
  return first->name;
}

bool Worksheet::isFreePoint(const Statement& d) const {
  return d.kind == StatementKind::Define && d.isMutable && !d.params && d.body && d.body->type == NodeType::Tuple &&
         plainNumber(d.body->items[0]) && plainNumber(d.body->items[1]);
}

std::string Worksheet::rewriteText(const std::string& oldText, const std::string& newText, bool keepBraces) const {
  std::string out = (startsWithLet(oldText) ? "let " : "") + newText;
  if (keepBraces) {
    // Only a restriction is carried over, never the cases of a piecewise body.
    bool restricted = false;
    try {
      Statement st = parseStatement(oldText);
      restricted = st.restrict && !st.restrict->empty();
    } catch (const MathError&) {
    }
    if (restricted)
      if (auto braces = trailingBraces(oldText)) out += " " + *braces;
  }
  return out;
}

std::vector<std::string> Worksheet::setValue(const std::string& name, double x) {
  auto it = owners_.find(name);
  if (it == owners_.end()) throw MathError(name + " is not defined");
  const Statement* st = ownerStatement(name);
  if (!st) throw MathError(name + " is not defined");
  if (st->params) throw MathError(name + " is a function, not a value");
  if (!st->isMutable) throw MathError(name + " is a const and can't be changed");
  std::string id = it->second;
  return set(id, rewriteText(*source(id), name + " = " + numberText(x, 15), false));
}

std::vector<std::string> Worksheet::movePoint(const std::string& name, double x, double y,
                                              const std::function<std::string(double)>& fmt) {
  auto format = fmt ? fmt : [](double v) { return numberText(v, 15); };
  MathError cannot(name + " is not a point that can be moved");
  auto it = owners_.find(name);
  if (it == owners_.end()) throw cannot;
  const Statement* st = ownerStatement(name);
  if (!st) throw cannot;
  std::string id = it->second;
  if (isFreePoint(*st))
    return set(id, rewriteText(*source(id), name + " = (" + format(x) + ", " + format(y) + ")", true));
  if (auto v = pointParam(*st)) {
    std::string vid = owners_.at(*v);
    return set(vid, rewriteText(*source(vid), *v + " = " + format(x), true));
  }
  throw cannot;
}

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
      for (const auto& a : node->args) c.args.push_back(inlineNode(expand(a, bound), bound));
      return c;
    }
    if (node->primes > 0 && node->args.size() == 1) {
      const Statement* st = ownerStatement(node->name);
      if (!st || !st->params || st->params->size() != 1) return std::nullopt;
      const std::string& v = (*st->params)[0];
      std::set<std::string> vb{v};
      SymbolicCall c;
      c.op = "diff";
      c.args = {inlineNode(expandedBody(owners_.at(node->name)), vb), Node::ident(v), Node::num(node->primes)};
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
