#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string run(const std::string& args, const std::string& input, int* status = nullptr) {
  std::string path = testing::TempDir() + "/vellumo_eval_input_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path) << input;
  std::string cmd = std::string(VELLUMO_CLI) + " " + args + " < " + path + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  int rc = pipe ? pclose(pipe) : -1;
  if (status) *status = WEXITSTATUS(rc);
  return out;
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
  std::string graph = run("eval --no-symbolic --graph", "y = 2x\nx^2 + y^2 != 1\n");
  EXPECT_NE(graph.find("\"graph\":{\"kind\":\"curve\",\"label\":\"y = 2x\",\"dir\":\"y\",\"op\":\"=\""), std::string::npos);
  EXPECT_NE(graph.find("\"graphIssue\":\"\u2260 is every point except the curve"), std::string::npos);
  int status = 0;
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

}  // namespace
