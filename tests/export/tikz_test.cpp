/*
 * These tests cover the TikZ writer: number formatting, labels turned into math or escaped LaTeX,
 * and whole pictures from small Scenes. The output of writeTikz is searched for exact lines. These
 * lines show colours named fig0, fig1 and so on in order of first use, and pixels scaled to 0.75
 * pt.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/tikz.h"

namespace vellumo {
namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// An empty 400 × 300 Scene in the given style.
Scene blank(const std::string& style) {
  Scene s;
  s.width = 400;
  s.height = 300;
  s.style = style;
  return s;
}

TEST(TikzText, NumbersHaveOneDecimalHalvesUp) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0"}, {3, "3"}, {0.25, "0.3"}, {-0.25, "-0.2"}, {0.05, "0.1"}, {-0.04, "0"}, {12.345, "12.3"}, {800, "800"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(tikzNumber(v), text) << v;
}

TEST(TikzText, ExamLabelsBecomeMathThatCompiles) {
  // mathRuns splits the label and tikzMath sets it as math. Operators such as ≤ and ≠ become
  // commands followed by a space, TeX special characters are escaped, and Hangul becomes "?".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"y = x^2", "y = x^{2}"},
      // An exponent of several runs is one superscript, never "^{2}^{x}".
      {"y = e^(2x)", "y = e^{2x}"},
      {"y = 2^(-x) + 1", "y = 2^{-x} + 1"},
      // Exam clean-up writes sqrt(2) as "√2": the digits go under the root.
      {"y = −√2x + π", "y = -\\sqrt{2}x + \\pi "},
      {"y = √x", "y = \\surd x"},
      {"y = sin(x)", "y = \\sin (x)"},
      {"y = log(x) + abs(x)", "y = \\log (x) + \\mathrm{abs}(x)"},
      {"r = 2cos(3θ)", "r = 2\\cos (3\\theta )"},
      {"y = a_1 x", "y = a\\_1 x"},
      {"y ≤ x ≠ 2", "y \\le  x \\ne  2"},
      {"50% & {x} # $", "50\\% \\& \\{x\\} \\# \\$"},
      {"y = 3·x°", "y = 3\\cdot x{}^{\\circ}"},
      {"y = 한", "y = ?"},
  };
  for (const auto& [label, math] : cases) EXPECT_EQ(tikzMath(mathRuns(label)), math) << label;
}

TEST(TikzText, PlainLabelsAreEscaped) {
  // Plain text escapes specials with text commands and sets math symbols inline in $…$. It keeps é
  // but turns Hangul into "?".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A (1, 2)", "A (1, 2)"},
      {"P_1 & Q", "P\\_1 \\& Q"},
      {"a\\b ~ ^", "a\\textbackslash{}b \\textasciitilde{} \\textasciicircum{}"},
      {"x < −2", "x \\textless{} $-$2"},
      {"café π", "café $\\pi $"},
      {"점 A", "? A"},
  };
  for (const auto& [text, latex] : cases) EXPECT_EQ(tikzText(text), latex) << text;
}

TEST(Tikz, DocumentFrameAndColoursInOrderOfFirstUse) {
  Scene s = blank("screen");
  s.gridMinor = {0, 0, 0, 300};
  s.axes = {0, 150, 400, 150};
  // With a background, fig0 is the white paper used by the first fill. The grid then takes fig1 at
  // 0.8 pt and the axes take fig2 at 0.9 pt.
  FigureTheme t = screenTheme(false, true);
  std::string tex = writeTikz(s, t);
  EXPECT_EQ(tex.substr(0, tex.find('\n')), "% A figure from the calculator. Needs \\usepackage{tikz} in the preamble.");
  EXPECT_TRUE(contains(tex,
                       "\\begin{tikzpicture}[x=0.75pt, y=-0.75pt, line cap=round, line join=round]\n"
                       "\\clip (0,0) rectangle (400,300);\n"
                       "\\fill[fig0] (0,0) rectangle (400,300);\n"
                       "\\draw[fig1, line width=0.8pt] (0,0) -- (0,300);\n"
                       "\\draw[fig2, line width=0.9pt] (0,150) -- (400,150);\n"
                       "\\end{tikzpicture}\n"));
  EXPECT_TRUE(contains(tex, "\\definecolor{fig0}{RGB}{255,255,255}\n\\definecolor{fig1}{RGB}{"));
  EXPECT_EQ(tex.back(), '\n');
  // The exam style draws no background; its transparent grid is left out.
  Scene e = blank("exam");
  e.gridMinor = {0, 0, 0, 300};
  EXPECT_FALSE(contains(writeTikz(e, examTheme()), "\\fill["));
  EXPECT_FALSE(contains(writeTikz(e, examTheme()), "\\draw["));
}

// The 20 points are broken after the 8th and the 16th, and each continuation line is indented by
// four spaces.
TEST(Tikz, LongPolylinesBreakTheirLineBeforeEvery8thPoint) {
  Scene s = blank("exam");
  SceneCurve c;
  c.lines.emplace_back();
  for (int i = 1; i <= 20; ++i) c.lines[0].insert(c.lines[0].end(), {double(i), 0});
  s.curves.push_back(c);
  std::string tex = writeTikz(s, examTheme());
  EXPECT_TRUE(contains(tex,
                       "\\draw[fig0, line width=1pt] (1,0) -- (2,0) -- (3,0) -- (4,0) -- (5,0) -- (6,0) -- "
                       "(7,0) -- (8,0) --\n    (9,0) -- (10,0)"));
  EXPECT_TRUE(contains(tex, "(16,0) --\n    (17,0) -- (18,0) -- (19,0) -- (20,0);\n"));
}

TEST(Tikz, FillsPointsDashesAndLabels) {
  Scene s = blank("screen");
  SceneFill f;
  f.polys = {{0, 0, 10, 0, 10, 10}};
  f.rects = {1, 2, 3, 4};
  f.opacity = 0.5;
  s.fills.push_back(f);
  SceneCurve k;
  k.lines = {{0, 0, 5, 5}};
  k.dash = "dashed";
  k.width = 4;
  s.curves.push_back(k);
  s.points.push_back({"p", 30, 40, 0, false, true, std::nullopt});
  s.points.push_back({"q", 50, 60, 0, false, false, std::nullopt});
  s.labels.push_back({5, 6, "−3", "tick", "end", "middle", std::nullopt});
  s.labels.push_back({7, 8, "P (1, 2)", "point", "start", "bottom", std::nullopt});
  // A dark screen theme with a background, so fig0 is dark paper.
  FigureTheme t = screenTheme(true, true);
  std::string tex = writeTikz(s, t);
  // The fill's own opacity applies in TikZ.
  EXPECT_TRUE(contains(tex, ", opacity=0.5] (0,0) -- (10,0) -- (10,10) -- cycle;"));
  EXPECT_TRUE(contains(tex, ", opacity=0.5] (1,2) rectangle ++(3,4);"));
  // Width 4 px = 3 pt; dashes 12.8 and 9.6 px.
  EXPECT_TRUE(contains(tex, ", line width=3pt, dash pattern=on 9.6pt off 7.2pt] (0,0) -- (5,5);"));
  // An open point is filled with the (dark) paper, fig0, like on screen.
  EXPECT_TRUE(contains(tex, "\\filldraw[fill=fig0, draw="));
  // Both points get a radius of 3.4 pt. Only the first has a line width of 1.5 pt with its fill
  // set to the paper.
  EXPECT_TRUE(contains(tex, ", line width=1.5pt] (30,40) circle[radius=3.4pt];"));
  EXPECT_TRUE(contains(tex, "] (50,60) circle[radius=3.4pt];"));
  // A tick label anchored at "end" becomes anchor east in \scriptsize math. A point label at start
  // and bottom becomes base west.
  EXPECT_TRUE(contains(tex, "\\node[anchor=east, inner sep=0pt, text="));
  EXPECT_TRUE(contains(tex, ", font=\\scriptsize] at (5,6) {$-3$};"));
  EXPECT_TRUE(contains(tex, "\\node[anchor=base west, inner sep=0pt, text=fig"));
  EXPECT_TRUE(contains(tex, "] at (7,8) {P (1, 2)};"));
}

TEST(Tikz, BadScenesGiveValidTextOrClearErrors) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Scene s = blank("exam");
  SceneCurve c;
  // The pairs are (0, 0), (NaN, NaN), (5, 5), (1e300, 7) and (9, 9).
  c.lines = {{0, 0, nan, nan, 5, 5, 1e300, 7, 9, 9}};
  s.curves.push_back(c);
  s.labels.push_back({nan, 0, "x", "axis", "start", "top", std::nullopt});
  std::string tex = writeTikz(s, examTheme());
  for (const char* bad : {"nan", "inf", "e+"}) EXPECT_FALSE(contains(tex, bad)) << bad;
  // The NaN pair splits the line, and the lone (0, 0) before it is not drawn. In this 400-wide
  // scene, 1e300 is written as 2400.
  EXPECT_TRUE(contains(tex, "(5,5) -- (2400,7) -- (9,9);"));
  // A label with x = NaN produces no node.
  EXPECT_FALSE(contains(tex, "\\node"));
  Scene big = blank("exam");
  big.width = 20000;
  // Both a width of 20000 and a height of 0 throw invalid_argument instead of producing text.
  EXPECT_THROW(writeTikz(big, examTheme()), std::invalid_argument);
  Scene none = blank("exam");
  none.height = 0;
  EXPECT_THROW(writeTikz(none, examTheme()), std::invalid_argument);
}

}  // namespace
}  // namespace vellumo
