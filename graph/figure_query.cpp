/*
 * Answers the interface's questions about the drawn figure as JSON text or a number. drawnFrom
 * reads an optional "ids" list from the options and keeps only those graphables, so points of
 * interest and content samples see just what is drawn, while curveValueAt searches every
 * graphable. Explicit curves go through restricted, which turns a non-finite value and a point the
 * restriction rejects into the same NaN. Views are passed through clampViewport before they are
 * used or reported.
 */
#include "graph/figure_query.h"

#include <cmath>

#include "engine/format.h"
#include "engine/value.h"
#include "graph/analysis.h"

namespace vellumo {

namespace {

// The restricted evaluator of an explicit curve y = f(x): NaN where f is
// undefined or the restriction rejects the point.
Fn1 restricted(const Graphable& g) {
  // Copied into the lambda by value, so the returned evaluator does not refer to g.
  RealFn fn = g.fn;
  RestrictionMask mask = g.mask;
  return [fn, mask](double t) {
    double y = fn(t);
    if (!std::isfinite(y)) return std::nan("");
    // An explicit curve has no parameter, so the mask gets NaN as its third argument, where
    // parametric and polar curves pass t.
    if (mask && !mask(t, y, std::nan(""))) return std::nan("");
    return y;
  };
}

bool isExplicitY(const Graphable& g) { return g.kind == GraphableKind::Curve && g.dir == 'y' && g.fn; }

std::vector<Graphable> drawnFrom(const std::vector<Graphable>& all, const std::string& optionsJson) {
  // Options that do not parse give a null pointer, which drawnIds reads as "draw everything".
  auto j = parseJson(optionsJson);
  return drawnGraphables(all, drawnIds(j ? &*j : nullptr));
}

}  // namespace

std::optional<std::set<std::string>> drawnIds(const Json* options) {
  if (!options) return std::nullopt;
  const Json* ids = options->get("ids");
  // A missing or non-array "ids" draws every graphable; non-string entries are skipped, so ["a",
  // 3] gives {"a"}, and an empty array draws nothing.
  if (!ids || !ids->isArray()) return std::nullopt;
  std::set<std::string> out;
  for (const auto& v : ids->items())
    if (v.isString()) out.insert(v.asString());
  return out;
}

std::vector<Graphable> drawnGraphables(const std::vector<Graphable>& all,
                                       const std::optional<std::set<std::string>>& only) {
  // Filtering keeps the original order of the graphables.
  if (!only) return all;
  std::vector<Graphable> out;
  for (const auto& g : all)
    if (only->count(g.id)) out.push_back(g);
  return out;
}

std::string exactCoord(double v) {
  // The forms are tried in order and the first answer wins, so a value that is both a small
  // fraction and a π or root form is written as the fraction.
  if (std::isfinite(v) && v == std::round(v)) return coordText(v);
  if (auto f = fractionText(v, 1000)) return prettyExact(*f);
  if (auto e = exactForm(v)) return prettyExact(*e);
  return coordText(v);
}

std::string clampViewJson(const Viewport& view) {
  Viewport v = clampViewport(view);
  return Json::object()
      .set("cx", v.cx)
      .set("cy", v.cy)
      .set("scale", v.scale)
      .set("width", v.width)
      .set("height", v.height)
      .dump();
}

std::string pointsOfInterestJson(const std::vector<Graphable>& all, const Viewport& view, const std::string& id,
                                 const std::string& optionsJson) {
  std::vector<ExplicitCurve> curves;
  for (const auto& g : drawnFrom(all, optionsJson))
    if (isExplicitY(g)) curves.push_back({g.id, restricted(g)});
  Json out = Json::array();
  for (const auto& p : pointsOfInterest(curves, clampViewport(view), id)) {
    Json ids = Json::array();
    for (const auto& s : p.ids) ids.push(s);
    out.push(Json::object().set("x", p.x).set("y", p.y).set("kind", p.kind).set("ids", ids));
  }
  return out.dump();
}

double curveValueAt(const std::vector<Graphable>& all, const std::string& id, double x) {
  for (const auto& g : all) {
    // A graphable with this id that is not an explicit curve is skipped and the search goes on.
    if (g.id != id || !isExplicitY(g)) continue;
    try {
      return restricted(g)(x);
    } catch (const MathError&) {
      // A value the formula cannot produce at x is a point where the curve is undefined.
      return std::nan("");
    }
  }
  return std::nan("");
}

std::string contentSamplesJson(const std::vector<Graphable>& all, double xlo, double xhi, double ylo, double yhi,
                               const std::string& optionsJson) {
  Json xs = Json::array(), ys = Json::array(), px = Json::array(), py = Json::array();
  auto curve = [&](double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    xs.push(x);
    ys.push(y);
  };
  auto point = [&](double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    px.push(x);
    py.push(y);
  };
  constexpr int kSamples = 401;
  // Both window ends are sampled: i = 0 gives lo and i = 400 gives hi, so for lo = −10 and hi = 10
  // the step is 0.05.
  auto param = [](double lo, double hi, int i) { return lo + (hi - lo) * i / (kSamples - 1); };
  for (const auto& g : drawnFrom(all, optionsJson)) {
    switch (g.kind) {
      case GraphableKind::Curve: {
        if (!g.fn) break;
        bool yOfX = g.dir == 'y';
        // A curve whose dir is not 'y' is read as x = f(y), so it is sampled across the y window
        // and its value becomes x.
        double lo = yOfX ? xlo : ylo, hi = yOfX ? xhi : yhi;
        for (int i = 0; i < kSamples; ++i) {
          double t = param(lo, hi, i);
          double v = g.fn(t);
          if (!std::isfinite(v)) continue;
          double x = yOfX ? t : v, y = yOfX ? v : t;
          // The mask is tested after the swap, so it always receives (x, y) in plot coordinates.
          if (g.mask && !g.mask(x, y, std::nan(""))) continue;
          curve(x, y);
        }
        break;
      }
      case GraphableKind::Parametric:
        if (!g.fx || !g.fy) break;
        for (int i = 0; i < kSamples; ++i) {
          double t = param(g.tmin, g.tmax, i);
          double x = g.fx(t), y = g.fy(t);
          // Non-finite points skip the mask here and are dropped by curve instead.
          if (g.mask && std::isfinite(x) && std::isfinite(y) && !g.mask(x, y, t)) continue;
          curve(x, y);
        }
        break;
      case GraphableKind::Polar:
        if (!g.fr) break;
        for (int i = 0; i < kSamples; ++i) {
          double t = param(g.tmin, g.tmax, i);
          double r = g.fr(t), u = t * g.unit;
          double x = r * std::cos(u), y = r * std::sin(u);
          if (g.mask && std::isfinite(x) && std::isfinite(y) && !g.mask(x, y, t)) continue;
          curve(x, y);
        }
        break;
      case GraphableKind::Point:
        // Points and scatter data are not clipped to the window; they go to px and py as values
        // the fit has to show.
        point(g.x, g.y);
        break;
      case GraphableKind::Scatter:
        for (const auto& p : g.pts) point(p.x, p.y);
        break;
      // Any other kind adds no samples.
      default:
        break;
    }
  }
  return Json::object().set("xs", xs).set("ys", ys).set("px", px).set("py", py).dump();
}

}  // namespace vellumo
