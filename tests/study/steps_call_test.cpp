/*
 * Tests the two JSON entry points for steps: lineStepsCallJson reports a worksheet line's call as
 * an op/args object, and stepsOfCallJson reads such call text back and answers with a state.
 */
#include "study/steps_call.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/value.h"
#include "engine/worksheet.h"

namespace vellumo {
namespace {

// This is a substring check, so each case matches only the state or rule key and not the whole
// JSON reply.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(StepsCall, ALinesCallAsText) {
  Worksheet ws{Settings{}};
  ws.set("d", "diff(x^3, x)");
  ws.set("n", "1 + 1");
  const std::pair<const char*, const char*> cases[] = {
      {"d", R"({"op":"diff","args":["x^3","x"]})"},
      {"n", "null"},
      {"missing", "null"},
  };
  // A line that is not a call and an id the worksheet lacks both give null rather than throwing.
  for (const auto& [id, call] : cases) EXPECT_EQ(lineStepsCallJson(ws, id).dump(), call) << id;
}

TEST(StepsCall, StepsOfACallGivenAsText) {
  Worksheet ws{Settings{}};
  struct Case {
    const char* call;
    const char* state;
  };
  const Case cases[] = {
      {R"({"op": "diff", "args": ["x^3", "x"]})", R"("state":"rows")"},
      // No method fits: an answer, not an error.
      {R"j({"op": "diff", "args": ["floor(x)", "x"]})j", R"("state":"none")"},
      // An argument that does not read has no steps; its line shows its own error.
      {R"({"op": "diff", "args": ["x^", "x"]})", R"("state":"none")"},
      {R"j({"op": "diff", "args": ["x", "x"], "at": "(("})j", R"("state":"none")"},
  };
  for (const auto& c : cases) {
    const std::string out = stepsOfCallJson(ws, c.call).dump();
    EXPECT_TRUE(has(out, c.state)) << c.call << " gave " << out;
  }
  // The x^3 case must reach the power rule, so "rows" here is not an empty listing.
  EXPECT_TRUE(has(stepsOfCallJson(ws, cases[0].call).dump(), "derivative.power"));
}

TEST(StepsCall, TextThatIsNotACallIsAnError) {
  Worksheet ws{Settings{}};
  // Each of these fails to read as a call object and must throw, unlike the unreadable arguments
  // above, which answer "none".
  for (const char* text : {"", "[]", "\"diff\"", "{"})
    EXPECT_THROW(stepsOfCallJson(ws, text), std::invalid_argument) << text;
}

}  // namespace
}  // namespace vellumo
