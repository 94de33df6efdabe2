// Worksheet recomputation and the compiled plot evaluators.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/compile.h"
#include "engine/evaluator.h"
#include "engine/parser.h"
#include "engine/worksheet.h"

namespace vellumo {
namespace {

// 100 lines: chains of definitions, functions and plain expressions.
std::vector<std::string> hundredLines() {
  // 1 + 39 + 20 + 20 + 20 = 100 lines. a0..a39 form one dependency chain of 40 lines. f0..f19 are
  // function definitions. The next 20 lines call f_i on a_i, so they depend on both groups. The
  // last 20 depend on nothing.
  std::vector<std::string> lines;
  lines.push_back("a0 = 1");
  for (int i = 1; i < 40; ++i) lines.push_back("a" + std::to_string(i) + " = a" + std::to_string(i - 1) + " + 1");
  for (int i = 0; i < 20; ++i) lines.push_back("f" + std::to_string(i) + "(x) = x^2 + " + std::to_string(i));
  for (int i = 0; i < 20; ++i) lines.push_back("f" + std::to_string(i) + "(a" + std::to_string(i) + ") / 3");
  for (int i = 0; i < 20; ++i)
    lines.push_back("sin(pi/" + std::to_string(i + 2) + ") + sqrt(" + std::to_string(i) + ")");
  return lines;
}

// Line ids are "0" to "99". The sheet is filled once before the loop, so each iteration times
// refresh alone on the same unchanged sheet.
void BM_WorksheetRecompute100(benchmark::State& state) {
  Worksheet ws;
  auto lines = hundredLines();
  for (size_t i = 0; i < lines.size(); ++i) ws.set(std::to_string(i), lines[i]);
  for (auto _ : state) benchmark::DoNotOptimize(ws.refresh());
}
BENCHMARK(BM_WorksheetRecompute100)->Unit(benchmark::kMicrosecond);

// Independent lines recomputed once: the time per line should stay flat from
// 1000 to 4000 lines (a ratio near 4 between the two cases, not 16).
void BM_WorksheetIndependentLines(benchmark::State& state) {
  // Line i defines its own name b_i from constants, so no line refers to another. setMany adds all
  // of them at once before timing starts.
  std::vector<std::pair<std::string, std::string>> lines;
  for (int i = 0; i < state.range(0); ++i)
    lines.emplace_back(std::to_string(i), "b" + std::to_string(i) + " = " + std::to_string(i) + " + 1");
  Worksheet ws;
  ws.setMany(lines);
  for (auto _ : state) benchmark::DoNotOptimize(ws.refresh());
  // The N recorded here, together with ->Complexity() at registration, lets the library fit how
  // refresh time grows between the 1000 and 4000 cases.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WorksheetIndependentLines)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

const char* kFormula = "sin(x)^2 + x/(1 + x^2) - sqrt(abs(x))";

// This must stay term for term equal to kFormula, or the compiled and tree-walk timings no longer
// compare against the same work.
double handWritten(double x) { return std::pow(std::sin(x), 2) + x / (1 + x * x) - std::sqrt(std::fabs(x)); }

void BM_HandWrittenCurve(benchmark::State& state) {
  // x moves by 1e-3 each iteration and results are summed into acc, so no call can be hoisted out
  // of the loop. acc is passed to DoNotOptimize once at the end.
  double x = 0.1, acc = 0;
  for (auto _ : state) {
    acc += handWritten(x);
    x += 1e-3;
  }
  benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_HandWrittenCurve);

void BM_CompiledCurve(benchmark::State& state) {
  RealContext ctx;
  ctx.vars = {"x"};
  // Parsing and compiling happen once outside the loop, so only calls to the compiled function f
  // are timed.
  CompiledReal f = compileReal(parseExpression(kFormula), ctx);
  double x = 0.1, acc = 0;
  for (auto _ : state) {
    acc += f(x);
    x += 1e-3;
  }
  benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_CompiledCurve);

void BM_TreeWalkCurve(benchmark::State& state) {
  NodePtr node = parseExpression(kFormula);
  MapEnv env;
  double x = 0.1, acc = 0;
  // Each iteration rebinds x in the environment and then walks the parsed tree. Only the real part
  // of the result is accumulated.
  for (auto _ : state) {
    env.set("x", Value::real(x));
    acc += evaluate(node, env).z.re;
    x += 1e-3;
  }
  benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_TreeWalkCurve);

}  // namespace
}  // namespace vellumo
