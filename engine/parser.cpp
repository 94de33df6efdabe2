#include "engine/parser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/value.h"

namespace vellumo {

namespace {

const char* const kParenless[] = {"sin",    "cos",    "tan",    "sec",    "csc",    "cot",   "sinh",  "cosh", "tanh",
                                  "arcsin", "arccos", "arctan", "asin",   "acos",   "atan",  "ln",    "log",  "exp",
                                  "sqrt",   "cbrt",   "arcsec", "arccsc", "arccot", "asinh", "acosh", "atanh"};
const char* const kTrig[] = {"sin", "cos", "tan", "sec", "csc", "cot"};
const char* const kRelations[] = {"=", "<", ">", "<=", ">=", "!="};
const char* const kReserved[] = {"let", "const", "if", "else", "otherwise", "and", "or"};

template <size_t N>
bool among(const char* const (&names)[N], const std::string& s) {
  for (const char* n : names) {
    if (s == n) return true;
  }
  return false;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// x, a_1, P_top: one ASCII letter, optionally followed by "_" and word characters.
bool isShortVariableName(const std::string& name) {
  auto asciiLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (name.empty() || !asciiLetter(name[0])) return false;
  if (name.size() == 1) return true;
  if (name[1] != '_') return false;
  for (size_t k = 2; k < name.size(); ++k) {
    char c = name[k];
    if (!(asciiLetter(c) || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

double numberValue(const std::string& text, int* base) {
  *base = 0;
  if (text.size() > 2 && text[0] == '0') {
    char p = static_cast<char>(text[1] | 0x20);
    int b = p == 'b' ? 2 : p == 'o' ? 8 : p == 'x' ? 16 : 0;
    if (b) {
      double v = 0;
      for (size_t k = 2; k < text.size(); ++k) {
        char c = text[k];
        int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * b + d;
      }
      *base = b;
      return v;
    }
  }
  return std::strtod(text.c_str(), nullptr);  // overflow gives infinity
}

}  // namespace

bool isParenlessFunction(const std::string& name) { return among(kParenless, name); }
bool isTrigName(const std::string& name) { return among(kTrig, name); }
bool isRelationOp(const std::string& op) { return among(kRelations, op); }
bool isReservedWord(const std::string& name) { return among(kReserved, name); }

// Counts nesting so that deep input ("((((…", "----x", "2^2^2^…") ends in a
// message rather than a stack overflow.
class ParserDepthGuard {
 public:
  explicit ParserDepthGuard(Parser& p) : p_(p) {
    if (++p_.depth_ > Parser::kMaxDepth) {
      --p_.depth_;
      throw MathError("This expression is nested too deeply", p_.peek().pos);
    }
  }
  ~ParserDepthGuard() { --p_.depth_; }
  ParserDepthGuard(const ParserDepthGuard&) = delete;
  ParserDepthGuard& operator=(const ParserDepthGuard&) = delete;

 private:
  Parser& p_;
};

Parser::Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
  if (tokens_.empty() || tokens_.back().type != TokenType::Eof) {
    int pos = tokens_.empty() ? 0 : tokens_.back().pos;
    tokens_.push_back({TokenType::Eof, "", pos});
  }
}

const Token& Parser::peek(int k) const { return tokens_[std::min(i + static_cast<size_t>(k), tokens_.size() - 1)]; }

Token Parser::next() {
  Token t = peek();
  if (i < tokens_.size() - 1) ++i;
  return t;
}

bool Parser::isOp(const std::string& v, int k) const {
  const Token& t = peek(k);
  return t.type == TokenType::Op && t.value == v;
}

bool Parser::isRelAt(int k) const {
  const Token& t = peek(k);
  return t.type == TokenType::Op && isRelationOp(t.value);
}

bool Parser::isName(const std::string& v, int k) const {
  const Token& t = peek(k);
  return t.type == TokenType::Ident && t.value == v;
}

Token Parser::expectOp(const std::string& v) {
  Token t = next();
  if (t.type == TokenType::Op && t.value == v) return t;
  if (t.type == TokenType::Eof) throw MathError("Missing " + quoted(v), t.pos);
  throw MathError("Expected " + quoted(v) + " but found " + quoted(t.value), t.pos);
}

Token Parser::expectIdent(const std::string& what) {
  Token t = next();
  if (t.type != TokenType::Ident) throw MathError("Expected " + what, t.pos);
  return t;
}

void Parser::expectEnd() {
  const Token& t = peek();
  if (t.type == TokenType::Eof) return;
  if (t.type == TokenType::Op && t.value == ")") throw MathError("Unmatched \")\"", t.pos);
  throw MathError("Unexpected " + quoted(t.value), t.pos);
}

Statement Parser::statement() {
  Statement st;
  if (peek().type == TokenType::Eof) return st;
  if (isName("let") || isName("const")) {
    bool isLet = next().value == "let";
    return definition(isLet);
  }
  NodePtr left = value();
  if (isRelAt()) {
    st.kind = StatementKind::Relation;
    st.op = next().value;
    st.left = std::move(left);
    st.right = value();
    st.restrict = restriction();
    expectEnd();
    return st;
  }
  st.kind = StatementKind::Expr;
  st.expr = std::move(left);
  st.restrict = restriction();
  expectEnd();
  return st;
}

std::optional<std::vector<NodePtr>> Parser::restriction() {
  if (!isOp("{")) return std::nullopt;
  Token brace = next();
  std::vector<NodePtr> rels;
  while (true) {
    NodePtr prev = expr();
    bool any = false;
    while (isRelAt()) {
      std::string op = next().value;
      NodePtr side = expr();
      rels.push_back(Node::rel(op, prev, side));
      prev = side;
      any = true;
    }
    if (!any) throw MathError("Inside { } write a condition, like {x > 0}", brace.pos);
    if (isOp(",")) {
      next();
      continue;
    }
    break;
  }
  expectOp("}");
  return rels;
}

Statement Parser::definition(bool isMutable) {
  Statement st;
  st.kind = StatementKind::Define;
  st.isMutable = isMutable;
  st.name = expectIdent("a name after let/const").value;
  if (isOp("(")) {
    next();
    std::vector<std::string> params;
    if (!isOp(")")) {
      while (true) {
        Token p = expectIdent("a parameter name");
        if (std::find(params.begin(), params.end(), p.value) != params.end()) {
          throw MathError("Parameter " + quoted(p.value) + " is listed twice", p.pos);
        }
        params.push_back(p.value);
        if (isOp(",")) {
          next();
          continue;
        }
        break;
      }
    }
    expectOp(")");
    st.params = std::move(params);
  }
  expectOp("=");
  st.body = value();
  st.restrict = restriction();
  expectEnd();
  return st;
}

NodePtr Parser::argument() {
  NodePtr e = expr();
  if (isRelAt()) return conditionFrom(std::move(e));
  return e;
}

NodePtr Parser::conditionFrom(NodePtr first) {
  auto chain = [this](NodePtr left) {
    std::vector<NodePtr> rels;
    while (isRelAt()) {
      std::string op = next().value;
      NodePtr right = expr();
      rels.push_back(Node::rel(op, left, right));
      left = right;
    }
    if (rels.empty()) throw MathError("A condition compares, like x < 0", peek().pos);
    if (rels.size() == 1) return rels[0];
    return Node::call("and", std::move(rels));
  };
  NodePtr result = chain(std::move(first));
  while (isName("and") || isName("or")) {
    std::string word = next().value;
    NodePtr e = expr();
    NodePtr c = chain(std::move(e));
    result = Node::call(word, {result, c});
  }
  return result;
}

bool Parser::bracketHoldsCondition() const {
  if (!isOp("(")) return false;
  int depth = 0;
  for (size_t k = i; k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.type == TokenType::Eof) return false;
    if (t.type != TokenType::Op) continue;
    const std::string& v = t.value;
    if (v == "(" || v == "[" || v == "{") {
      ++depth;
    } else if (v == ")" || v == "]" || v == "}") {
      if (--depth == 0) return false;
    } else if (depth == 1 && isRelationOp(v)) {
      return true;
    }
  }
  return false;
}

NodePtr Parser::cases(NodePtr first, const char* closer) {
  std::vector<NodePtr> args;  // condition, value, condition, value, …
  NodePtr fallback;
  NodePtr a = std::move(first);
  while (true) {
    if (!a) {
      if (isName("else") || isName("otherwise")) {
        next();
        if (isOp(":")) next();
      }
      a = expr();
    }
    if (isRelAt()) {
      NodePtr cond = conditionFrom(a);
      expectOp(":");
      NodePtr val = expr();
      args.push_back(cond);
      args.push_back(val);
    } else if (isName("if")) {
      next();
      NodePtr cond = conditionFrom(expr());
      args.push_back(cond);
      args.push_back(a);
    } else if (bracketHoldsCondition()) {
      next();
      NodePtr cond = conditionFrom(expr());
      expectOp(")");
      args.push_back(cond);
      args.push_back(a);
    } else {
      if (isName("otherwise") || isName("else")) next();
      fallback = a;
    }
    a = nullptr;
    if (!fallback && (isOp(",") || isOp(";"))) {
      next();
      continue;
    }
    break;
  }
  if (closer) expectOp(closer);
  if (args.empty()) throw MathError("Cases need a condition, like {x < 0: -x, x}", peek().pos);
  if (fallback) args.push_back(fallback);
  return Node::call("piecewise", std::move(args));
}

NodePtr Parser::value() {
  NodePtr e = expr();
  if (isName("if") || bracketHoldsCondition()) return cases(std::move(e), nullptr);
  return e;
}

NodePtr Parser::expr() {
  NodePtr left = term();
  while (isOp("+") || isOp("-")) {
    std::string op = next().value;
    NodePtr right = term();
    left = Node::binary(op, std::move(left), std::move(right));
  }
  return left;
}

NodePtr Parser::term() {
  NodePtr left = unary();
  while (true) {
    if (isOp("*") || isOp("/")) {
      std::string op = next().value;
      NodePtr right = unary();
      left = Node::binary(op, std::move(left), std::move(right));
    } else if (startsImplicitFactor()) {
      NodePtr right = power();
      left = Node::binary("*", std::move(left), std::move(right));
    } else {
      break;
    }
  }
  return left;
}

bool Parser::startsImplicitFactor() {
  const Token& t = peek();
  switch (t.type) {
    case TokenType::Ident:
      return !isReservedWord(t.value);
    case TokenType::Num:
      throw MathError("Missing operator between numbers", t.pos);
    case TokenType::Op:
      if (t.value == "(") return !bracketHoldsCondition();
      if (t.value == "|") return absDepth == 0 || barOpensNested();
      return false;
    case TokenType::Eof:
      return false;
  }
  return false;
}

// Inside bars, a bar after an operand usually closes them. It opens a nested
// pair instead when an operand follows it and enough bars remain at this
// bracket level to close the new pair and every open one: |3|x| - 5| is
// |3·|x| − 5| and |a|b|c| is |a·|b|·c|, while |x|y stays |x|·y and |a||b|
// stays |a|·|b|.
bool Parser::barOpensNested() const {
  const Token& after = peek(1);
  const bool operand = after.type == TokenType::Num ||
                       (after.type == TokenType::Ident && !isReservedWord(after.value)) ||
                       (after.type == TokenType::Op && (after.value == "(" || after.value == "["));
  if (!operand) return false;
  int bars = 0, level = 0;
  for (size_t k = i + 1; k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.type == TokenType::Eof) break;
    if (t.type != TokenType::Op) continue;
    if (t.value == "(" || t.value == "[" || t.value == "{") {
      ++level;
    } else if (t.value == ")" || t.value == "]" || t.value == "}") {
      if (--level < 0) break;
    } else if (t.value == "|" && level == 0) {
      ++bars;
    }
  }
  return bars >= absDepth + 1;
}

NodePtr Parser::unary() {
  ParserDepthGuard guard(*this);
  if (isOp("-")) {
    next();
    return Node::unary(unary());
  }
  if (isOp("+")) {
    next();
    return unary();
  }
  return power();
}

NodePtr Parser::power() {
  NodePtr base = postfix();
  if (isOp("^")) {
    next();
    NodePtr exponent = unary();
    return Node::binary("^", std::move(base), std::move(exponent));
  }
  return base;
}

NodePtr Parser::postfix() {
  NodePtr e = primary();
  while (true) {
    if (isOp("!")) {
      next();
      e = Node::factorial(std::move(e));
    } else if (isOp("\xC2\xB0")) {  // °
      next();
      e = Node::call("degrees", {std::move(e)});
    } else {
      break;
    }
  }
  return e;
}

NodePtr Parser::primary() {
  ParserDepthGuard guard(*this);
  Token t = next();
  if (t.type == TokenType::Num) {
    int base = 0;
    double v = numberValue(t.value, &base);
    if (base == 0 && v > 9007199254740991.0 && t.value.find_first_not_of("0123456789") == std::string::npos) {
      auto n = std::make_shared<Node>();
      n->type = NodeType::Num;
      n->value = v;
      n->text = t.value.substr(std::min(t.value.find_first_not_of('0'), t.value.size() - 1));
      return n;
    }
    return Node::num(v, base);
  }
  if (t.type == TokenType::Ident) return identifier(t);
  if (t.type == TokenType::Eof) throw MathError("Expression ends too early", t.pos);
  const std::string& v = t.value;
  if (v == "[") {
    int saved = absDepth;
    absDepth = 0;
    std::vector<NodePtr> items;
    if (!isOp("]")) {
      while (true) {
        items.push_back(expr());
        if (isOp(",")) {
          next();
          continue;
        }
        break;
      }
    }
    absDepth = saved;
    expectOp("]");
    return Node::list(std::move(items));
  }
  if (v == "(") {
    int saved = absDepth;
    absDepth = 0;
    NodePtr inner = expr();
    NodePtr result = inner;
    if (isOp(",")) {
      next();
      NodePtr second = expr();
      if (isOp(",")) throw MathError("A point has two coordinates: (x, y)", peek().pos);
      result = Node::tuple(inner, second);
    }
    absDepth = saved;
    expectOp(")");
    return result;
  }
  if (v == "{") {
    int saved = absDepth;
    absDepth = 0;
    NodePtr result = cases(nullptr, "}");
    absDepth = saved;
    return result;
  }
  if (v == "|") {
    ++absDepth;
    NodePtr inner = expr();
    --absDepth;
    expectOp("|");
    return Node::abs(std::move(inner));
  }
  throw MathError("Unexpected " + quoted(v), t.pos);
}

NodePtr Parser::identifier(const Token& token) {
  const std::string& name = token.value;
  if (name == "let" || name == "const") throw MathError(quoted(name) + " can only start a line", token.pos);
  int primes = 0;
  while (isOp("'")) {
    next();
    ++primes;
  }
  if (isOp("(")) {
    if (primes == 0 && isShortVariableName(name) && bracketHoldsCondition()) return Node::ident(name);
    next();
    int saved = absDepth;
    absDepth = 0;
    std::vector<NodePtr> args;
    if (!isOp(")")) {
      while (true) {
        args.push_back(argument());
        if (isOp(",")) {
          next();
          continue;
        }
        break;
      }
    }
    absDepth = saved;
    expectOp(")");
    return Node::call(name, std::move(args), primes);
  }
  if (primes > 0) {
    throw MathError("Write " + name + std::string(static_cast<size_t>(primes), '\'') + "(x) with an argument",
                    token.pos);
  }
  if (isParenlessFunction(name)) return parenlessCall(name, token);
  return Node::ident(name);
}

NodePtr Parser::parenlessCall(const std::string& name, const Token& token) {
  NodePtr exponent;
  if (isOp("^")) {
    next();
    exponent = unary();
    if (isTrigName(name) && exponent->type == NodeType::Unary && exponent->arg->type == NodeType::Num &&
        exponent->arg->value == 1) {
      throw MathError(name + "^-1 is ambiguous: write arc" + name + "(x) for the inverse or (" + name +
                          " x)^-1 for 1/" + name + " x",
                      token.pos);
    }
  }
  if (!exponent && (isOp(",") || isOp(")"))) return Node::ident(name);
  NodePtr call;
  if (isOp("(")) {
    call = identifier(token);
  } else {
    const Token& t = peek();
    bool fits = t.type == TokenType::Num || t.type == TokenType::Ident || isOp("|") || isOp("[");
    if (!fits) throw MathError(name + " needs an argument", t.pos);
    NodePtr arg = power();
    while (peek().type == TokenType::Ident && !isParenlessFunction(peek().value) && startsImplicitFactor()) {
      NodePtr more = power();
      arg = Node::binary("*", std::move(arg), std::move(more));
    }
    call = Node::call(name, {std::move(arg)});
  }
  if (exponent) return Node::binary("^", std::move(call), std::move(exponent));
  return call;
}

Statement parseStatement(const std::string& text) {
  Parser p(tokenize(text));
  return p.statement();
}

NodePtr parseExpression(const std::string& text) {
  Parser p(tokenize(text));
  NodePtr e = p.expr();
  p.expectEnd();
  return e;
}

bool sameTree(const NodePtr& a, const NodePtr& b) {
  // Iterative so that long chains like 1+1+…+1 cannot exhaust the stack.
  std::vector<std::pair<const Node*, const Node*>> todo{{a.get(), b.get()}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x == y) continue;
    if (!x || !y) return false;
    if (x->type != y->type || x->name != y->name || x->op != y->op || x->primes != y->primes || x->base != y->base ||
        x->text != y->text || x->args.size() != y->args.size() || x->items.size() != y->items.size()) {
      return false;
    }
    if (x->type == NodeType::Num && !(x->value == y->value || (std::isnan(x->value) && std::isnan(y->value)))) {
      return false;
    }
    todo.push_back({x->arg.get(), y->arg.get()});
    todo.push_back({x->left.get(), y->left.get()});
    todo.push_back({x->right.get(), y->right.get()});
    for (size_t k = 0; k < x->args.size(); ++k) todo.push_back({x->args[k].get(), y->args[k].get()});
    for (size_t k = 0; k < x->items.size(); ++k) todo.push_back({x->items[k].get(), y->items[k].get()});
  }
  return true;
}

}  // namespace vellumo
