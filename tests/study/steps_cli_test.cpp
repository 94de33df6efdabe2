/*
 * Runs the built program through the shared runVellumo helper and checks what the steps subcommand
 * prints and how it exits. It also checks the jsonQuote escaping used for that output.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "study/steps_json.h"
#include "tests/support/run_cli.h"

namespace {

// Keeps only the output and the exit status from the helper's result.
struct CliRun {
  std::string out;
  int status;
};

CliRun runCli(const std::string& args) {
  auto r = vellumo::testing_support::runVellumo(args);
  return {r.out, r.status};
}

TEST(StepsCommand, DerivativeEquationAndErrors) {
  CliRun diff = runCli("steps diff 'x^3'");
  EXPECT_EQ(diff.status, 0);
  // The whole line is compared, so key order and the trailing newline are part of the check.
  EXPECT_EQ(diff.out, "{\"expr\":\"x^3\",\"rule\":\"power\",\"result\":\"3x^2\",\"factor\":\"3\",\"sub\":[]}\n");

  CliRun solve = runCli("steps solve '3t = 6' t");
  EXPECT_EQ(solve.status, 0);
  EXPECT_EQ(solve.out,
            "{\"steps\":[{\"rule\":\"given\",\"eqs\":[\"3t = 6\"]},"
            "{\"rule\":\"divide\",\"eqs\":[\"t = 2\"],\"value\":\"3\"},"
            "{\"rule\":\"solutions\",\"eqs\":[\"t = 2\"]}],\"solutions\":[\"2\"],\"all\":false}\n");

  // The formula's LaTeX backslashes are escaped; an expression alone means "= 0".
  CliRun formula = runCli("steps solve --complex 'x^2 + x + 1'");
  EXPECT_NE(formula.out.find("\"tex\":\"x=\\\\frac{-b\\\\pm"), std::string::npos) << formula.out;
  EXPECT_NE(formula.out.find("\"solutions\":[\"-1/2 - sqrt(3)/2*i\""), std::string::npos) << formula.out;

  CliRun unsolved = runCli("steps solve 'x^13 = 1'");
  // An equation with no solutions found gives a null solutions field, not an empty list.
  EXPECT_NE(unsolved.out.find("\"solutions\":null"), std::string::npos);

  CliRun noRule = runCli("steps diff '|x|'");
  // These checks expect status 1 for no rule, for unreadable input and for diff x 2, and status 2
  // for limit and for integrate with three arguments.
  EXPECT_EQ(noRule.status, 1);
  EXPECT_EQ(noRule.out, "vellumo steps: No step-by-step rule for this expression\n");

  EXPECT_EQ(runCli("steps diff 'x+'").status, 1);
  EXPECT_EQ(runCli("steps diff x 2").status, 1);
  EXPECT_EQ(runCli("steps limit x").status, 2);
  EXPECT_EQ(runCli("steps integrate x y z").status, 2);
}

TEST(StepsJson, QuotesEscapes) {
  EXPECT_EQ(vellumo::jsonQuote("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(vellumo::jsonQuote("\n\t\x01"), "\"\\n\\t\\u0001\"");
  EXPECT_EQ(vellumo::jsonQuote("θ − π"), "\"θ − π\"");
}

}  // namespace
