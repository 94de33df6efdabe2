// `vellumo recognise-stroke`: a freehand stroke (a JSON list of points in
// pixels) read as a segment, polygon or circle.
#include <ostream>

#include "cli/command.h"
#include "engine/json.h"
#include "geometry/shape_json.h"
#include "geometry/stroke.h"

namespace vellumo::cli {
namespace {

int runRecogniseStroke(const std::vector<std::string>& args, Io& io) {
  if (args.size() > 1) {
    io.err << "usage: vellumo recognise-stroke [FILE]\n";
    return 2;
  }
  std::string text, error;
  if (!readInput(args.empty() ? "" : args[0], io.in, text, error)) {
    io.err << "vellumo recognise-stroke: " << error << "\n";
    return 1;
  }
  auto doc = parseJsonStrict(text, &error);
  if (!doc) {
    io.err << "vellumo recognise-stroke: not valid JSON: " << error << "\n";
    return 1;
  }
  if (!doc->isArray()) {
    io.err << "vellumo recognise-stroke: expected a list of points such as [[0, 0], [10, 2]]\n";
    return 1;
  }
  auto shape = recogniseStroke(strokeFromJson(*doc));
  if (!shape) {
    io.out << "null\n";
    io.err << "That stroke didn’t read as a line, circle or polygon. Try again a little more carefully.\n";
    return 1;
  }
  io.out << geoJsonText(strokeShapeJson(*shape)) << "\n";
  return 0;
}

}  // namespace

VELLUMO_COMMAND("recognise-stroke", "recognise-stroke [FILE]",
                "read a freehand stroke (JSON points) as a segment, polygon or circle", runRecogniseStroke);

}  // namespace vellumo::cli
