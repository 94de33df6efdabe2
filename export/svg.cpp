#include "export/svg.h"

#include <algorithm>
#include <cmath>

#include "engine/xml_escape.h"
#include "graph/viewport.h"

namespace vellumo {

std::string svgEscape(const std::string& text) { return escapeXmlText(text, false); }

std::string svgCoord(double v) {
  double r = std::floor(v * 100 + 0.5) / 100;
  if (r == 0) r = 0;
  return shortestDecimal(r);
}

std::string svgNumber(double v) { return shortestDecimal(v == 0 ? 0.0 : v); }

namespace {

std::string attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + svgEscape(value) + "\"";
}

void segmentsPath(std::string& d, const std::vector<double>& segs) {
  for (size_t i = 0; i + 3 < segs.size(); i += 4)
    d += "M" + svgCoord(segs[i]) + " " + svgCoord(segs[i + 1]) + "L" + svgCoord(segs[i + 2]) + " " +
         svgCoord(segs[i + 3]);
}

void polylinePath(std::string& d, const Polyline& line, bool closed) {
  if (line.size() < 2) return;
  d += "M" + svgCoord(line[0]) + " " + svgCoord(line[1]);
  for (size_t i = 2; i + 1 < line.size(); i += 2) d += "L" + svgCoord(line[i]) + " " + svgCoord(line[i + 1]);
  if (closed) d += "Z";
}

const char* baselineOf(const std::string& b) {
  if (b == "top") return "hanging";
  if (b == "middle") return "central";
  return "alphabetic";
}

}  // namespace

std::string writeSvg(const Scene& scene, const FigureTheme& theme, const std::string& extra) {
  const bool exam = scene.style == "exam";
  std::vector<std::string> els;
  const std::string W = svgNumber(scene.width), H = svgNumber(scene.height);
  els.push_back("<svg" + attr("xmlns", "http://www.w3.org/2000/svg") + attr("width", W) + attr("height", H) +
                attr("viewBox", "0 0 " + W + " " + H) + attr("font-family", theme.font) +
                attr("font-size", svgNumber(theme.fontSize)) + ">");
  if (theme.background)
    els.push_back("<rect" + attr("width", "100%") + attr("height", "100%") + attr("fill", *theme.background) + "/>");
  if (!extra.empty()) els.push_back(extra);
  auto strokePath = [&](const std::vector<double>& segs, const std::string& colour, const std::string& width) {
    std::string d;
    segmentsPath(d, segs);
    return "<path" + attr("d", d) + attr("stroke", colour) + attr("stroke-width", width) + attr("fill", "none") + "/>";
  };
  if (!scene.gridMinor.empty()) els.push_back(strokePath(scene.gridMinor, theme.gridMinor, "1"));
  if (!scene.gridMajor.empty()) els.push_back(strokePath(scene.gridMajor, theme.gridMajor, "1"));
  for (const auto& f : scene.fills) {
    std::string d;
    for (const auto& p : f.polys) polylinePath(d, p, true);
    for (size_t i = 0; i + 3 < f.rects.size(); i += 4)
      d += "M" + svgCoord(f.rects[i]) + " " + svgCoord(f.rects[i + 1]) + "h" + svgCoord(f.rects[i + 2]) + "v" +
           svgCoord(f.rects[i + 3]) + "h" + svgCoord(-f.rects[i + 2]) + "Z";
    std::string colour = exam ? theme.ink : f.color.value_or(theme.seriesColour(f.series));
    double opacity = f.opacity.value_or(theme.fillOpacity);
    els.push_back("<path" + attr("d", d) + attr("fill", colour) + attr("fill-opacity", svgNumber(opacity)) +
                  attr("stroke", "none") + "/>");
  }
  els.push_back(strokePath(scene.axes, theme.ink, svgNumber(theme.axisWidth)));
  if (!scene.ticks.empty()) els.push_back(strokePath(scene.ticks, theme.ink, svgNumber(theme.axisWidth)));
  for (const auto& a : scene.arrows) {
    std::string d = "M" + svgCoord(a.x) + " " + svgCoord(a.y) +
                    (a.dir == "right" ? "l-9 -3.5l2 3.5l-2 3.5Z" : "l-3.5 9l3.5 -2l3.5 2Z");
    els.push_back("<path" + attr("d", d) + attr("fill", theme.ink) + "/>");
  }
  if (!scene.guides.empty()) {
    std::string d;
    segmentsPath(d, scene.guides);
    els.push_back("<path" + attr("d", d) + attr("stroke", theme.ink) + attr("stroke-width", "0.8") +
                  attr("stroke-dasharray", "3 3") + attr("fill", "none") + "/>");
  }
  for (const auto& c : scene.curves) {
    std::string d;
    for (const auto& line : c.lines) polylinePath(d, line, false);
    segmentsPath(d, c.segs);
    if (d.empty()) continue;
    double w = c.width ? *c.width : theme.curveWidth * c.weight.value_or(1);
    std::string colour = exam || c.ink ? theme.ink : c.color.value_or(theme.seriesColour(c.series));
    std::string el = "<path" + attr("d", d) + attr("stroke", colour) + attr("stroke-width", svgNumber(w)) +
                     attr("fill", "none") + attr("stroke-linejoin", "round") + attr("stroke-linecap", "round");
    auto dash = dashPattern(c, exam, w);
    if (!dash.empty()) {
      std::string list;
      for (size_t i = 0; i < dash.size(); ++i) list += (i ? " " : "") + svgNumber(dash[i]);
      el += attr("stroke-dasharray", list);
    }
    els.push_back(el + "/>");
  }
  const std::string openFill = theme.background ? *theme.background : theme.halo ? *theme.halo : "#ffffff";
  for (const auto& p : scene.points) {
    std::string colour = exam ? theme.ink : p.color ? *p.color : p.colored ? theme.seriesColour(p.series) : theme.ink;
    if (p.open) {
      els.push_back("<circle" + attr("cx", svgCoord(p.x)) + attr("cy", svgCoord(p.y)) +
                    attr("r", svgNumber(exam ? 3 : 4.5)) + attr("fill", openFill) + attr("stroke", colour) +
                    attr("stroke-width", svgNumber(exam ? 1.2 : 2)) + "/>");
    } else {
      els.push_back("<circle" + attr("cx", svgCoord(p.x)) + attr("cy", svgCoord(p.y)) +
                    attr("r", svgNumber(exam ? 2.6 : 4.5)) + attr("fill", colour) + "/>");
    }
  }
  for (const auto& l : scene.labels) {
    bool screenTick = !exam && l.kind == "tick";
    std::string colour = screenTick ? theme.muted : theme.ink;
    std::string halo;
    if (theme.halo && l.kind != "axis")
      halo = attr("stroke", *theme.halo) + attr("stroke-width", "3") + attr("stroke-linejoin", "round") +
             attr("paint-order", "stroke");
    std::optional<FractionParts> fp;
    if (exam) fp = fractionParts(l);
    if (fp) {
      double lsz = theme.fontSize;
      double u = std::round(0.85 * lsz);
      double w = static_cast<double>(std::max(textLength(fp->numerator), textLength(fp->denominator))) * u * 0.55 + 4;
      double sw = fp->sign.empty() ? 0 : 0.6 * lsz;
      double p = sw + w;
      double m = 2 * u + 4;
      double cy = l.baseline == "top" ? l.y + m / 2 : l.baseline == "bottom" ? l.y - m / 2 : l.y;
      double g = l.anchor == "start" ? l.x : l.anchor == "middle" ? l.x - p / 2 : l.x - p;
      double xc = g + sw + w / 2;
      std::string common = attr("font-family", theme.mathFont) + attr("fill", colour) + halo;
      if (!fp->sign.empty())
        els.push_back("<text" + attr("x", svgCoord(g)) + attr("y", svgCoord(cy + 0.32 * lsz)) + common + ">" +
                      svgEscape(fp->sign) + "</text>");
      els.push_back("<text" + attr("x", svgCoord(xc)) + attr("y", svgCoord(cy - 3)) + attr("text-anchor", "middle") +
                    attr("font-size", svgNumber(u)) + common + ">" + svgEscape(fp->numerator) + "</text>");
      els.push_back("<text" + attr("x", svgCoord(xc)) + attr("y", svgCoord(cy + 2 + 0.78 * u)) +
                    attr("text-anchor", "middle") + attr("font-size", svgNumber(u)) + common + ">" +
                    svgEscape(fp->denominator) + "</text>");
      els.push_back("<rect" + attr("x", svgCoord(g + sw)) + attr("y", svgCoord(cy - 0.5)) + attr("width", svgCoord(w)) +
                    attr("height", "1") + attr("fill", colour) + "/>");
      continue;
    }
    std::string base = attr("x", svgCoord(l.x)) + attr("y", svgCoord(l.y)) + attr("text-anchor", l.anchor) +
                       attr("dominant-baseline", baselineOf(l.baseline)) + attr("fill", colour) + halo;
    if (exam && isMathLabel(l)) {
      std::string content;
      bool prevSup = false;
      for (const auto& run : mathRuns(l.text)) {
        std::string t = "<tspan";
        if (run.italic) t += attr("font-style", "italic");
        if (run.sup) t += attr("baseline-shift", "super") + attr("font-size", "70%");
        else if (prevSup) t += attr("baseline-shift", "baseline");
        t += attr("font-family", theme.mathFont) + ">" + svgEscape(run.text) + "</tspan>";
        content += t;
        prevSup = run.sup;
      }
      els.push_back("<text" + base + ">" + content + "</text>");
      continue;
    }
    if (screenTick) base += attr("font-size", svgNumber(theme.fontSize - 3));
    els.push_back("<text" + base + ">" + svgEscape(l.text) + "</text>");
  }
  els.push_back("</svg>");
  std::string out;
  for (size_t i = 0; i < els.size(); ++i) {
    if (i) out += "\n";
    out += els[i];
  }
  return out;
}

}  // namespace vellumo
