// Handwriting and photo recognition. Each case has a baseline in the same run:
// a line of ten symbols against one symbol (the segmentation's overhead beyond
// ten classifications), and a written 1200 × 400 photo against a blank one of
// the same size (the matching's cost beyond thresholding and components).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "input/ink.h"
#include "input/photo.h"
#include "tests/input/ink_synth.h"

namespace vellumo {
namespace {

// The ten symbols are written left to right. writtenLine and photo both index this array with i <
// 10, so neither may ask for more than ten symbols.
const char* kLine[] = {"2", "x", "+", "3", "y", "-", "4", "=", "5", "a"};

// Builds the strokes for the first `symbols` entries of kLine. The fixed seed 4 gives identical
// handwriting in every run, so the one-symbol and ten-symbol cases share the same first symbol.
// Only the fourth Hand argument changes from symbol to symbol, by 80 per index: the fifth symbol,
// "y", gets 320.
std::vector<InkStroke> writtenLine(int symbols) {
  std::mt19937 rng(4);
  std::vector<InkStroke> out;
  for (int i = 0; i < symbols; ++i)
    testing::append(out, testing::writeSymbol(kLine[i], 0, testing::Hand{60, 0.05, 0.01, 80.0 * i, 0}, rng));
  return out;
}

// The strokes are built before the loop, so only recogniseStrokes is timed. This single symbol is
// the baseline that the ten-symbol line is compared against.
void BM_InkOneSymbol(benchmark::State& state) {
  auto strokes = writtenLine(1);
  for (auto _ : state) benchmark::DoNotOptimize(recogniseStrokes(strokes));
}
BENCHMARK(BM_InkOneSymbol)->Unit(benchmark::kMillisecond);

void BM_InkTenSymbolLine(benchmark::State& state) {
  auto strokes = writtenLine(10);
  for (auto _ : state) benchmark::DoNotOptimize(recogniseStrokes(strokes));
}
BENCHMARK(BM_InkTenSymbolLine)->Unit(benchmark::kMillisecond);

// Fills a 1200 × 400 RGBA buffer with every byte set to 240, alpha included. For the written photo
// it stamps discs of radius 6 with value 30 onto the three colour channels only, so alpha stays
// 240.
std::vector<uint8_t> photo(bool written) {
  const int w = 1200, h = 400;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 240);
  if (!written) return rgba;
  // The loops clamp the disc's bounding box to the image, so a disc near an edge never writes
  // outside the buffer. For example, cx = 3 and r = 6 gives x from max(0, -3) = 0 to 9.
  auto dot = [&](double cx, double cy, double r) {
    for (int y = std::max(0, int(cy - r)); y <= std::min(h - 1, int(cy + r)); ++y)
      for (int x = std::max(0, int(cx - r)); x <= std::min(w - 1, int(cx + r)); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          for (int k = 0; k < 3; ++k) rgba[(static_cast<size_t>(y) * w + x) * 4 + k] = 30;
  };
  std::mt19937 rng(4);
  // Symbols are placed 110 apart from 40, so the tenth starts at 1030, inside the 1200-pixel
  // width. Each segment between consecutive stroke points gets nine discs at eighths of its
  // length. Radius-6 discs overlap only while a segment is at most 96 long (spacing 12).
  for (int i = 0; i < 10; ++i)
    for (const auto& s : testing::writeSymbol(kLine[i], 0, testing::Hand{160, 0.05, 0.01, 40.0 + 110 * i, 100}, rng))
      for (size_t j = 0; j + 1 < s.size(); ++j)
        for (int k = 0; k <= 8; ++k)
          dot(s[j].x + (s[j + 1].x - s[j].x) * k / 8, s[j].y + (s[j + 1].y - s[j].y) * k / 8, 6);
  return rgba;
}

// The templates are fetched once and held by reference outside the loop. RgbaImage is rebuilt each
// iteration over rgba.data(), which outlives the loop.
void BM_PhotoBlank1200x400(benchmark::State& state) {
  auto rgba = photo(false);
  const auto& templates = photoTemplates({});
  for (auto _ : state) benchmark::DoNotOptimize(recognisePhoto(RgbaImage{rgba.data(), 1200, 400}, templates));
}
BENCHMARK(BM_PhotoBlank1200x400)->Unit(benchmark::kMillisecond);

void BM_PhotoLine1200x400(benchmark::State& state) {
  auto rgba = photo(true);
  const auto& templates = photoTemplates({});
  for (auto _ : state) benchmark::DoNotOptimize(recognisePhoto(RgbaImage{rgba.data(), 1200, 400}, templates));
}
BENCHMARK(BM_PhotoLine1200x400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo
