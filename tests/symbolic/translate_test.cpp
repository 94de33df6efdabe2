/*
 * Pins the source text that translateToSymbolic produces from expression trees for the symbolic
 * engine. Table tests build trees either directly or through parseExpression and compare exact
 * strings. They cover number formats, constants, operators, relations, matrices, renamed functions
 * and degree wrapping. Other tests check the MathError messages for trees that can't be sent, that
 * very deep trees throw instead of crashing, and that long operator chains stay shallow yet keep
 * their value, which a small reader re-evaluates. The last tests cover typed integers kept digit
 * for digit and the shortest-decimal helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ast.h"
#include "engine/parser.h"
#include "engine/value.h"
#include "symbolic/translate.h"

namespace vellumo {
namespace {

// Shorthands over Node's factories, so the case tables below read as expressions.
NodePtr num(double v) { return Node::num(v); }
NodePtr id(const std::string& n) { return Node::ident(n); }
NodePtr call(const std::string& n, std::vector<NodePtr> args) { return Node::call(n, std::move(args)); }

// Default Settings give the radian results. deg switches the angle unit, which wraps trig
// arguments in *pi/180 and inverse-trig results in *180/pi, as the degree cases expect.
Settings rad() { return Settings{}; }
Settings deg() {
  Settings s;
  s.angle = AngleUnit::Deg;
  return s;
}

// One table row: a label printed when the row fails, the tree, the settings it is translated
// under, and the exact source text expected.
struct Case {
  const char* what;
  NodePtr node;
  Settings settings;
  const char* source;
};

// Number rows mark the boundaries. Integers up to 2^53-1 become Integer. From 2^53 on, and for any
// fraction, the value becomes Rational of its shortest decimal. That decimal is written in plain
// digits from 1e-6 up to below 1e21 and in exponent form outside that range, so 1.5e-7 gives
// '1.5e-7' while 1e-6 gives '0.000001'.
TEST(TranslateToSymbolic, SourceTexts) {
  const NodePtr x = id("x");
  const Case cases[] = {
      {"safe integer", num(42), rad(), "Integer(42)"},
      {"negative integer", num(-7), rad(), "Integer(-7)"},
      {"largest safe integer", num(9007199254740991.0), rad(), "Integer(9007199254740991)"},
      {"2^53 is not safe", num(9007199254740992.0), rad(), "Rational('9007199254740992')"},
      {"decimal taken exactly", num(0.1), rad(), "Rational('0.1')"},
      {"negative decimal", num(-2.5), rad(), "Rational('-2.5')"},
      {"below 1e-6 in exponent form", num(1.5e-7), rad(), "Rational('1.5e-7')"},
      {"1e-6 in plain digits", num(1e-6), rad(), "Rational('0.000001')"},
      {"1e21 in exponent form", num(1e21), rad(), "Rational('1e+21')"},
      {"just below 1e21 in plain digits", num(1e20), rad(), "Rational('100000000000000000000')"},
      {"shortest round trip", num(1.0 / 3.0), rad(), "Rational('0.3333333333333333')"},
      {"infinity", num(INFINITY), rad(), "oo"},
      {"pi", id("pi"), rad(), "pi"},
      {"e", id("e"), rad(), "E"},
      {"i", id("i"), rad(), "I"},
      {"tau", id("tau"), rad(), "(2*pi)"},
      {"inf", id("inf"), rad(), "oo"},
      {"plain name", x, rad(), "Sym(\"x\")"},
      {"name escaped as JSON", id("a\"b\\c"), rad(), "Sym(\"a\\\"b\\\\c\")"},
      {"names are case-sensitive", id("Pi"), rad(), "Sym(\"Pi\")"},
      {"unary minus", Node::unary(x), rad(), "(-Sym(\"x\"))"},
      {"abs bars", Node::abs(x), rad(), "Abs(Sym(\"x\"))"},
      {"factorial mark", Node::factorial(num(5)), rad(), "factorial(Integer(5))"},
      {"sum", Node::binary("+", x, num(1)), rad(), "(Sym(\"x\") + Integer(1))"},
      {"difference", Node::binary("-", x, num(1)), rad(), "(Sym(\"x\") - Integer(1))"},
      {"product", Node::binary("*", num(2), x), rad(), "(Integer(2) * Sym(\"x\"))"},
      {"quotient", Node::binary("/", x, num(2)), rad(), "(Sym(\"x\") / Integer(2))"},
      {"power", Node::binary("^", id("A"), num(2)), rad(), "(Sym(\"A\") ** Integer(2))"},
      {"transpose as a power", Node::binary("^", id("A"), id("T")), rad(), "_transpose(Sym(\"A\"))"},
      {"equation", Node::rel("=", x, num(1)), rad(), "Eq(Sym(\"x\"), Integer(1))"},
      {"less", Node::rel("<", x, num(1)), rad(), "Lt(Sym(\"x\"), Integer(1))"},
      {"greater", Node::rel(">", x, num(1)), rad(), "Gt(Sym(\"x\"), Integer(1))"},
      {"at most", Node::rel("<=", x, num(1)), rad(), "Le(Sym(\"x\"), Integer(1))"},
      {"at least", Node::rel(">=", x, num(1)), rad(), "Ge(Sym(\"x\"), Integer(1))"},
      {"not equal", Node::rel("!=", x, num(1)), rad(), "Ne(Sym(\"x\"), Integer(1))"},
      {"matrix by rows", Node::list({Node::list({num(1), num(2)}), Node::list({num(3), num(4)})}), rad(),
       "Matrix([[Integer(1), Integer(2)], [Integer(3), Integer(4)]])"},
      {"column vector", Node::list({num(1), num(2)}), rad(), "Matrix([Integer(1), Integer(2)])"},
      {"mixed list is a vector", Node::list({Node::list({num(1)}), num(2)}), rad(),
       "Matrix([Matrix([Integer(1)]), Integer(2)])"},
      {"empty list", Node::list({}), rad(), "Matrix([])"},
      {"sin in radians", call("sin", {num(30)}), rad(), "sin(Integer(30))"},
      {"sin in degrees", call("sin", {num(30)}), deg(), "sin(((Integer(30))*pi/180))"},
      {"cot in degrees", call("cot", {x}), deg(), "cot(((Sym(\"x\"))*pi/180))"},
      {"arcsin in radians", call("arcsin", {x}), rad(), "asin(Sym(\"x\"))"},
      {"arcsin in degrees", call("arcsin", {x}), deg(), "((asin(Sym(\"x\")))*180/pi)"},
      {"arcsec in degrees", call("arcsec", {x}), deg(), "((asec(Sym(\"x\")))*180/pi)"},
      {"arccot in radians", call("arccot", {x}), rad(), "acot(Sym(\"x\"))"},
      {"acsc in radians", call("acsc", {x}), rad(), "acsc(Sym(\"x\"))"},
      {"inverse hyperbolic ignores degrees", call("arcsinh", {x}), deg(), "asinh(Sym(\"x\"))"},
      {"acosh in radians", call("acosh", {x}), rad(), "acosh(Sym(\"x\"))"},
      {"atanh in radians", call("atanh", {x}), rad(), "atanh(Sym(\"x\"))"},
      {"acos alias", call("acos", {x}), rad(), "acos(Sym(\"x\"))"},
      {"atan in degrees", call("atan", {x}), deg(), "((atan(Sym(\"x\")))*180/pi)"},
      {"arg in degrees", call("arg", {x}), deg(), "((arg(Sym(\"x\")))*180/pi)"},
      {"sinh ignores degrees", call("sinh", {x}), deg(), "sinh(Sym(\"x\"))"},
      {"sqrt", call("sqrt", {x}), rad(), "sqrt(Sym(\"x\"))"},
      {"ln", call("ln", {x}), rad(), "log(Sym(\"x\"))"},
      {"log base 10", call("log", {num(8)}), rad(), "log(Integer(8), 10)"},
      {"log to a base", call("log", {num(8), num(2)}), rad(), "log(Integer(8), Integer(2))"},
      {"log_2", call("log_2", {num(8)}), rad(), "log(Integer(8), 2)"},
      {"log_10", call("log_10", {x}), rad(), "log(Sym(\"x\"), 10)"},
      {"log_ base without leading zeros", call("log_010", {x}), rad(), "log(Sym(\"x\"), 10)"},
      {"log_ without digits multiplies", call("log_b", {x}), rad(), "(Sym(\"log_b\") * Sym(\"x\"))"},
      {"cbrt", call("cbrt", {x}), rad(), "_cbrt(Sym(\"x\"))"},
      {"root passes all", call("root", {x, num(3)}), rad(), "_root(Sym(\"x\"), Integer(3))"},
      {"abs call", call("abs", {x}), rad(), "Abs(Sym(\"x\"))"},
      {"ceil", call("ceil", {x}), rad(), "ceiling(Sym(\"x\"))"},
      {"round", call("round", {x}), rad(), "_round(Sym(\"x\"))"},
      {"conj", call("conj", {x}), rad(), "conjugate(Sym(\"x\"))"},
      {"min of three", call("min", {x, num(1), num(2)}), rad(), "Min(Sym(\"x\"), Integer(1), Integer(2))"},
      {"max of one", call("max", {x}), rad(), "Max(Sym(\"x\"))"},
      {"gcd", call("gcd", {num(4), num(6)}), rad(), "gcd(Integer(4), Integer(6))"},
      {"lcm", call("lcm", {num(4), num(6)}), rad(), "lcm(Integer(4), Integer(6))"},
      {"mod", call("mod", {x, num(3)}), rad(), "Mod(Sym(\"x\"), Integer(3))"},
      {"nCr", call("nCr", {num(5), num(2)}), rad(), "binomial(Integer(5), Integer(2))"},
      {"ncr", call("ncr", {num(5), num(2)}), rad(), "binomial(Integer(5), Integer(2))"},
      {"nPr", call("nPr", {num(5), num(2)}), rad(), "ff(Integer(5), Integer(2))"},
      {"det", call("det", {id("M")}), rad(), "_det(Sym(\"M\"))"},
      {"cross of two", call("cross", {id("u"), id("v")}), rad(), "_cross(Sym(\"u\"), Sym(\"v\"))"},
      {"identity", call("identity", {num(3)}), rad(), "eye(Integer(3))"},
      {"and", call("and", {Node::rel("<", x, num(1)), Node::rel(">", x, num(0))}), rad(),
       "And(Lt(Sym(\"x\"), Integer(1)), Gt(Sym(\"x\"), Integer(0)))"},
      {"or", call("or", {x}), rad(), "Or(Sym(\"x\"))"},
      {"if with otherwise", call("if", {Node::rel("<", x, num(0)), Node::unary(x), x}), rad(),
       "Piecewise(((-Sym(\"x\")), Lt(Sym(\"x\"), Integer(0))), (Sym(\"x\"), True))"},
      {"piecewise without otherwise",
       call("piecewise", {Node::rel("<", x, num(0)), num(1), Node::rel(">", x, num(0)), num(2)}), rad(),
       "Piecewise((Integer(1), Lt(Sym(\"x\"), Integer(0))), (Integer(2), Gt(Sym(\"x\"), Integer(0))))"},
      {"unknown name before brackets multiplies", call("g", {x}), rad(), "(Sym(\"g\") * Sym(\"x\"))"},
      {"unknown function of two", call("h", {x, num(2)}), rad(), "Fn(\"h\")(Sym(\"x\"), Integer(2))"},
      {"names match case-sensitively", call("Sin", {x}), rad(), "(Sym(\"Sin\") * Sym(\"x\"))"},
      {"unknown function without arguments", call("g", {}), rad(), "Fn(\"g\")()"},
      {"degree wrap nests", call("sin", {call("arcsin", {x})}), deg(), "sin(((((asin(Sym(\"x\")))*180/pi))*pi/180))"},
  };
  // Every row uses the context "diff", which only shows up in refusal messages, so it has no
  // effect on these texts.
  for (const Case& c : cases) {
    EXPECT_EQ(translateToSymbolic(c.node, c.settings, "diff"), c.source) << c.what;
  }
}

// The lines go through parseExpression first, so these rows also tie the parser's tree shapes to
// the translator, for example log_2 and a sum wrapped around seq.
TEST(TranslateToSymbolic, ParsedLines) {
  const struct {
    const char* line;
    const char* source;
  } cases[] = {
      {"if(x < 0, -x, x)", "Piecewise(((-Sym(\"x\")), Lt(Sym(\"x\"), Integer(0))), (Sym(\"x\"), True))"},
      {"log_2(8)", "log(Integer(8), 2)"},
      {"[[1, 2], [3, 4]]", "Matrix([[Integer(1), Integer(2)], [Integer(3), Integer(4)]])"},
      {"x^2 + 0.5", "((Sym(\"x\") ** Integer(2)) + Rational('0.5'))"},
      // a sum over an index is algebra; the keypad writes it around seq
      {"sum(x^k, k, 0, 3)", "_sum((Sym(\"x\") ** Sym(\"k\")), Sym(\"k\"), Integer(0), Integer(3))"},
      {"sum(seq(x^k, k, 0, 3))", "_sum((Sym(\"x\") ** Sym(\"k\")), Sym(\"k\"), Integer(0), Integer(3))"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translateToSymbolic(parseExpression(c.line), rad(), "solve"), c.source) << c.line;
  }
}

// Each row must throw MathError with exactly this message and no position. The context fills the
// end of the "can't be used inside" messages, and an empty context reads as "this".
TEST(TranslateToSymbolic, Refusals) {
  const NodePtr x = id("x");
  const NodePtr point = Node::tuple(num(1), num(2));
  const struct {
    const char* what;
    NodePtr node;
    std::string context;
    const char* message;
  } cases[] = {
      {"point inside solve", point, "solve", "Points can't be used inside solve"},
      {"point deep inside", Node::binary("+", x, Node::list({point})), "diff", "Points can't be used inside diff"},
      {"no context", point, "", "Points can't be used inside this"},
      {"sin of two", call("sin", {num(1), num(2)}), "diff", "sin takes 1 argument, got 2"},
      {"sqrt of none", call("sqrt", {}), "diff", "sqrt takes 1 argument, got 0"},
      {"log of three", call("log", {x, x, x}), "diff", "log takes 1 argument, got 3"},
      {"log_2 of two", call("log_2", {x, x}), "diff", "log_2 takes 1 argument, got 2"},
      {"identity of none", call("identity", {}), "diff", "identity takes 1 argument, got 0"},
      {"statistics", call("mean", {x}), "diff", "mean can't be used inside diff"},
      {"geometry", call("midpoint", {x, x}), "solve", "midpoint can't be used inside solve"},
      {"distribution", call("normalcdf", {x}), "integrate", "normalcdf can't be used inside integrate"},
      {"graph", call("slopefield", {x}), "limit", "slopefield can't be used inside limit"},
      {"bases", call("hex", {x}), "factor", "hex can't be used inside factor"},
      {"sum of a list", call("sum", {Node::list({x, x})}), "diff", "sum can't be used inside diff"},
      {"sum over a number", call("sum", {x, num(2), num(1), num(3)}), "diff", "sum can't be used inside diff"},
      // Arguments are translated first, so their error wins.
      {"arguments first", call("mean", {point}), "diff", "Points can't be used inside diff"},
      {"first error ends it", Node::binary("+", call("sin", {x, x}), call("mean", {x})), "diff",
       "sin takes 1 argument, got 2"},
  };
  for (const auto& c : cases) {
    try {
      // The result is discarded. Returning at all means the row was accepted, and that is recorded
      // as a failure.
      translateToSymbolic(c.node, rad(), c.context);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const MathError& e) {
      EXPECT_EQ(e.message, c.message) << c.what;
      // A translation error points at no place in the typed line, so pos must stay empty.
      EXPECT_FALSE(e.pos.has_value()) << c.what;
    }
  }
}

TEST(TranslateToSymbolic, DeepTreesFailInsteadOfCrashing) {
  NodePtr deep = id("x");
  // A chain of 100000 unary minuses. The translation is expected to give up with MathError rather
  // than exhaust the stack.
  for (int k = 0; k < 100000; ++k) deep = Node::unary(deep);
  EXPECT_THROW(translateToSymbolic(deep, rad(), "diff"), MathError);
}

// Deepest bracket nesting of a source text.
int nesting(const std::string& text) {
  // Every opening bracket counts, including those of Sym( and Integer(, so (Sym("x") + Integer(1))
  // reaches depth 2.
  int depth = 0, deepest = 0;
  for (char c : text) {
    if (c == '(') deepest = std::max(deepest, ++depth);
    if (c == ')') --depth;
  }
  return deepest;
}

// Reads back a source made of Integer(n), + - * / and brackets, the way
// Python does (left to right within a level), so the grouping of long
// chains can be checked by value.
struct SourceValue {
  // Held by reference, so the text must outlive the reader, as the local text in the chain test
  // does. at is the read position, and after a full read it equals the text length.
  const std::string& s;
  size_t at = 0;
  void blanks() {
    while (at < s.size() && s[at] == ' ') ++at;
  }
  // Integer(n) is read with strtod and the position moves past the next ')'. A bracket reads a
  // whole nested sum and then skips its ')'.
  double atom() {
    blanks();
    if (s.compare(at, 8, "Integer(") == 0) {
      at += 8;
      double v = std::strtod(s.c_str() + at, nullptr);
      at = s.find(')', at) + 1;
      return v;
    }
    if (s[at] == '(') {
      ++at;
      double v = sum();
      blanks();
      ++at;  // ')'
      return v;
    }
    // Any other text fails the test and jumps to the end, so the enclosing loops stop instead of
    // reading garbage.
    ADD_FAILURE() << "unexpected text at " << at;
    at = s.size();
    return 0;
  }
  // Left to right within a level, so 2/2*3 reads as (2/2)*3 = 3.
  double product() {
    double v = atom();
    for (blanks(); at < s.size() && (s[at] == '*' || s[at] == '/'); blanks()) {
      char op = s[at++];
      double r = atom();
      v = op == '*' ? v * r : v / r;
    }
    return v;
  }
  // Same rule for + and -, so 1 - 2 + 3 reads as 2 and not as -4.
  double sum() {
    double v = product();
    for (blanks(); at < s.size() && (s[at] == '+' || s[at] == '-'); blanks()) {
      char op = s[at++];
      double r = product();
      v = op == '+' ? v + r : v - r;
    }
    return v;
  }
};

TEST(TranslateToSymbolic, LongChainsAreFlatAndKeepTheirValue) {
  // Sums and products of every length, with every mix of operators: the
  // source stays shallow (the adapter's parser refuses deep nesting) and
  // means what the tree means.
  const std::string plusMinus[] = {"+", "-"};
  const std::string timesOver[] = {"*", "/"};
  // Counts on both sides of 256 and far beyond it, each tried with three patterns that choose
  // which steps use the inverse operator.
  for (int terms : {2, 3, 255, 256, 257, 600, 5000, 70000}) {
    for (int pattern = 0; pattern < 3; ++pattern) {
      NodePtr sumTree = num(1);
      NodePtr productTree = num(1);
      double sumValue = 1, productValue = 1;
      for (int k = 1; k < terms; ++k) {
        // all the inverse operator, alternating, or in runs of seven
        bool inverse = pattern == 0 ? true : pattern == 1 ? k % 2 == 1 : (k / 7) % 2 == 1;
        // a cycles through 1 to 5, and f is 2 at every multiple of three and 1 otherwise.
        double a = 1 + k % 5;
        double f = k % 3 == 0 ? 2 : 1;
        // The bool picks the operator: false gives "+" and true gives "-". Each step wraps the
        // tree so far as the left operand, which is the left-nested shape a parsed chain has.
        sumTree = Node::binary(plusMinus[inverse], sumTree, num(a));
        sumValue += inverse ? -a : a;
        productTree = Node::binary(timesOver[inverse], productTree, num(f));
        // The expected value is built in the same step order the tree records, which is the order
        // the reader evaluates in.
        productValue = inverse ? productValue / f : productValue * f;
      }
      for (auto [tree, value] : {std::pair{sumTree, sumValue}, std::pair{productTree, productValue}}) {
        std::string text = translateToSymbolic(tree, rad(), "simplify");
        SCOPED_TRACE(std::to_string(terms) + " terms, pattern " + std::to_string(pattern));
        // A flat chain of integers inside one outer bracket is depth 2. Up to 256 terms nothing
        // deeper is allowed, and past that at most two more levels are.
        EXPECT_LE(nesting(text), terms <= 256 ? 2 : 4);
        SourceValue reader{text};
        // Exact equality: the text must regroup to the same left-to-right operations, not just to
        // a nearby value.
        EXPECT_EQ(reader.sum(), value);
        // The reader must have consumed the whole text, so nothing trails the chain.
        EXPECT_EQ(reader.at, text.size());
      }
    }
  }
  // a bracketed sum inside a chain is its own term
  NodePtr x = id("x");
  // The left sum joins the chain, but the right operand of a minus keeps its own brackets.
  EXPECT_EQ(translateToSymbolic(Node::binary("-", Node::binary("+", x, num(1)), Node::binary("+", x, num(2))), rad()),
            "(Sym(\"x\") + Integer(1) - (Sym(\"x\") + Integer(2)))");
  // A sum used as a factor stays bracketed, and the quotient on the right also keeps its brackets
  // instead of joining the product chain.
  EXPECT_EQ(translateToSymbolic(Node::binary("*", Node::binary("+", x, num(1)), Node::binary("/", x, num(2))), rad()),
            "((Sym(\"x\") + Integer(1)) * (Sym(\"x\") / Integer(2)))");
}

// A name that isn't a language function, followed by a single bracketed argument, becomes a
// product. This holds for constants such as e and pi as well. Language functions stay calls.
TEST(TranslateToSymbolic, NamesBeforeBracketsMultiplyAsInTheEvaluator) {
  const struct {
    const char* line;
    const char* source;
  } cases[] = {
      {"x(x + 1)", "(Sym(\"x\") * (Sym(\"x\") + Integer(1)))"},
      {"2x(x + 1)", "(Integer(2) * (Sym(\"x\") * (Sym(\"x\") + Integer(1))))"},
      {"x(x + 1)^2", "(Sym(\"x\") * ((Sym(\"x\") + Integer(1)) ** Integer(2)))"},
      {"e(x + 1)", "(E * (Sym(\"x\") + Integer(1)))"},
      {"pi(2)", "(pi * Integer(2))"},
      // functions of the language stay calls
      {"sin(x + 1)", "sin((Sym(\"x\") + Integer(1)))"},
      {"exp(x)", "exp(Sym(\"x\"))"},
      {"log_2(x)", "log(Sym(\"x\"), 2)"},
      {"sqrt(x)^2", "(sqrt(Sym(\"x\")) ** Integer(2))"},
      // two arguments can't be a product
      {"g(x, 2)", "Fn(\"g\")(Sym(\"x\"), Integer(2))"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translateToSymbolic(parseExpression(c.line), rad(), "expand"), c.source) << c.line;
  }
  // The product reading holds inside an equation as well.
  EXPECT_EQ(translateToSymbolic(Node::rel("=", parseExpression("x(x - 2)"), num(3)), rad(), "solve"),
            "Eq((Sym(\"x\") * (Sym(\"x\") - Integer(2))), Integer(3))");
}

// Typed integers keep every digit even beyond 2^53, and leading zeros are dropped. A minus sign
// stays a unary minus around the literal.
TEST(TranslateToSymbolic, TypedIntegersReachTheEngineExactly) {
  const struct {
    const char* line;
    const char* source;
  } cases[] = {
      {"1234567890123456789", "Integer(1234567890123456789)"},
      {"-1234567890123456789", "(-Integer(1234567890123456789))"},
      {"9007199254740993", "Integer(9007199254740993)"},
      {"00012345678901234567890", "Integer(12345678901234567890)"},
      {"123456789012345678901234567890 + 1", "(Integer(123456789012345678901234567890) + Integer(1))"},
      // safe integers and decimals as before
      {"9007199254740991", "Integer(9007199254740991)"},
      {"12345678901234567.5", "Rational('12345678901234568')"},
      {"1e20", "Rational('100000000000000000000')"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translateToSymbolic(parseExpression(c.line), rad(), "factor"), c.source) << c.line;
  }
  // the digits are part of the tree: numbers that only differ beyond a double's reach differ
  EXPECT_FALSE(sameTree(parseExpression("12345678901234567891"), parseExpression("12345678901234567892")));
  EXPECT_TRUE(sameTree(parseExpression("12345678901234567891"), parseExpression("12345678901234567891")));
}

TEST(SymbolicNumber, ShortestDecimalReadsBack) {
  const double values[] = {0.1, 0.2 + 0.1, 1e-7, 123.456, 5e-324, 1.7976931348623157e308, 2.5e15, 1e16 + 2};
  for (double v : values) {
    // Whatever the digits, the text must read back through strtod to the very same double.
    std::string text = sourceDecimal(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
  // 0.2 + 0.1 needs all seventeen digits to round trip. The smallest subnormal and the largest
  // double switch to exponent form, while a value just below 1e21 stays in plain digits.
  EXPECT_EQ(sourceDecimal(0.30000000000000004), "0.30000000000000004");
  EXPECT_EQ(sourceDecimal(5e-324), "5e-324");
  EXPECT_EQ(sourceDecimal(1.7976931348623157e308), "1.7976931348623157e+308");
  EXPECT_EQ(sourceDecimal(123456789012345680000.0), "123456789012345680000");
  // Negative zero loses its sign and becomes Integer(0). Negative infinity is a bracketed
  // negation, and NaN becomes nan.
  EXPECT_EQ(symbolicNumber(-0.0), "Integer(0)");
  EXPECT_EQ(symbolicNumber(-INFINITY), "(-oo)");
  EXPECT_EQ(symbolicNumber(NAN), "nan");
}

}  // namespace
}  // namespace vellumo
