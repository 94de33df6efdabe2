/*
 * Checks how the worksheet evaluates sum lines: whether a sum goes to a Resolver as a symbolic
 * request or is computed numerically, and what status, text, exact form and message the line ends
 * with. It also checks how graph lines that contain sums are compiled. SumResolver stands in for
 * the symbolic engine. It builds a key from the operation and each printed argument joined by " |
 * ", logs every key, and answers from a table filled by add and fail. The helpers sheet and last
 * build a worksheet whose lines get ids "1", "2", ... in order, then read back one line's result,
 * so each case sets its lines and inspects the last one.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/printer.h"
#include "engine/worksheet.h"

namespace vellumo {
namespace {

// Answers "op arg arg ..." keys from a table and records every request; others stay pending.
struct SumResolver : Resolver {
  // Keyed as the keys in answering() show, e.g. "sum | 1/k^2 | k | 1 | inf" for sum(1/k^2, k, 1,
  // inf).
  std::map<std::string, SymbolicAnswer> answers;
  // Every key requested, hits and misses alike, in call order; the tests read it to tell whether a
  // sum reached the engine at all.
  std::vector<std::string> asked;
  std::optional<SymbolicAnswer> resolve(const std::string& op, const std::vector<NodePtr>& args,
                                        const Settings&) override {
    std::string key = op;
    for (const auto& a : args) key += " | " + printNode(a);
    asked.push_back(key);
    auto it = answers.find(key);
    // A missing key gives nullopt, which the worksheet shows as Pending, as the sum(1/k, k, 2,
    // inf) case checks.
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
  // A successful answer: expr becomes the line's exact form, and approx, when given, supplies the
  // decimal shown (1.64493406684823 is displayed as 1.64493406685).
  void add(const std::string& key, const std::string& expr, std::optional<std::string> approx = std::nullopt) {
    SymbolicAnswer a;
    a.ok = true;
    a.expr = expr;
    a.approx = approx;
    // A repeated key overwrites the earlier answer.
    answers[key] = a;
  }
  // A refusal: its error text becomes the line's Error message, as the diverging 1/k case shows.
  void fail(const std::string& key, const std::string& error) {
    SymbolicAnswer a;
    a.ok = false;
    a.error = error;
    answers[key] = a;
  }
};

// Dereferences without a check, so count must lie between 1 and the number of lines given to
// sheet.
const LineResult& last(Worksheet& ws, size_t count) { return *ws.result(std::to_string(count)); }

// Ids are 1-based strings so that last(ws, lines.size()) reaches the final line; a null r leaves
// the worksheet with no symbolic engine.
Worksheet sheet(const std::vector<std::string>& lines, Resolver* r) {
  Worksheet ws({}, r);
  for (size_t i = 0; i < lines.size(); ++i) ws.set(std::to_string(i + 1), lines[i]);
  return ws;
}

// Built fresh for each case so that asked starts empty; the x^k series answer is a conditional
// closed form, and the harmonic series is a failure.
SumResolver answering() {
  SumResolver r;
  r.add("sum | 1/k^2 | k | 1 | inf", "pi^2/6", "1.64493406684823");
  r.add("sum | k | k | 1 | n", "n(n + 1)/2");
  r.add("sum | 1/k^3 | k | 1 | inf", "zeta(3)", "1.20205690315959");
  r.add("sum | x^k | k | 0 | inf", "if(abs(x) < 1, 1/(1 - x))");
  r.fail("sum | 1/k | k | 1 | inf", "This sum diverges");
  return r;
}

// Which sums go to the symbolic engine: an infinite or undefined bound does, numbers
// (typed, defined on a line, or a function's parameter) stay numeric and ask nothing.
TEST(Sums, InfiniteOrUnknownBoundsAskTheEngineAndNumericOnesDoNot) {
  struct Case {
    std::vector<std::string> lines;
    const char* request;  // nullptr: nothing asked
    LineStatus status;
    const char* text;
  };
  // The N = inf case shows that a bound defined on a line is substituted before the key is built,
  // and the k = 3 case shows that the index stays a bare name in the key.
  for (const Case& c : {
           Case{{"sum(1/k^2, k, 1, inf)"}, "sum | 1/k^2 | k | 1 | inf", LineStatus::Value, "1.64493406685"},
           Case{{"sum(seq(1/k^2, k, 1, inf))"}, "sum | 1/k^2 | k | 1 | inf", LineStatus::Value, "1.64493406685"},
           Case{{"sum(k, k, 1, n)"}, "sum | k | k | 1 | n", LineStatus::Symbolic, "n(n + 1)/2"},
           Case{{"sum(seq(k, k, 1, n))"}, "sum | k | k | 1 | n", LineStatus::Symbolic, "n(n + 1)/2"},
           Case{{"N = inf", "sum(1/k^2, k, 1, N)"}, "sum | 1/k^2 | k | 1 | inf", LineStatus::Value, "1.64493406685"},
           // a line that defines the index does not leak into the sum
           Case{{"k = 3", "sum(1/k^2, k, 1, inf)"}, "sum | 1/k^2 | k | 1 | inf", LineStatus::Value, "1.64493406685"},
           Case{{"sum(k^2, k, 1, 10)"}, nullptr, LineStatus::Value, "385"},
           Case{{"sum(seq(k^2, k, 1, 10))"}, nullptr, LineStatus::Value, "385"},
           Case{{"sum([1, 2, 3.5])"}, nullptr, LineStatus::Value, "6.5"},
           Case{{"n = 4", "sum(k, k, 1, n)"}, nullptr, LineStatus::Value, "10"},
           Case{{"f(n) = sum(k, k, 1, n)", "f(100)"}, nullptr, LineStatus::Value, "5050"},
           Case{{"sum(k, k, 5, 1)"}, nullptr, LineStatus::Value, "0"},
           Case{{"2 sum(1/k^2, k, 1, inf)"}, "sum | 1/k^2 | k | 1 | inf", LineStatus::Value, "3.2898681337"},
           Case{
               {"s = sum(1/k^3, k, 1, inf)", "s + 1"}, "sum | 1/k^3 | k | 1 | inf", LineStatus::Value, "2.20205690316"},
       }) {
    SumResolver r = answering();
    Worksheet ws = sheet(c.lines, &r);
    const LineResult& res = last(ws, c.lines.size());
    std::string where = c.lines.back();
    EXPECT_EQ(res.status, c.status) << where << ": " << res.message;
    EXPECT_EQ(res.text, c.text) << where;
    bool asked = false;
    // Scans the whole log, so the expected key may appear among other requests.
    for (const auto& k : r.asked) asked = asked || (c.request && k == c.request);
    if (c.request) EXPECT_TRUE(asked) << where;
    else EXPECT_TRUE(r.asked.empty()) << where << " asked " << r.asked.front();
  }
}

// The displayed decimal comes from approx, while exact keeps expr as given.
TEST(Sums, ExactFormShownBesideTheDecimal) {
  SumResolver r = answering();
  Worksheet ws = sheet({"sum(1/k^2, k, 1, inf)"}, &r);
  ASSERT_TRUE(last(ws, 1).exact.has_value());
  EXPECT_EQ(*last(ws, 1).exact, "pi^2/6");
}

// A null resolver gives the "isn't loaded" message; an unknown key with a resolver gives Pending
// with an empty message. A bound of 2000000 exceeds the 1000000-term cap, and a non-name index
// gets the usage hint.
TEST(Sums, FailuresAndWaitingReadAsSentences) {
  struct Case {
    std::vector<std::string> lines;
    bool resolver;
    LineStatus status;
    const char* message;
  };
  for (const Case& c : {
           Case{{"sum(1/k, k, 1, inf)"}, true, LineStatus::Error, "This sum diverges"},
           Case{{"sum(1/k, k, 2, inf)"}, true, LineStatus::Pending, ""},
           Case{{"sum(1/k^2, k, 1, inf)"},
                false,
                LineStatus::Error,
                "sum needs the symbolic engine, which isn't loaded here"},
           Case{{"sum(k, k, 1, 2000000)"}, true, LineStatus::Error, "sum adds at most 1000000 terms"},
           Case{{"sum(2, 2, 1, 5)"},
                true,
                LineStatus::Error,
                "Write sum(expression, k, from, to), like sum(k^2, k, 1, 10)"},
       }) {
    SumResolver r = answering();
    Worksheet ws = sheet(c.lines, c.resolver ? &r : nullptr);
    const LineResult& res = last(ws, c.lines.size());
    EXPECT_EQ(res.status, c.status) << c.lines.back();
    EXPECT_EQ(res.message, c.message) << c.lines.back();
  }
}

// A graph line keeps the closed form of a series in x, so it can be drawn.
TEST(Sums, SeriesInXExpandsToItsClosedForm) {
  SumResolver r = answering();
  // g(0.5): abs(0.5) < 1 selects 1/(1 - x), and 1/(1 - 0.5) = 2.
  Worksheet ws = sheet({"g(x) = sum(x^k, k, 0, inf)", "g(0.5)"}, &r);
  EXPECT_EQ(last(ws, 1).status, LineStatus::Function);
  EXPECT_EQ(last(ws, 2).status, LineStatus::Value) << last(ws, 2).message;
  EXPECT_EQ(last(ws, 2).text, "2");
}

// Graph lines with a numeric sum compile for drawing, the index bound in the body.
TEST(Sums, NumericSumsAreGraphed) {
  struct Case {
    const char* line;
    double x;
    double y;
  };
  // sum(seq(x^k, k, 0, 3)) at x = 2 is 1 + 2 + 4 + 8 = 15, and sum(k x, k, 1, 4) at x = 0.5 is (1
  // + 2 + 3 + 4)·0.5 = 5.
  for (const Case& c : {Case{"y = sum(x^k/k!, k, 0, 12)", 1.0, 2.718281828},
                        Case{"y = sum(seq(x^k, k, 0, 3))", 2.0, 15.0}, Case{"y = sum(k x, k, 1, 4)", 0.5, 5.0}}) {
    // The k = 100 line checks that the index bound in the body wins over a line defining k;
    // exactly one graphable is expected, so that line must not count as one.
    Worksheet ws = sheet({"k = 100", c.line}, nullptr);
    EXPECT_FALSE(ws.graphIssue("2").has_value()) << c.line << ": " << ws.graphIssue("2").value_or("");
    const auto& graphables = ws.graphables();
    ASSERT_EQ(graphables.size(), 1u) << c.line;
    // fn must be set before it is called below.
    ASSERT_TRUE(graphables[0].fn) << c.line;
    EXPECT_NEAR(graphables[0].fn(c.x), c.y, 1e-6) << c.line;
  }
}

}  // namespace
}  // namespace vellumo
