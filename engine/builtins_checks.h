#pragma once
// Argument checks shared by the built-in tables. Each throws a MathError with
// the user's message, naming the function.
#include <string>
#include <vector>

#include "engine/value.h"

namespace vellumo::checks {

[[noreturn]] void fail(const std::string& message);

// "1 number", "2 numbers".
std::string countOf(double n, const std::string& word);

// "{name} needs a real number, not {type}" (shapes and statistics).
double real(const std::string& name, const Value& v);
// "{name} needs a point like (1, 2), not {type}".
Pt point(const std::string& name, const Value& v);
// "{name} needs a line, segment or ray, not {type}".
const Shape& lineLike(const std::string& name, const Value& v);
// "{name} needs a circle, not {type}".
const Shape& circle(const std::string& name, const Value& v);
// "{name} needs two different points".
void distinct(const std::string& name, Pt p, Pt q);
bool samePoint(Pt p, Pt q);

// "{name} needs a list like [1, 2, 3], not {type}".
const std::vector<Complex>& list(const std::string& name, const Value& v);
// A list of at least `min` real numbers (statistics).
std::vector<double> realList(const std::string& name, const Value& v, int min);
// Two lists of real numbers of one length, at least `min` each.
void twoLists(const std::string& name, const Value& a, const Value& b, int min, std::vector<double>& xs,
              std::vector<double>& ys);
// A real whole number of at least `min` (statistics); pass -∞ for none.
double whole(const std::string& name, const Value& v, double min);
// "{name} needs a probability between 0 and 1".
double probability(const std::string& name, const Value& v);

// Integer functions: a number, whole, at least `min` (-∞ for none) and within ±(2⁵³ − 1).
double integer(const std::string& name, const Value& v, double min);
// A matrix, a list counting as a one-row matrix.
Value matrix(const std::string& name, const Value& v);
void square(const std::string& name, const Value& m);

// JavaScript-style text of a number in messages ("2", "-Infinity").
std::string numberText(double v);

}  // namespace vellumo::checks
