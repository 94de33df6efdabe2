/*
 * Tests the parser by rendering its results as compact text. sexpr turns an expression tree into
 * prefix form, and statementText renders a whole Statement with its kind, definition parameters
 * and trailing { } conditions. Tables of inputs and expected text cover precedence, implicit
 * multiplication, functions without parentheses, lists, points and piecewise cases. Error tables
 * check the MathError message and UTF-16 position. Later tests cover nesting limits, long flat
 * inputs, sameTree and the Parser's token cursor.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/parser.h"
#include "engine/value.h"

namespace vellumo {
namespace {

// A compact prefix form of a tree: (+ a b), (neg x), (f' x), [1 2], (pt 1 2).
std::string sexpr(const NodePtr& n) {
  // A missing child renders as "null", so a malformed tree shows in the mismatch output instead of
  // being dereferenced.
  if (!n) return "null";
  // Puts a space before each element, so "(f" + all(args) + ")" gives "(f a b)", or "(f)" when
  // there are no arguments.
  auto all = [](const std::vector<NodePtr>& xs) {
    std::string s;
    for (const auto& x : xs) s += " " + sexpr(x);
    return s;
  };
  switch (n->type) {
    case NodeType::Num: {
      char buf[64];
      // %.15g prints whole numbers without a decimal point and infinity as "inf", which the 1e999
      // row relies on.
      std::snprintf(buf, sizeof buf, "%.15g", n->value);
      // A nonzero base marks a based literal and is shown after #: 0x1F renders as "31#16".
      // Ordinary literals carry base 0 and print bare.
      return n->base ? std::string(buf) + "#" + std::to_string(n->base) : std::string(buf);
    }
    case NodeType::Ident:
      return n->name;
    case NodeType::Unary:
      return "(neg " + sexpr(n->arg) + ")";
    case NodeType::Binary:
    // Relations share the binary layout, keyed by op.
    case NodeType::Rel:
      return "(" + n->op + " " + sexpr(n->left) + " " + sexpr(n->right) + ")";
    case NodeType::Call:
      // primes repeats the apostrophe: f''(2) renders as "(f'' 2)".
      return "(" + n->name + std::string(n->primes, '\'') + all(n->args) + ")";
    case NodeType::List: {
      std::string s = all(n->items);
      // substr(1) drops the space that all puts first, so [1, 2] gives "[1 2]" and an empty list
      // stays "[]".
      return "[" + (s.empty() ? s : s.substr(1)) + "]";
    }
    case NodeType::Tuple:
      return "(pt" + all(n->items) + ")";
    case NodeType::Abs:
      return "(abs " + sexpr(n->arg) + ")";
    case NodeType::Factorial:
      return "(! " + sexpr(n->arg) + ")";
  }
  return "?";
}

std::string parsed(const std::string& text) { return sexpr(parseExpression(text)); }

std::string statementText(const Statement& s) {
  std::string r;
  // The condition list is rendered first but appended after the main text, as " { c1 c2 }".
  if (s.restrict) {
    r = " {";
    for (const auto& c : *s.restrict) r += " " + sexpr(c);
    r += " }";
  }
  switch (s.kind) {
    case StatementKind::Empty:
      return "empty";
    case StatementKind::Expr:
      return "expr " + sexpr(s.expr) + r;
    case StatementKind::Relation:
      return "rel " + s.op + " " + sexpr(s.left) + " " + sexpr(s.right) + r;
    case StatementKind::Define: {
      std::string p;
      // Absent params means a plain value, printed without parentheses. An empty list prints "()",
      // which separates let g() = 1 from let a = 2.
      if (s.params) {
        p = "(";
        for (size_t k = 0; k < s.params->size(); ++k) p += (k ? "," : "") + (*s.params)[k];
        p += ")";
      }
      return std::string(s.isMutable ? "let " : "const ") + s.name + p + " = " + sexpr(s.body) + r;
    }
  }
  return "?";
}

TEST(Parser, ExpressionNotations) {
  struct Case {
    const char* text;
    const char* tree;
  };
  // Unary minus binds looser than ^ ("-x^2") but ! binds tighter ("x^2!"), and ^ groups to the
  // right. "0b12" becomes the implicit product of the lexer's 0 and the name b12. A function
  // written without parentheses takes the whole following implicit product ("sin 2x y") but stops
  // at the next function name ("sin x cos x"). "sin^2 x" squares the result of the call.
  const Case cases[] = {
      // precedence and associativity
      {"1 + 2*3 - 4", "(- (+ 1 (* 2 3)) 4)"},
      {"8/4/2", "(/ (/ 8 4) 2)"},
      {"2x^2", "(* 2 (^ x 2))"},
      {"-x^2", "(neg (^ x 2))"},
      {"-2!", "(neg (! 2))"},
      {"x^2!", "(^ x (! 2))"},
      {"2^3^2", "(^ 2 (^ 3 2))"},
      {"2^-x", "(^ 2 (neg x))"},
      {"+x", "x"},
      {"--x", "(neg (neg x))"},
      {"3a - 2", "(- (* 3 a) 2)"},
      {"((x))", "x"},
      // implicit multiplication
      {"2x(x+1)", "(* 2 (x (+ x 1)))"},
      {"3(x+1)", "(* 3 (+ x 1))"},
      {"(a)(b)", "(* a b)"},
      {"2√3", "(* 2 (sqrt 3))"},
      {"2π", "(* 2 pi)"},
      {"a b c", "(* (* a b) c)"},
      {"2|x|", "(* 2 (abs x))"},
      {"|x|y", "(* (abs x) y)"},
      {"||x| - 1|", "(abs (- (abs x) 1))"},
      {"|a|*|b|", "(* (abs a) (abs b))"},
      {"2e", "(* 2 e)"},
      // primes, degrees, based literals
      {"f'(x)", "(f' x)"},
      {"f''(2)", "(f'' 2)"},
      {"30°", "(degrees 30)"},
      {"5!°", "(degrees (! 5))"},
      {"0x1F", "31#16"},
      {"0b101 + 0o17", "(+ 5#2 15#8)"},
      {"0b12", "(* 0 b12)"},
      {"1e999", "inf"},
      // Unicode operators and names
      {"x ** 2", "(^ x 2)"},
      {"3 × 4 ÷ 2", "(/ (* 3 4) 2)"},
      {"a·b⋅c∗d", "(* (* (* a b) c) d)"},
      {"−x − y", "(- (neg x) y)"},
      {"x²θ", "(* (^ x 2) θ)"},
      {"∛8 + ∞", "(+ (cbrt 8) inf)"},
      {"log_2(8)", "(log_2 8)"},
      // functions without parentheses
      {"sin x", "(sin x)"},
      {"sin 2x", "(sin (* 2 x))"},
      {"sin 2x y", "(sin (* (* 2 x) y))"},
      {"sin x^2", "(sin (^ x 2))"},
      {"sin x cos x", "(* (sin x) (cos x))"},
      {"sin^2 x", "(^ (sin x) 2)"},
      {"sin^2(x)", "(^ (sin x) 2)"},
      {"sin(x)^2", "(^ (sin x) 2)"},
      {"arcsin x", "(arcsin x)"},
      {"ln|x|", "(ln (abs x))"},
      {"sqrt[1, 4]", "(sqrt [1 4])"},
      {"sin^-1(x)", nullptr},  // ambiguous: see the error table
      {"iterate(sin, 0.5, 20)", "(iterate sin 0.5 20)"},
      {"f(sqrt)", "(f sqrt)"},
      // lists, points, calls with conditions
      {"[]", "[]"},
      {"[1, 2, 3]", "[1 2 3]"},
      {"[[1, 2], [3, 4]]", "[[1 2] [3 4]]"},
      {"[|x|, 2]", "[(abs x) 2]"},
      {"(1, 2)", "(pt 1 2)"},
      {"f()", "(f)"},
      {"solve(x^2 = 4)", "(solve (= (^ x 2) 4))"},
      {"if(x > 0, 1, 0)", "(if (> x 0) 1 0)"},
      {"fn(0 < x < 1)", "(fn (and (< 0 x) (< x 1)))"},
      {"fn(x > 0 and x < 2 or x = 5)", "(fn (or (and (> x 0) (< x 2)) (= x 5)))"},
      // cases in braces
      {"{x < 0: -x, x}", "(piecewise (< x 0) (neg x) x)"},
      {"{x < 0: -x, otherwise: x}", "(piecewise (< x 0) (neg x) x)"},
      {"{x < 0: -x, else x}", "(piecewise (< x 0) (neg x) x)"},
      {"{-x if x < 0, x otherwise}", "(piecewise (< x 0) (neg x) x)"},
      {"{-x (x < 0); x}", "(piecewise (< x 0) (neg x) x)"},
      {"{x < 0: -x}", "(piecewise (< x 0) (neg x))"},
      {"{0 < x < 2: 1, 0}", "(piecewise (and (< 0 x) (< x 2)) 1 0)"},
      {"{x > 0 and x < 2: 1, 0}", "(piecewise (and (> x 0) (< x 2)) 1 0)"},
      {"{x < -1 or x > 1: 1, x = 0: 2}", "(piecewise (or (< x (neg 1)) (> x 1)) 1 (= x 0) 2)"},
  };
  for (const Case& c : cases) {
    if (!c.tree) continue;
    // A throw becomes a failure naming the row and the parser's message, and the loop goes on to
    // later rows.
    try {
      EXPECT_EQ(parsed(c.text), c.tree) << c.text;
    } catch (const MathError& e) {
      ADD_FAILURE() << c.text << ": " << e.message;
    }
  }
}

TEST(Parser, Statements) {
  struct Case {
    const char* text;
    const char* statement;
  };
  // Restrictions in braces come last and are split on commas; a chained comparison there becomes
  // two separate conditions, unlike fn(0 < x < 1), which keeps one and node. A one-letter name
  // before a parenthesized condition forms a case, while a longer name stays a call.
  const Case cases[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"// only a note", "empty"},
      {"x^2", "expr (^ x 2)"},
      {"y = x^2", "rel = y (^ x 2)"},
      {"a ≠ b", "rel != a b"},
      {"y <= 2x", "rel <= y (* 2 x)"},
      {"y = x^2 {x > 0}", "rel = y (^ x 2) { (> x 0) }"},
      {"y = x {x > 0, x < 3}", "rel = y x { (> x 0) (< x 3) }"},
      {"y = x {0 < x < 3}", "rel = y x { (< 0 x) (< x 3) }"},
      {"x^2 {x > 0}", "expr (^ x 2) { (> x 0) }"},
      {"let a = 2", "let a = 2"},
      {"const c = 3 {c > 0}", "const c = 3 { (> c 0) }"},
      {"let f(x, y) = x + y", "let f(x,y) = (+ x y)"},
      {"let g() = 1", "let g() = 1"},
      {"let h(x) = -x if x < 0, x otherwise", "let h(x) = (piecewise (< x 0) (neg x) x)"},
      // cases through `value` at line level
      {"-x if x < 0, x otherwise", "expr (piecewise (< x 0) (neg x) x)"},
      {"-x (x < 0); x", "expr (piecewise (< x 0) (neg x) x)"},
      {"x (x > 0)", "expr (piecewise (> x 0) x)"},
      {"y = -x if x < 0, x otherwise", "rel = y (piecewise (< x 0) (neg x) x)"},
      {"f (x > 0)", "expr (piecewise (> x 0) f)"},
      {"fx (x > 0)", "expr (fx (> x 0))"},  // longer names stay calls
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(statementText(parseStatement(c.text)), c.statement) << c.text;
    } catch (const MathError& e) {
      ADD_FAILURE() << c.text << ": " << e.message;
    }
  }
}

// Expected failure: the message text and the UTF-16 offset the parser reports.
struct ErrorCase {
  const char* text;
  const char* message;
  int pos;
};

void expectParseError(const ErrorCase& c) {
  try {
    Statement s = parseStatement(c.text);
    // Prints what was accepted, so an unexpected successful parse is visible.
    ADD_FAILURE() << "no error for " << c.text << ": " << statementText(s);
  } catch (const MathError& e) {
    EXPECT_EQ(e.message, c.message) << c.text;
    ASSERT_TRUE(e.pos.has_value()) << c.text;
    EXPECT_EQ(*e.pos, c.pos) << c.text;
  }
}

TEST(Parser, Errors) {
  // An unclosed group reports the end of the text, e.g. 6 for "(1 + 2" and 8 for "(1 // 😀", where
  // the emoji counts two units. A chained comparison at line level fails at its second "<" (6),
  // though the same chain is accepted inside fn(...) and as a case condition.
  const ErrorCase cases[] = {
      {"2 3", "Missing operator between numbers", 2},
      {"x 2", "Missing operator between numbers", 2},
      {"(1)2", "Missing operator between numbers", 3},
      {"|x|2", "Missing operator between numbers", 3},
      {"sin^-1 x", "sin^-1 is ambiguous: write arcsin(x) for the inverse or (sin x)^-1 for 1/sin x", 0},
      {"2 + cot^(-1)(x)", "cot^-1 is ambiguous: write arccot(x) for the inverse or (cot x)^-1 for 1/cot x", 4},
      {"f'", "Write f'(x) with an argument", 0},
      {"1 + g''", "Write g''(x) with an argument", 4},
      {"(1, 2, 3)", "A point has two coordinates: (x, y)", 5},
      {"y = x {x}", "Inside { } write a condition, like {x > 0}", 6},
      {"y = x {x > 0, 2}", "Inside { } write a condition, like {x > 0}", 6},
      {"1 < x < 2", "Unexpected \"<\"", 6},
      {"let f(x, x) = 1", "Parameter \"x\" is listed twice", 9},
      {"(1 + 2", "Missing \")\"", 6},
      {"(1 // 😀", "Missing \")\"", 8},
      {"1 + 2)", "Unmatched \")\"", 5},
      {"f(x", "Missing \")\"", 3},
      {"[1, 2", "Missing \"]\"", 5},
      {"[1, 2)", "Expected \"]\" but found \")\"", 5},
      {"{x < 0: 1", "Missing \"}\"", 9},
      {"{x < 0 -x}", "Expected \":\" but found \"}\"", 9},
      {"let", "Expected a name after let/const", 3},
      {"let 2 = 3", "Expected a name after let/const", 4},
      {"let f(1) = 2", "Expected a parameter name", 6},
      {"let f(x,) = 2", "Expected a parameter name", 8},
      {"let x 2", "Expected \"=\" but found \"2\"", 6},
      {"let a = ", "Expression ends too early", 8},
      {"x + let", "\"let\" can only start a line", 4},
      {"2 + const", "\"const\" can only start a line", 4},
      {"2const", "Unexpected \"const\"", 1},
      {"1 +", "Expression ends too early", 3},
      {"1 + )", "Unexpected \")\"", 4},
      {"*2", "Unexpected \"*\"", 0},
      {"x = = 2", "Unexpected \"=\"", 4},
      {"sin -x", "sin needs an argument", 4},
      {"sin", "sin needs an argument", 3},
      {"sin^2, 1", "sin needs an argument", 5},
      {"{x}", "Cases need a condition, like {x < 0: -x, x}", 3},
      {"{x, y}", "Expected \"}\" but found \",\"", 2},
      {"x if", "Expression ends too early", 4},
      {"x if y", "A condition compares, like x < 0", 6},
      {"fn(x > 0 and y)", "A condition compares, like x < 0", 14},
      {"2 $", "Unexpected character \"$\"", 2},
      {"x + 😀", "Unexpected character \"😀\"", 4},
      {"a; b", "Unexpected \";\"", 1},
  };
  for (const ErrorCase& c : cases) expectParseError(c);
}

TEST(Parser, ParseExpressionNeedsTheWholeText) {
  // Text after // is dropped as a comment.
  EXPECT_EQ(parsed("x + 1 // note"), "(+ x 1)");
  try {
    // A relation is not an expression, so the error points at the "=" at offset 2.
    parseExpression("x = 2");
    ADD_FAILURE();
  } catch (const MathError& e) {
    EXPECT_EQ(e.message, "Unexpected \"=\"");
    EXPECT_EQ(e.pos, 2);
  }
  // Cases at the top level need `value`, which only statements read.
  EXPECT_THROW(parseExpression("x if x > 0"), MathError);
}

TEST(Parser, DeepNestingEndsInAMessage) {
  // Each input nests thousands of levels, through parentheses, brackets, bars, signs, powers, bare
  // function calls or unclosed cases. Each one must end in a MathError that carries a message and
  // a position.
  const std::string deep[] = {
      std::string(10000, '('),
      std::string(10000, '(') + "1" + std::string(10000, ')'),
      std::string(10000, '[') + "1",
      std::string(10000, '|') + "x",
      std::string(10000, '-') + "x",
      "x" + std::string(5000, '^') + "2",
      [] {
        std::string s = "2";
        // Because ^ groups to the right, this flat-looking chain is a 5000-level nest.
        for (int k = 0; k < 5000; ++k) s += "^2";
        return s;
      }(),
      [] {
        std::string s;
        for (int k = 0; k < 5000; ++k) s += "sin ";
        return s + "x";
      }(),
      [] {
        std::string s;
        for (int k = 0; k < 3000; ++k) s += "{x < 0: ";
        return s + "1";
      }(),
  };
  for (const auto& text : deep) {
    try {
      parseStatement(text);
      ADD_FAILURE() << "no error for " << text.substr(0, 20);
    } catch (const MathError& e) {
      EXPECT_FALSE(e.message.empty());
      EXPECT_TRUE(e.pos.has_value());
    }
  }
  // Moderate nesting is fine.
  std::string ok = std::string(60, '(') + "1" + std::string(60, ')');
  EXPECT_EQ(parsed(ok), "1");
  try {
    parseStatement(std::string(10000, '('));
  } catch (const MathError& e) {
    // The depth limit has its own message.
    EXPECT_EQ(e.message, "This expression is nested too deeply");
  }
}

TEST(Parser, LongFlatExpressionsParse) {
  // Long sums and lists are not nesting: they parse at any length.
  std::string sum = "1";
  // Addition groups to the left, as the "1 + 2*3 - 4" row shows, so the root is a Binary node over
  // a long left chain; only the root type is checked.
  for (int k = 0; k < 20000; ++k) sum += "+1";
  NodePtr tree = parseExpression(sum);
  EXPECT_EQ(tree->type, NodeType::Binary);
  std::string list = "[0";
  for (int k = 0; k < 20000; ++k) list += ",1";
  // The count is 20001: the leading 0 plus one item per appended ",1".
  EXPECT_EQ(parseExpression(list + "]")->items.size(), 20001u);
}

TEST(Parser, SameTree) {
  // sameTree compares structure, not spelling: the braced and line-level case forms match, and so
  // do ** and ^. Prime counts and a literal's base still tell trees apart, so 0x10 differs from
  // 16.
  EXPECT_TRUE(sameTree(parseExpression("{x < 0: -x, x}"), parseStatement("-x (x < 0); x").expr));
  EXPECT_TRUE(sameTree(parseExpression("x ** 2"), parseExpression("x^2")));
  EXPECT_FALSE(sameTree(parseExpression("x^2"), parseExpression("x^3")));
  EXPECT_FALSE(sameTree(parseExpression("f'(x)"), parseExpression("f(x)")));
  EXPECT_FALSE(sameTree(parseExpression("0x10"), parseExpression("16")));
}

TEST(Parser, ParserOperations) {
  Parser p(tokenize("a + 1"));
  // peek() reads the current token and peek(n) the token n ahead; i counts consumed tokens.
  EXPECT_EQ(p.peek().value, "a");
  EXPECT_EQ(p.peek(2).value, "1");
  EXPECT_EQ(p.peek(10).type, TokenType::Eof);  // clamped to the final eof
  EXPECT_TRUE(p.isOp("+", 1));
  EXPECT_EQ(p.next().value, "a");
  EXPECT_EQ(p.i, 1u);
  EXPECT_EQ(p.expectOp("+").pos, 2);
  EXPECT_FALSE(p.bracketHoldsCondition());
  Parser q(tokenize("(x [1 < 2] ) (x < 1)"));
  EXPECT_FALSE(q.bracketHoldsCondition());  // the relation is not at the group's own level
  // Here the comparison sits directly among the group's comma-separated items, so it counts.
  Parser r(tokenize("(x, y <= 1)"));
  EXPECT_TRUE(r.bracketHoldsCondition());
}

}  // namespace
}  // namespace vellumo
