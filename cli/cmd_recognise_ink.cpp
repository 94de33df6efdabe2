// `vellumo recognise-ink [FILE]`: handwritten strokes (a JSON list of strokes,
// each a list of [x, y] points) read as calculator text.
#include <ostream>

#include "cli/command.h"
#include "engine/json.h"
#include "input/ink.h"
#include "input/ink_json.h"

namespace vellumo::cli {
namespace {

int runRecogniseInk(const std::vector<std::string>& args, Io& io) {
  if (args.size() > 1) {
    io.err << "usage: vellumo recognise-ink [FILE]\n";
    return 2;
  }
  std::string text, error;
  if (!readInput(args.empty() ? "" : args[0], io.in, text, error)) {
    io.err << "vellumo recognise-ink: " << error << "\n";
    return 1;
  }
  auto doc = parseJsonStrict(text, &error);
  if (!doc) {
    io.err << "vellumo recognise-ink: not valid JSON: " << error << "\n";
    return 1;
  }
  auto strokes = strokesFromJson(*doc);
  if (!strokes) {
    io.err << "vellumo recognise-ink: expected a list of strokes such as [[[0, 0], [0, 10]], [[5, 0], [5, 10]]]\n";
    return 1;
  }
  InkResult result = recogniseStrokes(*strokes);
  io.out << inkResultJson(result).dump() << "\n";
  return result.ok ? 0 : 1;
}

}  // namespace

VELLUMO_COMMAND("recognise-ink", "recognise-ink [FILE]",
                "read handwritten strokes (JSON lists of points) as a line of math", runRecogniseInk);

}  // namespace vellumo::cli
