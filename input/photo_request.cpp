/*
 * Unpacks a photo request into recognition input. The selection JSON becomes a pixel box, and the
 * labels plus one packed byte run become glyph templates. Raw RGBA sizes are checked against their
 * buffers.
 */
#include "input/photo_request.h"

#include <cmath>

#include "engine/json.h"

namespace vellumo {

std::optional<PixelBox> photoSelectionFromJson(const std::string& text) {
  auto sel = parseJsonStrict(text);
  if (!sel || !sel->isArray() || sel->items().size() != 4) return std::nullopt;
  const auto& v = sel->items();
  for (const auto& n : v)
    if (!n.isNumber() || !std::isfinite(n.asNumber()) || std::abs(n.asNumber()) >= 1e7) return std::nullopt;
  // lround rounds halves away from zero, so 12.5 gives 13 and -0.5 gives -1; the 1e7 bound keeps
  // every result inside int.
  auto px = [&](int k) { return static_cast<int>(std::lround(v[k].asNumber())); };
  return PixelBox{px(0), px(1), px(2), px(3)};
}

std::vector<InkTemplate> glyphTemplatesFrom(const std::string& labelsJson, const std::string& rasters, int size) {
  std::vector<InkTemplate> glyphs;
  auto labels = parseJsonStrict(labelsJson);
  const size_t bytes = size > 0 ? static_cast<size_t>(size) * static_cast<size_t>(size) * 4 : 0;
  if (!labels || !labels->isArray() || bytes == 0) return glyphs;
  size_t k = 0;
  for (const auto& label : labels->items()) {
    // k counts rasters consumed, skipped labels included, so label k always pairs with the bytes
    // from k·bytes up to (k+1)·bytes.
    if (bytes * (k + 1) > rasters.size()) break;
    const auto* data = reinterpret_cast<const uint8_t*>(rasters.data()) + bytes * k++;
    if (!label.isString()) continue;
    if (auto t = glyphTemplate(label.asString(), RgbaImage{data, size, size})) glyphs.push_back(std::move(*t));
  }
  return glyphs;
}

bool rgbaFits(size_t bytes, int width, int height) {
  return width > 0 && height > 0 && bytes >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

}  // namespace vellumo
