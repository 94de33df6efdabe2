#pragma once
// Command-line options of the desktop host.

#include <string>
#include <variant>
#include <vector>

namespace vellumo::host {

struct Options {
  enum class Mode { Run, SelfTest, SelfTestFetch, Version, Help };
  Mode mode = Mode::Run;
  std::string page;                     // SelfTest: the page to load, a path of the table with its query
  std::vector<std::string> fetchPaths;  // SelfTestFetch: paths to request from the table
  int timeoutSeconds = 60;
};

struct OptionsError {
  std::string message;
};

// args excludes the program name.
std::variant<Options, OptionsError> parseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace vellumo::host
