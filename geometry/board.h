#pragma once
// The geometry board as it is stored: the construction, the view, the
// switches of the tool and the document's label style.
#include <string>
#include <string_view>

#include "engine/json.h"
#include "geometry/construction.h"
#include "geometry/style.h"

namespace vellumo {

inline constexpr const char* kGeometryStorageKey = "calculator.geometry.v1";

struct GeoView {
  double cx = 0;
  double cy = 0;
  double s = 50;  // pixels per board unit
};

struct GeometryBoard {
  GeoObjects objects;
  GeoView view;
  bool grid = true;
  bool axes = true;
  bool snap = true;
  MeasureStyle defaults;
  bool exam = false;
  double margin = 0.5;
  bool snapPoints = true;
  bool guides = true;
};

// Fixed limits on what is read from outside.
inline constexpr std::size_t kMaxGeoObjects = 20000;
inline constexpr std::size_t kMaxGeoListLength = 2000;  // corners, path nodes, side records
inline constexpr std::size_t kMaxGeoIdLength = 64;
inline constexpr std::size_t kMaxGeoNameLength = 64;
inline constexpr std::size_t kMaxGeoTextLength = 2000;
inline constexpr std::size_t kMaxGeoImageSource = 24u * 1024u * 1024u;

// The stored text is accepted when `objects` is a list and `view` has a
// numeric `s`; anything else gives the default board. Invalid objects (unknown
// kind, wrong field types, references to missing or later objects, repeated
// ids) are dropped, and so is everything built on them.
GeometryBoard readGeometryBoard(std::string_view text);
// Same, from a parsed document; false when the document is not a board.
bool readGeometryBoard(const Json& doc, GeometryBoard& board);
std::string writeGeometryBoard(const GeometryBoard& board);
Json geometryBoardJson(const GeometryBoard& board);

// A list of stored objects, validated in order.
GeoObjects readGeoObjects(const Json& list);
Json geoObjectsJson(const GeoObjects& objects);
Json geoObjectJson(const GeoObject& object);

}  // namespace vellumo
