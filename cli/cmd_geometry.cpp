// `vellumo geometry`: a stored geometry board to its SVG export, or to its
// evaluated shapes and label layer as JSON.
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "cli/command.h"
#include "engine/json.h"
#include "geometry/board.h"
#include "geometry/board_session.h"
#include "geometry/labels.h"
#include "geometry/render.h"
#include "geometry/shape_json.h"

namespace vellumo::cli {
namespace {

// Splits on commas and drops empty pieces without trimming: "a,,b," gives a and b, " a" keeps its
// space, and an empty list gives no ids.
std::vector<std::string> splitIds(const std::string& list) {
  std::vector<std::string> ids;
  std::string cur;
  for (char c : list) {
    if (c == ',') {
      if (!cur.empty()) ids.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) ids.push_back(cur);
  return ids;
}

int runGeometry(const std::vector<std::string>& args, Io& io) {
  bool exam = false;
  // Left empty when --margin is not given, so the board's own margin is used.
  std::optional<double> margin;
  std::vector<std::string> only;
  std::string format = "svg";
  std::string file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Prints its own error when the value is missing and returns null, which the caller turns into
    // exit code 2.
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        io.err << "vellumo geometry: " << flag << " needs a value\n";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--exam") {
      exam = true;
    } else if (a == "--margin") {
      const std::string* v = value("--margin");
      if (!v) return 2;
      char* end = nullptr;
      double m = std::strtod(v->c_str(), &end);
      // From 0 to 5 inclusive; an empty value, trailing text, infinity or NaN are rejected.
      if (v->empty() || *end != '\0' || !std::isfinite(m) || m < 0 || m > 5) {
        io.err << "vellumo geometry: --margin takes a number from 0 to 5\n";
        return 2;
      }
      margin = m;
    } else if (a == "--only") {
      const std::string* v = value("--only");
      if (!v) return 2;
      // A repeated --only replaces the earlier list instead of adding to it.
      only = splitIds(*v);
    } else if (a == "--format") {
      const std::string* v = value("--format");
      if (!v) return 2;
      if (*v != "svg" && *v != "json") {
        io.err << "vellumo geometry: --format is svg or json\n";
        return 2;
      }
      format = *v;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      io.err << "vellumo geometry: unknown option " << a << "\n";
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      io.err << "vellumo geometry: only one FILE can be given\n";
      return 2;
    }
  }

  std::string text, error;
  // Unlike animate and figure, a read failure here exits with 1, not 2.
  if (!readInput(file, io.in, text, error)) {
    io.err << "vellumo geometry: " << error << "\n";
    return 1;
  }
  auto doc = parseJsonStrict(text, &error);
  if (!doc) {
    io.err << "vellumo geometry: not valid JSON: " << error << "\n";
    return 1;
  }
  GeometryBoard board;
  // A bare array fills only the objects, leaving the other board fields at their GeometryBoard
  // defaults.
  if (doc->isArray()) {
    board.objects = readGeoObjects(*doc);  // a bare list of objects
  } else if (!readGeometryBoard(*doc, board)) {
    io.err
        << "vellumo geometry: not a geometry board (it needs an \"objects\" list and a \"view\" with a number \"s\")\n";
    return 1;
  }

  // The JSON form evaluates the board on its own, so --exam, --margin and --only have no effect on
  // it.
  if (format == "json") {
    io.out << geoJsonTextPretty(geometryEvaluation(board)) << "\n";
    return 0;
  }
  // The label layer needs the evaluated shapes, and the export needs both.
  GeoShapes shapes = evaluateConstruction(board.objects);
  LabelLayer layer = buildLabelLayer(board.objects, shapes, board.defaults);
  GeoExportOptions options;
  options.only = only;
  // The command-line margin overrides the board's; exam applies when either the option or the
  // board asks for it.
  options.margin = margin.value_or(board.margin);
  options.exam = exam || board.exam;
  auto svg = exportGeometrySvg(board.objects, shapes, layer, options);
  // A null result means there is nothing to export; a non-empty error string is an export failure.
  // Both exit with 1.
  if (!svg) {
    io.err << "vellumo geometry: Nothing to export yet.\n";
    return 1;
  }
  if (!svg->error.empty()) {
    io.err << "vellumo geometry: " << svg->error << "\n";
    return 1;
  }
  // The SVG text is written as it is, without the newline the JSON branch adds.
  io.out << svg->svg;
  return 0;
}

}  // namespace

VELLUMO_COMMAND("geometry", "geometry [--exam] [--margin M] [--only ID,…] [--format svg|json] [FILE]",
                "export a geometry board as SVG, or its shapes and labels as JSON", runGeometry);

}  // namespace vellumo::cli
