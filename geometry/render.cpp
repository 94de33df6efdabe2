/*
 * Turns computed shapes and the label layer into a flat list of screen elements, then writes those
 * elements as SVG. Renderer walks the objects in order and maps each board point through the
 * caller's toScreen, rounding it to hundredths. It then stable-sorts by layer, so draw order
 * within a layer follows the order of insertion. geometryBoundingBox measures the board extent of
 * objects and their labels. exportGeometrySvg uses that box to size a page in centimetres, fills
 * in the render inputs with a theme and palette, refuses any non-finite element and builds the
 * document through geoElementsSvg.
 */
#include "geometry/render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/xml_escape.h"

namespace vellumo {

// Every attribute value and text run written into the SVG passes through here.
std::string escapeXml(const std::string& s) { return escapeXmlText(s, true); }

namespace {

// Rounds to hundredths, so 3.14159 gives 3.14. A value such as -0.001 rounds to -0, which the
// check turns into plain 0.
double round2(double v) {
  double r = std::round(v * 100) / 100;
  return r == 0 ? 0 : r;  // no "-0"
}

GeoVec round2(GeoVec p) { return {round2(p.x), round2(p.y)}; }

// Prints two decimals, then strips trailing zeros: 2.50 gives "2.5" and 3.00 gives "3". Text with
// no decimal point, such as "inf", is left as it is.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", round2(v));
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// Colour names "c1" to "c9" index this list in exportGeometrySvg, wrapping modulo its size.
const std::vector<std::string>& lightPalette() {
  // The light screen theme's curve colours 1–8, in sRGB.
  static const std::vector<std::string> p = {"#c9302d", "#1f68bc", "#1c8742", "#7a41af",
                                             "#d36c00", "#008585", "#bb2d8c", "#2e333d"};
  return p;
}

// Accepts only the seven-character #rrggbb form. "#abc", named colours and rgba() all fail.
bool isHexColour(const std::string& c) {
  return c.size() == 7 && c[0] == '#' &&
         std::all_of(c.begin() + 1, c.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
}

// Holds a reference to the caller's inputs, so it must not outlive them. run moves out_ away, so
// each Renderer is meant for a single run.
class Renderer {
 public:
  explicit Renderer(const GeoRenderInputs& in) : in_(in) {}

  std::vector<GeoElement> run() {
    // Missing objects, shapes or a missing screen transform produce no elements at all.
    if (!in_.objects || !in_.shapes || !in_.toScreen) return {};
    const GeoPaintTheme* th = in_.theme;
    for (const auto& o : *in_.objects) {
      auto it = in_.shapes->find(o.id);
      if (it == in_.shapes->end()) continue;
      drawObject(o, it->second, th);
    }
    // Layer marks, dots and labels are appended after every object. The stable sort below still
    // keeps each group in its own GeoLayer band.
    if (in_.layer) drawLayer(th);
    std::stable_sort(out_.begin(), out_.end(),
                     [](const GeoElement& a, const GeoElement& b) { return a.layer < b.layer; });
    return std::move(out_);
  }

 private:
  // Rounding every screen point here keeps the SVG numbers and the element data in agreement.
  GeoVec screen(GeoVec p) const { return round2(in_.toScreen(p)); }

  // Returns a reference into out_ that stays valid only until the next push_back. Each caller
  // finishes the element before adding another.
  GeoElement& add(GeoElementType type, GeoLayer layer, const std::string& role, const GeoObject& o) {
    GeoElement e;
    e.type = type;
    e.layer = layer;
    e.role = role;
    e.objectId = o.id;
    e.highlighted = in_.highlighted.count(o.id) > 0;
    out_.push_back(std::move(e));
    return out_.back();
  }

  // With a theme, the stroke is the object's colour or the theme line colour. A filled shape gets
  // its own colour at 0.14 opacity, or the theme fill. Without a theme, only coloured objects are
  // painted, with fill opacity 0.16. Otherwise the fields stay empty and geoElementsSvg supplies
  // defaults.
  void paintOutline(GeoElement& e, const std::optional<std::string>& colour, const GeoPaintTheme* th, bool filled) {
    if (th) {
      e.stroke = colour.value_or(th->line);
      e.strokeWidth = th->width;
      e.fill = "none";
      if (filled) {
        if (colour) {
          e.fill = *colour;
          e.fillOpacity = 0.14;
        } else {
          e.fill = th->fill;
        }
      }
    } else if (colour) {
      e.stroke = *colour;
      if (filled) {
        e.fill = *colour;
        e.fillOpacity = 0.16;
      }
    }
  }

  void drawObject(const GeoObject& o, const GeoShape& s, const GeoPaintTheme* th) {
    std::optional<std::string> colour = in_.colourOf ? in_.colourOf(o) : std::nullopt;
    switch (s.type) {
      case GeoShapeType::Polygon: {
        auto& e = add(GeoElementType::Polyline, GeoLayer::Fills, "polygon", o);
        for (GeoVec p : s.pts) e.pts.push_back(screen(p));
        e.closed = true;
        e.roundJoins = true;
        paintOutline(e, colour, th, true);
        break;
      }
      case GeoShapeType::Line: {
        // A line shape that comes from any kind other than segment, line or ray gets the
        // "built-line" role.
        bool own = o.kind == GeoKind::Segment || o.kind == GeoKind::Line || o.kind == GeoKind::Ray;
        auto& e = add(GeoElementType::Polyline, GeoLayer::Strokes,
                      !own                              ? "built-line"
                      : s.extent == LineExtent::Segment ? "segment"
                                                        : "line",
                      o);
        // A ray is pushed past b by in_.far, and a full line is pushed both ways.
        // exportGeometrySvg sets far to twice the box's width plus height, so the line runs beyond
        // the page.
        GeoVec u = unit(s.b - s.a);
        GeoVec a = s.a, b = s.b;
        if (s.extent != LineExtent::Segment) b = b + u * in_.far;
        if (s.extent == LineExtent::Line) a = a - u * in_.far;
        e.pts = {screen(a), screen(b)};
        e.roundCaps = true;
        paintOutline(e, colour, th, false);
        break;
      }
      case GeoShapeType::Circle: {
        auto& e = add(GeoElementType::Circle, GeoLayer::Strokes, "circle", o);
        e.c = screen(s.c);
        // Radii are scaled by board-to-screen units. At the export scale of about 37.8 px per
        // unit, r = 1 becomes 37.8.
        e.r = round2(s.r * in_.scale);
        paintOutline(e, colour, th, false);
        break;
      }
      case GeoShapeType::Ellipse: {
        auto& e = add(GeoElementType::Ellipse, GeoLayer::Strokes, "ellipse", o);
        e.c = screen(s.c);
        e.rx = round2(s.rx * in_.scale);
        e.ry = round2(s.ry * in_.scale);
        // Negated because the y flip to screen reverses the sense of rotation.
        e.rotate = round2(-s.rot);  // screen y points down
        paintOutline(e, colour, th, false);
        break;
      }
      case GeoShapeType::Path: {
        auto& e = add(GeoElementType::Polyline, s.closed ? GeoLayer::Fills : GeoLayer::Strokes,
                      s.closed ? "closed-path" : "path", o);
        for (GeoVec p : s.pts) e.pts.push_back(screen(p));
        e.closed = s.closed;
        e.roundJoins = true;
        e.roundCaps = true;
        paintOutline(e, colour, th, s.closed);
        break;
      }
      case GeoShapeType::Point: {
        // Anchor points are drawn only when their id is listed in shownAnchors.
        if (o.kind == GeoKind::Point && o.anchor && !in_.shownAnchors.count(o.id)) break;
        auto& e = add(GeoElementType::Circle, GeoLayer::Points, s.free ? "point-free" : "point-built", o);
        e.c = screen(s.at);
        if (th) {
          // With a theme, a point's radius is 1.8 times the stroke width; a width of 1.8 gives
          // 3.24.
          e.r = round2(th->width * 1.8);
          e.fill = colour.value_or(th->ink);
        } else {
          // Without a theme, free points are slightly larger than built ones.
          e.r = s.free ? 5 : 4;
          if (colour) e.fill = *colour;
        }
        break;
      }
      case GeoShapeType::Image: {
        auto& e = add(GeoElementType::Image, GeoLayer::Images, "image", o);
        // The image's top-left screen corner is its board corner with the smaller x and the larger
        // y, since board y points up.
        GeoVec tl = screen({s.c.x - s.w / 2, s.c.y + s.h / 2});
        e.x = tl.x;
        e.y = tl.y;
        e.w = round2(s.w * in_.scale);
        e.h = round2(s.h * in_.scale);
        e.href = s.src;
        e.opacity = s.opacity;
        break;
      }
      case GeoShapeType::Text: {
        auto& e = add(GeoElementType::Text, GeoLayer::Texts, "text", o);
        GeoVec p = screen(s.at);
        e.x = p.x;
        e.y = p.y;
        e.runs = {{s.text, false}};
        e.fontSize = round2(0.4 * in_.scale);
        if (th) {
          e.fill = th->ink;
          e.fontFamily = th->font;
        }
        break;
      }
      case GeoShapeType::Angle:
        break;  // drawn by its label-layer arcs
    }
  }

  const GeoObject* owner(const std::string& id) {
    if (byId_.empty())
      for (const auto& o : *in_.objects) byId_.emplace(o.id, &o);
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

  // Same as add, but takes the owner by id, since layer items carry only an owner string.
  GeoElement& addLayerElement(GeoElementType type, GeoLayer layer, const std::string& role,
                              const std::string& ownerId) {
    GeoElement e;
    e.type = type;
    e.layer = layer;
    e.role = role;
    e.objectId = ownerId;
    e.highlighted = in_.highlighted.count(ownerId) > 0;
    out_.push_back(std::move(e));
    return out_.back();
  }

  void drawLayer(const GeoPaintTheme* th) {
    for (const auto& l : in_.layer->lines) {
      // Filled marks such as arrowheads get ink fill and no stroke. Open marks get rounded strokes
      // at 0.85 of the theme width.
      auto& e = addLayerElement(GeoElementType::Polyline, GeoLayer::Marks, l.fill ? "mark-fill" : "mark", l.owner);
      for (GeoVec p : l.pts) e.pts.push_back(screen(p));
      e.closed = l.closed;
      if (l.fill) {
        if (th) {
          e.fill = th->ink;
          e.stroke = "none";
        }
      } else {
        e.roundCaps = e.roundJoins = true;
        if (th) {
          e.stroke = th->ink;
          e.strokeWidth = round2(th->width * 0.85);
          e.fill = "none";
        }
      }
    }
    for (const auto& d : in_.layer->dots) {
      auto& e = addLayerElement(GeoElementType::Circle, GeoLayer::Dots, "dot", d.owner);
      e.c = screen(d.at);
      if (th) {
        // A dot's radius is 1.4 times the width (2.52 for width 1.8), or a fixed 2.5 without a
        // theme.
        e.r = round2(th->width * 1.4);
        e.fill = th->ink;
      } else {
        e.r = 2.5;
      }
    }
    for (const auto& t : in_.layer->texts) {
      auto& e = addLayerElement(GeoElementType::Text, GeoLayer::Labels, "label", t.owner);
      GeoVec p = screen(t.at);
      double size = t.size * in_.scale;
      e.x = p.x;
      // SVG places text by its baseline, so y moves down 0.35 of the font size to centre the text
      // on t.at. A size of 0.36 at about 37.8 px per unit gives 13.6 px and a shift of about 4.76.
      e.y = round2(p.y + 0.35 * size);
      e.fontSize = round2(size);
      // Math labels split into italic and upright runs; other labels stay one upright run.
      e.runs = t.math ? labelTextRuns(t.text, t.italic) : std::vector<TextRun>{{t.text, false}};
      // data-key is written only when interactive labels are asked for.
      if (in_.interactiveLabels) e.labelKey = t.key;
      if (th) {
        e.fill = th->ink;
        e.fontFamily = th->font;
      }
    }
  }

  const GeoRenderInputs& in_;
  std::vector<GeoElement> out_;
  std::unordered_map<std::string, const GeoObject*> byId_;
};

// Only set values are written; an empty string, zero width, fill opacity 1 or false flags leave
// the attribute out.
void paintAttributes(std::string& out, const GeoElement& e) {
  if (!e.stroke.empty()) out += " stroke=\"" + escapeXml(e.stroke) + "\"";
  if (e.strokeWidth > 0) out += " stroke-width=\"" + num(e.strokeWidth) + "\"";
  if (!e.fill.empty()) out += " fill=\"" + escapeXml(e.fill) + "\"";
  if (e.fillOpacity != 1) out += " fill-opacity=\"" + num(e.fillOpacity) + "\"";
  if (e.roundCaps) out += " stroke-linecap=\"round\"";
  if (e.roundJoins) out += " stroke-linejoin=\"round\"";
}

}  // namespace

const GeoPaintTheme& geoNormalTheme() {
  static const GeoPaintTheme t{"#1a1d24", "#2b5fbf", "rgba(43, 95, 191, 0.10)",
                               "#ffffff", 1.8,       "'Times New Roman', KaTeX_Main, serif"};
  return t;
}

const GeoPaintTheme& geoExamTheme() {
  static const GeoPaintTheme t{"#000000", "#000000", "none",
                               "#ffffff", 1.4,       "'Times New Roman', KaTeX_Main, 'Nanum Myeongjo', serif"};
  return t;
}

std::vector<GeoElement> renderGeometry(const GeoRenderInputs& in) { return Renderer(in).run(); }

// Non-finite points are ignored. Circles take the square of their radius. Ellipses take the square
// of their larger radius, so any rotation still fits. Angle shapes add only their vertex. Labels,
// marks and dots count only if their owner is in objects; dots are not measured at all.
std::optional<GeoBox> geometryBoundingBox(const GeoObjects& objects, const GeoShapes& shapes, const LabelLayer& layer) {
  bool any = false;
  GeoBox box;
  auto add = [&](GeoVec p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!any) {
      box = {p.x, p.y, p.x, p.y};
      any = true;
      return;
    }
    box.x0 = std::min(box.x0, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x);
    box.y1 = std::max(box.y1, p.y);
  };
  std::unordered_set<std::string> ids;
  for (const auto& o : objects) {
    ids.insert(o.id);
    auto it = shapes.find(o.id);
    if (it == shapes.end()) continue;
    const GeoShape& s = it->second;
    switch (s.type) {
      case GeoShapeType::Point:
      case GeoShapeType::Text:
        add(s.at);
        break;
      case GeoShapeType::Line:
        add(s.a);
        add(s.b);
        break;
      case GeoShapeType::Polygon:
      case GeoShapeType::Path:
        for (GeoVec p : s.pts) add(p);
        break;
      case GeoShapeType::Circle:
        add(s.c - GeoVec{s.r, s.r});
        add(s.c + GeoVec{s.r, s.r});
        break;
      case GeoShapeType::Ellipse: {
        double m = std::max(s.rx, s.ry);
        add(s.c - GeoVec{m, m});
        add(s.c + GeoVec{m, m});
        break;
      }
      case GeoShapeType::Angle:
        add(s.v);
        break;
      case GeoShapeType::Image:
        add(s.c - GeoVec{s.w / 2, s.h / 2});
        add(s.c + GeoVec{s.w / 2, s.h / 2});
        break;
    }
  }
  for (const auto& t : layer.texts) {
    if (!ids.count(t.owner)) continue;
    // A rough text extent: "AB" at size 0.36 gives half = 0.36 × 2 × 0.3 = 0.216. The count is at
    // least 1, so empty text still adds a small square.
    double half = t.size * static_cast<double>(std::max<std::size_t>(1, characterCount(t.text))) * 0.3;
    add(t.at - GeoVec{half, half});
    add(t.at + GeoVec{half, half});
  }
  for (const auto& l : layer.lines)
    if (ids.count(l.owner))
      for (GeoVec p : l.pts) add(p);
  if (!any) return std::nullopt;
  return box;
}

// Elements are written in the order given. Unset fills are replaced on copies: open polylines,
// stroked circles and all ellipses get fill "none", so the SVG default black fill does not flood
// them. Unstroked point circles keep that default.
std::string geoElementsSvg(const std::vector<GeoElement>& elements) {
  std::string out;
  for (const auto& e : elements) {
    switch (e.type) {
      case GeoElementType::Polyline: {
        out += e.closed ? "<polygon" : "<polyline";
        out += " points=\"";
        for (std::size_t i = 0; i < e.pts.size(); ++i) {
          if (i) out += ' ';
          out += num(e.pts[i].x) + "," + num(e.pts[i].y);
        }
        out += "\"";
        GeoElement copy = e;
        if (copy.fill.empty() && !e.closed) copy.fill = "none";
        paintAttributes(out, copy);
        out += "/>\n";
        break;
      }
      case GeoElementType::Circle:
        out += "<circle cx=\"" + num(e.c.x) + "\" cy=\"" + num(e.c.y) + "\" r=\"" + num(e.r) + "\"";
        {
          GeoElement copy = e;
          if (copy.fill.empty() && !copy.stroke.empty()) copy.fill = "none";
          paintAttributes(out, copy);
        }
        out += "/>\n";
        break;
      case GeoElementType::Ellipse:
        out += "<ellipse cx=\"" + num(e.c.x) + "\" cy=\"" + num(e.c.y) + "\" rx=\"" + num(e.rx) + "\" ry=\"" +
               num(e.ry) + "\"";
        // The rotation turns about the ellipse's own centre.
        if (e.rotate != 0) out += " transform=\"rotate(" + num(e.rotate) + " " + num(e.c.x) + " " + num(e.c.y) + ")\"";
        {
          GeoElement copy = e;
          if (copy.fill.empty()) copy.fill = "none";
          paintAttributes(out, copy);
        }
        out += "/>\n";
        break;
      case GeoElementType::Image:
        out += "<image x=\"" + num(e.x) + "\" y=\"" + num(e.y) + "\" width=\"" + num(e.w) + "\" height=\"" + num(e.h) +
               "\" preserveAspectRatio=\"none\"";
        if (e.opacity != 1) out += " opacity=\"" + num(e.opacity) + "\"";
        out += " href=\"" + escapeXml(e.href) + "\"/>\n";
        break;
      case GeoElementType::Text: {
        out += "<text x=\"" + num(e.x) + "\" y=\"" + num(e.y) + "\" text-anchor=\"middle\"";
        if (e.fontSize > 0) out += " font-size=\"" + num(e.fontSize) + "\"";
        if (!e.fontFamily.empty()) out += " font-family=\"" + escapeXml(e.fontFamily) + "\"";
        if (!e.fill.empty()) out += " fill=\"" + escapeXml(e.fill) + "\"";
        if (!e.labelKey.empty()) out += " data-key=\"" + escapeXml(e.labelKey) + "\"";
        out += ">";
        for (const auto& run : e.runs) {
          // Italic runs become tspans, and upright runs are written as bare escaped text.
          if (run.italic) out += "<tspan font-style=\"italic\">" + escapeXml(run.text) + "</tspan>";
          else out += escapeXml(run.text);
        }
        out += "</text>\n";
        break;
      }
    }
  }
  return out;
}

std::optional<GeoSvg> exportGeometrySvg(const GeoObjects& objects, const GeoShapes& shapes, const LabelLayer& layer,
                                        const GeoExportOptions& options) {
  // With "only" set, the export covers those objects and their ancestors. Label items are kept
  // only when their owner is among them.
  GeoObjects chosen = options.only.empty() ? objects : withAncestors(objects, options.only);
  std::unordered_set<std::string> ids;
  for (const auto& o : chosen) ids.insert(o.id);
  LabelLayer part;
  for (const auto& t : layer.texts)
    if (ids.count(t.owner)) part.texts.push_back(t);
  for (const auto& l : layer.lines)
    if (ids.count(l.owner)) part.lines.push_back(l);
  for (const auto& d : layer.dots)
    if (ids.count(d.owner)) part.dots.push_back(d);

  auto box = geometryBoundingBox(chosen, shapes, part);
  if (!box) return std::nullopt;
  // A non-finite margin becomes 0, and a negative one is raised to 0.
  double margin = std::isfinite(options.margin) ? std::max(0.0, options.margin) : 0;
  box->x0 -= margin;
  box->y0 -= margin;
  box->x1 += margin;
  box->y1 += margin;
  // 96 px per inch over 2.54 cm per inch, so one board unit prints as one centimetre, about 37.8
  // px.
  const double scale = 96 / 2.54;
  double bw = box->x1 - box->x0, bh = box->y1 - box->y0;
  GeoSvg result;
  // Absurd figures are refused rather than written as a page of astronomical
  // size (100 000 px is over 26 m).
  constexpr double kMaxPixels = 1e5;
  if (!std::isfinite(bw * scale) || !std::isfinite(bh * scale) || bw * scale > kMaxPixels || bh * scale > kMaxPixels) {
    result.error = "The figure is too large to export: its objects lie too far apart";
    return result;
  }
  // Far from the origin the float spacing grows past the page's resolution
  // (0.01 cm) and shapes would be drawn out of place.
  double reach = std::max({std::fabs(box->x0), std::fabs(box->x1), std::fabs(box->y0), std::fabs(box->y1)});
  // With epsilon near 2.2e-16, a reach above about 4.5e13 is refused.
  if (reach * std::numeric_limits<double>::epsilon() > 0.01) {
    result.error = "The figure is too far from the origin to export: its coordinates are too large to draw precisely";
    return result;
  }
  // Sizes round up: 5 units gives 188.98, so 189 px. The lower clamp of 1 keeps a single point's
  // zero-size box from making an empty page.
  result.width = static_cast<int>(std::clamp(std::ceil(bw * scale), 1.0, kMaxPixels));
  result.height = static_cast<int>(std::clamp(std::ceil(bh * scale), 1.0, kMaxPixels));

  const GeoPaintTheme& theme = options.exam ? geoExamTheme() : geoNormalTheme();
  const auto& palette = options.palette.empty() ? lightPalette() : options.palette;
  GeoRenderInputs in;
  in.objects = &chosen;
  in.shapes = &shapes;
  in.layer = &part;
  // The page origin is the box's top-left, and board y1 maps to screen y 0.
  double x0 = box->x0, y1 = box->y1;
  in.toScreen = [x0, y1, scale](GeoVec p) { return GeoVec{(p.x - x0) * scale, (y1 - p.y) * scale}; };
  in.scale = scale;
  in.far = 2 * (bw + bh);
  in.theme = &theme;
  if (!options.exam) {
    // "c1" to "c9" pick palette[(n−1) mod size], so "c9" with 8 colours wraps to the first.
    // #rrggbb passes through, and anything else falls back to the theme. The exam theme sets no
    // colourOf, so every object is drawn in theme colours.
    in.colourOf = [&palette](const GeoObject& o) -> std::optional<std::string> {
      if (!o.color) return std::nullopt;
      const std::string& c = *o.color;
      if (c.size() == 2 && c[0] == 'c' && c[1] >= '1' && c[1] <= '9' && !palette.empty())
        return palette[static_cast<std::size_t>(c[1] - '1') % palette.size()];
      if (isHexColour(c)) return c;
      return std::nullopt;
    };
  }
  auto elements = renderGeometry(in);
  // An object whose coordinates are not finite numbers cannot be drawn.
  auto finite = [](GeoVec p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  for (const auto& e : elements) {
    // One non-finite value anywhere refuses the whole export rather than writing a broken SVG.
    bool ok = finite(e.c) && std::isfinite(e.r) && std::isfinite(e.rx) && std::isfinite(e.ry) &&
              std::isfinite(e.rotate) && std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.w) &&
              std::isfinite(e.h);
    for (GeoVec p : e.pts) ok = ok && finite(p);
    if (!ok) {
      result.error = "The figure has coordinates that are not finite numbers";
      return result;
    }
  }

  std::string w = std::to_string(result.width), h = std::to_string(result.height);
  result.svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  result.svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " +
                w + " " + h + "\">\n";
  // A background rectangle in the theme's paper colour is drawn first, so the figure sits on an
  // opaque page.
  result.svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + theme.paper + "\"/>\n";
  result.svg += geoElementsSvg(elements);
  result.svg += "</svg>\n";
  return result;
}

}  // namespace vellumo
