// Interval evaluation of a compiled program: an enclosure of its values over a box of inputs.
#include "engine/interval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <numbers>

#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "engine/numeric.h"
#include "engine/program_detail.h"

namespace vellumo {
using namespace program_detail;
namespace {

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

// a², as intPower(a, 2) gives it, without its general exponent's tests.
IntervalValue squareI(const IntervalValue& a) {
  if (!a.some) return nowhere();
  if (a.lo < 0 && a.hi > 0) {
    double m = std::max(-a.lo, a.hi);
    return make(0, m * m, true, a.all, a.cont, 2);
  }
  double p = a.lo * a.lo, q = a.hi * a.hi;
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

// f at both ends of a, through the instruction's memo.
template <class F>
void bounds(BoundMemo& m, const IntervalValue& a, F f, double& p, double& q) {
  std::uint64_t lb, hb;
  std::memcpy(&lb, &a.lo, sizeof lb);
  std::memcpy(&hb, &a.hi, sizeof hb);
  p = lb == m.bits[0] ? m.value[0] : lb == m.bits[1] ? m.value[1] : f(a.lo);
  q = hb == m.bits[1] ? m.value[1] : hb == m.bits[0] ? m.value[0] : f(a.hi);
  m = {{lb, hb}, {p, q}};
}

IntervalValue sinI(const IntervalValue& a, bool cosine, BoundMemo& m) {
  if (!a.some) return nowhere();
  IntervalValue full{-1, 1, true, a.all, a.cont};
  if (!(a.hi - a.lo < 2 * kPiV) || std::fabs(a.lo) > 1e15 || std::fabs(a.hi) > 1e15) return full;
  double p, q;
  if (cosine)
    bounds(
        m, a, [](double x) { return std::cos(x); }, p, q);
  else
    bounds(
        m, a, [](double x) { return std::sin(x); }, p, q);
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

IntervalValue tanI(const IntervalValue& a, BoundMemo& memo) {
  if (!a.some) return nowhere();
  if (!(a.hi - a.lo < kPiV) || std::fabs(a.lo) > 1e15 || std::fabs(a.hi) > 1e15) return anything(true);
  // The computed poles are within a few units in the last place of the true ones; a wider
  // margin made every box within a nanometre of a pole "may jump", and the samplers split
  // all of them down to their finest width. The quotient may round either way: three
  // neighbouring poles cover the one past a.lo.
  double n = std::ceil((a.lo - kPiV / 2) / kPiV);
  for (double m : {n - 1, n, n + 1}) {
    double pole = kPiV / 2 + kPiV * m, margin = 1e-14 * std::max(1.0, std::fabs(pole));
    if (pole + margin >= a.lo && pole - margin <= a.hi) return anything(true);
  }
  double p, q;
  bounds(
      memo, a, [](double x) { return std::tan(x); }, p, q);
  return make(p, q, true, a.all, a.cont, 2);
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

// One instruction over a box. Its own function, returning the helpers' results directly, so
// they are built where the caller wants them (see evalInterval).
[[gnu::noinline]] IntervalValue intervalStep(const PInstr& i, const IntervalValue* r, const std::uint32_t* operands_,
                                             BoundMemo& memo, const Interval* vars) {
  const IntervalValue& a = r[i.a];
  const IntervalValue& b = r[i.b];
  IntervalValue out;
  switch (i.op) {
    case POp::Const:
      return std::isfinite(i.k) ? IntervalValue{i.k, i.k, true, true, true}
             : std::isnan(i.k)  ? nowhere()
                                : IntervalValue{i.k, i.k, true, false, true};
    case POp::Var: {
      Interval v = vars[i.a];
      return (std::isnan(v.lo) || std::isnan(v.hi)) ? nowhere() : IntervalValue{v.lo, v.hi, true, true, true};
    }
    case POp::Neg:
      return a.some ? IntervalValue{-a.hi, -a.lo, true, a.all, a.cont} : nowhere();
    case POp::Abs:
      if (!a.some) out = nowhere();
      else if (a.lo >= 0) out = a;
      else if (a.hi <= 0) out = {-a.hi, -a.lo, true, a.all, a.cont};
      else out = {0, std::max(-a.lo, a.hi), true, a.all, a.cont};
      break;
    case POp::Add:
      return (a.some && b.some) ? make(a.lo + b.lo, a.hi + b.hi, true, a.all && b.all, a.cont && b.cont) : nowhere();
    case POp::Sub:
      return (a.some && b.some) ? make(a.lo - b.hi, a.hi - b.lo, true, a.all && b.all, a.cont && b.cont) : nowhere();
    case POp::Mul:
      return (i.a == i.b) ? squareI(a) : mul(a, b);
    case POp::Div:
      return div(a, b);
    case POp::Pow:
      out = (b.some && b.lo == b.hi) ? realConstPower(a, b.lo) : generalPower(a, b);
      if (!(b.some && b.lo == b.hi) && !(a.lo > 0)) out.cont = false;
      break;
    case POp::PowConst:
      return i.rel == kPowSquare ? squareI(a) : realConstPower(a, i.k);
    case POp::Sin:
      return sinI(a, false, memo);
    case POp::Cos:
      return sinI(a, true, memo);
    case POp::Tan:
      return tanI(a, memo);
    case POp::Asin:
    case POp::Acos: {
      if (!a.some || a.hi < -1 || a.lo > 1) {
        return nowhere();
      }
      double lo = std::max(a.lo, -1.0), hi = std::min(a.hi, 1.0);
      bool all = a.all && a.lo >= -1 && a.hi <= 1;
      if (i.op == POp::Asin) out = make(std::asin(lo), std::asin(hi), true, all, a.cont, 2);
      else out = make(std::acos(hi), std::acos(lo), true, all, a.cont, 2);
      break;
    }
    case POp::Atan:
    case POp::Sinh:
    case POp::Tanh:
    case POp::Exp:
    case POp::Cbrt:
      out = increasing(a, [op = i.op](double x) { return unaryValue(op, x); });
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
        return nowhere();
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
      return stepI(a, floor0);
    case POp::Ceil:
      return stepI(a, ceil0);
    case POp::Round:
      return a.some ? stepI({dn(a.lo + 0.5), up(a.hi + 0.5), true, a.all, a.cont}, floor0) : nowhere();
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
          return nowhere();
        }
        if (i.op == POp::Max)
          out = {std::max(out.lo, v.lo), std::max(out.hi, v.hi), true, out.all && v.all, out.cont && v.cont};
        else out = {std::min(out.lo, v.lo), std::min(out.hi, v.hi), true, out.all && v.all, out.cont && v.cont};
      }
      break;
    }
    case POp::Mod:
      return modI(a, b);
    case POp::Normal: {
      const IntervalValue& x = r[operands_[i.first]];
      const IntervalValue& mu = r[operands_[i.first + 1]];
      const IntervalValue& s = r[operands_[i.first + 2]];
      if (!x.some || !mu.some || !s.some) {
        return nowhere();
      }
      if (!(s.lo > 0)) {
        return anything(true);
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
      return anything(true);
    case POp::OpaqueN:
      return anything(true);
    case POp::Rel:
      return relI(static_cast<Rel>(i.rel), a, b);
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
      return (!decided && maybe) ? IntervalValue{0, 1, true, true, false} : IntervalValue{t, t, true, true, true};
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
  return out;
}

}  // namespace

IntervalValue RealProgram::evalInterval(const Interval* vars) const {
  if (code_.empty()) return nowhere();
  IntervalValue* r = iregs_.data();
  const size_t last = code_.size() - 1;
  for (size_t j = 0; j < last; ++j) {
    // Built in its register by the step itself, never copied: a copy reads the result back in
    // wider loads just after it was written in narrower stores, which the processor cannot
    // forward, and that stall was most of the evaluation's time. (Operands are always earlier
    // registers, so the step never writes what it reads.)
    ::new (static_cast<void*>(r + j)) IntervalValue(intervalStep(code_[j], r, operands_.data(), memo_[j], vars));
  }
  // The last result goes straight to the caller: copied out of its register, it stalled the same way.
  return intervalStep(code_[last], r, operands_.data(), memo_[last], vars);
}

}  // namespace vellumo
