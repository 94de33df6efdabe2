#pragma once
// Polynomials in one variable with exact rational coefficients.
#include <string>
#include <vector>

#include "engine/ast.h"
#include "study/rational.h"

namespace vellumo {

// coeffs[k] is the coefficient of x^k. Every operation returns a trimmed
// polynomial: no zero coefficients above the degree, at least one entry.
struct Polynomial {
  std::vector<Rational> coeffs{Rational()};

  Polynomial() = default;
  explicit Polynomial(std::vector<Rational> c);
  static Polynomial constant(const Rational& c) { return Polynomial({c}); }
  // x
  static Polynomial variable() { return Polynomial({Rational(0), Rational(1)}); }

  // Highest index with a non-zero coefficient; -1 for the zero polynomial.
  int degree() const;
  bool isZero() const { return degree() < 0; }
  // Coefficient of x^k (zero beyond the stored entries).
  Rational coeff(int k) const;
  Rational leading() const { return coeff(degree() < 0 ? 0 : degree()); }
};

Polynomial polyAdd(const Polynomial& a, const Polynomial& b);
Polynomial polySub(const Polynomial& a, const Polynomial& b);
Polynomial polyScale(const Polynomial& a, const Rational& k);
Polynomial polyMultiply(const Polynomial& a, const Polynomial& b);
// Value at r by Horner's rule.
Rational polyEvaluate(const Polynomial& p, const Rational& r);
// Quotient of p by (x - r), by synthetic division; the remainder is dropped.
Polynomial polyDivideLinear(const Polynomial& p, const Rational& r);

// sqrt(v) = c * sqrt(m) with m square-free; zero gives {0, 1}. Raises
// "square root of a negative number" for v < 0.
struct ExactSqrt {
  Rational c;
  int64_t m = 1;
};
ExactSqrt exactSqrt(const Rational& v);

// Exact n-th root of a whole number (negative only for odd n), if there is one.
bool exactIntegerRoot(int64_t v, int n, int64_t& root);

// The polynomial written as a tree in `variable`, highest power first.
NodePtr polynomialToTree(const Polynomial& p, const std::string& variable);

}  // namespace vellumo
