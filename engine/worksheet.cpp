// Lines, owners, references, cycles and the lazy environment of a recomputation.
#include "engine/worksheet.h"
#include "engine/worksheet_walk.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "engine/builtins.h"
#include "engine/names.h"

namespace vellumo {

using namespace worksheet_walk;

namespace {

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

}  // namespace vellumo
