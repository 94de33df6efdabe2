// vellumo facts: the facts of an explicit function y = f(x) ("Explain this
// graph") as JSON, for one expression or for a line of a worksheet.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/eval_resolver.h"
#include "cli/figure_formats.h"
#include "engine/worksheet.h"
#include "graph/facts.h"

namespace vellumo::cli {
namespace {

// Usage mistakes return 2; a line that is missing, in error, or not a curve y = f(x) returns 1.
int runFacts(const std::vector<std::string>& args, Io& io) {
  Settings settings;
  std::string expr, line;
  bool symbolic = true;
  auto usage = [&](const std::string& msg) {
    io.err << "vellumo facts: " << msg << "\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--angle") {
      if (i + 1 >= args.size()) return usage("--angle takes rad or deg");
      const std::string& v = args[++i];
      if (v == "rad") settings.angle = AngleUnit::Rad;
      else if (v == "deg") settings.angle = AngleUnit::Deg;
      else return usage("--angle takes rad or deg");
    } else if (a == "--line") {
      if (i + 1 >= args.size()) return usage("--line takes a line number");
      line = args[++i];
      char* end = nullptr;
      long n = std::strtol(line.c_str(), &end, 10);
      // The number is kept as text because it is used directly as the worksheet line id.
      if (line.empty() || !end || *end != '\0' || n < 1) return usage("--line takes a line number from 1");
    } else if (a == "--no-symbolic") {
      symbolic = false;
    } else if (!a.empty() && a[0] == '-' && a.size() > 1 && !std::isdigit(static_cast<unsigned char>(a[1]))) {
      return usage("unknown option " + a);
    } else if (expr.empty()) {
      expr = a;
    } else {
      return usage("give one expression");
    }
  }
  // Exactly one source is allowed: giving both an expression and --line, or neither, is a usage
  // error.
  if (expr.empty() == line.empty()) return usage("give an expression, or --line N with a worksheet on standard input");
  std::unique_ptr<EvalResolver> resolver = symbolic ? makeEvalResolver(io.err) : nullptr;
  Worksheet ws(settings, resolver ? resolver->resolver() : nullptr);
  std::string id = "1";
  if (!line.empty()) {
    std::string text, error;
    // The worksheet is read with an empty file name, from standard input.
    if (!readInput("", io.in, text, error)) return usage(error);
    loadWorksheet(ws, text);
    id = line;
  } else {
    // A bare expression is the right-hand side of y = …
    ws.set(id, expr.find('=') == std::string::npos ? "y = " + expr : expr);
  }
  // Symbolic answers are settled before the graphables are read, so curves that depend on them are
  // present.
  if (resolver) resolver->settle(ws);
  for (const auto& g : ws.graphables()) {
    // Only a curve solved for y with a function counts; the first such graphable for the line is
    // used and the command ends there.
    if (g.id != id || g.kind != GraphableKind::Curve || g.dir != 'y' || !g.fn) continue;
    RealFn fn = g.fn;
    RestrictionMask mask = g.mask;
    // Non-finite values and points the restriction mask excludes both come back as NaN, so
    // functionFacts gets NaN for every undefined or excluded x.
    Facts facts = functionFacts([fn, mask](double x) {
      double y = fn(x);
      if (!std::isfinite(y) || (mask && !mask(x, y, std::nan("")))) return std::nan("");
      return y;
    });
    io.out << factsJson(facts).dump() << "\n";
    return 0;
  }
  // No matching curve: the message says whether the line is missing, failed, or simply draws
  // something else.
  const LineResult* r = ws.result(id);
  if (!r) {
    io.err << "vellumo facts: there is no line " << id << "\n";
    return 1;
  }
  if (r->status == LineStatus::Error) {
    io.err << "vellumo facts: " << r->message << "\n";
    return 1;
  }
  io.err << "vellumo facts: line " << id << " does not draw a curve y = f(x)\n";
  return 1;
}

VELLUMO_COMMAND("facts", "facts [--angle rad|deg] [--no-symbolic] (EXPR | --line N < WORKSHEET)",
                "the facts of y = f(x) as JSON: domain, period, intercepts, monotony, extrema, concavity, "
                "asymptotes and symmetry, found for -50 <= x <= 50",
                runFacts);

}  // namespace
}  // namespace vellumo::cli
