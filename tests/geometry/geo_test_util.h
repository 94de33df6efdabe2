#pragma once
// Small constructions shared by the geometry tests.
#include <string>

#include "geometry/construction.h"

namespace vellumo::geo_test {

// A named free point whose name is its id.
inline GeoObject pt(const std::string& id, double x, double y) {
  GeoObject o;
  o.id = id;
  o.kind = GeoKind::Point;
  o.x = x;
  o.y = y;
  o.name = id;
  return o;
}

}  // namespace vellumo::geo_test
