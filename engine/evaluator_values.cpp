// Operations on values: arithmetic, negation, equality, comparison and the splitting of names.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/evaluator.h"
#include "engine/lexer.h"
#include "engine/matrix.h"

namespace vellumo {

namespace {

std::string intText(long long n) { return std::to_string(n); }

std::string sizeOf(int r, int c) { return intText(r) + "\xC3\x97" + intText(c); }  // "2×3"

bool isShapeFitPoints(const Value& v) {
  return v.kind == ValueKind::Shape || v.kind == ValueKind::Fit || v.kind == ValueKind::Points;
}

// Dispatch reads only the first character of op. An empty op becomes '?' and falls through to the
// error. Powers go through the caller's function, not a fixed rule.
Complex combine(const std::string& op, const Complex& a, const Complex& b,
                const std::function<Complex(const Complex&, const Complex&)>& power) {
  switch (op.empty() ? '?' : op[0]) {
    case '+':
      return a.add(b);
    case '-':
      return a.sub(b);
    case '*':
      return a.mul(b);
    case '/':
      return a.div(b);
    case '^':
      return power(a, b);
    default:
      throw MathError("Unknown operator " + op);
  }
}

// The value must be real, finite and without a fraction: 3+0i passes, but 2.5 and infinity do not.
bool isWhole(const Complex& z) { return z.im == 0 && std::isfinite(z.re) && std::floor(z.re) == z.re; }

}  // namespace

// ---------------------------------------------------------------- free functions

std::optional<std::vector<std::string>> splitName(const std::string& name,
                                                  const std::function<bool(const std::string&)>& known) {
  // A name that is known as a whole is kept as one part and never split.
  if (known(name)) return std::vector<std::string>{name};
  // Cut into code points; each must be a single known letter.
  std::vector<std::string> parts;
  bool allLetters = true;
  for (size_t k = 0; k < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[k]);
    // The lead byte gives the length: below 0x80 is one byte, 110xxxxx two, 1110xxxx three and
    // 11110xxx four. A stray continuation byte or any other lead counts as one.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string keeps only the bytes that remain.
    if (k + len > name.size()) len = name.size() - k;
    // This strips the length marker from the lead byte. With len 2 the mask is 0x7F >> 2 = 0x1F,
    // so for C3 A9 cp starts at 0x03 and the loop makes it (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : static_cast<char32_t>(c & (0x7F >> len));
    for (size_t j = 1; j < len; ++j) cp = (cp << 6) | (static_cast<unsigned char>(name[k + j]) & 0x3F);
    allLetters = allLetters && isLetterChar(cp);
    parts.push_back(name.substr(k, len));
    k += len;
  }
  // A split needs at least two code points, all of them letters and each known on its own. "xy"
  // gives {"x", "y"} when x and y are both known, but one unknown letter rejects the whole name.
  if (parts.size() < 2 || !allLetters) return std::nullopt;
  for (const auto& p : parts) {
    if (!known(p)) return std::nullopt;
  }
  return parts;
}

// Sides within 1e-9 of each other, scaled by the larger magnitude but never below 1, count as
// equal. With x = 1 and y = 1 + 1e-10, "<" is false and "<=" is true. An unrecognised op gives
// false rather than an error.
bool conditionHolds(const std::string& op, double x, double y) {
  // The tolerance scales with the sides, so an infinite side would make it
  // infinite too: infinities are near only to themselves.
  bool near = x == y || (std::isfinite(x) && std::isfinite(y) &&
                         std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)}));
  if (op == "=") return near;
  if (op == "!=") return !near;
  if (op == "<") return x < y && !near;
  if (op == ">") return x > y && !near;
  if (op == "<=") return x < y || near;
  if (op == ">=") return x > y || near;
  return false;
}

namespace {

bool numbersEqual(const Complex& a, const Complex& b) {
  if (a == b) return true;  // equal infinities included
  // An infinite part would stretch the tolerance to infinity.
  if (!std::isfinite(a.abs()) || !std::isfinite(b.abs())) return false;
  // The tolerance is relative with a floor of 1, so near zero it acts as an absolute one: 1e-13
  // and 0 count as equal.
  return a.sub(b).abs() <= 1e-12 * std::max({1.0, a.abs(), b.abs()});
}

}  // namespace

// Values of different kinds never match, so the number 2 and the list [2] are unequal.
bool valuesEqual(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ValueKind::Bool:
      return a.b == b.b;
    case ValueKind::Shape:
      return a.shape == b.shape;
    case ValueKind::Fit:
      return a.fit == b.fit;
    case ValueKind::Points:
      return a.pts == b.pts;
    case ValueKind::Point:
      // Point coordinates use a fixed absolute 1e-12, unlike the scaled tolerance used for
      // numbers.
      return std::fabs(a.x - b.x) <= 1e-12 && std::fabs(a.y - b.y) <= 1e-12;
    case ValueKind::Num:
      return numbersEqual(a.z, b.z);
    case ValueKind::List:
      if (a.items.size() != b.items.size()) return false;
      for (size_t k = 0; k < a.items.size(); ++k) {
        if (!numbersEqual(a.items[k], b.items[k])) return false;
      }
      return true;
    case ValueKind::Matrix:
      // Sizes are checked first, so the element loop reads both data arrays at the same positions.
      if (a.rows != b.rows || a.cols != b.cols) return false;
      for (size_t k = 0; k < a.data.size(); ++k) {
        if (!numbersEqual(a.data[k], b.data[k])) return false;
      }
      return true;
  }
  return false;
}

// = and != accept any kinds through valuesEqual. Ordering needs two real numbers and, unlike
// conditionHolds, uses no tolerance.
bool compareValues(const std::string& op, const Value& a, const Value& b) {
  if (op == "=") return valuesEqual(a, b);
  if (op == "!=") return !valuesEqual(a, b);
  if (!a.isNum() || !b.isNum()) {
    // The message names whichever side is not a number, and the left one when neither is.
    throw MathError(op + " compares numbers, not " + typeWord(a.isNum() ? b : a));
  }
  if (a.z.im != 0 || b.z.im != 0) throw MathError("Complex numbers can't be compared with " + op);
  double x = a.z.re, y = b.z.re;
  if (op == "<") return x < y;
  if (op == ">") return x > y;
  if (op == "<=") return x <= y;
  if (op == ">=") return x >= y;
  throw MathError("Unknown comparison " + op);
}

// Each element is negated, and a matrix keeps its rows and cols. Booleans and any other kinds
// throw.
Value negate(const Value& v) {
  switch (v.kind) {
    case ValueKind::Num:
      return Value::number(v.z.neg());
    case ValueKind::List: {
      std::vector<Complex> items;
      items.reserve(v.items.size());
      for (const auto& z : v.items) items.push_back(z.neg());
      return Value::list(std::move(items));
    }
    case ValueKind::Matrix: {
      std::vector<Complex> data;
      data.reserve(v.data.size());
      for (const auto& z : v.data) data.push_back(z.neg());
      return Value::matrix(v.rows, v.cols, std::move(data));
    }
    case ValueKind::Point:
      return Value::point(0 - v.x, 0 - v.y);
    case ValueKind::Bool:
      throw MathError("Can't negate true/false");
    default:
      throw MathError("Can't negate " + typeWord(v));
  }
}

// The checks run in a fixed order: booleans, then shapes, fits and point sets, then single points,
// then number pairs, lists and matrices. A pair that no branch accepts reaches the final throw.
Value arithmetic(const std::string& op, const Value& a, const Value& b,
                 const std::function<Complex(const Complex&, const Complex&)>& power) {
  if (a.kind == ValueKind::Bool || b.kind == ValueKind::Bool) {
    throw MathError("Can't do arithmetic with true/false");
  }
  if (isShapeFitPoints(a) || isShapeFitPoints(b)) {
    throw MathError("Can't do arithmetic with " + typeWord(isShapeFitPoints(a) ? a : b));
  }
  if (a.kind == ValueKind::Point || b.kind == ValueKind::Point) {
    if (a.kind == ValueKind::Point && b.kind == ValueKind::Point && (op == "+" || op == "-")) {
      return op == "+" ? Value::point(a.x + b.x, a.y + b.y) : Value::point(a.x - b.x, a.y - b.y);
    }
    // A point is scaled by a real number on its right with * or /, so (2, 4) / 2 gives (1, 2).
    // With the number on the left, only * is allowed.
    if (a.kind == ValueKind::Point && b.isRealNumber() && (op == "*" || op == "/")) {
      double t = b.z.re;
      return op == "*" ? Value::point(a.x * t, a.y * t) : Value::point(a.x / t, a.y / t);
    }
    if (b.kind == ValueKind::Point && a.isRealNumber() && op == "*") {
      return Value::point(a.z.re * b.x, a.z.re * b.y);
    }
    throw MathError("Points can be added, subtracted and scaled by a number, not combined with " + op + " like this");
  }
  if (a.isNum() && b.isNum()) return Value::number(combine(op, a.z, b.z, power));

  if (a.isList() || b.isList()) {
    if (a.isMatrix() && b.isList() && op == "*") {
      // The list is treated as a one-column matrix, so a 2×3 matrix times a 3-item list gives a
      // 2-item list.
      Value column = Value::matrix(static_cast<int>(b.items.size()), 1, b.items);
      Value product = matrixMultiply(a, column);
      return Value::list(product.data);
    }
    if (a.isMatrix() || b.isMatrix()) throw MathError("Can't combine a matrix and a list with " + op);
    if (a.isList() && b.isList()) {
      if (a.items.size() != b.items.size()) {
        throw MathError("Lists have different lengths (" + intText(static_cast<long long>(a.items.size())) + " and " +
                        intText(static_cast<long long>(b.items.size())) + ")");
      }
      std::vector<Complex> items;
      items.reserve(a.items.size());
      for (size_t k = 0; k < a.items.size(); ++k) items.push_back(combine(op, a.items[k], b.items[k], power));
      return Value::list(std::move(items));
    }
    // A number is applied to every item: [1, 2] + 3 gives [4, 5], and in the branch below, 2 * [1,
    // 2] gives [2, 4].
    if (a.isList()) {  // list with number
      std::vector<Complex> items;
      items.reserve(a.items.size());
      for (const auto& z : a.items) items.push_back(combine(op, z, b.z, power));
      return Value::list(std::move(items));
    }
    std::vector<Complex> items;  // number with list
    items.reserve(b.items.size());
    for (const auto& z : b.items) items.push_back(combine(op, a.z, z, power));
    return Value::list(std::move(items));
  }

  if (a.isMatrix() && b.isMatrix()) {
    // Matrix products go to matrixMultiply. Only + and - are done element by element here, and
    // they need equal sizes.
    if (op == "*") return matrixMultiply(a, b);
    if (op == "+" || op == "-") {
      if (a.rows != b.rows || a.cols != b.cols) {
        throw MathError("Matrix sizes differ (" + sizeOf(a.rows, a.cols) + " and " + sizeOf(b.rows, b.cols) + ")");
      }
      std::vector<Complex> data;
      data.reserve(a.data.size());
      for (size_t k = 0; k < a.data.size(); ++k) {
        data.push_back(op == "+" ? a.data[k].add(b.data[k]) : a.data[k].sub(b.data[k]));
      }
      return Value::matrix(a.rows, a.cols, std::move(data));
    }
    if (op == "/") throw MathError("Matrices can't be divided: use inv(B)");
    throw MathError("Can't raise a matrix to a matrix");
  }

  if (a.isMatrix() && b.isNum()) {
    if (op == "^") {
      // The exponent must be a whole real number, such as 3 but not 2.5. matrixPower receives its
      // real part.
      if (!isWhole(b.z)) throw MathError("A matrix power needs a whole number");
      return matrixPower(a, b.z.re);
    }
    if (op == "*" || op == "/") {
      std::vector<Complex> data;
      data.reserve(a.data.size());
      for (const auto& z : a.data) data.push_back(op == "*" ? z.mul(b.z) : z.div(b.z));
      return Value::matrix(a.rows, a.cols, std::move(data));
    }
    if (op == "+") throw MathError("Can't add a number to a matrix");
    throw MathError("Can't subtract a number from a matrix");
  }

  // A number on the left combines with a matrix only through *. Other operators fall through to
  // the final throw.
  if (a.isNum() && b.isMatrix() && op == "*") {
    std::vector<Complex> data;
    data.reserve(b.data.size());
    for (const auto& z : b.data) data.push_back(a.z.mul(z));
    return Value::matrix(b.rows, b.cols, std::move(data));
  }

  throw MathError("Can't combine " + typeWord(a) + " and " + typeWord(b) + " with " + op);
}
}  // namespace vellumo
