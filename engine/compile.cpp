/*
 * Turns parsed expression trees into closures that can be evaluated many times cheaply:
 * RealCompiler builds functions of an array of doubles, one slot per graph variable, and
 * ComplexCompiler builds functions of a single complex value. Both walk the tree recursively. They
 * resolve identifiers against their context, inline user functions by substituting their
 * parameters, and map built-in names to closures over the standard math library. Problems found
 * while compiling throw MathError; several out-of-domain inputs at run time give NaN instead. Two
 * counters bound the work: `depth` counts nested user-function inlining and `tree` counts tree
 * levels.
 */
#include "engine/compile.h"

#include "engine/chain_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "engine/builtins.h"
#include "engine/numeric.h"

namespace vellumo {

// Linear search, so when a name appears twice the first slot wins; the index is the position in
// the array that compiled real closures read.
std::optional<size_t> RealContext::slot(const std::string& name) const {
  for (size_t i = 0; i < vars.size(); ++i)
    if (vars[i] == name) return i;
  return std::nullopt;
}

// A missing callback and a callback that throws both count as "no value". The caller then moves on
// to constants, name splitting or the "not defined" error instead of aborting the compile.
std::optional<double> RealContext::valueOf(const std::string& name) const {
  if (!value) return std::nullopt;
  try {
    return value(name);
  } catch (...) {
    return std::nullopt;
  }
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Each inlined user function adds one to `depth`. A self-referring definition such as f(x) = f(x)
// would otherwise expand forever; at 64 levels compiling throws.
constexpr int kMaxInline = 64;
// Guards the compiler's own recursion on deep trees, and so the nesting of the
// compiled closures, which recurse as deep when they run (a thousand levels
// stay well inside the WebAssembly stack; long + - * / chains are flattened).
constexpr int kMaxTreeDepth = 1000;

using R = std::function<double(const double*)>;
using C = std::function<Complex(const Complex&)>;

// Checked only after slots and values, so a variable or defined value named pi or e shadows the
// constant. `inf` exists only on the real side.
std::optional<double> realConstant(const std::string& name) {
  if (name == "pi") return std::numbers::pi;
  if (name == "e") return std::numbers::e;
  if (name == "tau") return 2 * std::numbers::pi;
  if (name == "inf") return kInf;
  return std::nullopt;
}

// Unlike the real side, `i` is the imaginary unit here and `inf` is absent.
std::optional<Complex> complexConstant(const std::string& name) {
  if (name == "pi") return Complex(std::numbers::pi);
  if (name == "e") return Complex(std::numbers::e);
  if (name == "tau") return Complex(2 * std::numbers::pi);
  if (name == "i") return Complex::I;
  return std::nullopt;
}

// True for finite integral values: 3.0 passes, while 2.5, infinity and NaN fail. Gates the count
// arguments of binompdf and poissonpdf.
bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// The one-argument real functions of the plot table.
std::optional<double (*)(double)> unaryReal(const std::string& n) {
  // Built once as a function-local static; capture-free lambdas convert to plain function
  // pointers. ln and sqrt return NaN below zero. round is floor(x + 0.5), so -2.5 gives
  // floor(-2.0) = -2 rather than -3.
  static const std::map<std::string, double (*)(double)> table = {
      {"sinh", [](double x) { return std::sinh(x); }},
      {"cosh", [](double x) { return std::cosh(x); }},
      {"tanh", [](double x) { return std::tanh(x); }},
      {"exp", [](double x) { return std::exp(x); }},
      {"ln", [](double x) { return x < 0 ? kNaN : std::log(x); }},
      {"sqrt", [](double x) { return x < 0 ? kNaN : std::sqrt(x); }},
      {"cbrt", [](double x) { return std::cbrt(x); }},
      {"abs", [](double x) { return std::fabs(x); }},
      {"floor", [](double x) { return std::floor(x); }},
      {"ceil", [](double x) { return std::ceil(x); }},
      {"round", [](double x) { return std::floor(x + 0.5); }},
      {"sign", [](double x) { return std::isnan(x) ? kNaN : static_cast<double>((x > 0) - (x < 0)); }},
      {"factorial", [](double x) { return factorialOf(x); }},
      {"asinh", [](double x) { return std::asinh(x); }},
      {"acosh", [](double x) { return std::acosh(x); }},
      {"atanh", [](double x) { return std::atanh(x); }},
      {"arcsinh", [](double x) { return std::asinh(x); }},
      {"arccosh", [](double x) { return std::acosh(x); }},
      {"arctanh", [](double x) { return std::atanh(x); }},
  };
  auto it = table.find(n);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// Every name RealCompiler::table accepts: the listed trig, multi-argument and distribution names
// plus the unaryReal entries. multiplies() uses it so that sin(x) is never read as sin times x.
bool isRealTableName(const std::string& n) {
  static const char* names[] = {
      "sin",  "cos",  "tan",  "sec",    "csc",       "cot",    "degrees",  "arcsin",   "arccos",    "arctan",
      "asin", "acos", "atan", "arcsec", "arccsc",    "arccot", "asec",     "acsc",     "acot",      "log",
      "root", "min",  "max",  "mod",    "normalpdf", "tpdf",   "chisqpdf", "binompdf", "poissonpdf"};
  for (const char* x : names)
    if (n == x) return true;
  return unaryReal(n).has_value();
}

// Must match ComplexCompiler::table exactly, because that method's last return treats any
// unmatched name as conj; only names on this list ever reach it.
bool isComplexTableName(const std::string& n) {
  static const char* names[] = {"sin",    "cos",    "tan",     "sec",     "csc",    "cot",  "degrees", "arcsin",
                                "arccos", "arctan", "asin",    "acos",    "atan",   "sinh", "cosh",    "tanh",
                                "exp",    "ln",     "log",     "sqrt",    "abs",    "re",   "im",      "arg",
                                "conj",   "arcsec", "arccsc",  "arccot",  "asec",   "acsc", "acot",    "asinh",
                                "acosh",  "atanh",  "arcsinh", "arccosh", "arctanh"};
  for (const char* x : names)
    if (n == x) return true;
  return false;
}

std::string plural(size_t n) { return n == 1 ? "" : "s"; }

// If node is call^power with a single-argument call that multiplies, returns name * (arg ^ power).
NodePtr functionPowerRewrite(const Node& node, const std::function<bool(const std::string&)>& multiplies) {
  // Only rewrites when the callee multiplies, meaning it is a variable or value and not a
  // function. With a = 3, a(x)^2 at x = 2 becomes 3 * 2^2 = 12, not 36; sin(x)^2 is left as a
  // power of the call.
  if (node.type != NodeType::Binary || node.op != "^" || !node.left) return nullptr;
  const Node& l = *node.left;
  if (l.type != NodeType::Call || l.primes != 0 || l.args.size() != 1) return nullptr;
  if (!multiplies(l.name)) return nullptr;
  return Node::binary("*", Node::ident(l.name), Node::binary("^", l.args[0], node.right));
}

// Long left-leaning chains of + - * / (x + x + … + x) compile to one loop over
// their operands, so neither compiling nor running them recurses down their
// length; short chains keep the nested form.
constexpr size_t kFlatChain = 32;
// As in the evaluator: a graph of a longer sum would stall every redraw.
constexpr double kMaxSumTerms = 1e6;

// Follows left operands while they are binary nodes other than ^, top first, so the innermost left
// operand hangs off the last element. The pointers borrow from `top` and stay valid only while it
// lives.
std::vector<const Node*> arithmeticChain(const Node& top) {
  std::vector<const Node*> chain{&top};
  auto link = [](const NodePtr& p) { return p && p->type == NodeType::Binary && p->op != "^" && p->left && p->right; };
  while (link(chain.back()->left)) chain.push_back(chain.back()->left.get());
  return chain;
}

// Holds the context by reference, so the context must outlive compiling. The returned closures
// capture numbers, indices and callables by copy, never the compiler itself.
struct RealCompiler {
  const RealContext& ctx;
  // `k` turns an argument into radians before trig calls, and `kInv` turns inverse-trig results
  // back. In degree mode sin(90) computes sin(90·pi/180) = 1, and asin(1) gives (pi/2)·(180/pi) =
  // 90.
  double k, kInv;  // angle factors

  explicit RealCompiler(const RealContext& c)
      : ctx(c),
        k(c.angle == AngleUnit::Deg ? std::numbers::pi / 180 : 1.0),
        kInv(c.angle == AngleUnit::Deg ? 180 / std::numbers::pi : 1.0) {}

  std::optional<size_t> slot(const std::string& name) const { return ctx.slot(name); }
  std::optional<double> valueOf(const std::string& name) const { return ctx.valueOf(name); }
  std::optional<UserFunction> funcOf(const std::string& name) const { return ctx.funcOf(name); }
  std::optional<std::function<double(double)>> nativeOf(const std::string& name) const {
    return ctx.native ? ctx.native(name) : std::nullopt;
  }

  // Names that carry a function meaning (user function, table entry, log base, native) are calls;
  // only variables and plain values multiply what follows them.
  bool multiplies(const std::string& name) const {
    if (funcOf(name) || isRealTableName(name) || logBase(name) || nativeOf(name)) return false;
    return slot(name).has_value() || valueOf(name).has_value();
  }

  // Every child compile passes `tree + 1`, so nesting past kMaxTreeDepth throws here before the
  // C++ stack runs out. Only inlining a user function raises `depth`.
  R compile(const NodePtr& np, int depth, int tree) {
    if (tree > kMaxTreeDepth) throw MathError("This formula is nested too deeply to graph");
    const Node& n = *np;
    switch (n.type) {
      case NodeType::Num: {
        double v = n.value;
        return [v](const double*) { return v; };
      }
      case NodeType::Ident:
        return ident(n.name);
      case NodeType::Unary: {
        R a = compile(n.arg, depth, tree + 1);
        return [a](const double* x) { return -a(x); };
      }
      case NodeType::Abs: {
        R a = compile(n.arg, depth, tree + 1);
        return [a](const double* x) { return std::fabs(a(x)); };
      }
      case NodeType::Factorial: {
        R a = compile(n.arg, depth, tree + 1);
        return [a](const double* x) { return factorialOf(a(x)); };
      }
      case NodeType::List:
      case NodeType::Tuple:
      case NodeType::Rel:
        throw MathError("Only real-valued formulas can be graphed");
      case NodeType::Binary: {
        // The rewrite runs first, so chain detection and operator dispatch below see the
        // multiplied form.
        if (NodePtr rw = functionPowerRewrite(n, [this](const std::string& s) { return multiplies(s); }))
          return compile(rw, depth, tree + 1);
        if (n.op != "^") {
          auto chain = arithmeticChain(n);
          // Chains of 32 or more links become one loop; shorter ones fall through to the nested
          // form. Operands run in reading order: for ((a + b) * c), acc starts as a, then + b,
          // then * c, which keeps left associativity.
          if (chain.size() >= kFlatChain) {
            R first = compile(chain.back()->left, depth, tree + 1);
            std::vector<std::pair<char, R>> rest;
            for (size_t k = chain.size(); k-- > 0;)
              rest.emplace_back(chain[k]->op[0], compile(chain[k]->right, depth, tree + 1));
            return [first, rest](const double* x) {
              double acc = first(x);
              for (const auto& [op, f] : rest) {
                double b = f(x);
                // Each link keeps its own operator, so mixed chains work; only the first character
                // is compared, and the last branch handles /.
                acc = op == '+' ? acc + b : op == '-' ? acc - b : op == '*' ? acc * b : acc / b;
              }
              return acc;
            };
          }
        }
        R a = compile(n.left, depth, tree + 1);
        R b = compile(n.right, depth, tree + 1);
        if (n.op == "+") return [a, b](const double* x) { return a(x) + b(x); };
        if (n.op == "-") return [a, b](const double* x) { return a(x) - b(x); };
        if (n.op == "*") return [a, b](const double* x) { return a(x) * b(x); };
        if (n.op == "/") return [a, b](const double* x) { return a(x) / b(x); };
        // The only operator left is ^, evaluated through realPower.
        return [a, b](const double* x) { return realPower(a(x), b(x)); };
      }
      case NodeType::Call:
        return call(n, depth, tree);
    }
    throw MathError("Only real-valued formulas can be graphed");
  }

  // Lookup order is slot, then value, then constant. If none matches and splitName breaks the name
  // into two or more known parts, the parts are multiplied left to right, with each part resolved
  // again through this same order.
  R ident(const std::string& name) {
    if (auto s = slot(name)) {
      size_t i = *s;
      return [i](const double* x) { return x[i]; };
    }
    if (auto v = valueOf(name)) {
      double c = *v;
      return [c](const double*) { return c; };
    }
    if (auto c = realConstant(name)) {
      double v = *c;
      return [v](const double*) { return v; };
    }
    auto known = [this](const std::string& s) {
      return slot(s).has_value() || valueOf(s).has_value() || realConstant(s).has_value();
    };
    if (auto parts = splitName(name, known); parts && parts->size() >= 2) {
      R acc = ident((*parts)[0]);
      for (size_t i = 1; i < parts->size(); ++i) {
        R next = ident((*parts)[i]);
        acc = [acc, next](const double* x) { return acc(x) * next(x); };
      }
      return acc;
    }
    // `i` gets its own message because it is a valid name only on the complex side.
    if (name == "i") throw MathError("Complex numbers can\u2019t be graphed on the real plane");
    throw MathError(name + " is not defined");
  }

  // and/or short-circuit and return 0 or 1; any nonzero result counts as true. An empty and()
  // gives 1 and an empty or() gives 0. Relations compare through conditionHolds. Anything else
  // used as a case condition throws.
  R condition(const NodePtr& np, int depth, int tree) {
    if (tree > kMaxTreeDepth) throw MathError("This formula is nested too deeply to graph");
    const Node& n = *np;
    if (n.type == NodeType::Call && (n.name == "and" || n.name == "or") && n.primes == 0) {
      std::vector<R> parts;
      for (const auto& a : n.args) parts.push_back(condition(a, depth, tree + 1));
      bool all = n.name == "and";
      return [parts, all](const double* x) -> double {
        for (const auto& p : parts) {
          bool h = p(x) != 0;
          if (all && !h) return 0;
          if (!all && h) return 1;
        }
        return all ? 1 : 0;
      };
    }
    if (n.type == NodeType::Rel) {
      R a = compile(n.left, depth, tree + 1);
      R b = compile(n.right, depth, tree + 1);
      std::string op = n.op;
      return [a, b, op](const double* x) -> double { return conditionHolds(op, a(x), b(x)) ? 1 : 0; };
    }
    throw MathError("A case needs a condition, like x < 0");
  }

  // Resolution order: primed calls fail, then user functions are inlined, then piecewise/if, then
  // sum, and only after that are the arguments compiled for slots, natives, log bases, table names
  // and values, in that order.
  R call(const Node& n, int depth, int tree) {
    const std::string& name = n.name;
    if (n.primes > 0) throw MathError(name + "' can't be graphed directly; define it with let g(x) = diff(\u2026)");
    if (auto fn = funcOf(name)) {
      if (depth >= kMaxInline) throw MathError("Functions call each other too deeply to graph");
      if (fn->params.size() != n.args.size())
        throw MathError(name + " takes " + std::to_string(fn->params.size()) + " argument" + plural(fn->params.size()));
      return compile(substituteParams(fn->body, fn->params, n.args), depth + 1, tree + 1);
    }
    if (name == "piecewise" || name == "if") {
      std::vector<std::pair<R, R>> cases;
      // Arguments come in (condition, value) pairs, and an odd trailing argument is the fallback.
      // piecewise(x < 0, -x, x) has one pair plus fallback x. When no condition holds and there is
      // no fallback, the result is NaN.
      size_t pairs = n.args.size() / 2;
      for (size_t i = 0; i < pairs; ++i)
        cases.push_back({condition(n.args[2 * i], depth, tree + 1), compile(n.args[2 * i + 1], depth, tree + 1)});
      R fallback;
      if (n.args.size() % 2 == 1) fallback = compile(n.args.back(), depth, tree + 1);
      return [cases, fallback](const double* x) {
        for (const auto& c : cases)
          if (c.first(x) != 0) return c.second(x);
        return fallback ? fallback(x) : kNaN;
      };
    }
    // A variable named `sum` keeps its slot meaning. If sumOver rejects the argument shape, the
    // call continues down the ordinary path.
    if (name == "sum" && !slot(name)) {
      if (auto r = sumOver(n, depth, tree)) return *r;
    }
    std::vector<R> args;
    for (const auto& a : n.args) args.push_back(compile(a, depth, tree + 1));
    const size_t argc = args.size();
    // A variable called with one argument multiplies: with x in a slot, x(3) evaluates to x·3.
    if (slot(name) && argc == 1) {
      size_t i = *slot(name);
      R a = args[0];
      return [i, a](const double* x) { return x[i] * a(x); };
    }
    if (auto nat = nativeOf(name); nat && argc == 1) {
      auto f = *nat;
      R a = args[0];
      return [f, a](const double* x) { return f(a(x)); };
    }
    if (auto base = logBase(name); base && argc == 1) {
      // The base from logBase becomes a log quotient; for base 2, lnN = ln 2 and the closure
      // returns ln(a)/ln 2.
      double lnN = std::log(static_cast<double>(*base));
      R a = args[0];
      return [lnN, a](const double* x) { return std::log(a(x)) / lnN; };
    }
    if (isRealTableName(name)) return table(name, args);
    if (auto v = valueOf(name); v && argc == 1) {
      double c = *v;
      R a = args[0];
      return [c, a](const double* x) { return c * a(x); };
    }
    throw MathError(name + " can't be graphed");
  }

  // sum(f, k, a, b) and sum(seq(f, k, a, b)): the index gets a slot after the
  // variables, so the body compiles like any formula in x.
  std::optional<R> sumOver(const Node& n, int depth, int tree) {
    const std::vector<NodePtr>* a = &n.args;
    if (a->size() == 1 && (*a)[0] && (*a)[0]->type == NodeType::Call && (*a)[0]->name == "seq" && (*a)[0]->primes == 0)
      a = &(*a)[0]->args;
    // Anything but four present arguments with an identifier as the index is left to the ordinary
    // call path.
    if (a->size() != 4 || !(*a)[0] || !(*a)[1] || (*a)[1]->type != NodeType::Ident || !(*a)[2] || !(*a)[3])
      return std::nullopt;
    R lo = compile((*a)[2], depth, tree + 1);
    R hi = compile((*a)[3], depth, tree + 1);
    // The body compiles against a copy of the context with the index appended as slot m, so it
    // reads like any formula in the variables plus one more.
    RealContext inner = ctx;
    inner.vars.push_back((*a)[1]->name);
    RealCompiler bodyCompiler(inner);
    R body = bodyCompiler.compile((*a)[0], depth, tree + 1);
    const size_t m = ctx.vars.size();
    return [lo, hi, body, m](const double* x) {
      double from = lo(x), to = hi(x);
      // Non-finite bounds, or a span of a million or more, give NaN. Otherwise k steps by 1 from
      // `from` while k ≤ to + 1e-9: sum from 1 to 3 runs k = 1, 2, 3, and 0.5 to 2 runs 0.5 and
      // 1.5.
      if (!std::isfinite(from) || !std::isfinite(to) || to - from >= kMaxSumTerms) return kNaN;
      // A fresh buffer is made per evaluation: the m caller slots are copied and one slot is added
      // for the index.
      std::vector<double> at(x, x + m);
      at.push_back(0);
      double total = 0;
      for (double k = from; k <= to + 1e-9; k += 1) {
        at[m] = k;
        total += body(at.data());
      }
      return total;
    };
  }

  // `need` throws when the argument count falls outside [lo, hi] and names the nearer bound, so
  // root with one argument reports "takes 2 arguments". The angle factors are copied to locals so
  // the closures capture doubles, not `this`.
  R table(const std::string& name, const std::vector<R>& args) {
    const size_t argc = args.size();
    auto need = [&](size_t lo, size_t hi) {
      if (argc < lo || argc > hi) {
        size_t n = argc < lo ? lo : hi;
        throw MathError(name + " takes " + std::to_string(n) + " argument" + plural(n));
      }
    };
    const double kk = k, ki = kInv;
    if (auto f = unaryReal(name)) {
      need(1, 1);
      auto fn = *f;
      R a = args[0];
      return [fn, a](const double* x) { return fn(a(x)); };
    }
    if (name == "sin" || name == "cos" || name == "tan" || name == "sec" || name == "csc" || name == "cot") {
      need(1, 1);
      R a = args[0];
      if (name == "sin") return [a, kk](const double* x) { return std::sin(a(x) * kk); };
      if (name == "cos") return [a, kk](const double* x) { return std::cos(a(x) * kk); };
      if (name == "tan") return [a, kk](const double* x) { return std::tan(a(x) * kk); };
      if (name == "sec") return [a, kk](const double* x) { return 1 / std::cos(a(x) * kk); };
      if (name == "csc") return [a, kk](const double* x) { return 1 / std::sin(a(x) * kk); };
      return [a, kk](const double* x) { return 1 / std::tan(a(x) * kk); };
    }
    if (name == "degrees") {
      need(1, 1);
      R a = args[0];
      bool deg = ctx.angle == AngleUnit::Deg;
      // In degree mode this is the identity. In radian mode it converts degrees to radians:
      // degrees(180) gives pi.
      return [a, deg](const double* x) { return deg ? a(x) : a(x) * std::numbers::pi / 180; };
    }
    if (name == "arcsin" || name == "asin" || name == "arccos" || name == "acos" || name == "arctan" ||
        name == "atan") {
      need(1, 1);
      R a = args[0];
      if (name == "arcsin" || name == "asin") return [a, ki](const double* x) { return std::asin(a(x)) * ki; };
      if (name == "arccos" || name == "acos") return [a, ki](const double* x) { return std::acos(a(x)) * ki; };
      return [a, ki](const double* x) { return std::atan(a(x)) * ki; };
    }
    if (name == "arcsec" || name == "asec" || name == "arccsc" || name == "acsc" || name == "arccot" ||
        name == "acot") {
      need(1, 1);
      R a = args[0];
      if (name == "arcsec" || name == "asec") return [a, ki](const double* x) { return std::acos(1 / a(x)) * ki; };
      if (name == "arccsc" || name == "acsc") return [a, ki](const double* x) { return std::asin(1 / a(x)) * ki; };
      return [a, ki](const double* x) { return std::atan(1 / a(x)) * ki; };
    }
    if (name == "log") {
      need(1, 2);
      R a = args[0];
      if (argc == 1) return [a](const double* x) { return std::log10(a(x)); };
      R b = args[1];
      // Two arguments mean log base b of a: log(8, 2) = ln 8 / ln 2 = 3.
      return [a, b](const double* x) { return std::log(a(x)) / std::log(b(x)); };
    }
    if (name == "root") {
      need(2, 2);
      R a = args[0], n = args[1];
      // root(a, n) is a^(1/n) through realPower, so root(8, 3) = 2.
      return [a, n](const double* x) { return realPower(a(x), 1 / n(x)); };
    }
    if (name == "min" || name == "max") {
      // A NaN anywhere, in any position, makes the whole result NaN; std::max and std::min alone
      // would depend on argument order.
      need(1, kUnbounded);
      bool isMax = name == "max";
      return [args, isMax](const double* x) {
        double best = args[0](x);
        for (size_t i = 1; i < args.size(); ++i) {
          double v = args[i](x);
          if (std::isnan(v) || std::isnan(best)) best = kNaN;
          else best = isMax ? std::max(best, v) : std::min(best, v);
        }
        return best;
      };
    }
    if (name == "mod") {
      need(2, 2);
      R a = args[0], b = args[1];
      return [a, b](const double* x) {
        double bv = b(x);
        // The second fmod moves the result to the divisor's sign: mod(-1, 3) gives fmod(-1, 3) =
        // -1, plus 3 is 2, and fmod(2, 3) = 2.
        return std::fmod(std::fmod(a(x), bv) + bv, bv);
      };
    }
    if (name == "normalpdf") {
      need(1, 3);
      R a = args[0];
      // Missing mean and deviation default to the standard normal, 0 and 1.
      R mu = argc > 1 ? args[1] : R([](const double*) { return 0.0; });
      R sg = argc > 2 ? args[2] : R([](const double*) { return 1.0; });
      return [a, mu, sg](const double* x) { return normalPdf(a(x), mu(x), sg(x)); };
    }
    if (name == "tpdf") {
      need(2, 2);
      R a = args[0], nu = args[1];
      return [a, nu](const double* x) { return studentTPdf(a(x), nu(x)); };
    }
    if (name == "chisqpdf") {
      need(2, 2);
      R a = args[0], kk2 = args[1];
      return [a, kk2](const double* x) { return chiSquarePdf(a(x), kk2(x)); };
    }
    if (name == "binompdf") {
      need(3, 3);
      R n = args[0], p = args[1], kv = args[2];
      return [n, p, kv](const double* x) {
        double kx = kv(x);
        // A non-whole count gives NaN; poissonpdf below also requires a rate above zero.
        return isWhole(kx) ? binomialPdf(n(x), p(x), kx) : kNaN;
      };
    }
    if (name == "poissonpdf") {
      need(2, 2);
      R l = args[0], kv = args[1];
      return [l, kv](const double* x) {
        double kx = kv(x), lv = l(x);
        return isWhole(kx) && lv > 0 ? poissonPdf(lv, kx) : kNaN;
      };
    }
    throw MathError(name + " can't be graphed");
  }
};

// Works with one free variable, ctx.variable, in place of slots. Its angle factors are stored as
// Complex so they can multiply complex arguments directly.
struct ComplexCompiler {
  const ComplexContext& ctx;
  Complex k, kInv;

  explicit ComplexCompiler(const ComplexContext& c)
      : ctx(c),
        k(c.angle == AngleUnit::Deg ? std::numbers::pi / 180 : 1.0),
        kInv(c.angle == AngleUnit::Deg ? 180 / std::numbers::pi : 1.0) {}

  // Same rule as RealContext::valueOf: a throwing or absent callback means "no value".
  std::optional<Complex> valueOf(const std::string& name) const {
    if (!ctx.value) return std::nullopt;
    try {
      return ctx.value(name);
    } catch (...) {
      return std::nullopt;
    }
  }
  std::optional<UserFunction> funcOf(const std::string& name) const { return ctx.func ? ctx.func(name) : std::nullopt; }

  bool multiplies(const std::string& name) const {
    if (funcOf(name) || isComplexTableName(name)) return false;
    // Only the drawing variable and named values multiply; functions and table names are calls.
    return name == ctx.variable || valueOf(name).has_value();
  }

  C compile(const NodePtr& np, int depth, int tree) {
    if (tree > kMaxTreeDepth) throw MathError("This formula is nested too deeply to draw");
    const Node& n = *np;
    switch (n.type) {
      case NodeType::Num: {
        Complex v(n.value);
        return [v](const Complex&) { return v; };
      }
      case NodeType::Ident:
        return ident(n.name);
      case NodeType::Unary: {
        C a = compile(n.arg, depth, tree + 1);
        return [a](const Complex& z) { return a(z).neg(); };
      }
      case NodeType::Abs: {
        C a = compile(n.arg, depth, tree + 1);
        return [a](const Complex& z) { return Complex(a(z).abs()); };
      }
      // Factorial has no complex form here, so it throws alongside lists, tuples and relations.
      case NodeType::Factorial:
      case NodeType::List:
      case NodeType::Tuple:
      case NodeType::Rel:
        throw MathError("Only formulas in complex numbers can be drawn here");
      case NodeType::Binary: {
        if (NodePtr rw = functionPowerRewrite(n, [this](const std::string& s) { return multiplies(s); }))
          return compile(rw, depth, tree + 1);
        if (n.op != "^") {
          auto chain = arithmeticChain(n);
          if (chain.size() >= kFlatChain) {
            C first = compile(chain.back()->left, depth, tree + 1);
            std::vector<std::pair<char, C>> rest;
            for (size_t k = chain.size(); k-- > 0;)
              rest.emplace_back(chain[k]->op[0], compile(chain[k]->right, depth, tree + 1));
            return [first, rest](const Complex& z) {
              Complex acc = first(z);
              for (const auto& [op, f] : rest) {
                Complex b = f(z);
                acc = op == '+' ? acc.add(b) : op == '-' ? acc.sub(b) : op == '*' ? acc.mul(b) : acc.div(b);
              }
              return acc;
            };
          }
        }
        C a = compile(n.left, depth, tree + 1);
        C b = compile(n.right, depth, tree + 1);
        if (n.op == "+") return [a, b](const Complex& z) { return a(z).add(b(z)); };
        if (n.op == "-") return [a, b](const Complex& z) { return a(z).sub(b(z)); };
        if (n.op == "*") return [a, b](const Complex& z) { return a(z).mul(b(z)); };
        if (n.op == "/") return [a, b](const Complex& z) { return a(z).div(b(z)); };
        return [a, b](const Complex& z) { return a(z).pow(b(z)); };
      }
      case NodeType::Call:
        return call(n, depth, tree);
    }
    throw MathError("Only formulas in complex numbers can be drawn here");
  }

  C ident(const std::string& name) {
    // Lookup order is the variable, then values, then constants, then splitting a compound name
    // into multiplied parts.
    if (name == ctx.variable) return [](const Complex& z) { return z; };
    if (auto v = valueOf(name)) {
      Complex c = *v;
      return [c](const Complex&) { return c; };
    }
    if (auto c = complexConstant(name)) {
      Complex v = *c;
      return [v](const Complex&) { return v; };
    }
    auto known = [this](const std::string& s) {
      return s == ctx.variable || valueOf(s).has_value() || complexConstant(s).has_value();
    };
    if (auto parts = splitName(name, known); parts && parts->size() >= 2) {
      C acc = ident((*parts)[0]);
      for (size_t i = 1; i < parts->size(); ++i) {
        C next = ident((*parts)[i]);
        acc = [acc, next](const Complex& z) { return acc(z).mul(next(z)); };
      }
      return acc;
    }
    throw MathError(name + " is not defined");
  }

  C call(const Node& n, int depth, int tree) {
    const std::string& name = n.name;
    if (n.primes > 0) throw MathError(name + "' can't be drawn directly");
    if (auto fn = funcOf(name)) {
      if (depth >= kMaxInline) throw MathError("Functions call each other too deeply to draw");
      if (fn->params.size() != n.args.size())
        throw MathError(name + " takes " + std::to_string(fn->params.size()) + " argument" + plural(fn->params.size()));
      return compile(substituteParams(fn->body, fn->params, n.args), depth + 1, tree + 1);
    }
    std::vector<C> args;
    for (const auto& a : n.args) args.push_back(compile(a, depth, tree + 1));
    // The variable called with one argument multiplies: z(2) gives 2z.
    if (name == ctx.variable && args.size() == 1) {
      C a = args[0];
      return [a](const Complex& z) { return z.mul(a(z)); };
    }
    if (auto base = logBase(name); base && args.size() == 1) {
      double lnN = std::log(static_cast<double>(*base));
      C a = args[0];
      return [lnN, a](const Complex& z) { return a(z).log().div(Complex(lnN)); };
    }
    // Table names take exactly one argument here; other counts fall through to values or the final
    // error.
    if (isComplexTableName(name) && args.size() == 1) return table(name, args[0]);
    if (auto v = valueOf(name); v && args.size() == 1) {
      Complex c = *v;
      C a = args[0];
      return [c, a](const Complex& z) { return c.mul(a(z)); };
    }
    throw MathError(name + " can't be drawn as a complex function");
  }

  // Trig arguments are scaled by `k` and inverse results by `ki`; names with no angle meaning
  // ignore both.
  C table(const std::string& name, C a) {
    Complex kk = k, ki = kInv;
    if (name == "sin") return [a, kk](const Complex& z) { return a(z).mul(kk).sin(); };
    if (name == "cos") return [a, kk](const Complex& z) { return a(z).mul(kk).cos(); };
    if (name == "tan") return [a, kk](const Complex& z) { return a(z).mul(kk).tan(); };
    if (name == "sec") return [a, kk](const Complex& z) { return Complex::ONE.div(a(z).mul(kk).cos()); };
    if (name == "csc") return [a, kk](const Complex& z) { return Complex::ONE.div(a(z).mul(kk).sin()); };
    if (name == "cot")
      return [a, kk](const Complex& z) {
        Complex w = a(z).mul(kk);
        return w.cos().div(w.sin());
      };
    if (name == "degrees") {
      bool deg = ctx.angle == AngleUnit::Deg;
      return [a, deg](const Complex& z) { return deg ? a(z) : a(z).mul(Complex(std::numbers::pi / 180)); };
    }
    if (name == "arcsin" || name == "asin") return [a, ki](const Complex& z) { return a(z).asin().mul(ki); };
    if (name == "arccos" || name == "acos") return [a, ki](const Complex& z) { return a(z).acos().mul(ki); };
    if (name == "arctan" || name == "atan") return [a, ki](const Complex& z) { return a(z).atan().mul(ki); };
    if (name == "arcsec" || name == "asec")
      return [a, ki](const Complex& z) { return Complex::ONE.div(a(z)).acos().mul(ki); };
    if (name == "arccsc" || name == "acsc")
      return [a, ki](const Complex& z) { return Complex::ONE.div(a(z)).asin().mul(ki); };
    if (name == "arccot" || name == "acot")
      return [a, ki](const Complex& z) { return Complex::ONE.div(a(z)).atan().mul(ki); };
    if (name == "asinh" || name == "arcsinh") return [a](const Complex& z) { return a(z).asinh(); };
    if (name == "acosh" || name == "arccosh") return [a](const Complex& z) { return a(z).acosh(); };
    if (name == "atanh" || name == "arctanh") return [a](const Complex& z) { return a(z).atanh(); };
    if (name == "sinh") return [a](const Complex& z) { return a(z).sinh(); };
    if (name == "cosh") return [a](const Complex& z) { return a(z).cosh(); };
    if (name == "tanh") return [a](const Complex& z) { return a(z).tanh(); };
    if (name == "exp") return [a](const Complex& z) { return a(z).exp(); };
    if (name == "ln") return [a](const Complex& z) { return a(z).log(); };
    // Base-10 logarithm as ln(a)/ln 10, on the principal branch of log().
    if (name == "log") return [a](const Complex& z) { return a(z).log().div(Complex(std::log(10.0))); };
    if (name == "sqrt") return [a](const Complex& z) { return a(z).sqrt(); };
    if (name == "abs") return [a](const Complex& z) { return Complex(a(z).abs()); };
    if (name == "re") return [a](const Complex& z) { return Complex(a(z).re); };
    if (name == "im") return [a](const Complex& z) { return Complex(a(z).im); };
    // The angle is scaled by kInv, so degree mode reports degrees.
    if (name == "arg") return [a, ki](const Complex& z) { return Complex(a(z).arg()).mul(ki); };
    return [a](const Complex& z) { return a(z).conj(); };
  }
};

}  // namespace

// A null tree throws. Otherwise compiling starts with depth and tree at zero, and the closure is
// paired with the number of variable slots it reads.
CompiledReal compileReal(const NodePtr& node, const RealContext& context) {
  if (!node) throw MathError("Only real-valued formulas can be graphed");
  RealCompiler c(context);
  return CompiledReal(c.compile(node, 0, 0), context.vars.size());
}

// A null tree throws. The closure is returned on its own, since only one complex value is ever
// passed in.
std::function<Complex(const Complex&)> compileComplex(const NodePtr& node, const ComplexContext& context) {
  if (!node) throw MathError("Only formulas in complex numbers can be drawn here");
  ComplexCompiler c(context);
  return c.compile(node, 0, 0);
}

}  // namespace vellumo
