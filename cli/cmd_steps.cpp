// `vellumo steps diff|solve EXPR [VAR]`: the worked steps as JSON, with trees
// written as calculator text.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "engine/parser.h"
#include "engine/value.h"
#include "study/steps.h"
#include "study/steps_json.h"

namespace vellumo::cli {
namespace {

int usage(Io& io) {
  io.err << "usage: vellumo steps diff EXPR [VAR]\n"
         << "       vellumo steps solve [--complex] EQUATION [VAR]\n";
  return 2;
}

int runSteps(const std::vector<std::string>& args, Io& io) {
  if (args.empty()) return usage(io);
  const std::string& mode = args[0];
  bool complex = false;
  std::vector<std::string> rest;
  for (size_t k = 1; k < args.size(); ++k) {
    if (args[k] == "--complex") {
      if (mode != "solve") return usage(io);
      complex = true;
    } else {
      rest.push_back(args[k]);
    }
  }
  if ((mode != "diff" && mode != "solve") || rest.empty() || rest.size() > 2) return usage(io);
  const std::string var = rest.size() == 2 ? rest[1] : "x";
  try {
    NodePtr v = parseExpression(var);
    if (v->type != NodeType::Ident) {
      io.err << "vellumo steps: the variable must be a name, like x\n";
      return 1;
    }
    if (mode == "diff") {
      io.out << derivativeStepJson(derivativeSteps(parseExpression(rest[0]), var));
    } else {
      Statement st = parseStatement(rest[0]);
      NodePtr left, right;
      if (st.kind == StatementKind::Relation && st.op == "=" && !st.restrict) {
        left = st.left;
        right = st.right;
      } else if (st.kind == StatementKind::Expr && !st.restrict) {
        left = st.expr;
        right = Node::num(0);
      } else {
        io.err << "vellumo steps: write an equation like x^2 = 4, or an expression equal to 0\n";
        return 1;
      }
      io.out << equationSolutionJson(equationSteps(left, right, var, complex));
    }
  } catch (const MathError& e) {
    io.err << "vellumo steps: " << e.message;
    if (e.pos) io.err << " (at " << *e.pos << ")";
    io.err << "\n";
    return 1;
  } catch (const StepsError& e) {
    io.err << "vellumo steps: " << e.what() << "\n";
    return 1;
  }
  io.out << "\n";
  return 0;
}

}  // namespace

VELLUMO_COMMAND("steps", "steps diff|solve [--complex] EXPR [VAR]", "worked steps of a derivative or an equation, as JSON",
                runSteps);

}  // namespace vellumo::cli
