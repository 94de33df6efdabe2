/*
 * Looks up one graphable by id and turns it into facts JSON or a 3D mesh, throwing MathError when
 * the id is absent or the line is of the wrong kind. The first graphable with a matching id is
 * used, so later duplicates are never reached.
 */
#include "graph/graphable_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/value.h"
#include "graph/facts.h"

namespace vellumo {

namespace {

const Graphable* graphableOf(const std::vector<Graphable>& graphables, const std::string& id) {
  for (const auto& g : graphables)
    if (g.id == id) return &g;
  return nullptr;
}

Rgb rgbOf(const Json* j, const Rgb& fallback) {
  // A colour must be an array of exactly three items, or the whole fallback is used; within it
  // each channel stands alone, so [2, "x", 0.5] gives red 1, the fallback green and blue 0.5.
  if (!j || !j->isArray() || j->items().size() != 3) return fallback;
  Rgb out = fallback;
  for (int k = 0; k < 3; ++k) {
    const Json& v = j->items()[k];
    if (v.isNumber() && std::isfinite(v.asNumber())) out[k] = std::clamp(v.asNumber(), 0.0, 1.0);
  }
  return out;
}

}  // namespace

Json curveFactsJson(const std::vector<Graphable>& graphables, const std::string& id) {
  const Graphable* g = graphableOf(graphables, id);
  if (!g || g->kind != GraphableKind::Curve || g->dir != 'y' || !g->fn)
    throw MathError("Facts are found for curves written as y = f(x).");
  RealFn fn = g->fn;
  RestrictionMask mask = g->mask;
  // The same NaN rule the graph's evaluator applies, so the facts describe the curve as drawn;
  // functionFacts keeps its default window.
  return factsJson(functionFacts([fn, mask](double x) {
    double y = fn(x);
    if (!std::isfinite(y) || (mask && !mask(x, y, std::nan("")))) return std::nan("");
    return y;
  }));
}

Mesh3d graphableMesh(const std::vector<Graphable>& graphables, const std::string& id, const std::string& coloursJson) {
  const Graphable* g = graphableOf(graphables, id);
  if (g && g->kind == GraphableKind::Surface && g->fn2) {
    auto j = parseJson(coloursJson);
    const Json* root = j ? &*j : nullptr;
    Rgb base = rgbOf(root ? root->get("base") : nullptr, {0.2, 0.4, 0.8});
    Rgb paper = rgbOf(root ? root->get("paper") : nullptr, {1, 1, 1});
    Rgb ink = rgbOf(root ? root->get("ink") : nullptr, {0, 0, 0});
    return surfaceMesh(g->fn2, base, paper, ink);
  }
  if (g && g->kind == GraphableKind::Complex && g->complexFn) return complexMesh(g->complexFn);
  throw MathError("Only surfaces and complex functions are drawn in 3D.");
}

}  // namespace vellumo
