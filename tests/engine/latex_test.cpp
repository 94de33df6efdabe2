/*
 * Tests the conversions between the engine's plain-text math and LaTeX. nameToLatex handles single
 * names, and the symbol, Greek, blackboard, accent and operator-name tables are checked together
 * with their JSON form. textToLatex is tested in its editing and display forms, and latexToText in
 * the reverse direction. Table cases pair an input with its exact expected output. Hostile input
 * must never throw, every line of a corpus file must give LaTeX that wellFormed accepts, and a
 * corpus line sent to LaTeX and back must parse to the same tree, compared through treeOf.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/json.h"
#include "engine/latex.h"
#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/value.h"

namespace vellumo {
namespace {

// One conversion: the input and the exact expected output.
struct Case {
  const char* in;
  const char* out;
};

TEST(NameToLatex, FirstRuleThatApplies) {
  const Case cases[] = {
      {"≈", "\\approx "},
      {"ℓ", "\\ell "},
      {"pi", "\\pi"},
      {"tau", "\\tau"},
      {"inf", "\\infty"},
      {"alpha", "\\alpha"},
      {"Omega", "\\Omega"},
      {"θ", "\\theta"},
      {"ε", "\\varepsilon"},
      {"φ", "\\varphi"},
      {"sin", "\\operatorname{sin}"},
      {"nCr", "\\operatorname{nCr}"},
      {"let", "\\operatorname{let}"},
      {"x_1", "x_{1}"},
      {"theta_2", "\\theta_{2}"},
      {"a_b_c", "a_{b\\_c}"},
      {"log_2", "\\operatorname{log}_{2}"},
      {"x", "x"},
      {"가", "가"},
      {"ab", "\\mathrm{ab}"},
      {"det", "\\mathrm{det}"},
      {"x_", "\\mathrm{x\\_}"},
      {"", ""},
  };
  // Known symbols and Greek names become commands and built-in words become \operatorname. Only
  // the first underscore splits off a subscript, so a_b_c keeps its second underscore escaped.
  // Other names of several letters, and names ending in an underscore, are set upright with
  // \mathrm; the empty name stays empty.
  for (const Case& c : cases) EXPECT_EQ(nameToLatex(c.in), c.out) << c.in;
}

TEST(LatexTables, SymbolsGreekAndOperatorNames) {
  // The symbol table has 80 entries, and the JSON form below must hold the same number.
  EXPECT_EQ(latexSymbols().size(), 80u);
  // The first command of a shared character wins on the way back.
  EXPECT_STREQ(symbolCommandFor("→"), "to");
  EXPECT_STREQ(symbolCommandFor("⊥"), "perp");
  EXPECT_STREQ(symbolCommandFor("∧"), "wedge");
  EXPECT_STREQ(symbolCommandFor("∅"), "emptyset");
  EXPECT_STREQ(symbolCharacterFor("implies"), "⇒");
  // sin is an operator name rather than a symbol, so the command lookup gives nullptr.
  EXPECT_EQ(symbolCharacterFor("sin"), nullptr);
  EXPECT_STREQ(greekCharacterFor("epsilon"), "ε");
  // epsilon reads as ε, but ε is written back as varepsilon, so the two Greek lookups are not
  // inverses.
  EXPECT_STREQ(greekCommandFor("ε"), "varepsilon");
  EXPECT_EQ(blackboardLetters().size(), 6u);
  EXPECT_EQ(accentCommands().size(), 10u);

  const auto& ops = operatorNames();
  // Copying into a set drops duplicates, so equal sizes show the list has none.
  const std::set<std::string> names(ops.begin(), ops.end());
  EXPECT_EQ(names.size(), ops.size()) << "no duplicates";
  // Each of these words must be an operator name, including lowercase npr beside nPr.
  for (const char* n : {"sin", "arcsin",    "mean", "linreg", "circle", "perpbisector", "diff", "eigenvals",
                        "seq", "piecewise", "if",   "and",    "or",     "ln",           "let",  "const",
                        "mod", "nCr",       "nPr",  "gcd",    "lcm",    "ans",          "npr"}) {
    EXPECT_TRUE(names.count(n)) << n;
  }
  // Matrix-table names, one-letter names and log_N are not among them.
  for (const char* n : {"det", "inv", "e", "i", "x", "log_2", "pi"}) EXPECT_FALSE(names.count(n)) << n;

  // latexTablesJson serializes the same tables; each part is checked against a size or a sample
  // entry.
  const std::optional<Json> parsed = parseJson(latexTablesJson());
  ASSERT_TRUE(parsed && parsed->isObject());
  const Json& tables = *parsed;
  EXPECT_EQ(tables.get("symbols")->members().size(), 80u);
  EXPECT_EQ(tables.get("symbols")->get("gets")->asString(), "←");
  EXPECT_EQ(tables.get("blackboard")->get("R")->asString(), "ℝ");
  EXPECT_EQ(tables.get("greek")->get("varphi")->asString(), "φ");
  EXPECT_EQ(tables.get("accents")->items().size(), 10u);
  // operatorNames appears in the JSON as an array of the same length as the C++ list.
  EXPECT_EQ(tables.get("operatorNames")->items().size(), ops.size());
}

TEST(TextToLatex, EditingForm) {
  // A slash becomes \frac over the nearest operand on each side, so 2x/3 keeps 2 outside. A single
  // leading minus stays outside the fraction, but a double minus goes inside. An explicit *
  // becomes \cdot and a space between terms becomes \:. Parentheses nested inside a call get
  // \left…\right, while the call's own parentheses stay plain.
  const Case cases[] = {
      {"2x/3", "2\\frac{x}{3}"},
      {"-x/2", "-\\frac{x}{2}"},
      {"-(a+b)/2", "-\\frac{a+b}{2}"},
      {"--x/2", "\\frac{--x}{2}"},
      {"(a+b)/(c+d)", "\\frac{a+b}{c+d}"},
      {"1/2/3", "\\frac{\\frac{1}{2}}{3}"},
      {"1/x^2", "\\frac{1}{x^{2}}"},
      {"1/(x+1)^2", "\\frac{1}{(x+1)^{2}}"},
      {"a+b/c", "a+\\frac{b}{c}"},
      {"2*3", "2\\cdot 3"},
      {"2*x", "2\\cdot x"},
      {"x^(n+1)", "x^{n+1}"},
      {"x^-2", "x^{-2}"},
      {"2^3^2", "2^{3^{2}}"},
      {"x^2!", "x^{2!}"},
      {"x°^2", "{x^{\\circ}}^{2}"},
      {"(x+1)^2", "(x+1)^{2}"},
      {"30°", "30^{\\circ}"},
      {"5!", "5!"},
      {"x <= 2", "x\\le 2"},
      {"x >= 2", "x\\ge 2"},
      {"x != 2", "x\\ne 2"},
      {"x ≤ 2", "x\\le 2"},
      {"sin x", "\\operatorname{sin}\\:x"},
      {"sin^2 x", "\\operatorname{sin}^{2}\\:x"},
      {"sin(x)", "\\operatorname{sin}(x)"},
      {"sin(cos(x))", "\\operatorname{sin}(\\operatorname{cos}\\left(x\\right))"},
      {"f(x, (y))", "f(x,\\left(y\\right))"},
      {"f'(x)", "f'(x)"},
      {"pi r^2", "\\pi\\:r^{2}"},
      {"πx", "\\pi x"},
      {"2 x", "2\\:x"},
      {"x_1 + theta_2", "x_{1}+\\theta_{2}"},
      {"sqrt(2)", "\\sqrt{2}"},
      {"cbrt(x)", "\\sqrt[3]{x}"},
      {"root(x, 5)", "\\sqrt[5]{x}"},
      {"nCr(5, 2)", "\\binom{5}{2}"},
      {"vec(v)", "\\vec{v}"},
      {"vec(a, b)", "\\mathrm{vec}(a,b)"},
      {"|x| - 1", "\\left|x\\right|-1"},
      {"||x|-1|", "\\left|\\left|x\\right|-1\\right|"},
      {"[1, 2, 3]", "\\lbrack 1,2,3\\rbrack "},
      // Matrices in brackets: bars would read as a determinant.
      {"[[1,2],[3,4]]", "\\begin{bmatrix}1&2\\\\3&4\\end{bmatrix}"},
      // Built-in names without a command of their own are operators too; other words are not.
      {"det([[1,2],[3,4]])", "\\operatorname{det}(\\begin{bmatrix}1&2\\\\3&4\\end{bmatrix})"},
      {"inv(A)", "\\operatorname{inv}(A)"},
      {"det A", "\\operatorname{det}\\:A"},
      {"ab(x)", "\\mathrm{ab}(x)"},
      {"[[1,2],3]", "\\lbrack \\lbrack 1,2\\rbrack ,3\\rbrack "},
      {"{x > 0}", "\\lbrace x>0\\rbrace "},
      {"{x < 0: -x, x}", "\\begin{cases}-x&(x<0)\\\\x&\\end{cases}"},
      {"{x < 0: -x, otherwise: x}", "\\begin{cases}-x&(x<0)\\\\x&\\end{cases}"},
      {"{x < 0: -x; else x}", "\\begin{cases}-x&(x<0)\\\\x&\\end{cases}"},
      {"integrate(x^2, x, 0, 1)", "\\int_{0}^{1}x^{2}\\,\\mathrm{d}x"},
      {"integrate(sin(x), x)", "\\int \\operatorname{sin}(x)\\,\\mathrm{d}x"},
      {"integrate(f, θ)", "\\int f\\,\\mathrm{d}\\theta"},
      {"integrate(f, x_1)", "\\operatorname{integrate}(f,x_{1})"},
      {"diff(x^2)", "\\frac{\\mathrm{d}}{\\mathrm{d}x}\\left(x^{2}\\right)"},
      {"diff(x^3, t, 2)", "\\frac{\\mathrm{d}^{2}}{\\mathrm{d}t^{2}}\\left(x^{3}\\right)"},
      {"diff(x^3, x, n)", "\\operatorname{diff}(x^{3},x,n)"},
      {"limit(sin(x)/x, x, 0)", "\\lim_{x\\to 0}\\left(\\frac{\\operatorname{sin}\\left(x\\right)}{x}\\right)"},
      {"limit(f, x)", "\\operatorname{limit}(f,x)"},
      {"sum(seq(k^2, k, 1, n))", "\\sum_{k=1}^{n}\\left(k^{2}\\right)"},
      {"sum(k^2, k, 1, inf)", "\\sum_{k=1}^{\\infty}\\left(k^{2}\\right)"},
      {"prod(seq(k, k, 1, 5))", "\\prod_{k=1}^{5}\\left(k\\right)"},
      {"sum(seq(k, k, 1, 9, 2))", "\\operatorname{sum}(\\operatorname{seq}\\left(k,k,1,9,2\\right))"},
      {"sum([1, 2])", "\\operatorname{sum}(\\lbrack 1,2\\rbrack )"},
      {"let f(x) = x^2", "\\operatorname{let}\\:f(x)=x^{2}"},
      {"", ""},
      {"// only a comment", ""},
  };
  // With no second argument, textToLatex gives the editing form; the display cases pass true.
  for (const Case& c : cases) EXPECT_EQ(textToLatex(c.in), c.out) << c.in;
}

TEST(TextToLatex, DisplayForm) {
  // A numeric coefficient over an all-digit denominator is pulled out as a fraction in front, so
  // 2x/3 becomes \frac{2}{3}x. Between terms that are not both numbers, an explicit * becomes a
  // thin space \,. 2*3 and a product with a bar term keep \cdot.
  const Case cases[] = {
      {"2x/3", "\\frac{2}{3}x"},
      {"2*x/3", "\\frac{2}{3}\\,x"},
      {"2(x+1)/3", "\\frac{2}{3}(x+1)"},
      {"2x/y", "2\\frac{x}{y}"},          // the denominator is not all digits
      {"2*3/4", "2\\cdot \\frac{3}{4}"},  // the numerator starts with a digit
      {"2-x/3", "2-\\frac{x}{3}"},
      {"2*x*y", "2\\,x\\,y"},
      {"2*(x+1)", "2\\,(x+1)"},
      {"2*3", "2\\cdot 3"},
      {"x*|y|", "x\\cdot \\left|y\\right|"},
  };
  for (const Case& c : cases) EXPECT_EQ(textToLatex(c.in, true), c.out) << c.in;
}

// Typeset results write a number in E notation as a power of ten; only what the
// tokenizer reads as one literal with an exponent counts.
TEST(TextToLatex, DisplayFormWritesENotationAsPowerOfTen) {
  // A literal with an exponent becomes mantissa \times 10^{exponent}, dropping a plus sign and
  // leading zeros, so 4e+05 gives 10^{5} and 4e-00 gives 10^{0}.
  const Case cases[] = {
      {"1.5e+21", "1.5\\times 10^{21}"},
      {"2.5e-7", "2.5\\times 10^{-7}"},
      {"1e-7", "1\\times 10^{-7}"},
      {"-2.25e+15", "-2.25\\times 10^{15}"},
      {"3E5", "3\\times 10^{5}"},
      {"4e+05", "4\\times 10^{5}"},
      {"4e-00", "4\\times 10^{0}"},
      {".5e3", ".5\\times 10^{3}"},
      {"2.e3", "2.\\times 10^{3}"},
      {"x = 1.5e+21", "x=1.5\\times 10^{21}"},
      {"(1.5e+20, 2)", "(1.5\\times 10^{20},2)"},
      {"1.5e+20 + 3i", "1.5\\times 10^{20}+3i"},
      {"[[1e+20, 2], [3, 4]]", "\\begin{bmatrix}1\\times 10^{20}&2\\\\3&4\\end{bmatrix}"},
      {"1e+21/3", "\\frac{1\\times 10^{21}}{3}"},
      {"x/2e3", "\\frac{x}{2\\times 10^{3}}"},
      {"1.5e+21x", "1.5\\times 10^{21}x"},
      // A power or factorial of the number keeps it whole.
      {"1e3^2", "\\left(1\\times 10^{3}\\right)^{2}"},
      {"1e2!", "\\left(1\\times 10^{2}\\right)!"},
      // Not one literal: Euler's e, a name, a based integer.
      {"2e", "2e"},
      {"2e + 20x", "2e+20x"},
      {"2e+x", "2e+x"},
      {"2e-", "2e-"},
      {"2*e5", "2\\,\\mathrm{e5}"},
      {"x1e5", "\\mathrm{x1e5}"},
      {"0x1E", "0x1E"},
      {"0b1e5", "0\\mathrm{b1e5}"},
  };
  for (const Case& c : cases) EXPECT_EQ(textToLatex(c.in, true), c.out) << c.in;
  // The editing form keeps the literal as typed, so the line's text survives
  // a trip through the math field unchanged.
  EXPECT_EQ(textToLatex("1.5e+21"), "1.5e+21");
  EXPECT_EQ(textToLatex("2.5e-7"), "2.5e-7");
}

// Typeset E notation read back (pasted or copied) gives the same number.
TEST(LatexToText, PowerOfTenReadsBackAsTheSameNumber) {
  // Each number goes from text to display LaTeX and back to text, and both texts are evaluated;
  // the values must agree and the read-back value must be real.
  const char* numbers[] = {"1.5e+21", "2.5e-7", "1e-7", "-2.25e+15", "6.02214076e+23", "1e3^2", "1e+21/3"};
  for (const char* text : numbers) {
    const std::string back = latexToText(textToLatex(text, true));
    const Value want = evaluate(parseExpression(text));
    Value got;
    // A MathError on the read-back text is recorded as a failure for that number, and the loop
    // moves on to the next.
    try {
      got = evaluate(parseExpression(back));
    } catch (const MathError& e) {
      ADD_FAILURE() << text << " → " << back << ": " << e.message;
      continue;
    }
    ASSERT_TRUE(got.isNum()) << back;
    // The tolerance is relative, so 6.02214076e+23 may be off by about 6e9.
    EXPECT_NEAR(got.z.re, want.z.re, std::abs(want.z.re) * 1e-14) << text << " → " << back;
    EXPECT_EQ(got.z.im, 0) << back;
  }
  // Typeset powers of ten read back as explicit products with a negative exponent in parentheses;
  // \times and \cdot both give *.
  const Case cases[] = {
      {"1.5\\times10^{21}", "1.5*10^21"},
      {"2.5\\times 10^{-7}", "2.5*10^(-7)"},
      {"2.5\\cdot 10^{-7}", "2.5*10^(-7)"},
  };
  for (const Case& c : cases) EXPECT_EQ(latexToText(c.in), c.out) << c.in;
}

TEST(TextToLatex, TextTheTokenizerRejects) {
  // Characters that have a known command are converted even where the tokenizer fails, and the
  // rest is wrapped in \text{} with LaTeX specials escaped.
  const Case cases[] = {
      {"a ≈ b", "a\\approx b"},
      {"x ∈ A", "x\\in A"},
      {"p ⇒ q ∧ r", "p\\Rightarrow q\\wedge r"},
      {"≈", "\\approx "},
      {"a & b", "\\text{a \\& b}"},
      {"100% {$#_}", "\\text{100\\% \\{\\$\\#\\_\\}}"},
      {"a\\b^c~d", "\\text{a\\textbackslash{}b\\textasciicircum{}c\\textasciitilde{}d}"},
      {"a ≈ b & c", "a\\approx \\text{b \\& c}"},
  };
  for (const Case& c : cases) EXPECT_EQ(textToLatex(c.in), c.out) << c.in;
}

TEST(LatexToText, Conversions) {
  // Derivative fractions become diff, an integral with a differential becomes integrate with both
  // bounds or none, \lim becomes limit, and \sum or \prod with limits becomes sum or prod of seq.
  // Roots pick sqrt, cbrt or root by index. Environments become matrices, lists or brace piecewise
  // lines, with English and Korean condition words dropped. Adjacent fractions are joined with *.
  const Case cases[] = {
      // Derivatives, integrals, limits, sums.
      {"\\frac{d}{dx}\\left(x^2\\right)", "diff(x^2, x)"},
      {"\\frac{\\mathrm{d}}{\\mathrm{d}t}\\left(t^3\\right)", "diff(t^3, t)"},
      {"\\frac{d^2}{dx^2}\\sin x", "diff(sin x, x, 2)"},
      {"\\frac{d^{2}}{dx}\\left(y\\right)", "(d^2)/dx*(y)"},  // orders differ: a plain fraction
      {"\\frac{d}{dx}x^2+1", "diff(x^2, x) + 1"},
      {"\\int_0^1 x^2\\,dx", "integrate(x^2, x, 0, 1)"},
      {"\\int x\\,\\mathrm{d}x+\\int y\\,\\mathrm{d}y", "integrate(x, x) + integrate(y, y)"},
      {"\\int x^2 dx + 3", "integrate(x^2, x) + 3"},
      {"\\int_{0}^{\\pi}\\sin\\theta\\,d\\theta", "integrate(sin θ, θ, 0, pi)"},
      {"\\int\\int xy\\,dx\\,dy", "integrate(integrate(xy, x), y)"},
      {"\\int \\sin x", "integrate(sin x, x)"},
      {"\\int_{a} x\\,dx", "integrate(x, x)"},  // one bound only
      {"\\lim_{x\\to 0}\\frac{\\sin x}{x}", "limit((sin x)/x, x, 0)"},
      {"\\lim_{n\\rightarrow\\infty}\\left(1+\\frac{1}{n}\\right)^n", "limit((1 + 1/n)^n, n, inf)"},
      {"\\lim_{x→a}f(x)", "limit(f(x), x, a)"},
      {"\\lim f", "limit(f)"},
      {"\\sum_{k=1}^{n}k^2+1", "sum(seq(k^2, k, 1, n)) + 1"},
      {"\\prod_{k=1}^{5}\\left(k\\right)", "prod(seq(k, k, 1, 5))"},
      {"\\sum_{k}k", "sum(k)"},
      // Roots, binomials, fractions.
      {"\\sqrt{x}", "sqrt(x)"},
      {"\\sqrt[2]{x}", "sqrt(x)"},
      {"\\sqrt[3]{8}", "cbrt(8)"},
      {"\\sqrt[n]{x}", "root(x, n)"},
      {"\\binom{5}{2}", "nCr(5, 2)"},
      {"\\dbinom{n}{k}", "nCr(n, k)"},
      {"2\\frac{1}{2}", "2*1/2"},
      {"\\frac{1}{2}x", "1/2x"},
      {"\\frac{1}{x}y", "1/x*y"},
      {"\\frac{x+1}{2}", "(x + 1)/2"},
      {"\\frac{f'(x)}{g(x, 2)}", "f'(x)/g(x, 2)"},
      {"\\dfrac{\\pi}{2x}", "pi/(2x)"},
      {"\\frac{1}{2}\\frac{3}{4}", "1/2*3/4"},
      {"\\left(x\\right)\\frac{1}{2}", "(x)*1/2"},
      {"x^{2}\\frac{1}{2}", "x^2*1/2"},
      // Matrices and other environments.
      {"\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}", "[[1, 2], [3, 4]]"},
      {"\\begin{bmatrix}a&b\\\\c&d\\\\\\end{bmatrix}", "[[a, b], [c, d]]"},
      {"\\begin{aligned}x&=1\\\\y&=2\\end{aligned}", "x = 1, y = 2"},
      {"\\begin{array}{cc}1&2\\end{array}", "1 2"},
      // Cases.
      {"\\begin{cases}x & \\text{if } x>0\\\\ 0 & \\text{otherwise}\\end{cases}", "{x > 0: x, 0}"},
      {"\\begin{cases}0 & \\text{else}\\\\x & x>0\\end{cases}", "{x > 0: x, 0}"},
      {"\\begin{cases}x & \\text{when }x\\ge 0\\\\-x & \\text{for } x<0\\end{cases}", "{x >= 0: x, x < 0: -x}"},
      {"\\begin{cases}x & if x>0\\\\0&\\end{cases}", "{x > 0: x, 0}"},
      {"\\begin{cases}x & (x>0)\\\\0 & Otherwise\\end{cases}", "{x > 0: x, 0}"},
      {"\\begin{cases}x & x>0 \\text{일 때}\\\\ 0 & \\text{그 외}\\end{cases}", "{x > 0: x, 0}"},
      {"\\begin{cases}x^2 & x<0인경우\\\\ -x & \\text{나머지}\\end{cases}", "{x < 0: x^2, -x}"},
      {"\\begin{cases}1 & x<0 일  때\\\\ 2 & 그외\\end{cases}", "{x < 0: 1, 2}"},
      {"\\begin{dcases}1 & x<0 \\text{인 경우}\\end{dcases}", "{x < 0: 1}"},
      // Joining pieces.
      {"\\sin^2 x", "sin^2x"},
      {"\\sin x", "sin x"},
      {"2\\sin x", "2sin x"},
      {"\\pi r^2", "pi r^2"},
      {"\\alpha\\beta", "α β"},
      {"2\\alpha", "2α"},
      {"x_{1}y", "x_1 y"},
      {"x_{12}^{2}", "x_12^2"},
      {"\\log_{2}x", "log_2 x"},
      {"e5\\infty", "e5 inf"},  // a name ending in a digit stays apart
      {"2\\infty", "2inf"},
      {"x_{1}\\frac{a}{b}", "x_1*a/b"},
      {"x^2(x>0)", "x^2 (x > 0)"},
      {"\\frac{1}{x}(x>0)", "1/x (x > 0)"},
      {"x^2(x+1)", "x^2*(x + 1)"},
      {"e^{i\\pi}", "e^(i pi)"},
      {"10^{-3}", "10^(-3)"},
      {"f^{\\prime}(x)", "f'(x)"},
      {"f^{\\prime\\prime}(x)", "f''(x)"},
      {"\\operatorname{sin}^{2}\\left(x\\right)", "sin^2(x)"},
      {"\\operatorname{nCr}\\left(5,2\\right)", "nCr(5, 2)"},
      {"\\mathrm{abc}\\,x", "abc x"},
      {"\\mathit{ab}c", "abc"},
      // Commands and symbols.
      {"\\left|x\\right|-1", "|x| - 1"},
      {"\\left\\vert x\\right\\vert", "|x|"},
      {"\\left\\{x\\right\\}", "{x}"},
      {"\\left(x\\right.", "(x"},
      {"\\mleft(x+1\\mright)^2", "(x + 1)^2"},
      {"\\lparen x\\rparen", "(x)"},
      {"\\lbrack 1,2,3\\rbrack", "[1, 2, 3]"},
      {"x\\le2", "x <= 2"},
      {"x\\geqslant 2", "x >= 2"},
      {"x\\neq 2", "x ≠ 2"},
      {"x\\lt y", "x < y"},
      {"x\\times y\\div z", "x*y/z"},
      {"30^{\\circ}", "30°"},
      {"30\\degree", "30°"},
      {"\\vec{v}", "vec(v)"},
      {"\\hat{\\theta}", "hat(θ)"},
      {"\\mathbb{R}", "ℝ"},
      {"\\Bbb Z", "ℤ"},
      {"a\\approx b", "a ≈ b"},
      {"A\\subseteq B\\cup C", "A ⊆ B ∪ C"},
      {"\\hbar\\omega", "ℏ ω"},
      {"\\exponentialE^{x}", "e^x"},
      {"\\imaginaryI\\pi", "i pi"},
      {"\\infty", "inf"},
      {"\\text{a\\&b\\textbackslash{}}", "a&b\\"},
      {"\\placeholder{}+1", "+1"},
      {"\\placeholder[a]{x}+2", "+2"},
      {"1.5e-3", "1.5e-3"},
      {"y=2x+1", "y = 2x + 1"},
      {"a,b;c:d", "a, b; c: d"},
      {"\\left( x \\right)", "(x)"},
      {"\\sin\\left(x\\right)", "sin(x)"},
      {"\\det", "det"},
  };
  // Output is compared exactly, spacing included, so any change in how pieces are joined shows up
  // here.
  for (const Case& c : cases) EXPECT_EQ(latexToText(c.in), c.out) << c.in;
}

// Bad input of any kind ends in some text, never an exception or a crash.
TEST(Latex, HostileInput) {
  // Unclosed commands, stray braces and bars, invalid UTF-8 bytes and half-written calls, each
  // passed through all three conversions.
  std::vector<std::string> inputs = {
      "\\",
      "{",
      "}}}}",
      "^",
      "_",
      "\\frac",
      "\\sqrt[",
      "\\begin{cases}",
      "\\end{pmatrix}",
      "\\left(",
      "\\int",
      "\\lim",
      "\\sum^",
      "&&&",
      "\\\\\\\\",
      "\xFF\xFE",
      "x^^2",
      "((((",
      "]]]]",
      "[[[[",
      "||||",
      "\\placeholder",
      "\\placeholder[",
      "{x:",
      "{:",
      "[[1,2],[3",
      "sum(seq(",
      "integrate(",
      "\xF0\x9F\x98\x80",
  };
  // Long runs of openers, fractions, integrals, powers, signs and sqrt calls push every converter
  // to its depth limit.
  inputs.push_back(std::string(5000, '{'));
  inputs.push_back(std::string(5000, '('));
  inputs.push_back(std::string(5000, '['));
  inputs.push_back(std::string(3000, '|'));
  std::string fracs;
  for (int k = 0; k < 2000; ++k) fracs += "\\frac{";
  inputs.push_back(fracs);
  std::string ints;
  for (int k = 0; k < 2000; ++k) ints += "\\int ";
  inputs.push_back(ints);
  std::string powers;
  for (int k = 0; k < 3000; ++k) powers += "x^";
  inputs.push_back(powers);
  std::string signs(4000, '-');
  inputs.push_back(signs + "x");
  std::string sqrts;
  for (int k = 0; k < 2000; ++k) sqrts += "sqrt(";
  inputs.push_back(sqrts);
  for (const std::string& in : inputs) {
    // Only the absence of an exception is checked, not the text produced.
    EXPECT_NO_THROW(latexToText(in)) << in.substr(0, 40);
    EXPECT_NO_THROW(textToLatex(in)) << in.substr(0, 40);
    EXPECT_NO_THROW(textToLatex(in, true)) << in.substr(0, 40);
  }
  // Too deep to convert: still shown, as text.
  EXPECT_EQ(textToLatex(std::string(400, '(') + "x").rfind("\\text{", 0), 0u);
}

// The structure any typesetter needs: balanced braces, \left…\right and
// \begin…\end, and no second superscript on one base.
::testing::AssertionResult wellFormed(const std::string& tex) {
  // Open braces minus closed ones; it must never drop below zero and must end at zero.
  int braces = 0;
  // \left minus \right, under the same rule as the braces.
  int leftRight = 0;
  // Stack of open environment names, so each \end must name the innermost open \begin.
  std::vector<std::string> envs;
  bool lastWasSup = false;  // a group just closed a ^{…}
  // For each open group, whether it opened right after ^, so that its closing brace marks a
  // finished superscript.
  std::vector<bool> supGroup;
  for (size_t k = 0; k < tex.size(); ++k) {
    char c = tex[k];
    // A backslash starts a command whose name is the run of letters after it.
    if (c == '\\') {
      size_t e = k + 1;
      while (e < tex.size() && std::isalpha(static_cast<unsigned char>(tex[e]))) ++e;
      std::string name = tex.substr(k + 1, e - k - 1);
      if (name.empty()) {
        k += 1;  // control symbol
        // Any command or control symbol clears the superscript flag.
        lastWasSup = false;
        continue;
      }
      if (name == "left") ++leftRight;
      if (name == "right" && --leftRight < 0) return ::testing::AssertionFailure() << "\\right first";
      if (name == "begin" || name == "end") {
        // The environment name is read from the brace group expected to start right after \begin
        // or \end.
        size_t close = tex.find('}', e);
        if (close == std::string::npos) return ::testing::AssertionFailure() << "environment name";
        std::string env = tex.substr(e + 1, close - e - 1);
        if (name == "begin") {
          envs.push_back(env);
        } else if (envs.empty() || envs.back() != env) {
          return ::testing::AssertionFailure() << "\\end{" << env << "} unmatched";
        } else {
          envs.pop_back();
        }
      }
      lastWasSup = false;
      // The loop's ++k then moves to the first character after the name.
      k = e - 1;
      continue;
    }
    if (c == '{') {
      ++braces;
      // A group opened directly after ^ is a superscript group.
      supGroup.push_back(k > 0 && tex[k - 1] == '^');
      lastWasSup = false;
    } else if (c == '}') {
      if (--braces < 0) return ::testing::AssertionFailure() << "unbalanced }";
      // The brace count stayed at zero or above, so a group is open and supGroup has an entry for
      // it.
      lastWasSup = supGroup.back();
      supGroup.pop_back();
    } else if (c == '^' || c == '\'') {
      // A ^ or a prime right after a closed superscript group would put a second superscript on
      // one base, which TeX rejects.
      if (lastWasSup && c == '^') return ::testing::AssertionFailure() << "double superscript";
      if (lastWasSup && c == '\'') return ::testing::AssertionFailure() << "prime after a superscript";
    } else {
      // Any other character clears the flag, so only a ^ or ' directly after the closing brace
      // fails.
      lastWasSup = false;
    }
  }
  if (braces != 0) return ::testing::AssertionFailure() << "unbalanced {";
  if (leftRight != 0) return ::testing::AssertionFailure() << "unbalanced \\left";
  if (!envs.empty()) return ::testing::AssertionFailure() << "unclosed environment";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> corpus() {
  // VELLUMO_SOURCE_DIR gives the source tree; if the file cannot be opened, no lines are read and
  // the size check in the test fails.
  std::ifstream in(std::string(VELLUMO_SOURCE_DIR) + "/tests/engine/latex_corpus.txt");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(LatexCorpus, OutputIsWellFormed) {
  const auto lines = corpus();
  // Requiring at least 100 lines makes a missing or truncated corpus fail instead of passing with
  // nothing checked.
  ASSERT_GE(lines.size(), 100u);
  for (const std::string& text : lines) {
    EXPECT_TRUE(wellFormed(textToLatex(text))) << text << " → " << textToLatex(text);
    // Both forms are checked, since the display form rewrites fractions and products differently.
    EXPECT_TRUE(wellFormed(textToLatex(text, true))) << text << " → " << textToLatex(text, true);
  }
}

// Prints a line's parse tree in a fixed form for each statement kind, so two texts can be compared
// by meaning; a parse error becomes "error: " followed by the message.
std::string treeOf(const std::string& text) {
  try {
    Statement s = parseStatement(text);
    switch (s.kind) {
      case StatementKind::Expr:
        return printNode(s.expr);
      case StatementKind::Relation:
        return printNode(s.left) + " " + s.op + " " + printNode(s.right);
      case StatementKind::Define:
        return s.name + " := " + printNode(s.body);
      case StatementKind::Empty:
        return "";
    }
  } catch (const MathError& e) {
    return "error: " + e.message;
  }
  // Reached only when the kind matches no case of the switch.
  return "";
}

// What the math field shows must read back as the same line.
TEST(LatexCorpus, RoundTripKeepsTheMeaning) {
  // Lines whose reading changes on purpose: diff names its variable, and
  // Greek names come back as their characters.
  const std::set<std::string> changes = {"diff(x^3)", "theta_1 + alpha + β"};
  // Lines that fail to parse, and lines in the changes set, are skipped; every other line must
  // parse to the same tree after going from text to LaTeX and back.
  for (const std::string& text : corpus()) {
    const std::string before = treeOf(text);
    if (before.rfind("error", 0) == 0 || changes.count(text)) continue;
    const std::string back = latexToText(textToLatex(text));
    EXPECT_EQ(treeOf(back), before) << text << " → " << textToLatex(text) << " → " << back;
  }
}

}  // namespace
}  // namespace vellumo
