/*
 * Holds the constants, relation codes and scalar helpers shared by the program compiler, its point
 * evaluation and its interval evaluation. Each evaluator expands the unary X-macro, so all of them
 * compute the same formula for each operation. listsOperands tells whether an instruction reads a
 * range of operands_ or its a and b fields.
 */
#pragma once
// Constants and scalar helpers the program's compiler, its point evaluation and its interval evaluation share.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "engine/interval.h"
#include "engine/numeric.h"

namespace vellumo::program_detail {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPiV = std::numbers::pi;

// Relation codes of Rel.
enum Rel : std::uint8_t { RelEq, RelNe, RelLt, RelGt, RelLe, RelGe };

// True only for finite integers, so infinity and NaN fail.
inline bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// conditionHolds by relation code: its operator text cost a string compare at every point.
inline double pointRel(Rel rel, double x, double y) {
  // The equality tolerance is 1e-9 relative to the larger magnitude and never below 1e-9 absolute,
  // so 1e6 and 1e6 + 0.0005 count as equal. Infinities match only themselves and NaN matches
  // nothing, so with a NaN operand only != holds.
  bool near = x == y || (std::isfinite(x) && std::isfinite(y) &&
                         std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)}));
  bool holds = false;
  switch (rel) {
    case RelEq:
      holds = near;
      break;
    case RelNe:
      holds = !near;
      break;
    case RelLt:
      // The strict orders exclude near-equal values, so 1 < 1 + 1e-12 is false.
      holds = x < y && !near;
      break;
    case RelGt:
      holds = x > y && !near;
      break;
    case RelLe:
      holds = x < y || near;
      break;
    case RelGe:
      holds = x > y || near;
      break;
  }
  return holds ? 1 : 0;
}

// Unknown operator text gives no code, and condition then compiles a constant 0.
inline std::optional<Rel> relCode(const std::string& op) {
  if (op == "=") return RelEq;
  if (op == "!=") return RelNe;
  if (op == "<") return RelLt;
  if (op == ">") return RelGt;
  if (op == "<=") return RelLe;
  if (op == ">=") return RelGe;
  return std::nullopt;
}

inline double ln0(double x) { return x < 0 ? kNaN : std::log(x); }
inline double sqrt0(double x) { return x < 0 ? kNaN : std::sqrt(x); }
// Halves round up: 2.5 gives 3 and -2.5 gives -2.
inline double round0(double x) { return std::floor(x + 0.5); }
// NaN stays NaN; any other value gives -1, 0 or 1.
inline double sign0(double x) { return std::isnan(x) ? kNaN : static_cast<double>((x > 0) - (x < 0)); }

// The one-argument functions of x, listed once so that the point step, the row loop and the
// ends of intervals compute each alike: X(op, value of x).
#define VELLUMO_UNARY_FUNCTIONS(X) \
  X(Neg, -x)                       \
  X(Abs, std::fabs(x))             \
  X(Sin, std::sin(x))              \
  X(Cos, std::cos(x))              \
  X(Tan, std::tan(x))              \
  X(Asin, std::asin(x))            \
  X(Acos, std::acos(x))            \
  X(Atan, std::atan(x))            \
  X(Sinh, std::sinh(x))            \
  X(Cosh, std::cosh(x))            \
  X(Tanh, std::tanh(x))            \
  X(Exp, std::exp(x))              \
  X(Ln, ln0(x))                    \
  X(Log10, std::log10(x))          \
  X(Sqrt, sqrt0(x))                \
  X(Cbrt, std::cbrt(x))            \
  X(Floor, std::floor(x))          \
  X(Ceil, std::ceil(x))            \
  X(Round, round0(x))              \
  X(Sign, sign0(x))

// One of those functions at x; NaN for any other instruction.
inline double unaryValue(POp op, double x) {
  switch (op) {
#define VELLUMO_UNARY_CASE(name, value) \
  case POp::name:                       \
    return value;
    VELLUMO_UNARY_FUNCTIONS(VELLUMO_UNARY_CASE)
#undef VELLUMO_UNARY_CASE
    default:
      return kNaN;
  }
}
inline double floor0(double x) { return std::floor(x); }
inline double ceil0(double x) { return std::ceil(x); }
inline double fact0(double x) { return factorialOf(x); }
// The count argument is unused; each function reads fixed positions that match the argument counts
// table() enforces.
inline double tpdf0(const double* v, std::uint32_t) { return studentTPdf(v[0], v[1]); }
inline double chisq0(const double* v, std::uint32_t) { return chiSquarePdf(v[0], v[1]); }
// The third argument must be whole, else NaN; poisson0 likewise needs a whole second argument and
// a positive first.
inline double binom0(const double* v, std::uint32_t) { return isWhole(v[2]) ? binomialPdf(v[0], v[1], v[2]) : kNaN; }
inline double poisson0(const double* v, std::uint32_t) {
  return isWhole(v[1]) && v[0] > 0 ? poissonPdf(v[0], v[1]) : kNaN;
}

// These operations read count registers from operands_ starting at first; all others use a and b.
inline bool listsOperands(POp op) {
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

}  // namespace vellumo::program_detail
