// Language core throughput. A worksheet re-parses and re-evaluates every
// changed line on each keystroke, and graphs walk the same tree thousands of
// times per frame, so both paths are measured. Targets: a typical line parses
// and evaluates in well under 20 µs; one point of a pre-parsed cubic-and-sine
// tree stays under 2 µs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/parser.h"
#include "engine/printer.h"

namespace {

using namespace vellumo;

// Fifty typical worksheet lines: arithmetic, implicit products, functions
// without parentheses, cases, lists, matrices, points and user functions.
const char* const kLines[] = {
    "2 + 3*4",
    "2x^2 + 3x - 1",
    "sin(pi/6) + cos(pi/3)",
    "sin^2 x + cos^2 x",
    "sqrt(2)/2",
    "√3 + ∛8",
    "e^(-x^2/2)",
    "ln(x + 1) - log(100)",
    "|x - 3| + |a|",
    "5! / (2!*3!)",
    "nCr(10, 3) + nPr(5, 2)",
    "(x + 1)(x - 1)",
    "ab + 2a - b",
    "a(b + 1)^2",
    "f(3) + f(x)",
    "g(2, 5)",
    "{x < 0: -x, x}",
    "-x if x < 0, x otherwise",
    "{0 < x < 2: x^2, 1}",
    "[1, 2, 3]*2 + [4, 5, 6]",
    "sin([0, pi/2, pi])",
    "max([4, 9, 2]) - min(3, 7)",
    "mean(L) + sum(L)",
    "[[1, 2], [3, 4]]^2",
    "[[1, 2], [3, 4]]^-1",
    "[[2, 0], [0, 2]]*[1, 1]",
    "det([[1, 2], [3, 4]])",
    "(1, 2) + (3, 4)",
    "2(1, 2) - (0, 1)",
    "30° + 45°",
    "tan(pi/4)",
    "arctan(1)*4",
    "0x1F + 0b1010",
    "1.5e3 / 2.5e-2",
    "round(2.5) + floor(-1.5) + ceil(0.2)",
    "mod(17, 5) + gcd(12, 18)",
    "seq(n^2, n, 1, 10)",
    "iterate(f, 0.5, 5)",
    "(-8)^(1/3)",
    "2^10 - 10^2",
    "x^3 - 6x^2 + 11x - 6",
    "sinh(1) + cosh(1) - exp(1)",
    "log_2(1024)",
    "sqrt(x^2 + a^2)",
    "1/(1 + e^-x)",
    "3 × 4 ÷ 2 − 1",
    "abs(-3) + sign(-2)",
    "f(f(2))",
    "x(x + 1)(x + 2)",
    "2π r",
};

MapEnv makeEnv() {
  MapEnv env;
  env.set("x", Value::real(1.5))
      .set("a", Value::real(2))
      .set("b", Value::real(3))
      .set("r", Value::real(4))
      .set("L", Value::list({1, 2, 3, 4}));
  env.define("f", {"t"}, parseExpression("t^2 - 1"));
  env.define("g", {"u", "v"}, parseExpression("u v + 1"));
  return env;
}

void BM_ParseAndEvaluateLines(benchmark::State& state) {
  MapEnv env = makeEnv();
  Evaluator ev(Settings{});
  for (auto _ : state) {
    for (const char* line : kLines) {
      try {
        Statement st = parseStatement(line);
        benchmark::DoNotOptimize(ev.eval(st.expr, env));
      } catch (const MathError& e) {
        state.SkipWithError(e.message.c_str());
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kLines)));
}
BENCHMARK(BM_ParseAndEvaluateLines);

void BM_ParseLines(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* line : kLines) benchmark::DoNotOptimize(parseStatement(line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kLines)));
}
BENCHMARK(BM_ParseLines);

// A pre-parsed tree evaluated at many x, as a plot does.
void BM_TreeWalk(benchmark::State& state) {
  MapEnv base = makeEnv();
  NodePtr tree = parseExpression("x^3 - 6x^2 + 11x - 6 + sin(2x)/x");
  Evaluator ev(Settings{});
  double x = 0.1;
  for (auto _ : state) {
    MapEnv env(&base);
    env.set("x", Value::real(x));
    benchmark::DoNotOptimize(ev.eval(tree, env));
    x += 0.001;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TreeWalk);

void BM_PrintLines(benchmark::State& state) {
  std::vector<NodePtr> trees;
  for (const char* line : kLines) trees.push_back(parseStatement(line).expr);
  for (auto _ : state) {
    for (const auto& t : trees) benchmark::DoNotOptimize(printNode(t));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(trees.size()));
}
BENCHMARK(BM_PrintLines);

}  // namespace
