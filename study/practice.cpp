/*
 * Seeded random draws for problem generation, plus integer-to-TeX text helpers and small exact
 * integer routines. PracticeRandom keeps a 32-bit state that each draw advances by a fixed step
 * and scrambles into a double in [0, 1); integer and nonzero build on draw, so for a given seed
 * the sequence of calls fixes every value. The TeX helpers share one convention: signs go outside
 * the number and zero terms vanish. binomialInt, factorialInt and reduceFraction give the exact
 * whole-number results that the templates print.
 */
#include <cmath>
#include <cstdio>

#include "study/practice.h"
#include "study/rational.h"

namespace vellumo {

// Dividing the mixed 32-bit value by 2^32 puts the result in [0, 1), never reaching 1.
double PracticeRandom::draw() {
  state_ += 0x6D2B79F5u;
  uint32_t z = state_;
  z = (z ^ (z >> 15)) * (z | 1u);
  z = z ^ (z + (z ^ (z >> 7)) * (z | 61u));
  return static_cast<double>(z ^ (z >> 14)) / 4294967296.0;
}

// The result is inclusive of both ends, computed in double so b − a + 1 stays exact; for a = 1, b
// = 6 and a draw of 0.5, it gives 1 + floor(3) = 4.
int PracticeRandom::integer(int a, int b) {
  return a + static_cast<int>(std::floor(draw() * (static_cast<double>(b) - a + 1)));
}

// Each zero result costs another draw, so the number of draws used can vary from call to call.
int PracticeRandom::nonzero(int a, int b) {
  // A range of only 0 would never end; it gives 0 rather than hang.
  if (a == 0 && b == 0) return 0;
  for (;;) {
    int v = integer(a, b);
    if (v != 0) return v;
  }
}

namespace {

std::string num(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  return buf;
}

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

// Coefficients here run from the highest power down. {1, −3, 0, 2} in x gives "x^{3} - 3x^{2} +
// 2": the 1 loses its digit, the zero is skipped and the constant keeps its digit.
std::string texPolynomial(const std::vector<int64_t>& coefficients, const std::string& variable) {
  std::string out;
  size_t n = coefficients.size();
  for (size_t k = 0; k < n; ++k) {
    int64_t c = coefficients[k];
    if (c == 0) continue;
    size_t power = n - 1 - k;
    std::string term;
    if (magnitude(c) != 1 || power == 0) term = num(magnitude(c));
    if (power >= 1) term += variable;
    if (power > 1) term += "^{" + num(static_cast<int64_t>(power)) + "}";
    if (out.empty()) out = (c < 0 ? "-" : "") + term;
    else out += (c < 0 ? " - " : " + ") + term;
  }
  return out.empty() ? "0" : out;
}

// Writes variable − t: t = 2 gives "x - 2" and t = −3 gives "x + 3".
std::string texShifted(const std::string& variable, int64_t t) {
  if (t == 0) return variable;
  return variable + (t > 0 ? " - " : " + ") + num(magnitude(t));
}

// Zero is written as "+ 0".
std::string texSigned(int64_t n) { return (n < 0 ? "- " : "+ ") + num(magnitude(n)); }

// A whole result is written plain, the sign goes before the fraction, and a zero denominator is
// written out as given.
std::string texFraction(int64_t n, int64_t d) {
  if (d == 0) return "\\frac{" + num(n) + "}{0}";
  ReducedFraction r = reduceFraction(n, d);
  if (r.p == 1) return num(r.q);
  return std::string(r.q < 0 ? "-" : "") + "\\frac{" + num(magnitude(r.q)) + "}{" + num(r.p) + "}";
}

std::string texSegment(const std::string& name) { return "\\overline{" + name + "}"; }

std::string inlineMath(const std::string& tex) { return "$$" + tex + "$$"; }

// k is swapped for n − k to shorten the loop; C(5, 2) runs r = 1·4/1 = 4, then 4·5/2 = 10.
int64_t binomialInt(int64_t n, int64_t k) {
  if (k < 0 || n < 0 || k > n) return 0;
  if (k > n - k) k = n - k;
  int64_t r = 1;
  // r·(n − k + i)/i stays whole at every step.
  for (int64_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Zero or negative n gives 1.
int64_t factorialInt(int64_t n) {
  int64_t r = 1;
  for (int64_t i = 2; i <= n && i <= 20; ++i) r *= i;  // 20! is the largest that fits
  return r;
}

// A zero denominator comes back unreduced. The gcd is divided out and then the sign moves to the
// numerator, so (6, −4) gives (−3, 2).
ReducedFraction reduceFraction(int64_t a, int64_t b) {
  if (b == 0) return {a, 0};
  int64_t g = gcd64(a, b);
  if (g == 0) g = 1;
  a /= g;
  b /= g;
  if (b < 0) {
    a = -a;
    b = -b;
  }
  return {a, b};
}

const char* const kCoprimeInstructionEn =
    "Write the answer as $$\\frac{q}{p}$$ with coprime natural numbers p and q, and give p + q.";
const char* const kCoprimeInstructionKo = "(단, p와 q는 서로소인 자연수이다.)";

}  // namespace vellumo
