/*
 * Checks which command lines parseOptions accepts and which it refuses; it returns either Options
 * or an OptionsError, and the refusal tests only look at which one.
 */
#include "host/options.h"

#include <gtest/gtest.h>

namespace vellumo::host {
namespace {

using Mode = Options::Mode;

TEST(Options, AcceptedCommandLines) {
  {
    const auto o = std::get<Options>(parseOptions({}));
    EXPECT_EQ(o.mode, Mode::Run);
  }
  {
    // --self-test takes one page path, and the timeout is 60 seconds when none is given.
    const auto o = std::get<Options>(parseOptions({"--self-test", "/index.html?selftest=1"}));
    EXPECT_EQ(o.mode, Mode::SelfTest);
    EXPECT_EQ(o.page, "/index.html?selftest=1");
    EXPECT_EQ(o.timeoutSeconds, 60);
  }
  {
    // The timeout may come before the mode it applies to.
    const auto o = std::get<Options>(parseOptions({"--self-test-timeout", "120", "--self-test", "/x.html"}));
    EXPECT_EQ(o.timeoutSeconds, 120);
  }
  {
    // --self-test-fetch takes each following path up to the next option.
    const auto o = std::get<Options>(parseOptions({"--self-test-fetch", "/a", "/b/c.js", "--self-test-timeout", "5"}));
    EXPECT_EQ(o.mode, Mode::SelfTestFetch);
    EXPECT_EQ(o.fetchPaths, (std::vector<std::string>{"/a", "/b/c.js"}));
    EXPECT_EQ(o.timeoutSeconds, 5);
  }
  EXPECT_EQ(std::get<Options>(parseOptions({"--version"})).mode, Mode::Version);
  EXPECT_EQ(std::get<Options>(parseOptions({"--help"})).mode, Mode::Help);
}

TEST(Options, RefusedCommandLines) {
  // Refused: a mode without its path, a path not starting with '/', and two modes at once. Also
  // refused: a timeout that is zero, not a whole number, too large or given without a mode,
  // --version together with --help, an unknown option, and a bare word.
  const std::vector<std::vector<std::string>> cases = {
      {"--self-test"},
      {"--self-test", "index.html"},
      {"--self-test", "http://example.com/"},
      {"--self-test", "/a", "--self-test", "/b"},
      {"--self-test", "/a", "--self-test-fetch", "/b"},
      {"--self-test-fetch"},
      {"--self-test-fetch", "relative"},
      {"--self-test-timeout", "0", "--self-test", "/a"},
      {"--self-test-timeout", "10s", "--self-test", "/a"},
      {"--self-test-timeout", "99999", "--self-test", "/a"},
      {"--self-test-timeout", "10"},
      {"--version", "--help"},
      {"--frobnicate"},
      {"stray"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_TRUE(std::holds_alternative<OptionsError>(parseOptions(args))) << shown;
  }
}

}  // namespace
}  // namespace vellumo::host
