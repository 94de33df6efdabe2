// The gallery scene of tests/bench/graph_bench.cpp (BM_SceneGallery), built inside
// WebAssembly: tests/bench/scene-wasm.mjs builds this into a small module of its own
// and times whole scene builds from JavaScript.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "engine/worksheet.h"
#include "graph/scene.h"
#include "tests/bench/gallery.h"

namespace {

using vellumo::bench::kGallery;

std::unique_ptr<vellumo::Worksheet> sheet;

}  // namespace

extern "C" {

// Builds the gallery's scene `rounds` times; returns the number of curves so nothing is optimised away.
EMSCRIPTEN_KEEPALIVE int sceneGallery(int rounds) {
  if (!sheet) {
    sheet = std::make_unique<vellumo::Worksheet>();
    for (int i = 0; i < 10; ++i) sheet->set(std::to_string(i + 1), kGallery[i]);
  }
  const auto& graphables = sheet->graphables();
  vellumo::SceneOptions options;
  options.series = [](const std::string& id) { return static_cast<int>(id.size()); };
  vellumo::Viewport view{0, 0, 40, 800, 600};
  int curves = 0;
  for (int r = 0; r < rounds; ++r)
    curves += static_cast<int>(vellumo::buildScene(graphables, view, options).curves.size());
  return curves;
}
}
