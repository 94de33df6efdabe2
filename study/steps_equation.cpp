// Equation steps for polynomial equations with rational coefficients: linear
// equations, a common factor x^k, quadratics (factoring or the formula),
// x^n = t, and rational roots found by the rational root test.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "study/steps.h"
#include "study/steps_internal.h"

namespace vellumo {

namespace {

// Work limit of the rational root test, in Horner steps, so that a polynomial
// of high degree with many divisor candidates cannot stall the interface.
constexpr long long kRootTestBudget = 20000000;

NodePtr eq(NodePtr l, NodePtr r) { return Node::rel("=", std::move(l), std::move(r)); }
NodePtr mul(NodePtr a, NodePtr b) { return Node::binary("*", std::move(a), std::move(b)); }
NodePtr sqrtOf(int64_t m) { return Node::call("sqrt", {numberTree(double(m))}); }

// LaTeX of an exact number. Integers print as plain digits, and fractions as \frac with the sign
// in front: −3/4 gives -\frac{3}{4}.
std::string texNumber(const Rational& r) {
  char buf[96];
  if (r.isInteger()) std::snprintf(buf, sizeof buf, "%lld", (long long)r.n());
  else
    std::snprintf(buf, sizeof buf, "%s\\frac{%lld}{%lld}", r.negative() ? "-" : "",
                  (long long)(r.negative() ? -r.n() : r.n()), (long long)r.d());
  return buf;
}

// (k/d)·sqrt(m) / |den|, written with the fewest pieces.
NodePtr scaledRoot(const ExactSqrt& s, const Rational& den) {
  // s stands for c·sqrt(m), and dividing c by |den| gives the coefficient. With c = 2, m = 3 and
  // den = 4, f = 1/2, and the tree is sqrt(3)/2.
  Rational f = s.c / den.abs();
  // m = 1 means the square root was rational, so no sqrt appears.
  if (s.m == 1) return f.toTree();
  if (f == Rational::oneValue()) return sqrtOf(s.m);
  if (f.isInteger()) return mul(f.toTree(), sqrtOf(s.m));
  NodePtr top = f.n() == 1 ? sqrtOf(s.m) : mul(numberTree(double(f.n())), sqrtOf(s.m));
  return Node::binary("/", top, numberTree(double(f.d())));
}

// Duplicates are judged by structural tree equality, so equal values written differently stay
// separate.
void addUnique(std::vector<NodePtr>& roots, const NodePtr& r) {
  for (const auto& have : roots)
    if (sameTree(have, r)) return;
  roots.push_back(r);
}

// Positive divisors in ascending order: 12 gives 1, 2, 3, 4, 6, 12. The caller passes at most
// 10^9, whose square root lies below the 100000 cap.
std::vector<int64_t> divisors(int64_t n) {
  std::vector<int64_t> out;
  for (int64_t i = 1; i * i <= n && i < 100000; ++i) {
    if (n % i) continue;
    out.push_back(i);
    if (n / i != i) out.push_back(n / i);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Reduces a polynomial case by case, recording each step into the caller's list through add. Roots
// come back as trees. nullopt means the steps stop without a full solution.
class Solver {
 public:
  Solver(std::string x, bool complex, std::vector<EquationStep>& steps)
      : x_(std::move(x)), complex_(complex), steps_(steps) {}

  using Roots = std::optional<std::vector<NodePtr>>;

  // Roots of p = 0 for degree >= 1.
  Roots solve(const Polynomial& p) {
    int n = p.degree();
    // The linear case, reached only through recursion: the root −c0/c1, with no steps of its own.
    if (n == 1) return std::vector<NodePtr>{(-p.coeff(0) / p.coeff(1)).toTree()};

    // k counts the lowest zero coefficients, so x^k divides p. For x^3 − 4x, k = 1.
    int k = 0;
    while (k < n && p.coeff(k).zero()) ++k;
    // Tried before the quadratic case, so ax^2 + bx = 0 is factored as x(ax + b) rather than sent
    // to the formula.
    if (k >= 1) return factorOut(p, k);
    if (n == 2) return quadratic(p.coeff(2), p.coeff(1), p.coeff(0));

    // Only the leading and constant terms are non-zero. 2x^3 − 16 becomes x^3 = 8.
    bool onlyEnds = true;
    for (int j = 1; j < n; ++j)
      if (!p.coeff(j).zero()) onlyEnds = false;
    if (onlyEnds) return nthRoot(n, -p.coeff(0) / p.coeff(n));

    // One rational root splits off a linear factor, and the lower-degree quotient is solved
    // recursively. An unsolved quotient leaves the whole answer unsolved.
    if (auto r = rationalRoot(p)) {
      Polynomial q = polyDivideLinear(p, *r);
      NodePtr linear = polynomialToTree(Polynomial({-*r, Rational(1)}), x_);
      add("rationalRoot", {eq(mul(linear, poly(q)), zero())}, r->toTree());
      std::vector<NodePtr> roots{r->toTree()};
      Roots rest = solve(q);
      if (!rest) return std::nullopt;
      for (const auto& s : *rest) addUnique(roots, s);
      return roots;
    }
    add("unsolved");
    return std::nullopt;
  }

  NodePtr poly(const Polynomial& p) const { return polynomialToTree(p, x_); }
  NodePtr var() const { return nameTree(x_); }
  static NodePtr zero() { return numberTree(0); }

  // Appends one step. eqs, value and tex are optional, matching EquationStep's fields in order.
  void add(const char* rule, std::vector<NodePtr> eqs = {}, NodePtr value = nullptr,
           std::optional<std::string> tex = std::nullopt) {
    steps_.push_back({rule, std::move(eqs), std::move(value), std::move(tex)});
  }

 private:
  Roots factorOut(const Polynomial& p, int k) {
    // Drops the k zero coefficients from the bottom, which divides p by x^k.
    std::vector<Rational> rest(p.coeffs.begin() + k, p.coeffs.end());
    Polynomial q(rest);
    NodePtr xk = k == 1 ? var() : Node::binary("^", var(), numberTree(k));
    add("factorOut", {eq(mul(xk, poly(q)), zero())}, xk);
    add("zeroProduct", {eq(xk, zero()), eq(poly(q), zero())});
    // Zero is the root coming from x^k. The remaining factor's roots are added without duplicates.
    std::vector<NodePtr> roots{zero()};
    // A q of degree 0 is a non-zero constant and adds no root.
    if (q.degree() >= 1) {
      Roots more = solve(q);
      if (!more) return std::nullopt;
      for (const auto& s : *more) addUnique(roots, s);
    }
    return roots;
  }

  Roots quadratic(const Rational& a, const Rational& b, const Rational& c) {
    Rational two(2);
    // With no x term, x^2 = −c/a. For 2x^2 − 18 = 0, t = 9 and the roots are −3 and 3.
    if (b.zero()) {
      Rational t = -c / a;
      add("squareRoot", {eq(Node::binary("^", var(), numberTree(2)), t.toTree())});
      // A negative t gives no real roots. In complex mode the roots are ±sqrt(|t|)·i instead.
      if (t.negative()) {
        if (!complex_) {
          add("noReal");
          return std::vector<NodePtr>{};
        }
        NodePtr w = mul(scaledRoot(exactSqrt(t.abs()), Rational(1)), nameTree("i"));
        return std::vector<NodePtr>{Node::unary(w), w};
      }
      if (t.zero()) return std::vector<NodePtr>{zero()};
      NodePtr w = scaledRoot(exactSqrt(t), Rational(1));
      return std::vector<NodePtr>{simplifyNegation(w), w};
    }

    // The discriminant b^2 − 4ac. When it is non-negative with a rational root (m = 1), the
    // quadratic factors over the rationals.
    Rational delta = b * b - Rational(4) * a * c;
    if (!delta.negative()) {
      ExactSqrt sd = exactSqrt(delta);
      if (sd.m == 1) return factored(a, b, delta, sd.c);
    }

    std::string x = x_;
    // The general formula is shown symbolically, then again with the numbers put in.
    add("formula", {}, nullptr, x + "=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}");
    add("discriminant", {}, delta.toTree());
    if (delta.negative() && !complex_) {
      add("noReal", {}, delta.toTree());
      return std::vector<NodePtr>{};
    }
    add("formulaValues", {}, nullptr,
        x + "=\\frac{" + texNumber(-b) + "\\pm\\sqrt{" + texNumber(delta) + "}}{" + texNumber(two * a) + "}");
    // The roots are centre ± w, where w = sqrt(|delta|)/|2a|, with i attached when delta < 0. For
    // x^2 − 2x − 1, delta = 8, the centre is 1, w = sqrt(2), and the roots are 1 − sqrt(2) and 1 +
    // sqrt(2).
    Rational centre = -b / (two * a);
    NodePtr w = scaledRoot(exactSqrt(delta.abs()), two * a);
    if (delta.negative()) {
      w = mul(w, nameTree("i"));
      add("complexRoots");
    }
    if (centre.zero()) return std::vector<NodePtr>{simplifyNegation(w), w};
    NodePtr ct = centre.toTree();
    return std::vector<NodePtr>{Node::binary("-", ct, w), Node::binary("+", ct, w)};
  }

  // The discriminant is a perfect square: a·(q1·x − p1)(q2·x − p2) = 0.
  Roots factored(const Rational& a, const Rational& b, const Rational& delta, const Rational& rootDelta) {
    Rational two(2);
    // r1 and r2 are the rational roots. The root n/d gives the linear factor d·x − n, and u is
    // what remains of a once those leading coefficients are taken out. For 2x^2 − x − 1: delta =
    // 9, r1 = −1/2, r2 = 1, the factors are 2x + 1 and x − 1, and u = 2/(2·1) = 1.
    Rational r1 = (-b - rootDelta) / (two * a);
    Rational r2 = (-b + rootDelta) / (two * a);
    auto linear = [&](const Rational& r) { return poly(Polynomial({Rational(-r.n()), Rational(r.d())})); };
    NodePtr f1 = linear(r1);
    NodePtr f2 = linear(r2);
    // A zero discriminant gives a double root, shown as a square with a single solution.
    bool twice = delta.zero();
    Rational u = twice ? a / Rational(checkedMul(r1.d(), r1.d())) : a / Rational(checkedMul(r1.d(), r2.d()));
    NodePtr shown;
    if (twice) {
      NodePtr sq = Node::binary("^", f1, numberTree(2));
      shown = u == Rational::oneValue() ? sq : mul(u.toTree(), sq);
    } else {
      NodePtr first = u == Rational::oneValue() ? f1 : mul(u.toTree(), f1);
      shown = mul(first, f2);
    }
    add("factor", {eq(shown, zero())});
    if (twice) return std::vector<NodePtr>{r1.toTree()};
    add("zeroProduct", {eq(f1, zero()), eq(f2, zero())});
    return std::vector<NodePtr>{r1.toTree(), r2.toTree()};
  }

  Roots nthRoot(int n, const Rational& t) {
    add("nthRoot", {eq(Node::binary("^", var(), numberTree(n)), t.toTree())}, numberTree(n));
    bool even = n % 2 == 0;
    // An even power equal to a negative number. In complex mode nullopt is returned, so no
    // solutions row follows. Otherwise the list of real roots is empty.
    if (even && t.negative()) {
      if (complex_) return std::nullopt;
      return std::vector<NodePtr>{};
    }
    NodePtr r;
    int64_t rn, rd;
    // The root is exact when numerator and denominator are both perfect nth powers: x^4 = 16/81
    // gives 2/3. Otherwise it is cbrt for cubes, or t^(1/n).
    if (exactIntegerRoot(t.n(), n, rn) && exactIntegerRoot(t.d(), n, rd)) r = Rational(rn, rd).toTree();
    else if (n == 3) r = Node::call("cbrt", {t.toTree()});
    else r = Node::binary("^", t.toTree(), Node::binary("/", numberTree(1), numberTree(n)));
    // Even powers give the negated root as well as the root.
    if (even) return std::vector<NodePtr>{simplifyNegation(r), r};
    return std::vector<NodePtr>{r};
  }

  std::optional<Rational> rationalRoot(const Polynomial& p) {
    int n = p.degree();
    int64_t lcm = 1;
    // The least common multiple of the denominators scales the coefficients to integers. x^2/2 +
    // x/3 − 1 has lcm 6 and the integers [−6, 2, 3], lowest degree first.
    for (const auto& c : p.coeffs) lcm = checkedMul(lcm / gcd64(lcm, c.d()), c.d());
    std::vector<int64_t> ints;  // the coefficients scaled to integers
    for (int k = 0; k <= n; ++k) ints.push_back((p.coeff(k) * Rational(lcm)).n());
    int64_t c0 = ints[0] < 0 ? -ints[0] : ints[0];
    int64_t cn = ints[size_t(n)] < 0 ? -ints[size_t(n)] : ints[size_t(n)];
    // A constant or leading term above 10^9 skips the test, which also keeps divisors() within its
    // cap.
    if (c0 > 1000000000 || cn > 1000000000) return std::nullopt;
    // No root lies beyond the Cauchy bound 1 + max |a_k / a_n|, so larger
    // candidates cannot succeed and are skipped.
    double bound = 0;
    // The bound uses the integer coefficients, since scaling all of them by lcm leaves every ratio
    // a_k/a_n unchanged.
    for (int k = 0; k < n; ++k) bound = std::fmax(bound, std::fabs(double(ints[size_t(k)])) / double(cn));
    bound += 1;
    std::vector<int64_t> qs = divisors(cn);
    long long work = 0;
    for (int64_t pd : divisors(c0)) {
      for (int64_t qd : qs) {
        // A pair with a common factor repeats a smaller pair tried before.
        if (double(pd) / double(qd) > bound || gcd64(pd, qd) != 1) continue;
        for (int sign : {1, -1}) {
          // Each candidate costs one pass of n + 1 steps against the budget.
          work += n + 1;
          if (work > kRootTestBudget) return std::nullopt;
          // The integer test comes first. The exact rational evaluation then confirms a candidate
          // that passes.
          if (!dividesExactly(ints, sign * pd, qd)) continue;
          Rational r(sign * pd, qd);
          if (polyEvaluate(p, r).zero()) return r;
        }
      }
    }
    return std::nullopt;
  }

  // Whether (q·x − p) divides the integer polynomial a: by Gauss's lemma the
  // quotient then has integer coefficients, so the division is done in
  // integers and stops at the first remainder.
  static bool dividesExactly(const std::vector<int64_t>& a, int64_t p, int64_t q) {
    size_t n = a.size() - 1;
    int64_t quotient = 0;  // the quotient's coefficient of x^(k-1), from the top
    // Synthetic division by q·x − p from the top: each a[k] + p·quotient must be divisible by q.
    // For 2x^2 − x − 1 with p = −1 and q = 2, the tops are 2 and −2, the quotients 1 and −1, and
    // the last value −1 + 1 = 0, so it divides.
    for (size_t k = n; k >= 1; --k) {
      int64_t prod, top;
      // On 64-bit overflow, the same division is redone in 128 bits.
      if (__builtin_mul_overflow(p, quotient, &prod) || __builtin_add_overflow(a[k], prod, &top))
        return dividesExactlyWide(a, p, q);
      if (top % q != 0) return false;
      quotient = top / q;
    }
    int64_t prod, last;
    if (__builtin_mul_overflow(p, quotient, &prod) || __builtin_add_overflow(a[0], prod, &last))
      return dividesExactlyWide(a, p, q);
    return last == 0;
  }

  // The same in 128 bits, for the rare candidates whose quotient grows large.
  static bool dividesExactlyWide(const std::vector<int64_t>& a, int64_t p, int64_t q) {
    using i128 = __int128;
    // A quotient beyond ±2^100 ends the test with false.
    const i128 limit = i128(1) << 100;
    size_t n = a.size() - 1;
    i128 quotient = 0;
    for (size_t k = n; k >= 1; --k) {
      i128 top = i128(a[k]) + i128(p) * quotient;
      if (top % q != 0) return false;
      quotient = top / q;
      if (quotient > limit || quotient < -limit) return false;
    }
    return i128(a[0]) + i128(p) * quotient == 0;
  }

  std::string x_;
  bool complex_;
  std::vector<EquationStep>& steps_;
};

}  // namespace

// Always starts with the given equation. Both sides must read as polynomials in the variable, or a
// single unsolved step follows.
EquationSolution equationSteps(const NodePtr& left, const NodePtr& right, const std::string& variable, bool complex) {
  EquationSolution out;
  Solver s(variable, complex, out.steps);
  s.add("given", {eq(left, right)});
  std::optional<Polynomial> lp = toPolynomial(left, variable);
  std::optional<Polynomial> rp = lp ? toPolynomial(right, variable) : std::nullopt;
  if (!lp || !rp) {
    s.add("unsolved");
    return out;
  }
  try {
    Polynomial p = polySub(*lp, *rp);
    int degree = p.degree();
    // Degree 0 or less after moving everything left gives an identity when nothing remains, and a
    // contradiction otherwise.
    if (degree <= 0) {
      s.add("collect", {eq(s.poly(p), Solver::zero())});
      if (p.isZero()) {
        s.add("identity");
        out.all = true;
      } else {
        s.add("contradiction");
        out.solutions = std::vector<NodePtr>{};
      }
      return out;
    }
    if (degree == 1) {
      Rational a = p.coeff(1), b = p.coeff(0);
      // The isolate row is skipped when the input already reads a·x = constant. 3x = 6 shows only
      // a divide row by 3, giving x = 2. x − 3 = 5 is isolated to x = 8 with no divide row.
      bool alreadyIsolated = rp->degree() <= 0 && lp->degree() == 1 && lp->coeff(0).zero();
      if (!alreadyIsolated) s.add("isolate", {eq(s.poly(Polynomial({Rational(0), a})), (-b).toTree())});
      Rational r = -b / a;
      if (a != Rational::oneValue()) s.add("divide", {eq(s.var(), r.toTree())}, a.toTree());
      s.add("solutions", {eq(s.var(), r.toTree())});
      out.solutions = std::vector<NodePtr>{r.toTree()};
      return out;
    }
    // The collect row appears only when the right side had terms to move.
    if (!rp->isZero()) s.add("collect", {eq(s.poly(p), Solver::zero())});
    Solver::Roots roots = s.solve(p);
    if (roots) {
      std::vector<NodePtr> eqs;
      for (const auto& r : *roots) eqs.push_back(eq(s.var(), r));
      s.add("solutions", std::move(eqs));
    }
    // nullopt here means the steps stopped without a full set of roots.
    out.solutions = std::move(roots);
  } catch (const StepsError&) {
    // Exact arithmetic outgrew its range part way: stop with what was shown.
    s.add("unsolved");
    out.solutions = std::nullopt;
  }
  return out;
}

}  // namespace vellumo
