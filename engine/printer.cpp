/*
 * Turns an expression tree back into text, adding parentheses only where a child binds more
 * loosely than its position needs. Each print call returns a Piece, which is the text plus its
 * binding level. wrap or take then compares that level with the one the parent demands. For binary
 * nodes, the left spine goes into a vector and combine folds it in a loop, so only right operands
 * and other children recurse. DepthGuard counts that recursion per thread, and printNode returns
 * only the text.
 */
#include "engine/printer.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/format.h"
#include "engine/value.h"

namespace vellumo {

namespace {

// Binding levels of printed pieces; a piece is wrapped in parentheses when its
// level is below what its place needs.
constexpr double kRelation = 0;
constexpr double kSum = 1;
constexpr double kProduct = 2;
constexpr double kUnary = 3;
constexpr double kPower = 4;
constexpr double kAtom = 6;

struct Piece {
  std::string text;
  double prec;
};

// Adds parentheses only when the piece binds more loosely than required: a sum (level 1) placed
// where level 2 is needed prints as (a + b), while an atom (level 6) never gets any.
std::string wrap(const Piece& p, double level) { return p.prec < level ? "(" + p.text + ")" : p.text; }

// Writes the integer part of |v| in the given base, most significant digit first, dropping the
// sign and any fraction; non-finite input gives 0. Example: 10 in base 2 gives remainders 0, 1, 0,
// 1, each inserted at the front, so it reads 1010. The do-while runs once for 0, so 0 prints as 0.
std::string baseDigits(double v, int base) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  if (!std::isfinite(v)) return "0";
  v = std::floor(std::fabs(v));
  std::string out;
  do {
    double q = std::floor(v / base);
    int d = static_cast<int>(v - q * base);
    if (d < 0 || d >= base) d = 0;
    out.insert(out.begin(), kDigits[d]);
    v = q;
  } while (v >= 1);
  return out;
}

// Bytes of 0x80 and above count as letters, so a name that starts with a multi-byte UTF-8
// character also allows juxtaposition.
bool startsWithLetter(const std::string& s) {
  if (s.empty()) return false;
  unsigned char c = static_cast<unsigned char>(s[0]);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80 || c == '_';
}

// Bounds printing's recursion (long left-leaning chains are printed in a loop,
// so this is real nesting); a thousand levels stay well inside the
// WebAssembly stack.
constexpr int kMaxPrintDepth = 1000;
thread_local int tDepth = 0;

class DepthGuard {
 public:
  // A constructor that throws never runs its destructor, so the increment is undone here before
  // throwing.
  DepthGuard() {
    if (++tDepth > kMaxPrintDepth) {
      --tDepth;
      throw MathError("This expression is nested too deeply");
    }
  }
  ~DepthGuard() { --tDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

Piece print(const NodePtr& node);

// Moves the piece's text out (the left side of a long chain grows in place).
std::string take(Piece&& p, double level) {
  if (p.prec < level) return "(" + p.text + ")";
  return std::move(p.text);
}

Piece combine(const Node& n, Piece&& left, const NodePtr& rightNode) {
  const std::string& op = n.op;
  if (op == "+") {
    // A plus whose right side is a negation prints as subtraction, so a + (-b) becomes a - b; the
    // negated operand is wrapped at product level, so a + -(b + c) gives a - (b + c).
    if (rightNode->type == NodeType::Unary) {
      std::string t = take(std::move(left), kSum);
      t += " - ";
      t += wrap(print(rightNode->arg), kProduct);
      return {std::move(t), kSum};
    }
    std::string t = take(std::move(left), kSum);
    t += " + ";
    t += wrap(print(rightNode), kSum);
    return {std::move(t), kSum};
  }
  Piece right = print(rightNode);
  if (op == "-") {
    std::string t = take(std::move(left), kSum);
    t += " - ";
    t += wrap(right, kProduct);
    return {std::move(t), kSum};
  }
  if (op == "*") {
    std::string l = take(std::move(left), kProduct);
    // Requiring 2.5 puts parentheses around a product on the right, so a*(b*c) keeps its grouping,
    // while a negation (level 3) needs none.
    std::string r = wrap(right, kProduct + 0.5);
    const Node& ln = *n.left;
    bool literal = ln.type == NodeType::Num && ln.base == 0 && ln.value >= 0;
    bool exponentLike = r.size() >= 2 && (r[0] == 'e' || r[0] == 'E') && r[1] >= '0' && r[1] <= '9';
    // Multiplication is written by adjacency in two cases. The first is a non-negative decimal
    // literal before a letter or parenthesis: 3*x prints 3x and 2*(x+1) prints 2(x + 1). The
    // second is a closing parenthesis meeting an opening one. A right side such as e2 is excluded,
    // since 2e2 would read as a single number.
    bool juxtapose = (literal && (startsWithLetter(r) || (!r.empty() && r[0] == '(')) && !exponentLike) ||
                     (!l.empty() && l.back() == ')' && !r.empty() && r[0] == '(');
    if (!juxtapose) l += "*";
    l += r;
    return {std::move(l), kProduct};
  }
  if (op == "/") {
    std::string t = take(std::move(left), kProduct);
    t += "/";
    // The divisor needs level 3, so sums and products get parentheses, as in a/(b*c), but a
    // negative literal does not.
    t += wrap(right, kUnary);
    return {std::move(t), kProduct};
  }
  // Both sides need atom level, so a negative, negated or power base is parenthesized, as in
  // (-2)^x or (a^b)^c, and so is a power exponent.
  std::string t = take(std::move(left), kAtom);  // ^
  t += "^";
  t += wrap(right, kAtom);
  return {std::move(t), kPower};
}

std::string joined(const std::vector<NodePtr>& nodes) {
  std::string out;
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (k) out += ", ";
    out += print(nodes[k]).text;
  }
  return out;
}

Piece print(const NodePtr& node) {
  if (!node) return {"", kAtom};
  DepthGuard guard;
  const Node& n = *node;
  switch (n.type) {
    case NodeType::Num:
      if ((n.base == 2 || n.base == 8 || n.base == 16) && std::isfinite(n.value)) {
        const char* prefix = n.base == 2 ? "0b" : n.base == 8 ? "0o" : "0x";
        return {prefix + baseDigits(n.value, n.base), kAtom};
      }
      return {numberText(n.value), n.value < 0 ? kUnary : kAtom};
    case NodeType::Ident:
      return {n.name, kAtom};
    case NodeType::Call:
      return {n.name + std::string(static_cast<size_t>(n.primes), '\'') + "(" + joined(n.args) + ")", kAtom};
    case NodeType::List:
      return {"[" + joined(n.items) + "]", kAtom};
    case NodeType::Tuple:
      return {"(" + joined(n.items) + ")", kAtom};
    case NodeType::Abs:
      return {"|" + print(n.arg).text + "|", kAtom};
    case NodeType::Factorial:
      return {wrap(print(n.arg), kAtom) + "!", kAtom};
    case NodeType::Unary:
      return {"-" + wrap(print(n.arg), kProduct), kUnary};
    case NodeType::Rel:
      return {print(n.left).text + " " + n.op + " " + print(n.right).text, kRelation};
    case NodeType::Binary: {
      // Left-leaning chains (1 + 2 + … + n) are printed in a loop rather than
      // by recursion down the left side.
      std::vector<const Node*> chain{&n};
      while (chain.back()->left && chain.back()->left->type == NodeType::Binary) {
        chain.push_back(chain.back()->left.get());
      }
      Piece acc = print(chain.back()->left);
      for (size_t k = chain.size(); k-- > 0;) acc = combine(*chain[k], std::move(acc), chain[k]->right);
      return acc;
    }
  }
  return {"", kAtom};
}

}  // namespace

std::string printNode(const NodePtr& node) { return print(node).text; }

}  // namespace vellumo
