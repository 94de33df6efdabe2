// Function facts on the fixed window: tan(x) (poles, a period) and a rational
// function of five terms (poles, a slant asymptote, extrema), against a baseline
// in the same run that only evaluates the curve at the 8001 sample points. The
// 3D mesh of one surface is measured natively here; its WebAssembly time is in
// tests/bench/mesh3d-wasm.mjs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/worksheet.h"
#include "graph/facts.h"
#include "graph/mesh3d.h"

namespace vellumo {
namespace {

std::function<double(double)> curve(const std::string& expr) {
  auto ws = std::make_shared<Worksheet>();
  ws->set("1", "y = " + expr);
  for (const auto& g : ws->graphables())
    if (g.id == "1" && g.fn) return [ws, fn = g.fn](double x) { return fn(x); };
  return [](double) { return std::nan(""); };
}

const char* kFunctions[] = {"tan(x)", "(x^3 - 2x^2 + 3x - 4)/(x^2 - 5)"};

void BM_FactsSamplesOnly(benchmark::State& state) {
  auto f = curve(kFunctions[state.range(0)]);
  state.SetLabel(kFunctions[state.range(0)]);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i <= 8000; ++i) sum += f(-50 + i * 0.0125);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FactsSamplesOnly)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_FunctionFacts(benchmark::State& state) {
  auto f = curve(kFunctions[state.range(0)]);
  state.SetLabel(kFunctions[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(functionFacts(f));
}
BENCHMARK(BM_FunctionFacts)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_SurfaceMesh(benchmark::State& state) {
  Worksheet ws;
  ws.set("1", "z = sin(x) cos(y)");
  std::function<double(double, double)> fn;
  for (const auto& g : ws.graphables())
    if (g.fn2) fn = g.fn2;
  for (auto _ : state) benchmark::DoNotOptimize(surfaceMesh(fn, {0.2, 0.4, 0.8}, {1, 1, 1}, {0, 0, 0}));
}
BENCHMARK(BM_SurfaceMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo
