// Exam-level templates of the calc2 unit (the table is in exam_templates.cpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/exam_units.h"

namespace vellumo::exam_detail {

// ================================================================ calc2

ExamFields examSeqLimit(PracticeRandom& rnd) {
  int variant = rnd.integer(0, 1);
  if (variant == 1) {
    int t = rnd.integer(1, 4);
    int v = rnd.nonzero(-5, 5);
    int r = rnd.integer(-5, 5);
    int i = rnd.integer(1, 7);
    S lim = "\\lim_{n \\to \\infty} \\frac{" + texPolynomial({int64_t(t) * v, r, 1}, "n") + "}{" +
            texPolynomial({t, 0, i}, "n") + "}";
    S ratio = M("\\frac{" + n(int64_t(t) * v) + "}{" + n(t) + "} = " + n(v));
    return exam(v, "Find " + M(lim) + ".", M(lim) + "의 값은?",
                {"Divide the numerator and the denominator by " + M("n^{2}") + ".",
                 "The limit is the ratio of the leading coefficients: " + ratio + "."},
                {"분자와 분모를 " + M("n^{2}") + "으로 나누면", "극한값은 " + ratio});
  }
  int t = 2 * rnd.integer(1, 6);
  S root = "\\sqrt{n^{2} + " + n(t) + "n}";
  S lim = "\\lim_{n \\to \\infty} \\left(" + root + " - n\\right)";
  S conj = M(root + " - n = \\frac{" + n(t) + "n}{" + root + " + n}");
  S result = M("\\frac{" + n(t) + "}{2} = " + n(t / 2));
  return exam(t / 2, "Find " + M(lim) + ".", M(lim) + "의 값은?",
              {"Multiply by the conjugate: " + conj + ".", "Dividing by " + M("n") + ", the limit is " + result + "."},
              {"분자를 유리화하면 " + conj, "분자와 분모를 " + M("n") + "으로 나누면 극한값은 " + result});
}

ExamFields examGeoSeries(PracticeRandom& rnd) {
  int t = rnd.integer(2, 5);
  int v = rnd.integer(1, 9);
  int64_t top = int64_t(t - 1) * v;
  S sum = "\\sum_{n=1}^{\\infty} \\frac{" + n(top) + "}{" + n(t) + "^{n}}";
  S first = texFraction(top, t);
  S ratio = "\\frac{1}{" + n(t) + "}";
  S value = M("\\frac{" + first + "}{1 - " + ratio + "} = " + n(v));
  return exam(v, "Find " + M(sum) + ".", M(sum) + "의 값은?",
              {"This is a geometric series with first term " + M(first) + " and common ratio " + M(ratio) + ".",
               "Its sum is " + value + "."},
              {"첫째항이 " + M(first) + ", 공비가 " + M(ratio) + "인 등비급수이므로", "그 합은 " + value});
}

ExamFields examExpLogLimit(PracticeRandom& rnd) {
  int t = rnd.integer(1, 4);
  int v = rnd.integer(1, 5);
  S ex = texTerms({{int64_t(t) * v, "x"}});
  S lx = texTerms({{t, "x"}});
  S top = "e^{" + ex + "} - 1";
  S bottom = "\\ln(1 + " + lx + ")";
  S lim = "\\lim_{x \\to 0} \\frac{" + top + "}{" + bottom + "}";
  S split = M("\\frac{" + top + "}{" + bottom + "} = \\frac{" + top + "}{" + ex + "} \\times \\frac{" + lx + "}{" +
              bottom + "}" + (v == 1 ? S() : " \\times " + n(v)));
  return exam(v, "Find " + M(lim) + ".", M(lim) + "의 값은?",
              {"Write " + split + ".", "Both fractions tend to 1, so the limit is " + M(n(v)) + "."},
              {split + "로 나타내면", "두 분수의 극한값이 모두 1이므로 구하는 극한값은 " + M(n(v))});
}

ExamFields examParametric(PracticeRandom& rnd) {
  int t0 = rnd.integer(1, 3);
  int k = rnd.integer(-4, 4);
  if (2 * t0 + k == 0) k += 1;
  int r = rnd.integer(-5, 5);
  int64_t c = int64_t(r) * (2 * t0 + k) - 3 * t0 * t0;
  S curve = M("x = " + texPolynomial({1, k, 0}, "t")) + ", " + M("y = " + texPolynomial({1, 0, c, 0}, "t"));
  S rates = M("\\frac{dx}{dt} = " + texPolynomial({2, k}, "t")) + " and " +
            M("\\frac{dy}{dt} = " + texPolynomial({3, 0, c}, "t"));
  S ratesKo = M("\\frac{dx}{dt} = " + texPolynomial({2, k}, "t")) + ", " +
              M("\\frac{dy}{dt} = " + texPolynomial({3, 0, c}, "t"));
  S value = M("\\frac{dy}{dx} = \\frac{" + n(3 * t0 * t0 + c) + "}{" + n(2 * t0 + k) + "} = " + n(r));
  return exam(r, "A curve is given by " + curve + ". Find " + M("\\frac{dy}{dx}") + " at " + M("t = " + n(t0)) + ".",
              "매개변수 " + M("t") + "로 나타낸 곡선 " + curve + "에서 " + M("t = " + n(t0)) + "일 때 " +
                  M("\\frac{dy}{dx}") + "의 값은?",
              {rates + ".", "At " + M("t = " + n(t0)) + ": " + value + "."},
              {ratesKo, M("t = " + n(t0)) + "일 때 " + value});
}

ExamFields examLogIntegral(PracticeRandom& rnd) {
  struct Pair {
    int t, k;
  };
  static const std::vector<Pair> pairs = {{1, 2}, {1, 4}, {1, 6}, {2, 3}, {2, 6}, {3, 2}, {3, 4}};
  Pair p = rnd.pick(pairs);
  int64_t v = ipow(p.k, p.t + 1) / (p.t + 1);
  S integrand = p.t == 1 ? S("\\frac{\\ln x}{x}") : "\\frac{(\\ln x)^{" + n(p.t) + "}}{x}";
  S integral = "\\int_{1}^{e^{" + n(p.k) + "}} " + integrand + "\\,dx";
  S sub = M("\\int_{0}^{" + n(p.k) + "} " + (p.t == 1 ? S("u") : "u^{" + n(p.t) + "}") + "\\,du");
  S value = M("\\frac{" + n(p.k) + "^{" + n(p.t + 1) + "}}{" + n(p.t + 1) + "} = " + n(v));
  return exam(v, "Find " + M(integral) + ".", M(integral) + "의 값은?",
              {"Put " + M("u = \\ln x") + ": the integral becomes " + sub + ".", "So the value is " + value + "."},
              {M("u = \\ln x") + "로 치환하면 " + sub, "따라서 " + value});
}

ExamFields examInverseDerivative(PracticeRandom& rnd) {
  int t = rnd.integer(1, 5);
  int k = rnd.integer(-5, 5);
  int r = rnd.integer(-2, 2);
  int64_t fr = int64_t(r) * r * r + int64_t(t) * r + k;
  int64_t v = 3 * r * r + t;
  S f = M("f(x) = " + texPolynomial({1, 0, t, k}));
  S asked = M("\\frac{1}{g'(" + n(fr) + ")}");
  S l1 = M("f(" + n(r) + ") = " + n(fr));
  S inv = M("g'(" + n(fr) + ") = \\frac{1}{f'(" + n(r) + ")}");
  S res = M("f'(x) = " + texPolynomial({3, 0, t}));
  S value = M("\\frac{1}{g'(" + n(fr) + ")} = f'(" + n(r) + ") = " + n(v));
  return exam(v, "For " + f + ", let " + M("g") + " be the inverse function of " + M("f") + ". Find " + asked + ".",
              "함수 " + f + "의 역함수를 " + M("g") + "라 할 때, " + asked + "의 값은?",
              {l1 + ", so " + inv + ".", res + ", so " + value + "."}, {l1 + "이므로 " + inv, res + "이므로 " + value});
}

}  // namespace vellumo::exam_detail
