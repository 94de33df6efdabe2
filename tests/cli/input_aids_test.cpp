#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "tests/support/run_cli.h"

namespace {

struct CliRun {
  std::string out;
  int code = -1;
};

// Runs the command line with standard error folded into the output (each input in a file of its
// own, so the suite's tests can run side by side).
CliRun runCli(const std::string& args, const std::string& input = "") {
  auto r = vellumo::testing_support::runVellumo(args, input.empty() ? std::nullopt : std::optional<std::string>(input));
  return {r.out, r.status};
}

TEST(WordsCommand, PrintsTheLineAndWhetherItReads) {
  struct Case {
    const char* args;
    const char* out;
    int code;
  } cases[] = {
      {"words 'integral of x squared from 0 to 2'", "{\"text\":\"integrate(x^2, x, 0, 2)\",\"ok\":true}\n", 0},
      {"words plot x squared", "{\"text\":\"y = x^2\",\"ok\":true}\n", 0},
      {"words 'x^2-5x+6=0 풀어'", "{\"text\":\"solve(x^2 - 5x + 6 = 0, x)\",\"ok\":true}\n", 0},
      {"words 'plus plus'", "{\"text\":\"+ +\",\"ok\":false}\n", 1},
      {"words '   '", "{\"text\":\"\",\"ok\":false}\n", 1},
  };
  for (const auto& c : cases) {
    CliRun r = runCli(c.args);
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.code, c.code) << c.args;
  }
  EXPECT_EQ(runCli("words").code, 2);
}

TEST(RecogniseInkCommand, ReadsStrokesFromStandardInput) {
  // A long bar with a "1" above and a "2"-like hook below: a fraction.
  CliRun frac = runCli("recognise-ink",
                       "[[[20,0],[20,40]],[[0,50],[60,50]],"
                       "[[5,70],[15,60],[30,60],[40,70],[5,100],[45,100]]]");
  EXPECT_EQ(frac.out.rfind("{\"text\":\"1/2\",\"ok\":true,\"symbols\":[{\"label\":\"1\"", 0), 0u) << frac.out;
  EXPECT_EQ(frac.code, 0);
  EXPECT_NE(frac.out.find("\"box\":[0,50,60,50]"), std::string::npos) << frac.out;
  // An empty pad and odd points.
  EXPECT_EQ(runCli("recognise-ink", "[]").out, "{\"text\":\"\",\"ok\":false,\"symbols\":[]}\n");
  EXPECT_EQ(runCli("recognise-ink", "[[], [[\"a\", 1]], [{\"x\": 1}]]").code, 1);
}

TEST(RecogniseInkCommand, RefusesWhatIsNotAStrokeSet) {
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {
      {"{\"x\": 1}", "expected a list of strokes"},
      {"[[[0,0],", "not valid JSON"},
  };
  for (const auto& c : cases) {
    CliRun r = runCli("recognise-ink", c.input);
    EXPECT_EQ(r.code, 1) << c.input;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  EXPECT_EQ(runCli("recognise-ink a b").code, 2);
  EXPECT_NE(runCli("recognise-ink /no/such/file.json").out.find("vellumo recognise-ink:"), std::string::npos);
}

}  // namespace
