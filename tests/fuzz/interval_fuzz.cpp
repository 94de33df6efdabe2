// The interval evaluator against the point evaluator: a point inside a box must
// evaluate inside the box's enclosure, or the box must say it may be undefined.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/interval.h"
#include "engine/parser.h"
#include "tests/graph/random_formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellumo;
  if (size < 8 || size > 2048) return 0;
  std::uint64_t seed;
  std::memcpy(&seed, data, 8);
  testing::RandomFormula gen(seed, (data[0] & 1) != 0);
  // Text after the seed is the formula; without text a random one is drawn.
  std::string text = size > 8 ? std::string(reinterpret_cast<const char*>(data + 8), size - 8) : gen.next(5);
  RealContext ctx;
  ctx.vars = {"x", "y"};
  ctx.angle = (data[1] & 1) ? AngleUnit::Deg : AngleUnit::Rad;
  NodePtr node;
  CompiledReal f;
  std::shared_ptr<const RealProgram> p;
  try {
    node = parseExpression(text);
    f = compileReal(node, ctx);
    p = compileProgram(node, ctx);
  } catch (...) {
    return 0;
  }
  for (int box = 0; box < 16; ++box) {
    Interval in[2];
    for (auto& b : in) {
      double c = gen.pick(-1, 1) * std::pow(10.0, gen.pick(-3, 3));
      double w = std::pow(10.0, gen.pick(-12, 2));
      b = {c - w * gen.pick(0, 1), c + w * gen.pick(0, 1)};
    }
    IntervalValue iv = p->evalInterval(in);
    for (int k = 0; k < 8; ++k) {
      double pt[2];
      for (int d = 0; d < 2; ++d) pt[d] = std::min(in[d].hi, in[d].lo + (in[d].hi - in[d].lo) * gen.pick(0, 1));
      double v = f(pt), w = p->eval(pt);
      bool same = (std::isnan(v) && std::isnan(w)) || v == w;
      bool inside = std::isfinite(v) ? (iv.some && v >= iv.lo && v <= iv.hi) : !iv.all;
      if (!same || !inside) {
        std::fprintf(stderr,
                     "%s over [%.17g, %.17g] x [%.17g, %.17g] at (%.17g, %.17g): %.17g / %.17g, box [%.17g, %.17g] "
                     "some=%d all=%d\n",
                     text.c_str(), in[0].lo, in[0].hi, in[1].lo, in[1].hi, pt[0], pt[1], v, w, iv.lo, iv.hi, iv.some,
                     iv.all);
        std::abort();
      }
    }
  }
  return 0;
}
