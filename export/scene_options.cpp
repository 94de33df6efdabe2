#include "export/scene_options.h"

#include <cmath>
#include <map>
#include <memory>

namespace vellumo {
namespace {

std::optional<std::string> str(const Json& j, const char* key) {
  const Json* v = j.get(key);
  if (v && v->isString() && v->asString().size() <= 4096) return v->asString();
  return std::nullopt;
}

std::optional<double> num(const Json& j, const char* key) {
  const Json* v = j.get(key);
  if (v && v->isNumber() && std::isfinite(v->asNumber())) return v->asNumber();
  return std::nullopt;
}

std::optional<bool> flag(const Json& j, const char* key) {
  const Json* v = j.get(key);
  if (v && v->isBool()) return v->asBool();
  return std::nullopt;
}

}  // namespace

SceneOptions sceneOptionsFromJson(const Json& j) {
  SceneOptions o;
  if (auto v = str(j, "style")) o.style = *v;
  if (auto v = str(j, "examTicks")) o.examTicks = *v;
  if (auto v = flag(j, "curveLabels")) o.curveLabels = *v;
  if (auto v = flag(j, "axes")) o.axes = *v;
  if (auto v = str(j, "grid"); v && (*v == "cartesian" || *v == "polar" || *v == "none")) o.grid = *v;
  if (auto v = flag(j, "piTicks")) o.piTicks = *v;
  if (auto v = flag(j, "pointLabels")) o.pointLabels = *v;
  if (auto v = num(j, "sampleStep"); v && *v >= 0.1 && *v <= 10) o.sampleStep = *v;
  auto series = std::make_shared<std::map<std::string, int>>();
  if (const Json* s = j.get("series"))
    for (const auto& [id, slot] : s->members())
      if (slot.isNumber() && std::isfinite(slot.asNumber())) (*series)[id] = static_cast<int>(slot.asNumber());
  o.series = [series](const std::string& id) {
    auto it = series->find(id);
    return it == series->end() ? 0 : it->second;
  };
  auto looks = std::make_shared<std::map<std::string, GraphLook>>();
  if (const Json* l = j.get("looks"))
    for (const auto& [id, look] : l->members()) {
      if (!look.isObject()) continue;
      GraphLook g;
      g.color = str(look, "color");
      if (auto v = num(look, "slot")) g.slot = static_cast<int>(*v);
      if (auto v = str(look, "dash"); v && (*v == "solid" || *v == "dashed" || *v == "dotted")) g.dash = v;
      if (auto v = num(look, "width"); v && *v > 0 && *v <= 50) g.width = v;
      if (auto v = num(look, "fill"); v && *v >= 0 && *v <= 1) g.fill = v;
      (*looks)[id] = g;
    }
  if (!looks->empty())
    o.look = [looks](const std::string& id) -> std::optional<GraphLook> {
      auto it = looks->find(id);
      if (it == looks->end()) return std::nullopt;
      return it->second;
    };
  if (const Json* g = j.get("guideText"))
    for (const auto& [key, text] : g->members()) {
      if (text.isNull()) o.guideText[key] = std::nullopt;
      else if (text.isString()) o.guideText[key] = text.asString();
    }
  return o;
}

FigureTheme themeFromJson(const Json& j, FigureTheme t) {
  if (const Json* b = j.get("background")) {
    if (b->isNull()) t.background.reset();
    else if (b->isString()) t.background = b->asString();
  }
  if (auto v = str(j, "ink")) t.ink = *v;
  if (auto v = str(j, "muted")) t.muted = *v;
  if (auto v = str(j, "gridMinor")) t.gridMinor = *v;
  if (auto v = str(j, "gridMajor")) t.gridMajor = *v;
  if (const Json* c = j.get("curves"); c && c->isArray()) {
    std::vector<std::string> curves;
    for (const auto& v : c->items())
      if (v.isString()) curves.push_back(v.asString());
    if (!curves.empty()) t.curves = curves;
  }
  if (auto v = num(j, "fillOpacity")) t.fillOpacity = *v;
  if (auto v = str(j, "font")) t.font = *v;
  if (auto v = str(j, "mathFont")) t.mathFont = *v;
  if (auto v = num(j, "fontSize")) t.fontSize = *v;
  if (auto v = num(j, "curveWidth")) t.curveWidth = *v;
  if (auto v = num(j, "axisWidth")) t.axisWidth = *v;
  if (const Json* h = j.get("halo")) {
    if (h->isNull()) t.halo.reset();
    else if (h->isString()) t.halo = h->asString();
  }
  return t;
}

}  // namespace vellumo
