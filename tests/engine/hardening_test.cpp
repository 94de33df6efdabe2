// Hostile input for the worksheet engine: long flat lines, deep nesting, long
// chains of definitions and large sheets end with a value or a message on
// their line, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/latex.h"
#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/worksheet.h"

namespace vellumo {
namespace {

// Joins n copies of piece with sep between them: piece "1", n = 3 and sep "+" give "1+1+1", and n
// = 0 gives an empty string.
std::string repeat(const std::string& piece, int n, const std::string& sep) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? sep : "") + piece;
  return out;
}

// Sets or replaces line "1" and dereferences its result without a null check, so it relies on a
// line that has been set always having a result.
const LineResult& only(Worksheet& ws, const std::string& source) {
  ws.set("1", source);
  return *ws.result("1");
}

// Answers every request with a fixed expression and records the printed request.
struct EchoResolver : Resolver {
  // The expression text that every resolve call returns.
  std::string answer = "1";
  std::vector<std::string> asked;
  // Records a key of the operation name plus each printed argument, so the tests can count and
  // inspect the requests that were sent.
  std::optional<SymbolicAnswer> resolve(const std::string& op, const std::vector<NodePtr>& args,
                                        const Settings&) override {
    std::string key = op;
    for (const auto& a : args) key += " " + printNode(a);
    asked.push_back(key);
    SymbolicAnswer a;
    a.ok = true;
    a.expr = answer;
    return a;
  }
};

TEST(Hardening, LongFlatLinesEvaluate) {
  struct Case {
    std::string source;
    std::string text;
  };
  // Subtracting 12999 ones from the first 1 gives -12998; line "0" sets a = 3, so 2000 a's minus
  // 2000a cancel to 0.
  for (const Case& c : {Case{repeat("1", 13000, "+"), "13000"}, Case{repeat("1", 13000, "-"), "-12998"},
                        Case{"2*" + repeat("1", 13000, "*"), "2"}, Case{repeat("a", 2000, " + ") + " - 2000a", "0"},
                        Case{"(" + repeat("1", 3000, "+") + ")/3000", "1"}}) {
    Worksheet ws;
    ws.set("0", "a = 3");
    const LineResult& r = only(ws, c.source);
    // Only the first 20 characters of a 13000-term source go into the failure message.
    ASSERT_EQ(r.status, LineStatus::Value) << c.source.substr(0, 20) << ": " << r.message;
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(Hardening, DeepLinesSayTheyAreNestedTooDeeply) {
  // Long runs of factorials, parentheses and absolute-value bars must each hit the nesting limit;
  // even 600 factorials are enough to reach it.
  for (const std::string& source : {"3" + std::string(20000, '!'), "3" + std::string(600, '!'),
                                    std::string(20000, '(') + "1" + std::string(20000, ')'),
                                    std::string(5000, '|') + "1" + std::string(5000, '|')}) {
    Worksheet ws;
    const LineResult& r = only(ws, source);
    ASSERT_EQ(r.status, LineStatus::Error) << source.substr(0, 12);
    EXPECT_NE(r.message.find("nested too deeply"), std::string::npos) << r.message;
  }
}

TEST(Hardening, LongDefinitionsAndUsesThroughEveryWalk) {
  // The sum passes through expansion, name lookups, printing and plain-number checks.
  std::string sum = repeat("a", 13000, "+");
  Worksheet ws;
  ws.setMany({{"1", "a = 1"},
              {"2", "b = " + sum},
              {"3", "b + 1"},
              {"4", "f(x) = " + repeat("x", 13000, "+")},
              {"5", "f(2)"},
              {"6", "P = (" + repeat("1", 5000, "*") + ", 2)"},
              {"7", sum + " = 13000"}});
  // b is the sum of 13000 ones, so b + 1 is 13001, and f(2) adds 13000 twos to make 26000.
  EXPECT_EQ(ws.result("3")->text, "13001");
  EXPECT_EQ(ws.result("5")->text, "26000");
  EXPECT_EQ(ws.result("6")->status, LineStatus::Value);
  EXPECT_EQ(ws.result("7")->status, LineStatus::Relation);
  EXPECT_TRUE(ws.result("7")->holds);
}

TEST(Hardening, SymbolicRequestsOfLongSums) {
  // A long request is inlined and sent, whatever its length; only definitions
  // inlined inside each other count toward the inlining limit.
  for (int terms : {210, 13000}) {
    EchoResolver resolver;
    // The echo answer is terms*x, and the line must show it as terms followed by x, after exactly
    // one request.
    resolver.answer = std::to_string(terms) + "*x";
    // The resolver is declared before the worksheet, so it outlives the worksheet that holds a
    // pointer to it.
    Worksheet ws({}, &resolver);
    const LineResult& r = only(ws, "simplify(" + repeat("x", terms, " + ") + ")");
    ASSERT_EQ(r.status, LineStatus::Symbolic) << terms << ": " << r.message;
    EXPECT_EQ(r.text, std::to_string(terms) + "x");
    ASSERT_EQ(resolver.asked.size(), 1u);
  }
  // Definitions nested 250 deep still meet the limit.
  EchoResolver resolver;
  Worksheet ws({}, &resolver);
  // Builds a0 = 1 and each a_k = a_(k-1) + 1 up to a250, so inlining a250 nests 250 definitions.
  std::vector<std::pair<std::string, std::string>> lines{{"a0", "a0 = 1"}};
  for (int k = 1; k <= 250; ++k)
    lines.emplace_back("a" + std::to_string(k), "a" + std::to_string(k) + " = a" + std::to_string(k - 1) + " + 1");
  lines.emplace_back("q", "simplify(a250 + x)");
  ws.setMany(lines);
  EXPECT_EQ(ws.result("q")->message, "Definitions refer to each other too deeply");
  // a150 stays within the limit, and a150 equals 151, which matches the echo answer x + 151.
  lines.back().second = "simplify(a150 + x)";
  resolver.answer = "x + 151";
  // Only line q is set again; the a lines keep their definitions.
  ws.setMany({lines.back()});
  EXPECT_EQ(ws.result("q")->text, "x + 151") << ws.result("q")->message;
}

TEST(Hardening, ThousandsOfChainedDefinitions) {
  // Circularity is checked without recursion through the chain.
  std::vector<std::pair<std::string, std::string>> lines{{"0", "a0 = 1"}};
  // Each link adds one, so a50 is 51 and the chain reaches a8000.
  for (int k = 1; k <= 8000; ++k)
    lines.emplace_back(std::to_string(k), "a" + std::to_string(k) + " = a" + std::to_string(k - 1) + " + 1");
  Worksheet ws;
  ws.setMany(lines);
  EXPECT_EQ(ws.result("50")->text, "51");
  EXPECT_NE(ws.result("8000")->status, LineStatus::Empty);
  // Pointing a0 at a8000 closes the chain into one cycle of 8001 definitions.
  ws.set("0", "a0 = a8000");
  // The message of a long cycle stays short.
  EXPECT_EQ(ws.result("0")->message,
            "Circular definition: a0 \u2192 a8000 \u2192 a7999 \u2192 a7998 \u2192 a7997 \u2192 a7996 "
            "\u2192 \u2026 \u2192 a0");
  EXPECT_EQ(ws.result("4000")->message, ws.result("0")->message);
}

TEST(Hardening, SettingAllLinesAtOnceGivesTheSameResults) {
  // Mixes definitions out of order, a second a, an undefined h, a division by zero, a graph, a
  // self-reference and an empty line.
  std::vector<std::pair<std::string, std::string>> lines{{"1", "b = a + 1"},  {"2", "a = 2"}, {"3", "f(x) = x^2 + b"},
                                                         {"4", "f(3)"},       {"5", "a = 5"}, {"6", "g(x) = h"},
                                                         {"7", "(a, b)"},     {"8", "1/0"},   {"9", "y = f(x)"},
                                                         {"10", "c = c + 1"}, {"11", ""},     {"12", "sin(pi/2)"}};
  Worksheet one, all;
  for (const auto& [id, source] : lines) one.set(id, source);
  all.setMany(lines);
  // Both sheets must list the same ids in the same order.
  ASSERT_EQ(one.ids(), all.ids());
  for (const auto& [id, source] : lines) {
    EXPECT_TRUE(sameShownResult(*one.result(id), *all.result(id))) << source;
    EXPECT_EQ(one.result(id)->text, all.result(id)->text) << source;
  }
  // Lookups by id follow reordering and removal.
  all.setOrder({"12", "2", "1"});
  all.remove("2");
  EXPECT_EQ(all.ids().front(), "12");
  EXPECT_EQ(all.result("5")->status, LineStatus::Value);  // now the only a
  EXPECT_EQ(all.result("1")->text, "6");
}

TEST(Hardening, TextAndLatexOfLongLines) {
  std::string sum = repeat("1", 13000, "+");
  // The printer puts spaces around binary plus, so 1+1 prints as 1 + 1.
  EXPECT_EQ(printNode(parseExpression(sum)), repeat("1", 13000, " + "));
  for (const std::string& text : {sum, "3" + std::string(20000, '!'), std::string(20000, '(') + "1"}) {
    std::string latex = textToLatex(text, true);  // never throws
    // The text read back is thrown away; the loop checks only that neither direction throws or
    // crashes.
    std::string back = latexToText(latex);
    (void)back;
  }
  std::string deepLatex;
  // 20000 \frac{ groups that never close; only the lack of a crash is tested.
  for (int i = 0; i < 20000; ++i) deepLatex += "\\frac{1}{";
  (void)latexToText(deepLatex);
}

}  // namespace
}  // namespace vellumo
