// Number display throughput: every result, table cell and axis label goes
// through numberText, so a worksheet of a few hundred lines prints thousands
// of numbers per edit. Target: well under 5 µs per full-precision number.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/format.h"
#include "engine/shortest.h"

namespace {

std::vector<double> randomDoubles(size_t n) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> power(-8, 16);
  std::vector<double> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    double x = mantissa(rng);
    for (int p = power(rng); p > 0; --p) x *= 10;
    out.push_back(x);
  }
  return out;
}

// Arbitrary doubles at the display's twelve digits.
void BM_NumberTextRandom(benchmark::State& state) {
  const auto xs = randomDoubles(4096);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vellumo::numberText(xs[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextRandom);

// Numbers with few digits, as typed by users: the search stops early.
void BM_NumberTextShort(benchmark::State& state) {
  const double xs[] = {0.5, 3, -2.25, 100, 0.1 + 0.2, 1234567.5, 1e-7, 42};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vellumo::numberText(xs[i++ & 7]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextShort);

// Full round-trip precision (used when values are written back into lines).
void BM_NumberTextFullPrecision(benchmark::State& state) {
  const auto xs = randomDoubles(4096);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vellumo::numberText(xs[i++ & 4095], 17));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextFullPrecision);

// The exact-form search runs on every real result in exact number format;
// a number with no exact form walks all 200 roots and π.
void BM_ExactFormMiss(benchmark::State& state) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> within(-100, 100);
  std::vector<double> xs(4096);
  for (double& x : xs) x = within(rng);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vellumo::exactForm(xs[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExactFormMiss);

}  // namespace

// Shortest round-trip text (written-back coordinates, fitted windows, JSON): the engine's
// function against the search over every precision that it replaced, on the same numbers.
void BM_ShortestDecimal(benchmark::State& state) {
  const auto xs = randomDoubles(4096);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vellumo::shortestDecimal(xs[i++ & 4095] / 3));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShortestDecimal);

void BM_ShortestByEveryPrecision(benchmark::State& state) {
  const auto xs = randomDoubles(4096);
  size_t i = 0;
  char buf[40];
  for (auto _ : state) {
    double v = xs[i++ & 4095] / 3;
    for (int p = 1; p <= 17; ++p) {
      std::snprintf(buf, sizeof buf, "%.*g", p, v);
      if (std::strtod(buf, nullptr) == v) break;
    }
    benchmark::DoNotOptimize(buf);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShortestByEveryPrecision);
