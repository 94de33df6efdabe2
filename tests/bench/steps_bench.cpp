// Worked steps are produced while the steps panel opens, so they must stay
// interactive: a typical derivative or equation well under 1 ms, and the
// worst rational-root search (constant and leading coefficient with many
// divisors, no rational root) under 100 ms.
#include <benchmark/benchmark.h>

#include "engine/parser.h"
#include "study/steps.h"

namespace {

using namespace vellumo;

void BM_DerivativeSteps(benchmark::State& state) {
  NodePtr e = parseExpression("x^3*sin(2x)/(x^2 + 1) + e^(x^2)*ln(3x + 1)");
  for (auto _ : state) benchmark::DoNotOptimize(derivativeSteps(e, "x"));
}
BENCHMARK(BM_DerivativeSteps);

void BM_EquationCubic(benchmark::State& state) {
  Statement st = parseStatement("2x^3 - x^2 - 2x + 1 = 0");
  for (auto _ : state) benchmark::DoNotOptimize(equationSteps(st.left, st.right, "x", false));
}
BENCHMARK(BM_EquationCubic);

void BM_RationalRootWorstCase(benchmark::State& state) {
  // 735134400 has 1344 divisors.
  Statement st = parseStatement("735134400x^4 + x^3 + 735134400 = 0");
  for (auto _ : state) benchmark::DoNotOptimize(equationSteps(st.left, st.right, "x", false));
}
BENCHMARK(BM_RationalRootWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
