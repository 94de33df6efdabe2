/*
 * Runs the CLI's `eval`, `figure`, `geometry` and `help` commands through runVellumo and compares
 * the returned text. For eval that text is one JSON object per input line, with ids counted from
 * 1. The tests cover value, empty, error, symbolic, solved and function rows, angle and graph
 * settings, usage errors with exit status 2, the decimal, exact and LaTeX formats, very large or
 * deeply nested input, and views or boards that must be refused with status 1 and no SVG.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include "tests/support/run_cli.h"

namespace {

using vellumo::testing_support::runVellumo;

// status is optional. Passing nullptr ignores the exit code.
std::string run(const std::string& args, const std::string& input, int* status = nullptr) {
  auto r = runVellumo(args, input);
  if (status) *status = r.status;
  return r.out;
}

TEST(EvalCommand, PrintsOneJsonObjectPerLine) {
  int status = 0;
  std::string out = run("eval --no-symbolic", "b = a + 1\na = 2\n\n1/4 + 1/2\nq + 1\n", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "{\"id\":\"1\",\"status\":\"value\",\"text\":\"3\"}\n"
            "{\"id\":\"2\",\"status\":\"value\",\"text\":\"2\"}\n"
            "{\"id\":\"3\",\"status\":\"empty\"}\n"
            "{\"id\":\"4\",\"status\":\"value\",\"text\":\"0.75\"}\n"
            "{\"id\":\"5\",\"status\":\"error\",\"message\":\"q is not defined\",\"undefinedNames\":[\"q\"]}\n");
}

TEST(EvalCommand, SettingsGraphAndUsageErrors) {
  std::string deg = run("eval --no-symbolic --angle deg", "sin(90)\n");
  EXPECT_NE(deg.find("\"text\":\"1\""), std::string::npos);
  // The curve is described by direction y and operator =. The != relation draws nothing, so that
  // line gets a graphIssue explanation instead.
  std::string graph = run("eval --no-symbolic --graph", "y = 2x\nx^2 + y^2 != 1\n");
  EXPECT_NE(graph.find("\"graph\":{\"kind\":\"curve\",\"label\":\"y = 2x\",\"dir\":\"y\",\"op\":\"=\""),
            std::string::npos);
  EXPECT_NE(graph.find("\"graphIssue\":\"\u2260 is every point except the curve"), std::string::npos);
  int status = 0;
  // A bad --angle value, an unknown flag and a missing input file all end with status 2. The usage
  // message appears in the returned text.
  std::string bad = run("eval --angle grad", "", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(bad.find("--angle takes rad or deg"), std::string::npos);
  run("eval --bogus", "", &status);
  EXPECT_EQ(status, 2);
  std::string missing = run("eval /no/such/file", "", &status);
  EXPECT_EQ(status, 2);
}

// Runs the real adapter in a python3 child process (SymPy must be installed).
TEST(EvalCommand, WaitsForSymbolicAnswers) {
  // Without --no-symbolic these lines go through the adapter. The definite integral gives both a
  // 12-digit decimal and the exact 1/3. The two one-sided limits of 1/x at 0 disagree, so that row
  // is an error. f'(2) for x^3 is 3·2² = 12.
  std::string out = run("eval",
                        "diff(sin(x)x, x)\nintegrate(x^2, x, 0, 1)\nsolve(x^2 = 4)\nfactor(360)\nlimit(1/x, x, 0)\n"
                        "let f(x) = x^3\nf'(2)\n");
  EXPECT_EQ(out,
            "{\"id\":\"1\",\"status\":\"symbolic\",\"text\":\"x*cos(x) + sin(x)\",\"op\":\"diff\"}\n"
            "{\"id\":\"2\",\"status\":\"value\",\"text\":\"0.333333333333\",\"exact\":\"1/3\"}\n"
            "{\"id\":\"3\",\"status\":\"solved\",\"text\":\"x = -2, x = 2\"}\n"
            "{\"id\":\"4\",\"status\":\"value\",\"text\":\"360\",\"exact\":\"2^3*3^2*5\"}\n"
            "{\"id\":\"5\",\"status\":\"error\",\"message\":\"The limit does not exist: from the left it is -inf, "
            "from the right inf\"}\n"
            "{\"id\":\"6\",\"status\":\"function\",\"name\":\"f\",\"params\":[\"x\"]}\n"
            "{\"id\":\"7\",\"status\":\"value\",\"text\":\"12\"}\n");
}

TEST(EvalCommand, WithoutTheEngineSymbolicLinesSaySo) {
  std::string out = run("eval --no-symbolic", "diff(x^2, x)\n");
  EXPECT_NE(out.find("diff needs the symbolic engine, which isn't loaded here"), std::string::npos);
}

TEST(EvalCommand, FormatsExactAndLatex) {
  // Running with no --format must match --format decimal exactly. In exact form, row 4 keeps the
  // typed 0.1, while row 5, which reads a, shows 1/10. sqrt(8) = 2sqrt(2).
  std::string input = "1/4 + 1/2\nsqrt(8)\n(0.5, 1/3)\na = 0.1\na\npi/3\nq + 1\n";
  std::string decimal = run("eval --no-symbolic", input);
  EXPECT_EQ(run("eval --no-symbolic --format decimal", input), decimal);
  EXPECT_EQ(run("eval --no-symbolic --format exact", input),
            "{\"id\":\"1\",\"status\":\"value\",\"text\":\"3/4\"}\n"
            "{\"id\":\"2\",\"status\":\"value\",\"text\":\"2sqrt(2)\"}\n"
            "{\"id\":\"3\",\"status\":\"value\",\"text\":\"(1/2, 1/3)\"}\n"
            "{\"id\":\"4\",\"status\":\"value\",\"text\":\"0.1\"}\n"  // typed as a decimal
            "{\"id\":\"5\",\"status\":\"value\",\"text\":\"1/10\"}\n"
            "{\"id\":\"6\",\"status\":\"value\",\"text\":\"pi/3\"}\n"
            "{\"id\":\"7\",\"status\":\"error\",\"message\":\"q is not defined\",\"undefinedNames\":[\"q\"]}\n");
  std::string latex = run("eval --no-symbolic --format latex", input);
  // Each backslash is escaped twice, once for C++ and once for JSON, so "\\\\frac" in source
  // matches \\frac in the output, which is \frac in LaTeX.
  for (const char* piece : {"\"text\":\"\\\\frac{3}{4}\"", "\"text\":\"2\\\\sqrt{2}\"",
                            "\"text\":\"(\\\\frac{1}{2},\\\\frac{1}{3})\"", "\"text\":\"\\\\frac{\\\\pi}{3}\""})
    EXPECT_NE(latex.find(piece), std::string::npos) << piece << "\n" << latex;
  int status = 0;
  std::string bad = run("eval --format fraction", "", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(bad.find("--format takes exact, decimal or latex"), std::string::npos);
  EXPECT_NE(run("help", "").find("--format decimal|exact|latex"), std::string::npos);
}

// Symbolic results in each form: the exact answer, and +C typeset with the integral.
TEST(EvalCommand, FormatsSymbolicResults) {
  // The definite integral of x on [0, 1] comes out as \frac{1}{2}. The indefinite one carries +C
  // after the typeset antiderivative.
  std::string out = run("eval --format latex", "integrate(x, x, 0, 1)\nintegrate(x, x)\n");
  EXPECT_NE(out.find("\"text\":\"\\\\frac{1}{2}\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"text\":\"\\\\frac{x^{2}}{2}+C\""), std::string::npos) << out;
}

// Joins n copies of piece with sep between them, e.g. ("1", 3, "+") gives "1+1+1". For n ≤ 0 the
// result is empty.
std::string repeated(const std::string& piece, int n, const std::string& sep) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? sep : "") + piece;
  return out;
}

// Input that once crashed or stalled the command: each line ends with a value
// or a message, and a large file is evaluated in one recomputation.
TEST(EvalCommand, HostileLinesEndWithAValueOrAMessage) {
  std::string lines;
  for (int k = 0; k < 8000; ++k) lines += std::to_string(k) + " + 1\n";
  lines += repeated("1", 13000, "+") + "\n3" + std::string(20000, '!') + "\n";
  int status = -1;
  std::string out = run("eval --no-symbolic", lines, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("{\"id\":\"8000\",\"status\":\"value\",\"text\":\"8000\"}\n"), std::string::npos);
  EXPECT_NE(out.find("{\"id\":\"8001\",\"status\":\"value\",\"text\":\"13000\"}\n"), std::string::npos);
  EXPECT_NE(out.find("{\"id\":\"8002\",\"status\":\"error\",\"message\":\"This expression is nested too deeply\"}"),
            std::string::npos);
}

TEST(EvalCommand, FiguresAndBoardsThatCannotBeDrawnAreRefused) {
  struct Case {
    std::string args;
    std::string input;
    const char* message;
  };
  // Two points at ±1e308 make the board's extent overflow a double.
  std::string farBoard =
      "{\"objects\": [{\"id\": \"A\", \"kind\": \"point\", \"x\": 1e308, \"y\": 1e308}, "
      "{\"id\": \"B\", \"kind\": \"point\", \"x\": -1e308, \"y\": -1e308}], \"view\": {\"s\": 60}}";
  // Each view is five comma-separated numbers. A 0 in the third place triggers the scale message.
  // Every case must exit with status 1, print its message, and print no SVG at all.
  for (const Case& c : {Case{"figure --view 5e15,0,40,800,600", "", "pixels there are finer than the numbers"},
                        Case{"figure --view 1e308,0,40,800,600", "y = x", "too large to draw"},
                        Case{"figure --view nan,0,40,800,600", "", "the view needs finite numbers"},
                        Case{"figure --view 0,0,0,800,600", "", "the view's scale must be above 0"},
                        Case{"geometry", farBoard, "The figure is too large to export"}}) {
    int status = -1;
    std::string out = run(c.args, c.input, &status);
    EXPECT_EQ(status, 1) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    EXPECT_EQ(out.find("<svg"), std::string::npos) << c.args;
  }
}

}  // namespace
