// End to end through `vellumo eval --format exact`: the exact text a row shows
// is the value, and answers students rely on are right.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes the input to a temp file named by pid, runs eval --no-symbolic with the extra args and
// merges stderr. Lines longer than the 512-byte buffer arrive in pieces, but the pieces are joined
// before getline splits them, so the split is unaffected.
std::vector<std::string> evalLines(const std::string& args, const std::string& input) {
  std::string path = testing::TempDir() + "/vellumo_exact_eval_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path) << input;
  std::string cmd = std::string(VELLUMO_CLI) + " eval --no-symbolic " + args + " < " + path + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  if (pipe) pclose(pipe);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Case {
  // May contain '\n', so one case can hold several sheet lines.
  const char* line;
  const char* json;  // what the command prints for the last line, without its id
};

// Each case is its own sheet: the earlier lines define what the last one uses.
void expectCases(const std::string& args, const std::vector<Case>& cases) {
  // Each case starts a new process, so cases never share definitions. Only the last printed line
  // is compared. Cutting at ,"status" and prefixing "{" drops the id:
  // {"id":"2","status":"value","text":"5"} becomes {"status":"value","text":"5"}. An ASSERT
  // failure skips the remaining cases.
  for (const auto& c : cases) {
    const auto out = evalLines(args, std::string(c.line) + "\n");
    ASSERT_FALSE(out.empty()) << c.line;
    const std::string& last = out.back();
    const size_t cut = last.find(",\"status\"");
    ASSERT_NE(cut, std::string::npos) << last;
    EXPECT_EQ("{" + last.substr(cut + 1), c.json) << c.line;
  }
}

TEST(ExactEval, ExactFormsAreTheValue) {
  // 99 = 9·11 gives 3sqrt(11). 0.1 + 0.2 is expected as exactly 3/10, with no binary rounding.
  // Multiplying 1234.56789 by 1 keeps it as a decimal.
  expectCases("--format exact", {
                                    {"sqrt(99)", R"j({"status":"value","text":"3sqrt(11)"})j"},  // was 79201/7960
                                    {"sqrt(101)", R"j({"status":"value","text":"sqrt(101)"})j"},
                                    {"17pi", R"j({"status":"value","text":"17pi"})j"},
                                    {"101 sqrt(2)", R"j({"status":"value","text":"101sqrt(2)"})j"},
                                    {"sqrt(199)", R"j({"status":"value","text":"sqrt(199)"})j"},
                                    {"0.1 + 0.2", R"j({"status":"value","text":"3/10"})j"},
                                    {"sin(pi/4)", R"j({"status":"value","text":"sqrt(2)/2"})j"},
                                    {"1/3", R"j({"status":"value","text":"1/3"})j"},
                                    {"1234.56789*1", R"j({"status":"value","text":"1234.56789"})j"},
                                    {"sqrt(211)", R"j({"status":"value","text":"14.5258390463"})j"},
                                });
}

TEST(ExactEval, WhatStudentsType) {
  // Superscript ² and π are accepted as typed. With a = 1, |a - 4| + |3|a| - 5| = 3 + |3 - 5| = 5,
  // so nested bars must parse. arcsec(2) = arccos(1/2) = pi/3. isprime and hex refuse non-integers
  // with a message.
  expectCases("--format exact",
              {
                  {"2²", R"j({"status":"value","text":"4"})j"},
                  {"π²/π", R"j({"status":"value","text":"pi"})j"},
                  {"a = 1\n|a - 4| + |3|a| - 5|", R"j({"status":"value","text":"5"})j"},
                  {"A = [[1, 2], [3, 4]]\nA^T", R"j({"status":"value","text":"[[1, 3], [2, 4]]"})j"},
                  {"[[1, 2], [3, 4]]^T", R"j({"status":"value","text":"[[1, 3], [2, 4]]"})j"},
                  {"{inf > 0: 1, 0}", R"j({"status":"value","text":"1"})j"},
                  {"inf = inf", R"j({"status":"relation","holds":true})j"},
                  {"sin(1e20)", R"j({"status":"value","text":"-0.645251285266"})j"},
                  {"isprime(2.5)", R"j({"status":"error","message":"isprime needs a whole number"})j"},
                  {"hex(255.5)", R"j({"status":"error","message":"hex needs a whole number"})j"},
                  {"arcsec(2)", R"j({"status":"value","text":"pi/3"})j"},
              });
  // With --complex, inverse functions of imaginary arguments return complex values printed as
  // decimals.
  expectCases("--complex --format exact",
              {
                  {"atan(2i)", R"j({"status":"value","text":"1.57079632679 + 0.549306144334i"})j"},
                  {"asinh(2i)", R"j({"status":"value","text":"1.31695789692 + 1.57079632679i"})j"},
              });
}

}  // namespace
