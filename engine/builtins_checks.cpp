/*
 * Validates the arguments of built-in functions and turns each failed check into a MathError whose
 * message names the function and often the kind of value it got. Each checker reads a Value,
 * throws through fail on a mismatch, and otherwise returns the unpacked number, point, shape or
 * list. Numbers inside messages go through numberText, so bounds and counts read as the shortest
 * decimal text that parses back to the same double.
 */
#include "engine/builtins_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/matrix.h"

namespace vellumo::checks {

namespace {

// Above this magnitude a double no longer holds every integer, so integer rejects larger inputs
// instead of working on rounded values.
constexpr double kMaxExact = 9007199254740991.0;  // 2⁵³ − 1

bool isWhole(double x) { return std::isfinite(x) && std::floor(x) == x; }

}  // namespace

void fail(const std::string& message) { throw MathError(message); }

std::string numberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // Tries precisions from 1 to 17 and keeps the first text that parses back to exactly v; 17
  // significant digits always round-trip a double. Example: 0.1 gives "0.1" at p = 1.
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

// Only exactly 1 takes the singular: countOf(2, "number") gives "2 numbers", and 0 gives "0
// numbers".
std::string countOf(double n, const std::string& word) { return numberText(n) + " " + word + (n == 1 ? "" : "s"); }

double real(const std::string& name, const Value& v) {
  if (!v.isRealNumber()) fail(name + " needs a real number, not " + typeWord(v));
  return v.z.re;
}

Pt point(const std::string& name, const Value& v) {
  if (v.kind != ValueKind::Point) fail(name + " needs a point like (1, 2), not " + typeWord(v));
  return Pt{v.x, v.y};
}

const Shape& lineLike(const std::string& name, const Value& v) {
  if (v.kind != ValueKind::Shape || !v.shape.isLineLike()) {
    fail(name + " needs a line, segment or ray, not " + typeWord(v));
  }
  return v.shape;
}

const Shape& circle(const std::string& name, const Value& v) {
  if (v.kind != ValueKind::Shape || v.shape.type != ShapeType::Circle) {
    fail(name + " needs a circle, not " + typeWord(v));
  }
  return v.shape;
}

bool samePoint(Pt p, Pt q) {
  double d = std::hypot(p.x - q.x, p.y - q.y);
  // The tolerance scales with the larger distance from the origin and never drops below 1e-9.
  // Points near (1e6, 0) count as the same if they are up to 1e-3 apart.
  double scale = std::fmax(1.0, std::fmax(std::hypot(p.x, p.y), std::hypot(q.x, q.y)));
  return d <= 1e-9 * scale;
}

void distinct(const std::string& name, Pt p, Pt q) {
  if (samePoint(p, q)) fail(name + " needs two different points");
}

const std::vector<Complex>& list(const std::string& name, const Value& v) {
  if (!v.isList()) fail(name + " needs a list like [1, 2, 3], not " + typeWord(v));
  return v.items;
}

std::vector<double> realList(const std::string& name, const Value& v, int min) {
  if (!v.isList()) fail(name + " needs a list of numbers like [1, 2, 3], not " + typeWord(v));
  std::vector<double> xs;
  xs.reserve(v.items.size());
  for (const Complex& z : v.items) {
    if (!z.isReal()) fail(name + " needs real numbers");
    xs.push_back(z.re);
  }
  if (static_cast<int>(xs.size()) < min) fail(name + " needs at least " + countOf(min, "number"));
  return xs;
}

void twoLists(const std::string& name, const Value& a, const Value& b, int min, std::vector<double>& xs,
              std::vector<double>& ys) {
  // Both lists are read with no minimum first, so a length mismatch is reported before a too-short
  // error.
  xs = realList(name, a, 0);
  ys = realList(name, b, 0);
  if (xs.size() != ys.size()) {
    fail(name + " needs two lists of the same length (" + std::to_string(xs.size()) + " and " +
         std::to_string(ys.size()) + ")");
  }
  if (static_cast<int>(xs.size()) < min) fail(name + " needs at least " + countOf(min, "number"));
}

namespace {

// "needs a whole number of at least 2", or just "needs a whole number" when
// there is no lower bound (no "at least -Infinity").
std::string wholeNeed(const std::string& name, double min) {
  if (!std::isfinite(min)) return name + " needs a whole number";
  return name + " needs a whole number of at least " + numberText(min);
}

}  // namespace

double whole(const std::string& name, const Value& v, double min) {
  double x = real(name, v);
  // Fractions, NaN, infinities and values below min all get the same message.
  if (!isWhole(x) || x < min) fail(wholeNeed(name, min) + " there");
  return x;
}

double probability(const std::string& name, const Value& v) {
  double p = real(name, v);
  // The test is negated so that NaN, which fails both comparisons, is rejected too.
  if (!(p >= 0 && p <= 1)) fail(name + " needs a probability between 0 and 1");
  return p;
}

double integer(const std::string& name, const Value& v, double min) {
  if (!v.isNum()) fail(name + " needs a number, not " + typeWord(v));
  double x = v.z.re;
  // The order sets the message. A complex or fractional value reports the whole-number need, an
  // oversized one reports the exactness limit, and only then is the lower bound checked.
  if (!v.z.isReal() || !isWhole(x)) fail(wholeNeed(name, min));
  if (std::fabs(x) > kMaxExact) fail(name + ": the number is too large to be exact");
  if (x < min) fail(wholeNeed(name, min));
  return x;
}

Value matrix(const std::string& name, const Value& v) {
  if (v.isMatrix()) return v;
  // A list becomes a one-row matrix, so [1, 2, 3] is 1 by 3.
  if (v.isList()) return Value::matrix(1, static_cast<int>(v.items.size()), v.items);
  fail(name + " needs a matrix, not " + typeWord(v));
}

void square(const std::string& name, const Value& m) {
  if (m.rows != m.cols) fail(name + " needs a square matrix, not " + sizeText(m));
}

}  // namespace vellumo::checks
