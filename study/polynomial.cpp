/*
 * Exact arithmetic on one-variable polynomials with Rational coefficients stored lowest power
 * first, plus exact square and integer roots and conversion to an expression tree. The arithmetic
 * functions fill a raw coefficient vector and rely on the vector constructor's trim to normalise
 * it, so every result has at least one entry and no zero coefficient above its degree. exactSqrt
 * factors over 64-bit integers and exactIntegerRoot tests a few candidates exactly in 128 bits.
 * polynomialToTree writes the coefficients back out as "+", "-", "*" and "^" nodes.
 */
#include "study/polynomial.h"

#include <cmath>
#include <utility>

namespace vellumo {

namespace {

// Drops trailing zeros while keeping one entry, and turns an empty vector into a single zero.
void trim(std::vector<Rational>& c) {
  while (c.size() > 1 && c.back().zero()) c.pop_back();
  if (c.empty()) c.push_back(Rational());
}

}  // namespace

Polynomial::Polynomial(std::vector<Rational> c) : coeffs(std::move(c)) { trim(coeffs); }

// After trim this is the top index, except for the single-zero polynomial, which gives -1.
int Polynomial::degree() const {
  for (int k = int(coeffs.size()) - 1; k >= 0; --k)
    if (!coeffs[size_t(k)].zero()) return k;
  return -1;
}

Rational Polynomial::coeff(int k) const {
  if (k < 0 || size_t(k) >= coeffs.size()) return Rational();
  return coeffs[size_t(k)];
}

// coeff reads zero past the shorter polynomial, which pads it without resizing.
Polynomial polyAdd(const Polynomial& a, const Polynomial& b) {
  size_t n = std::max(a.coeffs.size(), b.coeffs.size());
  std::vector<Rational> c(n);
  for (size_t k = 0; k < n; ++k) c[k] = a.coeff(int(k)) + b.coeff(int(k));
  return Polynomial(std::move(c));
}

Polynomial polySub(const Polynomial& a, const Polynomial& b) { return polyAdd(a, polyScale(b, Rational(-1))); }

Polynomial polyScale(const Polynomial& a, const Rational& k) {
  std::vector<Rational> c;
  c.reserve(a.coeffs.size());
  for (const auto& x : a.coeffs) c.push_back(x * k);
  return Polynomial(std::move(c));
}

// Convolution: the a_i·b_j product lands in c[i + j]. Both vectors have at least one entry, so the
// size is never negative. For example, (1 + x)(1 − x) gives [1, 0, −1].
Polynomial polyMultiply(const Polynomial& a, const Polynomial& b) {
  std::vector<Rational> c(a.coeffs.size() + b.coeffs.size() - 1);
  for (size_t i = 0; i < a.coeffs.size(); ++i) {
    if (a.coeffs[i].zero()) continue;
    for (size_t j = 0; j < b.coeffs.size(); ++j) c[i + j] = c[i + j] + a.coeffs[i] * b.coeffs[j];
  }
  return Polynomial(std::move(c));
}

// Horner's rule from the top: 2x² + 3x + 1 at r = 2 gives acc = 2, then 2·2 + 3 = 7, then 7·2 + 1
// = 15.
Rational polyEvaluate(const Polynomial& p, const Rational& r) {
  Rational acc;
  for (size_t k = p.coeffs.size(); k-- > 0;) acc = acc * r + p.coeffs[k];
  return acc;
}

// For x² − 3x + 2 with r = 1: the k = 2 step gives carry 1 and so q[1] = 1, and the k = 1 step
// gives carry 1·1 − 3 = −2 and so q[0] = −2, making the quotient x − 2. Constants and zero give
// the zero polynomial.
Polynomial polyDivideLinear(const Polynomial& p, const Rational& r) {
  int n = p.degree();
  if (n < 1) return Polynomial();
  std::vector<Rational> q(static_cast<size_t>(n));
  Rational carry;
  for (int k = n; k >= 1; --k) {
    carry = carry * r + p.coeffs[size_t(k)];
    q[size_t(k - 1)] = carry;
  }
  return Polynomial(std::move(q));
}

// sqrt(n/d) = sqrt(n·d)/d, so only t = n·d is factored. For v = 8/3, t = 24: f = 2 divides three
// times, giving k = 2, m = 2 and rest = 3; the loop stops since 27 > 3, and 3 is not square, so m
// = 6. The result is {2/3, 6}, since (2/3)²·6 = 8/3.
ExactSqrt exactSqrt(const Rational& v) {
  if (v.negative()) throw StepsError("square root of a negative number");
  if (v.zero()) return {Rational(0), 1};
  int64_t t = checkedMul(v.n(), v.d());
  // t = k^2 * m. Square factors are divided out for f^3 <= t; what is left then
  // has at most two prime factors, so it is either a square or square-free.
  int64_t k = 1;
  int64_t rest = t;
  int64_t m = 1;
  for (int64_t f = 2; f * f * f <= rest; ++f) {
    if (rest % f != 0) continue;
    int count = 0;
    while (rest % f == 0) {
      rest /= f;
      ++count;
    }
    for (int i = 0; i < count / 2; ++i) k *= f;
    if (count % 2) m *= f;
  }
  // The two loops correct the floating-point estimate so that s is exactly the integer square root
  // of rest.
  int64_t s = int64_t(std::llround(std::sqrt(double(rest))));
  while (s > 0 && s * s > rest) --s;
  while ((s + 1) * (s + 1) <= rest) ++s;
  if (s * s == rest) k *= s;
  else m *= rest;
  return {Rational(k, v.d()), m};
}

// Tries the three whole numbers around the rounded floating-point root; `root` is written only on
// success. For v = −27 and n = 3, the magnitude is 27 and the guess is 3, so g runs 2 to 4, g = 3
// gives 27, and root becomes −3.
bool exactIntegerRoot(int64_t v, int n, int64_t& root) {
  if (n < 1) return false;
  bool neg = v < 0;
  if (neg && n % 2 == 0) return false;
  double mag = std::fabs(double(v));
  double guess = std::round(std::pow(mag, 1.0 / n));
  for (double g = std::fmax(0, guess - 1); g <= guess + 1; ++g) {
    // Exact power check in 128 bits, stopping once it passes |v|.
    __int128 p = 1;
    bool over = false;
    for (int i = 0; i < n && !over; ++i) {
      p *= __int128(g);
      // Once the product passes kMaxExact the multiplying stops and that candidate is rejected.
      if (p > __int128(Rational::kMaxExact)) over = true;
    }
    if (!over && p == __int128(neg ? -v : v)) {
      root = neg ? -int64_t(g) : int64_t(g);
      return true;
    }
  }
  return false;
}

// The first non-zero term takes a unary node when negative, later negative terms become "-" with
// their magnitude, and a coefficient of 1 is left off non-constant terms. −x² + 3 becomes
// unary(x^2) + 3, and the zero polynomial gives the number 0.
NodePtr polynomialToTree(const Polynomial& p, const std::string& variable) {
  NodePtr out;
  for (int k = p.degree(); k >= 0; --k) {
    const Rational& c = p.coeffs[size_t(k)];
    if (c.zero()) continue;
    Rational mag = c.abs();
    NodePtr term;
    if (k == 0) {
      term = mag.toTree();
    } else {
      NodePtr power = k == 1 ? nameTree(variable) : Node::binary("^", nameTree(variable), numberTree(k));
      term = mag == Rational::oneValue() ? power : Node::binary("*", mag.toTree(), power);
    }
    if (!out) out = c.negative() ? Node::unary(term) : term;
    else if (c.negative()) out = Node::binary("-", out, term);
    else out = Node::binary("+", out, term);
  }
  return out ? out : numberTree(0);
}

}  // namespace vellumo
