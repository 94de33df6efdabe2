/*
 * Tests SymbolicCache, which sits between worksheet lines and a SymbolicRunner. resolve translates
 * an operation and its parsed arguments into source strings, then sends one request per distinct
 * question. It returns nothing until the answer arrives, and afterwards returns the stored answer
 * to every caller. Listeners registered with onAnswer hear of each answer and get back an
 * unsubscribe function. FakeRunner keeps each completion so a test decides when, and how often, to
 * answer. The Wire tests cover request encoding and the reading of worker output.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ast.h"
#include "engine/parser.h"
#include "engine/worksheet.h"
#include "symbolic/cache.h"
#include "symbolic/wire.h"

namespace vellumo {
namespace {

// Holds requests until the test answers them, like a slow worker.
class FakeRunner : public SymbolicRunner {
 public:
  // One recorded request, including the completion the cache passed in.
  struct Sent {
    std::string op;
    std::vector<std::string> sources;
    bool complex;
    Completion done;
  };
  // run only records the request, so resolve stays pending until the test calls answer.
  void run(const std::string& op, const std::vector<std::string>& sources, bool complex, Completion done) override {
    sent.push_back({op, sources, complex, std::move(done)});
  }
  // at() throws for an index that was never sent, so a missing request fails loudly.
  void answer(size_t k, const SymbolicAnswer& a) { sent.at(k).done(a); }
  std::vector<Sent> sent;
};

SymbolicAnswer okAnswer(const std::string& expr) {
  SymbolicAnswer a;
  a.ok = true;
  a.expr = expr;
  return a;
}

std::vector<NodePtr> args(const std::vector<std::string>& texts) {
  std::vector<NodePtr> out;
  for (const auto& t : texts) out.push_back(parseExpression(t));
  return out;
}

TEST(SymbolicCache, SameQuestionIsComputedOnceAndAnsweredToAll) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  int calls = 0;
  cache.onAnswer([&] { ++calls; });
  Settings s;
  // The first resolve returns empty while the request is pending; the second, with equal
  // arguments, joins that request rather than sending again.
  EXPECT_FALSE(cache.resolve("diff", args({"x^2", "x"}), s));
  EXPECT_FALSE(cache.resolve("diff", args({"x^2", "x"}), s));  // a second line asking the same
  ASSERT_EQ(runner.sent.size(), 1u);
  EXPECT_EQ(runner.sent[0].op, "diff");
  // Sources are each argument translated into the worker's expression syntax, shown here for x^2
  // and x.
  EXPECT_EQ(runner.sent[0].sources, (std::vector<std::string>{"(Sym(\"x\") ** Integer(2))", "Sym(\"x\")"}));
  EXPECT_FALSE(runner.sent[0].complex);
  EXPECT_EQ(cache.pendingCount(), 1u);

  runner.answer(0, okAnswer("2x"));
  // A single answer notifies listeners once, even though two resolves asked for it.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cache.pendingCount(), 0u);
  for (int k = 0; k < 2; ++k) {
    auto a = cache.resolve("diff", args({"x^2", "x"}), s);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(a->expr, "2x");
  }
  EXPECT_EQ(runner.sent.size(), 1u);
}

TEST(SymbolicCache, KeyCoversOperationSourcesAngleAndComplexFlag) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  Settings real, complex, degrees;
  complex.complex = true;
  degrees.angle = AngleUnit::Deg;
  cache.resolve("diff", args({"sin(x)"}), real);
  cache.resolve("diff", args({"sin(x)"}), complex);
  cache.resolve("diff", args({"sin(x)"}), degrees);
  cache.resolve("integrate", args({"sin(x)"}), real);
  cache.resolve("diff", args({"sin(x)", "x"}), real);
  cache.resolve("diff", args({"sin(x)"}), real);  // the first again
  // Five distinct questions go out; the repeat of the first finds its pending request. Degrees
  // change the source text itself by scaling x by pi/180, while complex travels as a separate
  // flag.
  EXPECT_EQ(runner.sent.size(), 5u);
  EXPECT_TRUE(runner.sent[1].complex);
  EXPECT_EQ(runner.sent[2].sources[0], "sin(((Sym(\"x\"))*pi/180))");
}

TEST(SymbolicCache, RefusedTranslationFailsAtOnceWithoutTheEngine) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  Settings s;
  for (int k = 0; k < 2; ++k) {
    // A tuple argument is refused during translation, so the failure returns at once, twice, with
    // nothing sent and nothing pending.
    auto a = cache.resolve("solve", {Node::tuple(Node::num(1), Node::num(2))}, s);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->ok);
    EXPECT_EQ(a->error, "Points can't be used inside solve");
  }
  EXPECT_TRUE(runner.sent.empty());
  EXPECT_EQ(cache.pendingCount(), 0u);
}

TEST(SymbolicCache, FailuresStayCachedUntilTheRequestChanges) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  Settings s;
  cache.resolve("solve", args({"x^2 - 1"}), s);
  // The stored failure is returned to later callers instead of being retried.
  runner.answer(0, failedAnswer("This took longer than 30 seconds, so it was stopped"));
  auto again = cache.resolve("solve", args({"x^2 - 1"}), s);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->ok);
  EXPECT_EQ(again->error, "This took longer than 30 seconds, so it was stopped");
  EXPECT_EQ(runner.sent.size(), 1u);
  // A different expression is a new question, so it is pending again and a second request goes
  // out.
  EXPECT_FALSE(cache.resolve("solve", args({"x^2 - 2"}), s));
  EXPECT_EQ(runner.sent.size(), 2u);
}

TEST(SymbolicCache, ListenersInOrderAndUnsubscribe) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  std::vector<std::string> log;
  std::function<void()> stopSecond;
  auto stopFirst = cache.onAnswer([&] { log.push_back("first"); });
  stopSecond = cache.onAnswer([&] {
    log.push_back("second");
    // The second listener removes itself in the middle of notification, and the third must still
    // run.
    stopSecond();  // unsubscribing itself while being called
  });
  cache.onAnswer([&] { log.push_back("third"); });
  Settings s;
  cache.resolve("expand", args({"(x+1)^2"}), s);
  cache.resolve("factor", args({"x^2-1"}), s);
  runner.answer(0, okAnswer("x^2 + 2x + 1"));
  stopFirst();
  stopFirst();  // twice is harmless
  runner.answer(1, okAnswer("(x - 1)(x + 1)"));
  // The first answer reaches all three listeners; after both unsubscribes, the second answer
  // reaches only the third.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third", "third"}));
}

TEST(SymbolicCache, ListenerMayStartNewRequests) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  Settings s;
  std::optional<SymbolicAnswer> seen;
  cache.onAnswer([&] {
    // The listener's resolve already finds the answer, so the answer is stored before listeners
    // run; its factor request stays pending.
    seen = cache.resolve("expand", args({"(x+1)^2"}), s);
    cache.resolve("factor", args({"x^2-1"}), s);  // a refresh that asks something new
  });
  cache.resolve("expand", args({"(x+1)^2"}), s);
  runner.answer(0, okAnswer("x^2 + 2x + 1"));
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->expr, "x^2 + 2x + 1");
  EXPECT_EQ(runner.sent.size(), 2u);
  EXPECT_EQ(cache.pendingCount(), 1u);
}

TEST(SymbolicCache, SecondAnswerForOneRequestIsIgnored) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  int calls = 0;
  cache.onAnswer([&] { ++calls; });
  Settings s;
  cache.resolve("expand", args({"x"}), s);
  runner.answer(0, okAnswer("x"));
  // A repeated completion is ignored: listeners do not run again and the stored expr stays x.
  runner.answer(0, okAnswer("y"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cache.resolve("expand", args({"x"}), s)->expr, "x");
}

TEST(SymbolicCache, AnswersAfterTheCacheIsGoneAreDropped) {
  FakeRunner runner;
  std::function<void()> unsubscribe;
  {
    SymbolicCache cache(runner);
    unsubscribe = cache.onAnswer([] {});
    // The cache is destroyed with this request outstanding; the late completion and the
    // unsubscribe call after it must both do nothing.
    cache.resolve("expand", args({"x"}), Settings{});
  }
  runner.answer(0, okAnswer("x"));
  unsubscribe();
  SUCCEED();
}

TEST(SymbolicCache, WorksheetLinesShareOneRequest) {
  FakeRunner runner;
  SymbolicCache cache(runner);
  Worksheet ws(Settings{}, &cache);
  int notified = 0;
  cache.onAnswer([&] {
    ++notified;
    // refresh re-evaluates the worksheet's lines, which now find the stored answer.
    ws.refresh();
  });
  ws.set("a", "diff(x^3, x)");
  ws.set("b", "diff(x^3, x)");
  // Two lines asking the same question produce one request, and a single answer clears both.
  ASSERT_EQ(runner.sent.size(), 1u);
  EXPECT_EQ(ws.result("a")->status, LineStatus::Pending);
  EXPECT_EQ(ws.result("b")->status, LineStatus::Pending);
  runner.answer(0, okAnswer("3x^2"));
  EXPECT_EQ(notified, 1);
  EXPECT_NE(ws.result("a")->status, LineStatus::Pending);
  EXPECT_NE(ws.result("b")->status, LineStatus::Pending);
}

TEST(Wire, RequestMessageAndKey) {
  // The fields are id, op, sources and the complex flag, and the message lists them in that order.
  SymbolicRequest r{7, "solve", {"Eq(Sym(\"x\"), Integer(1))", "Sym(\"x\")"}, true};
  EXPECT_EQ(requestMessage(r),
            "{\"id\":7,\"op\":\"solve\",\"sources\":[\"Eq(Sym(\\\"x\\\"), Integer(1))\",\"Sym(\\\"x\\\")\"],"
            "\"complex\":true}");
  // The key holds op, sources and flag but no id, so equal questions share a key.
  EXPECT_EQ(requestKey("diff", {"Sym(\"x\")"}, false), "[\"diff\",[\"Sym(\\\"x\\\")\"],false]");
  EXPECT_EQ(requestKey("diff", {}, true), "[\"diff\",[],true]");
}

TEST(Wire, WorkerMessages) {
  auto ready = readWorkerMessage("{\"type\": \"ready\"}");
  // readWorkerMessage returns an empty optional for text it refuses.
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->kind, WorkerMessage::Kind::Ready);

  auto m = readWorkerMessage(
      "{\"type\":\"answer\",\"id\":3,\"answer\":{\"ok\":true,\"expr\":\"[-2, 2]\",\"display\":\"x = -2, x = 2\","
      "\"approx\":\"1.41421356237310\",\"numeric\":true,\"periodic\":false,\"constant\":true,\"special\":\"all\"}}");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, WorkerMessage::Kind::Answer);
  EXPECT_EQ(m->id, 3);
  EXPECT_TRUE(m->answer.ok);
  EXPECT_EQ(m->answer.expr, "[-2, 2]");
  EXPECT_EQ(m->answer.display, "x = -2, x = 2");
  EXPECT_EQ(m->answer.approx, "1.41421356237310");
  EXPECT_TRUE(m->answer.numeric);
  EXPECT_FALSE(m->answer.periodic);
  EXPECT_TRUE(m->answer.constant);
  EXPECT_EQ(m->answer.special, "all");

  auto fail = readWorkerMessage("{\"type\":\"answer\",\"id\":4,\"answer\":{\"ok\":false,\"error\":\"Nope \\u2260\"}}");
  ASSERT_TRUE(fail);
  EXPECT_FALSE(fail->answer.ok);
  EXPECT_EQ(fail->answer.error, "Nope \u2260");

  auto nullId = readWorkerMessage("{\"type\":\"answer\",\"id\":null,\"answer\":{\"ok\":false,\"error\":\"x\"}}");
  ASSERT_TRUE(nullId);
  // A null id reads as a missing id.
  EXPECT_FALSE(nullId->id);
}

TEST(Wire, MalformedWorkerOutputIsRefusedOrFailsSafely) {
  const char* refused[] = {
      "",
      "not json",
      "[1, 2]",
      "{\"type\":\"ready\"} trailing",
      "{\"type\":\"hello\"}",
      "{\"type\":1}",
      "{\"type\":\"answer\",\"id\":1,\"answer\":{\"ok\":true,\"expr\":\"x\"}",  // cut short
      "{\"type\":\"answer\",\"id\":1,\"answer\":{\"ok\":true,\"expr\":\"\\ud800\\\"}}",
      "{\"a\":\"\x01\"}",
  };
  // Each refused text yields no message at all, rather than a failed answer.
  for (const char* text : refused) EXPECT_FALSE(readWorkerMessage(text)) << text;

  std::string deep = "{\"type\":\"answer\",\"id\":1,\"answer\":{\"ok\":true,\"steps\":";
  for (int k = 0; k < 100000; ++k) deep += "[";
  // 100000 nested brackets must be refused instead of recursing until the stack runs out.
  EXPECT_FALSE(readWorkerMessage(deep));

  // Wrong types are dropped; a record without a boolean ok is a failure.
  auto odd = readWorkerMessage(
      "{\"type\":\"answer\",\"id\":1.5,\"answer\":{\"ok\":true,\"expr\":5,\"special\":\"some\",\"numeric\":\"yes\","
      "\"bounds\":[\"0\"],\"steps\":[1]}}");
  ASSERT_TRUE(odd);
  // A non-integer id is dropped. So are a non-string expr, an unknown special value, a non-boolean
  // numeric, a one-entry bounds list and array steps; the remaining fields still read.
  EXPECT_FALSE(odd->id);
  EXPECT_TRUE(odd->answer.ok);
  EXPECT_FALSE(odd->answer.expr);
  EXPECT_FALSE(odd->answer.special);
  EXPECT_FALSE(odd->answer.numeric);
  EXPECT_TRUE(odd->answer.bounds.empty());
  EXPECT_FALSE(odd->answer.steps);
  for (const char* answer : {"\"ok\"", "{\"ok\":\"true\"}", "{}"}) {
    auto m = readWorkerMessage(std::string("{\"type\":\"answer\",\"id\":2,\"answer\":") + answer + "}");
    ASSERT_TRUE(m) << answer;
    EXPECT_FALSE(m->answer.ok) << answer;
    // Each of these reads as ok false with a non-empty error.
    EXPECT_FALSE(m->answer.error.empty()) << answer;
  }
}

TEST(Wire, IntegralStepsFields) {
  auto m = readWorkerMessage(
      "{\"type\":\"answer\",\"id\":9,\"answer\":{\"ok\":true,\"steps\":{\"rule\":\"PowerRule\","
      "\"integrand\":\"x^2\",\"exp\":\"2\",\"parts\":[], \"n\": 1.5},\"var\":\"x\",\"bounds\":[\"0\",\"1\"]}}");
  ASSERT_TRUE(m);
  // steps is kept as compact JSON text rather than parsed into a tree; the space after a comma is
  // dropped and 1.5 is kept.
  EXPECT_EQ(m->answer.steps, "{\"rule\":\"PowerRule\",\"integrand\":\"x^2\",\"exp\":\"2\",\"parts\":[],\"n\":1.5}");
  EXPECT_EQ(m->answer.var, "x");
  EXPECT_EQ(m->answer.bounds, (std::vector<std::string>{"0", "1"}));
}

TEST(Wire, StringEscapesInAnswers) {
  auto m = readWorkerMessage(
      "{\"type\":\"answer\",\"id\":1,\"answer\":{\"ok\":false,"
      "\"error\":\"a\\\"b\\\\c\\/d\\n\\u00e9\\ud83d\\ude00\\udc00 \u2212\"}}");
  ASSERT_TRUE(m);
  // \/ becomes /, a surrogate pair joins into one code point, a lone low surrogate becomes U+FFFD,
  // and raw UTF-8 passes through.
  EXPECT_EQ(m->answer.error, "a\"b\\c/d\n\u00e9\U0001F600\uFFFD \u2212");
}

}  // namespace
}  // namespace vellumo
