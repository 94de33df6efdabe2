#pragma once
// A formula compiled once into a flat register program, evaluated either at a
// point or over a box of inputs (interval arithmetic). The interval form tells
// the samplers where a curve can be skipped, where it is continuous and where it
// may jump or blow up, so they break curves only at real discontinuities.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ast.h"
#include "engine/compile.h"

namespace vellumo {

struct Interval {
  double lo = 0;
  double hi = 0;
};

// What a formula does over a box of inputs.
struct IntervalValue {
  double lo = 0;  // encloses every finite value taken in the box (may be ±∞)
  double hi = 0;
  bool some = true;  // false: proved undefined everywhere in the box
  bool all = true;   // true: proved finite everywhere in the box
  bool cont = true;  // true: proved free of jumps and poles in the box
};

enum class POp : std::uint8_t {
  Const,
  Var,
  Neg,
  Abs,
  Add,
  Sub,
  Mul,
  Div,
  Pow,
  PowConst,
  Sin,
  Cos,
  Tan,
  Asin,
  Acos,
  Atan,
  Sinh,
  Cosh,
  Tanh,
  Exp,
  Ln,
  Log10,
  Sqrt,
  Cbrt,
  Floor,
  Ceil,
  Round,
  Sign,
  Min,
  Max,
  Mod,
  Normal,
  Opaque1,  // a one-argument point function without an interval form
  OpaqueN,  // a point function of several arguments without an interval form
  Rel,
  And,
  Or,
  Case,
};

struct PInstr {
  POp op = POp::Const;
  std::uint8_t rel = 0;                // Rel: comparison code
  std::uint32_t a = 0, b = 0;          // operand registers
  std::uint32_t first = 0, count = 0;  // operand list (Min, Max, And, Or, Case, OpaqueN)
  double k = 0;                        // constant, or exponent of PowConst
  double (*fn1)(double) = nullptr;
  double (*fnN)(const double*, std::uint32_t) = nullptr;
};

// How a PowConst instruction raises to its constant (kept in its `rel` field).
constexpr std::uint8_t kPowGeneral = 0, kPowSquare = 1, kPowInverse = 2, kPowWhole = 3, kPowSmall = 4;
// kPowSmall: whole exponents from 3 to this, by exact products instead of pow.
constexpr double kMaxSmallPower = 64;

// The two bounds a trigonometric instruction last took its function of, by their bits, and
// the results: the samplers' neighbouring boxes share ends, so most calls repeat one.
struct BoundMemo {
  std::uint64_t bits[2] = {0x7ff8000000000001, 0x7ff8000000000001};  // no argument has these bits
  double value[2] = {0, 0};
};

// Evaluation keeps its registers inside the program: one program is evaluated
// by one thread at a time (the scene builder is single-threaded).
class RealProgram;
std::shared_ptr<const RealProgram> compileProgram(const NodePtr& node, const RealContext& context);

class RealProgram {
 public:
  double eval(const double* vars) const;
  // The values at n points where variable `varying` takes xs[i] and every other variable its
  // value in `fixed` (null for a program of one variable): the same values as eval, computed
  // one instruction at a time over blocks of points, which the compiler can vectorise.
  void evalRow(size_t varying, const double* xs, const double* fixed, double* out, size_t n) const;
  IntervalValue evalInterval(const Interval* vars) const;
  size_t arity() const { return arity_; }
  size_t size() const { return code_.size(); }
  // Some part has no interval form (factorial, some densities): boxes prove nothing there.
  bool hasOpaque() const { return opaque_; }

 private:
  friend struct ProgramCompiler;
  friend std::shared_ptr<const RealProgram> compileProgram(const NodePtr& node, const RealContext& context);
  friend void dropDeadCode(RealProgram& p);
  double step(const PInstr& in, const double* regs, const double* vars) const;
  static double powConst(const PInstr& in, double a);
  // a^n for kPowSmall, correctly rounded but for the rarest ties (as pow is).
  static double smallPower(double a, unsigned n);
  static void smallPowerRow(const double* a, unsigned n, double* out, size_t m);
  std::vector<PInstr> code_;
  std::vector<std::uint32_t> operands_;
  size_t arity_ = 0;
  bool opaque_ = false;
  mutable std::vector<double> regs_;
  mutable std::vector<IntervalValue> iregs_;
  mutable std::vector<BoundMemo> memo_;  // per instruction
  mutable std::vector<double> scratch_;
  mutable std::vector<double> rows_;  // evalRow's registers: one block of points per instruction
};

// Same names, errors and point values as compileReal. Functions given by the
// context's `native` have no interval form: compiling them throws MathError.
std::shared_ptr<const RealProgram> compileProgram(const NodePtr& node, const RealContext& context);

using IntervalFn1 = std::function<IntervalValue(Interval)>;
using IntervalFn2 = std::function<IntervalValue(Interval, Interval)>;
// f(x) at many points: out[i] = f(xs[i]) for i < n, computed in one pass.
using RowFn1 = std::function<void(const double* xs, double* out, size_t n)>;
// f(x, y) along a row: out[i] = f(xs[i], y) for i < n, computed in one pass.
using RowFn2 = std::function<void(const double* xs, double y, double* out, size_t n)>;

}  // namespace vellumo
