// The input aids for the interface (WebAssembly only): words to math,
// handwriting and photos. Text and JSON cross the boundary; pixels cross as
// byte arrays. A failure comes back as {"error": message} (engine/error_json.h).
#include <emscripten/bind.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/error_json.h"
#include "engine/json.h"
#include "input/ink.h"
#include "input/ink_json.h"
#include "input/photo.h"
#include "input/photo_request.h"
#include "input/line_text.h"
#include "input/words.h"

namespace {

using namespace vellumo;

// {text, ok}
std::string inputWordsToMath(const std::string& text) {
  return guardJson([&] {
    LineText line = wordsToMath(text);
    return Json::object().set("text", line.text).set("ok", line.ok).dump();
  });
}

// {text, ok} of a line the user edited: canonical when it parses.
std::string inputCheckLine(const std::string& text) {
  return guardJson([&] {
    LineText line = canonicalLine(text);
    return Json::object().set("text", line.text).set("ok", line.ok).dump();
  });
}

// strokesJson: [[[x, y], …], …]; gives {text, ok, symbols}.
std::string inputRecogniseStrokes(const std::string& strokesJson) {
  return guardJson([&] {
    auto doc = parseJsonStrict(strokesJson);
    auto strokes = doc ? strokesFromJson(*doc) : std::nullopt;
    return inkResultJson(recogniseStrokes(strokes ? *strokes : std::vector<InkStroke>{})).dump();
  });
}

// The photo templates, built once per module: glyph templates from the
// interface's font rasters followed by the drawn stroke templates.
std::optional<std::vector<InkTemplate>>& photoSet() {
  static std::optional<std::vector<InkTemplate>> set;
  return set;
}

// labelsJson: the label of each raster; rasters: size × size RGBA each, in
// that order (input/photo_request.h). Gives {"templates": count}.
std::string inputSetPhotoGlyphs(const std::string& labelsJson, const std::string& rasters, int size) {
  return guardJson([&] {
    photoSet() = photoTemplates(glyphTemplatesFrom(labelsJson, rasters, size));
    return Json::object().set("templates", photoSet()->size()).dump();
  });
}

// rgba: width × height RGBA; selectionJson: [x0, y0, x1, y1] or null.
std::string inputRecognisePhoto(const std::string& rgba, int width, int height, const std::string& selectionJson) {
  return guardJson([&] {
    if (!rgbaFits(rgba.size(), width, height)) return inkResultJson(InkResult{}).dump();
    if (!photoSet()) photoSet() = photoTemplates({});
    RgbaImage image{reinterpret_cast<const uint8_t*>(rgba.data()), width, height};
    return inkResultJson(recognisePhotoRegion(image, photoSelectionFromJson(selectionJson), *photoSet())).dump();
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_input) {
  emscripten::function("inputWordsToMath", &inputWordsToMath);
  emscripten::function("inputCheckLine", &inputCheckLine);
  emscripten::function("inputRecogniseStrokes", &inputRecogniseStrokes);
  emscripten::function("inputSetPhotoGlyphs", &inputSetPhotoGlyphs);
  emscripten::function("inputRecognisePhoto", &inputRecognisePhoto);
}
