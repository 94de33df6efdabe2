/*
 * Turns the computed shapes of a construction into answers about the pointer: snap targets chosen
 * in a fixed priority, point and outline picks, box selection, the measure rows of one object, and
 * the SVG markup drawn on screen. Each function walks the objects list and looks up its shape by
 * id, skipping objects that have none. Distances are measured in screen pixels through GeoScreen,
 * so radii stay the same at any zoom. The shape-only snap candidates are built once by
 * geoSnapCandidates and passed to every geoSnap call. Markup comes from renderGeometry's elements,
 * written with hand-rolled number and attribute appenders.
 */
#include "geometry/interaction.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "geometry/render.h"

namespace vellumo {

namespace {

// Caps the crossing search. It is checked only before each outer row, so one row can push the
// count past it.
constexpr std::size_t kMaxCrossings = 400;

// The snap radius in pixels; a touch or pen pointer gets 22 instead of 10.
double snapRadius(bool coarse) { return coarse ? 22 : 10; }

// An anchor point stays hidden from snapping, picking and box selection unless its id is in
// shownAnchors.
bool isHiddenAnchor(const GeoObject& o, const std::set<std::string>& shownAnchors) {
  return o.kind == GeoKind::Point && o.anchor && !shownAnchors.count(o.id);
}

// Projects p onto the line a→b with parameter t. Segment clamps t to [0,1], Line leaves it free,
// and any other extent clamps it only below 0. For example, with a=(0,0), b=(2,0) and p=(3,1),
// t=1.5: Segment clamps to 1 and gives √2, Line gives 1. A near-zero-length a→b falls back to the
// distance to a.
double distToSegment(GeoVec p, GeoVec a, GeoVec b, LineExtent extent) {
  GeoVec d = b - a;
  double dd = dot(d, d);
  if (dd < 1e-24) return distance(p, a);
  double t = dot(p - a, d) / dd;
  if (extent != LineExtent::Line) t = std::max(0.0, t);
  if (extent == LineExtent::Segment) t = std::min(1.0, t);
  return distance(p, a + d * t);
}

// Sides of a polygon shape as segment shapes.
std::vector<GeoShape> polygonSides(const GeoShape& s) {
  // Includes the closing side from the last corner back to the first.
  std::vector<GeoShape> out;
  const std::size_t n = s.pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    GeoVec a = s.pts[i], b = s.pts[(i + 1) % n];
    // Sides between coincident corners are dropped, so no zero-length segment reaches the midpoint
    // or crossing lists.
    if (distance(a, b) >= 1e-12) out.push_back(lineShape(a, b, LineExtent::Segment));
  }
  return out;
}

// Even-odd test: casts a ray rightwards from p and flips for each edge that straddles p.y with its
// crossing to the right. The straddle test also ensures b.y ≠ a.y, so the division never divides
// by zero.
bool insidePolygon(GeoVec p, const std::vector<GeoVec>& pts) {
  bool in = false;
  const std::size_t n = pts.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    GeoVec a = pts[i], b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Screen markup is written for every pointer move: numbers are printed with
// integer arithmetic rather than snprintf, which dominates in WebAssembly.
void appendNum(std::string& out, double v) {
  // Works in hundredths. Values that are not finite, or exceed 9e15 hundredths, print as 0 so the
  // cast to long long cannot overflow. For example, -3.456 gives r=-346 and prints "-3.46"; -0.004
  // rounds to zero and prints "0" with no sign.
  double r = std::round(v * 100);
  if (!std::isfinite(r) || std::fabs(r) > 9e15) {
    out += '0';
    return;
  }
  long long n = static_cast<long long>(r);
  if (n < 0) {
    out += '-';
    n = -n;
  }
  // The whole part's digits are collected in reverse, then emitted backwards; 24 characters hold
  // any value under the 9e15 cap.
  long long whole = n / 100, frac = n % 100;
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole);
  while (k) out += digits[--k];
  // The fraction is written without trailing zeros: frac 50 prints ".5", frac 5 prints ".05", and
  // 0 prints nothing.
  if (frac) {
    out += '.';
    out += static_cast<char>('0' + frac / 10);
    if (frac % 10) out += static_cast<char>('0' + frac % 10);
  }
}

void appendEscaped(std::string& out, const std::string& s) { out += escapeXml(s); }

void appendAttr(std::string& out, const char* name, double v) {
  out += ' ';
  out += name;
  out += "=\"";
  appendNum(out, v);
  out += '"';
}

// fillNone writes fill="none" when the element has no fill, which overrides SVG's default black
// fill. Stroke width and fill opacity are written only when they differ from their defaults.
void appendPaint(std::string& out, const GeoElement& e, bool fillNone) {
  if (!e.stroke.empty()) {
    out += " stroke=\"";
    appendEscaped(out, e.stroke);
    out += '"';
  }
  if (e.strokeWidth > 0) appendAttr(out, "stroke-width", e.strokeWidth);
  if (!e.fill.empty()) {
    out += " fill=\"";
    appendEscaped(out, e.fill);
    out += '"';
  } else if (fillNone) {
    out += " fill=\"none\"";
  }
  if (e.fillOpacity != 1) appendAttr(out, "fill-opacity", e.fillOpacity);
  if (e.roundCaps) out += " stroke-linecap=\"round\"";
  if (e.roundJoins) out += " stroke-linejoin=\"round\"";
}

void appendElement(std::string& out, const GeoElement& e) {
  // Every element starts with class "g-{role}", plus " g-hi" when highlighted, and carries data-id
  // so the interface can map a click back to its object.
  auto open = [&](const char* tag) {
    out += '<';
    out += tag;
    out += " class=\"g-";
    out += e.role;
    if (e.highlighted) out += " g-hi";
    out += "\" data-id=\"";
    appendEscaped(out, e.objectId);
    out += '"';
  };
  switch (e.type) {
    case GeoElementType::Polyline:
      // A closed polyline is emitted as an SVG polygon. Only an open one is forced to fill="none",
      // so a closed shape keeps SVG's default fill when it has none of its own.
      open(e.closed ? "polygon" : "polyline");
      out += " points=\"";
      for (std::size_t i = 0; i < e.pts.size(); ++i) {
        if (i) out += ' ';
        appendNum(out, e.pts[i].x);
        out += ',';
        appendNum(out, e.pts[i].y);
      }
      out += '"';
      appendPaint(out, e, !e.closed);
      out += "/>";
      break;
    case GeoElementType::Circle:
      open("circle");
      appendAttr(out, "cx", e.c.x);
      appendAttr(out, "cy", e.c.y);
      appendAttr(out, "r", e.r);
      appendPaint(out, e, !e.stroke.empty());
      out += "/>";
      break;
    case GeoElementType::Ellipse:
      open("ellipse");
      appendAttr(out, "cx", e.c.x);
      appendAttr(out, "cy", e.c.y);
      appendAttr(out, "rx", e.rx);
      appendAttr(out, "ry", e.ry);
      // Rotates in degrees about the ellipse's own centre; the transform is written only when the
      // rotation is nonzero.
      if (e.rotate != 0) {
        out += " transform=\"rotate(";
        appendNum(out, e.rotate);
        out += ' ';
        appendNum(out, e.c.x);
        out += ' ';
        appendNum(out, e.c.y);
        out += ")\"";
      }
      appendPaint(out, e, true);
      out += "/>";
      break;
    case GeoElementType::Image:
      open("image");
      appendAttr(out, "x", e.x);
      appendAttr(out, "y", e.y);
      appendAttr(out, "width", e.w);
      appendAttr(out, "height", e.h);
      // The image is stretched to its exact box rather than letterboxed.
      out += " preserveAspectRatio=\"none\"";
      if (e.opacity != 1) appendAttr(out, "opacity", e.opacity);
      out += " href=\"";
      appendEscaped(out, e.href);
      out += "\"/>";
      break;
    // The text is centred on x. Italic runs are wrapped in a tspan, and the label key travels as
    // data-key.
    case GeoElementType::Text:
      open("text");
      appendAttr(out, "x", e.x);
      appendAttr(out, "y", e.y);
      out += " text-anchor=\"middle\"";
      if (e.fontSize > 0) appendAttr(out, "font-size", e.fontSize);
      if (!e.fill.empty()) {
        out += " fill=\"";
        appendEscaped(out, e.fill);
        out += '"';
      }
      if (!e.labelKey.empty()) {
        out += " data-key=\"";
        appendEscaped(out, e.labelKey);
        out += '"';
      }
      out += '>';
      for (const auto& run : e.runs) {
        if (run.italic) out += "<tspan font-style=\"italic\">";
        appendEscaped(out, run.text);
        if (run.italic) out += "</tspan>";
      }
      out += "</text>";
      break;
  }
}

}  // namespace

// raw is the board length spanned by 60 pixels, and its mantissa is rounded to 1, 2, 5 or 10 times
// a power of ten. For example, at s=50, raw=1.2, t=1 and m=1.2, so the step is 1. At s=20, raw=3
// and m=3 falls in the 2 band, so the step is 2. A non-positive or non-finite scale gives 1.
double geoGridStep(double s) {
  if (!(s > 0) || !std::isfinite(s)) return 1;
  double raw = 60 / s;
  double t = std::pow(10.0, std::floor(std::log10(raw)));
  double m = raw / t;
  return t * (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10);
}

// Segments and polygon sides contribute midpoints. Lines of any extent, circles and polygon sides
// are all tested pairwise for crossings, and non-finite crossing points are discarded.
GeoSnapCandidates geoSnapCandidates(const GeoObjects& objects, const GeoShapes& shapes) {
  GeoSnapCandidates out;
  std::vector<GeoShape> meeting;  // lines, circles and polygon sides, in object order
  for (const auto& o : objects) {
    auto it = shapes.find(o.id);
    if (it == shapes.end()) continue;
    const GeoShape& s = it->second;
    if (s.type == GeoShapeType::Line) {
      if (s.extent == LineExtent::Segment) out.midpoints.push_back((s.a + s.b) * 0.5);
      meeting.push_back(s);
    } else if (s.type == GeoShapeType::Circle) {
      meeting.push_back(s);
    } else if (s.type == GeoShapeType::Polygon) {
      for (auto& side : polygonSides(s)) {
        out.midpoints.push_back((side.a + side.b) * 0.5);
        meeting.push_back(std::move(side));
      }
    }
  }
  for (std::size_t i = 0; i < meeting.size() && out.crossings.size() < kMaxCrossings; ++i)
    for (std::size_t j = i + 1; j < meeting.size(); ++j)
      for (GeoVec p : intersectShapes(meeting[i], meeting[j]))
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.crossings.push_back(p);
  return out;
}

// Priority: existing points within R; then midpoints, then crossings; then axis guides; then the
// half-step grid point; else the raw board position. Each stage returns as soon as it finds
// something, so a lower stage is consulted only when every higher one found nothing.
GeoSnapTarget geoSnap(const GeoObjects& objects, const GeoShapes& shapes, const GeoSnapCandidates& candidates,
                      const GeoScreen& view, GeoVec pointer, const GeoSnapOptions& options) {
  const double R = snapRadius(options.coarse);
  GeoSnapTarget target;
  const GeoVec P = view.toBoard(pointer);

  // 1. Existing points.
  double best = R;
  // Visible, non-ignored points are gathered here even when none is close enough to win, because
  // step 4 reuses them for guides.
  std::vector<std::pair<const GeoObject*, GeoVec>> points;
  for (const auto& o : objects) {
    if (options.ignore.count(o.id) || isHiddenAnchor(o, options.shownAnchors)) continue;
    auto it = shapes.find(o.id);
    if (it == shapes.end() || it->second.type != GeoShapeType::Point) continue;
    points.emplace_back(&o, it->second.at);
    double d = distance(view.toScreen(it->second.at), pointer);
    if (d < best) {
      best = d;
      target = {"point", it->second.at, o.id, std::nullopt, std::nullopt};
    }
  }
  if (!target.kind.empty()) return target;

  // 2. Midpoints, else crossings.
  if (options.points) {
    // Each list restarts best at R, so a crossing is considered only when no midpoint lies within
    // R.
    for (const auto* list : {&candidates.midpoints, &candidates.crossings}) {
      best = R;
      for (GeoVec c : *list) {
        double d = distance(view.toScreen(c), pointer);
        if (d < best) {
          best = d;
          target = {list == &candidates.midpoints ? "midpoint" : "intersection", c, "", std::nullopt, std::nullopt};
        }
      }
      if (!target.kind.empty()) return target;
    }
  }

  // 3. The half-step lattice.
  std::optional<GeoVec> G;
  if (options.grid) {
    // The lattice uses half the grid step, rounded in board units from the pointer's board
    // position.
    double half = geoGridStep(view.s) / 2;
    G = GeoVec{std::round(P.x / half) * half, std::round(P.y / half) * half};
  }

  // 4. Guides through points level with the pointer.
  if (options.guides) {
    // Guides use a tighter 0.8·R tolerance, tracked separately per axis, so x and y may come from
    // different points. With R=10, a point drawn 5 pixels to one side of the pointer is within 8
    // and sets guideX. An axis with no guide takes the grid coordinate when it is within R on that
    // axis, else keeps the pointer's.
    double bestX = 0.8 * R, bestY = 0.8 * R;
    std::optional<double> gx, gy;
    for (const auto& [o, at] : points) {
      GeoVec sp = view.toScreen(at);
      double dx = std::fabs(sp.x - pointer.x), dy = std::fabs(sp.y - pointer.y);
      if (dx < bestX) {
        bestX = dx;
        gx = at.x;
      }
      if (dy < bestY) {
        bestY = dy;
        gy = at.y;
      }
    }
    if (gx || gy) {
      GeoVec at = P;
      if (gx) at.x = *gx;
      else if (G && std::fabs(view.toScreen(*G).x - pointer.x) < R) at.x = G->x;
      if (gy) at.y = *gy;
      else if (G && std::fabs(view.toScreen(*G).y - pointer.y) < R) at.y = G->y;
      return {"guide", at, "", gx, gy};
    }
  }

  // 5. The grid point, else the pointer.
  if (G && distance(view.toScreen(*G), pointer) < R) return {"grid", *G, "", std::nullopt, std::nullopt};
  // An empty kind means nothing snapped, and the pointer's own board position is used.
  return {"", P, "", std::nullopt, std::nullopt};
}

std::optional<std::string> geoPickPoint(const GeoObjects& objects, const GeoShapes& shapes, const GeoScreen& view,
                                        GeoVec pointer, bool coarse, const std::set<std::string>& ignore,
                                        const std::set<std::string>& shownAnchors) {
  // Allows 2 pixels more than the snap radius. The strict < means that, of points at equal
  // distance, the earlier object wins.
  double best = snapRadius(coarse) + 2;
  std::optional<std::string> hit;
  for (const auto& o : objects) {
    if (ignore.count(o.id) || isHiddenAnchor(o, shownAnchors)) continue;
    auto it = shapes.find(o.id);
    if (it == shapes.end() || it->second.type != GeoShapeType::Point) continue;
    double d = distance(view.toScreen(it->second.at), pointer);
    if (d < best) {
      best = d;
      hit = o.id;
    }
  }
  return hit;
}

std::optional<std::string> geoPickObject(const GeoObjects& objects, const GeoShapes& shapes, const GeoScreen& view,
                                         GeoVec pointer, GeoPickKind kind, bool coarse) {
  const GeoVec P = view.toBoard(pointer);
  const double s = view.s;
  // All distances are compared in pixels: board distances are multiplied by the scale s, and
  // segments are measured between their screen images.
  double best = coarse ? 16 : 8;
  std::optional<std::string> hit;
  auto screenDistToSeg = [&](GeoVec a, GeoVec b, LineExtent e) {
    return distToSegment(pointer, view.toScreen(a), view.toScreen(b), e);
  };
  for (const auto& o : objects) {
    auto it = shapes.find(o.id);
    if (it == shapes.end()) continue;
    const GeoShape& sh = it->second;
    // Any accepts every shape but points, Line only lines, and Curve lines or circles.
    bool allowed = kind == GeoPickKind::Any    ? sh.type != GeoShapeType::Point
                   : kind == GeoPickKind::Line ? sh.type == GeoShapeType::Line
                                               : sh.type == GeoShapeType::Line || sh.type == GeoShapeType::Circle;
    if (!allowed) continue;
    double d = std::numeric_limits<double>::infinity();
    switch (sh.type) {
      case GeoShapeType::Circle:
        d = std::fabs(distance(P, sh.c) * s - sh.r * s);
        break;
      case GeoShapeType::Ellipse: {
        // Rotates the offset by -rot degrees into the ellipse's frame and takes its normalised
        // radius. |ρ−1| times the smaller semi-axis times s approximates the pixel distance to the
        // outline. An ellipse with a non-positive axis stays at infinity and is never picked this
        // way.
        if (sh.rx <= 0 || sh.ry <= 0) break;
        double th = -sh.rot * M_PI / 180;
        GeoVec q = P - sh.c;
        double u = q.x * std::cos(th) - q.y * std::sin(th), v = q.x * std::sin(th) + q.y * std::cos(th);
        d = std::fabs(std::sqrt((u / sh.rx) * (u / sh.rx) + (v / sh.ry) * (v / sh.ry)) - 1) * std::min(sh.rx, sh.ry) *
            s;
        break;
      }
      case GeoShapeType::Line:
        d = screenDistToSeg(sh.a, sh.b, sh.extent);
        break;
      case GeoShapeType::Polygon:
        // A polygon includes its closing edge, while a path is measured only along consecutive
        // points.
        for (std::size_t i = 0; i < sh.pts.size(); ++i)
          d = std::min(d, screenDistToSeg(sh.pts[i], sh.pts[(i + 1) % sh.pts.size()], LineExtent::Segment));
        break;
      case GeoShapeType::Path:
        for (std::size_t i = 0; i + 1 < sh.pts.size(); ++i)
          d = std::min(d, screenDistToSeg(sh.pts[i], sh.pts[i + 1], LineExtent::Segment));
        break;
      case GeoShapeType::Angle:
        // An angle mark counts as a direct hit (distance 0) within 26 pixels of its vertex, so it
        // beats any outline.
        if (distance(view.toScreen(sh.v), pointer) <= 26) d = 0;
        break;
      default:
        break;
    }
    if (d < best) {
      best = d;
      hit = o.id;
    }
  }
  // Interiors are tried only for Any and only when no outline was close. The walk runs backwards,
  // so the last object in the list wins where areas overlap.
  if (hit || kind != GeoPickKind::Any) return hit;
  for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
    auto it = shapes.find(o->id);
    if (it == shapes.end()) continue;
    const GeoShape& sh = it->second;
    bool inside = false;
    if (sh.type == GeoShapeType::Ellipse && sh.rx > 0 && sh.ry > 0) {
      double th = -sh.rot * M_PI / 180;
      GeoVec q = P - sh.c;
      double u = q.x * std::cos(th) - q.y * std::sin(th), v = q.x * std::sin(th) + q.y * std::cos(th);
      inside = (u / sh.rx) * (u / sh.rx) + (v / sh.ry) * (v / sh.ry) <= 1;
    } else if (sh.type == GeoShapeType::Image) {
      // The image's box is tested axis-aligned about its centre.
      inside = std::fabs(P.x - sh.c.x) <= sh.w / 2 && std::fabs(P.y - sh.c.y) <= sh.h / 2;
    } else if (sh.type == GeoShapeType::Polygon || (sh.type == GeoShapeType::Path && sh.closed)) {
      inside = sh.pts.size() >= 3 && insidePolygon(P, sh.pts);
    }
    if (inside) return o->id;
  }
  return std::nullopt;
}

std::vector<std::string> geoBoxSelect(const GeoObjects& objects, const GeoShapes& shapes, GeoVec c1, GeoVec c2,
                                      const std::set<std::string>& shownAnchors) {
  // The corners may come in any order; the box is normalised and its edges are inclusive.
  const double x0 = std::min(c1.x, c2.x), x1 = std::max(c1.x, c2.x);
  const double y0 = std::min(c1.y, c2.y), y1 = std::max(c1.y, c2.y);
  auto in = [&](GeoVec p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
  std::vector<std::string> out;
  for (const auto& o : objects) {
    if (isHiddenAnchor(o, shownAnchors)) continue;
    auto it = shapes.find(o.id);
    if (it == shapes.end()) continue;
    const GeoShape& s = it->second;
    std::vector<GeoVec> keys;
    switch (s.type) {
      case GeoShapeType::Point:
      case GeoShapeType::Text:
        keys = {s.at};
        break;
      case GeoShapeType::Line:
        keys = {s.a, s.b};
        break;
      case GeoShapeType::Circle:
        // Circles and ellipses are tested by the corners of a square box; an ellipse uses its
        // larger semi-axis and ignores rotation. A path uses its control points when it has any.
        keys = {s.c - GeoVec{s.r, s.r}, s.c + GeoVec{s.r, s.r}};
        break;
      case GeoShapeType::Ellipse: {
        double m = std::max(s.rx, s.ry);
        keys = {s.c - GeoVec{m, m}, s.c + GeoVec{m, m}};
        break;
      }
      case GeoShapeType::Polygon:
        keys = s.pts;
        break;
      case GeoShapeType::Path:
        keys = s.controls.empty() ? s.pts : s.controls;
        break;
      case GeoShapeType::Image:
        keys = {s.c - GeoVec{s.w / 2, s.h / 2}, s.c + GeoVec{s.w / 2, s.h / 2}};
        break;
      case GeoShapeType::Angle:
        keys = {s.a, s.v, s.c};
        break;
    }
    // Every key point must lie inside; a shape that yields no keys is never selected.
    if (!keys.empty() && std::all_of(keys.begin(), keys.end(), in)) out.push_back(o.id);
  }
  return out;
}

GeoRows geoMeasureRows(const GeoObjects& objects, const GeoShapes& shapes, const MeasureStyle& defaults,
                       const std::string& id) {
  GeoRows rows;
  auto o = std::find_if(objects.begin(), objects.end(), [&](const GeoObject& x) { return x.id == id; });
  if (o == objects.end()) return rows;
  auto it = shapes.find(id);
  if (it == shapes.end()) return rows;
  const GeoShape& s = it->second;
  // The text style comes from the board defaults overlaid with the object's own props, so the
  // panel shows numbers as the object would label them.
  const MeasureTextStyle ts = textStyleOf(overlay(defaults, o->props));
  auto row = [&](const Measure& m, bool held) {
    MeasureText t = measureText(m, ts);
    return GeoRowValue{t.text, t.approx, m.value, held};
  };
  // A Line shape gives a side row only for a segment object.
  if (s.type == GeoShapeType::Line && o->kind == GeoKind::Segment) {
    rows.sides.push_back(row(lengthMeasure(s.a, s.b), false));
  } else if (s.type == GeoShapeType::Polygon) {
    const auto& p = s.pts;
    const std::size_t n = p.size();
    // Orientation decides which turn is reflex. In a counter-clockwise polygon, a negative cross
    // product at a corner means an interior angle above 180°.
    const bool ccw = signedArea(p) > 0;
    for (std::size_t i = 0; i < n; ++i) {
      GeoVec a = p[i], b = p[(i + 1) % n];
      // A typed side length replaces the measure and is marked held. deco.sides may be shorter
      // than the corner count; missing entries count as untyped.
      std::optional<double> typed = i < o->deco.sides.size() ? o->deco.sides[i].len : std::nullopt;
      rows.sides.push_back(typed ? row(lengthFromValue(*typed), true) : row(lengthMeasure(a, b), false));
    }
    for (std::size_t i = 0; i < n; ++i) {
      GeoVec prev = p[(i + n - 1) % n], at = p[i], next = p[(i + 1) % n];
      double turn = cross(at - prev, next - at);
      bool reflex = ccw ? turn < 0 : turn > 0;
      Measure measured = angleMeasure(prev, at, next, reflex);
      std::optional<double> typed = i < o->deco.corners.size() ? o->deco.corners[i].deg : std::nullopt;
      // A typed angle's own text is shown only when it differs from the measure by more than
      // 1e-4°. Otherwise the measured text is shown, still marked held.
      if (typed && std::fabs(*typed - measured.value) > 1e-4)
        rows.corners.push_back(row(angleFromDegrees(*typed), true));
      else rows.corners.push_back(row(measured, typed.has_value()));
    }
  } else if (s.type == GeoShapeType::Circle) {
    rows.radius = row(lengthFromValue(s.r), false);
  } else if (s.type == GeoShapeType::Angle) {
    rows.corners.push_back(row(angleMeasure(s.a, s.v, s.c), false));
  }
  return rows;
}

std::string geoScreenMarkup(const GeoObjects& objects, const GeoShapes& shapes, const LabelLayer& layer,
                            const GeoScreen& view, const GeoScreenOptions& options) {
  GeoRenderInputs in;
  in.objects = &objects;
  in.shapes = &shapes;
  in.layer = &layer;
  // The view is captured by value in the lambda. far is four times the canvas width plus height,
  // in board units.
  in.toScreen = [view](GeoVec p) { return view.toScreen(p); };
  in.scale = view.s;
  in.far = (view.W + view.H) / view.s * 4;
  in.highlighted = options.highlighted;
  in.interactiveLabels = true;
  in.shownAnchors = options.shownAnchors;
  // Colours are mapped only outside exam mode and with a palette. "c1"…"c9" index the palette
  // modulo its size: "c3" gives palette[2], and "c9" with eight entries wraps to palette[0]. A "#"
  // followed by six hex digits passes through; anything else gives no colour.
  if (!options.exam && !options.palette.empty()) {
    const auto& palette = options.palette;
    in.colourOf = [&palette](const GeoObject& o) -> std::optional<std::string> {
      if (!o.color) return std::nullopt;
      const std::string& c = *o.color;
      if (c.size() == 2 && c[0] == 'c' && c[1] >= '1' && c[1] <= '9')
        return palette[static_cast<std::size_t>(c[1] - '1') % palette.size()];
      if (c.size() == 7 && c[0] == '#' &&
          std::all_of(c.begin() + 1, c.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
        return c;
      return std::nullopt;
    };
  }
  std::string out;
  // Reserved up front because the markup is rebuilt on every pointer move.
  out.reserve(64 * 1024);
  for (const auto& e : renderGeometry(in)) {
    // Checks the centre, radius, box and points of each element.
    bool finite = std::isfinite(e.c.x) && std::isfinite(e.c.y) && std::isfinite(e.r) && std::isfinite(e.x) &&
                  std::isfinite(e.y) && std::isfinite(e.w) && std::isfinite(e.h);
    for (GeoVec p : e.pts) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (!finite) continue;  // a shape too far off to draw is left out rather than breaking the markup
    appendElement(out, e);
  }
  return out;
}

}  // namespace vellumo
