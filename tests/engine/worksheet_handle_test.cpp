// The worksheet as the interface drives it: every failing call answers with
// {"error": message}, never with an exception or an empty answer.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/error_json.h"
#include "engine/json.h"
#include "engine/worksheet_handle.h"

namespace vellumo {
namespace {

// Returns "" for anything that is not a JSON object with an "error" string, so a call that works
// compares equal to no error.
std::string errorOf(const std::string& text) {
  auto doc = parseJson(text);
  if (!doc || !doc->isObject()) return "";
  return doc->stringAt("error").value_or("");
}

TEST(WorksheetHandleErrors, FailingCallsAnswerWithTheEngineMessage) {
  struct Case {
    const char* what;
    std::function<std::string(WorksheetHandle&)> call;
    const char* error;
  };
  const Case cases[] = {
      {"a value nobody defined", [](WorksheetHandle& h) { return h.setValue("q", 1); }, "q is not defined"},
      {"a function moved like a value",
       [](WorksheetHandle& h) {
         h.set("1", "f(x) = x^2");
         return h.setValue("f", 2);
       },
       "f is a function, not a value"},
      {"a point nobody defined", [](WorksheetHandle& h) { return h.movePoint("P", 1, 2, "exact"); },
       "P is not a point that can be moved"},
  };
  for (const auto& c : cases) {
    // A new handle for each case, so no case sees another case's lines.
    WorksheetHandle h("rad", false);
    EXPECT_EQ(errorOf(c.call(h)), c.error) << c.what;
  }
}

TEST(WorksheetHandleErrors, WorkingCallsCarryNoError) {
  WorksheetHandle h("rad", false);
  auto changed = parseJson(h.set("1", "a = 2"));
  ASSERT_TRUE(changed && changed->isArray());
  EXPECT_EQ(errorOf(h.setValue("a", 3)), "");
  // An order that is not valid JSON still gives no error answer.
  EXPECT_EQ(errorOf(h.setOrder("not json")), "");
}

TEST(GuardJson, AnyExceptionBecomesAnErrorAnswer) {
  EXPECT_EQ(errorOf(guardJson([]() -> std::string { throw MathError("x is not defined"); })), "x is not defined");
  EXPECT_EQ(errorOf(guardJson([]() -> std::string { throw std::invalid_argument("bad request"); })), "bad request");
  // A result that is not an error passes through unchanged.
  EXPECT_EQ(guardJson([] { return std::string("null"); }), "null");
}

}  // namespace
}  // namespace vellumo
