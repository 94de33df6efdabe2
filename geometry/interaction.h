#pragma once
// What the board needs under the pointer: the view's mapping, snapping to
// points, midpoints, crossings, guides and the grid, picking points and
// outlines, box selection, and the on-screen markup of the figure.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geometry/construction.h"
#include "geometry/labels.h"

namespace vellumo {

struct GeoScreen {
  double cx = 0, cy = 0, s = 50;  // board point at the canvas centre; pixels per unit
  double W = 800, H = 600;        // canvas size in pixels
  GeoVec toScreen(GeoVec p) const { return {W / 2 + (p.x - cx) * s, H / 2 - (p.y - cy) * s}; }
  GeoVec toBoard(GeoVec px) const { return {cx + (px.x - W / 2) / s, cy - (px.y - H / 2) / s}; }
};

// The "nice" grid step at or above 60 pixels.
double geoGridStep(double s);

// Midpoints of segments and polygon sides, and crossings of lines, circles
// and polygon sides: the snap candidates that depend only on the shapes.
struct GeoSnapCandidates {
  std::vector<GeoVec> midpoints;
  std::vector<GeoVec> crossings;
};
GeoSnapCandidates geoSnapCandidates(const GeoObjects& objects, const GeoShapes& shapes);

struct GeoSnapOptions {
  bool grid = true;
  bool points = true;  // midpoints and crossings
  bool guides = true;
  bool coarse = false;  // the last pointer was a touch or a pen
  std::set<std::string> ignore;
  std::set<std::string> shownAnchors;  // anchors of active paths, which may be snapped to
};

struct GeoSnapTarget {
  std::string kind;  // "point", "midpoint", "intersection", "guide", "grid" or "" (the pointer itself)
  GeoVec at;         // board units
  std::string id;    // the point snapped to
  std::optional<double> guideX, guideY;  // board coordinates of the guide lines shown
};

GeoSnapTarget geoSnap(const GeoObjects& objects, const GeoShapes& shapes, const GeoSnapCandidates& candidates,
                      const GeoScreen& view, GeoVec pointer, const GeoSnapOptions& options);

// The nearest point within the pick radius (R + 2 pixels).
std::optional<std::string> geoPickPoint(const GeoObjects& objects, const GeoShapes& shapes, const GeoScreen& view,
                                        GeoVec pointer, bool coarse, const std::set<std::string>& ignore,
                                        const std::set<std::string>& shownAnchors);

enum class GeoPickKind { Any, Line, Curve };
// The nearest outline within 8 pixels (16 coarse); for Any, then the last
// object containing the pointer.
std::optional<std::string> geoPickObject(const GeoObjects& objects, const GeoShapes& shapes, const GeoScreen& view,
                                         GeoVec pointer, GeoPickKind kind, bool coarse);

// Objects all of whose key points lie inside the board box.
std::vector<std::string> geoBoxSelect(const GeoObjects& objects, const GeoShapes& shapes, GeoVec corner1,
                                      GeoVec corner2, const std::set<std::string>& shownAnchors);

// The measured values the properties panel shows for one object, written
// with the object's effective style. A polygon's typed length or angle is
// shown instead of the measure while it is held.
struct GeoRowValue {
  std::string text;
  bool approx = false;
  double value = 0;
  bool held = false;  // a typed value is held
};
struct GeoRows {
  std::vector<GeoRowValue> sides;    // polygon sides; one for a segment
  std::vector<GeoRowValue> corners;  // polygon corners; one for an angle
  std::optional<GeoRowValue> radius;
};
GeoRows geoMeasureRows(const GeoObjects& objects, const GeoShapes& shapes, const MeasureStyle& defaults,
                       const std::string& id);

struct GeoScreenOptions {
  std::set<std::string> highlighted;
  std::set<std::string> shownAnchors;
  bool exam = false;
  std::vector<std::string> palette;  // c1…c8 on screen
};
// SVG markup of the figure in canvas pixels; every element carries a class
// "g-{role}" and the id of its object, labels their key.
std::string geoScreenMarkup(const GeoObjects& objects, const GeoShapes& shapes, const LabelLayer& layer,
                            const GeoScreen& view, const GeoScreenOptions& options);

}  // namespace vellumo
