// The compiled plot evaluators against the same formulas written by hand in C++, over one row
// of 1024 points: the closure compiler, the flat program point by point, and the flat program
// over the whole row at once. Compare the ratios within one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/compile.h"
#include "engine/interval.h"
#include "engine/parser.h"

namespace vellumo {
namespace {

struct Formula {
  const char* text;
  double (*hand)(double);
};

const Formula kFormulas[] = {
    {"3x^4 - 2x^3 + x^2 - 5x + 7", [](double x) { return 3 * x * x * x * x - 2 * x * x * x + x * x - 5 * x + 7; }},
    {"sin(x)^2 + cos(3x)", [](double x) { return std::sin(x) * std::sin(x) + std::cos(3 * x); }},
    {"sqrt(abs(x)) - abs(x - 1)", [](double x) { return std::sqrt(std::fabs(x)) - std::fabs(x - 1); }},
    {"(x^2 + 1)/(x^2 - 4)", [](double x) { return (x * x + 1) / (x * x - 4); }},
    {"exp(-x^2/2)/sqrt(2pi)", [](double x) { return std::exp(-x * x / 2) / std::sqrt(2 * M_PI); }},
    {"x sin(1/x) + ln(x^2 + 1)", [](double x) { return x * std::sin(1 / x) + std::log(x * x + 1); }},
};

constexpr size_t kPoints = 1024;

std::vector<double> row() {
  std::vector<double> xs(kPoints);
  for (size_t i = 0; i < kPoints; ++i) xs[i] = -5 + 10.0 * static_cast<double>(i) / kPoints + 1e-3;
  return xs;
}

RealContext contextX() {
  RealContext c;
  c.vars = {"x"};
  return c;
}

enum class Way { Hand, Closures, ProgramPoints, ProgramRow };

// One row of points through one way of evaluating formula `state.range(0)`.
void evaluateRow(benchmark::State& state, Way way) {
  const auto& f = kFormulas[state.range(0)];
  CompiledReal fn;
  std::shared_ptr<const RealProgram> p;
  if (way == Way::Closures) fn = compileReal(parseExpression(f.text), contextX());
  if (way == Way::ProgramPoints || way == Way::ProgramRow) p = compileProgram(parseExpression(f.text), contextX());
  auto xs = row();
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    switch (way) {
      case Way::Hand:
        for (size_t i = 0; i < kPoints; ++i) out[i] = f.hand(xs[i]);
        break;
      case Way::Closures:
        for (size_t i = 0; i < kPoints; ++i) out[i] = fn(xs[i]);
        break;
      case Way::ProgramPoints:
        for (size_t i = 0; i < kPoints; ++i) out[i] = p->eval(&xs[i]);
        break;
      case Way::ProgramRow:
        p->evalRow(0, xs.data(), nullptr, out.data(), kPoints);
        break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(f.text);
}

void BM_HandWritten(benchmark::State& state) { evaluateRow(state, Way::Hand); }
void BM_Closures(benchmark::State& state) { evaluateRow(state, Way::Closures); }
void BM_ProgramPoints(benchmark::State& state) { evaluateRow(state, Way::ProgramPoints); }
void BM_ProgramRow(benchmark::State& state) { evaluateRow(state, Way::ProgramRow); }

BENCHMARK(BM_HandWritten)->DenseRange(0, 5);
BENCHMARK(BM_Closures)->DenseRange(0, 5);
BENCHMARK(BM_ProgramPoints)->DenseRange(0, 5);
BENCHMARK(BM_ProgramRow)->DenseRange(0, 5);

}  // namespace
}  // namespace vellumo
