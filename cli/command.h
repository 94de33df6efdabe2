#pragma once
// Commands of the `vellumo` command line register themselves here, one file each,
// so adding a command never touches main.cpp.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vellumo::cli {

struct Io {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

using CommandFn = std::function<int(const std::vector<std::string>& args, Io& io)>;

struct Command {
  std::string name;
  std::string usage;    // e.g. "eval [--decimal] [FILE]"
  std::string summary;  // one line for `vellumo help`
  CommandFn run;
};

std::vector<Command>& registry();

struct Registrar {
  Registrar(std::string name, std::string usage, std::string summary, CommandFn fn);
};

// Reads FILE, or standard input when FILE is empty or "-". Returns false with a message on failure.
bool readInput(const std::string& file, std::istream& stdinStream, std::string& text, std::string& error);

}  // namespace vellumo::cli

#define VELLUMO_CLI_CAT2(a, b) a##b
#define VELLUMO_CLI_CAT(a, b) VELLUMO_CLI_CAT2(a, b)
#define VELLUMO_COMMAND(name, usage, summary, fn) \
  static ::vellumo::cli::Registrar VELLUMO_CLI_CAT(vellumoCommand_, __LINE__)(name, usage, summary, fn)
