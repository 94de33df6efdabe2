// The compiled evaluator against the same formulas written by hand, inside
// WebAssembly: tests/bench/evaluator-wasm.mjs builds this into a small module
// of its own and times each entry from JavaScript.
#include <emscripten/emscripten.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/interval.h"
#include "engine/parser.h"

namespace {

constexpr int kPoints = 1024;

using Hand = double (*)(double);
struct Formula {
  const char* text;
  Hand hand;
};

// The formulas of tests/bench/evaluator_bench.cpp, in the same order.
const Formula kFormulas[] = {
    {"3x^4 - 2x^3 + x^2 - 5x + 7", [](double x) { return 3 * x * x * x * x - 2 * x * x * x + x * x - 5 * x + 7; }},
    {"sin(x)^2 + cos(3x)", [](double x) { return std::sin(x) * std::sin(x) + std::cos(3 * x); }},
    {"sqrt(abs(x)) - abs(x - 1)", [](double x) { return std::sqrt(std::fabs(x)) - std::fabs(x - 1); }},
    {"(x^2 + 1)/(x^2 - 4)", [](double x) { return (x * x + 1) / (x * x - 4); }},
    {"exp(-x^2/2)/sqrt(2pi)", [](double x) { return std::exp(-x * x / 2) / std::sqrt(2 * M_PI); }},
    {"x sin(1/x) + ln(x^2 + 1)", [](double x) { return x * std::sin(1 / x) + std::log(x * x + 1); }},
};

std::vector<double> xs, out(kPoints);
std::shared_ptr<const vellumo::RealProgram> programs[6];

void setUp() {
  if (!xs.empty()) return;
  xs.resize(kPoints);
  for (int i = 0; i < kPoints; ++i) xs[i] = -5 + 10.0 * i / kPoints + 1e-3;
  vellumo::RealContext c;
  c.vars = {"x"};
  for (int f = 0; f < 6; ++f) programs[f] = vellumo::compileProgram(vellumo::parseExpression(kFormulas[f].text), c);
}

double checksum() {
  double s = 0;
  for (double v : out) s += std::isfinite(v) ? v : 0;
  return s;
}

}  // namespace

extern "C" {

// Rows of kPoints values of formula f, by hand; returns a sum so nothing is optimised away.
EMSCRIPTEN_KEEPALIVE double handRows(int f, int rows) {
  setUp();
  const Hand h = kFormulas[f].hand;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < kPoints; ++i) out[i] = h(xs[i]);
  return checksum();
}

EMSCRIPTEN_KEEPALIVE double programRows(int f, int rows) {
  setUp();
  for (int r = 0; r < rows; ++r) programs[f]->evalRow(0, xs.data(), nullptr, out.data(), kPoints);
  return checksum();
}

EMSCRIPTEN_KEEPALIVE double programPoints(int f, int rows) {
  setUp();
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < kPoints; ++i) out[i] = programs[f]->eval(&xs[i]);
  return checksum();
}
}
