#include "engine/graphable.h"

namespace vellumo {

const char* graphableKindName(GraphableKind kind) {
  switch (kind) {
    case GraphableKind::Curve:
      return "curve";
    case GraphableKind::Implicit:
      return "implicit";
    case GraphableKind::Parametric:
      return "parametric";
    case GraphableKind::Polar:
      return "polar";
    case GraphableKind::Point:
      return "point";
    case GraphableKind::Shape:
      return "shape";
    case GraphableKind::Scatter:
      return "scatter";
    case GraphableKind::Cobweb:
      return "cobweb";
    case GraphableKind::Field:
      return "field";
    case GraphableKind::Complex:
      return "complex";
    case GraphableKind::Surface:
      return "surface";
    case GraphableKind::Angle:
      return "angle";
  }
  return "curve";
}

}  // namespace vellumo
