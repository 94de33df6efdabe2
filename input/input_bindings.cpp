// The input aids for the interface (WebAssembly only): words to math,
// handwriting and photos. Text and JSON cross the boundary; pixels cross as
// byte arrays. A failure comes back as {"error": message}, never as an exception.
#include <emscripten/bind.h>

#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "input/ink.h"
#include "input/ink_json.h"
#include "input/photo.h"
#include "input/line_text.h"
#include "input/words.h"

namespace {

using namespace vellumo;

template <typename F>
std::string guard(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return Json::object().set("error", "Not enough memory to read that.").dump();
  } catch (const std::exception& e) {
    return Json::object().set("error", std::string(e.what())).dump();
  }
}

// {text, ok}
std::string inputWordsToMath(const std::string& text) {
  return guard([&] {
    LineText line = wordsToMath(text);
    return Json::object().set("text", line.text).set("ok", line.ok).dump();
  });
}

// {text, ok} of a line the user edited: canonical when it parses.
std::string inputCheckLine(const std::string& text) {
  return guard([&] {
    LineText line = canonicalLine(text);
    return Json::object().set("text", line.text).set("ok", line.ok).dump();
  });
}

// strokesJson: [[[x, y], …], …]; gives {text, ok, symbols}.
std::string inputRecogniseStrokes(const std::string& strokesJson) {
  return guard([&] {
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
// that order. Gives {"templates": count}.
std::string inputSetPhotoGlyphs(const std::string& labelsJson, const std::string& rasters, int size) {
  return guard([&] {
    std::vector<InkTemplate> glyphs;
    auto labels = parseJsonStrict(labelsJson);
    const size_t bytes = size > 0 ? static_cast<size_t>(size) * static_cast<size_t>(size) * 4 : 0;
    if (labels && labels->isArray() && bytes > 0) {
      size_t k = 0;
      for (const auto& label : labels->items()) {
        if (bytes * (k + 1) > rasters.size()) break;
        const auto* data = reinterpret_cast<const uint8_t*>(rasters.data()) + bytes * k++;
        if (!label.isString()) continue;
        if (auto t = glyphTemplate(label.asString(), RgbaImage{data, size, size})) glyphs.push_back(std::move(*t));
      }
    }
    photoSet() = photoTemplates(std::move(glyphs));
    return Json::object().set("templates", photoSet()->size()).dump();
  });
}

// rgba: width × height RGBA; selectionJson: [x0, y0, x1, y1] or null.
std::string inputRecognisePhoto(const std::string& rgba, int width, int height, const std::string& selectionJson) {
  return guard([&] {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
      return inkResultJson(InkResult{}).dump();
    if (!photoSet()) photoSet() = photoTemplates({});
    std::optional<PixelBox> selection;
    if (auto sel = parseJsonStrict(selectionJson); sel && sel->isArray() && sel->items().size() == 4) {
      const auto& v = sel->items();
      bool numbers = true;
      for (const auto& n : v)
        numbers = numbers && n.isNumber() && std::isfinite(n.asNumber()) && std::abs(n.asNumber()) < 1e7;
      if (numbers)
        selection =
            PixelBox{static_cast<int>(std::lround(v[0].asNumber())), static_cast<int>(std::lround(v[1].asNumber())),
                     static_cast<int>(std::lround(v[2].asNumber())), static_cast<int>(std::lround(v[3].asNumber()))};
    }
    RgbaImage image{reinterpret_cast<const uint8_t*>(rgba.data()), width, height};
    return inkResultJson(recognisePhotoRegion(image, selection, *photoSet())).dump();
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
