#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/calculator.h"
#include "engine/json.h"

namespace vellumo {
namespace {

// A calculator driven as the tool drives it: type, then Enter.
struct Calc {
  Worksheet rows, ws;  // the tape's rows; the input's line
  std::vector<TapeEntry> tape;
  CalcTexts texts;
  int ids = 0;

  // Enter on `input` with the given target; false when nothing was committed.
  bool enter(const std::string& input, CalcTarget target = {}) {
    syncCalculator(rows, ws, tape, input, target);
    auto next = commitInput(ws, tape, input, target, "e" + std::to_string(++ids), texts);
    if (next) tape = *next;
    return next.has_value();
  }
  CalcCurrent type(const std::string& input, CalcTarget target = {}) {
    syncCalculator(rows, ws, tape, input, target);
    return currentOf(ws, input, texts);
  }
  // What row k (from 0) shows with a blank input.
  std::string shown(size_t k) {
    syncCalculator(rows, ws, tape, "", {});
    CalcRowView v = rowOf(rows, tape.at(k), texts);
    return v.error ? "error: " + *v.error : v.answer.text;
  }
  CalcTarget edit(size_t k) { return {CalcTarget::Kind::Edit, tape.at(k).id}; }
  CalcTarget below(size_t k) { return {CalcTarget::Kind::Below, tape.at(k).id}; }
  std::vector<std::string> sources() const {
    std::vector<std::string> s;
    for (const auto& e : tape) s.push_back(e.source);
    return s;
  }
};

TEST(CalculatorDefinedName, FollowsTheDefinitionShape) {
  struct Case {
    const char* text;
    const char* name;  // "" when nothing is defined
  };
  const Case cases[] = {
      {"a = 5", "a"},
      {"  let b2 = 1", "b2"},
      {"const k_1=3", "k_1"},
      {"f(x) = x^2", "f"},
      {"g(x, y)=x+y", "g"},
      {"a == 5", ""},
      {"a <= 5", ""},
      {"x = 2", ""},
      {"y = 3", ""},
      {"ans = 4", ""},
      {"2a = 4", ""},
      {"f((x)) = 1", ""},
      {"a", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(definedName(c.text).value_or(""), c.name) << c.text;
}

TEST(CalculatorTape, RedefinitionRecomputesLaterRowsButNotAnsRows) {
  Calc c;
  ASSERT_TRUE(c.enter("a = 5"));
  ASSERT_TRUE(c.enter("2a"));
  ASSERT_TRUE(c.enter("ans + 1"));
  EXPECT_EQ(c.shown(1), "10");
  EXPECT_EQ(c.shown(2), "11");
  ASSERT_TRUE(c.enter("a = 6", c.edit(0)));
  EXPECT_EQ(c.sources(), (std::vector<std::string>{"a = 6", "2a", "ans + 1"}));
  EXPECT_EQ(c.shown(1), "12");
  EXPECT_EQ(c.shown(2), "11");  // keeps the answer it had
  EXPECT_EQ(c.tape[0].def.value_or(""), "a");
}

TEST(CalculatorTape, AnsCarriesTheExactForm) {
  Calc c;
  ASSERT_TRUE(c.enter("1/3"));
  EXPECT_EQ(c.tape[0].exact.value_or(""), "1/3");
  ASSERT_TRUE(c.enter("ans*3"));
  EXPECT_EQ(c.tape[1].text, "1");
  ASSERT_TRUE(c.enter("1/3 + 1/6"));
  EXPECT_EQ(c.tape[2].exact.value_or(""), "1/2");
  ASSERT_TRUE(c.enter("ans * 2"));
  EXPECT_EQ(c.tape[3].text, "1");
}

TEST(CalculatorTape, InsertBelowDeleteAndMissingTargets) {
  Calc c;
  for (const char* s : {"1", "2", "3"}) ASSERT_TRUE(c.enter(s));
  ASSERT_TRUE(c.enter("10", c.below(0)));
  EXPECT_EQ(c.sources(), (std::vector<std::string>{"1", "10", "2", "3"}));
  // A target that is gone: editing or adding below appends.
  ASSERT_TRUE(c.enter("20", {CalcTarget::Kind::Below, "gone"}));
  ASSERT_TRUE(c.enter("30", {CalcTarget::Kind::Edit, "gone"}));
  EXPECT_EQ(c.sources(), (std::vector<std::string>{"1", "10", "2", "3", "20", "30"}));
  // Deleting the entry that defines a name turns the rows that used it into errors.
  Calc d;
  ASSERT_TRUE(d.enter("b = 2"));
  ASSERT_TRUE(d.enter("b + 1"));
  d.tape.erase(d.tape.begin());
  EXPECT_EQ(d.shown(0).rfind("error: ", 0), 0u) << d.shown(0);
}

TEST(CalculatorTape, OnlyAnswersAreCommitted) {
  Calc c;
  struct Case {
    const char* input;
    CalcCurrent::Status status;
  };
  const Case refused[] = {
      {"", CalcCurrent::Status::Blank},      {"   ", CalcCurrent::Status::Blank},
      {"1 +", CalcCurrent::Status::Error},   {"nosuchname + 1", CalcCurrent::Status::Error},
      {"y = 2x", CalcCurrent::Status::None}, {"diff(x^2, x)", CalcCurrent::Status::Error},  // no symbolic engine here
  };
  for (const auto& r : refused) {
    EXPECT_EQ(c.type(r.input).status, r.status) << r.input;
    EXPECT_FALSE(c.enter(r.input)) << r.input;
  }
  EXPECT_TRUE(c.tape.empty());
  // Pasted junk and a very long calculation: a message, never a crash.
  std::string junk = "\x01\xff((]]\xe2\x88";
  EXPECT_EQ(c.type(junk).status, CalcCurrent::Status::Error);
  std::string longSum = "1";
  while (longSum.size() < 10000) longSum += "+1";
  CalcCurrent big = c.type(longSum);
  EXPECT_TRUE(big.status == CalcCurrent::Status::Answer || big.status == CalcCurrent::Status::Error);
  std::string deep(5000, '(');
  EXPECT_EQ(c.type(deep + "1" + std::string(5000, ')')).status != CalcCurrent::Status::Blank, true);
}

TEST(CalculatorTape, AnswersOfEachKind) {
  Calc c;
  ASSERT_TRUE(c.enter("f(x) = x^2"));
  EXPECT_TRUE(c.tape[0].note);
  EXPECT_EQ(c.tape[0].text, "function of x");
  EXPECT_EQ(c.tape[0].def.value_or(""), "f");
  EXPECT_EQ(c.shown(0), "function of x");
  ASSERT_TRUE(c.enter("f(3)"));
  EXPECT_EQ(c.tape[1].text, "9");
  ASSERT_TRUE(c.enter("2 < 3"));
  EXPECT_EQ(c.tape[2].text, "True");
  // x = 2 is not a definition on the tape (no engine here, so it cannot be solved either).
  EXPECT_FALSE(definedName("x = 2"));
  // The input that redefines a name hides the tape's definition while it is typed.
  ASSERT_TRUE(c.enter("k = 4"));
  ASSERT_TRUE(c.enter("k + 1"));
  CalcCurrent typed = c.type("k = 7");
  EXPECT_EQ(typed.status, CalcCurrent::Status::Answer);
  syncCalculator(c.rows, c.ws, c.tape, "k = 7", {});
  EXPECT_EQ(rowOf(c.rows, c.tape[4], c.texts).answer.text, "8");
  // Typing anything else leaves the rows worksheet as it was.
  syncCalculator(c.rows, c.ws, c.tape, "", {});
  auto before = c.rows.ids();
  syncCalculator(c.rows, c.ws, c.tape, "1 + 2", {});
  EXPECT_EQ(c.rows.ids(), before);
  EXPECT_EQ(rowOf(c.rows, c.tape[4], c.texts).answer.text, "5");
}

// Every symbolic request fails the way a stopped computation does.
struct TimedOut : Resolver {
  std::optional<SymbolicAnswer> resolve(const std::string&, const std::vector<NodePtr>&, const Settings&) override {
    SymbolicAnswer a;
    a.error = "This took longer than 30 seconds, so it was stopped";
    return a;
  }
};

TEST(CalculatorTape, AFailedSymbolicCallStaysOnTheInput) {
  TimedOut slow;
  Calc c;
  c.rows.setResolver(&slow);
  c.ws.setResolver(&slow);
  ASSERT_TRUE(c.enter("2 + 2"));
  CalcCurrent failed = c.type("integrate(e^(x^2) sin(x)^9, x)");
  EXPECT_EQ(failed.status, CalcCurrent::Status::Error);
  EXPECT_EQ(failed.message, "This took longer than 30 seconds, so it was stopped");
  EXPECT_FALSE(c.enter("integrate(e^(x^2) sin(x)^9, x)"));
  EXPECT_EQ(c.sources(), (std::vector<std::string>{"2 + 2"}));
  EXPECT_EQ(c.shown(0), "4");
}

TEST(CalculatorStoredTape, IsReadDefensively) {
  EXPECT_TRUE(readTape("").empty());
  EXPECT_TRUE(readTape("{\"source\":\"1\",\"text\":\"1\"}").empty());
  EXPECT_TRUE(readTape("not json").empty());
  EXPECT_TRUE(readTape("[1, null, \"x\", {\"source\": 2, \"text\": \"2\"}, {\"source\": \"3\"}]").empty());
  auto kept = readTape(R"([{"source":"1+1","text":"2","id":"dup"},{"source":"a=1","text":"1","id":"dup","def":"a"},
                           {"source":"b","text":"x","id":"def:no","def":"2bad","math":"yes"}])");
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_NE(kept[0].id, kept[1].id);  // duplicate ids are renamed
  EXPECT_NE(kept[2].id, "def:no");
  EXPECT_FALSE(kept[2].def);
  EXPECT_FALSE(kept[2].math);
  EXPECT_EQ(kept[1].def.value_or(""), "a");

  Json many = Json::array();
  for (int k = 0; k < 10000; ++k)
    many.push(Json::object().set("id", "i" + std::to_string(k)).set("source", std::to_string(k)).set("text", "v"));
  auto last = readTape(many.dump());
  ASSERT_EQ(last.size(), 200u);
  EXPECT_EQ(last.front().source, "9800");
  EXPECT_EQ(last.back().source, "9999");
  // Round trip through the stored form.
  auto again = readTape(tapeJson(last).dump());
  ASSERT_EQ(again.size(), 200u);
  EXPECT_EQ(again[5].id, last[5].id);
}

}  // namespace
}  // namespace vellumo
