// vellumo animate: a looping GIF of one slider swept from its lowest value to its
// highest and back, each frame the export figure drawn as on screen.
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <optional>
#include <tuple>
#include <span>

#include "cli/command.h"
#include "cli/figure_formats.h"
#include "engine/evaluator.h"
#include "export/gif.h"
#include "export/svg.h"

namespace vellumo::cli {
namespace {

// A slider found in the worksheet: the name on the left of a plain number definition and its
// value, which sliderOf only returns when it is finite.
struct Slider {
  std::string name;
  double value = 0;
};

// Letters, or any byte from 0x80 up, so names in non-ASCII letters pass byte by byte without
// decoding; digits and underscore may follow but cannot start a name.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
bool isNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// A plain number definition ("a = 2", "let k = -3/4") as the interface's slider
// lines are: its name and value, or nothing.
std::optional<Slider> sliderOf(const std::string& source) {
  size_t i = 0, n = source.size();
  auto blanks = [&] {
    while (i < n && (source[i] == ' ' || source[i] == '\t')) ++i;
  };
  // Reads an optional minus (only when signedAllowed), at least one digit, and an optional
  // fraction that needs a digit after the dot, leaving i just past the match; "-3.", "3." and ".5"
  // all fail.
  auto number = [&](bool signedAllowed) -> std::optional<std::string> {
    size_t start = i;
    if (signedAllowed && i < n && source[i] == '-') ++i;
    size_t digits = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(source[i]))) ++i;
    if (i == digits) return std::nullopt;
    if (i < n && source[i] == '.') {
      size_t frac = ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(source[i]))) ++i;
      if (i == frac) return std::nullopt;
    }
    return source.substr(start, i - start);
  };
  blanks();
  // The keyword needs a space or tab after it, so "letter = 1" keeps "letter" as the name and "let
  // = 1" defines a slider named let.
  if (source.compare(i, 4, "let ") == 0 || source.compare(i, 4, "let\t") == 0) {
    i += 4;
    blanks();
  }
  size_t nameStart = i;
  if (i >= n || !isNameStart(static_cast<unsigned char>(source[i]))) return std::nullopt;
  while (i < n && isNameChar(static_cast<unsigned char>(source[i]))) ++i;
  std::string name = source.substr(nameStart, i - nameStart);
  blanks();
  // Anything but '=' after the name rejects the line; "a == 2" fails too, because the second '='
  // is not a number.
  if (i >= n || source[i] != '=') return std::nullopt;
  ++i;
  blanks();
  // Only the numerator may carry a minus: "k = -3/4" gives -0.75, while "k = 3/-4" is rejected.
  auto top = number(true);
  if (!top) return std::nullopt;
  double value = std::strtod(top->c_str(), nullptr);
  blanks();
  // At most one division: in "a = 3/4/5" the second '/' is left unread, and the end check below
  // rejects the line.
  if (i < n && source[i] == '/') {
    ++i;
    blanks();
    auto bottom = number(false);
    if (!bottom) return std::nullopt;
    // A zero denominator gives infinity or NaN ("a = 1/0", "a = 0/0"), which the isfinite test
    // below turns away.
    value /= std::strtod(bottom->c_str(), nullptr);
    blanks();
  }
  // The whole line must be consumed, so "a = 2x" or "a = 2 + b" are not sliders.
  if (i != n || !std::isfinite(value)) return std::nullopt;
  return Slider{name, value};
}

// Splits at the first comma and needs both sides fully read by strtod, finite and rising: "-1,1"
// gives lo -1, hi 1; "1,1", "1,2,3" and "inf,2" are rejected. lo and hi may be written even when
// this returns false.
bool parseRange(const std::string& text, double& lo, double& hi) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return false;
  std::string a = text.substr(0, comma), b = text.substr(comma + 1);
  char *ea = nullptr, *eb = nullptr;
  lo = std::strtod(a.c_str(), &ea);
  hi = std::strtod(b.c_str(), &eb);
  return !a.empty() && !b.empty() && *ea == '\0' && *eb == '\0' && std::isfinite(lo) && std::isfinite(hi) && hi > lo;
}

// Usage mistakes return 2; a missing slider, a bad view, a value the slider refuses, a drawing
// failure or a write failure return 1.
int runAnimate(const std::vector<std::string>& args, Io& io) {
  FigureSetup setup;
  std::string name, file, out;
  int count = 31;
  std::optional<std::pair<double, double>> range;
  auto usage = [&](const std::string& msg) {
    io.err << "vellumo animate: " << msg << "\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    // Figure options get the first look at each argument; a negative result is a malformed figure
    // option, a positive one means the argument was taken and the checks below are skipped.
    int figureOption = parseFigureOption(args, i, setup, error);
    if (figureOption < 0) return usage(error);
    if (figureOption > 0) continue;
    bool hasValue = i + 1 < args.size();
    if (a == "--slider") {
      if (!hasValue) return usage("--slider takes the name of a slider");
      name = args[++i];
    } else if (a == "--frames") {
      char* end = nullptr;
      // strtol must consume the whole value; an empty value is tested separately, since strtol
      // would read it as 0 with end already at the terminator.
      long n = hasValue ? std::strtol(args[i + 1].c_str(), &end, 10) : 0;
      if (!hasValue || args[i + 1].empty() || *end != '\0' || n < 2 || n > 100)
        return usage("--frames takes a whole number of slider values from 2 to 100");
      count = static_cast<int>(n);
      ++i;
    } else if (a == "--format") {
      // The value is checked and then dropped, since gif is the only output.
      if (!hasValue || args[i + 1] != "gif") return usage("--format takes gif");
      ++i;
    } else if (a == "--range") {
      double lo = 0, hi = 0;
      if (!hasValue || !parseRange(args[i + 1], lo, hi)) return usage("--range takes MIN,MAX with MAX above MIN");
      range = std::make_pair(lo, hi);
      ++i;
    } else if (a == "-o") {
      if (!hasValue) return usage("-o takes a file name");
      out = args[++i];
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usage("unknown option " + a);
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("give at most one file");
    }
  }
  if (name.empty()) return usage("--slider NAME is required");
  if (auto problem = viewProblem(setup.view)) {
    io.err << "vellumo animate: cannot draw this view: " << *problem << "\n";
    return 1;
  }
  std::string text, error;
  if (!readInput(file, io.in, text, error)) return usage(error);
  Worksheet ws(setup.settings);
  loadWorksheet(ws, text);
  std::optional<Slider> slider;
  // Only lines whose result is a Value are tried, and a later definition with the same name
  // replaces an earlier one.
  for (const auto& id : ws.ids()) {
    auto source = ws.source(id);
    const LineResult* result = ws.result(id);
    if (!source || !result || result->status != LineStatus::Value) continue;
    if (auto s = sliderOf(*source); s && s->name == name) slider = s;
  }
  if (!slider) {
    io.err << "vellumo animate: there is no slider named '" << name << "' (a slider is a line such as " << name
           << " = 2)\n";
    return 1;
  }
  // The interface's default range: -10 to 10, widened to take in the value.
  double lo = std::min(-10.0, std::floor(slider->value)), hi = std::max(10.0, std::ceil(slider->value));
  // The default above turns a value of 12.3 into -10 to 13 and -15.5 into -16 to 10; --range
  // replaces both ends, even when the slider's value lies outside them.
  if (range) std::tie(lo, hi) = *range;

  // One frame size and one theme serve every frame.
  const FrameSize size = animationFrameSize(setup.view.width, setup.view.height);
  const FigureTheme theme = figureTheme(setup);
  std::vector<std::vector<std::uint8_t>> frames;
  for (double v : animationValues(lo, hi, count)) {
    try {
      // setValue recomputes the sheet with the slider at v; if it throws, the command stops before
      // any output is written.
      ws.setValue(name, v);
    } catch (const MathError& e) {
      io.err << "vellumo animate: " << name << " cannot be set to " << v << ": " << e.message << "\n";
      return 1;
    }
    std::vector<std::uint8_t> rgba;
    if (!rasteriseSvg(writeSvg(figureScene(ws, setup), theme), size.width, size.height, true, rgba, error)) {
      io.err << "vellumo animate: " << error << "\n";
      return 1;
    }
    // Moved in, so each frame's pixels are kept once.
    frames.push_back(std::move(rgba));
  }
  // The spans only view the buffers in frames, which must stay alive until encodeGif returns.
  std::vector<std::span<const std::uint8_t>> spans(frames.begin(), frames.end());
  std::string gif = encodeGif(spans, size.width, size.height, 6);
  // Output is written only after every frame has been drawn, so a failure during the sweep writes
  // nothing.
  if (!writeOutput(out, gif, io, error)) {
    io.err << "vellumo animate: " << error << "\n";
    return 1;
  }
  return 0;
}

// Registers the command name, its usage line, its help text and the handler.
VELLUMO_COMMAND("animate",
                std::string("animate --slider NAME [--frames N] [--range MIN,MAX] [--format gif] ") +
                    kFigureOptionsUsage + " [-o OUT] [FILE]",
                "write a looping GIF of the figure while slider NAME sweeps up and back (N values, default 31)",
                runAnimate);

}  // namespace
}  // namespace vellumo::cli
