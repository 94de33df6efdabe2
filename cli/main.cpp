#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/command.h"
#include "engine/version.h"

namespace vellumo::cli {

std::vector<Command>& registry() {
  static std::vector<Command> commands;
  return commands;
}

Registrar::Registrar(std::string name, std::string usage, std::string summary, CommandFn fn) {
  registry().push_back({std::move(name), std::move(usage), std::move(summary), std::move(fn)});
}

bool readInput(const std::string& file, std::istream& stdinStream, std::string& text, std::string& error) {
  std::ostringstream buffer;
  if (file.empty() || file == "-") {
    buffer << stdinStream.rdbuf();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read " + file;
      return false;
    }
    buffer << in.rdbuf();
  }
  text = buffer.str();
  return true;
}

namespace {

void printHelp(std::ostream& out) {
  out << "vellumo " << kVersion << " - the Vellumo graphing calculator on the command line\n\n"
      << "Usage:\n"
      << "  vellumo --version        print the version\n"
      << "  vellumo help             print this help\n";
  auto commands = registry();
  std::sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
  for (const auto& c : commands) {
    std::string usage = "vellumo " + c.usage;
    out << "  " << usage;
    if (usage.size() < 25) out << std::string(25 - usage.size(), ' ');
    else out << "\n" << std::string(27, ' ');
    out << c.summary << "\n";
  }
}

}  // namespace
}  // namespace vellumo::cli

int main(int argc, char** argv) {
  using namespace vellumo::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  Io io{std::cin, std::cout, std::cerr};
  if (args.empty()) {
    printHelp(std::cerr);
    return 2;
  }
  const std::string& cmd = args[0];
  if (cmd == "--version" || cmd == "version") {
    std::cout << "vellumo " << vellumo::kVersion << "\n";
    return 0;
  }
  if (cmd == "help" || cmd == "--help" || cmd == "-h") {
    printHelp(std::cout);
    return 0;
  }
  for (const auto& c : registry()) {
    if (c.name == cmd) {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      try {
        return c.run(rest, io);
      } catch (const std::exception& e) {
        std::cerr << "vellumo " << cmd << ": " << e.what() << "\n";
        return 1;
      }
    }
  }
  std::cerr << "vellumo: unknown command '" << cmd << "' (see vellumo help)\n";
  return 2;
}
