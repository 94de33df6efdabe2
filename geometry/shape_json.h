#pragma once
// JSON forms of evaluated shapes, label layers and recognised strokes, for
// the command line and the interface bridge.
#include "engine/json.h"
#include "geometry/construction.h"
#include "geometry/labels.h"
#include "geometry/stroke.h"

namespace vellumo {

Json geoVecJson(GeoVec v);
Json geoShapeJson(const GeoShape& shape);
// Shapes in object order, each with its object's id.
Json geoShapesJson(const GeoObjects& objects, const GeoShapes& shapes);
Json labelLayerJson(const LabelLayer& layer);
Json strokeShapeJson(const StrokeShape& shape);

// Geometry's spelling of numbers in JSON and graph text: the shortest digits
// that read back exactly, with C's exponent form ("1e-07", "1e+21") and exact
// integers below 1e21, so written boards keep the text they have always had.
std::string geoNumberText(double x);
// Compact and indented (two spaces) JSON text with geometry's numbers.
std::string geoJsonText(const Json& value);
std::string geoJsonTextPretty(const Json& value);

// A stroke from JSON: a list of [x, y] pairs or {x, y} records; entries that
// are not finite points are skipped.
std::vector<GeoVec> strokeFromJson(const Json& list);

}  // namespace vellumo
