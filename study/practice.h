#pragma once
// Practice problems: the record, the seeded random source that makes every
// problem reproducible, the LaTeX text helpers of the exam prompts, and answer
// checking.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ast.h"

namespace vellumo {

struct PracticeTexts {
  std::string en;
  std::string ko;
};

struct PracticeLines {
  std::vector<std::string> en;
  std::vector<std::string> ko;
};

struct PracticeProblem {
  std::string topic;            // derivative, equation, integral; or the exam unit
  std::string templateId;       // the template that made it
  int64_t seed = 0;             // 0 … 2^31 − 1
  std::vector<NodePtr> target;  // [expression], [left, right], or empty for exam problems
  std::string question;
  std::string answer;
  std::vector<double> solutions;  // equations: distinct, increasing
  std::optional<double> value;    // exam: the numeric answer
  int points = 0;                 // exam: 2, 3 or 4
  PracticeTexts prompt;           // exam
  PracticeLines solution;         // exam
  int number = 0;                 // mock exam: 1 … 30
  std::vector<double> choices;    // mock exam, five-choice slots

  bool isExam() const { return topic != "derivative" && topic != "equation" && topic != "integral"; }
};

// The Mulberry32 generator. The sequence of draws is part of the problem
// format: a problem is re-made from its template id and seed.
class PracticeRandom {
 public:
  explicit PracticeRandom(int64_t seed) : state_(static_cast<uint32_t>(seed)) {}

  // Uniform in [0, 1).
  double draw();
  // a + ⌊draw·(b − a + 1)⌋: a whole number from a to b.
  int integer(int a, int b);
  // integer(a, b) drawn again until it is not 0.
  int nonzero(int a, int b);
  // items[⌊draw·length⌋]; a copy, so a temporary list is safe to pass.
  template <typename T>
  T pick(const std::vector<T>& items) {
    if (items.empty()) throw std::logic_error("pick from an empty list");
    size_t k = static_cast<size_t>(draw() * static_cast<double>(items.size()));
    if (k >= items.size()) k = items.size() - 1;
    return items[k];
  }
  template <typename T>
  T pick(std::initializer_list<T> items) {
    return pick(std::vector<T>(items));
  }

 private:
  uint32_t state_;
};

// ---------------------------------------------------------------- LaTeX text helpers

// Integer coefficients from the highest power down: {1, -3, 0, 2} → "x^{3} - 3x^{2} + 2".
std::string texPolynomial(const std::vector<int64_t>& coefficients, const std::string& variable = "x");
// "x" for t = 0, "x - 2" for t = 2, "x + 3" for t = −3.
std::string texShifted(const std::string& variable, int64_t t);
// "- 3", "+ 4".
std::string texSigned(int64_t n);
// Reduced: "\frac{1}{6}", "-\frac{4}{3}", or the integer alone.
std::string texFraction(int64_t n, int64_t d);
// "\overline{AB}".
std::string texSegment(const std::string& name);
// A LaTeX piece inside a prompt or solution line: "$$" on both sides.
std::string inlineMath(const std::string& tex);

// C(n, k), 0 outside 0 ≤ k ≤ n.
int64_t binomialInt(int64_t n, int64_t k);
int64_t factorialInt(int64_t n);
// a/b in lowest terms with a positive denominator: q = numerator, p = denominator.
struct ReducedFraction {
  int64_t q;
  int64_t p;
};
ReducedFraction reduceFraction(int64_t a, int64_t b);

extern const char* const kCoprimeInstructionEn;
extern const char* const kCoprimeInstructionKo;

// ---------------------------------------------------------------- answer checking

struct PracticeVerdict {
  bool correct = false;
  // Absent when correct; else empty, unreadable, names, count or wrong.
  std::optional<std::string> reason;
};

// Never raises: every failure becomes a reason.
PracticeVerdict checkAnswer(const PracticeProblem& problem, const std::string& typed);

}  // namespace vellumo
