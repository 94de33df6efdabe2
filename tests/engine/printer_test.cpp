/*
 * Checks that printNode writes parsed and hand-built trees with the fewest parentheses the grammar
 * allows, and that printed text reads back to the same value. reprint parses and prints in one
 * step, and its output is compared with expected strings. Other tests print directly built trees,
 * evaluate a tree and its reprinted text in one MapEnv and compare the two values, and reprint a
 * sum of 20001 terms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/evaluator.h"
#include "engine/parser.h"
#include "engine/printer.h"

namespace vellumo {
namespace {

// The parser's rewriting and the printer's layout are checked together, so an expected string
// shows the form after parsing, for example a unary minus folded into subtraction.
std::string reprint(const std::string& text) { return printNode(parseExpression(text)); }

// A star is kept wherever dropping it would change the reading: 2e5 would be one number in
// exponent form, and x(y + 1) a call. It is dropped before e, x, sin and parenthesised groups.
TEST(Printer, FewestParentheses) {
  struct Case {
    const char* text;
    const char* printed;
  };
  // Left-nested chains of - and / lose their parentheses ((a-b)-c gives a - b - c), while
  // right-nested ones keep them. Powers are grouped explicitly both ways, so 2^3^2 prints as
  // 2^(3^2).
  const Case cases[] = {
      {"2*(x+1)^2/3", "2(x + 1)^2/3"},
      {"-(a+b)", "-(a + b)"},
      {"2*e5", "2*e5"},
      {"2*E3", "2*E3"},
      {"2*e", "2e"},
      {"2*x", "2x"},
      {"2*(a+b)", "2(a + b)"},
      {"a-(b-c)", "a - (b - c)"},
      {"a-(b+c)", "a - (b + c)"},
      {"(a-b)-c", "a - b - c"},
      {"a/(b*c)", "a/(b*c)"},
      {"(a/b)/c", "a/b/c"},
      {"a/(b/c)", "a/(b/c)"},
      {"x^(-1)", "x^(-1)"},
      {"(-x)^2", "(-x)^2"},
      {"(-2)^2", "(-2)^2"},
      {"2^3^2", "2^(3^2)"},
      {"(2^3)^2", "(2^3)^2"},
      {"a + -b", "a - b"},
      {"a + -(b+c)", "a - (b + c)"},
      {"a + -b*c", "a + -b*c"},  // the right side is a product, not a negation
      {"a + -(b*c)", "a - b*c"},
      {"a - -b", "a - -b"},
      {"a + (b + c)", "a + b + c"},
      {"a*(b*c)", "a*(b*c)"},
      {"(a*b)*c", "a*b*c"},
      {"a*b", "a*b"},
      {"x*2", "x*2"},
      {"2*3", "2*3"},
      {"2*(-x)", "2*-x"},
      {"-x*y", "-x*y"},
      {"-(x*y)", "-x*y"},
      {"(a+b)*(c+d)", "(a + b)(c + d)"},
      {"f(x)*(y+1)", "f(x)(y + 1)"},
      {"x*(y+1)", "x*(y + 1)"},  // x(y + 1) would be a call
      {"2*sin(x)", "2sin(x)"},
      {"0.5x", "0.5x"},
      {"2*|x|", "2*|x|"},
      {"1e20*x", "1e+20x"},
      {"x!", "x!"},
      {"(x+1)!", "(x + 1)!"},
      {"(-x)!", "(-x)!"},
      {"f'(x) + g''(1, 2)", "f'(x) + g''(1, 2)"},
      {"[1, [2, 3]]", "[1, [2, 3]]"},
      {"(1, 2)", "(1, 2)"},
      {"|x - 1|", "|x - 1|"},
      {"0x1F + 0b101 + 0o17", "0x1f + 0b101 + 0o17"},
      {"1/3", "1/3"},
      {"0.1 + 0.2", "0.1 + 0.2"},
      {"{x < 0: -x, x}", "piecewise(x < 0, -x, x)"},
      {"{0 < x <= 1: 1}", "piecewise(and(0 < x, x <= 1), 1)"},
      {"30°", "degrees(30)"},
      {"sin^2 x", "sin(x)^2"},
      {"solve(x^2 = 4)", "solve(x^2 = 4)"},
  };
  // Streaming c.text names the failing input, because one loop covers every case.
  for (const Case& c : cases) EXPECT_EQ(reprint(c.text), c.printed) << c.text;
}

// Trees built directly can hold a negative literal where the parser would give a unary node. The
// printer wraps -3 under ^, and a unary minus over -3 prints as --3.
TEST(Printer, BuiltTrees) {
  EXPECT_EQ(printNode(Node::num(-3)), "-3");
  EXPECT_EQ(printNode(Node::binary("*", Node::num(-3), Node::ident("x"))), "-3*x");
  EXPECT_EQ(printNode(Node::binary("^", Node::num(-3), Node::num(2))), "(-3)^2");
  EXPECT_EQ(printNode(Node::unary(Node::num(-3))), "--3");
  // The result has twelve 3s after the point, so non-terminating values print with 12 significant
  // digits.
  EXPECT_EQ(printNode(Node::num(1.0 / 3)), "0.333333333333");
  EXPECT_EQ(printNode(Node::num(1e-7)), "1e-7");
  // With 16 as the second argument, 255 prints as 0xff, in the same lowercase form that 0x1F
  // reprints to above.
  EXPECT_EQ(printNode(Node::num(255, 16)), "0xff");
  EXPECT_EQ(printNode(Node::num(INFINITY, 16)), "undefined");  // no digits to write
  EXPECT_EQ(printNode(Node::rel("!=", Node::ident("a"), Node::ident("b"))), "a != b");
}

// Expected strings can't cover everything, so here each text is evaluated twice: once from its
// tree and once from its printed text reparsed. Any difference reports the printed form.
TEST(Printer, PrintedTextMeansTheSame) {
  // Printing and reading back gives the same value.
  MapEnv env;
  // b is negative and c fractional, so a lost sign or a wrong grouping changes the value.
  env.set("a", Value::real(2)).set("b", Value::real(-3)).set("c", Value::real(0.5)).set("x", Value::real(1.25));
  // With f defined, f(x)(a + 1) and 3f(2) read as calls, so printing them has to keep them calls.
  env.define("f", {"t"}, parseExpression("t^2 + 1"));
  const char* texts[] = {
      "2*(x+1)^2/3", "-(a+b)*c", "a-(b-c)-(a-b)", "a/(b*c)/x", "x^(-1)",
      "(-x)^2",      "2^-x^2",   "a + -b*c",      "-a^2",      "2x(x + 1)",
      "a(b + c)^2",  "|a - 5|!", "f(x)(a + 1)",   "3f(2)",     "{x < 0: -x, x < 2: x^2, 1}",
      "2(3)(4)",     "x/2x",     "0.5a b",        "-(-(-x))",  "[a, b]*2 - [1, x]",
  };
  for (const char* t : texts) {
    NodePtr tree = parseExpression(t);
    std::string printed = printNode(tree);
    Value want = evaluate(tree, env);
    Value got = evaluate(parseExpression(printed), env);
    EXPECT_TRUE(valuesEqual(want, got)) << t << " printed as " << printed;
  }
}

// A left-deep chain 20001 terms long must reprint unchanged, with no parentheses added anywhere in
// the chain.
TEST(Printer, LongChainsPrint) {
  std::string sum = "x";
  for (int k = 0; k < 20000; ++k) sum += " + x";
  EXPECT_EQ(reprint(sum), sum);
}

}  // namespace
}  // namespace vellumo
