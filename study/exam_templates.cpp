// The exam-level templates: short-answer problems with points, an English and
// a Korean prompt, an integer answer and worked solution lines. Every piece of
// mathematics sits between "$$" delimiters. The draws of each template are
// part of the problem format (a problem is re-made from its seed), so they
// keep their order even where a later draw goes unused.
#include <vector>

#include "study/bank.h"
#include "study/exam_units.h"

namespace vellumo {

using namespace exam_detail;

namespace {

// Marks the template as exam-level, stores the generator that builds its fields from a
// PracticeRandom, and files the unit name under the topic field.
PracticeTemplate examTemplate(const char* id, const char* unit, int points, ExamFields (*make)(PracticeRandom&)) {
  PracticeTemplate t;
  t.id = id;
  t.topic = unit;
  t.points = points;
  t.exam = true;
  t.makeExam = make;
  return t;
}

}  // namespace

// The table is a function-local static, so it is built once on the first call and the same vector
// is returned by every later call. Each entry pairs an id, a unit ("algebra", "calculus", "calc2"
// or "stats"), a point value from 2 to 4 and the generator declared in exam_units.h. For example,
// "exam-exponent" is an algebra problem worth 2 points, made by examExponent. Callers see the
// entries in the order written here.
const std::vector<PracticeTemplate>& examTemplates() {
  static const std::vector<PracticeTemplate> table = {
      examTemplate("exam-exponent", "algebra", 2, examExponent),
      examTemplate("exam-log", "algebra", 2, examLog),
      examTemplate("exam-arithmetic", "algebra", 3, examArithmetic),
      examTemplate("exam-geometric", "algebra", 3, examGeometric),
      examTemplate("exam-sigma", "algebra", 3, examSigma),
      examTemplate("exam-trig", "algebra", 3, examTrig),
      examTemplate("exam-log-pair", "algebra", 3, examLogPair),
      examTemplate("exam-exp-graph", "algebra", 3, examExpGraph),
      examTemplate("exam-log-graph", "algebra", 3, examLogGraph),
      examTemplate("exam-exp-equation", "algebra", 3, examExpEquation),
      examTemplate("exam-log-inequality", "algebra", 3, examLogInequality),
      examTemplate("exam-trig-graph", "algebra", 3, examTrigGraph),
      examTemplate("exam-trig-equation", "algebra", 3, examTrigEquation),
      examTemplate("exam-cosine-law", "algebra", 3, examCosineLaw),
      examTemplate("exam-sine-law", "algebra", 3, examSineLaw),
      examTemplate("exam-sigma-rules", "algebra", 3, examSigmaRules),
      examTemplate("exam-recurrence", "algebra", 4, examRecurrence),
      examTemplate("exam-arith-sum", "algebra", 3, examArithSum),
      examTemplate("exam-geo-sum", "algebra", 4, examGeoSum),
      examTemplate("exam-limit", "calculus", 3, examLimit),
      examTemplate("exam-derivative", "calculus", 3, examDerivative),
      examTemplate("exam-tangent", "calculus", 4, examTangent),
      examTemplate("exam-extremum", "calculus", 4, examExtremum),
      examTemplate("exam-integral", "calculus", 3, examIntegral),
      examTemplate("exam-area", "calculus", 4, examArea),
      examTemplate("exam-continuity", "calculus", 3, examContinuity),
      examTemplate("exam-motion", "calculus", 3, examMotion),
      examTemplate("exam-poly-limits", "calculus", 4, examPolyLimits),
      examTemplate("exam-derivative-def", "calculus", 3, examDerivativeDef),
      examTemplate("exam-differentiable", "calculus", 4, examDifferentiable),
      examTemplate("exam-increasing", "calculus", 3, examIncreasing),
      examTemplate("exam-real-roots", "calculus", 4, examRealRoots),
      examTemplate("exam-extremum-gap", "calculus", 3, examExtremumGap),
      examTemplate("exam-integral-function", "calculus", 4, examIntegralFunction),
      examTemplate("exam-integral-constant", "calculus", 4, examIntegralConstant),
      examTemplate("exam-distance", "calculus", 4, examDistance),
      examTemplate("exam-area-curve-line", "calculus", 4, examAreaCurveLine),
      examTemplate("exam-tangent-from-point", "calculus", 4, examTangentFromPoint),
      examTemplate("exam-seq-limit", "calc2", 2, examSeqLimit),
      examTemplate("exam-geo-series", "calc2", 3, examGeoSeries),
      examTemplate("exam-exp-log-limit", "calc2", 2, examExpLogLimit),
      examTemplate("exam-parametric", "calc2", 3, examParametric),
      examTemplate("exam-log-integral", "calc2", 3, examLogIntegral),
      examTemplate("exam-inverse-derivative", "calc2", 4, examInverseDerivative),
      examTemplate("exam-arrangements", "stats", 2, examArrangements),
      examTemplate("exam-binomial-term", "stats", 2, examBinomialTerm),
      examTemplate("exam-repeated-combination", "stats", 3, examRepeatedCombination),
      examTemplate("exam-draw-probability", "stats", 3, examDrawProbability),
      examTemplate("exam-conditional", "stats", 4, examConditional),
      examTemplate("exam-binomial-dist", "stats", 3, examBinomialDist),
      examTemplate("exam-dice", "stats", 3, examDice),
  };
  // The reference stays valid for the rest of the program because the vector has static storage.
  return table;
}

}  // namespace vellumo
