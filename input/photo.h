#pragma once
// A photo of one line of printed or handwritten math read as calculator text:
// the ink is thresholded against its neighbourhood, split into components,
// grouped into symbols and matched as point clouds like handwriting.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/ink.h"

namespace vellumo {

// RGBA pixels, row by row, 4 bytes each.
struct RgbaImage {
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
};

// Beyond this many symbols a photo is noise, not a line of math; the
// largest are read so that recognition stays quick.
constexpr size_t kMaxPhotoSymbols = 48;

InkResult recognisePhoto(const RgbaImage& image, const std::vector<InkTemplate>& templates);

// A selection on the photo in image pixels (right and bottom exclusive).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Reads only the selection when it is wider and taller than 12 px (clipped to
// the image), else the whole photo; symbol boxes are in image pixels.
InkResult recognisePhotoRegion(const RgbaImage& image, const std::optional<PixelBox>& selection,
                               const std::vector<InkTemplate>& templates);

// A template from a glyph raster: black ink (red < 128) on white, its
// components labelled; nothing when the raster holds no ink.
std::optional<InkTemplate> glyphTemplate(const std::string& label, const RgbaImage& raster);
// Every stroke template variant drawn with round pens of width 5 and 9 into
// 128 × 128 rasters, each giving a template as a glyph does.
std::vector<InkTemplate> strokeRasterTemplates();
// The photo templates: the glyph templates followed by the stroke rasters.
std::vector<InkTemplate> photoTemplates(std::vector<InkTemplate> glyphTemplates);

// Farthest-point sampling of labelled pixels to n points (cyclic repeats
// when there are n or fewer), normalised.
Cloud farthestPointCloud(const Cloud& pixels, int n = kCloudSize);

}  // namespace vellumo
