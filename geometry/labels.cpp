/*
 * Builds the label layer for a geometry board: names, measured values, tick and arrow marks, angle
 * arcs, right-angle squares, dimension lines and centre dots for points, lines, polygons, circles,
 * ellipses and angles. It also provides free helpers that turn lengths, areas and angles into
 * measures with exact forms, and that split label text into italic and upright runs.
 * LayerBuilder::build works in a fixed order. Equal-length sides are grouped for automatic ticks
 * and outward directions are recorded for polygon corners. Each shaped object is then decorated by
 * its shape type, user-moved offsets are added, and unmoved labels are pushed off earlier ones.
 * The builder keeps references to its inputs and moves its layer out, so one builder serves one
 * build.
 */
#include "geometry/labels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

#include "engine/utf8.h"

namespace vellumo {

namespace {

constexpr double kPiD = std::numbers::pi;  // vellumo::kPi belongs to the engine

// Decodes one UTF-8 code point at i (advancing i); bad bytes read as U+FFFD.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  Utf8Char c = decodeUtf8At(s, i);
  i += c.len;
  return c.cp;
}

// Only ASCII Latin letters and the basic Greek alphabet count as letters here, so accented letters
// fall into the non-letter runs of labelTextRuns.
bool isLatin(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isLowerLatin(char32_t c) { return c >= 'a' && c <= 'z'; }
bool isGreek(char32_t c) { return (c >= 0x391 && c <= 0x3A9) || (c >= 0x3B1 && c <= 0x3C9); }
bool isLowerGreek(char32_t c) { return c >= 0x3B1 && c <= 0x3C9; }

// Holds the per-build state that the decoration methods share: automatic tick counts, outward
// corner directions and a lazy id index, all filled as build proceeds.
class LayerBuilder {
 public:
  LayerBuilder(const GeoObjects& objects, const GeoShapes& shapes, const MeasureStyle& defaults)
      : objects_(objects), shapes_(shapes), defaults_(defaults) {}

  // The two preparation passes must come first, because lineMarks and polygonMarks read autoTicks_
  // and pointLabel reads outward_. Moved offsets are applied before collision avoidance so that
  // labels a user placed keep their place and are skipped there.
  LabelLayer build() {
    automaticTicks();
    outwardDirections();
    for (const auto& o : objects_) {
      auto it = shapes_.find(o.id);
      if (it == shapes_.end()) continue;
      const GeoShape& s = it->second;
      // Each object's own properties are laid over the defaults, so every object is drawn with its
      // own copy of the style.
      MeasureStyle style = overlay(defaults_, o.props);
      switch (s.type) {
        case GeoShapeType::Point:
          pointLabel(o, s, style);
          break;
        case GeoShapeType::Line:
          lineMarks(o, s, style);
          break;
        case GeoShapeType::Polygon:
          polygonMarks(o, s, style);
          break;
        case GeoShapeType::Circle:
          circleMarks(o, s, style);
          break;
        case GeoShapeType::Ellipse:
          ellipseMarks(o, s, style);
          break;
        case GeoShapeType::Angle:
          // A stand-alone angle is never reflex and has no typed degree value, and its custom text
          // comes from the object's deco.text.
          angleDecoration(o, style, s.a, s.v, s.c, style.angleLabel, o.deco.text, style.angleArcs, false, std::nullopt,
                          o.id + ":angle");
          break;
        default:
          break;
      }
    }
    applyMovedOffsets();
    avoidCollisions();
    return std::move(layer_);
  }

 private:
  // Only objects with autoTicks on and no explicit tick count take part. A segment contributes one
  // key "id:0", and each polygon side without its own tick record contributes "id:i". Polygons are
  // picked by shape type, whatever their kind.
  void automaticTicks() {
    std::vector<std::pair<std::string, double>> keyed;
    for (const auto& o : objects_) {
      MeasureStyle style = overlay(defaults_, o.props);
      if (!style.autoTicks || o.props.ticks) continue;
      auto it = shapes_.find(o.id);
      if (it == shapes_.end()) continue;
      const GeoShape& s = it->second;
      if (o.kind == GeoKind::Segment && s.type == GeoShapeType::Line) {
        keyed.emplace_back(o.id + ":0", distance(s.a, s.b));
      } else if (s.type == GeoShapeType::Polygon) {
        std::size_t n = s.pts.size();
        for (std::size_t i = 0; i < n; ++i) {
          if (i < o.deco.sides.size() && o.deco.sides[i].ticks) continue;
          keyed.emplace_back(o.id + ":" + std::to_string(i), distance(s.pts[i], s.pts[(i + 1) % n]));
        }
      }
    }
    std::vector<std::pair<double, std::vector<std::string>>> groups;
    for (const auto& [key, len] : keyed) {
      // Lengths are rounded to six decimals before grouping, so 2.0000001 and 2.0000004 both
      // become 2 and share a group. Groups keep first-seen order.
      double r = std::round(len * 1e6) / 1e6;
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& grp) { return grp.first == r; });
      if (g == groups.end()) groups.push_back({r, {key}});
      else g->second.push_back(key);
    }
    // Only groups with two or more sides count, and the first three get 1, 2 and 3 ticks. For
    // sides 3,4,3,4,5, sides 0 and 2 get one tick, sides 1 and 3 get two, and side 4 gets none. A
    // fourth group still uses up a number but gets no ticks.
    int next = 1;
    for (const auto& [len, keys] : groups) {
      if (keys.size() < 2) continue;
      if (next <= 3)
        for (const auto& k : keys) autoTicks_[k] = next;
      ++next;
    }
  }

  // Nothing here means the key was in no group, and callers then fall back to the style's tick
  // count.
  std::optional<int> autoTicksFor(const std::string& key) const {
    auto it = autoTicks_.find(key);
    if (it == autoTicks_.end()) return std::nullopt;
    return it->second;
  }

  // The centre used is the plain average of the corners, not the area centroid. The unit vector
  // from it to each corner is stored under the corner's point id, so a point shared by several
  // polygons keeps the direction from the last one.
  void outwardDirections() {
    for (const auto& o : objects_) {
      auto it = shapes_.find(o.id);
      if (it == shapes_.end() || it->second.type != GeoShapeType::Polygon) continue;
      const auto& pts = it->second.pts;
      GeoVec centroid{};
      for (GeoVec p : pts) centroid = centroid + p;
      centroid = centroid * (1.0 / static_cast<double>(pts.size()));
      for (const auto& [index, id] : cornerIds(o)) {
        if (index < pts.size()) outward_[id] = unit(pts[index] - centroid);
      }
    }
  }

  // Corner index → point id of a polygon or regular polygon.
  std::vector<std::pair<std::size_t, std::string>> cornerIds(const GeoObject& o) const {
    std::vector<std::pair<std::size_t, std::string>> out;
    if (o.kind == GeoKind::Polygon) {
      for (std::size_t i = 0; i < o.pts.size(); ++i) out.emplace_back(i, o.pts[i]);
    } else if (o.kind == GeoKind::Regular) {
      out.emplace_back(0, o.a);
      out.emplace_back(1, o.b);
      // Further corners come from Vertex objects that name this polygon. A negative k is dropped,
      // and indices past the shape's point count are ignored by outwardDirections.
      for (const auto& v : objects_)
        if (v.kind == GeoKind::Vertex && v.poly == o.id && v.k >= 0)
          out.emplace_back(static_cast<std::size_t>(v.k), v.id);
    }
    return out;
  }

  // Empty text adds nothing. Every label is marked as math, and push is the direction
  // avoidCollisions moves it in.
  void addText(const GeoObject& o, const MeasureStyle& style, const std::string& key, GeoVec at, std::string text,
               bool approx, GeoVec push) {
    if (text.empty()) return;
    LabelText t;
    t.key = key;
    t.owner = o.id;
    t.at = at;
    t.text = std::move(text);
    t.size = style.fontSize;
    t.math = true;
    t.italic = style.italic;
    t.approx = approx;
    t.push = push;
    layer_.texts.push_back(std::move(t));
  }

  void addLine(const std::string& owner, std::vector<GeoVec> pts, bool closed = false, bool fill = false) {
    layer_.lines.push_back({owner, std::move(pts), closed, fill});
  }

  void pointLabel(const GeoObject& o, const GeoShape& s, const MeasureStyle& style) {
    // Anchored points get no name label.
    if (!style.pointLabel || (o.kind == GeoKind::Point && o.anchor)) return;
    auto it = outward_.find(o.id);
    // Points that are not polygon corners put their name toward the up-right diagonal, 0.95 font
    // sizes from the point.
    GeoVec dir = it != outward_.end() ? it->second : unit({1, 1});
    addText(o, style, o.id + ":name", s.at + dir * (style.fontSize * 0.95), o.name, false, dir);
  }

  void lineMarks(const GeoObject& o, const GeoShape& s, const MeasureStyle& style) {
    // The unit normal is the direction rotated a quarter turn. It is flipped toward positive y, or
    // toward positive x for a vertical line, so labels sit on a consistent side whichever end the
    // line was drawn from.
    GeoVec n = unit({-(s.b.y - s.a.y), s.b.x - s.a.x});
    if (n.y < -1e-9 || (std::fabs(n.y) < 1e-9 && n.x < 0)) n = n * -1.0;
    // Only segments carry a length label. Rays and full lines get ticks or arrows alone, and
    // nothing at all when both are zero.
    if (o.kind == GeoKind::Segment) {
      int ticks = o.props.ticks ? *o.props.ticks : autoTicksFor(o.id + ":0").value_or(style.ticks);
      sideDecoration(o, style, s.a, s.b, n, style.segLabel, o.deco.text, ticks, style.arrows, std::nullopt,
                     o.id + ":len");
    } else if (style.ticks || style.arrows) {
      sideDecoration(o, style, s.a, s.b, n, LabelMode::Hidden, std::nullopt, style.ticks, style.arrows, std::nullopt,
                     o.id + ":len");
    }
  }

  void polygonMarks(const GeoObject& o, const GeoShape& s, const MeasureStyle& style) {
    const auto& pts = s.pts;
    std::size_t n = pts.size();
    double area = signedArea(pts);
    // A positive shoelace sum means counterclockwise order, and the normals below are chosen from
    // it so that they point out of the polygon.
    bool ccw = area > 0;
    // Sides and corners without a record fall back to this empty record, whose unset fields give
    // way to the style.
    static const GeoMarkRecord kEmpty;
    for (std::size_t i = 0; i < n; ++i) {
      const GeoMarkRecord& rec = i < o.deco.sides.size() ? o.deco.sides[i] : kEmpty;
      GeoVec p = pts[i], q = pts[(i + 1) % n];
      GeoVec d = unit(q - p);
      GeoVec normal = ccw ? GeoVec{d.y, -d.x} : GeoVec{-d.y, d.x};
      // Tick count precedence: the side's own record, then the object's property, then the
      // automatic grouping, then the style.
      int ticks = rec.ticks       ? *rec.ticks
                  : o.props.ticks ? *o.props.ticks
                                  : autoTicksFor(o.id + ":" + std::to_string(i)).value_or(style.ticks);
      int arrows = rec.arrows.value_or(style.arrows);
      sideDecoration(o, style, p, q, normal, rec.label.value_or(style.sideLabel), rec.text, ticks, arrows, rec.len,
                     o.id + ":side" + std::to_string(i));
    }
    for (std::size_t i = 0; i < n; ++i) {
      const GeoMarkRecord& rec = i < o.deco.corners.size() ? o.deco.corners[i] : kEmpty;
      GeoVec prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
      // A corner is reflex when the path turns against the polygon's orientation, for example the
      // inner notch of an L shape.
      double turn = cross(cur - prev, next - cur);
      bool reflex = ccw ? turn < 0 : turn > 0;
      angleDecoration(o, style, prev, cur, next, rec.label.value_or(style.cornerLabel), rec.text,
                      rec.arcs.value_or(style.angleArcs), reflex, rec.deg, o.id + ":corner" + std::to_string(i));
    }
    // The area label sits at the average of the corners. A custom label shows the object's
    // deco.text instead of the measured area.
    if (style.areaLabel != LabelMode::Hidden) {
      GeoVec centroid{};
      for (GeoVec p : pts) centroid = centroid + p;
      centroid = centroid * (1.0 / static_cast<double>(n));
      if (style.areaLabel == LabelMode::Custom) {
        addText(o, style, o.id + ":area", centroid, superscripts(o.deco.text.value_or("")), false, {0, 1});
      } else {
        MeasureText t = measureText(areaMeasure(std::fabs(area)), textStyleOf(style));
        addText(o, style, o.id + ":area", centroid, t.text, t.approx, {0, 1});
      }
    }
  }

  // The radius or diameter line is drawn along the up-right diagonal t. A hidden value still shows
  // custom text and places it as a radius value.
  void circleMarks(const GeoObject& o, const GeoShape& s, const MeasureStyle& style) {
    if (style.centerMark) layer_.dots.push_back({o.id, s.c});
    GeoVec t = unit({1, 1});
    bool lineDrawn = style.circleLine != CircleLine::None;
    if (style.circleLine == CircleLine::Radius) addLine(o.id, {s.c, s.c + t * s.r});
    if (style.circleLine == CircleLine::Diameter) addLine(o.id, {s.c - t * s.r, s.c + t * s.r});
    CircleValue quantity = style.circleValue;
    bool custom = o.deco.text.has_value();
    if (quantity == CircleValue::Hidden) {
      if (!custom) return;
      quantity = CircleValue::Radius;
    }
    // With any circle line drawn, a radius or diameter value is written beside that line without
    // its "r = " or "d = " prefix.
    bool alongLine = lineDrawn && (quantity == CircleValue::Radius || quantity == CircleValue::Diameter);
    std::string text;
    bool approx = false;
    if (custom) {
      text = superscripts(*o.deco.text);
    } else {
      ShapeMeasures m = measuresOfShape(o, s);
      std::optional<Measure> measure;
      const char* prefix = "";
      switch (quantity) {
        case CircleValue::Radius:
          measure = m.radius;
          prefix = "r = ";
          break;
        case CircleValue::Diameter:
          measure = m.diameter;
          prefix = "d = ";
          break;
        case CircleValue::Area:
          measure = m.area;
          prefix = "S = ";
          break;
        case CircleValue::Circumference:
          measure = m.circumference;
          prefix = "l = ";
          break;
        case CircleValue::Hidden:
          break;
      }
      if (!measure) return;
      MeasureText mt = measureText(*measure, textStyleOf(style));
      text = (alongLine ? std::string() : std::string(prefix)) + mt.text;
      approx = mt.approx;
    }
    if (alongLine) {
      GeoVec p{-t.y, t.x};
      // A diameter value sits at the centre and a radius value halfway along the radius, each 0.8
      // font sizes off the line.
      double along = style.circleLine == CircleLine::Diameter ? 0 : s.r / 2;
      addText(o, style, o.id + ":value", s.c + t * along + p * (style.fontSize * 0.8), text, approx, p);
    } else {
      // Any other value sits just outside the circle on the diagonal, at the radius plus 1.1 font
      // sizes.
      addText(o, style, o.id + ":value", s.c + t * (s.r + style.fontSize * 1.1), text, approx, t);
    }
  }

  // Ellipse values sit 1.2 font sizes below the centre, and the area is given as a multiple of π.
  void ellipseMarks(const GeoObject& o, const GeoShape& s, const MeasureStyle& style) {
    if (style.centerMark) layer_.dots.push_back({o.id, s.c});
    if (style.areaLabel == LabelMode::Hidden) return;
    GeoVec at = s.c + GeoVec{0, -style.fontSize * 1.2};
    if (style.areaLabel == LabelMode::Custom) {
      addText(o, style, o.id + ":area", at, superscripts(o.deco.text.value_or("")), false, {0, -1});
    } else {
      MeasureText t = measureText(areaMeasure(kPiD * s.rx * s.ry, true), textStyleOf(style));
      addText(o, style, o.id + ":area", at, t.text, t.approx, {0, -1});
    }
  }

  void sideDecoration(const GeoObject& o, const MeasureStyle& style, GeoVec p, GeoVec q, GeoVec n, LabelMode mode,
                      const std::optional<std::string>& custom, int ticks, int arrows, std::optional<double> typed,
                      const std::string& key) {
    GeoVec m = unit(q - p);
    GeoVec h = 0.5 * (p + q);
    // Ticks are 0.3 long across the side and spaced 0.1 apart around the midpoint. Three ticks sit
    // at offsets −0.1, 0 and 0.1.
    ticks = std::clamp(ticks, 0, 3);
    arrows = std::clamp(arrows, 0, 2);
    for (int k = 0; k < ticks; ++k) {
      GeoVec c = h + m * ((k - (ticks - 1) / 2.0) * 0.1);
      addLine(o.id, {c + n * 0.15, c - n * 0.15});
    }
    // Arrows point toward q and are spaced 0.16 apart with a forward shift of 0.08. One arrow has
    // its tip at the midpoint plus 0.08, and two have tips at 0 and 0.16.
    for (int k = 0; k < arrows; ++k) {
      GeoVec tip = h + m * ((k - (arrows - 1) / 2.0) * 0.16 + 0.08);
      addLine(o.id, {tip - m * 0.16 + n * 0.12, tip, tip - m * 0.16 - n * 0.12});
    }
    if (mode == LabelMode::Hidden) return;
    std::string text;
    bool approx = false;
    if (mode == LabelMode::Custom) {
      text = superscripts(custom.value_or(""));
    } else {
      Measure measured = lengthMeasure(p, q);
      // A typed length replaces the measured one only when it agrees within 1e-6, so stale typed
      // values never show a wrong number.
      Measure shown = typed && std::fabs(*typed - measured.value) <= 1e-6 ? lengthFromValue(*typed) : measured;
      MeasureText t = measureText(shown, textStyleOf(style));
      text = t.text;
      approx = t.approx;
    }
    if (text.empty()) return;
    GeoVec at;
    // Dimension style draws a line parallel to the side, dimOffset away along the normal. It adds
    // extension lines from 0.08 off the side to 0.12 past that line, and filled arrowheads at both
    // ends pointing outward.
    if (style.sideStyle == SideStyle::Dimension) {
      GeoVec off = n * style.dimOffset;
      GeoVec dp = p + off, dq = q + off;
      addLine(o.id, {dp, dq});
      addLine(o.id, {p + n * 0.08, p + off + n * 0.12});
      addLine(o.id, {q + n * 0.08, q + off + n * 0.12});
      for (auto [tip, dir] : {std::pair{dq, m}, std::pair{dp, m * -1.0}})
        addLine(o.id, {tip, tip - dir * 0.2 + n * 0.07, tip - dir * 0.2 - n * 0.07}, true, true);
      at = 0.5 * (dp + dq) + n * (style.fontSize * 0.75);
    } else {
      at = h + n * (style.fontSize * 0.85 + 0.05);
    }
    addText(o, style, key, at, text, approx, n);
  }

  void angleDecoration(const GeoObject& o, const MeasureStyle& style, GeoVec a, GeoVec v, GeoVec c, LabelMode mode,
                       const std::optional<std::string>& custom, int arcs, bool reflex, std::optional<double> typed,
                       const std::string& key) {
    // An arm of near-zero length has no direction, so such an angle gets no decoration.
    if (distance(a, v) < 1e-12 || distance(c, v) < 1e-12) return;
    double M = angleDegreesOf(a, v, c, reflex);
    // The typed degree value is used when it agrees with the measured angle M within 1e-4. Only
    // that value decides whether the angle is right.
    double H = typed && std::fabs(*typed - M) <= 1e-4 ? *typed : M;
    bool right = std::fabs(H - 90) < 1e-6;
    GeoVec u = unit(a - v), w = unit(c - v);
    // The arms cancel for a straight angle, so the bisector then falls back to u turned a quarter
    // turn. A reflex angle's label goes the opposite way.
    GeoVec bis = length(u + w) < 1e-9 ? GeoVec{-u.y, u.x} : unit(u + w);
    if (reflex) bis = bis * -1.0;
    bool shown = mode != LabelMode::Hidden || style.rightMark == RightMark::Always;
    // The square is drawn even with a hidden label when rightMark is Always. It is never drawn on
    // reflex angles and has a side of at most 0.35.
    if (shown && style.rightMark != RightMark::Off && !reflex && (right || style.rightMark == RightMark::Always)) {
      double sq = std::min(style.arcSize * 0.6, 0.35);
      addLine(o.id, {v + u * sq, v + u * sq + w * sq, v + w * sq});
    } else if (mode != LabelMode::Hidden) {
      // For u=(1,0) and w=(0,1), turn is π/2 and the arc sweeps from 0 to π/2. As a reflex angle
      // it starts at w and sweeps 3π/2 the same way, ending back at u.
      double turn = std::atan2(cross(u, w), dot(u, w));  // (−π, π]
      double start = std::atan2(u.y, u.x), sweep = turn;
      if (reflex) {
        start = std::atan2(w.y, w.x);
        sweep = (turn < 0 ? -1 : 1) * (2 * kPiD - std::fabs(turn));
      }
      // One or two arcs are drawn, 0.1 apart, each as 25 points.
      int count = std::max(1, std::min(2, arcs));
      for (int k = 0; k < count; ++k) {
        double radius = style.arcSize + 0.1 * k;
        std::vector<GeoVec> pts;
        for (int j = 0; j < 25; ++j) {
          double th = start + sweep * j / 24.0;
          pts.push_back(v + GeoVec{std::cos(th), std::sin(th)} * radius);
        }
        addLine(o.id, std::move(pts));
      }
    }
    if (mode == LabelMode::Hidden) return;
    // A right angle shown as a value relies on its square, so no "90°" text is added.
    if (right && mode == LabelMode::Value && style.rightMark != RightMark::Off) return;
    std::string text;
    bool approx = false;
    if (mode == LabelMode::Custom) {
      text = superscripts(custom.value_or(""));
    } else {
      // The measured form, with its inverse-trig text, is used only when the typed value was not
      // substituted.
      Measure measure = H == M ? angleMeasure(a, v, c, reflex) : angleFromDegrees(H);
      MeasureText t = measureText(measure, textStyleOf(style));
      text = t.text;
      approx = t.approx;
    }
    addText(o, style, key, v + bis * (style.arcSize + style.fontSize * 0.9), text, approx, bis);
  }

  // The index is built on first use and points into objects_, so it stays valid only while that
  // container is unchanged. With duplicate ids the first object wins.
  const GeoObject* objectById(const std::string& id) {
    if (byId_.empty())
      for (const auto& o : objects_) byId_.emplace(o.id, &o);
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

  const GeoVec* movedOffset(const LabelText& t) {
    const GeoObject* o = objectById(t.owner);
    if (!o) return nullptr;
    auto it = o->deco.moved.find(t.key);
    return it == o->deco.moved.end() ? nullptr : &it->second;
  }

  void applyMovedOffsets() {
    for (auto& t : layer_.texts)
      if (const GeoVec* off = movedOffset(t)) t.at = t.at + *off;
  }

  struct Box {
    double x0, y0, x1, y1;
  };
  // The width is a rough 0.55 font sizes per code point, at least one, and the height is one font
  // size, centred on the anchor.
  static Box boxOf(const LabelText& t) {
    double w = static_cast<double>(std::max<std::size_t>(1, characterCount(t.text))) * t.size * 0.55;
    return {t.at.x - w / 2, t.at.y - t.size / 2, t.at.x + w / 2, t.at.y + t.size / 2};
  }
  static bool overlaps(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

  // A greedy pass in insertion order compares each label only with earlier ones, whose places are
  // already final. A label is pushed at most three times by 0.8 font sizes along its push
  // direction, and the position after the third push is not checked again. Moved labels stay put
  // but still act as obstacles.
  void avoidCollisions() {
    auto& texts = layer_.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (movedOffset(texts[i])) continue;
      for (int attempt = 0; attempt < 3; ++attempt) {
        Box mine = boxOf(texts[i]);
        bool hit = false;
        for (std::size_t j = 0; j < i && !hit; ++j) hit = overlaps(mine, boxOf(texts[j]));
        if (!hit) break;
        texts[i].at = texts[i].at + unit(texts[i].push) * (texts[i].size * 0.8);
      }
    }
  }

  const GeoObjects& objects_;
  const GeoShapes& shapes_;
  const MeasureStyle& defaults_;
  LabelLayer layer_;
  // Tick counts from automaticTicks, keyed like "id:i".
  std::unordered_map<std::string, int> autoTicks_;
  // Unit directions from a polygon's corner average to the corner, keyed by point id.
  std::unordered_map<std::string, GeoVec> outward_;
  std::unordered_map<std::string, const GeoObject*> byId_;
};

}  // namespace

// Counts code points, so "θ" is one character although it is two bytes, and each bad byte counts
// as one.
std::size_t characterCount(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    nextCodePoint(text, i);
    ++n;
  }
  return n;
}

// The squared length goes to surdOfSquare rather than the root, so an exact form is sought without
// the rounding that sqrt brings in.
Measure lengthMeasure(GeoVec p, GeoVec q) {
  GeoVec d = q - p;
  double n = dot(d, d);
  Measure m;
  m.kind = MeasureKind::Length;
  m.value = std::sqrt(n);
  m.exact = surdOfSquare(n);
  return m;
}

Measure lengthFromValue(double L) {
  Measure m;
  m.kind = MeasureKind::Length;
  m.value = L;
  // The typed value is squared so that it takes the same exact-form path as a measured length.
  m.exact = surdOfSquare(L * L);
  return m;
}

Measure areaMeasure(double A, bool asPi) {
  Measure m;
  m.kind = MeasureKind::Area;
  m.value = A;
  // With asPi the exact part describes the coefficient of π. A rational form is tried first and
  // then a root of a positive value.
  double mult = asPi ? A / kPiD : A;
  m.exact = surdOfRational(mult);
  if (!m.exact && mult > 0) m.exact = surdOfSquare(mult * mult);
  m.pi = asPi;
  return m;
}

Measure angleFromDegrees(double D) {
  Measure m;
  m.kind = MeasureKind::Angle;
  m.value = D;
  // Only values within 1e-6 of a whole number get an exact form, so 45.0000001 becomes exact 45
  // and 22.5 stays decimal.
  if (std::isfinite(D) && std::fabs(D - std::round(D)) < 1e-6)
    m.exact = Surd{static_cast<std::int64_t>(std::round(D)), 1, 1};
  return m;
}

double angleDegreesOf(GeoVec a, GeoVec v, GeoVec c, bool reflex) {
  // The difference of the two arm directions is folded into [0, 180]. Directions of 350° and 10°
  // give −340, then 20, or 340 as a reflex angle. The second wrap catches a tiny negative that
  // becomes exactly 360 after adding 360.
  double d = (std::atan2(c.y - v.y, c.x - v.x) - std::atan2(a.y - v.y, a.x - v.x)) * 180 / kPiD;
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360;
  if (d >= 360) d -= 360;
  if (d > 180) d = 360 - d;
  return reflex ? 360 - d : d;
}

Measure angleMeasure(GeoVec a, GeoVec v, GeoVec c, bool reflex) {
  Measure m = angleFromDegrees(angleDegreesOf(a, v, c, reflex));
  // Inverse-trig text is only given for non-reflex angles.
  if (!reflex) m.trig = exactAngleText(a, v, c);
  return m;
}

double signedArea(const std::vector<GeoVec>& pts) {
  double s = 0;
  // The shoelace sum is positive for counterclockwise corners in a y-up frame, and zero for fewer
  // than three points.
  for (std::size_t i = 0; i < pts.size(); ++i) s += cross(pts[i], pts[(i + 1) % pts.size()]);
  return s / 2;
}

ShapeMeasures measuresOfShape(const GeoObject& object, const GeoShape& s) {
  ShapeMeasures m;
  switch (s.type) {
    case GeoShapeType::Line:
      // Only segments have a length, since rays and full lines are unbounded.
      if (s.extent == LineExtent::Segment) m.length = lengthMeasure(s.a, s.b);
      break;
    case GeoShapeType::Polygon: {
      m.area = areaMeasure(std::fabs(signedArea(s.pts)));
      double per = 0;
      for (std::size_t i = 0; i < s.pts.size(); ++i) per += distance(s.pts[i], s.pts[(i + 1) % s.pts.size()]);
      Measure p;
      p.kind = MeasureKind::Length;
      p.value = per;
      m.perimeter = p;
      break;
    }
    case GeoShapeType::Circle: {
      Measure r;
      r.kind = MeasureKind::Length;
      r.value = s.r;
      r.exact = surdOfSquare(s.r * s.r);
      m.radius = r;
      Measure d = r;
      d.value = 2 * s.r;
      // The exact circumference reuses the diameter's exact form with the π flag, since 2πr is π
      // times d. The area's exact part is r² as a coefficient of π.
      if (r.exact) d.exact = scaleSurd(*r.exact, 2);
      m.diameter = d;
      Measure area;
      area.kind = MeasureKind::Area;
      area.value = kPiD * s.r * s.r;
      area.exact = surdOfRational(s.r * s.r);
      area.pi = true;
      m.area = area;
      Measure circ = d;
      circ.value = 2 * kPiD * s.r;
      circ.pi = true;
      m.circumference = circ;
      break;
    }
    case GeoShapeType::Ellipse:
      m.area = areaMeasure(kPiD * s.rx * s.ry, true);
      break;
    case GeoShapeType::Angle:
      // The stored degree value wins unless it matches the geometry within 1e-9, in which case the
      // geometric measure with trig text is used.
      m.angle = std::fabs(angleDegreesOf(s.a, s.v, s.c) - s.degrees) <= 1e-9 ? angleMeasure(s.a, s.v, s.c)
                                                                             : angleFromDegrees(s.degrees);
      break;
    default:
      break;
  }
  (void)object;
  return m;
}

std::optional<std::string> exactAngleText(GeoVec a, GeoVec vertex, GeoVec c) {
  GeoVec u = a - vertex, w = c - vertex;
  double lu = length(u), lw = length(w);
  if (lu == 0 || lw == 0) return std::nullopt;
  double d = dot(u, w), x = cross(u, w);
  // Right, straight and zero angles get no inverse-trig text; their dot or cross product is
  // negligible next to the arm lengths.
  if (std::fabs(d) < 1e-12 * lu * lw || std::fabs(x) < 1e-12 * lu * lw) return std::nullopt;
  // Acute angles are written as the inverse tangent of |cross|/dot, squared so that surdOfSquare
  // sees a value with an exact root form. Parentheses are added when the text is a fraction or has
  // something before its root sign.
  if (d > 0) {
    double tan = std::fabs(x) / d;
    auto s = surdOfSquare(tan * tan);
    if (!s) return std::nullopt;
    std::string t = surdText(*s);
    std::size_t root = t.find("√");
    bool paren = t.find('/') != std::string::npos || (root != std::string::npos && root != 0);
    return "tan⁻¹" + (paren ? "(" + t + ")" : t);
  }
  // Obtuse angles have a negative cosine. Its magnitude is found through the square and written
  // after a minus sign.
  double cosv = d / (lu * lw);
  auto s = surdOfSquare(cosv * cosv);
  if (!s) return std::nullopt;
  return "cos⁻¹(−" + surdText(*s) + ")";
}

// In italic mode the text is split into maximal stretches of letters and of non-letters. A stretch
// is italic only if all its letters are lower case and it is not a listed unit or function name,
// and neighbouring runs of the same style merge. "2cm + x" gives "2cm + " upright and "x" italic,
// while "sinx" is italic because only whole stretches are matched.
std::vector<TextRun> labelTextRuns(const std::string& text, bool italic) {
  if (!italic) return {{text, false}};
  static const char* const kUpright[] = {"cm", "mm", "m", "km", "kg", "g", "L", "mL", "sin", "cos", "tan", "log", "ln"};
  std::vector<TextRun> runs;
  auto push = [&](std::string piece, bool it) {
    if (piece.empty()) return;
    if (!runs.empty() && runs.back().italic == it) runs.back().text += piece;
    else runs.push_back({std::move(piece), it});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    std::size_t probe = i;
    char32_t cp = nextCodePoint(text, probe);
    bool letters = isLatin(cp) || isGreek(cp);
    bool allLower = true;
    while (i < text.size()) {
      std::size_t j = i;
      char32_t c = nextCodePoint(text, j);
      bool isLetter = isLatin(c) || isGreek(c);
      if (isLetter != letters) break;
      if (letters && !(isLowerLatin(c) || isLowerGreek(c))) allLower = false;
      i = j;
    }
    std::string piece = text.substr(start, i - start);
    bool it = letters && allLower &&
              std::none_of(std::begin(kUpright), std::end(kUpright), [&](const char* w) { return piece == w; });
    push(std::move(piece), it);
  }
  return runs;
}

// A new builder is made for each call, since build moves the layer out.
LabelLayer buildLabelLayer(const GeoObjects& objects, const GeoShapes& shapes, const MeasureStyle& defaults) {
  return LayerBuilder(objects, shapes, defaults).build();
}

}  // namespace vellumo
