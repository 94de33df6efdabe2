// vellumo eval: evaluates worksheet lines and prints one JSON object per line.
#include <iostream>

#include "cli/command.h"
#include "cli/eval_resolver.h"
#include "engine/worksheet_json.h"

namespace vellumo::cli {
namespace {

int runEval(const std::vector<std::string>& args, Io& io) {
  Settings settings;
  bool symbolic = true, graph = false;
  std::string file;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--angle" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (v == "rad") settings.angle = AngleUnit::Rad;
      else if (v == "deg") settings.angle = AngleUnit::Deg;
      else {
        io.err << "vellumo eval: --angle takes rad or deg\n";
        return 2;
      }
    } else if (a == "--complex") {
      settings.complex = true;
    } else if (a == "--no-symbolic") {
      symbolic = false;
    } else if (a == "--graph") {
      graph = true;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      io.err << "vellumo eval: unknown option " << a << "\n";
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      io.err << "vellumo eval: give at most one file\n";
      return 2;
    }
  }
  std::string text, error;
  if (!readInput(file, io.in, text, error)) {
    io.err << "vellumo eval: " << error << "\n";
    return 2;
  }
  std::unique_ptr<EvalResolver> resolver = symbolic ? makeEvalResolver(io.err) : nullptr;
  Worksheet ws(settings, resolver ? resolver->resolver() : nullptr);
  auto lines = splitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) ws.set(std::to_string(i + 1), lines[i]);
  if (resolver) resolver->settle(ws);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string id = std::to_string(i + 1);
    Json j = resultJson(id, *ws.result(id));
    if (graph) {
      bool found = false;
      for (const auto& g : ws.graphables())
        if (g.id == id) {
          j.set("graph", graphableJson(g));
          found = true;
        }
      if (!found)
        if (auto issue = ws.graphIssue(id)) j.set("graphIssue", *issue);
    }
    io.out << j.dump() << "\n";
  }
  return 0;
}

VELLUMO_COMMAND("eval", "eval [--angle rad|deg] [--complex] [--no-symbolic] [--graph] [FILE]",
                "evaluate worksheet lines (one per line) and print JSON Lines", runEval);

}  // namespace
}  // namespace vellumo::cli
