/*
 * Checks how failures become user-facing text. guardJson runs a callable and returns its string
 * unchanged when it succeeds. On a MathError, a bad_alloc or any other exception, it returns a
 * JSON object whose "error" field holds a sentence. caughtMessage, called inside a catch block,
 * gives the same sentence for the exception being handled.
 */
#include "engine/error_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace vellumo {
namespace {

TEST(ErrorJson, EveryFailureIsAnErrorWithASentence) {
  struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string answer;
  };
  const Case cases[] = {
      {"a result", [] { return std::string("[1]"); }, "[1]"},
      {"a math error's own message", []() -> std::string { throw MathError("x is not defined", 3); },
       R"({"error":"x is not defined"})"},
      {"running out of memory", []() -> std::string { throw std::bad_alloc(); },
       R"({"error":"Not enough memory to read that."})"},
      {"any other exception", []() -> std::string { throw std::invalid_argument("A stroke must be a list of points"); },
       R"({"error":"A stroke must be a list of points"})"},
  };
  // Each row's label is streamed on failure, so a broken row names the kind of failure it covers.
  for (const auto& c : cases) EXPECT_EQ(guardJson(c.run), c.answer) << c.what;
}

TEST(ErrorJson, CaughtMessageReadsTheExceptionBeingHandled) {
  auto messageOf = [](const std::function<void()>& fail) {
    try {
      fail();
    } catch (const std::exception&) {
      // Called while the catch block is still active, since the message is read from the exception
      // in flight rather than passed in.
      return caughtMessage();
    }
    // Reached only when fail returns normally, which no row here expects.
    return std::string("nothing thrown");
  };
  EXPECT_EQ(messageOf([] { throw MathError("Write one expression"); }), "Write one expression");
  EXPECT_EQ(messageOf([] { throw std::bad_alloc(); }), "Not enough memory to read that.");
  EXPECT_EQ(messageOf([] { throw std::runtime_error("Expected a Uint8Array of bytes"); }),
            "Expected a Uint8Array of bytes");
}

}  // namespace
}  // namespace vellumo
