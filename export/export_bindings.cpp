// Figure file writers for the interface (WebAssembly only): thin adapters over
// the natively tested writers. Pixels cross as one typed array per frame.
#include "export/export_bindings.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/error_json.h"
#include "export/gif.h"
#include "export/pdf.h"

namespace vellumo {

emscripten::val exportBytes(const std::function<std::string()>& make) {
  emscripten::val out = emscripten::val::object();
  try {
    const std::string bytes = make();
    // A copy owned by JavaScript, made before `bytes` goes away.
    out.set("bytes", emscripten::val(emscripten::typed_memory_view(bytes.size(),
                                                                   reinterpret_cast<const std::uint8_t*>(bytes.data())))
                         .call<emscripten::val>("slice"));
  } catch (const std::exception&) {
    out.set("error", caughtMessage());
  }
  return out;
}

emscripten::val exportText(const std::function<std::string()>& make) {
  emscripten::val out = emscripten::val::object();
  try {
    out.set("text", make());
  } catch (const std::exception&) {
    out.set("error", caughtMessage());
  }
  return out;
}

namespace {

bool isByteArray(const emscripten::val& v) {
  return v.instanceof (emscripten::val::global("Uint8Array")) || v.instanceof
      (emscripten::val::global("Uint8ClampedArray"));
}

// The bytes of a Uint8Array or Uint8ClampedArray, copied in one call.
std::vector<std::uint8_t> bytesOf(const emscripten::val& array) {
  if (!isByteArray(array)) throw std::invalid_argument("Expected a Uint8Array of bytes");
  std::vector<std::uint8_t> out(array["length"].as<size_t>());
  emscripten::val(emscripten::typed_memory_view(out.size(), out.data())).call<void>("set", array);
  return out;
}

// frames: an array of RGBA typed arrays (canvas ImageData.data), one per frame.
emscripten::val encodeGifFrames(emscripten::val frames, int width, int height, int delay) {
  return exportBytes([&] {
    if (!frames.isArray()) throw std::invalid_argument("An animation needs a list of frames");
    const size_t n = frames["length"].as<size_t>();
    std::vector<std::vector<std::uint8_t>> copies;
    copies.reserve(n);
    for (size_t i = 0; i < n; ++i) copies.push_back(bytesOf(frames[i]));
    std::vector<std::span<const std::uint8_t>> spans(copies.begin(), copies.end());
    return encodeGif(spans, width, height, delay);
  });
}

// zlibRgb: the canvas's RGB bytes compressed in the zlib format by the interface.
emscripten::val rasterPdf(emscripten::val zlibRgb, int canvasWidth, int canvasHeight, double figureWidth,
                          double figureHeight) {
  return exportBytes([&] {
    auto bytes = bytesOf(zlibRgb);
    return writeRasterPdf(std::string(bytes.begin(), bytes.end()), canvasWidth, canvasHeight, figureWidth,
                          figureHeight);
  });
}

// RGB bytes of RGBA pixels, for the interface's compressor.
emscripten::val rgbOfPixels(emscripten::val rgba) {
  return exportBytes([&] {
    auto px = bytesOf(rgba);
    if (px.size() % 4) throw std::invalid_argument("RGBA pixels come in groups of four bytes");
    auto rgb = rgbOfRgba(px.data(), px.size() / 4);
    return std::string(rgb.begin(), rgb.end());
  });
}

}  // namespace
}  // namespace vellumo

EMSCRIPTEN_BINDINGS(vellumo_export) {
  emscripten::function("encodeGif", &vellumo::encodeGifFrames);
  emscripten::function("writeRasterPdf", &vellumo::rasterPdf);
  emscripten::function("rgbOfRgba", &vellumo::rgbOfPixels);
}
