// The light simplifier and the conversion of trees to polynomials.
#include <cmath>

#include "study/steps.h"
#include "study/steps_internal.h"

namespace vellumo {

namespace {

// Polynomial conversion gives up beyond this nesting or degree.
constexpr int kMaxPolyDepth = 1000;
constexpr int kMaxDegree = 1000;

// Infinities and NaN count as not whole, so only finite integers reach the exact-fraction and
// integer-power paths.
bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// Euclid's algorithm on the magnitudes, using fmod as the remainder. For example, gcd(6, −4) takes
// 6 mod 4 = 2, then 4 mod 2 = 0, and returns 2. When b is 0 the loop never runs and the result is
// |a|.
double gcdDouble(double a, double b) {
  a = std::fabs(a);
  b = std::fabs(b);
  while (b > 0) {
    double t = std::fmod(a, b);
    a = b;
    b = t;
  }
  return a;
}

// Every Unary node is treated as a negation.
bool isNegation(const NodePtr& t) { return t->type == NodeType::Unary; }

// 1/X: a division whose numerator is the literal 1.
bool isReciprocal(const NodePtr& t) {
  return t->type == NodeType::Binary && t->op == "/" && t->left->type == NodeType::Num && t->left->value == 1;
}

}  // namespace

// Strips any number of Unary layers, flipping the sign once per layer. For example, −(−(−2)) gives
// −2. A null node, or any non-number under the negations, returns false and leaves out untouched.
bool numericValue(const NodePtr& t, double& out) {
  // Negations of numbers nest only a few levels in practice; a loop keeps it flat.
  const Node* n = t.get();
  bool neg = false;
  while (n && n->type == NodeType::Unary) {
    neg = !neg;
    n = n->arg.get();
  }
  if (!n || n->type != NodeType::Num) return false;
  out = neg ? -n->value : n->value;
  return true;
}

// Numbers are folded first, so −(5) becomes the literal −5. A double negation then cancels to the
// inner node, and anything else is wrapped in one negation.
NodePtr simplifyNegation(const NodePtr& x) {
  double v;
  if (numericValue(x, v)) return numberTree(-v);
  if (isNegation(x)) return x->arg;
  return Node::unary(x);
}

NodePtr simplifyBinary(const std::string& op, const NodePtr& l, const NodePtr& r) {
  double a = 0, b = 0;
  bool hasA = numericValue(l, a);
  bool hasB = numericValue(r, b);
  if (op == "+") {
    // Adding a literal zero on either side returns the other part unchanged.
    if (hasA && a == 0) return r;
    if (hasB && b == 0) return l;
    if (hasA && hasB) return numberTree(a + b);
    // x + (−y) is rewritten as x − y, so sums never carry a negated right operand.
    if (isNegation(r)) return Node::binary("-", l, r->arg);
    return Node::binary("+", l, r);
  }
  if (op == "-") {
    if (hasB && b == 0) return l;
    // 0 − y becomes the negation of y, which itself folds when y is a number.
    if (hasA && a == 0) return simplifyNegation(r);
    if (hasA && hasB) return numberTree(a - b);
    if (isNegation(r)) return Node::binary("+", l, r->arg);
    return Node::binary("-", l, r);
  }
  if (op == "*") {
    // The cases are checked in a fixed order: zero factors, then ones, then minus ones, then two
    // numbers. Only after that are factors swapped or negations pulled out.
    if ((hasA && a == 0) || (hasB && b == 0)) return numberTree(0);
    if (hasA && a == 1) return r;
    if (hasB && b == 1) return l;
    if (hasA && a == -1) return simplifyNegation(r);
    if (hasB && b == -1) return simplifyNegation(l);
    if (hasA && hasB) return numberTree(a * b);
    // A numeric right factor is moved to the left, so y·3 becomes 3·y. The recursive call cannot
    // swap again, because a pair of numbers was already folded above.
    if (hasB) return simplifyBinary("*", r, l);
    // Negations are pulled out of products, so (−x)·y becomes −(x·y).
    if (isNegation(l)) return simplifyNegation(simplifyBinary("*", l->arg, r));
    if (isNegation(r)) return simplifyNegation(simplifyBinary("*", l, r->arg));
    // x·(1/x) cancels to 1, while x·(1/y) becomes x/y. Structural equality is checked with
    // sameTree.
    if (isReciprocal(r)) return sameTree(l, r->right) ? numberTree(1) : simplifyBinary("/", l, r->right);
    if (isReciprocal(l)) return sameTree(r, l->right) ? numberTree(1) : simplifyBinary("/", r, l->right);
    double c;
    // A number times a product that starts with a number is merged. For example, 2·(3·y) becomes
    // 6·y.
    if (hasA && r->type == NodeType::Binary && r->op == "*" && numericValue(r->left, c))
      return simplifyBinary("*", numberTree(a * c), r->right);
    return Node::binary("*", l, r);
  }
  if (op == "/") {
    if (hasA && a == 0) return numberTree(0);
    if (hasB && b == 1) return l;
    // Whole numbers give an exact reduced fraction with the sign moved to the front. For 6/−4, g =
    // 2, n = 3 and d = −2. The sign flip makes n = −3 and d = 2, which yields −(3/2). A literal
    // zero divisor skips this branch and stays a division.
    if (hasA && hasB && b != 0) {
      if (isWhole(a) && isWhole(b)) {
        double g = gcdDouble(a, b);
        double n = a / g, d = b / g;
        if (d < 0) {
          n = -n;
          d = -d;
        }
        if (d == 1) return numberTree(n);
        NodePtr frac = Node::binary("/", Node::num(std::fabs(n)), Node::num(d));
        return n < 0 ? Node::unary(frac) : frac;
      }
      // At least one operand is not whole, so the quotient is left as a floating-point number.
      return numberTree(a / b);
    }
    if (isNegation(l)) return simplifyNegation(simplifyBinary("/", l->arg, r));
    return Node::binary("/", l, r);
  }
  if (op == "^") {
    if (hasB && b == 0) return numberTree(1);
    if (hasB && b == 1) return l;
    // Integer powers are folded only while the result stays below 1e15 in magnitude. For example,
    // 2^10 becomes 1024, while 10^20 stays a power.
    if (hasA && hasB && isWhole(b) && b >= 0 && isWhole(a)) {
      double p = std::pow(a, b);
      if (std::fabs(p) < 1e15) return numberTree(p);
    }
    return Node::binary("^", l, r);
  }
  return Node::binary(op, l, r);
}

NodePtr TreeSimplifier::run(const NodePtr& t) { return at(t, 0); }

// Cached nodes return their stored result at once. Past the depth limit, a subtree is returned as
// it is, so very deep trees come back partly simplified.
NodePtr TreeSimplifier::at(const NodePtr& t, int depth) {
  if (!t || depth > kMaxSimplifyDepth) return t;
  auto hit = memo_.find(t.get());
  if (hit != memo_.end()) return hit->second.second;
  NodePtr out;
  switch (t->type) {
    case NodeType::Unary:
      out = simplifyNegation(at(t->arg, depth + 1));
      break;
    case NodeType::Call: {
      std::vector<NodePtr> args;
      args.reserve(t->args.size());
      for (const auto& a : t->args) args.push_back(at(a, depth + 1));
      out = Node::call(t->name, std::move(args), t->primes);
      break;
    }
    case NodeType::Abs:
      out = Node::abs(at(t->arg, depth + 1));
      break;
    case NodeType::Binary:
      if (t->op == "+" || t->op == "-" || t->op == "*" || t->op == "/" || t->op == "^")
        out = simplifyBinary(t->op, at(t->left, depth + 1), at(t->right, depth + 1));
      else out = t;
      break;
    default:
      out = t;
  }
  // Both the input and the output map to the output: simplifying is
  // idempotent, so results fed back in (as inner derivatives are) cost nothing.
  memo_[t.get()] = {t, out};
  memo_[out.get()] = {out, out};
  return out;
}

NodePtr simplifyTree(const NodePtr& tree) { return TreeSimplifier().run(tree); }

// Uses an explicit stack that pushes every child field of each node. Null fields are popped and
// skipped, so the node type does not need to be checked.
bool dependsOn(const NodePtr& tree, const std::string& variable) {
  // Iterative: trees from long sums can be far deeper than the call stack allows.
  std::vector<const Node*> todo{tree.get()};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (!n) continue;
    if (n->type == NodeType::Ident && n->name == variable) return true;
    todo.push_back(n->arg.get());
    todo.push_back(n->left.get());
    todo.push_back(n->right.get());
    for (const auto& a : n->args) todo.push_back(a.get());
    // A point's dependence is through its two coordinates only.
    size_t items = n->type == NodeType::Tuple ? std::min<size_t>(2, n->items.size()) : n->items.size();
    for (size_t k = 0; k < items; ++k) todo.push_back(n->items[k].get());
  }
  return false;
}

namespace {

// Throws as soon as a degree passes 1000, which stops repeated multiplication before it grows
// further.
Polynomial checkedDegree(Polynomial p) {
  if (p.degree() > kMaxDegree) throw StepsError(kTooHighDegree);
  return p;
}

// Converts a tree to a polynomial in x by recursion. Any unsupported shape throws StepsError with
// a short reason, and depth past the limit throws kTooDeep.
Polynomial polyAt(const NodePtr& t, const std::string& x, int depth) {
  if (depth > kMaxPolyDepth) throw StepsError(kTooDeep);
  switch (t->type) {
    case NodeType::Num:
      return Polynomial::constant(Rational::of(t->value));
    case NodeType::Ident:
      if (t->name == x) return Polynomial::variable();
      throw StepsError("a name other than the variable");
    case NodeType::Unary:
      return polyScale(polyAt(t->arg, x, depth + 1), Rational(-1));
    case NodeType::Binary: {
      if (t->op == "^") {
        Polynomial e;
        try {
          e = polyAt(t->right, x, depth + 1);
        } catch (const StepsError&) {
          throw StepsError("not a whole-number power");
        }
        // The exponent must be a constant whole number from 0 to 12. x^3 passes, but x^13, x^(1/2)
        // and x^x throw.
        if (e.degree() > 0 || !e.coeff(0).isInteger() || e.coeff(0).n() < 0 || e.coeff(0).n() > 12)
          throw StepsError("not a whole-number power");
        Polynomial base = polyAt(t->left, x, depth + 1);
        Polynomial out = Polynomial::constant(Rational(1));
        // The power is built by repeated multiplication, with the degree checked after each
        // product.
        for (int64_t k = 0; k < e.coeff(0).n(); ++k) out = checkedDegree(polyMultiply(out, base));
        return out;
      }
      if (t->op == "+" || t->op == "-" || t->op == "*") {
        Polynomial l = polyAt(t->left, x, depth + 1);
        Polynomial r = polyAt(t->right, x, depth + 1);
        if (t->op == "+") return polyAdd(l, r);
        if (t->op == "-") return polySub(l, r);
        return checkedDegree(polyMultiply(l, r));
      }
      if (t->op == "/") {
        Polynomial r = polyAt(t->right, x, depth + 1);
        // Only constant divisors are accepted, and they become scaling by the reciprocal. (x^2)/4
        // gives x^2 scaled by 1/4, while x/(x+1) throws.
        if (r.degree() != 0) throw StepsError("dividing by an expression");
        Polynomial l = polyAt(t->left, x, depth + 1);
        return polyScale(l, Rational(1) / r.coeff(0));
      }
      throw StepsError("not a polynomial");
    }
    default:
      throw StepsError("not a polynomial");
  }
}

}  // namespace

Polynomial polynomialOf(const NodePtr& tree, const std::string& variable) {
  if (!tree) throw StepsError("not a polynomial");
  return polyAt(tree, variable, 0);
}

// Every conversion failure, whatever its reason, becomes nullopt.
std::optional<Polynomial> toPolynomial(const NodePtr& tree, const std::string& variable) {
  try {
    return polynomialOf(tree, variable);
  } catch (const StepsError&) {
    return std::nullopt;
  }
}

}  // namespace vellumo
