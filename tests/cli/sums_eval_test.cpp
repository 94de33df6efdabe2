#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include "tests/support/run_cli.h"

namespace {

std::string eval(const std::string& lines) { return vellumo::testing_support::runVellumo("eval", lines).out; }

// Sums with infinite or unknown bounds go to the real adapter (python3 with SymPy), numeric ones
// stay in the engine; both forms of writing a sum give the same answers.
TEST(EvalSums, ExactSeriesClosedFormsAndDivergence) {
  std::string out = eval(
      "sum(1/k^2, k, 1, inf)\n"
      "sum(seq(1/k^2, k, 1, inf))\n"
      "sum(k, k, 1, n)\n"
      "sum(k^2, k, 1, 10)\n"
      "sum([1, 2, 3])\n"
      "sum(1/k, k, 1, inf)\n"
      "sum(sin(k)/k^2, k, 1, inf)\n");
  EXPECT_EQ(out,
            "{\"id\":\"1\",\"status\":\"value\",\"text\":\"1.64493406685\",\"exact\":\"pi^2/6\"}\n"
            "{\"id\":\"2\",\"status\":\"value\",\"text\":\"1.64493406685\",\"exact\":\"pi^2/6\"}\n"
            "{\"id\":\"3\",\"status\":\"symbolic\",\"text\":\"n*(n + 1)/2\",\"op\":\"sum\"}\n"
            "{\"id\":\"4\",\"status\":\"value\",\"text\":\"385\"}\n"
            "{\"id\":\"5\",\"status\":\"value\",\"text\":\"6\"}\n"
            "{\"id\":\"6\",\"status\":\"error\",\"message\":\"This sum diverges\"}\n"
            "{\"id\":\"7\",\"status\":\"value\",\"text\":\"1.01395913236\",\"numeric\":true}\n");
}

}  // namespace
