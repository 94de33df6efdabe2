#pragma once
// The export options the interface sends with a geometry figure:
// {only: [ids], margin, exam, palette: [colours]}. The board's own margin and
// exam setting are the defaults; fields of the wrong type are ignored.
#include <string>

#include "geometry/board.h"
#include "geometry/render.h"

namespace vellumo {

// The margin is clamped to [0, 5] board units; palette entries longer than
// 64 bytes are dropped (no colour is that long). Text that is not a JSON
// object leaves the board's defaults.
GeoExportOptions geoExportOptionsFromJson(const std::string& optionsText, const GeometryBoard& board);

}  // namespace vellumo
