/*
 * Tests line-level Worksheet behaviour: results that don't depend on line order, ownership and
 * const rules, circular and undefined names, and implicit equations and relations. It also covers
 * symbolic requests that wait until a later refresh answers them, source rewriting through
 * setValue and movePoint, incremental change lists, and bound names that hide lines. Sheet builds
 * a worksheet with ids "1", "2", ... for its lines and reads results by number. TableResolver
 * stands in for the symbolic engine: it keys each request by the operation and its printed
 * arguments joined by spaces, and answers only keys added to its table. Tests that expect Pending
 * fill the table afterwards and call refresh to see the waiting lines change.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/worksheet.h"

namespace vellumo {
namespace {

// A worksheet fixture: lines get ids "1", "2", ... in order.
struct Sheet {
  Worksheet ws;
  // s and r pass straight to Worksheet; a null r gives a worksheet where symbolic lines report
  // that the engine isn't loaded.
  explicit Sheet(std::vector<std::string> lines, Settings s = {}, Resolver* r = nullptr) : ws(s, r) {
    for (size_t i = 0; i < lines.size(); ++i) ws.set(std::to_string(i + 1), lines[i]);
  }
  // Dereferences without a check, so line must be an id set by the constructor or by a later
  // ws.set.
  const LineResult& at(int line) { return *ws.result(std::to_string(line)); }
};

// Answers from a fixed table of "op sources" keys; unknown requests stay pending.
struct TableResolver : Resolver {
  // Keys look like "diff x^3 x" for diff(x^3, x); an unknown key leaves the line Pending.
  std::map<std::string, SymbolicAnswer> answers;
  // Every key requested, recorded before the lookup.
  std::vector<std::string> asked;
  std::optional<SymbolicAnswer> resolve(const std::string& op, const std::vector<NodePtr>& args,
                                        const Settings&) override {
    std::string key = op;
    for (const auto& a : args) key += " " + printNode(a);
    asked.push_back(key);
    auto it = answers.find(key);
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
  void add(const std::string& key, const std::string& expr) {
    SymbolicAnswer a;
    a.ok = true;
    a.expr = expr;
    // A later add with the same key replaces the earlier answer.
    answers[key] = a;
  }
};

TEST(Worksheet, OrderOfLinesDoesNotMatter) {
  Sheet s({"b = a + 1", "a = 2"});
  EXPECT_EQ(s.at(1).status, LineStatus::Value);
  EXPECT_EQ(s.at(1).text, "3");
}

TEST(Worksheet, OwnersConstAndBuiltins) {
  struct Case {
    std::vector<std::string> lines;
    int line;
    const char* message;
  };
  // Each case names the line expected to fail; both lines of a cycle report the same path,
  // starting from a.
  for (const Case& c : {Case{{"a = 1", "a = 1"}, 2, "a is already defined on another line"},
                        Case{{"const a = 1", "a = 1"}, 2, "a is a const and can't be redefined"},
                        Case{{"let a = b", "let b = a"}, 1, "Circular definition: a \u2192 b \u2192 a"},
                        Case{{"let a = b", "let b = a"}, 2, "Circular definition: a \u2192 b \u2192 a"},
                        Case{{"let a = a + 1"}, 1, "Circular definition: a \u2192 a"},
                        Case{{"let sin = 3"}, 1, "sin is a built-in name and can't be redefined"},
                        Case{{"a = q + 1", "2a"}, 2, "Uses a, which has an error"}}) {
    Sheet s(c.lines);
    ASSERT_EQ(s.at(c.line).status, LineStatus::Error) << c.lines[0];
    EXPECT_EQ(s.at(c.line).message, c.message);
  }
  Sheet undefinedName({"a = q + 1"});
  EXPECT_EQ(undefinedName.at(1).message, "q is not defined");
  // Undefined names are listed in undefinedNames as well as in the message; two names are joined
  // with a comma and "are".
  EXPECT_EQ(undefinedName.at(1).undefinedNames, std::vector<std::string>{"q"});
  Sheet two({"a = q + w"});
  EXPECT_EQ(two.at(1).message, "q, w are not defined");
}

TEST(Worksheet, ImplicitDefinitionsAndRelations) {
  // r = 2 is read as a polar curve, z = ... as a surface and a bare pair as parametric; y = k x is
  // not graphable because k is undefined; a comparison of numbers is a Relation whose holds flag
  // is its truth value.
  Sheet s({"y = x^2", "y = k x", "r = 2", "z = x^2 + y^2", "(cos t, sin t)", "1 + 1 = 2", "1 < 1", "f(x) = x^2", "f(3)",
           "P = (1, 2)"});
  EXPECT_EQ(s.at(1).status, LineStatus::Equation);
  EXPECT_EQ(s.at(1).unknowns, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(s.at(1).graphable);
  EXPECT_FALSE(s.at(2).graphable);
  EXPECT_EQ(s.at(2).undefinedNames, std::vector<std::string>{"k"});
  EXPECT_EQ(s.at(3).curve, "polar");
  EXPECT_EQ(s.at(4).curve, "surface");
  EXPECT_EQ(s.at(5).curve, "parametric");
  EXPECT_EQ(s.at(6).status, LineStatus::Relation);
  EXPECT_TRUE(s.at(6).holds);
  EXPECT_FALSE(s.at(7).holds);
  EXPECT_EQ(s.at(8).status, LineStatus::Function);
  EXPECT_EQ(s.at(8).name, "f");
  EXPECT_EQ(s.at(9).text, "9");
  EXPECT_EQ(s.at(10).status, LineStatus::Value);
  // Assigning to a built-in name fails even without let.
  Sheet rel({"sin = 3"});
  EXPECT_EQ(rel.at(1).status, LineStatus::Error);
}

TEST(Worksheet, SymbolicEngineMissingPendingAndAnswered) {
  // With no resolver the line fails instead of waiting.
  Sheet none({"solve(x^2 = 4)"});
  EXPECT_EQ(none.at(1).message, "solve needs the symbolic engine, which isn't loaded here");
  TableResolver r;
  Sheet waiting({"solve(x^2 = 4)", "diff(x^3, x)", "let f(x) = x^3", "f'(2)"}, {}, &r);
  EXPECT_EQ(waiting.at(1).status, LineStatus::Pending);
  EXPECT_EQ(waiting.at(2).status, LineStatus::Pending);
  EXPECT_EQ(waiting.at(4).status, LineStatus::Pending);
  SymbolicAnswer solved;
  solved.ok = true;
  solved.display = "x = \u22122, x = 2";
  // solve is keyed by its single printed argument; display, not expr, becomes the Solved text.
  r.answers["solve x^2 = 4"] = solved;
  r.add("diff x^3 x", "3x^2");
  r.add("diff x^3 x 1", "3x^2");
  // refresh asks again for the waiting lines and returns the ids whose results changed, one for
  // each of the three waiting lines.
  auto changed = waiting.ws.refresh();
  EXPECT_EQ(changed.size(), 3u);
  EXPECT_EQ(waiting.at(1).status, LineStatus::Solved);
  EXPECT_EQ(waiting.at(1).text, "x = \u22122, x = 2");
  EXPECT_EQ(waiting.at(2).status, LineStatus::Symbolic);
  EXPECT_EQ(waiting.at(2).text, "3x^2");
  EXPECT_EQ(*waiting.at(2).op, "diff");
  EXPECT_EQ(waiting.at(4).text, "12");
  auto call = waiting.ws.symbolicCall("4");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->op, "diff");
  ASSERT_TRUE(call->at);
  EXPECT_EQ(printNode(call->at), "2");
}

TEST(Worksheet, SetValueAndMovePointRewriteLines) {
  Sheet s({"let a = 1 {a > 0}", "P = (a, a^2)", "Q = (1, 2) {x > 0}", "let f(x) = x"});
  s.ws.setValue("a", 0.1 + 0.2);
  EXPECT_EQ(*s.ws.source("1"), "let a = 0.3");
  s.ws.movePoint("P", 2, 5);
  EXPECT_EQ(*s.ws.source("1"), "let a = 2");
  EXPECT_EQ(s.at(2).text, "(2, 4)");
  // Q has literal coordinates, so its own line is rewritten and keeps its condition.
  s.ws.movePoint("Q", 3, -1.5);
  EXPECT_EQ(*s.ws.source("3"), "Q = (3, -1.5) {x > 0}");
  struct Case {
    const char* name;
    const char* message;
    bool value;
  };
  for (const Case& c : {Case{"zz", "zz is not defined", true}, Case{"f", "f is a function, not a value", true},
                        Case{"f", "f is not a point that can be moved", false}}) {
    try {
      if (c.value) s.ws.setValue(c.name, 1);
      else s.ws.movePoint(c.name, 1, 1);
      // Reached only if the call returned instead of throwing a MathError.
      ADD_FAILURE() << c.message;
    } catch (const MathError& e) {
      EXPECT_EQ(e.message, c.message);
    }
  }
  Sheet k({"const k = 2"});
  // A const line can't be changed through setValue.
  EXPECT_THROW(k.ws.setValue("k", 3), MathError);
}

TEST(Worksheet, RemoveReturnsTheRemovedIdLastAndChangesAreIncremental) {
  Sheet s({"a = 1", "3"});
  // The removed id comes last among the changed ids.
  auto changed = s.ws.remove("2");
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back(), "2");
  auto again = s.ws.set("1", "a = 1");
  EXPECT_TRUE(again.empty());
  auto edit = s.ws.set("1", "a = 2");
  EXPECT_EQ(edit, std::vector<std::string>{"1"});
}

TEST(Worksheet, DefinitionsInOwnerOrder) {
  Sheet s({"b = 2", "let f(x) = x", "const c = 1"});
  // params is empty for a value and holds the parameter names for a function; const clears
  // isMutable.
  auto defs = s.ws.definitions();
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].name, "b");
  EXPECT_FALSE(defs[0].params);
  EXPECT_EQ(*defs[1].params, std::vector<std::string>{"x"});
  EXPECT_FALSE(defs[2].isMutable);
  // The named ids move to the front in the given order, and the rest follow in their previous
  // order.
  s.ws.setOrder({"3", "1"});
  EXPECT_EQ(s.ws.ids(), (std::vector<std::string>{"3", "1", "2"}));
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// A name is looked up once per recomputation and kept: every use of it, on
// any line and however often, must answer as the first did, including a
// definition that fails or waits, and an edit must not leave an old answer.
TEST(Worksheet, EveryUseOfANameAnswersAlike) {
  struct Case {
    std::vector<std::string> lines;
    int firstUse;  // the lines from here on use the name
    LineStatus status;
    std::string message;
  };
  // An error in b, or in c (sqrt(-q) with q = 4 is not real in real mode), reaches every use; an
  // unanswered diff leaves every use Pending; plain values give Value with an empty message.
  const std::vector<Case> cases = {
      {{"b = sqrt(-1)", "b + b + b", "2b", "b^2"}, 2, LineStatus::Error, "Uses b, which has an error"},
      // The function is fine; the value its body reads is not.
      {{"g(x) = x + c", "c = sqrt(-q)", "q = 4", "g(1) + g(2)", "g(g(3))", "g(4)"},
       4,
       LineStatus::Error,
       "Uses c, which has an error"},
      {{"h(x) = diff(x^3, x)", "h(1) + h(2)", "h(h(3))", "h(4)"}, 2, LineStatus::Pending, ""},
      {{"k(x) = x^2", "m = k(2)", "k(m) + k(m)", "m k(1)", "k(k(m))"}, 2, LineStatus::Value, ""},
  };
  for (const auto& c : cases) {
    TableResolver resolver;
    Sheet sheet(c.lines, {}, &resolver);
    // Checks each line from firstUse to the last, counting from 1.
    for (int line = c.firstUse; line <= static_cast<int>(c.lines.size()); ++line) {
      const LineResult& r = sheet.at(line);
      EXPECT_EQ(r.status, c.status) << c.lines[line - 1];
      EXPECT_EQ(r.message, c.message) << c.lines[line - 1];
    }
  }
  // Fixing the failing line answers every use with the new value.
  TableResolver resolver;
  Sheet sheet({"b = sqrt(-1)", "b + b + b", "2b"}, {}, &resolver);
  sheet.ws.set("1", "b = sqrt(4)");
  EXPECT_EQ(sheet.at(2).text, "6");
  EXPECT_EQ(sheet.at(3).text, "4");
  // An answer that arrives turns every waiting use into a value.
  Sheet waiting({"h(x) = diff(x^3, x)", "h(1) + h(2)", "h(h(1))"}, {}, &resolver);
  // Added after the sheet was built, so refresh must retry: h(x) = 3x^2 gives h(1) + h(2) = 3 + 12
  // = 15 and h(h(1)) = h(3) = 27.
  resolver.add("diff x^3 x", "3x^2");
  waiting.ws.refresh();
  EXPECT_EQ(waiting.at(2).text, "15");
  EXPECT_EQ(waiting.at(3).text, "27");
}

// Lookups go by the name alone: a parameter or an index must hide a line of
// the same name, and a line's value must not see the caller's parameters.
TEST(Worksheet, BoundNamesHideLinesOfTheSameName) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;  // of the last line
  };
  // f(3) uses the parameter a = 3 and not the line a = 5; the index k hides k = 10 (1 + 2 + 3 = 6,
  // 1 + 4 + 9 = 14); g(5) + t = 6 + 2; h(1) = 1 + m, where m reads the line n = 3, giving 4; ab is
  // a·b = 6 until a line defines ab.
  const std::vector<Case> cases = {
      {{"a = 5", "f(a) = a^2", "f(3)"}, "9"},
      {{"k = 10", "sum(k, k, 1, 3)"}, "6"},
      {{"k = 10", "sum(seq(k^2, k, 1, 3))"}, "14"},
      {{"t = 2", "g(t) = t + 1", "g(5) + t"}, "8"},
      {{"n = 3", "h(n) = n + m", "m = n", "h(1)"}, "4"},
      {{"a = 2", "b = 3", "ab"}, "6"},
      {{"a = 2", "b = 3", "ab = 10", "ab"}, "10"},
  };
  for (const auto& c : cases) {
    Sheet sheet(c.lines);
    const LineResult& r = sheet.at(static_cast<int>(c.lines.size()));
    EXPECT_EQ(r.status, LineStatus::Value) << c.lines.back() << ": " << r.message;
    EXPECT_EQ(r.text, c.text) << c.lines.back();
  }
}

TEST(Worksheet, ANameLosesAndRegainsItsOwner) {
  // f(1) refers to f before any line defines it.
  Sheet sheet({"a = 2", "a + 1", "f(1)"});
  EXPECT_EQ(sheet.at(2).text, "3");
  sheet.ws.remove("1");
  EXPECT_EQ(sheet.at(2).message, "a is not defined");
  sheet.ws.set("4", "a(x) = 7x");
  // a now names a function, so the bare use gets a hint to call it.
  EXPECT_EQ(sheet.at(2).message, "a is a function: write a(x)");
  sheet.ws.set("4", "a = 7");
  sheet.ws.set("5", "f(x) = x + a");
  EXPECT_EQ(sheet.at(2).text, "8");
  EXPECT_EQ(sheet.at(3).text, "8");
  sheet.ws.set("4", "b = 7");
  EXPECT_EQ(sheet.at(2).message, "a is not defined");
  EXPECT_EQ(sheet.at(3).message, "Uses f, which has an error");
}

}  // namespace
}  // namespace vellumo
