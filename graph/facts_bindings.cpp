// Function facts and 3D meshes for the interface (WebAssembly only). Facts
// cross as JSON; a mesh as typed arrays the renderer takes as they are.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/json.h"
#include "engine/worksheet_handle.h"
#include "graph/facts.h"
#include "graph/mesh3d.h"

namespace {

using namespace vellumo;

const Graphable* graphableOf(WorksheetHandle& ws, const std::string& id) {
  for (const auto& g : ws.worksheet().graphables())
    if (g.id == id) return &g;
  return nullptr;
}

std::string errorJson(const std::string& message) { return Json::object().set("error", message).dump(); }

// The facts of the explicit curve `id` (its restriction applied), or {error}.
std::string factsFor(WorksheetHandle& ws, const std::string& id) {
  try {
    const Graphable* g = graphableOf(ws, id);
    if (!g || g->kind != GraphableKind::Curve || g->dir != 'y' || !g->fn)
      return errorJson("Facts are found for curves written as y = f(x).");
    RealFn fn = g->fn;
    RestrictionMask mask = g->mask;
    return factsJson(functionFacts([fn, mask](double x) {
             double y = fn(x);
             if (!std::isfinite(y) || (mask && !mask(x, y, std::nan("")))) return std::nan("");
             return y;
           }))
        .dump();
  } catch (const MathError& e) {
    return errorJson(e.message);
  } catch (const std::exception& e) {
    return errorJson(e.what());
  }
}

Rgb rgbOf(const Json* j, const Rgb& fallback) {
  if (!j || !j->isArray() || j->items().size() != 3) return fallback;
  Rgb out = fallback;
  for (int k = 0; k < 3; ++k) {
    const Json& v = j->items()[k];
    if (v.isNumber() && std::isfinite(v.asNumber())) out[k] = std::clamp(v.asNumber(), 0.0, 1.0);
  }
  return out;
}

template <typename T>
emscripten::val copyOut(const std::vector<T>& v) {
  // A copy owned by JavaScript: the mesh is freed when this call returns.
  return emscripten::val(emscripten::typed_memory_view(v.size(), v.data())).call<emscripten::val>("slice");
}

// {positions, colours, indices} of the surface or complex function `id`;
// coloursJson: {"base": [r, g, b], "paper": [...], "ink": [...]} each 0…1. Else {error}.
emscripten::val meshFor(WorksheetHandle& ws, const std::string& id, const std::string& coloursJson) {
  emscripten::val out = emscripten::val::object();
  try {
    const Graphable* g = graphableOf(ws, id);
    Mesh3d mesh;
    if (g && g->kind == GraphableKind::Surface && g->fn2) {
      auto j = parseJson(coloursJson);
      const Json* root = j ? &*j : nullptr;
      Rgb base = rgbOf(root ? root->get("base") : nullptr, {0.2, 0.4, 0.8});
      Rgb paper = rgbOf(root ? root->get("paper") : nullptr, {1, 1, 1});
      Rgb ink = rgbOf(root ? root->get("ink") : nullptr, {0, 0, 0});
      mesh = surfaceMesh(g->fn2, base, paper, ink);
    } else if (g && g->kind == GraphableKind::Complex && g->complexFn) {
      mesh = complexMesh(g->complexFn);
    } else {
      out.set("error", std::string("Only surfaces and complex functions are drawn in 3D."));
      return out;
    }
    out.set("positions", copyOut(mesh.positions));
    out.set("colours", copyOut(mesh.colours));
    out.set("indices", copyOut(mesh.indices));
  } catch (const MathError& e) {
    out.set("error", e.message);
  } catch (const std::exception& e) {
    out.set("error", std::string(e.what()));
  }
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_facts) {
  emscripten::function("functionFacts", &factsFor);
  emscripten::function("mesh3d", &meshFor);
}
