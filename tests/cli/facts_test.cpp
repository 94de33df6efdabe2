/*
 * Runs `facts --no-symbolic` for an expression argument or for one worksheet line read from stdin,
 * and checks the JSON facts by substring. Usage mistakes exit with 2, while input the command
 * cannot analyse exits with 1 and a message.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include "tests/support/run_cli.h"

namespace {

using vellumo::testing_support::runVellumo;

std::string run(const std::string& args, const std::string& input, int* status = nullptr) {
  // Every call gets "facts --no-symbolic" prepended, so the cases pass only what follows it.
  auto r = runVellumo("facts --no-symbolic " + args, input);
  if (status) *status = r.status;
  return r.out;
}

TEST(FactsCommand, PrintsTheFactsOfAnExpressionOrAWorksheetLine) {
  int status = 0;
  // x^2 - 2x = (x - 1)^2 - 1, so the expected minimum is exactly (1, -1) with approx false.
  std::string out = run("'x^2 - 2x'", "", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(
      out.find("\"minima\":[{\"x\":{\"value\":1,\"text\":\"1\",\"approx\":false},\"y\":{\"value\":-1,\"text\":\"-1\""),
      std::string::npos)
      << out;
  // A line of a worksheet sees the definitions above it.
  std::string line = run("--line 2", "let f(x) = 1/x\ny = f(x)\n", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(line.find("\"vertical\":[{\"value\":0,\"text\":\"0\",\"approx\":false}]"), std::string::npos) << line;
  // Degrees: sin is increasing on the whole window and has no level far out.
  std::string deg = run("--angle deg 'sin(x)'", "", &status);
  EXPECT_NE(deg.find("\"horizontal\":[]"), std::string::npos) << deg;
}

TEST(FactsCommand, ExplainsWhatItCannotDo) {
  struct Case {
    const char* args;
    const char* input;
    int status;
    const char* message;
  } cases[] = {
      {"", "", 2, "give an expression, or --line N"},
      {"--angle grad 'x'", "", 2, "--angle takes rad or deg"},
      {"--line 0", "", 2, "--line takes a line number from 1"},
      {"--bogus", "", 2, "unknown option --bogus"},
      {"--line 3", "y = x\n", 1, "there is no line 3"},
      {"--line 1", "x^2 + y^2 = 1\n", 1, "does not draw a curve y = f(x)"},
      {"'1/'", "", 1, "vellumo facts: "},
  };
  for (const auto& c : cases) {
    int status = 0;
    std::string out = run(c.args, c.input, &status);
    EXPECT_EQ(status, c.status) << c.args << ": " << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
  }
}

}  // namespace
