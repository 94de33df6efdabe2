// vellumo figure: the export figure of a worksheet's graphables as SVG, Scene JSON, PDF, TikZ or PNG.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/figure_formats.h"
#include "engine/worksheet.h"
#include "graph/viewport.h"

namespace vellumo::cli {
namespace {

int runFigure(const std::vector<std::string>& args, Io& io) {
  FigureSetup setup;
  bool rasterPdf = false;
  std::string format = "svg";
  // The default makes the output three times the figure's size.
  double scale = 3;
  std::string file, out, error;
  auto usage = [&](const std::string& msg) {
    io.err << "vellumo figure: " << msg << "\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const int figureOption = parseFigureOption(args, i, setup, error);
    if (figureOption < 0) return usage(error);
    if (figureOption > 0) continue;
    const std::string& a = args[i];
    // Takes the next argument only when there is one, advancing i past it.
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size()) return false;
      target = args[++i];
      return true;
    };
    std::string v;
    if (a == "--format") {
      if (!value(v) || (v != "svg" && v != "json" && v != "pdf" && v != "tikz" && v != "png"))
        return usage("--format takes svg, json, pdf, tikz or png");
      format = v;
    } else if (a == "--scale") {
      char* end = nullptr;
      // With no value, scale becomes 0 and v stays empty, both rejected; !(scale > 0) also rejects
      // NaN, and isfinite rejects "inf".
      scale = value(v) ? std::strtod(v.c_str(), &end) : 0;
      if (v.empty() || !end || *end != '\0' || !(scale > 0) || !std::isfinite(scale))
        return usage("--scale takes a number above 0");
    } else if (a == "--raster") {
      rasterPdf = true;
    } else if (a == "-o") {
      if (!value(out)) return usage("-o takes a file name");
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usage("unknown option " + a);
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("give at most one file");
    }
  }
  // Checked after the loop, so --raster and --format may come in either order.
  if (rasterPdf && format != "pdf") return usage("--raster goes with --format pdf");
  if (auto problem = viewProblem(setup.view)) {
    io.err << "vellumo figure: cannot draw this view: " << *problem << "\n";
    return 1;
  }
  std::string text;
  if (!readInput(file, io.in, text, error)) return usage(error);
  // Unlike eval and facts, this worksheet is built from the settings alone, with no symbolic
  // resolver.
  Worksheet ws(setup.settings);
  loadWorksheet(ws, text);
  std::string result;
  // The || short-circuits, so nothing is written when the figure cannot be built, and both steps
  // report through the same error string.
  if (!figureFile(figureScene(ws, setup), figureTheme(setup), format, scale, rasterPdf, result, error) ||
      !writeOutput(out, result, io, error)) {
    io.err << "vellumo figure: " << error << "\n";
    return 1;
  }
  return 0;
}

VELLUMO_COMMAND(
    "figure",
    "figure [--view cx,cy,scale,width,height] [--style screen|exam] [--grid cartesian|polar|none] "
    "[--pi-ticks] [--no-axes] [--axis-numbers] [--no-curve-labels] [--no-point-labels] [--dark] "
    "[--angle rad|deg] [--format svg|json|pdf|tikz|png] [--scale F] [--raster] [-o OUT] [FILE]",
    "write the figure of worksheet lines as SVG, scene JSON, PDF, TikZ or PNG (F times its size, default 3)",
    runFigure);

}  // namespace
}  // namespace vellumo::cli
