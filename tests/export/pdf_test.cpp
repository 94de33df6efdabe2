#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/colour.h"
#include "export/pdf.h"
#include "export/theme.h"

namespace vellumo {
namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The content stream of object 4.
std::string content(const std::string& pdf) {
  auto start = pdf.find("stream\n") + 7;
  return pdf.substr(start, pdf.find("\nendstream") - start);
}

// Every object's recorded offset points at its "n 0 obj", startxref at "xref",
// and every stream's /Length is its byte count.
void expectWellFormed(const std::string& pdf, int objects) {
  auto xref = pdf.rfind("\nxref\n") + 1;
  ASSERT_NE(xref, std::string::npos);
  auto sx = pdf.rfind("startxref\n");
  EXPECT_EQ(std::stoul(pdf.substr(sx + 10)), xref);
  EXPECT_EQ(pdf.substr(xref, 5 + 2 + std::to_string(objects + 1).size()), "xref\n0 " + std::to_string(objects + 1));
  size_t line = pdf.find('\n', pdf.find('\n', xref) + 1) + 1;  // after "0000000000 65535 f "
  line = pdf.find('\n', line) + 1;
  for (int n = 1; n <= objects; ++n, line += 20) {
    size_t off = std::stoul(pdf.substr(line, 10));
    EXPECT_EQ(pdf.substr(line + 10, 10), " 00000 n \n");
    EXPECT_EQ(pdf.substr(off, std::to_string(n).size() + 6), std::to_string(n) + " 0 obj") << n;
  }
  for (size_t at = pdf.find("/Length "); at != std::string::npos; at = pdf.find("/Length ", at + 1)) {
    size_t n = std::stoul(pdf.substr(at + 8));
    size_t start = pdf.find("stream\n", at) + 7;
    EXPECT_EQ(pdf.substr(start + n, 10), "\nendstream");
  }
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

Scene sample(const std::string& style) {
  Scene s;
  s.width = 200;
  s.height = 100;
  s.style = style;
  s.axes = {0, 50, 200, 50, 100, 0, 100, 100};
  s.arrows = {{200, 50, "right"}};
  SceneFill f;
  f.polys = {{10, 10, 20, 10, 20, 20}};
  f.opacity = 0.5;
  s.fills.push_back(f);
  SceneCurve c;
  c.lines = {{0, 0, 10, 10, 20, 5}};
  c.dashed = true;
  s.curves.push_back(c);
  s.points.push_back({"p", 30, 40, 0, false, true, std::nullopt});
  s.labels.push_back({50, 60, "−2", "tick", "middle", "top", std::nullopt});
  return s;
}

TEST(PdfText, NumbersHaveTwoDecimalsHalvesUp) {
  const std::vector<std::pair<double, std::string>> cases = {{0, "0"},
                                                             {2, "2"},
                                                             {0.125, "0.13"},
                                                             {-0.125, "-0.12"},
                                                             {1.5, "1.5"},
                                                             {-0.001, "0"},
                                                             {123.456, "123.46"},
                                                             {600, "600"},
                                                             {1e7, "10000000"},
                                                             {std::numeric_limits<double>::quiet_NaN(), "0"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(pdfNumber(v), text) << v;
}

TEST(PdfText, WidthsFollowTheStandardMetrics) {
  struct Case {
    std::string text;
    double size;
    bool times;
    double width;
  };
  const std::vector<Case> cases = {
      {"−2", 15, true, 15},      // (500 + 500) / 1000 · 15
      {"−2", 10, false, 11.12},  // (556 + 556) / 1000 · 10
      {"y = x", 10, true, 4.8 + 2.5 + 5.64 + 2.5 + 4.8},
      {"Aπ", 10, true, 6.8 + 6},
      {"fils", 1, false, 0.4 + 0.278 + 0.278 + 0.4},
      {"", 15, true, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(textWidthPdf(c.text, c.size, c.times), c.width, 1e-9) << c.text;
}

TEST(PdfText, StringsUseWinAnsiAndEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"−2",
       "(\x96"
       "2)"},  // the minus sign is the en dash byte 150
      {"f(x)", "(f\\(x\\))"},
      {"a\\b", "(a\\\\b)"},
      {"é", "(\xE9)"},
      {"가", "(?)"},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(pdfString(text), literal) << text;
  EXPECT_EQ(symbolString("απθω"), "(apqw)");
  EXPECT_EQ(symbolString("√≤"), "(\xD6\xA3)");
}

TEST(Pdf, FileStructureAndFonts) {
  std::string exam = writePdf(sample("exam"), examTheme());
  expectWellFormed(exam, 9);
  EXPECT_EQ(exam.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  EXPECT_TRUE(contains(exam, "/BaseFont /Times-Roman /Encoding /WinAnsiEncoding"));
  EXPECT_TRUE(contains(exam, "/BaseFont /Times-Italic"));
  EXPECT_TRUE(contains(exam, "/F3 9 0 R"));
  EXPECT_TRUE(contains(exam, "9 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"));
  EXPECT_TRUE(contains(exam, "/MediaBox [0 0 150 75]"));
  std::string screen = writePdf(sample("screen"), screenTheme(false, true));
  expectWellFormed(screen, 9);
  EXPECT_TRUE(contains(screen, "/BaseFont /Helvetica "));
  EXPECT_TRUE(contains(screen, "/BaseFont /Helvetica-Oblique"));
  EXPECT_TRUE(contains(screen, "/ca 0.16 >>"));
}

TEST(Pdf, ContentFollowsTheLayers) {
  std::string c = content(writePdf(sample("exam"), examTheme()));
  EXPECT_EQ(c.substr(0, c.find('\n')), "0.75 0 0 -0.75 0 75 cm");
  EXPECT_TRUE(contains(c, "\n1 1 1 rg 0 0 200 100 re f\n"));
  // Fills use the theme's opacity through /Fill, never the fill's own 0.5.
  EXPECT_TRUE(contains(c, "/Fill gs 0 0 0 rg 10 10 m 20 10 l 20 20 l h f /Opaque gs"));
  EXPECT_TRUE(contains(c, "0 0 0 RG 1 w [] 0 d 0 50 m 200 50 l 100 0 m 100 100 l S"));
  EXPECT_TRUE(contains(c, "0 0 0 rg 200 50 m 191 46.5 l 193 50 l 191 53.5 l h f"));
  EXPECT_TRUE(contains(c, "0 0 0 RG 1.4 w [5 4] 0 d 0 0 m 10 10 l 20 5 l S"));
  // An open exam point: white inside, 1.2 px black outline, radius 3.
  EXPECT_TRUE(contains(c, "1 1 1 rg 0 0 0 RG 1.2 w 33 40 m 33 41.66 "));
  // "−2" centred at 50 in Times 15: width 15, so it starts at 42.5; top baseline 60 + 0.72 · 15.
  EXPECT_TRUE(contains(c,
                       "1 1 1 RG 3 w 1 Tr BT /F1 15 Tf 1 0 0 -1 42.5 70.8 Tm (\x96"
                       "2) Tj ET "));
  EXPECT_TRUE(contains(c,
                       "0 0 0 rg 0 Tr BT /F1 15 Tf 1 0 0 -1 42.5 70.8 Tm (\x96"
                       "2) Tj ET"));
  EXPECT_LT(c.find("1 J 1 j"), c.find("[5 4] 0 d"));
}

TEST(Pdf, TheDashOfTheLastCurveDoesNotReachPointsAndHalos) {
  std::string c = content(writePdf(sample("exam"), examTheme()));
  auto dashed = c.find("[5 4] 0 d");
  auto reset = c.find("[] 0 d", dashed);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(reset, c.find(" b\n", dashed));  // the open point's outline
}

TEST(Pdf, ExamLabelsAreSetInRunsWithGreekInSymbol) {
  Scene s = sample("exam");
  s.labels = {{10, 20, "y = 2^x + π", "curve", "start", "bottom", std::nullopt}};
  std::string c = content(writePdf(s, examTheme()));
  EXPECT_TRUE(contains(c, "BT /F2 15 Tf 1 0 0 -1 10 20 Tm (y) Tj ET"));
  // After "y" (Times italic 480 · 15) comes the upright " = 2".
  EXPECT_TRUE(contains(c, "BT /F1 15 Tf 1 0 0 -1 17.2 20 Tm ( = 2) Tj ET"));
  // The superscript at 0.7 · 15 = 10.5, raised by 0.35 · 15, after " = 2" (1564 · 15 / 1000).
  EXPECT_TRUE(contains(c, "BT /F2 10.5 Tf 1 0 0 -1 40.66 14.75 Tm (x) Tj ET"));
  EXPECT_TRUE(contains(c, "BT /F3 15 Tf"));
  EXPECT_TRUE(contains(c, "(p) Tj ET"));
}

TEST(Pdf, ScreenColoursAreResolvedOverThePaper) {
  FigureTheme t = screenTheme(false, true);
  Scene s = sample("screen");
  s.gridMinor = {0, 0, 0, 100};
  std::string c = content(writePdf(s, t));
  Rgb grid = resolveColour(t.gridMinor, t.background);
  EXPECT_GE(grid.r, 235);  // alpha 0.06 over white: a very light grey
  EXPECT_LT(grid.r, 255);
  EXPECT_TRUE(contains(c, pdfNumber(grid.r / 255.0) + " " + pdfNumber(grid.g / 255.0)));
}

TEST(Pdf, BadScenesGiveValidFilesOrClearErrors) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  Scene s = sample("screen");
  s.curves[0].lines = {{0, 0, nan, 5, 10, 10, 1e300, 20, 30, -1e300, inf, 0}};
  s.points.push_back({"q", nan, 1, 0, false, false, std::nullopt});
  s.labels.push_back({1e300, 5, "far", "point", "start", "top", std::nullopt});
  s.fills[0].rects = {0, 0, nan, 10, 5, 5, 1e300, 1e300};
  std::string pdf = writePdf(s, screenTheme(false, true));
  expectWellFormed(pdf, 9);
  std::string c = content(pdf);
  for (const char* bad : {"nan", "inf", "e+", "e-"}) EXPECT_FALSE(contains(c, bad)) << bad;
  // NaN breaks the polyline; 1e300 is clamped 4000 px beyond the edge.
  EXPECT_TRUE(contains(c, " 10 10 m 4200 20 l 30 -4000 l S"));

  Scene empty;
  empty.width = 10;
  empty.height = 10;
  expectWellFormed(writePdf(empty, examTheme()), 9);
  for (auto [w, h] : std::vector<std::pair<double, double>>{{0, 0}, {nan, 10}, {10, 1e300}}) {
    Scene z;
    z.width = w;
    z.height = h;
    EXPECT_THROW(writePdf(z, examTheme()), std::invalid_argument);
  }
}

TEST(RasterPdf, WrapsTheCompressedImage) {
  const std::string stream =
      "x\x9c"
      "fakedata";
  std::string pdf = writeRasterPdf(stream, 3200, 2400, 800, 600);
  expectWellFormed(pdf, 5);
  EXPECT_EQ(pdf.substr(0, 19), "%PDF-1.4\n%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n");  // a 9-byte second line
  EXPECT_TRUE(contains(pdf, "/MediaBox [0 0 600 450]"));
  EXPECT_TRUE(contains(pdf,
                       "/Width 3200 /Height 2400 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter "
                       "/FlateDecode /Length 10 >>\nstream\n" +
                           stream + "\nendstream"));
  EXPECT_TRUE(contains(pdf, "q 600 0 0 450 0 0 cm /Im0 Do Q"));
  EXPECT_THROW(writeRasterPdf(stream, 0, 0, 800, 600), std::invalid_argument);
  EXPECT_THROW(writeRasterPdf("", 4, 4, 1, 1), std::invalid_argument);
  std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(rgbOfRgba(rgba.data(), 2), (std::vector<std::uint8_t>{1, 2, 3, 5, 6, 7}));
}

TEST(Colour, TextsResolveOverTheBackground) {
  struct Case {
    std::string text;
    std::optional<std::string> background;
    Rgb rgb;
  };
  const std::vector<Case> cases = {
      {"#fff", std::nullopt, {255, 255, 255}},
      {"#336699", std::nullopt, {51, 102, 153}},
      {"#3A6", std::nullopt, {51, 170, 102}},
      {"rgba(0, 0, 0, 0.5)", std::nullopt, {128, 128, 128}},
      {"rgba(0, 0, 0, 0.5)", "#000000", {0, 0, 0}},
      {"rgb(10, 20, 30)", std::nullopt, {10, 20, 30}},
      {"oklch(100% 0 0)", std::nullopt, {255, 255, 255}},
      {"oklch(62.8% .2577 29.23)", std::nullopt, {255, 0, 0}},
      {"transparent", "#102030", {16, 32, 48}},
      {"nonsense", std::nullopt, {0, 0, 0}},
      {"#12345", std::nullopt, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveColour(c.text, c.background), c.rgb) << c.text;
  for (const char* t : {"transparent", "", "  ", "rgba(1, 2, 3, 0)", "rgb(1 2 3 / 0)", "oklch(50% .1 20/0)"})
    EXPECT_TRUE(isTransparentColour(t)) << t;
  for (const char* t : {"#000", "rgba(1, 2, 3, 0.5)", "oklch(50% .1 20)", "bogus"})
    EXPECT_FALSE(isTransparentColour(t)) << t;
}

}  // namespace
}  // namespace vellumo
