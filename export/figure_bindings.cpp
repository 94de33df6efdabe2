// Scenes and SVG for the interface (WebAssembly only). A scene crosses the
// boundary as one JSON description plus one Float64Array holding every
// coordinate; the description refers to ranges of that array as [offset, length].
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>

#include "engine/error_json.h"
#include "engine/worksheet_handle.h"
#include "export/export_bindings.h"
#include "export/pdf.h"
#include "export/scene_json.h"
#include "export/scene_options.h"
#include "export/svg.h"
#include "export/tikz.h"
#include "graph/analysis.h"
#include "graph/figure_query.h"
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
    return writeSvg(scene_, theme(themeJson), extra);
  }
  // {bytes} of the vector PDF or {text} of the TikZ picture, else {error}.
  emscripten::val pdf(const std::string& themeJson) const {
    return exportBytes([&] { return writePdf(scene_, theme(themeJson)); });
  }
  emscripten::val tikz(const std::string& themeJson) const {
    return exportText([&] { return writeTikz(scene_, theme(themeJson)); });
  }
  // The line id of the curve under a pixel, or "" (tolerance in pixels).
  std::string curveAt(double px, double py, double tol) const {
    std::vector<HitCurve> curves;
    for (const auto& c : scene_.curves) curves.push_back({c.id, &c.lines, &c.segs});
    return vellumo::curveAt(curves, px, py, tol).value_or("");
  }
  const Scene& scene() const { return scene_; }

 private:
  FigureTheme theme(const std::string& themeJson) const {
    auto j = parseJson(themeJson);
    FigureTheme base = scene_.style == "exam" ? examTheme() : screenTheme(false);
    return j ? themeFromJson(*j, base) : base;
  }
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
  Viewport view = clampViewport(Viewport{cx, cy, scale, width, height});
  auto j = parseJson(optionsJson);
  SceneOptions options = j ? sceneOptionsFromJson(*j) : SceneOptions{};
  if (j)
    if (const Json* c = j->get("coord"); c && c->isString() && c->asString() == "exact") options.coord = exactCoord;
  auto drawn = drawnGraphables(ws.worksheet().graphables(), drawnIds(j ? &*j : nullptr));
  return std::make_unique<SceneHandle>(buildScene(drawn, view, options));
}

std::string clampView(double cx, double cy, double scale, double width, double height) {
  return clampViewJson(Viewport{cx, cy, scale, width, height});
}

// [{x, y, kind, ids}] or {"error": …}.
std::string pointsOfInterestFor(WorksheetHandle& ws, double cx, double cy, double scale, double width, double height,
                                const std::string& id, const std::string& optionsJson) {
  return guardJson([&] {
    return pointsOfInterestJson(ws.worksheet().graphables(), Viewport{cx, cy, scale, width, height}, id, optionsJson);
  });
}

double curveValue(WorksheetHandle& ws, const std::string& id, double x) {
  return curveValueAt(ws.worksheet().graphables(), id, x);
}

// {"xs", "ys", "px", "py"} or {"error": …}.
std::string contentSamples(WorksheetHandle& ws, double xlo, double xhi, double ylo, double yhi,
                           const std::string& optionsJson) {
  return guardJson([&] { return contentSamplesJson(ws.worksheet().graphables(), xlo, xhi, ylo, yhi, optionsJson); });
}

emscripten::val domainImage(const SceneHandle& h) {
  const auto& img = h.scene().image;
  if (!img) return emscripten::val::null();
  return emscripten::val(emscripten::typed_memory_view(img->data.size(), img->data.data()))
      .call<emscripten::val>("slice");
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_figure) {
  emscripten::class_<SceneHandle>("Scene")
      .function("meta", &SceneHandle::meta)
      .function("floats", &SceneHandle::floats)
      .function("svg", &SceneHandle::svg)
      .function("pdf", &SceneHandle::pdf)
      .function("tikz", &SceneHandle::tikz)
      .function("curveAt", &SceneHandle::curveAt);
  emscripten::function("buildScene", &buildSceneFor);
  emscripten::function("clampView", &clampView);
  emscripten::function("domainImage", &domainImage);
  emscripten::function("pointsOfInterest", &pointsOfInterestFor);
  emscripten::function("curveValue", &curveValue);
  emscripten::function("contentSamples", &contentSamples);
}
