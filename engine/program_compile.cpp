// The compiler from an expression tree to a real program: folding, inlining and dead-code removal.
#include "engine/interval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>

#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "engine/numeric.h"
#include "engine/program_detail.h"

namespace vellumo {
using namespace program_detail;
namespace {

// Caps how deep user functions may inline into one another; call passes depth + 1 into each
// inlined body.
constexpr int kMaxInline = 64;
// Caps the tree recursion that compile and condition count in their tree argument.
constexpr int kMaxTreeDepth = 2000;

}  // namespace

// Emits instructions into the program in post-order, one register per instruction at the same
// index. Every operand register therefore lies below the instruction that reads it. push folds
// constants as they arrive.
struct ProgramCompiler {
  const RealContext& ctx;
  RealProgram& p;
  // Degree scaling: k converts trig arguments to radians and kInv converts inverse-trig results
  // back; both are 1 in radians.
  double k, kInv;
  // Maps each variable slot to the register of its single Var instruction.
  std::map<size_t, std::uint32_t> varRegs;

  ProgramCompiler(const RealContext& c, RealProgram& prog)
      : ctx(c),
        p(prog),
        k(c.angle == AngleUnit::Deg ? kPiV / 180 : 1.0),
        kInv(c.angle == AngleUnit::Deg ? 180 / kPiV : 1.0) {}

  using Reg = std::uint32_t;

  bool isConst(Reg r) const { return p.code_[r].op == POp::Const; }

  Reg push(PInstr in) {
    p.code_.push_back(in);
    Reg r = static_cast<Reg>(p.code_.size() - 1);
    // Fold instructions whose operands are all constants.
    const PInstr& i = p.code_[r];
    // A default PInstr counts as a constant (constant builds one by setting only k), so neither a
    // constant nor a Var is folded.
    bool folds = i.op != POp::Var && i.op != POp::Const;
    if (folds && listsOperands(i.op)) {
      for (std::uint32_t j = 0; j < i.count; ++j) folds = folds && isConst(p.operands_[i.first + j]);
    } else if (folds) {
      folds = isConst(i.a) && (!usesB(i.op) || isConst(i.b));
    }
    if (folds) {
      // Every earlier constant is loaded into regs_ so that step can read the operands; vars is
      // null because a folded instruction never reads a variable.
      p.regs_.assign(p.code_.size(), 0);
      for (size_t j = 0; j < p.code_.size(); ++j)
        if (p.code_[j].op == POp::Const) p.regs_[j] = p.code_[j].k;
      double v = p.step(p.code_[r], p.regs_.data(), nullptr);
      // The instruction is replaced in place by a constant holding its result, so later
      // instructions fold on it in turn; for example, sqrt(2*pi) becomes one constant.
      p.code_[r] = PInstr{};
      p.code_[r].k = v;
    }
    return r;
  }
  // Lists the operations that read b as well as a; folding and dead-code removal both rely on this
  // list.
  static bool usesB(POp op) {
    switch (op) {
      case POp::Add:
      case POp::Sub:
      case POp::Mul:
      case POp::Div:
      case POp::Pow:
      case POp::Mod:
      case POp::Rel:
        return true;
      default:
        return false;
    }
  }
  Reg constant(double v) {
    PInstr i;
    i.k = v;
    return push(i);
  }
  Reg unary(POp op, Reg a, double kk = 0) {
    PInstr i;
    i.op = op;
    i.a = a;
    i.k = kk;
    return push(i);
  }
  Reg binary(POp op, Reg a, Reg b) {
    PInstr i;
    i.op = op;
    i.a = a;
    i.b = b;
    return push(i);
  }
  Reg list(POp op, const std::vector<Reg>& regs) {
    PInstr i;
    i.op = op;
    i.first = static_cast<std::uint32_t>(p.operands_.size());
    i.count = static_cast<std::uint32_t>(regs.size());
    p.operands_.insert(p.operands_.end(), regs.begin(), regs.end());
    return push(i);
  }
  // A constant exponent becomes PowConst with a tag that picks the evaluation path. An exponent of
  // 2 squares and -1 takes the reciprocal. Whole exponents from 3 through kMaxSmallPower use
  // smallPower, and other whole values use pow.
  Reg power(Reg a, Reg b) {
    if (!isConst(b)) return binary(POp::Pow, a, b);
    PInstr i;
    i.op = POp::PowConst;
    i.a = a;
    i.k = p.code_[b].k;
    if (i.k == 2) i.rel = kPowSquare;
    else if (i.k == -1) i.rel = kPowInverse;
    else if (i.k >= 3 && i.k <= kMaxSmallPower && std::floor(i.k) == i.k) i.rel = kPowSmall;
    else if (std::isfinite(i.k) && std::floor(i.k) == i.k) i.rel = kPowWhole;
    else if (!std::isnan(i.k)) {
      // A negative base has a real power only for an odd root (as realPower finds it).
      for (int n = 3; n <= 99; n += 2) {
        double bn = i.k * n, r = std::round(bn);
        // count comes from the smallest odd n that makes k·n whole: 2 if that whole number is odd,
        // so a negative base gives a negative result, and 1 if it is even. Example: k = 1/3 gives
        // 1 at n = 3, so count is 2 and (-8)^(1/3) is -2. k = 2/3 gives 2, so count is 1 and the
        // result is 4. k = 0.5 finds no such n, so count stays 0.
        if (std::fabs(bn - r) < 1e-9) {
          i.count = std::fmod(std::fabs(r), 2.0) == 1 ? 2 : 1;
          break;
        }
      }
    }
    return push(i);
  }

  std::optional<size_t> slot(const std::string& name) const { return ctx.slot(name); }
  std::optional<double> valueOf(const std::string& name) const { return ctx.valueOf(name); }
  std::optional<UserFunction> funcOf(const std::string& name) const { return ctx.funcOf(name); }
  bool hasNative(const std::string& name) const { return ctx.native && ctx.native(name).has_value(); }
  static std::optional<double> realConstant(const std::string& name) {
    if (name == "pi") return kPiV;
    if (name == "e") return std::numbers::e;
    if (name == "tau") return 2 * kPiV;
    if (name == "inf") return kInf;
    return std::nullopt;
  }
  static bool isTableName(const std::string& n) {
    static const char* names[] = {
        "sin",       "cos",  "tan",      "sec",      "csc",        "cot",  "degrees", "arcsin", "arccos",
        "arctan",    "asin", "acos",     "atan",     "log",        "root", "min",     "max",    "mod",
        "normalpdf", "tpdf", "chisqpdf", "binompdf", "poissonpdf", "sinh", "cosh",    "tanh",   "exp",
        "ln",        "sqrt", "cbrt",     "abs",      "floor",      "ceil", "round",   "sign",   "factorial"};
    for (const char* x : names)
      if (n == x) return true;
    return false;
  }
  // True for a name that stands for a variable or a value and is not any kind of function, so that
  // name(...) means multiplication.
  bool multiplies(const std::string& name) const {
    if (funcOf(name) || isTableName(name) || logBase(name) || hasNative(name)) return false;
    return slot(name).has_value() || valueOf(name).has_value();
  }

  // depth counts inlined function calls and tree counts nested nodes; each has its own limit.
  Reg compile(const NodePtr& np, int depth, int tree) {
    if (tree > kMaxTreeDepth) throw MathError("This formula is nested too deeply to graph");
    const Node& n = *np;
    switch (n.type) {
      case NodeType::Num:
        return constant(n.value);
      case NodeType::Ident:
        return ident(n.name);
      case NodeType::Unary:
        return unary(POp::Neg, compile(n.arg, depth, tree + 1));
      case NodeType::Abs:
        return unary(POp::Abs, compile(n.arg, depth, tree + 1));
      case NodeType::Factorial: {
        PInstr i;
        i.op = POp::Opaque1;
        i.a = compile(n.arg, depth, tree + 1);
        i.fn1 = fact0;
        return push(i);
      }
      case NodeType::List:
      case NodeType::Tuple:
      case NodeType::Rel:
        throw MathError("Only real-valued formulas can be graphed");
      case NodeType::Binary: {
        // For a multiplying name, name(u)^p is rebuilt as name*(u^p), so the power binds only to
        // the parenthesized part; with a as a value, a(x)^2 compiles as a*x^2.
        if (n.op == "^" && n.left && n.left->type == NodeType::Call && n.left->primes == 0 &&
            n.left->args.size() == 1 && multiplies(n.left->name))
          return compile(Node::binary("*", Node::ident(n.left->name), Node::binary("^", n.left->args[0], n.right)),
                         depth, tree + 1);
        Reg a = compile(n.left, depth, tree + 1);
        Reg b = compile(n.right, depth, tree + 1);
        if (n.op == "+") return binary(POp::Add, a, b);
        if (n.op == "-") return binary(POp::Sub, a, b);
        if (n.op == "*") return binary(POp::Mul, a, b);
        if (n.op == "/") return binary(POp::Div, a, b);
        return power(a, b);
      }
      case NodeType::Call:
        return call(n, depth, tree);
    }
    throw MathError("Only real-valued formulas can be graphed");
  }

  // Resolves a name in this order: variable slot, named value, built-in constant, then a split
  // into known names multiplied together. So xy, with variables x and y, compiles as x*y; anything
  // else is an error.
  Reg ident(const std::string& name) {
    if (auto s = slot(name)) {
      // One register per variable, so x·x is seen as a square.
      if (auto it = varRegs.find(*s); it != varRegs.end()) return it->second;
      PInstr i;
      i.op = POp::Var;
      i.a = static_cast<Reg>(*s);
      return varRegs[*s] = push(i);
    }
    if (auto v = valueOf(name)) return constant(*v);
    if (auto c = realConstant(name)) return constant(*c);
    auto known = [this](const std::string& s) {
      return slot(s).has_value() || valueOf(s).has_value() || realConstant(s).has_value();
    };
    if (auto parts = splitName(name, known); parts && parts->size() >= 2) {
      Reg acc = ident((*parts)[0]);
      for (size_t i = 1; i < parts->size(); ++i) acc = binary(POp::Mul, acc, ident((*parts)[i]));
      return acc;
    }
    if (name == "i") throw MathError("Complex numbers can\u2019t be graphed on the real plane");
    throw MathError(name + " is not defined");
  }

  // Compiles a condition to a register that holds 1 or 0. and/or calls nest into And or Or lists,
  // and relations become a Rel instruction; anything else is rejected.
  Reg condition(const NodePtr& np, int depth, int tree) {
    if (tree > kMaxTreeDepth) throw MathError("This formula is nested too deeply to graph");
    const Node& n = *np;
    if (n.type == NodeType::Call && (n.name == "and" || n.name == "or") && n.primes == 0) {
      std::vector<Reg> parts;
      for (const auto& a : n.args) parts.push_back(condition(a, depth, tree + 1));
      return list(n.name == "and" ? POp::And : POp::Or, parts);
    }
    if (n.type == NodeType::Rel) {
      Reg a = compile(n.left, depth, tree + 1);
      Reg b = compile(n.right, depth, tree + 1);
      auto code = relCode(n.op);
      if (!code) {  // an unknown comparison never holds, as in conditionHolds
        return constant(0);
      }
      PInstr i;
      i.op = POp::Rel;
      i.rel = *code;
      i.a = a;
      i.b = b;
      return push(i);
    }
    throw MathError("A case needs a condition, like x < 0");
  }

  // Tries user functions first, inlining each by substituting the arguments into its body; the
  // parameter count must match. Then it tries piecewise and if. With the arguments compiled, it
  // next tries a variable times its one argument, native functions (rejected), log-base names, the
  // built-in table, and a named value times its argument.
  Reg call(const Node& n, int depth, int tree) {
    const std::string& name = n.name;
    if (n.primes > 0) throw MathError(name + "' can't be graphed directly; define it with let g(x) = diff(\u2026)");
    if (auto fn = funcOf(name)) {
      if (depth >= kMaxInline) throw MathError("Functions call each other too deeply to graph");
      if (fn->params.size() != n.args.size()) {
        size_t c = fn->params.size();
        throw MathError(name + " takes " + std::to_string(c) + " argument" + (c == 1 ? "" : "s"));
      }
      return compile(substituteParams(fn->body, fn->params, n.args), depth + 1, tree + 1);
    }
    if (name == "piecewise" || name == "if") {
      std::vector<Reg> parts;
      // Arguments pair up as condition then value, and an odd count leaves a final default:
      // piecewise(x < 0, -x, x) gives Case operands [cond, -x, x].
      size_t pairs = n.args.size() / 2;
      for (size_t i = 0; i < pairs; ++i) {
        parts.push_back(condition(n.args[2 * i], depth, tree + 1));
        parts.push_back(compile(n.args[2 * i + 1], depth, tree + 1));
      }
      if (n.args.size() % 2 == 1) parts.push_back(compile(n.args.back(), depth, tree + 1));
      return list(POp::Case, parts);
    }
    std::vector<Reg> args;
    for (const auto& a : n.args) args.push_back(compile(a, depth, tree + 1));
    const size_t argc = args.size();
    if (slot(name) && argc == 1) return binary(POp::Mul, ident(name), args[0]);
    if (hasNative(name) && argc == 1) throw MathError(name + " has no interval form");
    // A logarithm to a fixed base is ln(x) divided by ln(base); with base 2 and x = 8 this gives
    // 3.
    if (auto base = logBase(name); base && argc == 1)
      return binary(POp::Div, unary(POp::Ln, args[0]), constant(std::log(static_cast<double>(*base))));
    if (isTableName(name)) return table(name, args);
    if (auto v = valueOf(name); v && argc == 1) return binary(POp::Mul, constant(*v), args[0]);
    throw MathError(name + " can't be graphed");
  }

  // Compiles the built-in names that isTableName lists. need throws with the bound that was
  // broken, so sin with two arguments reports that sin takes 1 argument.
  Reg table(const std::string& name, const std::vector<Reg>& args) {
    const size_t argc = args.size();
    auto need = [&](size_t lo, size_t hi) {
      if (argc < lo || argc > hi) {
        size_t c = argc < lo ? lo : hi;
        throw MathError(name + " takes " + std::to_string(c) + " argument" + (c == 1 ? "" : "s"));
      }
    };
    static const std::map<std::string, POp> simple = {
        {"sinh", POp::Sinh},   {"cosh", POp::Cosh}, {"tanh", POp::Tanh},   {"exp", POp::Exp},
        {"ln", POp::Ln},       {"sqrt", POp::Sqrt}, {"cbrt", POp::Cbrt},   {"abs", POp::Abs},
        {"floor", POp::Floor}, {"ceil", POp::Ceil}, {"round", POp::Round}, {"sign", POp::Sign},
    };
    if (auto it = simple.find(name); it != simple.end()) {
      need(1, 1);
      return unary(it->second, args[0]);
    }
    if (name == "factorial") {
      need(1, 1);
      PInstr i;
      i.op = POp::Opaque1;
      i.a = args[0];
      i.fn1 = fact0;
      return push(i);
    }
    // In degree mode, sin(90) becomes sin(90·π/180) = 1, and arcsin(1) becomes π/2 · 180/π = 90.
    auto scaled = [&](Reg a) { return k == 1.0 ? a : binary(POp::Mul, a, constant(k)); };
    auto unscaled = [&](Reg a) { return kInv == 1.0 ? a : binary(POp::Mul, a, constant(kInv)); };
    if (name == "sin" || name == "cos" || name == "tan" || name == "sec" || name == "csc" || name == "cot") {
      need(1, 1);
      Reg a = scaled(args[0]);
      if (name == "sin") return unary(POp::Sin, a);
      if (name == "cos") return unary(POp::Cos, a);
      if (name == "tan") return unary(POp::Tan, a);
      // sec, csc and cot are 1 divided by cos, sin and tan of the scaled argument.
      Reg one = constant(1);
      if (name == "sec") return binary(POp::Div, one, unary(POp::Cos, a));
      if (name == "csc") return binary(POp::Div, one, unary(POp::Sin, a));
      return binary(POp::Div, one, unary(POp::Tan, a));
    }
    if (name == "degrees") {
      need(1, 1);
      if (ctx.angle == AngleUnit::Deg) return args[0];
      return binary(POp::Div, binary(POp::Mul, args[0], constant(kPiV)), constant(180));
    }
    if (name == "arcsin" || name == "asin") {
      need(1, 1);
      return unscaled(unary(POp::Asin, args[0]));
    }
    if (name == "arccos" || name == "acos") {
      need(1, 1);
      return unscaled(unary(POp::Acos, args[0]));
    }
    if (name == "arctan" || name == "atan") {
      need(1, 1);
      return unscaled(unary(POp::Atan, args[0]));
    }
    if (name == "log") {
      need(1, 2);
      // With one argument the base is 10; with two, the second argument is the base, giving
      // ln(a)/ln(b).
      if (argc == 1) return unary(POp::Log10, args[0]);
      return binary(POp::Div, unary(POp::Ln, args[0]), unary(POp::Ln, args[1]));
    }
    if (name == "root") {
      need(2, 2);
      // root(a, n) is a^(1/n). A constant n folds 1/n first, so power takes the PowConst path and
      // root(x, 3) gives a real result for negative x.
      return power(args[0], binary(POp::Div, constant(1), args[1]));
    }
    if (name == "min" || name == "max") {
      need(1, kUnbounded);
      return list(name == "max" ? POp::Max : POp::Min, args);
    }
    if (name == "mod") {
      need(2, 2);
      return binary(POp::Mod, args[0], args[1]);
    }
    if (name == "normalpdf") {
      need(1, 3);
      std::vector<Reg> all = args;
      // A missing second argument defaults to 0 and a missing third to 1.
      if (argc < 2) all.push_back(constant(0));
      if (argc < 3) all.push_back(constant(1));
      return list(POp::Normal, all);
    }
    // Works like list, but builds an OpaqueN that calls f on the argument values; each caller's
    // need check fixes how many values f receives.
    auto opaque = [&](double (*f)(const double*, std::uint32_t)) {
      PInstr i;
      i.op = POp::OpaqueN;
      i.first = static_cast<std::uint32_t>(p.operands_.size());
      i.count = static_cast<std::uint32_t>(args.size());
      p.operands_.insert(p.operands_.end(), args.begin(), args.end());
      i.fnN = f;
      return push(i);
    };
    if (name == "tpdf") {
      need(2, 2);
      return opaque(tpdf0);
    }
    if (name == "chisqpdf") {
      need(2, 2);
      return opaque(chisq0);
    }
    if (name == "binompdf") {
      need(3, 3);
      return opaque(binom0);
    }
    if (name == "poissonpdf") {
      need(2, 2);
      return opaque(poisson0);
    }
    throw MathError(name + " can't be graphed");
  }
};

// Folding leaves the folded operands behind (a constant such as sqrt(2pi) keeps its 2 and pi):
// only what the result depends on is kept, so no evaluation pays for them.
void dropDeadCode(RealProgram& p) {
  const size_t count = p.code_.size();
  if (count == 0) return;
  std::vector<char> live(count, 0);
  // The last instruction is the program's result and the root of liveness.
  live[count - 1] = 1;
  // One backward sweep is enough because operands always sit below their users, so every register
  // is marked before it is visited.
  for (size_t j = count; j-- > 0;) {
    if (!live[j]) continue;
    const PInstr& in = p.code_[j];
    // Var's a is a variable slot, not a register, so neither Var nor Const marks anything.
    if (in.op == POp::Const || in.op == POp::Var) continue;
    if (listsOperands(in.op)) {
      for (std::uint32_t q = 0; q < in.count; ++q) live[p.operands_[in.first + q]] = 1;
    } else {
      live[in.a] = 1;
      if (ProgramCompiler::usesB(in.op)) live[in.b] = 1;
    }
  }
  // index maps old positions to new ones; the forward pass fills each entry before any later
  // instruction reads it.
  std::vector<std::uint32_t> index(count, 0);
  std::vector<PInstr> kept;
  for (size_t j = 0; j < count; ++j) {
    if (!live[j]) continue;
    PInstr in = p.code_[j];
    if (in.op != POp::Const && in.op != POp::Var) {
      if (listsOperands(in.op)) {
        // Operand lists are renumbered in place; each list was appended as its own range, so no
        // entry is remapped twice.
        for (std::uint32_t q = 0; q < in.count; ++q) p.operands_[in.first + q] = index[p.operands_[in.first + q]];
      } else {
        in.a = index[in.a];
        if (ProgramCompiler::usesB(in.op)) in.b = index[in.b];
      }
    }
    index[j] = static_cast<std::uint32_t>(kept.size());
    kept.push_back(in);
  }
  p.code_ = std::move(kept);
}

// Compiles the tree, drops dead code, then sizes the per-instruction buffers to the final length.
// regs_ must be reassigned because folding left it at the length from before removal.
std::shared_ptr<const RealProgram> compileProgram(const NodePtr& node, const RealContext& context) {
  if (!node) throw MathError("Only real-valued formulas can be graphed");
  auto prog = std::make_shared<RealProgram>();
  prog->arity_ = context.vars.size();
  ProgramCompiler c(context, *prog);
  c.compile(node, 0, 0);
  dropDeadCode(*prog);
  // opaque_ is set if any opaque instruction survives dead-code removal.
  for (const auto& in : prog->code_) prog->opaque_ = prog->opaque_ || in.op == POp::Opaque1 || in.op == POp::OpaqueN;
  prog->regs_.assign(prog->code_.size(), 0);
  prog->iregs_.assign(prog->code_.size(), IntervalValue{});
  prog->memo_.assign(prog->code_.size(), {});
  return prog;
}

}  // namespace vellumo
