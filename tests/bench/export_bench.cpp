// GIF encoding of a slider animation: 60 frames of 720 x 540, as `vellumo animate`
// and the interface's GIF export make them. The baseline in the same run is one
// pass that only reads every pixel once (the least any encoder must do), so the
// ratio encode / baseline says how many pixel passes the encoder costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "export/gif.h"

namespace vellumo {
namespace {

constexpr int kW = 720, kH = 540, kFrames = 60;

// A graph-like frame: white paper, a light grid, five anti-aliased curves that
// move with the slider value.
std::vector<std::uint8_t> frame(double a) {
  std::vector<std::uint8_t> px(static_cast<size_t>(kW) * kH * 4, 255);
  auto blend = [&](int x, int y, const int rgb[3], double cover) {
    if (x < 0 || y < 0 || x >= kW || y >= kH || cover <= 0) return;
    std::uint8_t* p = px.data() + (static_cast<size_t>(y) * kW + x) * 4;
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<std::uint8_t>(std::lround(p[c] + (rgb[c] - p[c]) * std::min(1.0, cover)));
  };
  const int grid[3] = {230, 231, 233};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (x % 36 == 0 || y % 36 == 0) blend(x, y, grid, 1);
  const int colours[5][3] = {{201, 48, 45}, {31, 104, 188}, {47, 145, 82}, {122, 65, 175}, {211, 108, 0}};
  for (int k = 0; k < 5; ++k)
    for (int x = 0; x < kW; ++x) {
      double t = (x - 360) / 36.0;
      double y = 270 - 36 * (k - 2 + a * std::sin(t * (k + 1) * 0.5 + a));
      for (int dy = -3; dy <= 3; ++dy)
        blend(x, static_cast<int>(std::floor(y)) + dy, colours[k], 2.0 - std::fabs(dy - (y - std::floor(y))));
    }
  return px;
}

const std::vector<std::vector<std::uint8_t>>& frames() {
  static const auto all = [] {
    std::vector<std::vector<std::uint8_t>> out;
    for (double v : animationValues(-2, 2, 31)) out.push_back(frame(v));
    return out;
  }();
  return all;
}

void BM_GifEncode60Frames720x540(benchmark::State& state) {
  std::vector<std::span<const std::uint8_t>> spans(frames().begin(), frames().end());
  size_t bytes = 0;
  for (auto _ : state) {
    std::string gif = encodeGif(spans, kW, kH, 6);
    bytes = gif.size();
    benchmark::DoNotOptimize(gif.data());
  }
  state.counters["gifBytes"] = static_cast<double>(bytes);
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_GifEncode60Frames720x540)->Unit(benchmark::kMillisecond);

// Identical frames: one whole frame, then 1 x 1 patches.
void BM_GifEncode60IdenticalFrames(benchmark::State& state) {
  std::vector<std::span<const std::uint8_t>> spans(kFrames, std::span<const std::uint8_t>(frames()[0]));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string gif = encodeGif(spans, kW, kH, 6);
    bytes = gif.size();
    benchmark::DoNotOptimize(gif.data());
  }
  state.counters["gifBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GifEncode60IdenticalFrames)->Unit(benchmark::kMillisecond);

// Baseline: read every pixel of every frame once.
void BM_BaselineOnePixelPass(benchmark::State& state) {
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (const auto& f : frames())
      for (size_t i = 0; i < f.size(); i += 4) sum += f[i] ^ f[i + 1] ^ f[i + 2];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BaselineOnePixelPass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo
