/*
 * Runs the built command-line program through a shell pipe and checks what it prints for
 * --version, for help and for an unknown command.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/version.h"

namespace {

std::string runCli(const std::string& args) {
  // Appending 2>&1 sends standard error into the pipe too, so the message for an unknown command
  // is captured with the normal output.
  std::string cmd = std::string(VELLUMO_CLI) + " " + args + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 256> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
  return out;
}

TEST(CommandLine, VersionAndHelp) {
  EXPECT_EQ(runCli("--version"), std::string("vellumo ") + vellumo::kVersion + "\n");
  EXPECT_NE(runCli("help").find("vellumo --version"), std::string::npos);
  EXPECT_NE(runCli("no-such-command").find("unknown command 'no-such-command'"), std::string::npos);
}

}  // namespace
