/*
 * Runs the sheet command, which prints a set of problems for paper as one JSON object, and holds
 * it against the mock and practice commands run with the same seed. run and parse work as in the
 * other command tests, and outputLines splits the output into complete lines. A mock sheet must
 * carry each mock problem's prompt and points, in order. A batch sheet must hold the first
 * questions of the practice draw, with repeats left out. Bad options must print the usage and exit
 * with 2.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/json.h"
#include "tests/support/run_cli.h"

namespace {

using vellumo::testing_support::runVellumo;

std::string run(const std::string& args, int* status = nullptr) {
  auto r = runVellumo(args);
  if (status) *status = r.status;
  return r.out;
}

vellumo::Json parse(const std::string& text) {
  std::string error;
  auto j = vellumo::parseJson(text, &error);
  EXPECT_TRUE(j.has_value()) << error << "\n" << text;
  return j ? *j : vellumo::Json();
}

std::vector<std::string> outputLines(const std::string& out) {
  std::vector<std::string> lines;
  for (size_t k = 0, next; (next = out.find('\n', k)) != std::string::npos; k = next + 1)
    lines.push_back(out.substr(k, next - k));
  return lines;
}

TEST(SheetCommand, MockSheetHoldsTheMockExamOfTheSameSeed) {
  int status = -1;
  std::string out = run("sheet --mock stats --seed 21", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, run("sheet --mock stats --seed 21"));
  vellumo::Json sheet = parse(out);
  vellumo::Json mock = parse(run("mock --elective stats --seed 21"));
  EXPECT_EQ(sheet.stringAt("title"), "Mathematics mock exam");
  EXPECT_EQ(sheet.numberAt("columns"), 2);
  const auto& items = sheet.get("problems")->items();
  const auto& problems = mock.get("problems")->items();
  ASSERT_EQ(items.size(), problems.size());
  for (size_t k = 0; k < items.size(); ++k) {
    std::string text = *items[k].stringAt("text");
    // The choices follow the prompt after a newline and "①". When there are none, find gives npos
    // and substr keeps the whole text.
    EXPECT_EQ(text.substr(0, text.find("\n①")), *problems[k].get("prompt")->stringAt("en")) << k;
    EXPECT_EQ(items[k].numberAt("points"), problems[k].numberAt("points"));
  }
  vellumo::Json ko = parse(run("sheet --mock stats --seed 21 --lang ko"));
  // Only the first 10 bytes are compared. Both sides are cut at the same byte, so a character
  // split in two still matches.
  EXPECT_EQ(ko.stringAt("paper"), "B4");
  EXPECT_EQ(ko.get("problems")->items()[0].stringAt("text")->substr(0, 10),
            problems[0].get("prompt")->stringAt("ko")->substr(0, 10));
}

TEST(SheetCommand, BatchIsThePracticeDrawWithRepeatsSkipped) {
  vellumo::Json sheet = parse(run("sheet --level basic --topic equation --count 6 --seed 4"));
  std::vector<std::string> expected;
  std::set<std::string> seen;
  // The practice draw of 120 uses the same seed. The sheet's 6 answers must be the answers of the
  // first 6 distinct questions, each wrapped in "$".
  for (const auto& line : outputLines(run("practice --level basic --topic equation --count 120 --seed 4"))) {
    vellumo::Json p = parse(line);
    // insert(...).second is false for a question seen before, so repeats are skipped.
    if (expected.size() < 6 && seen.insert(*p.stringAt("question")).second)
      expected.push_back("$" + *p.stringAt("answer") + "$");
  }
  std::vector<std::string> answers;
  for (const auto& item : sheet.get("problems")->items()) answers.push_back(*item.stringAt("answer"));
  EXPECT_EQ(answers, expected);
}

TEST(SheetCommand, RefusesBadOptions) {
  // Every bad set of options, whether a missing, clashing, unknown or out-of-range one, gets the
  // same usage text and status 2.
  for (const char* args :
       {"sheet", "sheet --mock geometry", "sheet --mock calc2 --level basic --topic equation",
        "sheet --level exam --topic derivative", "sheet --level basic --topic equation --count 0",
        "sheet --mock calc2 --lang fr", "sheet --mock calc2 --seed -1", "sheet --wat 1", "sheet --level basic"}) {
    int status = -1;
    std::string out = run(args, &status);
    EXPECT_EQ(status, 2) << args;
    EXPECT_NE(out.find("usage: vellumo sheet"), std::string::npos) << args;
  }
}

}  // namespace
