// `vellumo mock --elective calc2|stats [--seed S]`: a 30-problem mock exam as JSON.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "study/bank.h"

namespace vellumo::cli {
namespace {

// Prints the message, if any, then the usage line, and returns 2.
int usage(Io& io, const std::string& message = "") {
  if (!message.empty()) io.err << "vellumo mock: " << message << "\n";
  io.err << "usage: vellumo mock --elective calc2|stats [--seed S]\n";
  return 2;
}

int runMock(const std::vector<std::string>& args, Io& io) {
  std::string elective;
  int64_t seed = 0;
  bool seeded = false;
  // Every argument must be --elective or --seed followed by its value; a repeated option keeps the
  // last value.
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a != "--elective" && a != "--seed") return usage(io, "unknown option " + a);
    if (k + 1 >= args.size()) return usage(io, a + " needs a value");
    const std::string& v = args[++k];
    if (a == "--elective") {
      elective = v;
    } else {
      if (!parsePracticeSeed(v, seed)) return usage(io, "the seed must be a whole number from 0 to 2147483647");
      seeded = true;
    }
  }
  // A missing --elective leaves the string empty, which this test rejects.
  if (elective != "calc2" && elective != "stats") return usage(io, "--elective takes calc2 or stats");
  // With --seed the uniform source comes from seededUniform(seed); otherwise platformUniform() is
  // used.
  std::vector<PracticeProblem> exam = buildMockExam(elective, seeded ? seededUniform(seed) : platformUniform());
  Json problems = Json::array();
  int total = 0;
  for (const auto& p : exam) {
    problems.push(practiceProblemJson(p));
    // The exam's total is the sum of every problem's points.
    total += p.points;
  }
  Json out = Json::object();
  out.set("elective", elective);
  out.set("points", total);
  out.set("problems", problems);
  io.out << out.dump() << "\n";
  return 0;
}

}  // namespace

VELLUMO_COMMAND("mock", "mock --elective calc2|stats [--seed S]", "a 30-problem mock exam as JSON", runMock);

}  // namespace vellumo::cli
