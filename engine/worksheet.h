#pragma once
// Many lines that define and use each other, evaluated lazily in dependency
// order, with symbolic hand-offs through a resolver.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/ast.h"
#include "engine/evaluator.h"
#include "engine/graphable.h"
#include "engine/value.h"

namespace vellumo {

struct SymbolicAnswer {
  bool ok = false;
  std::string error;
  std::optional<std::string> expr;
  std::optional<std::string> display;
  std::optional<std::string> approx;
  bool numeric = false;
  bool periodic = false;
  bool constant = false;
  std::optional<std::string> special;
  // integral_steps: the rule tree as compact JSON text, the variable and the
  // two printed bounds of a definite integral (empty otherwise).
  std::optional<std::string> steps;
  std::optional<std::string> var;
  std::vector<std::string> bounds;
};

// Answers symbolic requests; nothing back means pending (the work has started).
class Resolver {
 public:
  virtual ~Resolver() = default;
  virtual std::optional<SymbolicAnswer> resolve(const std::string& op, const std::vector<NodePtr>& args,
                                                const Settings& settings) = 0;
};

enum class LineStatus { Empty, Error, Pending, Value, Function, Symbolic, Relation, Equation, Curve, Solved };
const char* lineStatusName(LineStatus status);

struct LineResult {
  LineStatus status = LineStatus::Empty;
  // error
  std::string message;
  std::optional<int> pos;
  std::vector<std::string> undefinedNames;
  // value: shared with the environment's memo, so a result costs no copy of it
  std::shared_ptr<const Value> value;
  std::string text;  // value, symbolic, solved
  std::optional<std::string> exact;
  bool numeric = false;  // value, solved
  // function
  std::string name;
  std::vector<std::string> params;
  std::optional<std::string> formula;
  // symbolic
  std::optional<std::string> op;
  bool constant = false;
  // relation
  bool holds = false;
  // equation
  std::vector<std::string> unknowns;
  bool graphable = false;
  // curve: polar, surface, parametric or field
  std::string curve;
  // solved
  std::optional<std::string> special;
  bool periodic = false;
};

// Shown results equal: every field but the value itself.
bool sameShownResult(const LineResult& a, const LineResult& b);

struct Definition {
  std::string id;
  std::string name;
  bool isMutable = true;
  std::optional<std::vector<std::string>> params;
  std::string source;
};

struct SymbolicCall {
  std::string op;
  std::vector<NodePtr> args;
  NodePtr at;  // diff of f'(a): the point a, when it is not the parameter itself
};

class Worksheet {
 public:
  explicit Worksheet(Settings settings = {}, Resolver* resolver = nullptr);

  std::vector<std::string> set(const std::string& id, const std::string& source);
  // Sets every line, then recomputes once (a whole file at a time).
  std::vector<std::string> setMany(const std::vector<std::pair<std::string, std::string>>& lines);
  std::vector<std::string> setOrder(const std::vector<std::string>& ids);
  std::vector<std::string> remove(const std::string& id);
  // Both throw MathError with the user's message; return the changed ids.
  std::vector<std::string> setValue(const std::string& name, double x);
  std::vector<std::string> movePoint(const std::string& name, double x, double y,
                                     const std::function<std::string(double)>& fmt = {});
  std::optional<std::string> pointParam(const Statement& definition) const;
  // A mutable value definition whose body is a point of two plain numbers.
  bool isFreePoint(const Statement& definition) const;
  std::vector<std::string> updateSettings(const Settings& settings);
  Settings getSettings() const { return settings_; }
  std::vector<std::string> setResolver(Resolver* resolver);
  std::vector<std::string> refresh();

  const LineResult* result(const std::string& id) const;
  std::optional<std::string> source(const std::string& id) const;
  std::vector<std::string> ids() const;

  const std::vector<Graphable>& graphables();
  std::optional<std::string> graphIssue(const std::string& id);

  std::optional<SymbolicCall> symbolicCall(const std::string& id);
  std::vector<Definition> definitions() const;
  bool known(const std::string& name) const;
  bool isFunction(const std::string& name) const;
  std::vector<std::string> unknownNames(const NodePtr& node, const std::set<std::string>& bound = {}) const;

  NodePtr expand(const NodePtr& node, const std::set<std::string>& bound);
  NodePtr inlineNode(const NodePtr& node, const std::set<std::string>& bound, int depth = 0);
  NodePtr expandedBody(const std::string& id);
  SymbolicAnswer runSymbolic(const std::string& op, const std::vector<NodePtr>& args,
                             const std::set<std::string>& bound = {});
  NodePtr derivative(const Node& call, const std::set<std::string>& bound);

  // The environment of the last recomputation (values memoised per recomputation).
  const Env& env() const;

  struct Entry {
    std::string source;
    std::optional<Statement> stmt;
    std::optional<MathError> parseError;
    // A definition of a built-in name or a symbolic operation (found once, when parsed).
    bool reservedName = false;
  };
  const Entry* entry(const std::string& id) const;

 private:
  friend class WorksheetEnv;
  friend struct GraphableBuilder;
  struct FreeNames {
    // Lines (positions in entries_) whose names are referenced, repeats allowed.
    std::vector<int> refs;
    // Unknown names, repeats allowed and in walk order.
    std::vector<std::string> unknown;
    // Filled in the same walk: needsEngine of the walked tree, with the bound
    // names the walk started from (a sum's index does not count there).
    const std::set<std::string>* outer = nullptr;
    bool engine = false;
  };
  void freeNames(const NodePtr& node, const std::set<std::string>& bound, int depth, FreeNames& out) const;
  // The parts of sum(f, k, a, b) or sum(seq(f, k, a, b)) with k a name.
  struct SumParts {
    NodePtr body, var, lo, hi;
  };
  static std::optional<SumParts> sumParts(const Node& call);
  // A sum whose bounds are not plain numbers (inf, or names nothing defines):
  // the symbolic engine adds it up.
  std::optional<SumParts> symbolicSum(const Node& call, const std::set<std::string>& bound) const;
  bool mentionsInfinity(const NodePtr& node, std::set<std::string>& seen) const;
  // needsSymbolic, counting such sums too.
  bool needsEngine(const NodePtr& node, const std::set<std::string>& bound) const;
  // The symbolic request a call makes by itself: an operation, or a sum as above.
  struct SymbolicRequest {
    std::string op;
    std::vector<NodePtr> args;
    std::set<std::string> bound;
  };
  std::optional<SymbolicRequest> symbolicRequest(const Node& call, const std::set<std::string>& bound) const;
  std::vector<std::string> recompute();
  LineResult resultFor(size_t position);
  LineResult exprResult(const NodePtr& expr);
  // valueText of v, taken from the line's previous result when the value is unchanged.
  std::string shownText(const Value& v) const;
  LineResult relationResult(const Statement& s);
  LineResult defineResult(size_t position, const Statement& s);
  const Statement* ownerStatement(const std::string& name) const;
  // Position of the line that owns the name, or -1.
  int ownerOf(const std::string& name) const;
  const std::string& idAt(int position) const { return entries_[static_cast<size_t>(position)].first; }
  NodePtr expandedBodyAt(int position);
  // env_'s value of a name by its id, shared with the memo.
  std::shared_ptr<const Value> definedValue(int nameId, const std::string& name) const;
  void addProblem(int position, const MathError& e) {
    if (!problems_[static_cast<size_t>(position)]) problems_[static_cast<size_t>(position)] = e;
  }
  bool hasProblem(int position) const { return problems_[static_cast<size_t>(position)].has_value(); }
  // Position in entries_ of the line that owns the name with this id, or -1.
  int ownerPosition(int nameId) const {
    return nameId >= 0 && static_cast<size_t>(nameId) < ownerAt_.size() ? ownerAt_[nameId] : -1;
  }
  const Statement& statementAt(int position) const { return *entries_[position].second.stmt; }
  // isFunction of a call's name, its owner found by id.
  bool isFunctionNamed(const Node& n) const;
  std::string rewriteText(const std::string& oldText, const std::string& newText, bool keepBraces) const;

  void store(const std::string& id, const std::string& source);
  void reindex();

  std::vector<std::pair<std::string, Entry>> entries_;
  std::unordered_map<std::string, size_t> index_;  // id -> position in entries_
  // Everything below that is per line is indexed by position in entries_:
  // a recomputation walks lines by position and never hashes an id.
  std::vector<std::optional<LineResult>> results_;  // from the last recomputation
  const LineResult* previous_ = nullptr;            // the line's old result while resultFor runs
  // Owners by name id: name id -> position in entries_, or -1.
  std::vector<int> ownerAt_;
  std::vector<int> ownerLines_;  // positions of the owners, in owner order
  Settings settings_;
  Resolver* resolver_ = nullptr;
  std::vector<std::optional<MathError>> problems_;
  struct BodyMemo {
    bool filled = false;
    NodePtr node;
    std::optional<MathError> error;
    bool pending = false;
  };
  std::vector<BodyMemo> bodies_;
  // Per line position: 1 when an owned body needs the symbolic engine, 0 when
  // not, -1 when unknown; found by the walk that finds the body's references.
  std::vector<signed char> bodyNeedsEngine_;
  std::unique_ptr<Env> env_;
  std::optional<std::vector<Graphable>> graphCache_;
  std::map<std::string, std::string> graphIssues_;
};

// An implicit definition: `a = 5` and `f(x) = x^2` become definitions.
Statement applyImplicitDefinition(Statement s);
MathError notDefined(std::vector<std::string> names);
bool needsSymbolic(const NodePtr& node);

}  // namespace vellumo
