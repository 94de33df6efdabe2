#pragma once
// Runs the built command line from a test: the one place that spawns it, feeds its standard
// input and collects what it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace vellumo::testing_support {

struct CliRun {
  std::string out;  // standard output, and standard error unless it was dropped
  int status = -1;  // exit status, -1 when the program did not exit normally
};

enum class Errors { Kept, Dropped };

// `vellumo ARGS` (ARGS as a shell would read them) with `input` on standard input (nothing when
// absent: /dev/null).
inline CliRun runVellumo(const std::string& args, const std::optional<std::string>& input = std::nullopt,
                         Errors errors = Errors::Kept) {
  static std::atomic<int> serial{0};
  std::string path = "/dev/null";
  if (input) {
    path =
        ::testing::TempDir() + "/vellumo_input_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".txt";
    std::ofstream(path, std::ios::binary) << *input;
  }
  std::string cmd =
      std::string(VELLUMO_CLI) + " " + args + " < " + path + (errors == Errors::Kept ? " 2>&1" : " 2>/dev/null");
  CliRun run;
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) run.out += buf.data();
    int rc = pclose(pipe);
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  if (input) std::remove(path.c_str());
  return run;
}

}  // namespace vellumo::testing_support
