// Point and row evaluation of a compiled program in doubles.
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

double RealProgram::step(const PInstr& i, const double* r, const double* vars) const {
  switch (i.op) {
    case POp::Const:
      return i.k;
    case POp::Var:
      return vars[i.a];
#define VELLUMO_STEP_CASE(name, value) \
  case POp::name: {                    \
    const double x = r[i.a];           \
    return value;                      \
  }
      VELLUMO_UNARY_FUNCTIONS(VELLUMO_STEP_CASE)
#undef VELLUMO_STEP_CASE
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
#define VELLUMO_ROW_CASE(name, value) \
  case POp::name:                     \
    for (size_t k = 0; k < m; ++k) {  \
      const double x = a[k];          \
      o[k] = value;                   \
    }                                 \
    break;
          VELLUMO_UNARY_FUNCTIONS(VELLUMO_ROW_CASE)
#undef VELLUMO_ROW_CASE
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
        case POp::Rel:
          for (size_t k = 0; k < m; ++k) o[k] = pointRel(static_cast<Rel>(in.rel), a[k], b[k]);
          break;
        case POp::Case:
          // As step: the value after the first condition that is not 0, else the default, else NaN.
          for (size_t k = 0; k < m; ++k) {
            std::uint32_t q = 0;
            while (q + 1 < in.count && R[operands_[in.first + q] * kBlock + k] == 0) q += 2;
            o[k] = q + 1 < in.count ? R[operands_[in.first + q + 1] * kBlock + k]
                   : q < in.count   ? R[operands_[in.first + q] * kBlock + k]
                                    : kNaN;
          }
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

}  // namespace vellumo
