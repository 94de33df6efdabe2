// Scenes of the drawn graphables in a view: the builder places curves, points
// and labels; label measuring and typesetting is in scene_text.cpp, the
// other marks (fields, raster, shapes, angles) in scene_marks.cpp.
#include "graph/scene.h"

#include <algorithm>
#include <cmath>

namespace vellumo {
namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

// ---------------------------------------------------------------- boxes

struct Box {
  // A screen rectangle in pixels, with (x0, y0) as the top-left corner and (x1, y1) as the
  // bottom-right one.
  double x0, y0, x1, y1;
};

// The overlap has to be strictly positive on both axes, so boxes that only touch do not count: x
// ranges 0..10 and 10..20 give min 10 minus max 10, which is 0, so the result is false.
bool overlaps(const Box& a, const Box& b) {
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 0 && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0;
}

// With "start" the box begins at x, with "middle" it is centred on x, and any other anchor makes
// it end at x. Baselines work the same way: "top" hangs the box below y, "middle" centres it, and
// anything else puts it above y. For example, x = 100, w = 40 and "middle" give 80..120.
Box anchoredBox(double x, double y, double w, double h, const std::string& anchor, const std::string& baseline) {
  double left = anchor == "start" ? x : anchor == "middle" ? x - w / 2 : x - w;
  double top = baseline == "top" ? y : baseline == "middle" ? y - h / 2 : y - h;
  return {left, top, left + w, top + h};
}

// ---------------------------------------------------------------- builder

struct Builder {
  const Viewport& view;
  const SceneOptions& opt;
  // The scene being built; each step appends to it, and later steps read what earlier ones left.
  Scene scene;
  // Exam style switches to larger text, finer fill cells and smaller angle marks, drops shape
  // fills, and draws guide lines from points to the axes instead of coordinate labels.
  bool exam;
  // The screen row of the x-axis and the screen column of the y-axis. buildScene sets them only
  // when axes are on and zero is inside the view; without them points() draws no guides.
  std::optional<double> axisRow, axisCol;

  Builder(const Viewport& v, const SceneOptions& o) : view(v), opt(o), exam(o.style == "exam") {}

  // Without a callback every graphable falls in series 0.
  int seriesOf(const std::string& id) const { return opt.series ? opt.series(id) : 0; }
  std::string coord(double v) const { return opt.coord ? opt.coord(v) : coordText(v); }
  double sx(double x) const { return toScreenX(view, x); }
  double sy(double y) const { return toScreenY(view, y); }
  // Accepts positions up to m pixels outside the view on every side.
  bool withinMargin(double px, double py, double m) const {
    return px >= -m && px <= view.width + m && py >= -m && py <= view.height + m;
  }

  // Estimates size from the character count: each character is 0.55 of the font size, which is 15
  // in exam style and 13 otherwise. A label whose text splits into a fraction (exam style, a kind
  // given, withKind set) is two lines high. Its width comes from the longer of numerator and
  // denominator, plus one character for a sign and 4 px. Plain example: 10 characters at 13 px
  // give 71.5 by 13.
  Box labelBox(const SceneLabel& l, bool withKind) const {
    double F = exam ? 15 : 13;
    double w, h;
    std::optional<FractionParts> fp;
    if (exam && withKind && !l.kind.empty()) fp = fractionParts(l);
    if (fp) {
      double len = static_cast<double>(std::max(textLength(fp->numerator), textLength(fp->denominator)));
      if (!fp->sign.empty()) len += 1;
      w = len * F * 0.55 + 4;
      h = 2 * F;
    } else {
      w = static_cast<double>(textLength(l.text)) * F * 0.55;
      h = F;
    }
    return anchoredBox(l.x, l.y, w, h, l.anchor, l.baseline);
  }

  void addCurve(SceneCurve c) { scene.curves.push_back(std::move(c)); }

  // Appends the fills, curves, points and labels of one graphable to the scene. Point, Complex and
  // Surface add nothing here, because points() and buildScene handle those.
  void graphable(const Graphable& g) {
    int series = seriesOf(g.id);
    switch (g.kind) {
      case GraphableKind::Curve: {
        // A dir of 'x' means x as a function of y; any other value means y as a function of x. lo
        // and hi are the view's range of the independent variable.
        bool ydir = g.dir != 'x';
        double lo = ydir ? xmin(view) : ymin(view), hi = ydir ? xmax(view) : ymax(view);
        Breakpoints bp;
        if (g.edges) bp = g.edges(lo, hi);
        std::vector<double> holes;
        // The parameters of the known dots go to the sampler as holes.
        for (const auto& d : bp.dots) holes.push_back(d.t);
        ExplicitSample sampled =
            sampleExplicitReliable(g.fn, g.ifn, ydir ? 'y' : 'x', view, opt.sampleStep, g.mask, bp.cuts, holes, g.row);
        Runs& runs = sampled.runs;
        // Removable holes the sampler found are marked like the open ends of piecewise parts.
        for (const auto& h : sampled.holes) {
          bool known = false;
          for (const auto& d : bp.dots)
            known = known || (std::fabs(d.t - h.t) * view.scale < 1 && std::fabs(d.v - h.v) * view.scale < 1);
          if (!known) bp.dots.push_back({h.t, h.v, true});
        }
        auto bands = inequalityBands(runs, ydir ? 'y' : 'x', g.op, view);
        if (!bands.empty() && g.mask) {
          // The condition in braces bounds the region, not only its curve: fill the cells
          // where both the inequality and the condition hold.
          const RealFn& fn = g.fn;
          // The signed gap between the point and the curve: y - f(x) for y-curves, x - f(y) for
          // x-curves.
          Fn2 side = [&fn, ydir](double x, double y) { return ydir ? y - fn(x) : x - fn(y); };
          IntervalFn2 iside;
          if (g.ifn) {
            const IntervalFn1& ifn = g.ifn;
            // Interval form of the same gap, own range minus f's range. Each end is pushed outward
            // by one step with nextafter, so floating-point rounding cannot narrow the enclosure.
            // For example, own [1, 2] and f in [0, 0.5] give just over [0.5, 2]. Results with no
            // defined value pass through unchanged.
            iside = [&ifn, ydir](Interval x, Interval y) {
              Interval own = ydir ? y : x;
              IntervalValue v = ifn(ydir ? x : y);
              if (!v.some) return v;
              return IntervalValue{std::nextafter(own.lo - v.hi, -HUGE_VAL), std::nextafter(own.hi - v.lo, HUGE_VAL),
                                   true, v.all, v.cont};
            };
          }
          auto rects = inequalityCellsReliable(side, iside, g.op, view, exam ? 2 : 4, g.mask);
          if (!rects.empty()) scene.fills.push_back({g.id, series, {}, std::move(rects), {}, {}});
        } else if (!bands.empty()) {
          // Without a condition the bands from the sampled runs are filled directly.
          scene.fills.push_back({g.id, series, std::move(bands), {}, {}, {}});
        }
        SceneCurve c;
        c.id = g.id;
        c.series = series;
        // Only strict inequalities draw a dashed boundary; equations and non-strict ones stay
        // solid.
        c.dashed = g.op == "<" || g.op == ">";
        c.lines = std::move(runs);
        addCurve(std::move(c));
        for (const auto& d : bp.dots) {
          // For x-curves t is the y-coordinate, so the two values swap roles.
          double px = ydir ? sx(d.t) : sx(d.v), py = ydir ? sy(d.v) : sy(d.t);
          if (!withinMargin(px, py, 10)) continue;
          ScenePoint p;
          p.id = g.id;
          p.x = px;
          p.y = py;
          p.series = series;
          p.colored = true;
          p.open = d.open;
          scene.points.push_back(std::move(p));
        }
        break;
      }
      case GraphableKind::Implicit: {
        // Cell size in pixels for both the fill and the traced curve.
        double cell = exam ? 2 : 4;
        auto rects = inequalityCellsReliable(g.fn2, g.ifn2, g.op, view, cell, g.mask);
        if (!rects.empty()) scene.fills.push_back({g.id, series, {}, std::move(rects), {}, {}});
        SceneCurve c;
        c.id = g.id;
        c.series = series;
        c.dashed = g.op == "<" || g.op == ">";
        ImplicitCurve traced = implicitCurve(g.fn2, g.ifn2, view, cell, g.mask, g.row2);
        // Joined into polylines, so a dashed boundary keeps its pattern along the curve.
        c.lines = chainSegments(traced.segs);
        // A piece no bigger than a dot (a solution point on a grid corner) is shown as one.
        for (size_t i = 0; i < c.lines.size();) {
          const Polyline& l = c.lines[i];
          double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
          // Polylines are flat x, y pairs; this finds the bounding box of one piece.
          for (size_t k = 0; k + 1 < l.size(); k += 2)
            x0 = std::min(x0, l[k]), x1 = std::max(x1, l[k]), y0 = std::min(y0, l[k + 1]), y1 = std::max(y1, l[k + 1]);
          // A piece becomes a dot only when the whole curve has at most four pieces, so a curve
          // made of many short pieces keeps them as lines.
          bool alone = x1 - x0 <= 2 && y1 - y0 <= 2 && c.lines.size() <= 4;
          if (!alone) {
            ++i;
            continue;
          }
          traced.dots.push_back((x0 + x1) / 2);
          traced.dots.push_back((y0 + y1) / 2);
          // i is not advanced because the next piece moves into slot i.
          c.lines.erase(c.lines.begin() + static_cast<long>(i));
        }
        addCurve(std::move(c));
        // An isolated solution (x^2 + y^2 = 0) is a point of the curve: draw it as a dot.
        for (size_t i = 0; i + 1 < traced.dots.size(); i += 2) {
          ScenePoint p;
          p.id = g.id;
          p.x = traced.dots[i];
          p.y = traced.dots[i + 1];
          p.series = series;
          p.colored = true;
          scene.points.push_back(std::move(p));
        }
        break;
      }
      case GraphableKind::Parametric: {
        SceneCurve c;
        c.id = g.id;
        c.series = series;
        c.lines = sampleParametric(g.fx, g.fy, g.tmin, g.tmax, view, g.mask, 1500, g.fxRow, g.fyRow);
        addCurve(std::move(c));
        break;
      }
      case GraphableKind::Polar: {
        SceneCurve c;
        c.id = g.id;
        c.series = series;
        c.lines = samplePolar(g.fr, g.tmin, g.tmax, g.unit, view, g.mask, 1500, g.frRow);
        addCurve(std::move(c));
        break;
      }
      case GraphableKind::Scatter:
        // Scatter points more than 10 px outside the view are dropped.
        for (const auto& p : g.pts) {
          double px = sx(p.x), py = sy(p.y);
          if (!withinMargin(px, py, 10)) continue;
          ScenePoint sp;
          sp.id = g.id;
          sp.x = px;
          sp.y = py;
          sp.series = series;
          sp.colored = true;
          scene.points.push_back(std::move(sp));
        }
        break;
      case GraphableKind::Shape: {
        auto lines = shapeToScreen(g.shape, view);
        bool closed = g.shape.type == ShapeType::Polygon || (g.shape.type == ShapeType::Path && g.shape.closed);
        // lines is copied into the fill here, before it is moved into the outline below.
        if (closed && !exam) scene.fills.push_back({g.id, series, lines, {}, {}, {}});
        SceneCurve c;
        c.id = g.id;
        c.series = series;
        c.lines = std::move(lines);
        addCurve(std::move(c));
        break;
      }
      case GraphableKind::Field: {
        SceneCurve marks;
        // The suffix after the colon keeps this id apart from the solution curves, while looks()
        // still styles it by the base id.
        marks.id = g.id + ":marks";
        marks.series = series;
        marks.segs = fieldMarks(g, view);
        // weight scales any width that looks() applies.
        marks.weight = exam ? 0.6 : 0.7;
        addCurve(std::move(marks));
        SceneCurve sol;
        sol.id = g.id;
        sol.series = series;
        for (const auto& s : g.seeds) {
          Polyline line = solutionCurve(g, s, view);
          // Solutions with fewer than two vertices are not drawn.
          if (line.size() >= 4) sol.lines.push_back(std::move(line));
        }
        addCurve(std::move(sol));
        // Each seed is drawn as a dot with no margin check.
        for (const auto& s : g.seeds) {
          ScenePoint p;
          p.id = g.id;
          p.x = sx(s.x);
          p.y = sy(s.y);
          p.series = series;
          p.colored = true;
          scene.points.push_back(std::move(p));
        }
        break;
      }
      case GraphableKind::Cobweb: {
        // The diagonal y = x runs from the smallest to the largest view bound, so it crosses the
        // whole view.
        double m = std::min(xmin(view), ymin(view)), M = std::max(xmax(view), ymax(view));
        SceneCurve diag;
        diag.id = g.id + ":diagonal";
        diag.series = series;
        diag.segs = {sx(m), sy(m), sx(M), sy(M)};
        // ink keeps looks() from recolouring the diagonal.
        diag.ink = true;
        diag.weight = 0.7;
        addCurve(std::move(diag));
        SceneCurve curve;
        curve.id = g.id;
        curve.series = series;
        curve.lines = sampleExplicit(g.fn, 'y', view, opt.sampleStep);
        addCurve(std::move(curve));
        SceneCurve path;
        path.id = g.id + ":path";
        path.series = series;
        path.lines = {cobwebPath(g.fn, g.x0, g.steps, view)};
        path.weight = 0.8;
        addCurve(std::move(path));
        break;
      }
      case GraphableKind::Angle: {
        AngleMark mark = angleMark(g.a, g.b, g.c, g.right, view, exam ? 14 : 18);
        SceneCurve c;
        c.id = g.id;
        c.series = series;
        c.lines = {mark.line};
        addCurve(std::move(c));
        if (!g.label.empty()) {
          SceneLabel l;
          l.x = mark.labelX;
          l.y = mark.labelY;
          l.text = g.label;
          // Kind "curve" lets examCleanup typeset this label.
          l.kind = "curve";
          l.anchor = "middle";
          l.baseline = "middle";
          scene.labels.push_back(std::move(l));
        }
        break;
      }
      case GraphableKind::Point:
      case GraphableKind::Complex:
      case GraphableKind::Surface:
        break;
    }
  }

  // Screen mean of all Point graphables. It is set only when there are two or more, and point
  // labels are pushed away from it.
  std::optional<Pt> centroid;

  // Tries eight directions at radius r, starting away from the centroid (up-right by default,
  // since screen y grows downward) and then alternating ±45°, ±90°, ±135° and 180°. The first
  // candidate that stays 2 px inside the view and covers no label and no 6 px point box wins. If
  // none is free, the first candidate is used.
  SceneLabel placePointLabel(double px, double py, double r, const std::string& text) const {
    double dx = 1, dy = -1;
    if (centroid) {
      double ddx = px - centroid->x, ddy = py - centroid->y;
      // A point within a pixel of the centroid keeps the default direction.
      if (std::hypot(ddx, ddy) >= 1) {
        dx = ddx;
        dy = ddy;
      }
    }
    double s = std::atan2(dy, dx);
    std::optional<SceneLabel> first;
    for (int k : {0, 1, -1, 2, -2, 3, -3, 4}) {
      double a = s + k * kPi / 4;
      double c = std::cos(a), sn = std::sin(a);
      SceneLabel l;
      l.x = px + r * c;
      l.y = py + r * sn;
      l.text = text;
      l.kind = "point";
      // The label extends away from the point: for s = -45° and k = 0, c ≈ 0.71 gives "start" and
      // sn ≈ -0.71 gives "bottom". Directions near the vertical centre the label horizontally.
      l.anchor = c > 0.38 ? "start" : c < -0.38 ? "end" : "middle";
      l.baseline = sn > 0.38 ? "top" : sn < -0.38 ? "bottom" : "middle";
      if (!first) first = l;
      Box box = labelBox(l, false);
      if (box.x0 < 2 || box.x1 > view.width - 2 || box.y0 < 2 || box.y1 > view.height - 2) continue;
      bool free = true;
      for (const auto& other : scene.labels)
        if (overlaps(box, labelBox(other, false))) {
          free = false;
          break;
        }
      for (size_t i = 0; free && i < scene.points.size(); ++i) {
        const auto& p = scene.points[i];
        if (overlaps(box, Box{p.x - 3, p.y - 3, p.x + 3, p.y + 3})) free = false;
      }
      if (free) return l;
    }
    // first is set on the first pass, so this is the loop's opening candidate.
    return *first;
  }

  // Handles only Point graphables. The centroid is computed before any label is placed, so every
  // label uses the same reference. Points are kept up to 20 px outside the view.
  void points(const std::vector<Graphable>& gs) {
    std::vector<const Graphable*> pts;
    for (const auto& g : gs)
      if (g.kind == GraphableKind::Point) pts.push_back(&g);
    if (pts.size() >= 2) {
      double mx = 0, my = 0;
      for (const auto* p : pts) {
        mx += sx(p->x);
        my += sy(p->y);
      }
      centroid = Pt{mx / pts.size(), my / pts.size()};
    }
    for (const auto* g : pts) {
      double px = sx(g->x), py = sy(g->y);
      if (!withinMargin(px, py, 20)) continue;
      ScenePoint sp;
      sp.id = g->id;
      sp.x = px;
      sp.y = py;
      scene.points.push_back(sp);
      if (!exam) {
        if (!opt.pointLabels) continue;
        // For example, label "A" at (1, 2) gives "A (1, 2)", with the numbers formatted by coord.
        std::string text = (g->label.empty() ? "" : g->label + " ") + "(" + coord(g->x) + ", " + coord(g->y) + ")";
        scene.labels.push_back(placePointLabel(px, py, 10, text));
        continue;
      }
      // Looks up an override for one guide. An entry with no text hides that guide, an entry with
      // text replaces the coordinate, and no entry keeps the default.
      auto guide = [&](const std::string& key, bool& hidden) -> std::optional<std::string> {
        auto it = opt.guideText.find(key);
        hidden = it != opt.guideText.end() && !it->second;
        if (it != opt.guideText.end() && it->second) return it->second;
        return std::nullopt;
      };
      std::string kx = g->id + ":x", ky = g->id + ":y";
      bool hideX = false, hideY = false;
      auto textX = guide(kx, hideX);
      auto textY = guide(ky, hideY);
      // No guide when the point lies within a pixel of the x-axis.
      if (axisRow && std::fabs(py - *axisRow) > 1 && !hideX) {
        // Guides are stored as x0, y0, x1, y1 segments; this one drops vertically to the axis.
        scene.guides.insert(scene.guides.end(), {px, py, px, *axisRow});
        // A zero coordinate gets no text, so nothing is labelled there.
        std::string text = textX ? *textX : (g->x == 0 ? "" : coord(g->x));
        if (!text.empty()) {
          SceneLabel l;
          l.x = px;
          // Points with y ≥ 0 get their x label 5 px below the axis on screen; lower points get it
          // 5 px above.
          l.y = g->y >= 0 ? *axisRow + 5 : *axisRow - 5;
          l.text = text;
          l.kind = "guide";
          l.ref = kx;
          l.anchor = "middle";
          l.baseline = g->y >= 0 ? "top" : "bottom";
          scene.labels.push_back(std::move(l));
        }
      }
      if (axisCol && std::fabs(px - *axisCol) > 1 && !hideY) {
        scene.guides.insert(scene.guides.end(), {px, py, *axisCol, py});
        std::string text = textY ? *textY : (g->y == 0 ? "" : coord(g->y));
        if (!text.empty()) {
          SceneLabel l;
          // Points with x ≥ 0 get their y label 6 px left of the axis; others get it to the right.
          l.x = g->x >= 0 ? *axisCol - 6 : *axisCol + 6;
          l.y = py;
          l.text = text;
          l.kind = "guide";
          l.ref = ky;
          l.anchor = g->x >= 0 ? "end" : "start";
          l.baseline = "middle";
          scene.labels.push_back(std::move(l));
        }
      }
      if (!g->label.empty()) scene.labels.push_back(placePointLabel(px, py, 8, g->label));
    }
  }

  // Exam-only placement of curve names. The scene curve is matched by exact id, so suffixed parts
  // such as the cobweb diagonal are never labelled. Each candidate vertex is tried with four
  // diagonal offsets, and the spot with the lowest cost is kept.
  void curveLabels(const std::vector<Graphable>& gs) {
    for (const auto& g : gs) {
      if (g.kind != GraphableKind::Curve && g.kind != GraphableKind::Implicit && g.kind != GraphableKind::Parametric &&
          g.kind != GraphableKind::Polar && g.kind != GraphableKind::Cobweb)
        continue;
      const SceneCurve* curve = nullptr;
      for (const auto& c : scene.curves)
        if (c.id == g.id) {
          curve = &c;
          break;
        }
      if (!curve) continue;
      // Candidate anchors: the curve's vertices inside the margin, rightmost first
      // (the old rule's choice), each with four sides to put the label on.
      std::vector<Pt> verts;
      auto consider = [&](double x, double y) {
        if (x < 24 || x > view.width - 24 || y < 24 || y > view.height - 24) return;
        verts.push_back(Pt{x, y});
      };
      for (const auto& line : curve->lines)
        for (size_t i = 0; i + 1 < line.size(); i += 2) consider(line[i], line[i + 1]);
      for (size_t i = 0; i + 1 < curve->segs.size(); i += 2) consider(curve->segs[i], curve->segs[i + 1]);
      if (verts.empty()) continue;
      // A stable sort keeps drawing order among vertices with equal x.
      std::stable_sort(verts.begin(), verts.end(), [](const Pt& a, const Pt& b) { return a.x > b.x; });
      if (verts.size() > 60) {
        std::vector<Pt> few;
        // Thins evenly by index i * n / 60, keeping the rightmost vertex; with 120 vertices every
        // second one is kept.
        for (size_t i = 0; i < 60; ++i) few.push_back(verts[i * verts.size() / 60]);
        verts = std::move(few);
      }
      SceneLabel l;
      l.text = g.label;
      l.kind = "curve";
      // The label's estimated width here is 0.5 of a 15 px font per character.
      const double w = static_cast<double>(textLength(l.text)) * 15 * 0.5;
      struct Side {
        double dx, dy;
        const char* anchor;
        const char* baseline;
      };
      const Side sides[] = {
          {-4, -6, "end", "bottom"}, {-4, 6, "end", "top"}, {6, -6, "start", "bottom"}, {6, 6, "start", "top"}};
      // What a label must not cover: other labels, curves, axes, guides, points and
      // the view's own buttons in the top right corner.
      auto segHits = [](const Box& b, double x0, double y0, double x1, double y1) {
        // Rejects a segment whose bounding box misses the box, then tests nine evenly spaced
        // points along it, endpoints included.
        if (std::max(x0, x1) < b.x0 || std::min(x0, x1) > b.x1 || std::max(y0, y1) < b.y0 || std::min(y0, y1) > b.y1)
          return false;
        for (int k = 0; k <= 8; ++k) {
          double x = x0 + (x1 - x0) * k / 8, y = y0 + (y1 - y0) * k / 8;
          if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return true;
        }
        return false;
      };
      // Penalties: 1000 for leaving the view, 500 per overlapped label, 200 per covered point, and
      // 100 for the top-right 160 by 44 px corner. Each curve adds 60 per crossed segment, capped
      // at five, and each crossed axis or guide segment adds 80. For example, crossing two
      // segments of one curve and one axis costs 200.
      auto cost = [&](const Box& b) {
        double c = 0;
        if (b.x0 < 2 || b.x1 > view.width - 2 || b.y0 < 2 || b.y1 > view.height - 2) c += 1000;
        for (const auto& other : scene.labels) {
          double ow = static_cast<double>(textLength(other.text)) * 15 * 0.5;
          if (overlaps(b, anchoredBox(other.x, other.y, ow, 15, other.anchor, other.baseline))) c += 500;
        }
        for (const auto& p : scene.points)
          if (overlaps(b, Box{p.x - 4, p.y - 4, p.x + 4, p.y + 4})) c += 200;
        if (overlaps(b, Box{view.width - 160, 0, view.width, 44})) c += 100;
        for (const auto& sc : scene.curves) {
          int hits = 0;
          for (const auto& line : sc.lines)
            for (size_t i = 0; i + 3 < line.size() && hits < 5; i += 2)
              hits += segHits(b, line[i], line[i + 1], line[i + 2], line[i + 3]);
          for (size_t i = 0; i + 3 < sc.segs.size() && hits < 5; i += 4)
            hits += segHits(b, sc.segs[i], sc.segs[i + 1], sc.segs[i + 2], sc.segs[i + 3]);
          c += 60 * std::min(hits, 5);
        }
        for (const auto* list : {&scene.axes, &scene.guides})
          for (size_t i = 0; i + 3 < list->size(); i += 4)
            if (segHits(b, (*list)[i], (*list)[i + 1], (*list)[i + 2], (*list)[i + 3])) c += 80;
        return c;
      };
      double best = 1e300;
      // The vertex tie-break adds at most 0.59, so a best below 1 means a spot with no penalty,
      // and the search stops there.
      for (size_t vi = 0; vi < verts.size() && best > 0; ++vi) {
        for (const auto& sd : sides) {
          double x = verts[vi].x + sd.dx, y = verts[vi].y + sd.dy;
          Box b = anchoredBox(x, y, w, 15, sd.anchor, sd.baseline);
          double c = cost(b) + 0.01 * static_cast<double>(vi);  // ties: the rightmost, as before
          if (c < best) {
            best = c;
            l.x = x;
            l.y = y;
            l.anchor = sd.anchor;
            l.baseline = sd.baseline;
          }
          if (best < 1) break;
        }
      }
      scene.labels.push_back(std::move(l));
    }
  }

  // Every label's hyphens become minus signs. Only curve labels get the relation, root and pi
  // typesetting.
  void examCleanup() {
    for (auto& l : scene.labels) {
      l.text = replaceAll(l.text, "-", "\u2212");
      if (l.kind != "curve") continue;
      // Relations are typeset: y ≤ f(x) rather than y <= f(x).
      l.text = replaceAll(replaceAll(replaceAll(l.text, "<=", "\u2264"), ">=", "\u2265"), "!=", "\u2260");
      // sqrt(digits) -> √digits, and the whole word pi -> π
      std::string out;
      const std::string& t = l.text;
      for (size_t i = 0; i < t.size();) {
        if (t.compare(i, 5, "sqrt(") == 0) {
          size_t j = i + 5;
          while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
          if (j > i + 5 && j < t.size() && t[j] == ')') {
            out += "\u221a" + t.substr(i + 5, j - i - 5);
            i = j + 1;
            continue;
          }
        }
        if (t.compare(i, 2, "pi") == 0) {
          auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
          bool startOk = i == 0 || !word(t[i - 1]);
          bool endOk = i + 2 >= t.size() || !word(t[i + 2]);
          if (startOk && endOk) {
            out += "\u03c0";
            i += 2;
            continue;
          }
        }
        out += t[i++];
      }
      l.text = out;
    }
  }

  // Looks are keyed by the id before the first colon, so suffixed parts share their graphable's
  // look. Ink curves keep their colour, and width is scaled by weight: width 2 with weight 0.7
  // gives 1.4.
  void looks() {
    auto lineId = [](const std::string& id) { return id.substr(0, id.find(':')); };
    for (auto& c : scene.curves) {
      auto look = opt.look(lineId(c.id));
      if (!look) continue;
      if (look->color && !c.ink) c.color = look->color;
      if (look->dash) c.dash = look->dash;
      if (look->width) c.width = *look->width * c.weight.value_or(1);
    }
    for (auto& f : scene.fills) {
      auto look = opt.look(lineId(f.id));
      if (!look) continue;
      if (look->color) f.color = look->color;
      if (look->fill) f.opacity = look->fill;
    }
    for (auto& p : scene.points) {
      auto look = opt.look(lineId(p.id));
      if (!look) continue;
      // An explicit colour wins over a palette slot for points.
      if (look->color) {
        p.color = look->color;
      } else if (look->slot) {
        p.colored = true;
        p.series = *look->slot;
      }
    }
  }
};

}  // namespace

// Order matters: axis labels come first and placed labels avoid them. Curves and dots are added
// before point labels, and point labels before curve labels, so later labels can avoid earlier
// marks. Exam text cleanup runs after all labels exist, and looks are applied last.
Scene buildScene(const std::vector<Graphable>& graphables, const Viewport& view, const SceneOptions& options) {
  Builder b(view, options);
  Scene& s = b.scene;
  s.width = view.width;
  s.height = view.height;
  s.style = options.style;
  AxisOptions ao;
  ao.style = b.exam ? "exam" : "screen";
  ao.axes = options.axes;
  ao.grid = options.grid;
  ao.piTicks = options.piTicks;
  ao.examTicks = options.examTicks;
  AxisLayer layer = buildAxisLayer(view, ao);
  s.gridMinor = std::move(layer.gridMinor);
  s.gridMajor = std::move(layer.gridMajor);
  s.axes = std::move(layer.axes);
  s.ticks = std::move(layer.ticks);
  s.arrows = std::move(layer.arrows);
  s.labels = std::move(layer.labels);
  // The x-axis row is known only when y = 0 lies inside the view; the next line does the same for
  // the y-axis column.
  if (options.axes && ymin(view) <= 0 && 0 <= ymax(view)) b.axisRow = toScreenY(view, 0);
  if (options.axes && xmin(view) <= 0 && 0 <= xmax(view)) b.axisCol = toScreenX(view, 0);

  if (!b.exam) {
    const Graphable* complexFn = nullptr;
    for (const auto& g : graphables)
      if (g.kind == GraphableKind::Complex) complexFn = &g;
    if (complexFn && complexFn->complexFn)
      s.image = domainRaster(complexFn->complexFn, view, options.sampleStep < 1 ? 1 : 2);
  }
  for (const auto& g : graphables) b.graphable(g);
  b.points(graphables);
  if (b.exam && options.curveLabels) b.curveLabels(graphables);
  if (b.exam) b.examCleanup();
  if (options.look) b.looks();
  return std::move(b.scene);
}

}  // namespace vellumo
