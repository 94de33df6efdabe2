#include "export/tikz.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "engine/shortest.h"
#include "engine/utf8.h"
#include "export/finite_scene.h"
#include "export/writer_text.h"

namespace vellumo {

std::string tikzNumber(double v) { return roundedText(v, 1); }

namespace {

std::string pt(double px) { return roundedText(px * 0.75, 1) + "pt"; }

std::string plainReal(double v) {
  if (!std::isfinite(v)) return "0";
  std::string s = shortestDecimal(v == 0 ? 0.0 : v);
  return s.find_first_of("eE") == std::string::npos ? s : roundedText(v, 6);
}

// The characters both math and text mode write as a backslash and the character.
bool isLatexSpecial(char32_t c) {
  return c == '{' || c == '}' || c == '%' || c == '#' || c == '&' || c == '_' || c == '$';
}

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Math-mode commands for the non-ASCII characters labels carry.
const char* mathSymbol(char32_t c) {
  static const std::map<char32_t, const char*> table = {
      {U'−', "-"},
      {U'α', "\\alpha "},
      {U'β', "\\beta "},
      {U'γ', "\\gamma "},
      {U'δ', "\\delta "},
      {U'ε', "\\varepsilon "},
      {U'ζ', "\\zeta "},
      {U'η', "\\eta "},
      {U'θ', "\\theta "},
      {U'ι', "\\iota "},
      {U'κ', "\\kappa "},
      {U'λ', "\\lambda "},
      {U'μ', "\\mu "},
      {U'ν', "\\nu "},
      {U'ξ', "\\xi "},
      {U'ο', "o"},
      {U'π', "\\pi "},
      {U'ρ', "\\rho "},
      {U'ς', "\\varsigma "},
      {U'σ', "\\sigma "},
      {U'τ', "\\tau "},
      {U'υ', "\\upsilon "},
      {U'φ', "\\varphi "},
      {U'χ', "\\chi "},
      {U'ψ', "\\psi "},
      {U'ω', "\\omega "},
      {U'Γ', "\\Gamma "},
      {U'Δ', "\\Delta "},
      {U'Θ', "\\Theta "},
      {U'Λ', "\\Lambda "},
      {U'Ξ', "\\Xi "},
      {U'Π', "\\Pi "},
      {U'Σ', "\\Sigma "},
      {U'Φ', "\\Phi "},
      {U'Ψ', "\\Psi "},
      {U'Ω', "\\Omega "},
      {U'√', "\\surd "},
      {U'·', "\\cdot "},
      {U'×', "\\times "},
      {U'÷', "\\div "},
      {U'≤', "\\le "},
      {U'≥', "\\ge "},
      {U'≠', "\\ne "},
      {U'≈', "\\approx "},
      {U'∞', "\\infty "},
      {U'±', "\\pm "},
      {U'∓', "\\mp "},
      {U'°', "{}^{\\circ}"},
      {U'∫', "\\int "},
      {U'∑', "\\sum "},
      {U'→', "\\to "},
      {U'∈', "\\in "},
      {U'…', "\\ldots "},
      {U'⋯', "\\cdots "},
      {U'′', "'"},
      {U'″', "''"},
      {U'∠', "\\angle "},
      {U'△', "\\triangle "},
      {U'⊥', "\\perp "},
      {U'∥', "\\parallel "},
      {U'∣', "\\mid "},
      {U'ℝ', "\\mathbf{R}"},
      {U'∂', "\\partial "},
      {U'∇', "\\nabla "},
      {U'⋅', "\\cdot "},
      {U'∘', "\\circ "},
      {U'≡', "\\equiv "},
      {U'∪', "\\cup "},
      {U'∩', "\\cap "},
      {U'⇒', "\\Rightarrow "},
      {U'⇔', "\\Leftrightarrow "},
      {U'\u00a0', "~"},
  };
  auto it = table.find(c);
  return it == table.end() ? nullptr : it->second;
}

// Accented Latin letters that LaTeX's default encoding can set in text mode.
bool isTextLatin(char32_t c) {
  static const std::u32string ok = U"àáâãäåçèéêëìíîïñòóôõöùúûüýÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝ";
  return ok.find(c) != std::u32string::npos;
}

bool isFunctionName(const std::string& w) {
  static const char* names[] = {"sin", "cos", "tan", "sec", "csc", "cot", "sinh",   "cosh",   "tanh",  "ln",
                                "log", "exp", "det", "gcd", "max", "min", "arcsin", "arccos", "arctan"};
  for (const char* n : names)
    if (w == n) return true;
  return false;
}

// One run's characters in math mode.
std::string mathRunText(const std::u32string& cps, bool italic) {
  std::string out;
  for (size_t i = 0; i < cps.size();) {
    char32_t c = cps[i];
    if (isAsciiLetter(c)) {
      size_t j = i;
      while (j < cps.size() && isAsciiLetter(cps[j])) ++j;
      std::string word;
      for (size_t k = i; k < j; ++k) word += static_cast<char>(cps[k]);
      i = j;
      if (word == "pi" || word == "theta") out += "\\" + word + " ";
      else if (italic) out += word;
      else if (isFunctionName(word)) out += "\\" + word + " ";
      else out += "\\mathrm{" + word + "}";
      continue;
    }
    ++i;
    if (c == U'√') {
      // "√2" is how exam labels write sqrt(2): the digits go under the root.
      std::string digits;
      while (i < cps.size() && ((cps[i] >= '0' && cps[i] <= '9') || (cps[i] == '.' && !digits.empty()))) {
        digits += static_cast<char>(cps[i]);
        ++i;
      }
      out += digits.empty() ? "\\surd " : "\\sqrt{" + digits + "}";
      continue;
    }
    if (isLatexSpecial(c)) {
      out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\backslash ";
        continue;
      case '^':
        out += "\\wedge ";
        continue;
      case '~':
        out += "\\sim ";
        continue;
      default:
        break;
    }
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    } else if (const char* m = mathSymbol(c)) {
      out += m;
    } else if (isTextLatin(c)) {
      out += "\\mbox{" + encodeUtf8(c) + "}";
    } else {
      out += "?";
    }
  }
  return out;
}

struct Colours {
  ColourResolver resolve;
  std::vector<std::tuple<std::string, Rgb>> defined;
  std::map<std::tuple<int, int, int>, std::string> names;
  // The name of a colour, or nullopt for a transparent one.
  std::optional<std::string> name(const std::string& text) {
    auto c = resolve(text);
    if (!c) return std::nullopt;
    auto key = std::make_tuple(int(c->r), int(c->g), int(c->b));
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    std::string n = "fig" + std::to_string(defined.size());
    names[key] = n;
    defined.emplace_back(n, *c);
    return n;
  }
};

std::string point(double x, double y) {
  std::string out(1, '(');
  out += tikzNumber(x);
  out += ',';
  out += tikzNumber(y);
  out += ')';
  return out;
}

std::string inDollars(const std::string& math) {
  std::string out(1, '$');
  out += math;
  out += '$';
  return out;
}

// TeX reads a line into a buffer of limited size: long paths break their lines
// every 8 points or segments.
std::string polylinePath(const Polyline& line) {
  std::string p;
  for (size_t i = 0; i + 1 < line.size(); i += 2) {
    size_t k = i / 2;
    if (k > 0) p += k % 8 == 0 ? " --\n    " : " -- ";
    p += point(line[i], line[i + 1]);
  }
  return p;
}

std::string segmentsPath(const std::vector<double>& segs) {
  std::string p;
  for (size_t i = 0; i + 3 < segs.size(); i += 4) {
    size_t k = i / 4;
    if (k > 0) p += k % 8 == 0 ? "\n    " : " ";
    p += point(segs[i], segs[i + 1]) + " -- " + point(segs[i + 2], segs[i + 3]);
  }
  return p;
}

// TeX keeps a whole path in memory: very long polylines are drawn in pieces that
// share their end points (round joins make the seams invisible).
std::vector<Polyline> pieces(const Polyline& line) {
  constexpr size_t kMax = 2000;  // points per piece
  std::vector<Polyline> out;
  size_t n = line.size() / 2;
  if (n <= kMax) return {line};
  for (size_t start = 0; start + 1 < n; start += kMax - 1) {
    size_t end = std::min(n, start + kMax);
    out.emplace_back(line.begin() + 2 * start, line.begin() + 2 * end);
  }
  return out;
}

std::vector<std::vector<double>> segmentPieces(const std::vector<double>& segs) {
  constexpr size_t kMax = 2000;  // segments per piece
  std::vector<std::vector<double>> out;
  for (size_t i = 0; i < segs.size(); i += 4 * kMax)
    out.emplace_back(segs.begin() + i, segs.begin() + std::min(segs.size(), i + 4 * kMax));
  return out;
}

const char* anchorOf(const SceneLabel& l) {
  const std::string& a = l.anchor;
  const std::string& b = l.baseline;
  if (b == "top") return a == "middle" ? "north" : a == "end" ? "north east" : "north west";
  if (b == "middle") return a == "middle" ? "center" : a == "end" ? "east" : "west";
  return a == "middle" ? "base" : a == "end" ? "base east" : "base west";
}

}  // namespace

std::string tikzMath(const std::vector<MathRun>& runs) {
  std::string out;
  bool inSup = false;
  for (const auto& run : runs) {
    // One exponent may come as several runs (upright digits, an italic letter):
    // they share one superscript, as "^{2}^{x}" does not compile.
    if (run.sup && !inSup) out += "^{";
    if (!run.sup && inSup) out += "}";
    inSup = run.sup;
    out += mathRunText(codePoints(run.text), run.italic);
  }
  if (inSup) out += "}";
  return out;
}

std::string tikzText(const std::string& text) {
  std::string out;
  for (char32_t c : codePoints(text)) {
    if (isLatexSpecial(c)) {
      out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\textbackslash{}";
        continue;
      case '^':
        out += "\\textasciicircum{}";
        continue;
      case '~':
        out += "\\textasciitilde{}";
        continue;
      case '<':
        out += "\\textless{}";
        continue;
      case '>':
        out += "\\textgreater{}";
        continue;
      case '|':
        out += "\\textbar{}";
        continue;
      default:
        break;
    }
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    } else if (isTextLatin(c)) {
      out += encodeUtf8(c);
    } else if (const char* m = mathSymbol(c)) {
      out += std::string("$") + m + "$";
    } else {
      out += "?";
    }
  }
  return out;
}

std::string writeTikz(const Scene& input, const FigureTheme& theme, const ColourResolver& resolver) {
  checkFigureSize(input.width, input.height);
  if (input.width > 16000 || input.height > 16000)
    throw std::invalid_argument("A TikZ figure can be at most 16000 pixels wide and high");
  const Scene scene = finiteScene(input, 2000);
  const bool exam = scene.style == "exam";
  Colours colours{resolver ? resolver : themeResolver(theme.background), {}, {}};
  std::vector<std::string> body;
  if (!exam && theme.background)
    if (auto c = colours.name(*theme.background))
      body.push_back("\\fill[" + *c + "] (0,0) rectangle (" + tikzNumber(scene.width) + "," + tikzNumber(scene.height) +
                     ");");
  auto draw = [&](const std::string& path, const std::string& colour, double width, const std::string& extra) {
    if (path.empty()) return;
    auto c = colours.name(colour);
    if (!c) return;
    body.push_back("\\draw[" + *c + ", line width=" + pt(width) + extra + "] " + path + ";");
  };
  auto drawSegments = [&](const std::vector<double>& segs, const std::string& colour, double width,
                          const std::string& extra) {
    for (const auto& piece : segmentPieces(segs)) draw(segmentsPath(piece), colour, width, extra);
  };
  drawSegments(scene.gridMinor, theme.gridMinor, 1, "");
  drawSegments(scene.gridMajor, theme.gridMajor, 1, "");
  for (const auto& f : scene.fills) {
    auto c = colours.name(exam ? theme.ink : f.color.value_or(theme.seriesColour(f.series)));
    if (!c) continue;
    std::string style = "\\fill[" + *c + ", opacity=" + plainReal(f.opacity.value_or(theme.fillOpacity)) + "] ";
    for (const auto& poly : f.polys)
      if (poly.size() >= 4) body.push_back(style + polylinePath(poly) + " -- cycle;");
    for (size_t i = 0; i + 3 < f.rects.size(); i += 4)
      body.push_back(style + point(f.rects[i], f.rects[i + 1]) + " rectangle ++" +
                     point(f.rects[i + 2], f.rects[i + 3]) + ";");
  }
  drawSegments(scene.axes, theme.ink, theme.axisWidth, "");
  drawSegments(scene.ticks, theme.ink, theme.axisWidth, "");
  if (!scene.arrows.empty())
    if (auto ink = colours.name(theme.ink))
      for (const auto& a : scene.arrows)
        body.push_back("\\fill[" + *ink + "] " + point(a.x, a.y) +
                       (a.dir == "right" ? " -- ++(-9,-3.5) -- ++(2,3.5) -- ++(-2,3.5) -- cycle;"
                                         : " -- ++(-3.5,9) -- ++(3.5,-2) -- ++(3.5,2) -- cycle;"));
  drawSegments(scene.guides, theme.ink, 0.8, ", dash pattern=on 2.25pt off 2.25pt");
  for (const auto& k : scene.curves) {
    double w = k.width ? *k.width : theme.curveWidth * k.weight.value_or(1);
    std::string colour = exam || k.ink ? theme.ink : k.color.value_or(theme.seriesColour(k.series));
    auto dash = dashPattern(k, exam, w);
    std::string extra = dash.size() >= 2 ? ", dash pattern=on " + pt(dash[0]) + " off " + pt(dash[1]) : "";
    for (const auto& line : k.lines)
      for (const auto& piece : pieces(line)) draw(polylinePath(piece), colour, w, extra);
    drawSegments(k.segs, colour, w, extra);
  }
  const std::string openFill = theme.background ? *theme.background : theme.halo ? *theme.halo : "#ffffff";
  for (const auto& p : scene.points) {
    auto c = colours.name(exam ? theme.ink : p.color ? *p.color : p.colored ? theme.seriesColour(p.series) : theme.ink);
    if (!c) continue;
    if (p.open) {
      // Filled with the paper, as on screen (white only when the figure has none).
      std::string fill = colours.name(openFill).value_or("white");
      body.push_back("\\filldraw[fill=" + fill + ", draw=" + *c + ", line width=" + pt(exam ? 1.2 : 2) + "] " +
                     point(p.x, p.y) + " circle[radius=" + pt(exam ? 3 : 4.5) + "];");
    } else {
      body.push_back("\\fill[" + *c + "] " + point(p.x, p.y) + " circle[radius=" + pt(exam ? 2.6 : 4.5) + "];");
    }
  }
  for (const auto& l : scene.labels) {
    bool screenTick = !exam && l.kind == "tick";
    auto c = colours.name(screenTick ? theme.muted : theme.ink);
    if (!c) continue;
    std::string text;
    if (exam && isMathLabel(l)) text = inDollars(tikzMath(mathRuns(l.text)));
    else if (l.kind == "guide" || l.kind == "tick") text = inDollars(tikzMath({{l.text, false, false}}));
    else text = tikzText(l.text);
    if (text == "$$") text.clear();
    // The label's colour is given: the default black would vanish on a dark paper.
    body.push_back(std::string("\\node[anchor=") + anchorOf(l) + ", inner sep=0pt, text=" + *c +
                   (screenTick ? ", font=\\scriptsize" : "") + "] at " + point(l.x, l.y) + " {" + text + "};");
  }
  std::string out = "% A figure from the calculator. Needs \\usepackage{tikz} in the preamble.\n";
  for (const auto& [name, rgb] : colours.defined)
    out += "\\definecolor{" + name + "}{RGB}{" + std::to_string(rgb.r) + "," + std::to_string(rgb.g) + "," +
           std::to_string(rgb.b) + "}\n";
  out += "\\begin{tikzpicture}[x=0.75pt, y=-0.75pt, line cap=round, line join=round]\n";
  out += "\\clip (0,0) rectangle (" + shortestDecimal(scene.width) + "," + shortestDecimal(scene.height) + ");\n";
  for (const auto& line : body) out += line + "\n";
  out += "\\end{tikzpicture}\n";
  return out;
}

}  // namespace vellumo
