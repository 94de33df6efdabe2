/*
 * Checks that a queued symbolic runner behind a symbolic cache holds each unresolved request,
 * hands the batch over once as JSON with rising ids, and accepts answers by id. Until an answer
 * arrives the cache resolves to nothing. After that it serves the stored result, and an answer
 * that can't be read becomes a failed result with a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser.h"
#include "symbolic/cache.h"
#include "symbolic/queued_runner.h"

namespace vellumo {
namespace {

TEST(QueuedSymbolicRunner, HostTakesRequestsAndAnswersById) {
  QueuedSymbolicRunner runner;
  SymbolicCache cache(runner);
  int answers = 0;
  cache.onAnswer([&] { ++answers; });
  Settings s;
  EXPECT_FALSE(cache.resolve("diff", {parseExpression("x^2")}, s));
  EXPECT_FALSE(cache.resolve("expand", {parseExpression("x")}, s));
  EXPECT_EQ(runner.takeJson(),
            "[{\"id\":1,\"op\":\"diff\",\"sources\":[\"(Sym(\\\"x\\\") ** Integer(2))\"],\"complex\":false},"
            "{\"id\":2,\"op\":\"expand\",\"sources\":[\"Sym(\\\"x\\\")\"],\"complex\":false}]");
  // The batch was already taken, so a second take returns nothing even though both requests are
  // still waiting.
  EXPECT_TRUE(runner.take().empty());
  EXPECT_EQ(runner.waiting(), 2u);

  EXPECT_TRUE(runner.complete(2, "{\"ok\":true,\"expr\":\"x\"}"));
  EXPECT_FALSE(runner.complete(2, "{\"ok\":true,\"expr\":\"y\"}"));  // already done
  EXPECT_FALSE(runner.complete(7, "{\"ok\":true}"));                 // never sent
  // Text that isn't JSON still completes id 1 and fires the callback, which is why answers reaches
  // 2.
  EXPECT_TRUE(runner.complete(1, "not json"));
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(runner.waiting(), 0u);
  EXPECT_EQ(cache.resolve("expand", {parseExpression("x")}, s)->expr, "x");
  auto broken = cache.resolve("diff", {parseExpression("x^2")}, s);
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->ok);
  EXPECT_EQ(broken->error, "Symbolic engine error: the answer couldn't be read");
}

}  // namespace
}  // namespace vellumo
