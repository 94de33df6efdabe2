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

namespace vellumo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPiV = std::numbers::pi;
constexpr int kMaxInline = 64;
constexpr int kMaxTreeDepth = 2000;

// Relation codes of Rel.
enum Rel : std::uint8_t { RelEq, RelNe, RelLt, RelGt, RelLe, RelGe };

bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// Outward widening by n units in the last place; libm results are within a
// couple of units, the enclosure needs no more than that.
// One step up as nextafter(x, +∞) takes it, for finite x, on the bits (a library call per
// bound was a tenth of the time of drawing an implicit curve).
double up1(double x) {
  if (x == 0) return std::numeric_limits<double>::denorm_min();
  // memcpy, not std::bit_cast: the WebAssembly toolchain's library lacks it.
  std::int64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = x > 0 ? bits + 1 : bits - 1;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}
double dn(double x, int n = 1) {
  if (!std::isfinite(x)) return x;
  for (int i = 0; i < n; ++i) x = -up1(-x);
  return x;
}
double up(double x, int n = 1) {
  if (!std::isfinite(x)) return x;
  for (int i = 0; i < n; ++i) x = up1(x);
  return x;
}

IntervalValue nowhere() { return {kInf, -kInf, false, false, false}; }
IntervalValue anything(bool some) { return {-kInf, kInf, some, false, false}; }

// A result whose bounds are known; an infinite bound means the values may overflow.
IntervalValue make(double lo, double hi, bool some, bool all, bool cont, int ulps = 1) {
  if (!some) return nowhere();
  if (std::isnan(lo) || std::isnan(hi)) return anything(some);
  IntervalValue r{dn(lo, ulps), up(hi, ulps), some, all, cont};
  // A bound that overflowed says nothing about the values on its side.
  if (r.hi == -kInf) r.hi = kInf;
  if (r.lo == kInf) r.lo = -kInf;
  if (std::isinf(r.lo) || std::isinf(r.hi)) r.all = false;
  return r;
}

// Products where 0 · ∞ counts as 0: bounds of finite values, not values.
double mulb(double x, double y) { return (x == 0 || y == 0) ? 0 : x * y; }

IntervalValue mul(const IntervalValue& a, const IntervalValue& b) {
  if (!a.some || !b.some) return nowhere();
  double p[4] = {mulb(a.lo, b.lo), mulb(a.lo, b.hi), mulb(a.hi, b.lo), mulb(a.hi, b.hi)};
  return make(*std::min_element(p, p + 4), *std::max_element(p, p + 4), true, a.all && b.all, a.cont && b.cont);
}

IntervalValue div(const IntervalValue& a, const IntervalValue& b) {
  if (!a.some || !b.some) return nowhere();
  if (b.lo > 0 || b.hi < 0) {
    // Quotients directly: a reciprocal of a tiny divisor overflows where a/b does not.
    auto q = [](double x, double y) { return std::isinf(y) ? 0.0 : x / y; };
    double p[4] = {q(a.lo, b.lo), q(a.lo, b.hi), q(a.hi, b.lo), q(a.hi, b.hi)};
    for (double& v : p)
      if (std::isnan(v)) v = 0;  // ∞/∞ between bounds of finite values
    return make(*std::min_element(p, p + 4), *std::max_element(p, p + 4), true, a.all && b.all, a.cont && b.cont, 2);
  }
  if (b.lo == 0 && b.hi == 0) return anything(true);  // ±∞ or NaN, and ∞ may turn finite later
  // The divisor passes through zero: a pole, or a hole where 0/0.
  if (a.lo == 0 && a.hi == 0) return {0, 0, true, false, false};
  // Both infinities, whatever the side: a zero divisor may be −0, and an infinity
  // can turn finite again later (max, atan, 1/∞), so no side can be ruled out.
  return {-kInf, kInf, true, false, false};
}

// Monotone increasing f on the defined part of a.
template <class F>
IntervalValue increasing(const IntervalValue& a, F f, int ulps = 2) {
  if (!a.some) return nowhere();
  return make(f(a.lo), f(a.hi), true, a.all, a.cont, ulps);
}

IntervalValue intPower(const IntervalValue& a, double n) {
  if (n == 0) return {1, 1, true, true, true};  // pow(NaN, 0) is 1 too
  if (!a.some) return nowhere();
  bool even = std::fmod(n, 2.0) == 0;
  // Squares are the common case; a product is exact to half a unit, and the bounds widen by two.
  auto power = [n](double x) { return n == 2 ? x * x : std::pow(x, n); };
  if (n > 0) {
    if (even && a.lo < 0 && a.hi > 0) {
      double m = std::max(-a.lo, a.hi);
      return make(0, power(m), true, a.all, a.cont, 2);
    }
    double p = power(a.lo), q = power(a.hi);
    return make(std::min(p, q), std::max(p, q), true, a.all, a.cont, 2);
  }
  if (a.lo == 0 && a.hi == 0) return anything(true);
  if (a.lo <= 0 && a.hi >= 0) return {-kInf, kInf, true, false, false};  // a pole, of either sign at ±0
  double p = std::pow(a.lo, n), q = std::pow(a.hi, n);
  return make(std::min(p, q), std::max(p, q), true, a.all, a.cont, 2);
}

// x^k for a constant k that is not whole, as realPower draws it.
IntervalValue realConstPower(const IntervalValue& a, double k) {
  if (isWhole(k)) return intPower(a, k);
  if (!a.some) return nowhere();
  if (std::isnan(k)) return nowhere();
  int sign = 0;  // of the extension to negative bases; 0: none
  for (int n = 3; n <= 99; n += 2) {
    double bn = k * n, r = std::round(bn);
    if (std::fabs(bn - r) < 1e-9) {
      sign = std::fmod(std::fabs(r), 2.0) == 1 ? -1 : 1;
      break;
    }
  }
  double lo = kInf, hi = -kInf;
  bool all = a.all, cont = a.cont, some = false;
  auto cover = [&](double v) {
    if (std::isnan(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  auto powRange = [&](double p, double q, int s) {  // s · [p, q]^k, 0 <= p <= q
    some = true;
    if (p == 0 && k < 0) {  // a pole, of either sign at ±0
      all = false;
      cont = false;
      cover(-kInf);
      cover(kInf);
      return;
    }
    cover(s * std::pow(p, k));
    cover(s * std::pow(q, k));
  };
  if (a.hi >= 0) powRange(std::max(a.lo, 0.0), a.hi, 1);
  if (a.lo < 0) {
    if (sign == 0) all = false;
    else powRange(std::max(-a.hi, 0.0), -a.lo, sign);
  }
  if (!some) return nowhere();
  IntervalValue r = make(lo, hi, true, all, cont, 2);
  if (!all) r.all = false;
  return r;
}

IntervalValue generalPower(const IntervalValue& a, const IntervalValue& b) {
  if (!a.some || !b.some) return nowhere();
  if (a.lo > 0 || (a.lo >= 0 && b.lo > 0)) {
    double p[4] = {std::pow(a.lo, b.lo), std::pow(a.lo, b.hi), std::pow(a.hi, b.lo), std::pow(a.hi, b.hi)};
    return make(*std::min_element(p, p + 4), *std::max_element(p, p + 4), true, a.all && b.all, a.cont && b.cont, 2);
  }
  return anything(true);
}

IntervalValue sinI(const IntervalValue& a, bool cosine) {
  if (!a.some) return nowhere();
  IntervalValue full{-1, 1, true, a.all, a.cont};
  if (!(a.hi - a.lo < 2 * kPiV) || std::fabs(a.lo) > 1e15 || std::fabs(a.hi) > 1e15) return full;
  double p = cosine ? std::cos(a.lo) : std::sin(a.lo), q = cosine ? std::cos(a.hi) : std::sin(a.hi);
  double lo = std::min(p, q), hi = std::max(p, q);
  // Peaks at phase + 2πn inside [lo, hi]; a peak found near an end only widens.
  auto contains = [&](double phase) {
    double n = std::ceil((a.lo - phase) / (2 * kPiV) - 1e-9);
    return phase + 2 * kPiV * n <= a.hi + 1e-9 * std::max(1.0, std::fabs(a.hi));
  };
  if (contains(cosine ? 0 : kPiV / 2)) hi = 1;
  if (contains(cosine ? kPiV : -kPiV / 2)) lo = -1;
  IntervalValue r = make(lo, hi, true, a.all, a.cont, 2);
  r.lo = std::max(r.lo, -1.0);
  r.hi = std::min(r.hi, 1.0);
  return r;
}

IntervalValue tanI(const IntervalValue& a) {
  if (!a.some) return nowhere();
  if (!(a.hi - a.lo < kPiV) || std::fabs(a.lo) > 1e15 || std::fabs(a.hi) > 1e15) return anything(true);
  double n = std::ceil((a.lo - kPiV / 2) / kPiV - 1e-9);
  double pole = kPiV / 2 + kPiV * n;
  if (pole <= a.hi + 1e-9 * std::max(1.0, std::fabs(a.hi))) return anything(true);
  return make(std::tan(a.lo), std::tan(a.hi), true, a.all, a.cont, 2);
}

// Floor-like steps: continuous only where the step does not change.
IntervalValue stepI(const IntervalValue& a, double (*f)(double)) {
  if (!a.some) return nowhere();
  double lo = f(a.lo), hi = f(a.hi);
  IntervalValue r{lo, hi, true, a.all, a.cont && lo == hi};
  if (std::isinf(lo) || std::isinf(hi)) r.all = false;
  return r;
}

// Either of two values; an undefined side leaves the other, no longer defined throughout.
IntervalValue hull(const IntervalValue& a, const IntervalValue& b) {
  if (!a.some && !b.some) return nowhere();
  if (!a.some || !b.some) {
    IntervalValue r = a.some ? a : b;
    r.all = false;
    return r;
  }
  return {std::min(a.lo, b.lo), std::max(a.hi, b.hi), true, a.all && b.all, a.cont && b.cont};
}

IntervalValue modI(const IntervalValue& a, const IntervalValue& b) {
  if (!a.some || !b.some) return nowhere();
  IntervalValue range{std::min(0.0, b.lo), std::max(0.0, b.hi), true, false, false};
  if (!(b.lo > 0 || b.hi < 0)) return range;
  range.all = a.all && b.all;
  IntervalValue q = div(a, b);
  if (!std::isfinite(q.lo) || !std::isfinite(q.hi) || std::floor(q.lo) != std::floor(q.hi)) return range;
  double n = std::floor(q.lo);
  IntervalValue nb = mul({n, n, true, true, true}, b);
  IntervalValue r = make(a.lo - nb.hi, a.hi - nb.lo, true, a.all && b.all, a.cont && b.cont, 2);
  // The point form adds b before its second fmod: that rounds at the scale of a and b.
  double slack = 4 * std::numeric_limits<double>::epsilon() *
                 (std::max(std::fabs(a.lo), std::fabs(a.hi)) + 2 * std::max(std::fabs(b.lo), std::fabs(b.hi)));
  r.lo -= slack;
  r.hi += slack;
  // Results next to 0 or b may round onto the other end of the period.
  double bl = std::min(std::fabs(b.lo), std::fabs(b.hi)), margin = 1e-9 * std::max(std::fabs(b.lo), std::fabs(b.hi));
  double rl = std::min(std::fabs(r.lo), std::fabs(r.hi)), rh = std::max(std::fabs(r.lo), std::fabs(r.hi));
  if ((r.lo < 0 && r.hi > 0) || rl <= margin || rh >= bl - margin) return range;
  return r;
}

// Tri-state truth of a comparison as conditionHolds sees it (relative tolerance 1e-9).
IntervalValue relI(Rel rel, const IntervalValue& a, const IntervalValue& b) {
  IntervalValue maybe{0, 1, true, true, false};
  if (!a.all || !b.all || !a.some || !b.some) return maybe;
  auto truth = [](bool v) { return IntervalValue{v ? 1.0 : 0.0, v ? 1.0 : 0.0, true, true, true}; };
  double dlo = dn(a.lo - b.hi, 2), dhi = up(a.hi - b.lo, 2);  // a − b
  double big = std::max({1.0, std::fabs(a.lo), std::fabs(a.hi), std::fabs(b.lo), std::fabs(b.hi)});
  double tmax = 1e-9 * big * 1.001, tmin = 1e-9 * 0.999;
  switch (rel) {
    case RelLt:
      if (-dhi > tmax) return truth(true);
      if (-dlo < tmin) return truth(false);
      return maybe;
    case RelGt:
      if (dlo > tmax) return truth(true);
      if (dhi < tmin) return truth(false);
      return maybe;
    case RelLe:
      if (dhi < tmin) return truth(true);
      if (dlo > tmax) return truth(false);
      return maybe;
    case RelGe:
      if (dlo > -tmin) return truth(true);
      if (dhi < -tmax) return truth(false);
      return maybe;
    case RelEq:
    case RelNe: {
      bool eq;
      if (dlo > -tmin && dhi < tmin) eq = true;
      else if (dlo > tmax || dhi < -tmax) eq = false;
      else return maybe;
      return truth(rel == RelEq ? eq : !eq);
    }
  }
  return maybe;
}

double pointRel(Rel rel, double a, double b) {
  static const char* names[] = {"=", "!=", "<", ">", "<=", ">="};
  return conditionHolds(names[rel], a, b) ? 1 : 0;
}

std::optional<Rel> relCode(const std::string& op) {
  if (op == "=") return RelEq;
  if (op == "!=") return RelNe;
  if (op == "<") return RelLt;
  if (op == ">") return RelGt;
  if (op == "<=") return RelLe;
  if (op == ">=") return RelGe;
  return std::nullopt;
}

double ln0(double x) { return x < 0 ? kNaN : std::log(x); }
double sqrt0(double x) { return x < 0 ? kNaN : std::sqrt(x); }
double round0(double x) { return std::floor(x + 0.5); }
double sign0(double x) { return std::isnan(x) ? kNaN : static_cast<double>((x > 0) - (x < 0)); }
double floor0(double x) { return std::floor(x); }
double ceil0(double x) { return std::ceil(x); }
double fact0(double x) { return factorialOf(x); }
double tpdf0(const double* v, std::uint32_t) { return studentTPdf(v[0], v[1]); }
double chisq0(const double* v, std::uint32_t) { return chiSquarePdf(v[0], v[1]); }
double binom0(const double* v, std::uint32_t) { return isWhole(v[2]) ? binomialPdf(v[0], v[1], v[2]) : kNaN; }
double poisson0(const double* v, std::uint32_t) { return isWhole(v[1]) && v[0] > 0 ? poissonPdf(v[0], v[1]) : kNaN; }

}  // namespace

struct ProgramCompiler {
  const RealContext& ctx;
  RealProgram& p;
  double k, kInv;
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
    bool folds = i.op != POp::Var && i.op != POp::Const;
    if (folds) {
      switch (i.op) {
        case POp::Min:
        case POp::Max:
        case POp::And:
        case POp::Or:
        case POp::Case:
        case POp::OpaqueN:
        case POp::Normal:
          for (std::uint32_t j = 0; j < i.count; ++j) folds = folds && isConst(p.operands_[i.first + j]);
          break;
        default:
          folds = isConst(i.a) && (!usesB(i.op) || isConst(i.b));
      }
    }
    if (folds) {
      p.regs_.assign(p.code_.size(), 0);
      for (size_t j = 0; j < p.code_.size(); ++j)
        if (p.code_[j].op == POp::Const) p.regs_[j] = p.code_[j].k;
      double v = p.step(p.code_[r], p.regs_.data(), nullptr);
      p.code_[r] = PInstr{};
      p.code_[r].k = v;
    }
    return r;
  }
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
        if (std::fabs(bn - r) < 1e-9) {
          i.count = std::fmod(std::fabs(r), 2.0) == 1 ? 2 : 1;
          break;
        }
      }
    }
    return push(i);
  }

  std::optional<size_t> slot(const std::string& name) const {
    for (size_t i = 0; i < ctx.vars.size(); ++i)
      if (ctx.vars[i] == name) return i;
    return std::nullopt;
  }
  std::optional<double> valueOf(const std::string& name) const {
    if (!ctx.value) return std::nullopt;
    try {
      return ctx.value(name);
    } catch (...) {
      return std::nullopt;
    }
  }
  std::optional<UserFunction> funcOf(const std::string& name) const { return ctx.func ? ctx.func(name) : std::nullopt; }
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
  bool multiplies(const std::string& name) const {
    if (funcOf(name) || isTableName(name) || logBase(name) || hasNative(name)) return false;
    return slot(name).has_value() || valueOf(name).has_value();
  }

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
    if (auto base = logBase(name); base && argc == 1)
      return binary(POp::Div, unary(POp::Ln, args[0]), constant(std::log(static_cast<double>(*base))));
    if (isTableName(name)) return table(name, args);
    if (auto v = valueOf(name); v && argc == 1) return binary(POp::Mul, constant(*v), args[0]);
    throw MathError(name + " can't be graphed");
  }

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
    auto scaled = [&](Reg a) { return k == 1.0 ? a : binary(POp::Mul, a, constant(k)); };
    auto unscaled = [&](Reg a) { return kInv == 1.0 ? a : binary(POp::Mul, a, constant(kInv)); };
    if (name == "sin" || name == "cos" || name == "tan" || name == "sec" || name == "csc" || name == "cot") {
      need(1, 1);
      Reg a = scaled(args[0]);
      if (name == "sin") return unary(POp::Sin, a);
      if (name == "cos") return unary(POp::Cos, a);
      if (name == "tan") return unary(POp::Tan, a);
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
      if (argc == 1) return unary(POp::Log10, args[0]);
      return binary(POp::Div, unary(POp::Ln, args[0]), unary(POp::Ln, args[1]));
    }
    if (name == "root") {
      need(2, 2);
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
      if (argc < 2) all.push_back(constant(0));
      if (argc < 3) all.push_back(constant(1));
      return list(POp::Normal, all);
    }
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

double RealProgram::step(const PInstr& i, const double* r, const double* vars) const {
  switch (i.op) {
    case POp::Const:
      return i.k;
    case POp::Var:
      return vars[i.a];
    case POp::Neg:
      return -r[i.a];
    case POp::Abs:
      return std::fabs(r[i.a]);
    case POp::Add:
      return r[i.a] + r[i.b];
    case POp::Sub:
      return r[i.a] - r[i.b];
    case POp::Mul:
      return r[i.a] * r[i.b];
    case POp::Div:
      return r[i.a] / r[i.b];
    case POp::Pow:
      return realPower(r[i.a], r[i.b]);
    case POp::PowConst:
      return powConst(i, r[i.a]);
    case POp::Sin:
      return std::sin(r[i.a]);
    case POp::Cos:
      return std::cos(r[i.a]);
    case POp::Tan:
      return std::tan(r[i.a]);
    case POp::Asin:
      return std::asin(r[i.a]);
    case POp::Acos:
      return std::acos(r[i.a]);
    case POp::Atan:
      return std::atan(r[i.a]);
    case POp::Sinh:
      return std::sinh(r[i.a]);
    case POp::Cosh:
      return std::cosh(r[i.a]);
    case POp::Tanh:
      return std::tanh(r[i.a]);
    case POp::Exp:
      return std::exp(r[i.a]);
    case POp::Ln:
      return ln0(r[i.a]);
    case POp::Log10:
      return std::log10(r[i.a]);
    case POp::Sqrt:
      return sqrt0(r[i.a]);
    case POp::Cbrt:
      return std::cbrt(r[i.a]);
    case POp::Floor:
      return std::floor(r[i.a]);
    case POp::Ceil:
      return std::ceil(r[i.a]);
    case POp::Round:
      return round0(r[i.a]);
    case POp::Sign:
      return sign0(r[i.a]);
    case POp::Min:
    case POp::Max: {
      double best = r[operands_[i.first]];
      for (std::uint32_t j = 1; j < i.count; ++j) {
        double v = r[operands_[i.first + j]];
        if (std::isnan(v) || std::isnan(best)) best = kNaN;
        else best = i.op == POp::Max ? std::max(best, v) : std::min(best, v);
      }
      return best;
    }
    case POp::Mod: {
      double b = r[i.b];
      return std::fmod(std::fmod(r[i.a], b) + b, b);
    }
    case POp::Normal:
      return normalPdf(r[operands_[i.first]], r[operands_[i.first + 1]], r[operands_[i.first + 2]]);
    case POp::Opaque1:
      return i.fn1 ? i.fn1(r[i.a]) : kNaN;
    case POp::OpaqueN: {
      if (!i.fnN) return kNaN;
      double v[4] = {0, 0, 0, 0};
      for (std::uint32_t j = 0; j < i.count && j < 4; ++j) v[j] = r[operands_[i.first + j]];
      return i.fnN(v, i.count);
    }
    case POp::Rel:
      return pointRel(static_cast<Rel>(i.rel), r[i.a], r[i.b]);
    case POp::And:
      for (std::uint32_t j = 0; j < i.count; ++j)
        if (r[operands_[i.first + j]] == 0) return 0;
      return 1;
    case POp::Or:
      for (std::uint32_t j = 0; j < i.count; ++j)
        if (r[operands_[i.first + j]] != 0) return 1;
      return 0;
    case POp::Case: {
      std::uint32_t j = 0;
      for (; j + 1 < i.count; j += 2)
        if (r[operands_[i.first + j]] != 0) return r[operands_[i.first + j + 1]];
      return j < i.count ? r[operands_[i.first + j]] : kNaN;
    }
  }
  return kNaN;
}

// x^k for the program's constant k, as realPower gives it: the odd root that a negative base
// needs was found when compiling (count: 0 none, 1 keeps the sign, 2 flips it), and squares and
// reciprocals are one correctly rounded operation instead of a call to pow.
double RealProgram::powConst(const PInstr& i, double a) {
  if (i.rel == kPowSquare) return a * a;
  if (i.rel == kPowSmall) return smallPower(a, static_cast<unsigned>(i.k));
  if (i.rel == kPowInverse) return 1 / a;
  if (i.rel == kPowWhole || a >= 0) return std::pow(a, i.k);
  if (std::isnan(a) || i.count == 0) return kNaN;
  double v = std::pow(-a, i.k);
  return i.count == 2 ? -v : v;
}

namespace {

// Dekker's exact product without a fused multiply-add: p + e == a·b exactly
// (for |a|, |b| well inside the exponent range).
inline void twoProd(double a, double b, double& p, double& e) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  p = a * b;
  const double ca = kSplit * a, ah = ca - (ca - a), al = a - ah;
  const double cb = kSplit * b, bh = cb - (cb - b), bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// (xh + xl)·(yh + yl) to about 100 bits, kept as a rounded head and its remainder.
inline void ddMul(double& xh, double& xl, double yh, double yl) {
  double p, e;
  twoProd(xh, yh, p, e);
  e += xh * yl + xl * yh;
  xh = p + e;
  xl = e - (xh - p);
}

// Where the remainders stay normal numbers and nothing overflows; elsewhere pow.
inline bool smallPowerHolds(double r) { return std::fabs(r) >= 0x1p-900 && std::fabs(r) <= 0x1p900; }

inline int topBit(unsigned n) {
  int b = 0;
  while (n >> (b + 1)) ++b;
  return b;
}

}  // namespace

// Repeated multiplication rounds at every step (x·x·x·x can be 1.5 units off); carrying
// each product's exact remainder keeps about 100 bits, so the head is the rounded power.
// The row form does the same operations in the same order, so both give the same bits.
double RealProgram::smallPower(double a, unsigned n) {
  double h = a, l = 0;
  for (int bit = topBit(n) - 1; bit >= 0; --bit) {
    ddMul(h, l, h, l);
    if ((n >> bit) & 1u) ddMul(h, l, a, 0);
  }
  return smallPowerHolds(h) ? h : std::pow(a, static_cast<double>(n));
}

void RealProgram::smallPowerRow(const double* a, unsigned n, double* out, size_t m) {
  double low[256];
  for (size_t k = 0; k < m; ++k) {
    out[k] = a[k];
    low[k] = 0;
  }
  for (int bit = topBit(n) - 1; bit >= 0; --bit) {
    for (size_t k = 0; k < m; ++k) ddMul(out[k], low[k], out[k], low[k]);
    if ((n >> bit) & 1u)
      for (size_t k = 0; k < m; ++k) ddMul(out[k], low[k], a[k], 0);
  }
  for (size_t k = 0; k < m; ++k)
    if (!smallPowerHolds(out[k])) out[k] = std::pow(a[k], static_cast<double>(n));
}

double RealProgram::eval(const double* vars) const {
  double* r = regs_.data();
  for (size_t j = 0; j < code_.size(); ++j) r[j] = step(code_[j], r, vars);
  return code_.empty() ? kNaN : r[code_.size() - 1];
}

namespace {

constexpr size_t kBlock = 256;

bool listsOperands(POp op) {
  switch (op) {
    case POp::Min:
    case POp::Max:
    case POp::And:
    case POp::Or:
    case POp::Case:
    case POp::OpaqueN:
    case POp::Normal:
      return true;
    default:
      return false;
  }
}

}  // namespace

void RealProgram::evalRow(size_t varying, const double* xs, const double* fixed, double* out, size_t n) const {
  const size_t count = code_.size();
  if (count == 0) {
    std::fill(out, out + n, kNaN);
    return;
  }
  rows_.resize(count * kBlock);
  double* R = rows_.data();
  // Constants and fixed variables are the same in every block.
  for (size_t j = 0; j < count; ++j) {
    const PInstr& in = code_[j];
    if (in.op == POp::Const) std::fill(R + j * kBlock, R + (j + 1) * kBlock, in.k);
    else if (in.op == POp::Var && in.a != varying)
      std::fill(R + j * kBlock, R + (j + 1) * kBlock, fixed ? fixed[in.a] : kNaN);
  }
  std::vector<double>& point = scratch_;
  std::vector<double> vars(arity_, 0);
  for (size_t v = 0; v < arity_; ++v) vars[v] = v == varying || !fixed ? 0 : fixed[v];
  for (size_t start = 0; start < n; start += kBlock) {
    const size_t m = std::min(kBlock, n - start);
    for (size_t j = 0; j < count; ++j) {
      const PInstr& in = code_[j];
      double* o = R + j * kBlock;
      const double* a = R + in.a * kBlock;
      const double* b = R + in.b * kBlock;
      switch (in.op) {
        case POp::Const:
          break;
        case POp::Var:
          if (in.a == varying) std::copy(xs + start, xs + start + m, o);
          break;
        case POp::Neg:
          for (size_t k = 0; k < m; ++k) o[k] = -a[k];
          break;
        case POp::Abs:
          for (size_t k = 0; k < m; ++k) o[k] = std::fabs(a[k]);
          break;
        case POp::Add:
          for (size_t k = 0; k < m; ++k) o[k] = a[k] + b[k];
          break;
        case POp::Sub:
          for (size_t k = 0; k < m; ++k) o[k] = a[k] - b[k];
          break;
        case POp::Mul:
          for (size_t k = 0; k < m; ++k) o[k] = a[k] * b[k];
          break;
        case POp::Div:
          for (size_t k = 0; k < m; ++k) o[k] = a[k] / b[k];
          break;
        case POp::PowConst:
          if (in.rel == kPowSquare)
            for (size_t k = 0; k < m; ++k) o[k] = a[k] * a[k];
          else if (in.rel == kPowSmall) smallPowerRow(a, static_cast<unsigned>(in.k), o, m);
          else
            for (size_t k = 0; k < m; ++k) o[k] = powConst(in, a[k]);
          break;
        case POp::Sin:
          for (size_t k = 0; k < m; ++k) o[k] = std::sin(a[k]);
          break;
        case POp::Cos:
          for (size_t k = 0; k < m; ++k) o[k] = std::cos(a[k]);
          break;
        case POp::Exp:
          for (size_t k = 0; k < m; ++k) o[k] = std::exp(a[k]);
          break;
        case POp::Sqrt:
          for (size_t k = 0; k < m; ++k) o[k] = sqrt0(a[k]);
          break;
        default: {
          // Everything else point by point through the scalar step, on a register file that
          // holds just this instruction's operands.
          point.resize(count);
          const bool listed = listsOperands(in.op);
          for (size_t k = 0; k < m; ++k) {
            if (listed) {
              for (std::uint32_t q = 0; q < in.count; ++q) {
                std::uint32_t reg = operands_[in.first + q];
                point[reg] = R[reg * kBlock + k];
              }
            }
            point[in.a] = a[k];
            point[in.b] = b[k];
            vars[varying] = xs[start + k];
            o[k] = step(in, point.data(), vars.data());
          }
        }
      }
    }
    std::copy(R + (count - 1) * kBlock, R + (count - 1) * kBlock + m, out + start);
  }
}

IntervalValue RealProgram::evalInterval(const Interval* vars) const {
  IntervalValue* r = iregs_.data();
  for (size_t j = 0; j < code_.size(); ++j) {
    const PInstr& i = code_[j];
    const IntervalValue& a = r[i.a];
    const IntervalValue& b = r[i.b];
    IntervalValue out;
    switch (i.op) {
      case POp::Const:
        out = std::isfinite(i.k) ? IntervalValue{i.k, i.k, true, true, true}
              : std::isnan(i.k)  ? nowhere()
                                 : IntervalValue{i.k, i.k, true, false, true};
        break;
      case POp::Var: {
        Interval v = vars[i.a];
        out = (std::isnan(v.lo) || std::isnan(v.hi)) ? nowhere() : IntervalValue{v.lo, v.hi, true, true, true};
        break;
      }
      case POp::Neg:
        out = a.some ? IntervalValue{-a.hi, -a.lo, true, a.all, a.cont} : nowhere();
        break;
      case POp::Abs:
        if (!a.some) out = nowhere();
        else if (a.lo >= 0) out = a;
        else if (a.hi <= 0) out = {-a.hi, -a.lo, true, a.all, a.cont};
        else out = {0, std::max(-a.lo, a.hi), true, a.all, a.cont};
        break;
      case POp::Add:
        out = (a.some && b.some) ? make(a.lo + b.lo, a.hi + b.hi, true, a.all && b.all, a.cont && b.cont) : nowhere();
        break;
      case POp::Sub:
        out = (a.some && b.some) ? make(a.lo - b.hi, a.hi - b.lo, true, a.all && b.all, a.cont && b.cont) : nowhere();
        break;
      case POp::Mul:
        out = (i.a == i.b) ? intPower(a, 2) : mul(a, b);
        break;
      case POp::Div:
        out = div(a, b);
        break;
      case POp::Pow:
        out = (b.some && b.lo == b.hi) ? realConstPower(a, b.lo) : generalPower(a, b);
        if (!(b.some && b.lo == b.hi) && !(a.lo > 0)) out.cont = false;
        break;
      case POp::PowConst:
        out = realConstPower(a, i.k);
        break;
      case POp::Sin:
        out = sinI(a, false);
        break;
      case POp::Cos:
        out = sinI(a, true);
        break;
      case POp::Tan:
        out = tanI(a);
        break;
      case POp::Asin:
      case POp::Acos: {
        if (!a.some || a.hi < -1 || a.lo > 1) {
          out = nowhere();
          break;
        }
        double lo = std::max(a.lo, -1.0), hi = std::min(a.hi, 1.0);
        bool all = a.all && a.lo >= -1 && a.hi <= 1;
        if (i.op == POp::Asin) out = make(std::asin(lo), std::asin(hi), true, all, a.cont, 2);
        else out = make(std::acos(hi), std::acos(lo), true, all, a.cont, 2);
        break;
      }
      case POp::Atan:
        out = increasing(a, [](double x) { return std::atan(x); });
        break;
      case POp::Sinh:
        out = increasing(a, [](double x) { return std::sinh(x); });
        break;
      case POp::Tanh:
        out = increasing(a, [](double x) { return std::tanh(x); });
        break;
      case POp::Exp:
        out = increasing(a, [](double x) { return std::exp(x); });
        break;
      case POp::Cbrt:
        out = increasing(a, [](double x) { return std::cbrt(x); });
        break;
      case POp::Cosh:
        if (!a.some) out = nowhere();
        else {
          double p = std::cosh(a.lo), q = std::cosh(a.hi);
          out = make(a.lo < 0 && a.hi > 0 ? 1.0 : std::min(p, q), std::max(p, q), true, a.all, a.cont, 2);
        }
        break;
      case POp::Ln:
      case POp::Log10:
      case POp::Sqrt: {
        bool isSqrt = i.op == POp::Sqrt;
        if (!a.some || a.hi < 0) {
          out = nowhere();
          break;
        }
        auto f = [&](double x) { return isSqrt ? std::sqrt(x) : i.op == POp::Ln ? std::log(x) : std::log10(x); };
        double lo = a.lo <= 0 ? (isSqrt ? 0 : -kInf) : f(a.lo);
        bool all = a.all && (isSqrt ? a.lo >= 0 : a.lo > 0);
        out = make(lo, f(a.hi), true, all, a.cont, 2);
        if (!all) out.all = false;
        if (isSqrt) out.lo = std::max(out.lo, 0.0);
        break;
      }
      case POp::Floor:
        out = stepI(a, floor0);
        break;
      case POp::Ceil:
        out = stepI(a, ceil0);
        break;
      case POp::Round:
        out = a.some ? stepI({dn(a.lo + 0.5), up(a.hi + 0.5), true, a.all, a.cont}, floor0) : nowhere();
        break;
      case POp::Sign:
        if (!a.some) out = nowhere();
        else out = {sign0(a.lo), sign0(a.hi), true, a.all, a.cont && sign0(a.lo) == sign0(a.hi)};
        break;
      case POp::Min:
      case POp::Max: {
        out = r[operands_[i.first]];
        for (std::uint32_t j2 = 1; j2 < i.count; ++j2) {
          const IntervalValue& v = r[operands_[i.first + j2]];
          if (!out.some || !v.some) {
            out = nowhere();
            break;
          }
          if (i.op == POp::Max)
            out = {std::max(out.lo, v.lo), std::max(out.hi, v.hi), true, out.all && v.all, out.cont && v.cont};
          else out = {std::min(out.lo, v.lo), std::min(out.hi, v.hi), true, out.all && v.all, out.cont && v.cont};
        }
        break;
      }
      case POp::Mod:
        out = modI(a, b);
        break;
      case POp::Normal: {
        const IntervalValue& x = r[operands_[i.first]];
        const IntervalValue& mu = r[operands_[i.first + 1]];
        const IntervalValue& s = r[operands_[i.first + 2]];
        if (!x.some || !mu.some || !s.some) {
          out = nowhere();
          break;
        }
        if (!(s.lo > 0)) {
          out = anything(true);
          break;
        }
        IntervalValue z = div(make(x.lo - mu.hi, x.hi - mu.lo, true, x.all && mu.all, x.cont && mu.cont), s);
        IntervalValue z2 = intPower(z, 2);
        IntervalValue e =
            increasing({-z2.hi / 2, -z2.lo / 2, true, z2.all, z2.cont}, [](double v) { return std::exp(v); });
        double c = std::sqrt(2 * kPiV);
        out = div(e, make(s.lo * c, s.hi * c, true, s.all, s.cont, 2));
        out.lo = out.lo * (1 - 1e-13);
        out.hi = out.hi * (1 + 1e-13);
        out.lo = std::max(out.lo, 0.0);
        break;
      }
      case POp::Opaque1:
        out = anything(true);
        break;
      case POp::OpaqueN:
        out = anything(true);
        break;
      case POp::Rel:
        out = relI(static_cast<Rel>(i.rel), a, b);
        break;
      case POp::And:
      case POp::Or: {
        bool isAnd = i.op == POp::And, decided = false, maybe = false;
        for (std::uint32_t j2 = 0; j2 < i.count; ++j2) {
          const IntervalValue& v = r[operands_[i.first + j2]];
          bool isTrue = v.lo == 1, isFalse = v.hi == 0;
          if ((isAnd && isFalse) || (!isAnd && isTrue)) {
            decided = true;
            break;
          }
          if (!isTrue && !isFalse) maybe = true;
        }
        double t = decided ? (isAnd ? 0 : 1) : (isAnd ? 1 : 0);
        out = (!decided && maybe) ? IntervalValue{0, 1, true, true, false} : IntervalValue{t, t, true, true, true};
        break;
      }
      case POp::Case: {
        // The first condition that surely holds ends the search; any that
        // might hold adds its value and may put a seam inside the box.
        bool started = false, ended = false, seam = false;
        std::uint32_t j2 = 0;
        for (; j2 + 1 < i.count; j2 += 2) {
          const IntervalValue& c = r[operands_[i.first + j2]];
          const IntervalValue& v = r[operands_[i.first + j2 + 1]];
          if (c.hi == 0) continue;
          out = started ? hull(out, v) : v;
          started = true;
          if (c.lo == 1) {
            ended = true;
            break;
          }
          seam = true;
        }
        if (!ended) {
          if (j2 < i.count) {
            const IntervalValue& v = r[operands_[i.first + j2]];
            out = started ? hull(out, v) : v;
            if (started && !v.all) out.all = false;
          } else if (started) {
            out.all = false;  // nothing holds somewhere: undefined there
          } else {
            out = nowhere();
          }
        }
        if (seam) out.cont = false;
        break;
      }
    }
    r[j] = out;
  }
  if (code_.empty()) return nowhere();
  return r[code_.size() - 1];
}

// Folding leaves the folded operands behind (a constant such as sqrt(2pi) keeps its 2 and pi):
// only what the result depends on is kept, so no evaluation pays for them.
void dropDeadCode(RealProgram& p) {
  const size_t count = p.code_.size();
  if (count == 0) return;
  std::vector<char> live(count, 0);
  live[count - 1] = 1;
  for (size_t j = count; j-- > 0;) {
    if (!live[j]) continue;
    const PInstr& in = p.code_[j];
    if (in.op == POp::Const || in.op == POp::Var) continue;
    if (listsOperands(in.op)) {
      for (std::uint32_t q = 0; q < in.count; ++q) live[p.operands_[in.first + q]] = 1;
    } else {
      live[in.a] = 1;
      if (ProgramCompiler::usesB(in.op)) live[in.b] = 1;
    }
  }
  std::vector<std::uint32_t> index(count, 0);
  std::vector<PInstr> kept;
  for (size_t j = 0; j < count; ++j) {
    if (!live[j]) continue;
    PInstr in = p.code_[j];
    if (in.op != POp::Const && in.op != POp::Var) {
      if (listsOperands(in.op)) {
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

std::shared_ptr<const RealProgram> compileProgram(const NodePtr& node, const RealContext& context) {
  if (!node) throw MathError("Only real-valued formulas can be graphed");
  auto prog = std::make_shared<RealProgram>();
  prog->arity_ = context.vars.size();
  ProgramCompiler c(context, *prog);
  c.compile(node, 0, 0);
  dropDeadCode(*prog);
  for (const auto& in : prog->code_) prog->opaque_ = prog->opaque_ || in.op == POp::Opaque1 || in.op == POp::OpaqueN;
  prog->regs_.assign(prog->code_.size(), 0);
  prog->iregs_.assign(prog->code_.size(), IntervalValue{});
  return prog;
}

}  // namespace vellumo
