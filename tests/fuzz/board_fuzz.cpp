// Arbitrary JSON as a stored geometry board: read, evaluate, label and export
// without crashing, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "geometry/board.h"
#include "geometry/construction.h"
#include "geometry/labels.h"
#include "geometry/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  using namespace vellumo;
  GeometryBoard board = readGeometryBoard(std::string_view(reinterpret_cast<const char*>(data), size));
  GeoShapes shapes = evaluateConstruction(board.objects);
  LabelLayer layer = buildLabelLayer(board.objects, shapes, board.defaults);
  exportGeometrySvg(board.objects, shapes, layer, {});
  writeGeometryBoard(board);
  return 0;
}
