/*
 * Implements the exact Rational arithmetic and the checked integer helpers. Every Rational is
 * stored reduced, with a positive denominator and both parts within ±kMaxExact. The constructor
 * enforces this for int64 inputs. add, sub, mul, div and neg form their cross products in 128-bit
 * integers and hand them to reduced, which divides by the gcd, fixes the sign and only then checks
 * the range. Rational::of turns a double into a fraction through continued fraction convergents.
 * toTree and numberTree build trees in which a negative value is a unary negation of a positive
 * literal.
 */
#include "study/rational.h"

#include <cmath>
#include <cstdio>

namespace vellumo {

namespace {

using i128 = __int128;

const char* kTooLarge = "numbers too large for exact steps";

i128 abs128(i128 v) { return v < 0 ? -v : v; }

// Euclid's algorithm on magnitudes; gcd(0, 0) is 0.
i128 gcd128(i128 a, i128 b) {
  a = abs128(a);
  b = abs128(b);
  while (b != 0) {
    i128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// That is |v| ≤ 2^53 − 1.
bool inRange(i128 v) { return v >= -Rational::kMaxExact && v <= Rational::kMaxExact; }

// Products of two exact integers need up to 106 bits; 128-bit intermediates keep
// them exact so only a result that is really too large fails.
Rational reduced(i128 n, i128 d) {
  if (d == 0) throw StepsError("division by zero");
  i128 g = gcd128(n, d);
  if (g == 0) g = 1;
  n /= g;
  d /= g;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (!inRange(n) || !inRange(d)) throw StepsError(kTooLarge);
  return Rational(int64_t(n), int64_t(d));
}

}  // namespace

// Negating as unsigned is defined for every int64, including the most negative.
int64_t gcd64(int64_t a, int64_t b) {
  // Native 64-bit division is far cheaper than 128-bit; the magnitudes here fit.
  uint64_t x = a < 0 ? 0 - uint64_t(a) : uint64_t(a);
  uint64_t y = b < 0 ? 0 - uint64_t(b) : uint64_t(b);
  while (y != 0) {
    uint64_t t = x % y;
    x = y;
    y = t;
  }
  return int64_t(x);
}

// The 128-bit product is exact for any int64 pair, so the range test sees the true value. The
// bound is ±(2^53 − 1), not the int64 limit.
int64_t checkedMul(int64_t a, int64_t b) {
  i128 p = i128(a) * i128(b);
  if (!inRange(p)) throw StepsError(kTooLarge);
  return int64_t(p);
}

int64_t checkedAdd(int64_t a, int64_t b) {
  i128 s = i128(a) + i128(b);
  if (!inRange(s)) throw StepsError(kTooLarge);
  return int64_t(s);
}

Rational::Rational(int64_t n, int64_t d) {
  if (d == 0) throw StepsError("division by zero");
  // The range is checked before reducing, so Rational(2^54, 4) fails even though it equals 2^52.
  if (!inRange(n) || !inRange(d)) throw StepsError(kTooLarge);
  int64_t g = gcd64(n, d);
  if (g == 0) g = 1;
  n /= g;
  d /= g;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  n_ = n;  // integers have no -0, so zero is always 0/1 here
  d_ = d;
}

Rational Rational::of(double x) {
  if (!std::isfinite(x)) throw StepsError("not an exact number");
  // Whole doubles skip the continued fraction. Their magnitude is tested before the int64
  // conversion.
  if (x == std::floor(x)) {
    if (std::fabs(x) > double(kMaxExact)) throw StepsError(kTooLarge);
    return Rational(int64_t(x), 1);
  }
  // Continued fraction convergents p/q; the first within the tolerance wins.
  const double tol = 1e-12 * std::fmax(1.0, std::fabs(x));
  double p0 = 0, q0 = 1;  // two convergents back
  double p1 = 1, q1 = 0;  // one convergent back
  double r = x;
  // For x = 0.75 the convergents are 0/1, then 1/1, then 3/4, which matches. The loop stops after
  // 20 terms, on a zero remainder, on a non-finite reciprocal, or once q passes 1e7.
  for (int term = 0; term < 20; ++term) {
    double a = std::floor(r);
    double p = a * p1 + p0;
    double q = a * q1 + q0;
    p0 = p1;
    q0 = q1;
    p1 = p;
    q1 = q;
    if (std::fabs(p / q - x) < tol) {
      if (std::fabs(p) > double(kMaxExact) || std::fabs(q) > double(kMaxExact)) throw StepsError(kTooLarge);
      return Rational(int64_t(p), int64_t(q));
    }
    double rest = r - a;
    if (rest == 0) break;
    r = 1 / rest;
    if (!std::isfinite(r) || q > 1e7) break;
  }
  throw StepsError("not an exact number");
}

const Rational& Rational::zeroValue() {
  // Both values are built once, on first use.
  static const Rational z(0, 1);
  return z;
}

const Rational& Rational::oneValue() {
  static const Rational o(1, 1);
  return o;
}

// Numerators and denominators are cross-multiplied unreduced; 128 bits hold two 53-bit products
// and their sum exactly.
Rational Rational::add(const Rational& o) const { return reduced(i128(n_) * o.d_ + i128(o.n_) * d_, i128(d_) * o.d_); }

Rational Rational::sub(const Rational& o) const { return reduced(i128(n_) * o.d_ - i128(o.n_) * d_, i128(d_) * o.d_); }

Rational Rational::mul(const Rational& o) const { return reduced(i128(n_) * o.n_, i128(d_) * o.d_); }

Rational Rational::div(const Rational& o) const {
  if (o.n_ == 0) throw StepsError("division by zero");
  return reduced(i128(n_) * o.d_, i128(d_) * o.n_);
}

Rational Rational::neg() const { return reduced(-i128(n_), d_); }

// Both denominators are positive, so cross-multiplying keeps the order, and the comparison is
// exact.
int Rational::compare(const Rational& o) const {
  i128 l = i128(n_) * o.d_;
  i128 r = i128(o.n_) * d_;
  return l < r ? -1 : (l > r ? 1 : 0);
}

NodePtr Rational::toTree() const {
  if (d_ == 1) return numberTree(double(n_));
  // -3/4 becomes a negation of 3/4.
  NodePtr frac = Node::binary("/", Node::num(double(n_ < 0 ? -n_ : n_)), Node::num(double(d_)));
  return n_ < 0 ? Node::unary(frac) : frac;
}

std::string Rational::text() const {
  char buf[64];
  if (d_ == 1) std::snprintf(buf, sizeof buf, "%lld", (long long)n_);
  else std::snprintf(buf, sizeof buf, "%lld/%lld", (long long)n_, (long long)d_);
  return buf;
}

NodePtr numberTree(double v) {
  // -0 also compares equal to 0, so it gets a plain 0 literal.
  if (v == 0) return Node::num(0);  // never a -0 literal
  if (v < 0) return Node::unary(Node::num(-v));
  return Node::num(v);
}

NodePtr nameTree(const std::string& name) { return Node::ident(name); }

}  // namespace vellumo
