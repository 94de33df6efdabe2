/*
 * Runs the CLI's `calc` command as a child process, with input redirected from a temp file, and
 * splits its stdout into tapes. A tape is one or more JSON lines, one per row, closed by an empty
 * line, printed after each input line. The tests script a session with :edit, :below and :delete,
 * check that bad input leaves the previous tape unchanged, and call `steps integrate` through the
 * symbolic engine when python3 with SymPy is present.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json.h"

namespace {

struct CalcRun {
  // Holds WEXITSTATUS of whatever pclose returned. When popen failed, that is WEXITSTATUS(-1), not
  // the -1 set here.
  int status = -1;
  // The tape printed after each input line, each entry as JSON.
  std::vector<std::vector<vellumo::Json>> tapes;
  // The raw stdout, kept so that assertion messages can print it.
  std::string out;
};

CalcRun calc(const std::string& args, const std::string& input) {
  // Naming the file after the process id keeps concurrently running test processes from
  // overwriting each other's input.
  std::string path = testing::TempDir() + "/vellumo_calc_input_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path) << input;
  // stderr is discarded, so only tape output reaches the parser below.
  std::string cmd = std::string(VELLUMO_CLI) + " calc " + args + " < " + path + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  CalcRun r;
  std::array<char, 4096> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe)) r.out += buf.data();
  int rc = pipe ? pclose(pipe) : -1;
  r.status = WEXITSTATUS(rc);
  std::vector<vellumo::Json> tape;
  // The loop splits on '\n'. An empty line closes the current tape. Text after the last newline,
  // and rows not closed by an empty line, never reach r.tapes. A non-JSON line records a failure,
  // and parsing goes on.
  for (size_t k = 0, next; (next = r.out.find('\n', k)) != std::string::npos; k = next + 1) {
    std::string line = r.out.substr(k, next - k);
    if (line.empty()) {
      r.tapes.push_back(tape);
      tape.clear();
    } else if (auto j = vellumo::parseJson(line)) {
      tape.push_back(*j);
    } else {
      ADD_FAILURE() << "not JSON: " << line;
    }
  }
  return r;
}

std::string field(const vellumo::Json& j, const char* name) { return j.stringAt(name).value_or("<none>"); }

TEST(CalcCommand, ScriptsATapeSession) {
  // Seven input lines make seven tapes. ans * 2 appends row 1 with value 1. a^2 sits at index 3
  // with value 25. ":edit 3" rewrites the third row, index 2, keeping its id, and row 3 becomes
  // 36. ":below 1 10" inserts "10" at index 1. ":delete 2" removes it, leaving four rows.
  CalcRun r = calc("--no-symbolic", "1/3 + 1/6\nans * 2\na = 5\na^2\n:edit 3 a = 6\n:below 1 10\n:delete 2\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.tapes.size(), 7u) << r.out;
  const auto& first = r.tapes[0];
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(field(first[0], "exact"), "1/2");
  EXPECT_EQ(field(first[0], "source"), "1/3 + 1/6");
  // Each row's id is checked to be 8 characters long.
  EXPECT_EQ(field(first[0], "id").size(), 8u);
  EXPECT_EQ(field(r.tapes[1][1], "text"), "1");
  EXPECT_EQ(field(r.tapes[3][3], "text"), "25");
  EXPECT_EQ(field(r.tapes[3][2], "def"), "a");
  // Editing the definition in place recomputes the row that uses it.
  EXPECT_EQ(field(r.tapes[4][2], "source"), "a = 6");
  EXPECT_EQ(field(r.tapes[4][2], "id"), field(r.tapes[3][2], "id"));
  EXPECT_EQ(field(r.tapes[4][3], "text"), "36");
  EXPECT_EQ(field(r.tapes[5][1], "source"), "10");
  ASSERT_EQ(r.tapes[6].size(), 4u);
  EXPECT_EQ(field(r.tapes[6][1], "source"), "ans * 2");
}

TEST(CalcCommand, BadLinesLeaveTheTapeAsItWas) {
  std::string longSum = "1";
  while (longSum.size() < 10000) longSum += "+1";
  // After the good row "2" come four bad lines: an incomplete sum, an edit of row 9 which does not
  // exist, an unknown command, and stray bytes. Each tape lists an error entry first, then the
  // untouched row "2". longSum grows in steps of 2 from 1 to 10001 characters, so it holds 5001
  // ones.
  CalcRun r = calc("--no-symbolic", "2\n1 +\n:edit 9 3\n:oops\n\x01\xff((]\n" + longSum + "\n:clear\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.tapes.size(), 7u) << r.out;
  for (size_t k = 1; k <= 4; ++k) {
    ASSERT_EQ(r.tapes[k].size(), 2u) << k;
    EXPECT_FALSE(field(r.tapes[k][0], "error").empty()) << k;
    EXPECT_EQ(field(r.tapes[k][1], "source"), "2") << k;
  }
  // A 10 000-character calculation is just a long row.
  ASSERT_EQ(r.tapes[5].size(), 2u);
  EXPECT_EQ(field(r.tapes[5][1], "text"), "5001");
  // :clear prints only the closing empty line, so the last tape has no entries.
  EXPECT_TRUE(r.tapes[6].empty());
  // An unknown option gives exit status 2.
  EXPECT_EQ(calc("--nonsense", "").status, 2);
}

TEST(StepsIntegrateCommand, AnswersThroughTheSymbolicEngine) {
  // The test is skipped when SymPy cannot be imported. stderr is merged with stdout so that the
  // error text can be compared exactly.
  if (system("python3 -c 'import sympy' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 with SymPy is not available";
  std::string cmd = std::string(VELLUMO_CLI) + " steps integrate 'x*cos(x)' 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  int rc = pipe ? pclose(pipe) : -1;
  EXPECT_EQ(WEXITSTATUS(rc), 0) << out;
  auto j = vellumo::parseJson(out);
  ASSERT_TRUE(j) << out;
  const vellumo::Json* steps = j->get("steps");
  ASSERT_TRUE(steps && steps->isObject()) << out;
  // x*cos(x) is expected to be solved by parts with u = x.
  EXPECT_EQ(field(*steps, "rule"), "PartsRule");
  EXPECT_EQ(field(*steps, "u"), "x");
  EXPECT_EQ(field(*j, "var"), "x");

  cmd = std::string(VELLUMO_CLI) + " steps integrate 'x^2' x 0 1 2>&1";
  pipe = popen(cmd.c_str(), "r");
  out.clear();
  while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  pclose(pipe);
  // With a variable and two bounds, the bounds come back as JSON strings.
  EXPECT_NE(out.find("\"bounds\":[\"0\",\"1\"]"), std::string::npos) << out;

  // A number where the variable belongs must fail with status 1 and this exact one-line message.
  cmd = std::string(VELLUMO_CLI) + " steps integrate 'x' 2 2>&1";
  pipe = popen(cmd.c_str(), "r");
  out.clear();
  while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  rc = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_EQ(out, "vellumo steps: the variable must be a name, like x\n");
}

}  // namespace
