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

// Puts sep between names only: {a, b, c} with ", " gives "a, b, c"; an empty list gives an empty
// string.
std::string joinNames(const std::vector<std::string>& names, const char* sep) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? sep : "") + names[i];
  return out;
}

// True when the tree uses name as an identifier or a called function anywhere, including arguments
// and items; applyImplicitDefinition uses it to keep self-referring equations such as a = a + 1 as
// relations.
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
  // Names kept out of implicit definitions, so a line such as x = 3 stays a relation.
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

// Compares every shown field except value, so recompute reports a line as changed only when what
// the user sees differs.
bool sameShownResult(const LineResult& a, const LineResult& b) {
  return a.status == b.status && a.message == b.message && a.pos == b.pos && a.undefinedNames == b.undefinedNames &&
         a.text == b.text && a.exact == b.exact && a.numeric == b.numeric && a.name == b.name && a.params == b.params &&
         a.formula == b.formula && a.op == b.op && a.constant == b.constant && a.holds == b.holds &&
         a.unknowns == b.unknowns && a.graphable == b.graphable && a.curve == b.curve && a.special == b.special &&
         a.periodic == b.periodic;
}

// Sorting and deduplicating keeps the message and undefinedNames stable: {b, a, b} gives "a, b are
// not defined", a single name gives "a is not defined".
MathError notDefined(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  MathError e(names.size() == 1 ? names[0] + " is not defined" : joinNames(names, ", ") + " are not defined");
  e.undefinedNames = names;
  return e;
}

// True when any call in the tree carries primes or names a symbolic operation, searched the same
// way as mentions.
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

// Turns an equation whose left side is a plain name, or a call with distinct identifier arguments,
// into an implicit mutable definition: a = 2 defines a, f(t) = t^2 defines f with parameter t.
// Anything else, such as f(t, t) = 1, a primed call, or a right side that mentions the name, comes
// back unchanged.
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
      // A non-identifier argument, as in f(2) = 5, keeps the line a relation.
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
  // Resolves names against the worksheet's owners lazily: a name's slot is filled on its first
  // lookup and its value evaluated on first use, then kept until reset.
  explicit WorksheetEnv(Worksheet& ws) : ws_(ws) {}

  // value and valueOf hand out copies; findValue and sharedValue return the memo itself, held in
  // the slot.
  std::optional<Value> value(const std::string& name) const override { return copied(keptValue(slotOf(name), name)); }
  std::optional<Value> valueOf(const Node& n) const override { return copied(keptValue(slotAt(nameIdOf(n)), n.name)); }
  std::optional<UserFunction> func(const std::string& name) const override {
    const UserFunction* f = keptFunc(slotOf(name), name);
    return f ? std::optional<UserFunction>(*f) : std::nullopt;
  }
  std::optional<UserFunction> funcOf(const Node& n) const override {
    const UserFunction* f = keptFunc(slotAt(nameIdOf(n)), n.name);
    return f ? std::optional<UserFunction>(*f) : std::nullopt;
  }
  // The pointer refers to the slot's memo, so it stays valid until reset.
  const Value* findValue(const Node& n, ValueRoom&) const override {
    return keptValue(slotAt(nameIdOf(n)), n.name).get();
  }
  const UserFunction* findFunc(const Node& n, std::optional<UserFunction>&) const override {
    return keptFunc(slotAt(nameIdOf(n)), n.name);
  }
  // The value of the name with this id, shared with the memo.
  std::shared_ptr<const Value> sharedValue(int nameId, const std::string& name) const {
    return keptValue(slotAt(nameId), name);
  }

  const Worksheet* sheet() const { return &ws_; }

  // Forgets every memo for a new recomputation; the slots' storage is kept.
  void reset() {
    // Only slots touched since the last reset are cleared, so a reset costs the names used, not
    // the size of the deque.
    for (int id : touched_) slots_[static_cast<size_t>(id)] = Slot{};
    touched_.clear();
  }

 private:
  struct Slot;
  static std::optional<Value> copied(const std::shared_ptr<const Value>& v) {
    return v ? std::optional<Value>(*v) : std::nullopt;
  }

  // Order matters: a line already marked as a problem fails at once, a finished memo is returned,
  // and a slot still evaluating means the lookup came back to its own definition, reported as an
  // error. Definitions with parameters give null.
  std::shared_ptr<const Value> keptValue(Slot& slot, const std::string& name) const {
    const Statement* st = slot.statement;
    if (!st || st->params) return nullptr;
    if (ws_.hasProblem(slot.position)) throw MathError("Uses " + name + ", which has an error");
    if (slot.memo) return slot.memo;
    if (slot.evaluating) throw MathError("Uses " + name + ", which has an error");
    NodePtr body = ws_.expandedBodyAt(slot.position);
    // A body that expansion left as written was already walked for unknown
    // names when the owners were found, and had none (else it is a problem).
    auto unknown = body == st->body ? std::vector<std::string>{} : ws_.unknownNames(body);
    if (!unknown.empty()) {
      // A stored definite integral may be exact in functions the calculator
      // lacks (erf), yet it is a number: its answer's approximation is used.
      if (auto approx = storedApprox(*st)) body = *approx;
      else throw MathError(name + " is a formula in " + joinNames(unknown, ", ") + ", not a number");
    }
    // The flag is cleared on every exit, including the rethrow of other exceptions such as
    // PendingError, so a later lookup can try again.
    slot.evaluating = true;
    try {
      slot.memo = std::make_shared<const Value>(evaluate(body, *this, ws_.settings_));
      slot.evaluating = false;
      return slot.memo;
    } catch (const MathError& e) {
      slot.evaluating = false;
      // The failure is recorded on the defining line; the user of the name gets a message pointing
      // to that name.
      ws_.addProblem(slot.position, e);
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
    // Only a body that is itself a symbolic request qualifies; its arguments are expanded with the
    // request's bound names, and no approximation gives nullopt, so keptValue reports the formula
    // error.
    auto request = ws_.symbolicRequest(*top, {});
    if (!request) return std::nullopt;
    std::vector<NodePtr> args;
    for (const auto& a : request->args) args.push_back(ws_.expand(a, request->bound));
    SymbolicAnswer answer = ws_.runSymbolic(request->op, args, request->bound);
    if (!answer.approx) return std::nullopt;
    return parseAnswer(*answer.approx);
  }

  const UserFunction* keptFunc(Slot& slot, const std::string& name) const {
    const Statement* st = slot.statement;
    if (!st || !st->params) return nullptr;
    if (ws_.hasProblem(slot.position)) throw MathError("Uses " + name + ", which has an error");
    // A body that failed or waits throws each time; one that expanded is kept.
    if (!slot.function) slot.function = UserFunction{*st->params, ws_.expandedBodyAt(slot.position)};
    return &*slot.function;
  }

  // Everything a lookup needs about one name, found once per recomputation
  // and kept at the name's interned id.
  struct Slot {
    // Set on first lookup whether or not a line owns the name, so the owner search runs once per
    // name per recomputation.
    bool found = false;
    const Statement* statement = nullptr;  // its definition, when a line owns the name
    int position = -1;                     // that line's position
    std::shared_ptr<const Value> memo;
    std::optional<UserFunction> function;
    // True while the memo is being computed.
    bool evaluating = false;
  };
  // The owners never change while a recomputation runs (every edit
  // recomputes and resets this), and a deque keeps its elements in place as it
  // grows at the end, so a slot may be held across nested lookups.
  Slot& slotAt(int nameId) const {
    if (static_cast<size_t>(nameId) >= slots_.size()) slots_.resize(static_cast<size_t>(nameId) + 1);
    Slot& slot = slots_[static_cast<size_t>(nameId)];
    if (!slot.found) {
      slot.found = true;
      touched_.push_back(nameId);
      // A line that owns the name but holds no Define leaves statement null, so value and function
      // lookups give nothing.
      int at = ws_.ownerPosition(nameId);
      if (at >= 0) {
        const auto& entry = ws_.entries_[static_cast<size_t>(at)];
        if (entry.second.stmt && entry.second.stmt->kind == StatementKind::Define) {
          slot.statement = &*entry.second.stmt;
          slot.position = at;
        }
      }
    }
    return slot;
  }
  Slot& slotOf(const std::string& name) const { return slotAt(internName(name)); }

  Worksheet& ws_;
  mutable std::deque<Slot> slots_;
  mutable std::vector<int> touched_;  // ids of the slots filled since the last reset
};

// ---------------------------------------------------------------- worksheet

Worksheet::Worksheet(Settings settings, Resolver* resolver) : settings_(settings), resolver_(resolver) {
  // The environment keeps a reference to this worksheet; recompute replaces it if the worksheet
  // has moved.
  env_ = std::make_unique<WorksheetEnv>(*this);
}

const Env& Worksheet::env() const { return *env_; }

// Lookups by id go through an index: they happen for every name a line uses,
// so a scan would make a recomputation quadratic in the number of lines.
const Worksheet::Entry* Worksheet::entry(const std::string& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// Rebuilds the id-to-position map after a change that shifts positions.
void Worksheet::reindex() {
  index_.clear();
  for (size_t k = 0; k < entries_.size(); ++k) index_.emplace(entries_[k].first, k);
}

// Parses at store time and keeps a parse error instead of throwing, so a bad line still takes its
// place. An existing id is replaced in place, keeping its position and its last result for
// comparison.
void Worksheet::store(const std::string& id, const std::string& source) {
  Entry e;
  e.source = source;
  try {
    e.stmt = applyImplicitDefinition(parseStatement(source));
    if (e.stmt->kind == StatementKind::Define)
      e.reservedName = isBuiltinName(e.stmt->name) || isSymbolicOperation(e.stmt->name);
  } catch (const MathError& err) {
    e.parseError = err;
  }
  auto it = index_.find(id);
  if (it != index_.end()) {
    entries_[it->second].second = std::move(e);
    return;
  }
  entries_.emplace_back(id, std::move(e));
  results_.emplace_back();
  index_.emplace(id, entries_.size() - 1);
}

std::vector<std::string> Worksheet::set(const std::string& id, const std::string& source) {
  store(id, source);
  return recompute();
}

// All lines are stored before one recomputation.
std::vector<std::string> Worksheet::setMany(const std::vector<std::pair<std::string, std::string>>& lines) {
  for (const auto& [id, source] : lines) store(id, source);
  return recompute();
}

// Listed ids come first in the given order; unknown and repeated ids are skipped, and lines left
// out follow in their old order. Lines a, b, c with ids {c, x, c} give c, a, b.
std::vector<std::string> Worksheet::setOrder(const std::vector<std::string>& ids) {
  std::vector<size_t> order;  // old positions in the new order
  std::vector<char> taken(entries_.size(), 0);
  for (const auto& id : ids) {
    auto it = index_.find(id);
    if (it == index_.end() || taken[it->second]) continue;
    taken[it->second] = 1;
    order.push_back(it->second);
  }
  for (size_t k = 0; k < entries_.size(); ++k)
    if (!taken[k]) order.push_back(k);
  std::vector<std::pair<std::string, Entry>> next;
  std::vector<std::optional<LineResult>> nextResults;
  next.reserve(order.size());
  nextResults.reserve(order.size());
  // Results move with their entries, so each line is still compared with its own last result.
  for (size_t k : order) {
    next.push_back(std::move(entries_[k]));
    nextResults.push_back(std::move(results_[k]));
  }
  entries_ = std::move(next);
  results_ = std::move(nextResults);
  reindex();
  return recompute();
}

// The id is reported as changed even when it did not exist.
std::vector<std::string> Worksheet::remove(const std::string& id) {
  auto it = index_.find(id);
  if (it != index_.end()) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    results_.erase(results_.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindex();
  }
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

// Null for an unknown id and for a line not yet computed.
const LineResult* Worksheet::result(const std::string& id) const {
  auto it = index_.find(id);
  if (it == index_.end()) return nullptr;
  const auto& r = results_[it->second];
  return r ? &*r : nullptr;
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

// Goes through the environment's memo, so a value already evaluated for another line is not
// computed again.
std::shared_ptr<const Value> Worksheet::definedValue(int nameId, const std::string& name) const {
  return static_cast<const WorksheetEnv&>(*env_).sharedValue(nameId, name);
}

int Worksheet::ownerOf(const std::string& name) const { return ownerPosition(findName(name)); }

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

// A name owned by a line is a function exactly when its definition has parameters; otherwise the
// built-in tables decide.
bool Worksheet::isFunction(const std::string& name) const {
  int at = ownerPosition(findName(name));
  if (at >= 0) return statementAt(at).params.has_value();
  return builtinFunctionName(name);
}

bool Worksheet::isFunctionNamed(const Node& n) const {
  int at = ownerPosition(nameIdOf(n));
  if (at >= 0) return statementAt(at).params.has_value();
  const BuiltinInfo& b = builtinInfo(n);
  return b.scalar || b.entry || b.special || b.symbolic || b.logBase;
}

// Rebuilds everything from the lines in order: owners, each owner's references and unknown names,
// cycles, a fresh environment, then each line's result. Later steps read problems_ written by
// earlier ones, so using a line that already has a problem fails at once.
std::vector<std::string> Worksheet::recompute() {
  const size_t lines = entries_.size();
  problems_.assign(lines, std::nullopt);
  bodies_.assign(lines, BodyMemo{});
  ownerLines_.clear();
  bodyNeedsEngine_.assign(lines, -1);
  ownerAt_.clear();
  for (size_t k = 0; k < lines; ++k) {
    const Entry& e = entries_[k].second;
    if (!e.stmt || e.stmt->kind != StatementKind::Define) continue;
    const std::string& name = e.stmt->name;
    // A reserved definition gets its error and takes no ownership.
    if (e.reservedName) {
      problems_[k] = MathError(name + " is a built-in name and can't be redefined");
      continue;
    }
    if (e.stmt->nameId < 0) e.stmt->nameId = internName(name);
    const auto nid = static_cast<size_t>(e.stmt->nameId);
    if (nid >= ownerAt_.size()) ownerAt_.resize(nid + 1, -1);
    // The first line to define a name owns it; each later definition gets an error, worded by
    // whether the owner is const.
    if (ownerAt_[nid] >= 0) {
      const Statement& first = statementAt(ownerAt_[nid]);
      problems_[k] = MathError(!first.isMutable ? name + " is a const and can't be redefined"
                                                : name + " is already defined on another line");
      continue;
    }
    ownerAt_[nid] = static_cast<int>(k);
    ownerLines_.push_back(static_cast<int>(k));
  }
  // Names as their position in owner order, so the graph walk below compares
  // integers instead of strings.
  const int owned = static_cast<int>(ownerLines_.size());
  std::vector<int> ownerIndex(lines, -1);  // position -> owner order
  // Owners at positions 0, 2 and 5 give ownerIndex 0, 1, 2 there and -1 elsewhere.
  for (int k = 0; k < owned; ++k) ownerIndex[static_cast<size_t>(ownerLines_[k])] = k;
  auto nameAt = [&](int k) -> const std::string& { return statementAt(ownerLines_[k]).name; };
  // The dependency graph, flat: the edges of name k are edgeList[edgeStart[k] .. edgeStart[k + 1]).
  std::vector<int> edgeStart(static_cast<size_t>(owned) + 1, 0), edgeList;
  FreeNames f;
  for (int k = 0; k < owned; ++k) {
    edgeStart[static_cast<size_t>(k)] = static_cast<int>(edgeList.size());
    const int at = ownerLines_[k];
    const Statement* st = &statementAt(at);
    std::set<std::string> bound;
    if (st->params) bound.insert(st->params->begin(), st->params->end());
    f.refs.clear();
    f.unknown.clear();
    f.engine = false;
    f.outer = &bound;
    try {
      // A walk that throws marks the line and leaves it with no edges.
      freeNames(st->body, bound, 0, f);
    } catch (const MathError& err) {
      addProblem(at, err);
      continue;
    }
    bodyNeedsEngine_[static_cast<size_t>(at)] = f.engine ? 1 : 0;
    const auto from = static_cast<std::ptrdiff_t>(edgeList.size());
    // refs holds owner positions; ownerIndex turns them into owner order.
    for (int r : f.refs) edgeList.push_back(ownerIndex[static_cast<size_t>(r)]);
    // In name order, as the walk below has always met them: the order decides
    // how a cycle's message lists its names.
    std::sort(edgeList.begin() + from, edgeList.end(), [&](int a, int b) { return nameAt(a) < nameAt(b); });
    edgeList.erase(std::unique(edgeList.begin() + from, edgeList.end()), edgeList.end());
    // Unknown names mark the line but keep its edges, so cycles through it are still found.
    if (!f.unknown.empty()) addProblem(at, notDefined(std::move(f.unknown)));
  }
  // Tarjan's strongly connected components, names visited in owner order,
  // with an explicit stack: a chain of definitions may be thousands of lines long.
  {
    std::vector<int> index(static_cast<size_t>(owned), -1), low(static_cast<size_t>(owned), 0);
    edgeStart[static_cast<size_t>(owned)] = static_cast<int>(edgeList.size());
    auto edgesOf = [&](int v) {
      return std::make_pair(edgeList.begin() + edgeStart[static_cast<size_t>(v)],
                            edgeList.begin() + edgeStart[static_cast<size_t>(v) + 1]);
    };
    std::vector<int> stack, comp;
    std::vector<char> onStack(static_cast<size_t>(owned), 0);
    // Each frame: a name and how many of its edges have been followed.
    std::vector<std::pair<int, size_t>> frames;
    int counter = 0;
    // Pops the component rooted at v; if it is a cycle (several names, or one that refers to
    // itself), the same message overwrites the problem of each of its lines.
    auto component = [&](int v) {
      comp.clear();
      while (true) {
        int w = stack.back();
        stack.pop_back();
        onStack[w] = 0;
        comp.push_back(w);
        if (w == v) break;
      }
      // Discovery order lists the names as the walk reached them, starting from the root.
      std::sort(comp.begin(), comp.end(), [&](int a, int b) { return index[a] < index[b]; });
      const auto [first, last] = edgesOf(v);
      bool selfLoop = comp.size() == 1 && std::find(first, last, v) != last;
      if (comp.size() > 1 || selfLoop) {
        // A long cycle names its first few lines only: every line of the
        // cycle carries the message, so a full listing would grow with the
        // square of the cycle's length.
        constexpr size_t kShownInCycle = 8;
        std::vector<std::string> shown;
        for (int m : comp) shown.push_back(nameAt(m));
        // A cycle of 20 shows six names and a marker, then the first name again to close the loop.
        if (shown.size() > kShownInCycle) {
          shown.resize(kShownInCycle - 2);
          shown.push_back("\u2026");
        }
        std::string msg = "Circular definition: " + joinNames(shown, " \u2192 ") + " \u2192 " + nameAt(comp[0]);
        for (int m : comp) problems_[static_cast<size_t>(ownerLines_[m])] = MathError(msg);
      }
    };
    for (int root = 0; root < owned; ++root) {
      if (index[root] >= 0) continue;
      frames.assign(1, {root, 0});
      index[root] = low[root] = counter++;
      stack.push_back(root);
      onStack[root] = 1;
      while (!frames.empty()) {
        auto& [v, next] = frames.back();
        const auto [first, last] = edgesOf(v);
        // An unvisited target becomes a new frame, one still on the stack lowers v's low link, and
        // one in a finished component is ignored.
        if (next < static_cast<size_t>(last - first)) {
          const int w = first[static_cast<std::ptrdiff_t>(next++)];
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
        // v is copied before pop_back because the binding refers into the popped frame.
        int done = v;
        frames.pop_back();
        // A name whose low link equals its index roots a component; its low link then flows up to
        // the parent.
        if (low[done] == index[done]) component(done);
        if (!frames.empty()) {
          const int parent = frames.back().first;
          low[parent] = std::min(low[parent], low[done]);
        }
      }
    }
  }
  // Kept from one recomputation to the next, except by a worksheet moved
  // since: the environment still points at the one it was made for.
  auto& env = static_cast<WorksheetEnv&>(*env_);
  if (env.sheet() == this) env.reset();
  else env_ = std::make_unique<WorksheetEnv>(*this);
  // Cached graph data came from the old lines, so it is dropped.
  graphCache_.reset();
  graphIssues_.clear();
  std::vector<std::string> changed;
  for (size_t k = 0; k < lines; ++k) {
    std::optional<LineResult>& old = results_[k];
    // previous_ lets resultFor see the line's last result and is cleared on both exits, so it
    // never points at a stale result.
    previous_ = old ? &*old : nullptr;
    try {
      LineResult r = resultFor(k);
      previous_ = nullptr;
      // Only the value may differ in a result that shows the same.
      if (old && sameShownResult(*old, r)) {
        old->value = std::move(r.value);
      } else {
        changed.push_back(entries_[k].first);
        old = std::move(r);
      }
    } catch (...) {
      previous_ = nullptr;
      throw;
    }
  }
  return changed;
}

}  // namespace vellumo
