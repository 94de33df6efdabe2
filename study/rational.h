#pragma once
// Exact fractions for worked steps. Numerators and denominators stay within the
// integers a double holds exactly (|v| <= 2^53 - 1), so a value always prints
// and evaluates back to the same number in the calculator's own language.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/ast.h"

namespace vellumo {

// A step generator met something outside its scope; callers fall back to the
// symbolic engine's answer.
class StepsError : public std::runtime_error {
 public:
  explicit StepsError(const std::string& message) : std::runtime_error(message) {}
};

class Rational {
 public:
  // The largest integer a double represents exactly.
  static constexpr int64_t kMaxExact = (int64_t(1) << 53) - 1;

  // Reduced, with the sign on the numerator. Raises "division by zero" for
  // d = 0 and "numbers too large for exact steps" outside the exact range.
  Rational(int64_t n = 0, int64_t d = 1);

  // The fraction closest to x by continued fractions (see the .cpp); raises
  // "not an exact number" when none is close enough.
  static Rational of(double x);

  static const Rational& zeroValue();
  static const Rational& oneValue();

  int64_t n() const { return n_; }
  int64_t d() const { return d_; }

  bool zero() const { return n_ == 0; }
  bool isInteger() const { return d_ == 1; }
  bool negative() const { return n_ < 0; }
  double value() const { return double(n_) / double(d_); }

  Rational add(const Rational& o) const;
  Rational sub(const Rational& o) const;
  Rational mul(const Rational& o) const;
  Rational div(const Rational& o) const;
  Rational neg() const;
  Rational abs() const { return n_ < 0 ? neg() : *this; }
  bool eq(const Rational& o) const { return n_ == o.n_ && d_ == o.d_; }
  int compare(const Rational& o) const;  // -1, 0 or 1

  // A number when whole, else |n|/d as a division, negated when n < 0.
  NodePtr toTree() const;
  // "3", "-3/4": for messages and tests.
  std::string text() const;

  friend Rational operator+(const Rational& a, const Rational& b) { return a.add(b); }
  friend Rational operator-(const Rational& a, const Rational& b) { return a.sub(b); }
  friend Rational operator*(const Rational& a, const Rational& b) { return a.mul(b); }
  friend Rational operator/(const Rational& a, const Rational& b) { return a.div(b); }
  friend Rational operator-(const Rational& a) { return a.neg(); }
  friend bool operator==(const Rational& a, const Rational& b) { return a.eq(b); }
  friend bool operator!=(const Rational& a, const Rational& b) { return !a.eq(b); }
  friend bool operator<(const Rational& a, const Rational& b) { return a.compare(b) < 0; }

 private:
  int64_t n_ = 0;
  int64_t d_ = 1;
};

// Checked integer helpers shared by the exact code: they raise
// "numbers too large for exact steps" instead of overflowing.
int64_t gcd64(int64_t a, int64_t b);
int64_t checkedMul(int64_t a, int64_t b);
int64_t checkedAdd(int64_t a, int64_t b);

// Tree builders: a negative number is a negation of a positive literal.
NodePtr numberTree(double v);
NodePtr nameTree(const std::string& name);

}  // namespace vellumo
