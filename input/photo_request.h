#pragma once
// A photo request as the interface sends it: the selection as JSON and the
// glyph rasters of its font as one run of bytes.
#include <optional>
#include <string>
#include <vector>

#include "input/photo.h"

namespace vellumo {

// [x0, y0, x1, y1] of finite numbers below 1e7 in size, rounded to pixels;
// nothing for null or anything else (the whole photo is read).
std::optional<PixelBox> photoSelectionFromJson(const std::string& text);

// labelsJson: the label of each raster; rasters: size × size RGBA each, in
// that order. A raster missing from the bytes ends the list; a label that is
// not text, or a raster without ink, gives no template.
std::vector<InkTemplate> glyphTemplatesFrom(const std::string& labelsJson, const std::string& rasters, int size);

// Whether width × height RGBA pixels fit in `bytes` bytes and the size is not empty.
bool rgbaFits(size_t bytes, int width, int height);

}  // namespace vellumo
