/*
 * Inline helpers that turn integers into TeX fragments for the exam generators, plus one
 * declaration for each generator. The helpers build on one another: n gives the digits, par
 * brackets negatives, texTerms joins signed terms, piText and fractionReduced reduce through
 * reduceFraction and texFraction, and M wraps a fragment in "$$" through inlineMath. exam packs
 * the numeric answer and the English and Korean prompt and solution lines into ExamFields. Every
 * generator takes the PracticeRandom by reference, so each draw it makes advances the shared
 * state.
 */
#pragma once
// Shared by the exam-level template files, one per unit: the text helpers
// every template writes with, and the templates the table in
// exam_templates.cpp lists.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "study/bank.h"
#include "study/rational.h"

namespace vellumo::exam_detail {

using S = std::string;
using Terms = std::vector<std::pair<int64_t, S>>;

// Plain decimal from std::to_string, with a leading "-" for negatives and no padding.
inline S n(int64_t v) { return std::to_string(v); }
// A number as a factor: negative ones in brackets.
inline S par(int64_t v) { return v < 0 ? "(" + n(v) + ")" : n(v); }
// Hands the fragment to inlineMath, which surrounds it with "$$".
inline S M(const S& tex) { return inlineMath(tex); }
// Repeated multiplication, so any e of 0 or less gives 1; for example, ipow(-2, 3) gives -8.
inline int64_t ipow(int64_t b, int e) {
  int64_t r = 1;
  for (int k = 0; k < e; ++k) r *= b;
  return r;
}

// A sum of terms c·name ("" for a constant): "2a + 5d", "a - 3", "0".
inline S texTerms(const Terms& terms) {
  S out;
  for (const auto& [c, name] : terms) {
    if (c == 0) continue;
    int64_t m = c < 0 ? -c : c;
    S term = (m == 1 && !name.empty()) ? name : n(m) + name;
    // The first term takes a bare leading "-", and later terms get a spaced " + " or " - ".
    if (out.empty()) out = (c < 0 ? "-" : "") + term;
    else out += (c < 0 ? " - " : " + ") + term;
  }
  return out.empty() ? "0" : out;
}

// "(x - 2)" as a factor, or "x" for a root at 0.
inline S factor(const S& v, int64_t root) { return root == 0 ? v : "(" + texShifted(v, root) + ")"; }

// A multiple of π: "0", "\pi", "3\pi", "\frac{7}{6}\pi".
inline S piText(int64_t num, int64_t den) {
  // reduceFraction makes the denominator positive, so f.q carries the sign. For (7, 6) this gives
  // "\frac{7}{6}\pi", for (-2, 2) it gives q = -1 and p = 1 and so "-\pi", and any zero numerator
  // gives "0".
  ReducedFraction f = reduceFraction(num, den);
  if (f.q == 0) return "0";
  if (f.p == 1) return (f.q == 1 ? S() : f.q == -1 ? S("-") : n(f.q)) + "\\pi";
  // texFraction reduces again and puts a negative sign in front of the fraction.
  return texFraction(f.q, f.p) + "\\pi";
}

// "\frac{a}{b} = \frac{q}{p}", the second half left out when already reduced.
inline S fractionReduced(int64_t a, int64_t b) {
  // The raw text matches texFraction's only when nothing reduces, the denominator is not 1 and a
  // is non-negative. (6, 8) gives "\frac{6}{8} = \frac{3}{4}", (4, 2) gives "\frac{4}{2} = 2", and
  // (3, 4) stays "\frac{3}{4}".
  S raw = "\\frac{" + n(a) + "}{" + n(b) + "}";
  S reduced = texFraction(a, b);
  return raw == reduced ? raw : raw + " = " + reduced;
}

// The prompt and solution pairs hold English first and Korean second; the arguments are taken by
// value and moved in.
inline ExamFields exam(double value, S en, S ko, std::vector<S> solEn, std::vector<S> solKo) {
  ExamFields f;
  f.value = value;
  f.prompt = {std::move(en), std::move(ko)};
  f.solution = {std::move(solEn), std::move(solKo)};
  return f;
}

// std::string copies of the coprime-answer instruction; as C++17 inline variables, each has a
// single definition shared by every file that includes this header.
inline const S kCoEn = kCoprimeInstructionEn;
inline const S kCoKo = kCoprimeInstructionKo;

// algebra
ExamFields examExponent(PracticeRandom& rnd);
ExamFields examLog(PracticeRandom& rnd);
ExamFields examArithmetic(PracticeRandom& rnd);
ExamFields examGeometric(PracticeRandom& rnd);
ExamFields examSigma(PracticeRandom& rnd);
ExamFields examTrig(PracticeRandom& rnd);
ExamFields examLogPair(PracticeRandom& rnd);
ExamFields examExpGraph(PracticeRandom& rnd);
ExamFields examLogGraph(PracticeRandom& rnd);
ExamFields examExpEquation(PracticeRandom& rnd);
ExamFields examLogInequality(PracticeRandom& rnd);
ExamFields examTrigGraph(PracticeRandom& rnd);
ExamFields examTrigEquation(PracticeRandom& rnd);
ExamFields examCosineLaw(PracticeRandom& rnd);
ExamFields examSineLaw(PracticeRandom& rnd);
ExamFields examSigmaRules(PracticeRandom& rnd);
ExamFields examRecurrence(PracticeRandom& rnd);
ExamFields examArithSum(PracticeRandom& rnd);
ExamFields examGeoSum(PracticeRandom& rnd);

// calculus
ExamFields examLimit(PracticeRandom& rnd);
ExamFields examDerivative(PracticeRandom& rnd);
ExamFields examTangent(PracticeRandom& rnd);
ExamFields examExtremum(PracticeRandom& rnd);
ExamFields examIntegral(PracticeRandom& rnd);
ExamFields examArea(PracticeRandom& rnd);
ExamFields examContinuity(PracticeRandom& rnd);
ExamFields examMotion(PracticeRandom& rnd);
ExamFields examPolyLimits(PracticeRandom& rnd);
ExamFields examDerivativeDef(PracticeRandom& rnd);
ExamFields examDifferentiable(PracticeRandom& rnd);
ExamFields examIncreasing(PracticeRandom& rnd);
ExamFields examRealRoots(PracticeRandom& rnd);
ExamFields examExtremumGap(PracticeRandom& rnd);
ExamFields examIntegralFunction(PracticeRandom& rnd);
ExamFields examIntegralConstant(PracticeRandom& rnd);
ExamFields examDistance(PracticeRandom& rnd);
ExamFields examAreaCurveLine(PracticeRandom& rnd);
ExamFields examTangentFromPoint(PracticeRandom& rnd);

// calc2
ExamFields examSeqLimit(PracticeRandom& rnd);
ExamFields examGeoSeries(PracticeRandom& rnd);
ExamFields examExpLogLimit(PracticeRandom& rnd);
ExamFields examParametric(PracticeRandom& rnd);
ExamFields examLogIntegral(PracticeRandom& rnd);
ExamFields examInverseDerivative(PracticeRandom& rnd);

// stats
ExamFields examArrangements(PracticeRandom& rnd);
ExamFields examBinomialTerm(PracticeRandom& rnd);
ExamFields examRepeatedCombination(PracticeRandom& rnd);
ExamFields examDrawProbability(PracticeRandom& rnd);
ExamFields examConditional(PracticeRandom& rnd);
ExamFields examBinomialDist(PracticeRandom& rnd);
ExamFields examDice(PracticeRandom& rnd);

}  // namespace vellumo::exam_detail
