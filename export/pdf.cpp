#include "export/pdf.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/shortest.h"
#include "engine/utf8.h"
#include "export/finite_scene.h"
#include "export/writer_text.h"

namespace vellumo {

std::string pdfNumber(double v) { return roundedText(v, 2); }

namespace {

// Dash lengths and widths keep their own digits; PDF has no exponent notation.
std::string pdfReal(double v) {
  if (!std::isfinite(v)) return "0";
  std::string s = shortestDecimal(v == 0 ? 0.0 : v);
  return s.find_first_of("eE") == std::string::npos ? s : roundedText(v, 6);
}

std::string rgbText(const Rgb& c) {
  return pdfNumber(c.r / 255.0) + " " + pdfNumber(c.g / 255.0) + " " + pdfNumber(c.b / 255.0);
}

// The Symbol font's code of a character WinAnsi lacks: Greek letters and the
// mathematical signs exam labels use ("√2", "≤"), or 0.
unsigned char symbolByte(char32_t c) {
  static const std::u32string from = U"αβγδεζηθικλμνξοπρςστυφχψωΓΔΘΛΞΠΣΦΨΩ√≤≥≠∞≈∫→∈∠⊥∂∇";
  static const char* to = "abgdezhqiklmnxoprVstufcywGDQLXPSFYW\xD6\xA3\xB3\xB9\xA5\xBB\xF2\xAE\xCE\xD0\x5E\xB6\xD1";
  auto i = from.find(c);
  return i == std::u32string::npos ? 0 : static_cast<unsigned char>(to[i]);
}

int charWidth(char32_t c, bool times) {
  if (c >= '0' && c <= '9') return times ? 500 : 556;
  switch (c) {
    case ' ':
    case '.':
    case ',':
      return times ? 250 : 278;
    case '(':
    case ')':
    case '-':
      return 333;
    case '+':
    case '=':
    case '<':
    case '>':
      return 564;
    case U'−':
      return times ? 500 : 556;
    case 'i':
    case 'j':
    case 'l':
    case 't':
      return 278;
    case 'f':
    case 'r':
    case 's':
      return times ? 350 : 400;
    case 'm':
    case 'w':
      return 760;
    default:
      break;
  }
  if (c >= 'a' && c <= 'z') return times ? 480 : 540;
  if (c >= 'A' && c <= 'Z') return 680;
  return 600;
}

void segmentsPath(std::string& p, const std::vector<double>& segs) {
  for (size_t i = 0; i + 3 < segs.size(); i += 4)
    p += pdfNumber(segs[i]) + " " + pdfNumber(segs[i + 1]) + " m " + pdfNumber(segs[i + 2]) + " " +
         pdfNumber(segs[i + 3]) + " l ";
}

void polylinePath(std::string& p, const Polyline& line, bool closed) {
  if (line.size() < 2) return;
  p += pdfNumber(line[0]) + " " + pdfNumber(line[1]) + " m ";
  for (size_t i = 2; i + 1 < line.size(); i += 2) p += pdfNumber(line[i]) + " " + pdfNumber(line[i + 1]) + " l ";
  if (closed) p += "h ";
}

struct Piece {
  std::string text;
  bool greek = false;
};

// Maximal pieces of Symbol-font characters and of other text.
std::vector<Piece> pieces(const std::string& run) {
  std::vector<Piece> out;
  std::u32string cps = codePoints(run);
  size_t i = 0;
  while (i < cps.size()) {
    bool symbol = symbolByte(cps[i]) != 0;
    size_t j = i;
    while (j < cps.size() && (symbolByte(cps[j]) != 0) == symbol) ++j;
    std::string text;
    for (size_t k = i; k < j; ++k) text += encodeUtf8(cps[k]);
    out.push_back({text, symbol});
    i = j;
  }
  return out;
}

// The file: header, numbered objects, the cross-reference table and the trailer.
std::string assemble(std::string out, const std::vector<std::string>& objects) {
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char buf[32];
  for (size_t off : offsets) {
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    out += buf;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace

double textWidthPdf(const std::string& text, double size, bool times) {
  double units = 0;
  for (char32_t c : codePoints(text)) units += charWidth(c, times);
  return units / 1000 * size;
}

namespace {

// A PDF string literal of single-byte characters.
std::string pdfLiteral(const std::string& bytes) {
  std::string out = "(";
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

}  // namespace

std::string pdfString(const std::string& text) {
  std::string bytes;
  for (char32_t c : codePoints(text)) {
    if (c == U'−') bytes += static_cast<char>(150);
    else if (c > 255) bytes += '?';
    else bytes += static_cast<char>(c);
  }
  return pdfLiteral(bytes);
}

std::string symbolString(const std::string& text) {
  std::string out;
  for (char32_t c : codePoints(text)) {
    unsigned char s = symbolByte(c);
    out += s ? static_cast<char>(s) : '?';
  }
  return pdfLiteral(out);
}

std::string writePdf(const Scene& input, const FigureTheme& theme, const ColourResolver& resolver) {
  const Scene scene = finiteScene(input);
  const bool exam = scene.style == "exam";
  const ColourResolver resolve = resolver ? resolver : themeResolver(theme.background);
  std::vector<std::string> lines;
  lines.push_back("0.75 0 0 -0.75 0 " + pdfNumber(0.75 * scene.height) + " cm");
  if (theme.background)
    if (auto bg = resolve(*theme.background))
      lines.push_back(rgbText(*bg) + " rg 0 0 " + pdfNumber(scene.width) + " " + pdfNumber(scene.height) + " re f");
  auto stroke = [&](const std::string& path, const std::string& colour, double width, const std::string& dash) {
    if (path.empty()) return;
    auto c = resolve(colour);
    if (!c) return;
    lines.push_back(rgbText(*c) + " RG " + pdfNumber(width) + " w [" + dash + "] 0 d " + path + "S");
  };
  auto segStroke = [&](const std::vector<double>& segs, const std::string& colour, double width,
                       const std::string& dash) {
    std::string p;
    segmentsPath(p, segs);
    stroke(p, colour, width, dash);
  };
  segStroke(scene.gridMinor, theme.gridMinor, 1, "");
  segStroke(scene.gridMajor, theme.gridMajor, 1, "");
  for (const auto& f : scene.fills) {
    std::string p;
    for (const auto& poly : f.polys) polylinePath(p, poly, true);
    for (size_t i = 0; i + 3 < f.rects.size(); i += 4)
      p += pdfNumber(f.rects[i]) + " " + pdfNumber(f.rects[i + 1]) + " " + pdfNumber(f.rects[i + 2]) + " " +
           pdfNumber(f.rects[i + 3]) + " re ";
    if (p.empty()) continue;
    auto c = resolve(exam ? theme.ink : f.color.value_or(theme.seriesColour(f.series)));
    if (!c) continue;
    lines.push_back("/Fill gs " + rgbText(*c) + " rg " + p + "f /Opaque gs");
  }
  segStroke(scene.axes, theme.ink, theme.axisWidth, "");
  segStroke(scene.ticks, theme.ink, theme.axisWidth, "");
  const auto ink = resolve(theme.ink);
  if (ink)
    for (const auto& a : scene.arrows) {
      auto n = [](double v) { return pdfNumber(v); };
      std::string p = a.dir == "right"
                          ? n(a.x) + " " + n(a.y) + " m " + n(a.x - 9) + " " + n(a.y - 3.5) + " l " + n(a.x - 7) + " " +
                                n(a.y) + " l " + n(a.x - 9) + " " + n(a.y + 3.5) + " l h"
                          : n(a.x) + " " + n(a.y) + " m " + n(a.x - 3.5) + " " + n(a.y + 9) + " l " + n(a.x) + " " +
                                n(a.y + 7) + " l " + n(a.x + 3.5) + " " + n(a.y + 9) + " l h";
      lines.push_back(rgbText(*ink) + " rg " + p + " f");
    }
  segStroke(scene.guides, theme.ink, 0.8, "3 3");
  lines.push_back("1 J 1 j");
  bool dashed = false;
  for (const auto& k : scene.curves) {
    std::string p;
    for (const auto& line : k.lines) polylinePath(p, line, false);
    segmentsPath(p, k.segs);
    double w = k.width ? *k.width : theme.curveWidth * k.weight.value_or(1);
    std::string colour = exam || k.ink ? theme.ink : k.color.value_or(theme.seriesColour(k.series));
    std::string dash;
    for (double d : dashPattern(k, exam, w)) {
      if (!dash.empty()) dash += ' ';
      dash += pdfReal(d);
    }
    if (!dash.empty() && !p.empty()) dashed = true;
    stroke(p, colour, w, dash);
  }
  // The dash is part of the graphics state: without this the last dashed curve
  // would also dash the outlines of open points and the label halos.
  if (dashed) lines.push_back("[] 0 d");
  const std::string openFill = theme.background ? *theme.background : theme.halo ? *theme.halo : "#ffffff";
  for (const auto& pt : scene.points) {
    std::string colour = exam         ? theme.ink
                         : pt.color   ? *pt.color
                         : pt.colored ? theme.seriesColour(pt.series)
                                      : theme.ink;
    auto c = resolve(colour);
    if (!c) continue;
    double r = pt.open ? (exam ? 3 : 4.5) : (exam ? 2.6 : 4.5), k = 0.5523 * r, x = pt.x, y = pt.y;
    auto P = [](double a, double b) { return pdfNumber(a) + " " + pdfNumber(b) + " "; };
    std::string circle = P(x + r, y) + "m " + P(x + r, y + k) + P(x + k, y + r) + P(x, y + r) + "c " + P(x - k, y + r) +
                         P(x - r, y + k) + P(x - r, y) + "c " + P(x - r, y - k) + P(x - k, y - r) + P(x, y - r) + "c " +
                         P(x + k, y - r) + P(x + r, y - k) + P(x + r, y) + "c ";
    if (pt.open) {
      Rgb fill = resolve(openFill).value_or(Rgb{255, 255, 255});
      lines.push_back(rgbText(fill) + " rg " + rgbText(*c) + " RG " + pdfNumber(exam ? 1.2 : 2) + " w " + circle + "b");
    } else {
      lines.push_back(rgbText(*c) + " rg " + circle + "f");
    }
  }
  const auto halo = theme.halo ? resolve(*theme.halo) : std::nullopt;
  for (const auto& l : scene.labels) {
    bool screenTick = !exam && l.kind == "tick";
    auto colour = resolve(screenTick ? theme.muted : theme.ink);
    if (!colour) continue;
    double s = screenTick ? theme.fontSize - 3 : theme.fontSize;
    std::vector<MathRun> runs =
        exam && isMathLabel(l) ? mathRuns(l.text) : std::vector<MathRun>{{l.text, false, false}};
    double total = 0;
    for (const auto& run : runs) total += textWidthPdf(run.text, run.sup ? 0.7 * s : s, exam);
    double x = l.anchor == "middle" ? l.x - total / 2 : l.anchor == "end" ? l.x - total : l.x;
    double base = l.baseline == "top" ? l.y + 0.72 * s : l.baseline == "middle" ? l.y + 0.35 * s : l.y;
    std::string text;
    for (const auto& run : runs) {
      double size = run.sup ? 0.7 * s : s;
      double y = run.sup ? base - 0.35 * s : base;
      for (const auto& piece : pieces(run.text)) {
        const char* font = piece.greek ? "/F3" : run.italic ? "/F2" : "/F1";
        std::string g = std::string("BT ") + font + " " + pdfNumber(size) + " Tf 1 0 0 -1 " + pdfNumber(x) + " " +
                        pdfNumber(y) + " Tm";
        std::string str = piece.greek ? symbolString(piece.text) : pdfString(piece.text);
        if (halo && l.kind != "axis") text += rgbText(*halo) + " RG 3 w 1 Tr " + g + " " + str + " Tj ET ";
        text += rgbText(*colour) + " rg 0 Tr " + g + " " + str + " Tj ET ";
        x += textWidthPdf(piece.text, size, exam);
      }
    }
    if (!text.empty()) lines.push_back(text);
  }
  std::string content;
  for (size_t i = 0; i < lines.size(); ++i) content += (i ? "\n" : "") + lines[i];

  const std::string f1 = exam ? "Times-Roman" : "Helvetica", f2 = exam ? "Times-Italic" : "Helvetica-Oblique";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdfNumber(0.75 * scene.width) + " " +
          pdfNumber(0.75 * scene.height) +
          "] /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 9 0 R >> /ExtGState << /Fill 7 0 R /Opaque 8 0 R >> >> "
          "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /" + f1 + " /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /" + f2 + " /Encoding /WinAnsiEncoding >>",
      "<< /Type /ExtGState /ca " + pdfNumber(theme.fillOpacity) + " >>",
      "<< /Type /ExtGState /ca 1 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>",
  };
  return assemble("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", objects);
}

std::vector<std::uint8_t> rgbOfRgba(const std::uint8_t* rgba, size_t pixels) {
  std::vector<std::uint8_t> rgb(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {
    rgb[3 * i] = rgba[4 * i];
    rgb[3 * i + 1] = rgba[4 * i + 1];
    rgb[3 * i + 2] = rgba[4 * i + 2];
  }
  return rgb;
}

std::string writeRasterPdf(const std::string& zlibRgb, int canvasWidth, int canvasHeight, double figureWidth,
                           double figureHeight) {
  if (canvasWidth < 1 || canvasHeight < 1) throw std::invalid_argument("The image to put in the PDF is empty");
  checkFigureSize(figureWidth, figureHeight);
  if (zlibRgb.size() < 6) throw std::invalid_argument("The image data for the PDF is missing");
  const std::string pw = pdfNumber(figureWidth * 72 / 96), ph = pdfNumber(figureHeight * 72 / 96);
  const std::string content = "q " + pw + " 0 0 " + ph + " 0 0 cm /Im0 Do Q";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pw + " " + ph +
          "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>",
      "<< /Type /XObject /Subtype /Image /Width " + std::to_string(canvasWidth) + " /Height " +
          std::to_string(canvasHeight) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
          std::to_string(zlibRgb.size()) + " >>\nstream\n" + zlibRgb + "\nendstream",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  // The binary-marker comment is the UTF-8 text "%âãÏÓ" (9 bytes), as the interface writes it.
  return assemble("%PDF-1.4\n%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n", objects);
}

}  // namespace vellumo
