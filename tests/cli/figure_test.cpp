/*
 * Runs the `figure` command and checks its SVG or JSON scene by substring. It also checks the exit
 * statuses: 2 for malformed options, 1 when the output file cannot be written.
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
  auto r = runVellumo(args, input);
  if (status) *status = r.status;
  return r.out;
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(FigureCommand, ExamSvgIsBlackAndWhiteWithGuides) {
  std::string svg = run("figure --style exam", "y = x^2\nP = (2, 3)\n");
  // rfind(..., 0) == 0 means the output starts with this prefix. Without --view, the SVG is 800 ×
  // 600.
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\"", 0), 0u);
  EXPECT_TRUE(has(svg, "stroke-dasharray=\"3 3\""));  // guides of P
  EXPECT_TRUE(has(svg, ">P</text>"));
  EXPECT_TRUE(has(svg, "<tspan font-style=\"italic\""));  // curve label y = x^2
  EXPECT_FALSE(has(svg, "oklch"));
}

TEST(FigureCommand, JsonSceneAndViewOption) {
  // The last two view numbers set the scene's 400 × 300 size. --no-axes leaves the axes list
  // empty.
  std::string json = run("figure --format json --view 0,0,100,400,300 --no-axes", "y = 1/x\n");
  EXPECT_EQ(json.rfind("{\"width\":400,\"height\":300,\"style\":\"screen\"", 0), 0u);
  EXPECT_TRUE(has(json, "\"axes\":[]"));
  EXPECT_TRUE(has(json, "\"curves\":[{\"id\":\"1\",\"series\":0,\"dashed\":false,\"lines\":[["));
}

TEST(FigureCommand, UsageErrors) {
  int status = 0;
  // A view of three numbers instead of five gives status 2, as does an unknown style.
  run("figure --view 1,2,3", "", &status);
  EXPECT_EQ(status, 2);
  run("figure --style fancy", "", &status);
  EXPECT_EQ(status, 2);
  // An unwritable -o path gives status 1 and names the path.
  std::string out = run("figure --format svg -o /nonexistent-dir/x.svg", "y = x\n", &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(has(out, "cannot write /nonexistent-dir/x.svg"));
}

}  // namespace
