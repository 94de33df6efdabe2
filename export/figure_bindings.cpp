// Scenes and SVG for the interface (WebAssembly only). A scene crosses the
// boundary as one JSON description plus one Float64Array holding every
// coordinate; the description refers to ranges of that array as [offset, length].
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>

#include "engine/worksheet_handle.h"
#include "export/scene_json.h"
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
  void describe() {
    meta_ = sceneJson(
                scene_,
                [this](const std::vector<double>& v) {
                  Json r = Json::array();
                  r.push(data_.size()).push(v.size());
                  data_.insert(data_.end(), v.begin(), v.end());
                  return r;
                },
                true)
                .dump();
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
