// Scene building, marching squares and domain colouring on a typical gallery.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/interval.h"
#include "engine/parser.h"
#include "engine/worksheet.h"
#include "graph/sampling.h"
#include "graph/scene.h"
#include "tests/bench/gallery.h"

namespace vellumo {
namespace {

using bench::kGallery;

void BM_SceneGallery(benchmark::State& state) {
  Worksheet ws;
  for (int i = 0; i < 10; ++i) ws.set(std::to_string(i + 1), kGallery[i]);
  const auto& graphables = ws.graphables();
  SceneOptions options;
  options.series = [](const std::string& id) { return static_cast<int>(id.size()); };
  Viewport view{0, 0, 40, 800, 600};
  for (auto _ : state) benchmark::DoNotOptimize(buildScene(graphables, view, options));
}
BENCHMARK(BM_SceneGallery)->Unit(benchmark::kMillisecond);

// One gallery line alone, to see which of them the build's time goes to.
// One line's scene at 800 x 600, built over and over.
void sceneOfOneLine(benchmark::State& state, const char* line, const Viewport& view) {
  state.SetLabel(line);
  Worksheet ws;
  ws.set("1", line);
  const auto& graphables = ws.graphables();
  SceneOptions options;
  for (auto _ : state) benchmark::DoNotOptimize(buildScene(graphables, view, options));
}

void BM_SceneGalleryLine(benchmark::State& state) {
  sceneOfOneLine(state, kGallery[state.range(0)], Viewport{0, 0, 40, 800, 600});
}
BENCHMARK(BM_SceneGalleryLine)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// Traditionally difficult plots, one scene each at 800 x 600.
const char* kHardCases[] = {
    "y = tan(x)",
    "y = floor(x)",
    "y = x(x - 3)/(x - 3.001)",
    "y = ln(x)",
    "y = sqrt(x^2 - 1)",
    "y = sin(1000x)",
    "y = (x^2 - 1)/(x - 1)",
    "y = sin(x)/x",
    "1/x = 0",
    "tan(x) - y = 0",
    "x^2 + y^2 = 0",
    "(x^2 + y^2 - 4)^2 = 0",
    "x^2 + y^2 < 4",
    "y <= -x^2 + 4 {y >= x - 2}",
    "y = sin(1/x)",
    "sin(x^2 + y^2) = cos(x y)",
};

void BM_HardCase(benchmark::State& state) {
  sceneOfOneLine(state, kHardCases[state.range(0)], Viewport{0.3, 0.2, 40, 800, 600});
}
BENCHMARK(BM_HardCase)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// The baseline: one explicit curve sampled at the export pitch.
void BM_SampleParabola(benchmark::State& state) {
  Viewport view{0, 0, 40, 800, 600};
  Fn1 f = [](double x) { return x * x - 2 * x; };
  for (auto _ : state) benchmark::DoNotOptimize(sampleExplicit(f, 'y', view, 0.5));
}
BENCHMARK(BM_SampleParabola)->Unit(benchmark::kMicrosecond);

void BM_MarchingSquaresDense(benchmark::State& state) {
  Viewport view{0, 0, 40, 800, 600};
  Fn2 f = [](double x, double y) { return std::sin(x * y) - std::cos(x + y); };
  for (auto _ : state) benchmark::DoNotOptimize(implicitSegments(f, view, 2));
}
BENCHMARK(BM_MarchingSquaresDense)->Unit(benchmark::kMillisecond);

void BM_DomainColouring(benchmark::State& state) {
  Viewport view{0, 0, 40, 800, 600};
  auto fn = [](const Complex& z) { return z.mul(z).sub(Complex::ONE).div(z.add(Complex::I)); };
  for (auto _ : state) benchmark::DoNotOptimize(domainRaster(fn, view, 2));
}
BENCHMARK(BM_DomainColouring)->Unit(benchmark::kMillisecond);

// Implicit curves traced with their corners evaluated point by point (the baseline) and a row
// at a time through the flat program: the ratio of the two is the gain of row evaluation.
const char* kImplicit[] = {"sin(x^2 + y^2) - cos(x y)", "(x^2 + y^2 - 4)^2", "x^3 + y^3 - 3x y", "sin(x) sin(y) - 0.2"};

void implicitTrace(benchmark::State& state, bool rows) {
  const char* text = kImplicit[state.range(0)];
  state.SetLabel(text);
  RealContext c;
  c.vars = {"x", "y"};
  auto p = compileProgram(parseExpression(text), c);
  Fn2 f = [p](double x, double y) {
    double v[2] = {x, y};
    return p->eval(v);
  };
  IntervalFn2 fi = [p](Interval x, Interval y) {
    Interval box[2] = {x, y};
    return p->evalInterval(box);
  };
  RowFn2 row;
  if (rows)
    row = [p](const double* xs, double y, double* out, size_t n) {
      double fixed[2] = {0, y};
      p->evalRow(0, xs, fixed, out, n);
    };
  Viewport view{0.3, 0.2, 40, 800, 600};
  for (auto _ : state) benchmark::DoNotOptimize(implicitCurve(f, fi, view, 4, {}, row));
}
void BM_ImplicitPoints(benchmark::State& state) { implicitTrace(state, false); }
void BM_ImplicitRows(benchmark::State& state) { implicitTrace(state, true); }
BENCHMARK(BM_ImplicitPoints)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImplicitRows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo
