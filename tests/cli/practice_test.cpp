/*
 * Runs the practice, check and mock commands of the command-line program and reads what they print
 * as JSON. run passes the arguments, reports the exit status through an optional pointer and can
 * keep or drop standard error. parse turns printed text into a Json value. A template with a seed,
 * or a level and topic with a seed, must give the same text on every run. Misuse must exit with
 * status 2 and a message that names the problem. A check must always exit with 0 and report its
 * verdict, with a reason, as JSON.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/json.h"
#include "tests/support/run_cli.h"

namespace {

using vellumo::testing_support::runVellumo;

// withErrors picks Errors::Kept or Errors::Dropped for standard error. The mock test passes false
// so that what it parses is the command's JSON alone.
std::string run(const std::string& args, int* status = nullptr, bool withErrors = true) {
  auto r = runVellumo(args, std::nullopt,
                      withErrors ? vellumo::testing_support::Errors::Kept : vellumo::testing_support::Errors::Dropped);
  if (status) *status = r.status;
  return r.out;
}

// When parsing fails, the current test is marked failed with the parser's message and the text,
// and a default Json comes back so that the caller can go on.
vellumo::Json parse(const std::string& text) {
  std::string error;
  auto j = vellumo::parseJson(text, &error);
  EXPECT_TRUE(j.has_value()) << error << "\n" << text;
  return j ? *j : vellumo::Json();
}

TEST(PracticeCommand, MakesAProblemFromTemplateAndSeed) {
  int status = -1;
  // The same template and seed are run twice and must print byte for byte the same text, because
  // the seed alone fixes the problem.
  std::string out = run("practice equation-quadratic 42", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, run("practice equation-quadratic 42"));
  vellumo::Json j = parse(out);
  EXPECT_EQ(j.get("template")->asString(), "equation-quadratic");
  EXPECT_EQ(j.get("seed")->asNumber(), 42);
  EXPECT_EQ(j.get("topic")->asString(), "equation");
  EXPECT_EQ(j.get("target")->items().size(), 2u);
  EXPECT_EQ(j.get("target")->items()[1].asString(), "0");

  // The exam templates carry points, a prompt in each language and a solution given as a list of
  // steps per language, here two steps in English.
  vellumo::Json exam = parse(run("practice exam-dice 7"));
  EXPECT_EQ(exam.get("points")->asNumber(), 3);
  EXPECT_FALSE(exam.get("prompt")->get("ko")->asString().empty());
  EXPECT_EQ(exam.get("solution")->get("en")->items().size(), 2u);
}

TEST(PracticeCommand, DrawsForALevelAndTopic) {
  int status = -1;
  std::string out = run("practice --level advanced --topic integral --count 3 --seed 5", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, run("practice --level advanced --topic integral --count 3 --seed 5"));
  size_t lines = 0;
  // k is where the current line starts and next is its newline. Text after the last newline is not
  // counted, so each counted line is a complete JSON object.
  for (size_t k = 0, next; (next = out.find('\n', k)) != std::string::npos; k = next + 1) {
    vellumo::Json j = parse(out.substr(k, next - k));
    std::string id = j.get("template")->asString();
    // At the advanced level the integral topic draws only from these two templates.
    EXPECT_TRUE(id == "integral-substitution" || id == "integral-parts") << id;
    ++lines;
  }
  EXPECT_EQ(lines, 3u);
}

TEST(PracticeCommand, UsageErrors) {
  // Each pair is the arguments and a part of the expected message. A seed of -1 or 2147483648, one
  // past the largest signed 32-bit int, is refused with the same message.
  const char* cases[][2] = {
      {"practice", "usage: vellumo practice"},
      {"practice nope 1", "No practice template nope"},
      {"practice equation-linear -1", "the seed must be a whole number"},
      {"practice equation-linear 2147483648", "the seed must be a whole number"},
      {"practice --level hard --topic equation", "--level takes basic, advanced or exam"},
      {"practice --level exam --topic equation", "the topics of exam are algebra, calculus, calc2, stats"},
      {"practice --level basic --topic equation --count 0", "--count takes a number from 1 to 1000"},
      {"practice --level basic", "--level and --topic are both needed"},
      {"practice --level basic --topic", "--topic needs a value"},
      {"check equation-linear 1", "usage: vellumo check"},
      {"check nope 1 2", "No practice template nope"},
      {"mock", "--elective takes calc2 or stats"},
      {"mock --elective geometry --seed 1", "--elective takes calc2 or stats"},
      {"mock --elective stats --seed x", "the seed must be a whole number"},
      {"mock --elective stats --bogus 1", "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    int status = -1;
    std::string out = run(c[0], &status);
    EXPECT_EQ(status, 2) << c[0];
    EXPECT_NE(out.find(c[1]), std::string::npos) << c[0] << "\n" << out;
  }
}

TEST(CheckCommand, Verdicts) {
  // The correct answer is taken from the problem printed for seed 11, so the case for a right
  // answer does not hard-code it.
  vellumo::Json problem = parse(run("practice equation-linear 11"));
  std::string answer = problem.get("answer")->asString();
  const std::string cases[][2] = {
      {"'" + answer + "'", "{\"correct\":true}"},
      {"''", "{\"correct\":false,\"reason\":\"empty\"}"},
      {"'x = (('", "{\"correct\":false,\"reason\":\"unreadable\"}"},
      {"'x = 1000'", "{\"correct\":false,\"reason\":\"wrong\"}"},
      {"'1000, 2000'", "{\"correct\":false,\"reason\":\"count\"}"},
  };
  for (const auto& c : cases) {
    int status = -1;
    // A verdict exits with 0 whether or not the answer is right. The reason tells an empty answer,
    // an unreadable one, a wrong value and a wrong number of values apart.
    EXPECT_EQ(run("check equation-linear 11 " + c[0], &status), c[1] + "\n") << c[0];
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(run("check derivative-product 3 'y^2'"), "{\"correct\":false,\"reason\":\"names\"}\n");
  vellumo::Json exam = parse(run("practice exam-log 4"));
  // The exam-log answer is checked with "x = " put in front, so an answer written as an equation
  // is accepted too.
  EXPECT_EQ(run("check exam-log 4 'x = " + exam.get("answer")->asString() + "'"), "{\"correct\":true}\n");
}

TEST(MockCommand, PrintsThirtyProblemsWorthAHundredPoints) {
  int status = -1;
  // false drops standard error here, so parse sees only the JSON.
  std::string out = run("mock --elective calc2 --seed 3", &status, false);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, run("mock --elective calc2 --seed 3", nullptr, false));
  vellumo::Json j = parse(out);
  EXPECT_EQ(j.get("elective")->asString(), "calc2");
  EXPECT_EQ(j.get("points")->asNumber(), 100);
  const auto& problems = j.get("problems")->items();
  // 30 problems make up the mock. The first has 5 choices, the sixteenth (index 15) has none, and
  // the last one's topic is the elective.
  ASSERT_EQ(problems.size(), 30u);
  EXPECT_EQ(problems[0].get("number")->asNumber(), 1);
  EXPECT_EQ(problems[0].get("choices")->items().size(), 5u);
  EXPECT_EQ(problems[15].get("choices"), nullptr);
  EXPECT_EQ(problems[29].get("topic")->asString(), "calc2");
}

}  // namespace
