// The basic and advanced practice templates: derivatives, equations and
// antiderivatives built as expression trees. The order of the draws in each
// make rule is part of the problem format (a problem is re-made from its seed),
// so draws are never reordered or merged.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/printer.h"
#include "study/bank.h"
#include "study/polynomial.h"
#include "study/rational.h"
#include "study/steps.h"

namespace vellumo {

namespace {

// Small builders for the tree nodes used in the templates. num goes through numberTree, so
// integers are built the same way the simplifier builds numbers.
NodePtr X() { return Node::ident("x"); }
NodePtr num(int64_t v) { return numberTree(static_cast<double>(v)); }
NodePtr add(NodePtr a, NodePtr b) { return Node::binary("+", std::move(a), std::move(b)); }
NodePtr mul(NodePtr a, NodePtr b) { return Node::binary("*", std::move(a), std::move(b)); }
NodePtr dvd(NodePtr a, NodePtr b) { return Node::binary("/", std::move(a), std::move(b)); }
NodePtr pw(NodePtr a, NodePtr b) { return Node::binary("^", std::move(a), std::move(b)); }
NodePtr fn(const std::string& name, NodePtr arg) { return Node::call(name, {std::move(arg)}); }
NodePtr eTo(NodePtr exponent) { return pw(Node::ident("e"), std::move(exponent)); }

// Integer coefficients from the constant term up, as a tree in x.
NodePtr poly(const std::vector<int64_t>& coefficients) {
  std::vector<Rational> c;
  for (int64_t v : coefficients) c.emplace_back(v);
  return polynomialToTree(Polynomial(c), "x");
}
NodePtr polyR(const std::vector<Rational>& coefficients) { return polynomialToTree(Polynomial(coefficients), "x"); }

// t·x, written as x when t = 1 and −x when t = −1.
NodePtr scaledX(int64_t t) { return poly({0, t}); }

std::string diffQuestion(const NodePtr& e) { return "diff(" + printNode(e) + ", x)"; }
std::string integrateQuestion(const NodePtr& e) { return "integrate(" + printNode(e) + ", x)"; }

// The derivative answer: the differentiated polynomial when the target is one,
// else the derivative generator's result.
std::string derivativeAnswer(const NodePtr& target) {
  if (auto p = toPolynomial(target, "x")) {
    std::vector<Rational> d;
    for (size_t k = 1; k < p->coeffs.size(); ++k) d.push_back(p->coeffs[k] * Rational(static_cast<int64_t>(k)));
    if (d.empty()) d.push_back(Rational());
    return printNode(polyR(d));
  }
  return printNode(derivativeSteps(target, "x").result);
}

BasicFields derivativeProblem(const NodePtr& target) {
  BasicFields f;
  f.target = {target};
  f.question = diffQuestion(target);
  f.answer = derivativeAnswer(target);
  return f;
}

BasicFields integralProblem(const NodePtr& integrand, const NodePtr& antiderivative) {
  BasicFields f;
  f.target = {integrand};
  f.question = integrateQuestion(integrand);
  // The antiderivative is simplified before printing, so builder artifacts such as 1·u collapse.
  f.answer = printNode(simplifyTree(antiderivative)) + " + C";
  return f;
}

// Distinct exact roots, increasing, as the answer "x = a, x = b".
BasicFields equationProblem(const NodePtr& left, const NodePtr& right, std::vector<Rational> roots) {
  // Sorting and removing duplicates means a repeated root, such as a double root from the
  // quadratic template, is listed only once.
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  BasicFields f;
  f.target = {left, right};
  f.question = printNode(left) + " = " + printNode(right);
  for (size_t k = 0; k < roots.size(); ++k) {
    if (k) f.answer += ", ";
    f.answer += "x = " + printNode(roots[k].toTree());
    f.solutions.push_back(roots[k].value());
  }
  return f;
}

// k·(x − r1)(x − r2)… expanded, coefficients from the constant term up.
std::vector<int64_t> expandRoots(int64_t k, const std::vector<int64_t>& roots) {
  std::vector<int64_t> c = {k};
  for (int64_t r : roots) {
    std::vector<int64_t> next(c.size() + 1, 0);
    for (size_t j = 0; j < c.size(); ++j) {
      next[j + 1] += c[j];
      next[j] -= r * c[j];
    }
    c = next;
  }
  return c;
}

// The make rules choose from these lists with rnd.pick.
const std::vector<std::string> kProductFns = {"sin", "cos", "exp", "ln"};
const std::vector<std::string> kChainKinds = {"trig", "power", "exp", "ln"};
const std::vector<std::string> kSinCos = {"sin", "cos"};
const std::vector<std::string> kIntegralFns = {"exp", "cos", "sin"};
const std::vector<std::string> kTrig3 = {"sin", "cos", "tan"};

// The degree k is 2 to 5, and the leading coefficient is nonzero, so the degree is exactly k. A
// lower coefficient is zero when its 0..2 draw is 0; otherwise one more draw picks a nonzero
// value. The number of draws therefore depends on the earlier draws.
BasicFields derivativePolynomial(PracticeRandom& rnd) {
  int k = rnd.integer(2, 5);
  std::vector<int64_t> c;
  for (int j = 0; j <= k; ++j) {
    if (j == k) c.push_back(rnd.nonzero(-6, 6));
    else c.push_back(rnd.integer(0, 2) == 0 ? 0 : rnd.nonzero(-9, 9));
  }
  return derivativeProblem(poly(c));
}

BasicFields derivativeProduct(PracticeRandom& rnd) {
  // The target is x^k times sin, cos, e^x or ln. When k = 1 it is written as plain x rather than
  // x^1.
  int k = rnd.integer(1, 4);
  const std::string& f = rnd.pick(kProductFns);
  NodePtr power = k == 1 ? X() : pw(X(), num(k));
  NodePtr outer = f == "exp" ? eTo(X()) : fn(f, X());
  return derivativeProblem(mul(power, outer));
}

// a and b are drawn before the kind so that every kind uses the same draw order. Only the power
// kind draws one more number, its exponent n.
BasicFields derivativeChain(PracticeRandom& rnd) {
  int a = rnd.nonzero(-5, 5);
  int b = rnd.integer(-6, 6);
  const std::string& kind = rnd.pick(kChainKinds);
  NodePtr target;
  if (kind == "trig") {
    const std::string& f = rnd.pick(kSinCos);
    target = fn(f, poly({b, 0, a}));
  } else if (kind == "power") {
    int n = rnd.integer(2, 6);
    target = pw(poly({b, a}), num(n));
  } else if (kind == "exp") {
    target = eTo(poly({b, 0, a}));
  } else {
    target = fn("ln", poly({b, a}));
  }
  return derivativeProblem(target);
}

BasicFields derivativeQuotient(PracticeRandom& rnd) {
  int a = rnd.nonzero(-5, 5);
  int b = rnd.integer(-6, 6);
  int c = rnd.nonzero(-4, 4);
  int d = rnd.nonzero(-6, 6);
  return derivativeProblem(dvd(poly({b, a}), poly({d, c})));
}

// The sides are a·x + b and c·x + (a − c)·s + b, which reduce to (a − c)·x = (a − c)·s, so x = s.
// This needs a ≠ c, which is why an equal c is bumped. For a = 2, c = 2, s = 4 and b = 1: c
// becomes 3 and the right constant is −3. Then 2x + 1 = 3x − 3 gives x = 4.
BasicFields equationLinear(PracticeRandom& rnd) {
  int s = rnd.integer(-9, 9);
  int a = rnd.nonzero(-9, 9);
  int c = rnd.integer(-9, 9);
  if (c == a) c = a + 1;
  int b = rnd.integer(-15, 15);
  int64_t rightConstant = int64_t(a - c) * s + b;
  return equationProblem(poly({b, a}), poly({rightConstant, c}), {Rational(s)});
}

BasicFields equationQuadratic(PracticeRandom& rnd) {
  int p = rnd.integer(-7, 7);
  int q = rnd.integer(-7, 7);
  // Equal roots are kept as a double root only when the 0..3 draw is 0. Otherwise q is shifted
  // away from p.
  if (q == p && rnd.integer(0, 3) > 0) q = p + rnd.nonzero(1, 3);
  static const std::vector<int> kScales = {1, 1, 1, 2, -1};
  int k = rnd.pick(kScales);
  return equationProblem(poly(expandRoots(k, {p, q})), num(0), {Rational(p), Rational(q)});
}

BasicFields integralPolynomial(PracticeRandom& rnd) {
  int k = rnd.integer(1, 4);
  std::vector<int64_t> c;
  for (int j = 0; j <= k; ++j) {
    // Each coefficient is a multiple of its power plus one, so the antiderivative coefficients
    // c_j/(j + 1) are integers. For k = 2 and c = {0, 4, −9}, anti = {0, 0, 2, −3}, which is −3x^3
    // + 2x^2. The leading 0 in anti is the constant term.
    if (j == k) c.push_back(int64_t(rnd.nonzero(-6, 6)) * (k + 1));
    else c.push_back(rnd.integer(0, 1) == 0 ? 0 : int64_t(rnd.nonzero(-5, 5)) * (j + 1));
  }
  std::vector<Rational> anti = {Rational()};
  for (size_t j = 0; j < c.size(); ++j) anti.push_back(Rational(c[j], static_cast<int64_t>(j + 1)));
  return integralProblem(poly(c), polyR(anti));
}

BasicFields integralBasic(PracticeRandom& rnd) {
  // ∫n·f(t·x) dx = (n/t)·F(t·x). For n = 3, t = 2 and cos, the answer is (3/2)·sin(2x). The sin
  // case gets −n/t because its antiderivative is −cos.
  int t = rnd.nonzero(-4, 4);
  int n = rnd.nonzero(1, 6);
  const std::string& f = rnd.pick(kIntegralFns);
  NodePtr u = scaledX(t);
  NodePtr inner = f == "exp" ? eTo(u) : fn(f, u);
  // The integrand is simplified so that 1·f(u) and similar forms print without the unit factor.
  NodePtr integrand = simplifyTree(mul(num(n), inner));
  NodePtr anti;
  if (f == "exp") anti = mul(Rational(n, t).toTree(), eTo(u));
  else if (f == "cos") anti = mul(Rational(n, t).toTree(), fn("sin", u));
  else anti = mul(Rational(-n, t).toTree(), fn("cos", u));
  return integralProblem(integrand, anti);
}

// All four draws happen before the tree is built. A factor r of 1 is left out of the product.
BasicFields derivativeExpTrig(PracticeRandom& rnd) {
  int t = rnd.nonzero(-3, 3);
  int n = rnd.nonzero(1, 4);
  int r = rnd.nonzero(1, 5);
  const std::string& f = rnd.pick(kSinCos);
  NodePtr product = mul(eTo(scaledX(t)), fn(f, scaledX(n)));
  return derivativeProblem(r == 1 ? product : mul(num(r), product));
}

BasicFields derivativePowerOfTrig(PracticeRandom& rnd) {
  int k = rnd.integer(2, 5);
  int n = rnd.nonzero(1, 4);
  const std::string& f = rnd.pick(kTrig3);
  // m is drawn after the function is picked, and that order is part of the draw sequence.
  int m = rnd.integer(1, 3);
  NodePtr power = m == 1 ? X() : pw(X(), num(m));
  return derivativeProblem(mul(power, pw(fn(f, scaledX(n)), num(k))));
}

BasicFields derivativeLogQuotient(PracticeRandom& rnd) {
  int t = rnd.integer(1, 5);
  int n = rnd.integer(1, 9);
  NodePtr denominator;
  // The denominator is either x or x^2 + c with c from 1 to 4. The x^2 + c case uses one extra
  // draw.
  if (rnd.integer(0, 1) == 1) denominator = X();
  else denominator = poly({rnd.integer(1, 4), 0, 1});
  return derivativeProblem(dvd(fn("ln", poly({n, 0, t})), denominator));
}

BasicFields equationCubic(PracticeRandom& rnd) {
  std::vector<int64_t> roots;
  // Distinct roots are found by rejection: draws repeat until three different values appear, so
  // the draw count varies with the seed.
  while (roots.size() < 3) {
    int r = rnd.integer(-5, 5);
    if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
  }
  static const std::vector<int> kScales = {1, 1, 2, -1};
  int k = rnd.pick(kScales);
  return equationProblem(poly(expandRoots(k, roots)), num(0),
                         {Rational(roots[0]), Rational(roots[1]), Rational(roots[2])});
}

// The roots are n/t and i/r. For t = 2, n = 3, r = 1 and i = −1: c = {−3, −1, 2}, which is 2x^2 −
// x − 3 = (2x − 3)(x + 1). That gives roots 3/2 and −1.
BasicFields equationFractionRoots(PracticeRandom& rnd) {
  int t = rnd.integer(2, 5);
  int n = rnd.nonzero(-7, 7);
  int r = rnd.integer(1, 4);
  int i = rnd.nonzero(-7, 7);
  // (t·x − n)(r·x − i) = t·r·x² − (t·i + n·r)·x + n·i
  std::vector<int64_t> c = {int64_t(n) * i, -(int64_t(t) * i + int64_t(n) * r), int64_t(t) * r};
  return equationProblem(poly(c), num(0), {Rational(n, t), Rational(i, r)});
}

// Since (x^2 + n)' = 2x, the integral of 2t·x·(x^2 + n)^m is t/(m + 1)·(x^2 + n)^(m + 1). The
// other branch gives ∫2t·x·e^(x^2) = t·e^(x^2). m is drawn only in the first branch.
BasicFields integralSubstitution(PracticeRandom& rnd) {
  int t = rnd.nonzero(1, 6);
  int n = rnd.integer(1, 9);
  NodePtr square = poly({0, 0, 1});
  if (rnd.integer(0, 1) == 1) {
    int m = rnd.integer(2, 5);
    NodePtr base = poly({n, 0, 1});
    NodePtr integrand = mul(num(2 * t), mul(X(), pw(base, num(m))));
    NodePtr anti = mul(Rational(t, m + 1).toTree(), pw(base, num(m + 1)));
    return integralProblem(integrand, anti);
  }
  NodePtr integrand = mul(num(2 * t), mul(X(), eTo(square)));
  return integralProblem(integrand, mul(num(t), eTo(square)));
}

// Integration by parts with u = t·x. For cos this gives x·sin(u)/t + cos(u)/t^2. For sin it gives
// −x·cos(u)/t + sin(u)/t^2.
BasicFields integralParts(PracticeRandom& rnd) {
  int t = rnd.nonzero(-3, 3);
  const std::string& f = rnd.pick(kIntegralFns);
  NodePtr u = scaledX(t);
  Rational inv(1, t);
  Rational invSq(1, int64_t(t) * t);
  NodePtr integrand, anti;
  if (f == "exp") {
    integrand = mul(X(), eTo(u));
    // (x/t − 1/t²)·e^u
    anti = mul(polyR({invSq.neg(), inv}), eTo(u));
  } else if (f == "cos") {
    integrand = mul(X(), fn("cos", u));
    anti = add(mul(inv.toTree(), mul(X(), fn("sin", u))), mul(invSq.toTree(), fn("cos", u)));
  } else {
    integrand = mul(X(), fn("sin", u));
    anti = add(mul(inv.neg().toTree(), mul(X(), fn("cos", u))), mul(invSq.toTree(), fn("sin", u)));
  }
  return integralProblem(integrand, anti);
}

// Builds a template whose problems come from the given make rule, with only the id, topic and
// makeBasic fields set.
PracticeTemplate basic(const char* id, const char* topic, BasicFields (*make)(PracticeRandom&)) {
  PracticeTemplate t;
  t.id = id;
  t.topic = topic;
  t.makeBasic = make;
  return t;
}

}  // namespace

const std::vector<PracticeTemplate>& basicTemplates() {
  // The table is built once, on first use. Its order is the order in which practiceTemplateIds
  // lists the basic ids.
  static const std::vector<PracticeTemplate> table = {
      basic("derivative-polynomial", "derivative", derivativePolynomial),
      basic("derivative-product", "derivative", derivativeProduct),
      basic("derivative-chain", "derivative", derivativeChain),
      basic("derivative-quotient", "derivative", derivativeQuotient),
      basic("equation-linear", "equation", equationLinear),
      basic("equation-quadratic", "equation", equationQuadratic),
      basic("integral-polynomial", "integral", integralPolynomial),
      basic("integral-basic", "integral", integralBasic),
      basic("derivative-exp-trig", "derivative", derivativeExpTrig),
      basic("derivative-power-of-trig", "derivative", derivativePowerOfTrig),
      basic("derivative-log-quotient", "derivative", derivativeLogQuotient),
      basic("equation-cubic", "equation", equationCubic),
      basic("equation-fraction-roots", "equation", equationFractionRoots),
      basic("integral-substitution", "integral", integralSubstitution),
      basic("integral-parts", "integral", integralParts),
  };
  return table;
}

}  // namespace vellumo
