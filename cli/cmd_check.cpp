// `vellumo check TEMPLATE SEED ANSWER`: the verdict on a typed answer to a
// practice problem, as JSON.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "study/bank.h"

namespace vellumo::cli {
namespace {

int usage(Io& io, const std::string& message = "") {
  if (!message.empty()) io.err << "vellumo check: " << message << "\n";
  io.err << "usage: vellumo check TEMPLATE SEED ANSWER\n";
  return 2;
}

int runCheck(const std::vector<std::string>& args, Io& io) {
  if (args.size() != 3) return usage(io);
  int64_t seed = 0;
  if (!parsePracticeSeed(args[1], seed)) return usage(io, "the seed must be a whole number from 0 to 2147483647");
  if (!findPracticeTemplate(args[0])) return usage(io, "No practice template " + args[0]);
  PracticeProblem problem = makeProblem(args[0], seed);
  io.out << practiceVerdictJson(checkAnswer(problem, args[2])).dump() << "\n";
  return 0;
}

}  // namespace

VELLUMO_COMMAND("check", "check TEMPLATE SEED ANSWER", "checks an answer to a practice problem", runCheck);

}  // namespace vellumo::cli
