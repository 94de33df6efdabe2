#pragma once
// Expression trees and parsed lines of the calculator's language. Nodes are
// immutable and shared: later stages build new nodes instead of editing.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellumo {

enum class NodeType { Num, Ident, Unary, Binary, Call, List, Tuple, Abs, Factorial, Rel };

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// Only the fields of the node's type are meaningful:
//   Num        value, base (2, 8 or 16; 0 for a decimal literal), text
//   Ident      name
//   Unary      op ("-"), arg
//   Binary     op ("+", "-", "*", "/", "^"), left, right
//   Call       name, args, primes
//   List       items
//   Tuple      items (exactly two)
//   Abs        arg
//   Factorial  arg
//   Rel        op ("=", "<", ">", "<=", ">=", "!="), left, right
struct Node {
  NodeType type = NodeType::Num;
  double value = 0;
  int base = 0;
  // Num: the digits as typed, kept only for a whole number that a double
  // can't hold exactly (so the symbolic engine gets it exactly); else empty.
  std::string text;
  std::string name;
  std::string op;
  NodePtr arg;
  NodePtr left;
  NodePtr right;
  std::vector<NodePtr> args;
  std::vector<NodePtr> items;
  int primes = 0;
  // Ident, Call: the interned id of `name` (engine/names.h), found on first
  // use. A node's name never changes once it is made, so copies keep it.
  mutable int nameId = -1;

  Node() = default;
  Node(const Node&) = default;
  Node& operator=(const Node&) = default;
  // Takes long chains (1+1+…+1 is a left spine as deep as the sum is long)
  // apart one level at a time instead of recursing through the whole tree.
  ~Node() {
    std::vector<NodePtr> pending;
    auto take = [&pending](NodePtr& p) {
      if (p && p.use_count() == 1) pending.push_back(std::move(p));
    };
    auto takeAll = [&take](Node& n) {
      take(n.arg);
      take(n.left);
      take(n.right);
      for (auto& c : n.args) take(c);
      for (auto& c : n.items) take(c);
    };
    takeAll(*this);
    while (!pending.empty()) {
      NodePtr n = std::move(pending.back());
      pending.pop_back();
      // Sole owner: the children can be moved out before n is released.
      takeAll(const_cast<Node&>(*n));
    }
  }

  static NodePtr num(double value, int base = 0) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Num;
    n->value = value;
    n->base = base;
    return n;
  }
  static NodePtr ident(std::string name) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Ident;
    n->name = std::move(name);
    return n;
  }
  static NodePtr unary(NodePtr arg) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Unary;
    n->op = "-";
    n->arg = std::move(arg);
    return n;
  }
  static NodePtr binary(std::string op, NodePtr left, NodePtr right) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Binary;
    n->op = std::move(op);
    n->left = std::move(left);
    n->right = std::move(right);
    return n;
  }
  static NodePtr call(std::string name, std::vector<NodePtr> args, int primes = 0) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Call;
    n->name = std::move(name);
    n->args = std::move(args);
    n->primes = primes;
    return n;
  }
  static NodePtr list(std::vector<NodePtr> items) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::List;
    n->items = std::move(items);
    return n;
  }
  static NodePtr tuple(NodePtr x, NodePtr y) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Tuple;
    n->items = {std::move(x), std::move(y)};
    return n;
  }
  static NodePtr abs(NodePtr arg) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Abs;
    n->arg = std::move(arg);
    return n;
  }
  static NodePtr factorial(NodePtr arg) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Factorial;
    n->arg = std::move(arg);
    return n;
  }
  static NodePtr rel(std::string op, NodePtr left, NodePtr right) {
    auto n = std::make_shared<Node>();
    n->type = NodeType::Rel;
    n->op = std::move(op);
    n->left = std::move(left);
    n->right = std::move(right);
    return n;
  }
};

// Structural equality of two trees (numbers compared exactly).
bool sameTree(const NodePtr& a, const NodePtr& b);

enum class StatementKind { Empty, Expr, Relation, Define };

// One parsed line. Only the fields of its kind are meaningful:
//   Empty     none
//   Expr      expr, restrict
//   Relation  op, left, right, restrict
//   Define    isMutable (let: true, const: false), name, params (nothing for a
//             value; a list, possibly empty, for a function), body, restrict,
//             implicit (set by the worksheet)
// `restrict`, when present, is a non-empty flat list of Rel nodes that must all hold.
struct Statement {
  StatementKind kind = StatementKind::Empty;
  NodePtr expr;
  std::string op;
  NodePtr left;
  NodePtr right;
  bool isMutable = false;
  std::string name;
  std::optional<std::vector<std::string>> params;
  NodePtr body;
  std::optional<std::vector<NodePtr>> restrict;
  bool implicit = false;
  // Define: the interned id of `name`, found on first use.
  mutable int nameId = -1;
};

}  // namespace vellumo
