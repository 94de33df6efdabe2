// `vellumo steps diff|solve|integrate EXPR [VAR]`: the worked steps as JSON,
// with trees written as calculator text. Integration steps come from the
// symbolic engine's rule tree, asked through the same runner as eval.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/eval_resolver.h"
#include "engine/json.h"
#include "engine/parser.h"
#include "engine/value.h"
#include "study/steps.h"
#include "study/steps_json.h"

namespace vellumo::cli {
namespace {

int usage(Io& io) {
  io.err << "usage: vellumo steps diff EXPR [VAR]\n"
         << "       vellumo steps solve [--complex] EQUATION [VAR]\n"
         << "       vellumo steps integrate EXPR [VAR [A B]]\n";
  return 2;
}

// {"steps": rule tree, "var", "bounds"?}; a failure is the engine's message.
int integrateSteps(const std::vector<std::string>& rest, Io& io) {
  std::vector<NodePtr> args;
  for (const auto& a : rest) args.push_back(parseExpression(a));
  std::unique_ptr<EvalResolver> resolver = makeEvalResolver(io.err);
  Worksheet ws(Settings{}, resolver->resolver());
  SymbolicAnswer answer;
  try {
    try {
      answer = ws.runSymbolic("integral_steps", args);
    } catch (const PendingError&) {
      resolver->settle(ws);
      answer = ws.runSymbolic("integral_steps", args);
    }
  } catch (const PendingError&) {
    io.err << "vellumo steps: the symbolic engine gave no answer\n";
    return 1;
  }
  auto tree = answer.steps ? parseJson(*answer.steps) : std::nullopt;
  if (!tree) {
    io.err << "vellumo steps: No step-by-step method found for this integral\n";
    return 1;
  }
  Json out = Json::object();
  out.set("steps", *tree).set("var", answer.var.value_or("x"));
  if (answer.bounds.size() == 2) {
    Json bounds = Json::array();
    bounds.push(answer.bounds[0]);
    bounds.push(answer.bounds[1]);
    out.set("bounds", bounds);
  }
  io.out << out.dump() << "\n";
  return 0;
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
  if (mode == "integrate" && (rest.size() == 1 || rest.size() == 2 || rest.size() == 4)) {
    try {
      if (rest.size() > 1 && parseExpression(rest[1])->type != NodeType::Ident) {
        io.err << "vellumo steps: the variable must be a name, like x\n";
        return 1;
      }
      return integrateSteps(rest, io);
    } catch (const MathError& e) {
      io.err << "vellumo steps: " << e.message << "\n";
      return 1;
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

VELLUMO_COMMAND("steps", "steps diff|solve|integrate [--complex] EXPR [VAR]",
                "worked steps of a derivative, an equation or an integral, as JSON", runSteps);

}  // namespace vellumo::cli
