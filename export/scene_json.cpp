#include "export/scene_json.h"

namespace vellumo {

Json sceneJson(const Scene& s, const std::function<Json(const std::vector<double>&)>& numbersFn, bool typesetting) {
  auto numbers = [&](const std::vector<double>& v) {
    if (numbersFn) return numbersFn(v);
    Json a = Json::array();
    for (double d : v) a.push(d);
    return a;
  };
  auto polylines = [&](const std::vector<Polyline>& lines) {
    Json a = Json::array();
    for (const auto& l : lines) a.push(numbers(l));
    return a;
  };
  Json j = Json::object();
  j.set("width", s.width).set("height", s.height).set("style", s.style);
  j.set("gridMinor", numbers(s.gridMinor)).set("gridMajor", numbers(s.gridMajor));
  j.set("axes", numbers(s.axes)).set("ticks", numbers(s.ticks)).set("guides", numbers(s.guides));
  Json arrows = Json::array();
  for (const auto& a : s.arrows) arrows.push(Json::object().set("x", a.x).set("y", a.y).set("dir", a.dir));
  j.set("arrows", arrows);
  Json fills = Json::array();
  for (const auto& f : s.fills) {
    Json o = Json::object();
    o.set("id", f.id).set("series", f.series).set("polys", polylines(f.polys)).set("rects", numbers(f.rects));
    if (f.color) o.set("color", *f.color);
    if (f.opacity) o.set("opacity", *f.opacity);
    fills.push(o);
  }
  j.set("fills", fills);
  Json curves = Json::array();
  for (const auto& c : s.curves) {
    Json o = Json::object();
    o.set("id", c.id).set("series", c.series).set("dashed", c.dashed);
    o.set("lines", polylines(c.lines)).set("segs", numbers(c.segs));
    if (c.weight) o.set("weight", *c.weight);
    if (c.ink) o.set("ink", true);
    if (c.color) o.set("color", *c.color);
    if (c.dash) o.set("dash", *c.dash);
    if (c.width) o.set("width", *c.width);
    curves.push(o);
  }
  j.set("curves", curves);
  Json points = Json::array();
  for (const auto& p : s.points) {
    Json o = Json::object();
    o.set("id", p.id).set("x", p.x).set("y", p.y).set("series", p.series);
    if (p.colored) o.set("colored", true);
    if (p.open) o.set("open", true);
    if (p.color) o.set("color", *p.color);
    points.push(o);
  }
  j.set("points", points);
  Json labels = Json::array();
  for (const auto& l : s.labels) {
    Json o = Json::object();
    o.set("x", l.x).set("y", l.y).set("text", l.text).set("kind", l.kind);
    o.set("anchor", l.anchor).set("baseline", l.baseline);
    if (l.ref) o.set("ref", *l.ref);
    if (typesetting) {
      if (auto f = fractionParts(l))
        o.set("fraction",
              Json::object().set("sign", f->sign).set("numerator", f->numerator).set("denominator", f->denominator));
      if (s.style == "exam" && isMathLabel(l)) {
        Json runs = Json::array();
        for (const auto& r : mathRuns(l.text))
          runs.push(Json::object().set("text", r.text).set("italic", r.italic).set("sup", r.sup));
        o.set("runs", runs);
      }
    }
    labels.push(o);
  }
  j.set("labels", labels);
  if (s.image)
    j.set("image",
          Json::object().set("width", s.image->width).set("height", s.image->height).set("step", s.image->step));
  return j;
}

}  // namespace vellumo
