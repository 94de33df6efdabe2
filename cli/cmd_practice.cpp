// `vellumo practice`: a practice problem as JSON, made from a template id and a
// seed, or drawn for a level and topic.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "study/bank.h"

namespace vellumo::cli {
namespace {

int usage(Io& io, const std::string& message = "") {
  if (!message.empty()) io.err << "vellumo practice: " << message << "\n";
  io.err << "usage: vellumo practice TEMPLATE SEED\n"
         << "       vellumo practice --level basic|advanced|exam --topic TOPIC [--count N] [--seed S]\n";
  return 2;
}

int runPractice(const std::vector<std::string>& args, Io& io) {
  if (args.empty()) return usage(io);
  if (args[0].rfind("--", 0) != 0) {
    if (args.size() != 2) return usage(io);
    int64_t seed = 0;
    if (!parsePracticeSeed(args[1], seed)) return usage(io, "the seed must be a whole number from 0 to 2147483647");
    if (!findPracticeTemplate(args[0])) return usage(io, "No practice template " + args[0]);
    io.out << practiceProblemJson(makeProblem(args[0], seed)).dump() << "\n";
    return 0;
  }
  std::string level, topic;
  int64_t count = 1, seed = 0;
  bool seeded = false;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (k + 1 >= args.size()) return usage(io, a + " needs a value");
    const std::string& v = args[++k];
    if (a == "--level") level = v;
    else if (a == "--topic") topic = v;
    else if (a == "--count") {
      if (!parsePracticeSeed(v, count) || count < 1 || count > 1000)
        return usage(io, "--count takes a number from 1 to 1000");
    } else if (a == "--seed") {
      if (!parsePracticeSeed(v, seed)) return usage(io, "the seed must be a whole number from 0 to 2147483647");
      seeded = true;
    } else {
      return usage(io, "unknown option " + a);
    }
  }
  if (level.empty() || topic.empty()) return usage(io, "--level and --topic are both needed");
  const auto& levels = practiceLevels();
  if (std::find(levels.begin(), levels.end(), level) == levels.end())
    return usage(io, "--level takes basic, advanced or exam");
  std::vector<std::string> topics = levelTopics(level);
  if (std::find(topics.begin(), topics.end(), topic) == topics.end()) {
    std::string list;
    for (const auto& t : topics) list += (list.empty() ? "" : ", ") + t;
    return usage(io, "the topics of " + level + " are " + list);
  }
  UniformSource uniform = seeded ? seededUniform(seed) : platformUniform();
  for (int64_t k = 0; k < count; ++k) io.out << practiceProblemJson(drawProblem(topic, uniform, level)).dump() << "\n";
  return 0;
}

}  // namespace

VELLUMO_COMMAND("practice", "practice TEMPLATE SEED | --level L --topic T [--count N] [--seed S]",
                "a practice problem as JSON", runPractice);

}  // namespace vellumo::cli
