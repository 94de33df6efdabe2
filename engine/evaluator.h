#pragma once
// The tree-walking evaluator: gives a Node its Value.
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/ast.h"
#include "engine/value.h"

namespace vellumo {

struct UserFunction {
  std::vector<std::string> params;
  NodePtr body;
};

// Room for one Value that is made only when needed. std::optional<Value>
// would do, but GCC fills its whole storage with zeros when it is made, and
// evaluation sets aside a few of these for every operator.
class ValueRoom {
 public:
  ValueRoom() noexcept {}
  ~ValueRoom() { reset(); }
  ValueRoom(const ValueRoom&) = delete;
  ValueRoom& operator=(const ValueRoom&) = delete;
  Value& emplace(Value&& v) {
    reset();
    new (&value_) Value(std::move(v));
    full_ = true;
    return value_;
  }
  void reset() noexcept {
    if (full_) value_.~Value();
    full_ = false;
  }
  explicit operator bool() const { return full_; }
  Value& operator*() { return value_; }
  const Value* get() const { return full_ ? &value_ : nullptr; }

 private:
  union {
    Value value_;
  };
  bool full_ = false;
};

// The names a caller supplies. Either lookup may throw MathError or PendingError.
class Env {
 public:
  virtual ~Env() = default;
  virtual std::optional<Value> value(const std::string& name) const = 0;
  virtual std::optional<UserFunction> func(const std::string& name) const = 0;
  // The same lookups for the name of an Ident or Call node; an environment
  // that indexes names by their interned id answers these without the text.
  virtual std::optional<Value> valueOf(const Node& n) const { return value(n.name); }
  virtual std::optional<UserFunction> funcOf(const Node& n) const { return func(n.name); }
  // valueOf and funcOf without a copy: a pointer to what the environment keeps,
  // or into `scratch` when it keeps nothing; nullptr when there is nothing.
  virtual const Value* findValue(const Node& n, ValueRoom& scratch) const {
    std::optional<Value> v = valueOf(n);
    return v ? &scratch.emplace(std::move(*v)) : nullptr;
  }
  virtual const UserFunction* findFunc(const Node& n, std::optional<UserFunction>& scratch) const {
    scratch = funcOf(n);
    return scratch ? &*scratch : nullptr;
  }
};

// Answers nothing to both lookups.
const Env& emptyEnv();

// An environment over two maps, falling back to an optional parent.
class MapEnv : public Env {
 public:
  explicit MapEnv(const Env* parent = nullptr) : parent_(parent) {}
  MapEnv& set(const std::string& name, Value v);
  MapEnv& define(const std::string& name, std::vector<std::string> params, NodePtr body);
  std::optional<Value> value(const std::string& name) const override;
  std::optional<UserFunction> func(const std::string& name) const override;

 private:
  const Env* parent_;
  std::map<std::string, Value> values_;
  std::map<std::string, UserFunction> funcs_;
};

// An environment of two callbacks (either may be empty: answers nothing).
class FunctionEnv : public Env {
 public:
  using ValueFn = std::function<std::optional<Value>(const std::string&)>;
  using FuncFn = std::function<std::optional<UserFunction>(const std::string&)>;
  FunctionEnv(ValueFn value, FuncFn func) : valueFn_(std::move(value)), funcFn_(std::move(func)) {}
  std::optional<Value> value(const std::string& name) const override {
    return valueFn_ ? valueFn_(name) : std::nullopt;
  }
  std::optional<UserFunction> func(const std::string& name) const override {
    return funcFn_ ? funcFn_(name) : std::nullopt;
  }

 private:
  ValueFn valueFn_;
  FuncFn funcFn_;
};

struct ScalarEntry;
struct ValueEntry;

// What the built-in tables hold under a call's name, looked up once per
// interned name: evaluating and walking lines asks this of every call.
struct BuiltinInfo {
  const ScalarEntry* scalar = nullptr;
  const ValueEntry* entry = nullptr;  // a matrix function, a shape or a statistic, in that order
  bool special = false;               // isSpecialForm
  bool symbolic = false;              // isSymbolicOperation
  std::optional<int> logN;            // log_N, as the evaluator reads N
  bool logBase = false;               // log_N, as the built-in tables read N
};
const BuiltinInfo& builtinInfo(const Node& n);

// Symbolic operations: answered by the worksheet through the symbolic engine.
bool isSymbolicOperation(const std::string& name);
// seq, iterate, cobweb, slopefield, vectorfield, piecewise, if, and, or.
bool isSpecialForm(const std::string& name);
// The language's constants: pi, tau, e, i, inf.
bool isConstantName(const std::string& name);

class Evaluator {
 public:
  explicit Evaluator(Settings settings);

  Value eval(const NodePtr& node, const Env& env);
  void check(const Value& value, const std::string& what) const;
  Value piecewise(const std::vector<NodePtr>& args, const Env& env);
  bool holds(const NodePtr& condition, const Env& env);
  Value list(const std::vector<Value>& values) const;
  Complex pow(const Complex& base, const Complex& exponent) const;
  Value ident(const std::string& name, const Env& env);
  Value single(const std::string& name, const Env& env) const;
  Value call(const Node& node, const Env& env);
  bool multiplies(const std::string& name, const Env& env) const;
  double realArg(const NodePtr& node, const Env& env, const std::string& what);
  Value seq(const std::vector<NodePtr>& args, const Env& env);
  Value sumRange(const std::vector<NodePtr>& args, const Env& env);
  std::string functionArg(const std::string& name, const NodePtr& f, const Env& env) const;
  Value iterate(const std::string& name, const std::vector<NodePtr>& args, const Env& env);
  static void checkArity(const std::string& name, int min, int max, int count);
  Value applyScalar(const std::string& name, const std::vector<Value>& args,
                    const std::function<Complex(const std::vector<Complex>&, const Settings&)>& f) const;

  const Settings& settings() const { return settings_; }

  // Bound on nested evaluation across all evaluators of a thread (deep trees,
  // recursive user functions, lines that evaluate other lines).
  static constexpr int kMaxDepth = 400;

 private:
  Value evalBinary(const Node& node, const Env& env);
  // The value of an operand: where the environment keeps it for a name, else
  // evaluated into `hold`.
  const Value& operand(const NodePtr& node, const Env& env, ValueRoom& hold);
  // ident once the environment has answered nothing for the whole name.
  Value unboundIdent(const std::string& name, const Env& env);
  Value callUser(const std::string& name, const UserFunction& fn, const std::vector<NodePtr>& args, const Env& env);
  // One step of iterate/cobweb: the named function at x.
  Value applyOne(const std::string& name, const Complex& x, const Env& env);
  Settings settings_;
};

Value evaluate(const NodePtr& node, const Env& env = emptyEnv(), const Settings& settings = {});

// `power` is the complex power used for "^".
Value arithmetic(const std::string& op, const Value& a, const Value& b,
                 const std::function<Complex(const Complex&, const Complex&)>& power);
Value negate(const Value& v);
bool valuesEqual(const Value& a, const Value& b);
bool compareValues(const std::string& op, const Value& a, const Value& b);
bool conditionHolds(const std::string& op, double x, double y);

// xy → [x, y] when each letter is known; the name alone when it is known itself.
std::optional<std::vector<std::string>> splitName(const std::string& name,
                                                  const std::function<bool(const std::string&)>& known);

}  // namespace vellumo
