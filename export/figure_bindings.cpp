// Scenes and SVG for the interface (WebAssembly only). A scene crosses the
// boundary as one JSON description plus one Float64Array holding every
// coordinate; the description refers to ranges of that array as [offset, length].
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>

#include "engine/worksheet_handle.h"
#include "export/scene_options.h"
#include "export/svg.h"
#include "graph/analysis.h"
#include "graph/scene.h"

namespace {

using namespace vellumo;

class SceneHandle {
 public:
  explicit SceneHandle(Scene scene) : scene_(std::move(scene)) { describe(); }

  std::string meta() const { return meta_; }
  emscripten::val floats() const {
    // A copy owned by JavaScript: the handle may be deleted while the array is in use.
    return emscripten::val(emscripten::typed_memory_view(data_.size(), data_.data())).call<emscripten::val>("slice");
  }
  std::string svg(const std::string& themeJson, const std::string& extra) const {
    auto j = parseJson(themeJson);
    FigureTheme base = scene_.style == "exam" ? examTheme() : screenTheme(false);
    FigureTheme theme = j ? themeFromJson(*j, base) : base;
    return writeSvg(scene_, theme, extra);
  }
  // The line id of the curve under a pixel, or "" (tolerance in pixels).
  std::string curveAt(double px, double py, double tol) const {
    std::vector<HitCurve> curves;
    for (const auto& c : scene_.curves) curves.push_back({c.id, &c.lines, &c.segs});
    return vellumo::curveAt(curves, px, py, tol).value_or("");
  }
  const Scene& scene() const { return scene_; }

 private:
  Json range(const std::vector<double>& v) {
    Json r = Json::array();
    r.push(data_.size()).push(v.size());
    data_.insert(data_.end(), v.begin(), v.end());
    return r;
  }
  Json ranges(const std::vector<Polyline>& lines) {
    Json a = Json::array();
    for (const auto& l : lines) a.push(range(l));
    return a;
  }
  void describe() {
    const Scene& s = scene_;
    Json j = Json::object();
    j.set("width", s.width).set("height", s.height).set("style", s.style);
    j.set("gridMinor", range(s.gridMinor)).set("gridMajor", range(s.gridMajor));
    j.set("axes", range(s.axes)).set("ticks", range(s.ticks)).set("guides", range(s.guides));
    Json arrows = Json::array();
    for (const auto& a : s.arrows) arrows.push(Json::object().set("x", a.x).set("y", a.y).set("dir", a.dir));
    j.set("arrows", arrows);
    Json fills = Json::array();
    for (const auto& f : s.fills) {
      Json o = Json::object();
      o.set("id", f.id).set("series", f.series).set("polys", ranges(f.polys)).set("rects", range(f.rects));
      if (f.color) o.set("color", *f.color);
      if (f.opacity) o.set("opacity", *f.opacity);
      fills.push(o);
    }
    j.set("fills", fills);
    Json curves = Json::array();
    for (const auto& c : s.curves) {
      Json o = Json::object();
      o.set("id", c.id).set("series", c.series).set("dashed", c.dashed);
      o.set("lines", ranges(c.lines)).set("segs", range(c.segs));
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
      if (auto f = fractionParts(l)) {
        o.set("fraction", Json::object().set("sign", f->sign).set("numerator", f->numerator).set("denominator", f->denominator));
      }
      if (s.style == "exam" && isMathLabel(l)) {
        Json runs = Json::array();
        for (const auto& r : mathRuns(l.text))
          runs.push(Json::object().set("text", r.text).set("italic", r.italic).set("sup", r.sup));
        o.set("runs", runs);
      }
      labels.push(o);
    }
    j.set("labels", labels);
    if (s.image) {
      j.set("image", Json::object().set("width", s.image->width).set("height", s.image->height).set("step", s.image->step));
    }
    meta_ = j.dump();
  }

  Scene scene_;
  std::vector<double> data_;
  std::string meta_;
};

std::unique_ptr<SceneHandle> buildSceneFor(WorksheetHandle& ws, double cx, double cy, double scale, double width,
                                           double height, const std::string& optionsJson) {
  Viewport view{cx, cy, scale, width, height};
  if (!(scale > 0) || !(width > 0) || !(height > 0)) view = Viewport{};
  auto j = parseJson(optionsJson);
  SceneOptions options = j ? sceneOptionsFromJson(*j) : SceneOptions{};
  return std::make_unique<SceneHandle>(buildScene(ws.worksheet().graphables(), view, options));
}

emscripten::val domainImage(const SceneHandle& h) {
  const auto& img = h.scene().image;
  if (!img) return emscripten::val::null();
  return emscripten::val(emscripten::typed_memory_view(img->data.size(), img->data.data())).call<emscripten::val>("slice");
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_figure) {
  emscripten::class_<SceneHandle>("Scene")
      .function("meta", &SceneHandle::meta)
      .function("floats", &SceneHandle::floats)
      .function("svg", &SceneHandle::svg)
      .function("curveAt", &SceneHandle::curveAt);
  emscripten::function("buildScene", &buildSceneFor);
  emscripten::function("domainImage", &domainImage);
}
