#pragma once
// JSON forms of evaluated shapes, label layers and recognised strokes, for
// the command line and the interface bridge.
#include "geometry/construction.h"
#include "geometry/json.h"
#include "geometry/labels.h"
#include "geometry/stroke.h"

namespace vellumo {

json::Json geoVecJson(GeoVec v);
json::Json geoShapeJson(const GeoShape& shape);
// Shapes in object order, each with its object's id.
json::Json geoShapesJson(const GeoObjects& objects, const GeoShapes& shapes);
json::Json labelLayerJson(const LabelLayer& layer);
json::Json strokeShapeJson(const StrokeShape& shape);

// A stroke from JSON: a list of [x, y] pairs or {x, y} records; entries that
// are not finite points are skipped.
std::vector<GeoVec> strokeFromJson(const json::Json& list);

}  // namespace vellumo
