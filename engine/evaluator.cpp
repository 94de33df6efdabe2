/*
 * Evaluates parsed expression trees to values. eval dispatches on the node type, evalBinary folds
 * operator chains, and call chooses among user functions, special forms, log_N, the built-in
 * tables, fit values and implicit multiplication, in that order. Names are resolved through an
 * Env, and BoundEnv layers parameter and loop-variable bindings over a caller's environment for
 * user functions, seq, sum and iterate. A per-thread depth count, raised by DepthGuard at each
 * evaluation step, bounds recursion across every evaluator on the thread. In real mode, check
 * rejects results that have a nonzero imaginary part and names the operation in its message.
 */
#include "engine/evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/builtins.h"
#include "engine/chain_walk.h"
#include "engine/lexer.h"
#include "engine/matrix.h"
#include "engine/names.h"
#include "engine/numeric.h"

namespace vellumo {

namespace {

// Nested evaluation across every evaluator on this thread: worksheet lookups
// evaluate other lines from inside an evaluation, so one shared count bounds
// the whole stack.
thread_local int tDepth = 0;

// Raises the thread's depth count for its lifetime. One is made per eval, per name or literal
// operand read directly, and per condition tested, so each of these counts against kMaxDepth.
class DepthGuard {
 public:
  DepthGuard() {
    if (++tDepth > Evaluator::kMaxDepth) {
      // A destructor does not run when its constructor throws, so the count is undone here before
      // throwing.
      --tDepth;
      throw MathError("This calculation is nested too deeply");
    }
  }
  ~DepthGuard() { --tDepth; }
  // Not copyable: a copy would decrement the count once more than it was incremented.
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// An environment that answers some names with fixed values and everything
// else (and every function) from its parent. The names are borrowed: they
// outlive the environment (parameters of a function, a seq's variable).
class BoundEnv : public Env {
 public:
  // room reserves space for the expected number of bindings, such as a user function's parameter
  // count.
  explicit BoundEnv(const Env& parent, size_t room = 1) : parent_(parent) { bound_.reserve(room); }
  // Rebinding a name that is already held replaces its value in place, so seq and sum bind their
  // variable afresh at each step in one environment. Only the name's address is stored, so the
  // string must outlive this environment.
  void bind(const std::string& name, Value v) {
    for (auto& [n, val] : bound_) {
      if (*n == name) {
        val = std::move(v);
        return;
      }
    }
    bound_.emplace_back(&name, std::move(v));
  }
  // Bound names shadow the parent's values. Function lookups always go to the parent, so a
  // parameter never hides a function of the same name.
  std::optional<Value> value(const std::string& name) const override {
    if (const Value* v = own(name)) return *v;
    return parent_.value(name);
  }
  std::optional<UserFunction> func(const std::string& name) const override { return parent_.func(name); }
  // The node is matched here by its text; anything unbound goes to the parent, which may use its
  // own indexing.
  std::optional<Value> valueOf(const Node& n) const override {
    if (const Value* v = own(n.name)) return *v;
    return parent_.valueOf(n);
  }
  std::optional<UserFunction> funcOf(const Node& n) const override { return parent_.funcOf(n); }
  // A bound value is returned where it is stored, and scratch is left unused.
  const Value* findValue(const Node& n, ValueRoom& scratch) const override {
    if (const Value* v = own(n.name)) return v;
    return parent_.findValue(n, scratch);
  }
  const UserFunction* findFunc(const Node& n, std::optional<UserFunction>& scratch) const override {
    return parent_.findFunc(n, scratch);
  }

 private:
  // Linear search by string content; the bindings are a function's parameters or one loop
  // variable.
  const Value* own(const std::string& name) const {
    for (const auto& [n, val] : bound_)
      if (*n == name) return &val;
    return nullptr;
  }
  // Borrowed: the parent must outlive this environment, which holds for the stack-local uses in
  // this code.
  const Env& parent_;
  // Pairs of borrowed name pointer and bound value, kept in the order the names were first bound.
  std::vector<std::pair<const std::string*, Value>> bound_;
};

std::string intText(long long n) { return std::to_string(n); }

// Gives the base in a name like log_2 or log_10 (2 or 10). A name with nothing after log_, or with
// any non-digit there, gives nothing.
std::optional<int> logNBase(const std::string& name) {
  if (name.size() <= 4 || name.compare(0, 4, "log_") != 0) return std::nullopt;
  for (size_t k = 4; k < name.size(); ++k) {
    if (name[k] < '0' || name[k] > '9') return std::nullopt;
  }
  return std::atoi(name.c_str() + 4);
}

// True when any built-in table knows the name; used to tell a function written without parentheses
// from an unknown name.
bool isBuiltinTableName(const std::string& name) {
  return findScalar(name) || findMatrix(name) || findShape(name) || findStatistic(name);
}

// Reached only for names isConstantName accepts. A name matching none of the tests falls through
// to positive infinity.
Value constantValue(const std::string& name) {
  if (name == "pi") return Value::real(kPi);
  if (name == "tau") return Value::real(2 * kPi);
  if (name == "e") return Value::real(std::exp(1.0));
  if (name == "i") return Value::number(Complex::I);
  return Value::real(INFINITY);  // inf
}

// Apostrophes for derivative marks in messages: 2 gives f''.
std::string primesText(int primes) { return std::string(static_cast<size_t>(primes), '\''); }

// A list given alone to a function of any number of arguments spreads into
// them: max([1, 5, 3]) is max(1, 5, 3).
void spreadLoneList(std::vector<Value>& values) {
  // Two or more arguments, or a single argument that is not a list, are left unchanged.
  if (values.size() != 1 || !values[0].isList()) return;
  std::vector<Value> spread;
  spread.reserve(values[0].items.size());
  for (const auto& z : values[0].items) spread.push_back(Value::number(z));
  values = std::move(spread);
}

}  // namespace

// Results are cached in a vector indexed by the node's interned name id, grown on demand. The
// first lookup of a name fills its slot, and later lookups return the cached slot.
const BuiltinInfo& builtinInfo(const Node& n) {
  // Per thread, so no lock: the tables never change, and each thread fills
  // its own copy as it meets names.
  thread_local std::vector<std::optional<BuiltinInfo>> known;
  const auto id = static_cast<size_t>(nameIdOf(n));
  // Growing to id + 1 gives each id its own slot; slots for ids not yet met stay empty.
  if (id >= known.size()) known.resize(id + 1);
  std::optional<BuiltinInfo>& slot = known[id];
  if (!slot) {
    BuiltinInfo info;
    const std::string& name = n.name;
    info.scalar = findScalar(name);
    info.entry = findMatrix(name);
    if (!info.entry) info.entry = findShape(name);
    if (!info.entry) info.entry = findStatistic(name);
    info.special = isSpecialForm(name);
    info.symbolic = isSymbolicOperation(name);
    info.logN = logNBase(name);
    info.logBase = logBase(name).has_value();
    slot = info;
  }
  return *slot;
}

// ---------------------------------------------------------------- evaluator

Evaluator::Evaluator(Settings settings) : settings_(settings) {}

// A convenience entry point. The fresh Evaluator holds only the settings, and the depth count is
// per thread, so nothing carries between calls.
Value evaluate(const NodePtr& node, const Env& env, const Settings& settings) {
  Evaluator ev(settings);
  return ev.eval(node, env);
}

namespace {

// Only numbers, lists and matrices are inspected; any other kind is never reported. An entry whose
// isNaN is true is not counted, so undefined results are not mistaken for complex ones.
bool hasNonReal(const Value& value) {
  auto bad = [](const Complex& z) { return z.im != 0 && !z.isNaN(); };
  switch (value.kind) {
    case ValueKind::Num:
      return bad(value.z);
    case ValueKind::List:
      return std::any_of(value.items.begin(), value.items.end(), bad);
    case ValueKind::Matrix:
      return std::any_of(value.data.begin(), value.data.end(), bad);
    default:
      return false;
  }
}

}  // namespace

// Never throws in complex mode. In real mode, any non-real entry throws, with what naming the
// operation in the message.
void Evaluator::check(const Value& value, const std::string& what) const {
  if (!settings_.complex && hasNonReal(value))
    throw MathError(what + " is not a real number (turn on complex mode to see it)");
}

// In real mode, a negative real base with a fractional exponent p/q, q odd and at most 99, is
// taken as a real root. Anything else goes to the complex power, which check may then reject in
// real mode.
Complex Evaluator::pow(const Complex& base, const Complex& exponent) const {
  if (!settings_.complex && base.im == 0 && exponent.im == 0 && base.re < 0 && std::floor(exponent.re) != exponent.re) {
    // Odd roots of negative reals stay real: (−8)^(1/3) = −2, (−8)^(2/3) = 4.
    const double e = exponent.re;
    // Searches odd denominators n for which e·n is whole within 1e-9. For e = 2/3, n = 3 gives m =
    // 2 and r = 8^(2/3) = 4, and m is even, so the result is 4. For e = 0.5 no odd n works, so the
    // complex power answers.
    for (int n = 3; n <= 99; n += 2) {
      double m = std::round(e * n);
      if (std::fabs(e * n - m) < 1e-9) {
        double r = realPow(-base.re, e);
        // The sign follows the numerator's parity: an odd m keeps the base's negative sign.
        return Complex(std::fmod(m, 2.0) != 0 ? -r : r, 0);
      }
    }
  }
  return base.pow(exponent);
}

Value Evaluator::eval(const NodePtr& node, const Env& env) {
  // A null child means the expression stopped early; it is reported as an error rather than
  // dereferenced.
  if (!node) throw MathError("Expression ends too early");
  // Each node counts one level for as long as its evaluation runs.
  DepthGuard guard;
  const Node& n = *node;
  switch (n.type) {
    case NodeType::Num:
      // The literal's base travels with the value when there is one; zero means none.
      return Value::number(Complex(n.value, 0), n.base ? std::optional<int>(n.base) : std::nullopt);
    case NodeType::Ident: {
      ValueRoom scratch;
      // A value the environment wrote into scratch is moved out; a value it points to in its own
      // storage is copied.
      if (const Value* v = env.findValue(n, scratch)) return v == scratch.get() ? std::move(*scratch) : *v;
      return unboundIdent(n.name, env);
    }
    case NodeType::List: {
      std::vector<Value> values;
      values.reserve(n.items.size());
      for (const auto& item : n.items) values.push_back(eval(item, env));
      return list(values);
    }
    case NodeType::Unary:
      return negate(eval(n.arg, env));
    case NodeType::Abs: {
      Value v = eval(n.arg, env);
      // The |…| of a list is its Euclidean length: |[3, 4]| = sqrt(9 + 16) = 5.
      if (v.isList()) {
        double s = 0;
        for (const auto& z : v.items) {
          double m = z.abs();
          s += m * m;
        }
        return Value::real(std::sqrt(s));
      }
      if (v.isMatrix()) throw MathError("|A| is ambiguous for a matrix: write det(A)");
      if (v.isNum()) return Value::real(v.z.abs());
      throw MathError("|\xE2\x80\xA6| works on numbers and lists, not " + typeWord(v));
    }
    case NodeType::Factorial: {
      Value v = eval(n.arg, env);
      // Also applied to each list item, so a single item with an imaginary part fails the whole
      // list.
      auto fact = [](const Complex& z) {
        if (z.im != 0) throw MathError("! needs a real number");
        return Complex(factorialOf(z.re), 0);
      };
      if (v.isNum()) return Value::number(fact(v.z));
      if (v.isList()) {
        std::vector<Complex> items;
        items.reserve(v.items.size());
        for (const auto& z : v.items) items.push_back(fact(z));
        return Value::list(std::move(items));
      }
      throw MathError("! works on numbers and lists, not " + typeWord(v));
    }
    case NodeType::Call:
      return call(n, env);
    case NodeType::Rel:
      // Relations are read by holds inside cases; evaluating one anywhere else is an error.
      throw MathError("A comparison like x = 2 only works inside solve(\xE2\x80\xA6)");
    case NodeType::Tuple: {
      // Only two-element tuples form points, and complex coordinates are refused.
      if (n.items.size() != 2) throw MathError("A point has two coordinates: (x, y)");
      Value x = eval(n.items.at(0), env);
      Value y = eval(n.items.at(1), env);
      if (!x.isRealNumber() || !y.isRealNumber()) throw MathError("A point needs two real numbers: (x, y)");
      return Value::point(x.z.re, y.z.re);
    }
    case NodeType::Binary:
      return evalBinary(n, env);
  }
  throw MathError("Unknown expression");
}

Value Evaluator::evalBinary(const Node& n, const Env& env) {
  // Made once: every arithmetic call below would otherwise wrap it again.
  const std::function<Complex(const Complex&, const Complex&)> power = [this](const Complex& a, const Complex& b) {
    // Sends ^ inside lists and matrices through pow, so they follow its real-root rule too.
    return pow(a, b);
  };
  if (!n.left || !n.right) throw MathError("Expression ends too early");  // only hand-built trees
  // Power is handled apart from the chain below: it has its own rewrites and is never folded with
  // the other operators.
  const bool isPower = n.op.size() == 1 && n.op[0] == '^';
  if (isPower) {
    const Node& l = *n.left;
    // a(b)^2 with a value a means a·b², not (a·b)².
    if (l.type == NodeType::Call && l.primes == 0 && l.args.size() == 1 && multiplies(l.name, env)) {
      // With a = 3, a(2)^2 becomes 3·(2^2) = 12 rather than (3·2)^2 = 36. This applies only when
      // multiplies says the call's name splits into known values.
      NodePtr rewritten = Node::binary("*", Node::ident(l.name), Node::binary("^", l.args[0], n.right));
      return eval(rewritten, env);
    }
    // A^T is the transpose unless a line defines T.
    if (n.right->type == NodeType::Ident && n.right->name == "T" && !env.value("T")) {
      // Only a value named T disables this. Without one, a matrix is transposed and a list [1, 2,
      // 3] becomes a 3×1 column.
      Value m = eval(n.left, env);
      if (m.isMatrix()) return transpose(m);
      if (m.isList()) return Value::matrix(static_cast<int>(m.items.size()), 1, m.items);
      throw MathError("^T needs a matrix, not " + typeWord(m));
    }
    // Names are read where the environment keeps them; only computed operands are built in these
    // rooms.
    ValueRoom holdBase, holdExponent;
    const Value& a = operand(n.left, env, holdBase);
    const Value& b = operand(n.right, env, holdExponent);
    Value r = arithmetic("^", a, b, power);
    check(r, "This power");
    return r;
  }
  // A left-leaning chain such as 1+2+…+n is folded in a loop, so its length
  // does not count as nesting.
  ChainLinks link;
  // link[0] is n, and each push adds the left child, so link.back() ends as the deepest binary
  // node of the chain. A power node ends the chain and is evaluated as an ordinary operand.
  link.push(&n);
  while (true) {
    const Node& l = *link.back()->left;
    // A left child that lacks either side also ends the chain; side then sends it to eval, which
    // reports it.
    if (l.type == NodeType::Binary && !(l.op.size() == 1 && l.op[0] == '^') && l.left && l.right) {
      link.push(&l);
    } else {
      break;
    }
  }
  // Most chains are sums and products of numbers and of names of numbers:
  // those combine as plain complex numbers, and a name's value is read where
  // the environment keeps it, never copied.
  struct Side {
    const Value* value;  // nullptr for a number literal
    Complex z;
    bool num;
  };
  // Number literals are read straight from the node. Anything else goes through operand, which may
  // point at the environment's own copy.
  auto side = [&](const NodePtr& p, ValueRoom& hold) -> Side {
    if (p && p->type == NodeType::Num) {
      DepthGuard guard;  // counted as eval counts a literal
      return {nullptr, Complex(p->value, 0), true};
    }
    const Value& v = operand(p, env, hold);
    return {&v, v.z, v.isNum()};
  };
  // holdLeft keeps the first operand and holdRight each right operand in turn. The two number
  // rooms wrap the running or right complex into a Value only when arithmetic needs one.
  ValueRoom holdLeft, holdRight, leftNumber, rightNumber;
  // Left before right, as written: the first failure is the one reported.
  const Side first = side(link.back()->left, holdLeft);
  Complex z = first.z;
  bool num = first.num;
  const Value* held = num ? nullptr : first.value;  // the result so far while it is the first side
  ValueRoom acc;                                    // the result so far, once it is no plain number
  // Applies the operators from the innermost link outward, which is left to right as written. For
  // 1+2+3: z = 1; the inner link adds 2, giving 3; the outer link adds 3, giving 6, with no Value
  // built.
  for (size_t k = link.size(); k-- > 0;) {
    const std::string& op = link[k]->op;
    // The previous right operand has already been combined, so its room is emptied for this one.
    holdRight.reset();
    const Side right = side(link[k]->right, holdRight);
    const char c = op.size() == 1 ? op[0] : '\0';
    if (num && right.num && (c == '+' || c == '-' || c == '*' || c == '/')) {
      // What arithmetic gives two numbers, without building either.
      z = c == '+' ? z.add(right.z) : c == '-' ? z.sub(right.z) : c == '*' ? z.mul(right.z) : z.div(right.z);
      continue;
    }
    // The left side is the accumulated non-number if there is one, else the first operand where it
    // is kept, else the running number wrapped into a Value.
    const Value& a = acc ? *acc : held ? *held : leftNumber.emplace(Value::number(z));
    const Value& b = right.value ? *right.value : rightNumber.emplace(Value::number(right.z));
    Value next = arithmetic(op, a, b, power);
    held = nullptr;
    num = next.isNum();
    z = next.z;
    // Once a result is a number again, later links can use the plain-number path. A list or matrix
    // result stays in acc for the next arithmetic call.
    if (num) acc.reset();
    else acc.emplace(std::move(next));
  }
  return acc ? std::move(*acc) : Value::number(z);
}

// The returned reference points either into the environment or into hold, so it is valid only
// while both last and hold is not reused.
const Value& Evaluator::operand(const NodePtr& p, const Env& env, ValueRoom& hold) {
  if (p && p->type == NodeType::Ident) {
    DepthGuard guard;  // counted as eval counts a name
    if (const Value* v = env.findValue(*p, hold)) return *v;
    return hold.emplace(unboundIdent(p->name, env));
  }
  return hold.emplace(eval(p, env));
}

// All numbers make a list. All lists of one nonzero length make a matrix row by row, so [[1, 2],
// [3, 4]] is 2×2 with data 1, 2, 3, 4. Mixed kinds, empty rows or rows of different lengths throw,
// and [] alone is the empty list.
Value Evaluator::list(const std::vector<Value>& values) const {
  if (values.empty()) return Value::list({});
  bool allNum = true, allList = true;
  for (const auto& v : values) {
    allNum = allNum && v.isNum();
    allList = allList && v.isList();
  }
  if (allNum) {
    std::vector<Complex> items;
    items.reserve(values.size());
    for (const auto& v : values) items.push_back(v.z);
    return Value::list(std::move(items));
  }
  if (allList) {
    size_t cols = values[0].items.size();
    std::vector<Complex> data;
    for (const auto& v : values) {
      if (cols == 0 || v.items.size() != cols) {
        throw MathError("Every row of a matrix needs the same number of entries");
      }
      data.insert(data.end(), v.items.begin(), v.items.end());
    }
    return Value::matrix(static_cast<int>(values.size()), static_cast<int>(cols), std::move(data));
  }
  throw MathError("A list holds numbers; a matrix holds rows like [[1, 2], [3, 4]]");
}

// Resolves one part of a split name. The environment is asked first, so a defined e or i wins over
// the constant; then the constants are tried, and an undefined i is refused outside complex mode.
Value Evaluator::single(const std::string& name, const Env& env) const {
  if (auto v = env.value(name)) return *v;
  if (name == "i" && !settings_.complex) throw MathError("i is only available in complex mode");
  if (isConstantName(name)) return constantValue(name);
  throw MathError(name + " is not defined.");
}

Value Evaluator::ident(const std::string& name, const Env& env) {
  // A name that is known as a whole is its own single part: one lookup.
  if (auto v = env.value(name)) return std::move(*v);
  return unboundIdent(name, env);
}

// Constants are tried before splitting, so pi is never read as p·i. Otherwise every part must be a
// known constant or value, and the parts are multiplied left to right: xy with x = 2 and y = 3
// gives 6.
Value Evaluator::unboundIdent(const std::string& name, const Env& env) {
  if (isConstantName(name)) {
    if (name == "i" && !settings_.complex) throw MathError("i is only available in complex mode");
    return constantValue(name);
  }
  auto known = [&env](const std::string& n) { return isConstantName(n) || env.value(n).has_value(); };
  auto parts = splitName(name, known);
  if (!parts) {
    // A name that does not split but names a function gets a hint to call it.
    if (env.func(name) || isBuiltinTableName(name)) {
      throw MathError(name + " is a function: write " + name + "(x)");
    }
    // The longest name that fits wins: asinhx means asinh(x), not asin(hx).
    std::string best;
    // Picks the longest scalar name that prefixes the whole name. If sin is one, sinx suggests
    // sin(x).
    for (const auto& prefix : scalarNames()) {
      if (prefix.size() < name.size() && prefix.size() > best.size() && name.compare(0, prefix.size(), prefix) == 0)
        best = prefix;
    }
    if (!best.empty())
      throw MathError(name + " is not defined. Did you mean " + best + "(" + name.substr(best.size()) + ")?");
    throw MathError(name + " is not defined.");
  }
  auto power = [this](const Complex& a, const Complex& b) { return pow(a, b); };
  Value acc = single((*parts)[0], env);
  for (size_t k = 1; k < parts->size(); ++k) acc = arithmetic("*", acc, single((*parts)[k], env), power);
  return acc;
}

// Decides whether name(…) means implicit multiplication. It never does for anything callable: a
// user function, a built-in, log_N, a special form, a symbolic operation or a fit value. Otherwise
// it does only when the name splits into known parts.
bool Evaluator::multiplies(const std::string& name, const Env& env) const {
  if (env.func(name) || isBuiltinTableName(name) || logNBase(name) || isSpecialForm(name) ||
      isSymbolicOperation(name)) {
    return false;
  }
  auto v = env.value(name);
  if (v && v->kind == ValueKind::Fit) return false;
  auto known = [&env](const std::string& n) { return isConstantName(n) || env.value(n).has_value(); };
  return splitName(name, known).has_value();
}

// For min 2, max 2 and count 1 the message is "takes 2 arguments, got 1". A range such as 1 to 3
// reads "takes 1–3 arguments".
void Evaluator::checkArity(const std::string& name, int min, int max, int count) {
  if (count >= min && count <= max) return;
  std::string n;
  if (min == max) {
    n = intText(min);
  } else if (max == kUnbounded) {
    n = "at least " + intText(min);
  } else {
    n = intText(min) + "\xE2\x80\x93" + intText(max);  // en dash
  }
  bool one = min == 1 && max == 1;
  throw MathError(name + " takes " + n + " argument" + (one ? "" : "s") + ", got " + intText(count));
}

// Maps f element by element. Numbers repeat against each list position, and all lists must share
// one length: f(2, [1, 5]) gives [f(2, 1), f(2, 5)]. With no list, f runs once; lists of length
// zero give an empty list.
Value Evaluator::applyScalar(const std::string& name, const std::vector<Value>& args,
                             const std::function<Complex(const std::vector<Complex>&, const Settings&)>& f) const {
  size_t length = 0;
  bool anyList = false;
  for (const auto& a : args) {
    if (!a.isNum() && !a.isList()) throw MathError(name + " works on numbers and lists, not " + typeWord(a));
    if (a.isList()) {
      if (anyList && a.items.size() != length) throw MathError(name + ": lists have different lengths");
      anyList = true;
      length = a.items.size();
    }
  }
  // One argument vector is reused for every position, refilled before each call to f.
  std::vector<Complex> zs(args.size());
  if (!anyList) {
    for (size_t k = 0; k < args.size(); ++k) zs[k] = args[k].z;
    return Value::number(f(zs, settings_));
  }
  std::vector<Complex> out;
  out.reserve(length);
  for (size_t j = 0; j < length; ++j) {
    for (size_t k = 0; k < args.size(); ++k) zs[k] = args[k].isList() ? args[k].items[j] : args[k].z;
    out.push_back(f(zs, settings_));
  }
  return Value::list(std::move(out));
}

// Arguments are evaluated in order in the caller's environment before the body runs. In the body,
// parameters shadow values, and every other name, functions included, resolves through the
// caller's env.
Value Evaluator::callUser(const std::string& name, const UserFunction& fn, const std::vector<NodePtr>& args,
                          const Env& env) {
  if (args.size() != fn.params.size()) {
    size_t n = fn.params.size();
    throw MathError(name + " takes " + intText(static_cast<long long>(n)) + " argument" + (n == 1 ? "" : "s") +
                    ", got " + intText(static_cast<long long>(args.size())));
  }
  BoundEnv inner(env, args.size());
  for (size_t k = 0; k < args.size(); ++k) inner.bind(fn.params[k], eval(args[k], env));
  return eval(fn.body, inner);
}

// The order of checks sets precedence: a user function hides a built-in of the same name. A name
// that is no function is tried as a fit value, then as implicit multiplication.
Value Evaluator::call(const Node& node, const Env& env) {
  const std::string& name = node.name;
  const auto& args = node.args;
  const int count = static_cast<int>(args.size());

  // Derivative marks and symbolic operations have no numeric evaluation here.
  if (node.primes > 0 || builtinInfo(node).symbolic) {
    throw MathError(name + primesText(node.primes) + " needs the symbolic engine");
  }
  {
    std::optional<UserFunction> scratch;
    // scratch holds the function when the environment cannot point at its own copy, and it must
    // live through callUser.
    if (const UserFunction* fn = env.findFunc(node, scratch)) return callUser(name, *fn, args, env);
  }
  const BuiltinInfo& builtin = builtinInfo(node);
  // One cheap test keeps the common built-in calls from comparing their name
  // with every special form in turn.
  if (builtin.special) {
    if (name == "piecewise" || name == "if") return piecewise(args, env);
    if (name == "and" || name == "or") {
      throw MathError(name + " joins conditions inside cases, like {x > 0 and x < 2: 1, 0}");
    }
    if (name == "seq") return seq(args, env);
    if (name == "iterate" || name == "cobweb") return iterate(name, args, env);
    if (name == "slopefield" || name == "vectorfield") {
      throw MathError(name + " is drawn on the graph and has no value of its own");
    }
  }
  // Only the four-argument form is the ranged sum; other argument counts go to the tables.
  if (count == 4 && name == "sum") return sumRange(args, env);
  if (auto base = builtin.logN) {
    if (count != 1) throw MathError(name + " takes 1 argument");
    Value v = eval(args[0], env);
    // Dividing natural logs changes the base: log_2(8) = ln 8 / ln 2 = 3.
    const Complex lnN(std::log(static_cast<double>(*base)), 0);
    Value r;
    if (v.isNum()) {
      r = Value::number(v.z.log().div(lnN));
    } else if (v.isList()) {
      std::vector<Complex> items;
      items.reserve(v.items.size());
      for (const auto& z : v.items) items.push_back(z.log().div(lnN));
      r = Value::list(std::move(items));
    } else {
      throw MathError(name + " works on numbers and lists, not " + typeWord(v));
    }
    check(r, name);
    return r;
  }
  // Named in a message only: most calls are fine, so the text is built on failure.
  auto checkCall = [&](const Value& r) {
    if (!settings_.complex && hasNonReal(r))
      check(r, name + (count > 1 ? "(\xE2\x80\xA6, \xE2\x80\xA6)" : "(\xE2\x80\xA6)"));
  };
  if (const ValueEntry* entry = builtin.entry) {
    checkArity(name, entry->minArgs, entry->maxArgs, count);
    std::vector<Value> values;
    values.reserve(args.size());
    for (const auto& a : args) values.push_back(eval(a, env));
    Value r = entry->fn(values, settings_);
    checkCall(r);
    return r;
  }
  if (const ScalarEntry* scalar = builtin.scalar) {
    if (count == 1) {
      // One number in, one out: no list to spread or to map over.
      ValueRoom hold;
      const Value& v = operand(args[0], env, hold);
      if (v.isNum()) {
        checkArity(name, scalar->minArgs, scalar->maxArgs, 1);
        // Reused across calls on this thread, so a one-number call allocates no vector.
        thread_local std::vector<Complex> one(1);  // the table functions never evaluate, so never reenter
        one[0] = v.z;
        Value r = Value::number(scalar->fn(one, settings_));
        checkCall(r);
        return r;
      }
      std::vector<Value> values;
      // A computed operand is moved out of hold; one read from the environment is copied.
      values.push_back(hold ? std::move(*hold) : v);
      // Only functions of any number of arguments spread a lone list; the others map over it.
      if (scalar->maxArgs == kUnbounded) spreadLoneList(values);
      checkArity(name, scalar->minArgs, scalar->maxArgs, static_cast<int>(values.size()));
      Value r = applyScalar(name, values, scalar->fn);
      checkCall(r);
      return r;
    }
    std::vector<Value> values;
    values.reserve(args.size());
    for (const auto& a : args) values.push_back(eval(a, env));
    if (scalar->maxArgs == kUnbounded) spreadLoneList(values);
    checkArity(name, scalar->minArgs, scalar->maxArgs, static_cast<int>(values.size()));
    Value r = applyScalar(name, values, scalar->fn);
    checkCall(r);
    return r;
  }
  auto own = env.value(name);
  // A name whose value is a fit is called like a function of one real variable, and it is also
  // mapped over a list.
  if (own && own->kind == ValueKind::Fit) {
    if (count != 1) throw MathError(name + " takes 1 argument");
    Value v = eval(args[0], env);
    auto at = [&](const Complex& z) {
      if (z.im != 0) throw MathError(name + " needs a real number");
      return Complex(applyFit(own->fit, z.re), 0);
    };
    if (v.isNum()) return Value::number(at(v.z));
    if (v.isList()) {
      std::vector<Complex> items;
      items.reserve(v.items.size());
      for (const auto& z : v.items) items.push_back(at(z));
      return Value::list(std::move(items));
    }
    throw MathError(name + " works on numbers and lists, not " + typeWord(v));
  }
  auto known = [&env](const std::string& n) { return isConstantName(n) || env.value(n).has_value(); };
  // The last resort: a(b + 1) and 2x(x + 1) multiply the split name by the argument. A call with
  // more than one argument is never read this way.
  if (count == 1 && splitName(name, known)) {
    // Implicit multiplication written like a call: a(b + 1), 2x(x + 1).
    Value left = ident(name, env);
    Value right = eval(args[0], env);
    return arithmetic("*", left, right, [this](const Complex& a, const Complex& b) { return pow(a, b); });
  }
  throw MathError(name + " is not defined");
}

// Arguments alternate condition and value. The first condition that holds picks its value, and
// later conditions are not evaluated. An odd count leaves a final default: if(x < 0, -x, x) gives
// x when x ≥ 0.
Value Evaluator::piecewise(const std::vector<NodePtr>& args, const Env& env) {
  size_t pairs = args.size() / 2;
  for (size_t k = 0; k < pairs; ++k) {
    if (holds(args[2 * k], env)) return eval(args[2 * k + 1], env);
  }
  if (args.size() % 2 == 1) return eval(args.back(), env);
  throw MathError("No case covers this value");
}

// and stops at the first false and or at the first true; with no arguments, and holds and or does
// not. Comparisons need real numbers on both sides.
bool Evaluator::holds(const NodePtr& condition, const Env& env) {
  DepthGuard guard;
  const Node& c = *condition;
  if (c.type == NodeType::Call && (c.name == "and" || c.name == "or") && c.primes == 0) {
    bool isAnd = c.name == "and";
    for (const auto& a : c.args) {
      bool h = holds(a, env);
      if (isAnd && !h) return false;
      if (!isAnd && h) return true;
    }
    return isAnd;
  }
  if (c.type == NodeType::Rel) {
    Value l = eval(c.left, env);
    Value r = eval(c.right, env);
    if (!l.isRealNumber() || !r.isRealNumber()) throw MathError("A condition compares real numbers");
    return conditionHolds(c.op, l.z.re, r.z.re);
  }
  throw MathError("A case needs a condition, like x < 0");
}

double Evaluator::realArg(const NodePtr& node, const Env& env, const std::string& what) {
  Value v = eval(node, env);
  if (!v.isRealNumber()) throw MathError(what + " needs a real number there");
  return v.z.re;
}

// The step must point from the start towards the end; equal bounds give one term.
Value Evaluator::seq(const std::vector<NodePtr>& args, const Env& env) {
  if (args.size() < 4 || args.size() > 5 || !args[1] || args[1]->type != NodeType::Ident || !args[0]) {
    throw MathError("Write seq(expression, n, from, to), like seq(n^2, n, 1, 10)");
  }
  const std::string& var = args[1]->name;
  double from = realArg(args[2], env, "seq");
  double to = realArg(args[3], env, "seq");
  double step = args.size() == 5 ? realArg(args[4], env, "seq") : 1.0;
  double span = to - from;
  if (step == 0 || (span > 0 && step < 0) || (span < 0 && step > 0)) {
    throw MathError("seq: the step must head from the start towards the end");
  }
  // The 1e-9 lets a span a hair short of a whole number of steps still reach the end. From 0 to 1
  // by 0.25 gives 4 + 1 = 5 terms.
  double count = std::floor(span / step + 1e-9) + 1;
  if (count > 10000) throw MathError("seq makes at most 10000 terms");
  std::vector<Complex> terms;
  if (!(count >= 1)) return Value::list(std::move(terms));  // NaN bounds give no terms
  const int n = static_cast<int>(count);
  terms.reserve(static_cast<size_t>(n));
  BoundEnv inner(env);
  for (int k = 0; k < n; ++k) {
    // Each value is from + k·step rather than a running sum, so rounding does not build up over
    // many terms.
    inner.bind(var, Value::real(from + k * step));
    Value t = eval(args[0], inner);
    if (!t.isNum()) throw MathError("seq: each term must be a number");
    terms.push_back(t.z);
  }
  return Value::list(std::move(terms));
}

// sum(f, k, a, b) with numbers for bounds: added term by term, without
// building the list that sum(seq(...)) would.
Value Evaluator::sumRange(const std::vector<NodePtr>& args, const Env& env) {
  // The caller passes exactly four arguments, so indexes up to 3 exist.
  if (!args[0] || !args[1] || args[1]->type != NodeType::Ident) {
    throw MathError("Write sum(expression, k, from, to), like sum(k^2, k, 1, 10)");
  }
  const std::string& var = args[1]->name;
  double from = realArg(args[2], env, "sum");
  double to = realArg(args[3], env, "sum");
  Complex total(0, 0);
  // An empty or undefined range sums to 0 rather than failing.
  if (std::isnan(from) || std::isnan(to) || to < from) return Value::number(total);
  // The step is always 1 and the span is floored. sum(k^2, k, 1, 3) takes 3 terms, 1 + 4 + 9 = 14;
  // with bounds 1 and 2.5 it takes k = 1 and 2.
  double count = std::floor(to - from + 1e-9) + 1;
  if (count > 1e6) throw MathError("sum adds at most 1000000 terms");
  const int n = static_cast<int>(count);
  BoundEnv inner(env);
  for (int k = 0; k < n; ++k) {
    inner.bind(var, Value::real(from + k));
    Value t = eval(args[0], inner);
    if (!t.isNum()) throw MathError("sum: each term must be a number");
    total = total.add(t.z);
  }
  Value r = Value::number(total);
  // The real-mode check runs once, on the total.
  check(r, "sum(\xE2\x80\xA6)");
  return r;
}

// Accepts a user function of exactly one parameter, a scalar table function or a fit value. A user
// function with another parameter count is refused even when a built-in shares its name.
std::string Evaluator::functionArg(const std::string& name, const NodePtr& f, const Env& env) const {
  if (!f || f->type != NodeType::Ident) {
    throw MathError(name + " needs the name of a function of one variable, like f");
  }
  const std::string& fname = f->name;
  if (auto fn = env.func(fname)) {
    if (fn->params.size() == 1) return fname;
  } else if (findScalar(fname)) {
    return fname;
  } else if (auto v = env.value(fname); v && v->kind == ValueKind::Fit) {
    return fname;
  }
  throw MathError(name + " needs the name of a function of one variable; " + fname + " isn't one");
}

// Tries the same three kinds in the same order as functionArg; a fit at a complex x gives NaN.
Value Evaluator::applyOne(const std::string& fname, const Complex& x, const Env& env) {
  Value arg = Value::number(x);
  Value r;
  if (auto fn = env.func(fname)) {
    BoundEnv inner(env);
    inner.bind(fn->params[0], arg);
    r = eval(fn->body, inner);
  } else if (const ScalarEntry* scalar = findScalar(fname)) {
    checkArity(fname, scalar->minArgs, scalar->maxArgs, 1);
    r = applyScalar(fname, {arg}, scalar->fn);
  } else if (auto v = env.value(fname); v && v->kind == ValueKind::Fit) {
    r = Value::real(x.im == 0 ? applyFit(v->fit, x.re) : NAN);
  }
  return r;
}

// Returns steps + 1 values, beginning with start: with f(x) = 2x, iterate(f, 0.5, 2) gives [0.5,
// 1, 2]. A step with no real result continues from NaN instead of stopping.
Value Evaluator::iterate(const std::string& name, const std::vector<NodePtr>& args, const Env& env) {
  if (args.size() != 3) throw MathError("Write " + name + "(f, start, steps), like " + name + "(f, 0.5, 20)");
  std::string fname = functionArg(name, args[0], env);
  double start = realArg(args[1], env, name);
  double steps = realArg(args[2], env, name);
  // Written as a negated test so that NaN steps are rejected too.
  if (!(steps >= 0 && steps <= 10000 && std::floor(steps) == steps)) {
    throw MathError(name + ": the number of steps must be a whole number from 0 to 10000");
  }
  std::vector<Complex> xs;
  xs.reserve(static_cast<size_t>(steps) + 1);
  Complex x(start, 0);
  xs.push_back(x);
  for (int k = 0; k < static_cast<int>(steps); ++k) {
    Value r = applyOne(fname, x, env);
    x = r.isRealNumber() ? r.z : Complex(NAN, 0);
    xs.push_back(x);
  }
  return Value::list(std::move(xs));
}

}  // namespace vellumo
