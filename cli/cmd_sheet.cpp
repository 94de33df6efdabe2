// `vellumo sheet`: the printable worksheet the study tool would make, as JSON,
// either a full mock exam or a batch of practice problems.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "study/bank.h"
#include "study/sheet.h"

namespace vellumo::cli {
namespace {

int usage(Io& io, const std::string& message = "") {
  if (!message.empty()) io.err << "vellumo sheet: " << message << "\n";
  io.err << "usage: vellumo sheet --mock calc2|stats [--seed S] [--lang en|ko]\n"
         << "       vellumo sheet --level basic|advanced|exam --topic TOPIC [--count N] [--seed S] [--lang en|ko]\n";
  return 2;
}

int runSheet(const std::vector<std::string>& args, Io& io) {
  std::string mock, level, topic, lang = "en";
  int64_t count = 10, seed = 0;
  bool seeded = false;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a != "--mock" && a != "--level" && a != "--topic" && a != "--count" && a != "--seed" && a != "--lang")
      return usage(io, "unknown option " + a);
    if (k + 1 >= args.size()) return usage(io, a + " needs a value");
    const std::string& v = args[++k];
    if (a == "--mock") mock = v;
    else if (a == "--level") level = v;
    else if (a == "--topic") topic = v;
    else if (a == "--lang") lang = v;
    else if (a == "--count") {
      if (!parsePracticeSeed(v, count) || count < 1 || count > static_cast<int64_t>(kSheetMaxProblems))
        return usage(io, "--count takes a number from 1 to " + std::to_string(kSheetMaxProblems));
    } else {
      if (!parsePracticeSeed(v, seed)) return usage(io, "the seed must be a whole number from 0 to 2147483647");
      seeded = true;
    }
  }
  if (lang != "en" && lang != "ko") return usage(io, "--lang takes en or ko");
  if (mock.empty() == (level.empty() && topic.empty())) return usage(io, "give either --mock or --level and --topic");
  UniformSource uniform = seeded ? seededUniform(seed) : platformUniform();
  IdSource ids = seeded ? seededIds(seed) : randomIds();
  PrintableSheet sheet = defaultSheet(lang);
  if (!mock.empty()) {
    if (mock != "calc2" && mock != "stats") return usage(io, "--mock takes calc2 or stats");
    sheet = mockSheet(sheet, mock, uniform, lang, ids);
  } else {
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
    sheet.problems = batchItems(level, topic, static_cast<int>(count), uniform, lang, ids);
  }
  io.out << sheetJson(sheet).dump() << "\n";
  return 0;
}

}  // namespace

VELLUMO_COMMAND("sheet", "sheet --mock calc2|stats | --level L --topic T [--count N] [--seed S] [--lang en|ko]",
                "a printable worksheet as JSON", runSheet);

}  // namespace vellumo::cli
