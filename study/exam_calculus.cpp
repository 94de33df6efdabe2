// Exam-level templates of the calculus unit (the table is in exam_templates.cpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/exam_units.h"

namespace vellumo::exam_detail {

// ================================================================ calculus

ExamFields examLimit(PracticeRandom& rnd) {
  int t = rnd.nonzero(-4, 4);
  int k = rnd.integer(-8, 8);
  int a = k - 2 * t;
  int b = -t * t - t * a;
  int v = a + b;
  S lim = "\\lim_{x \\to " + n(t) + "} \\frac{x^{2} + ax + b}{" + texShifted("x", t) + "} = " + n(k);
  S tTerm = t == 1 ? S("+ a") : t == -1 ? S("- a") : texSigned(t) + "a";
  S zero = n(t * t) + " " + tTerm + " + b = 0";
  S factored = "x^2 + ax + b = (" + texShifted("x", t) + ")(x " + texSigned(t) + " + a)";
  S limit = n(2 * t) + " + a = " + n(k);
  S result = M("a = " + n(a)) + ", " + M("b = " + n(b));
  return exam(
      v, "The constants " + M("a") + " and " + M("b") + " satisfy " + M(lim) + ". Find " + M("a + b") + ".",
      "두 상수 " + M("a") + ", " + M("b") + "에 대하여 " + M(lim) + "일 때, " + M("a + b") + "의 값은?",
      {"The denominator tends to 0 and the limit is finite, so the numerator is 0 at " + M("x = " + n(t)) + ": " +
           M(zero) + ".",
       "Then " + M(factored) + ", and the limit is " + M(limit) + ".",
       "So " + result + " and " + M("a + b = " + n(v)) + "."},
      {"분모가 0으로 가고 극한값이 존재하므로 " + M("x = " + n(t)) + "에서 분자가 0이다: " + M(zero),
       "그러면 " + M(factored) + "이고 극한값은 " + M(limit), "따라서 " + result + "이고 " + M("a + b = " + n(v))});
}

ExamFields examDerivative(PracticeRandom& rnd) {
  int a = rnd.integer(-6, 6);
  int b = rnd.integer(-8, 8);
  int v = 8 + 2 * a + b;
  S f = M("f(x) = x^{3} + ax + b");
  S given = M("f'(1) = " + n(3 + a)) + " and " + M("f(1) = " + n(1 + a + b));
  S givenKo = M("f'(1) = " + n(3 + a)) + ", " + M("f(1) = " + n(1 + a + b));
  S l1 = M("f'(x) = 3x^{2} + a") + ", so " + M("3 + a = " + n(3 + a)) + " and " + M("a = " + n(a)) + ".";
  S l1Ko = M("f'(x) = 3x^{2} + a") + "이므로 " + M("3 + a = " + n(3 + a)) + ", " + M("a = " + n(a));
  S l2 = M("f(1) = 1 + a + b = " + n(1 + a + b));
  S res = M("f(2) = 8 + 2a + b = " + n(v));
  return exam(v, "For " + f + ", " + given + ". Find " + M("f(2)") + ".",
              "함수 " + f + "에 대하여 " + givenKo + "일 때, " + M("f(2)") + "의 값은?",
              {l1, l2 + ", so " + M("b = " + n(b)) + ".", "So " + res + "."},
              {l1Ko, l2 + "이므로 " + M("b = " + n(b)), "따라서 " + res});
}

ExamFields examTangent(PracticeRandom& rnd) {
  int p = rnd.integer(-4, 4);
  int q = rnd.integer(-6, 6);
  int x0 = rnd.nonzero(-2, 3);
  int64_t y0 = int64_t(x0) * x0 * x0 - int64_t(p) * x0 * x0 + q;
  int64_t slope = 3 * x0 * x0 - 2 * p * x0;
  int64_t v = y0 - x0 * slope;
  S curve = M("y = " + texPolynomial({1, -p, 0, q}));
  S point = M("(" + n(x0) + ", " + n(y0) + ")");
  S deriv = M("y' = " + texPolynomial({3, -2 * p, 0}));
  S mText = slope == 1 ? S() : slope == -1 ? S("-") : n(slope);
  S tangent = M(texShifted("y", y0) + " = " + (slope == 0 ? S("0") : mText + "(" + texShifted("x", x0) + ")"));
  return exam(
      v, "Find the " + M("y") + "-intercept of the tangent line to the curve " + curve + " at the point " + point + ".",
      "곡선 " + curve + " 위의 점 " + point + "에서의 접선의 " + M("y") + "절편은?",
      {deriv + ", so the slope at " + M("x = " + n(x0)) + " is " + M(n(slope)) + ".",
       "The tangent is " + tangent + "; at " + M("x = 0") + " it gives " + M("y = " + n(v)) + "."},
      {deriv + "이므로 " + M("x = " + n(x0)) + "에서의 접선의 기울기는 " + M(n(slope)),
       "접선의 방정식은 " + tangent + "이고, " + M("x = 0") + "일 때 " + M("y = " + n(v))});
}

ExamFields examExtremum(PracticeRandom& rnd) {
  int t = rnd.integer(1, 3);
  int Mx = rnd.integer(-5, 20);
  int64_t k = Mx - 2 * t * t * t;
  int64_t v = Mx - 4 * t * t * t;
  S f = M("f(x) = " + texPolynomial({1, 0, -3 * t * t, 0}) + " + k");
  S deriv = M("f'(x) = " + texPolynomial({3, 0, -3 * t * t}) + " = 3(x + " + n(t) + ")(x - " + n(t) + ")");
  S maxEq = M("f(" + n(-t) + ") = " + n(2 * t * t * t) + " + k = " + n(Mx));
  S minText = M("f(" + n(t) + ") = " + n(-2 * t * t * t) + " + k = " + n(v));
  return exam(v, "The function " + f + " has local maximum " + M(n(Mx)) + ". Find its local minimum.",
              "함수 " + f + "의 극댓값이 " + M(n(Mx)) + "일 때, 극솟값은?",
              {deriv + ", so the local maximum is at " + M("x = " + n(-t)) + " and the local minimum at " +
                   M("x = " + n(t)) + ".",
               maxEq + ", so " + M("k = " + n(k)) + ".", "The local minimum is " + minText + "."},
              {deriv + "이므로 " + M("x = " + n(-t)) + "에서 극대, " + M("x = " + n(t)) + "에서 극소이다.",
               maxEq + "이므로 " + M("k = " + n(k)), "따라서 극솟값은 " + minText});
}

ExamFields examIntegral(PracticeRandom& rnd) {
  int variant = rnd.integer(0, 1);
  if (variant == 0) {
    int t = rnd.integer(1, 4);
    int k = 2 * rnd.integer(-3, 3);
    int r = rnd.integer(-5, 5);
    int64_t v = int64_t(t) * t * t + (k / 2) * t * t + int64_t(r) * t;
    S integral = "\\int_{0}^{" + n(t) + "} (" + texPolynomial({3, k, r}) + ")\\,dx";
    S anti = texPolynomial({1, k / 2, r, 0});
    return exam(
        v, "Find the value of " + M(integral) + ".", M(integral) + "의 값은?",
        {"An antiderivative is " + M(anti) + ".", "Its value at " + M("x = " + n(t)) + " minus its value at " +
                                                      M("x = 0") + " gives " + M(integral + " = " + n(v)) + "."},
        {"부정적분 중 하나는 " + M(anti), "따라서 " + M(integral + " = " + n(v))});
  }
  int t = rnd.integer(1, 3);
  int k = 3 * rnd.nonzero(-2, 2);
  int r = rnd.integer(-6, 6);
  int i = rnd.integer(-4, 4);
  int64_t a = int64_t(k) * t * t * t / 3, c = int64_t(i) * t;
  int64_t v = 2 * (a + c);
  S integral = "\\int_{" + n(-t) + "}^{" + n(t) + "} (" + texPolynomial({1, k, r, i}) + ")\\,dx";
  S even = "2\\int_{0}^{" + n(t) + "} (" + texPolynomial({k, 0, i}) + ")\\,dx";
  S value = M(even + " = 2 \\times " + par(a + c) + " = " + n(v));
  return exam(
      v, "Find the value of " + M(integral) + ".", M(integral) + "의 값은?",
      {"The odd-power terms integrate to 0 on " + M("[" + n(-t) + ", " + n(t) + "]") + ", leaving " + M(even) + ".",
       "So the value is " + value + "."},
      {"홀수 차수의 항은 적분값이 0이므로 " + M(integral + " = " + even), "따라서 " + value});
}

ExamFields examArea(PracticeRandom& rnd) {
  struct Pair {
    int t, k;
  };
  static const std::vector<Pair> pairs = {{1, 6}, {3, 2}, {3, 4}, {2, 3}, {6, 2}, {6, 3}, {2, 6}, {1, 12}};
  Pair p = rnd.pick(pairs);
  int64_t v = int64_t(p.t) * p.k * p.k * p.k / 6;
  S poly = texPolynomial({-p.t, int64_t(p.t) * p.k, 0});
  S curve = M("y = " + poly);
  S area = M("\\int_{0}^{" + n(p.k) + "} (" + poly + ")\\,dx = " + n(v));
  return exam(v, "Find the area of the region enclosed by the curve " + curve + " and the " + M("x") + "-axis.",
              "곡선 " + curve + "와 " + M("x") + "축으로 둘러싸인 부분의 넓이는?",
              {"The curve meets the " + M("x") + "-axis at " + M("x = 0") + " and " + M("x = " + n(p.k)) + ".",
               "The area is " + area + "."},
              {"곡선과 " + M("x") + "축의 교점은 " + M("x = 0") + ", " + M("x = " + n(p.k)), "따라서 넓이는 " + area});
}

ExamFields examContinuity(PracticeRandom& rnd) {
  int t = rnd.nonzero(-3, 3);
  int a = rnd.integer(-6, 6);
  int r = rnd.nonzero(-4, 4);
  int64_t c = int64_t(t) * t + int64_t(a) * t - int64_t(r) * t;
  S f = "f(x) = \\begin{cases} x^{2} + ax & (x < " + n(t) + ") \\\\ " + texPolynomial({r, c}) + " & (x \\ge " + n(t) +
        ") \\end{cases}";
  S left = texTerms({{int64_t(t) * t, ""}, {t, "a"}});
  S eq = M(left + " = " + n(int64_t(r) * t + c));
  return exam(a,
              "The function " + M(f) + " is continuous for all real " + M("x") + ". Find the constant " + M("a") + ".",
              "함수 " + M(f) + "가 실수 전체의 집합에서 연속일 때, 상수 " + M("a") + "의 값은?",
              {"Continuity at " + M("x = " + n(t)) + " needs the two pieces to agree there: " + eq + ".",
               "So " + M("a = " + n(a)) + "."},
              {M("x = " + n(t)) + "에서 연속이려면 " + eq, "따라서 " + M("a = " + n(a))});
}

ExamFields examMotion(PracticeRandom& rnd) {
  int p = rnd.integer(1, 6);
  int q = rnd.integer(-5, 8);
  int t0 = rnd.integer(1, 4);
  bool accel = rnd.integer(0, 1) == 1;
  int64_t v = accel ? 6 * t0 - 2 * p : 3 * t0 * t0 - 2 * p * t0 + q;
  S pos = M("x(t) = " + texPolynomial({1, -p, q, 0}, "t"));
  S vel = M("v(t) = x'(t) = " + texPolynomial({3, -2 * p, q}, "t"));
  S acc = M("a(t) = v'(t) = " + texPolynomial({6, -2 * p}, "t"));
  S at = M(S(accel ? "a" : "v") + "(" + n(t0) + ") = " + n(v));
  std::vector<S> en = {vel + "."}, ko = {vel};
  if (accel) {
    en.push_back(acc + ".");
    ko.push_back(acc);
  }
  en.push_back("At " + M("t = " + n(t0)) + ": " + at + ".");
  ko.push_back("따라서 " + at);
  return exam(v,
              "A point moves on a number line with position " + pos + " at time " + M("t") + ". Find its " +
                  (accel ? "acceleration" : "velocity") + " at " + M("t = " + n(t0)) + ".",
              "수직선 위를 움직이는 점 P의 시각 " + M("t") + "에서의 위치가 " + pos + "일 때, " + M("t = " + n(t0)) +
                  "에서 점 P의 " + (accel ? "가속도는?" : "속도는?"),
              en, ko);
}

ExamFields examPolyLimits(PracticeRandom& rnd) {
  int p = rnd.integer(-5, 5);
  int q = rnd.integer(-5, 5);
  int x0 = rnd.integer(1, 3);
  int64_t v = int64_t(x0) * x0 * x0 + int64_t(p) * x0 * x0 + int64_t(q) * x0;
  S l1 = "\\lim_{x \\to \\infty} \\frac{f(x) - x^{3}}{x^{2}} = " + n(p);
  S l2 = "\\lim_{x \\to 0} \\frac{f(x)}{x} = " + n(q);
  S general = M("f(x) = " + texTerms({{1, "x^{3}"}, {p, "x^{2}"}}) + " + ax + b");
  S found = M("f(x) = " + texPolynomial({1, p, q, 0}));
  return exam(
      v,
      "A cubic polynomial " + M("f(x)") + " satisfies " + M(l1) + " and " + M(l2) + ". Find " + M("f(" + n(x0) + ")") +
          ".",
      "삼차함수 " + M("f(x)") + "가 " + M(l1) + ", " + M(l2) + "를 만족시킬 때, " + M("f(" + n(x0) + ")") + "의 값은?",
      {"The first limit gives " + general + ".",
       "The second needs " + M("f(0) = 0") + ", so " + M("b = 0") + ", and then " + M("a = " + n(q)) + ".",
       "So " + found + " and " + M("f(" + n(x0) + ") = " + n(v)) + "."},
      {"첫 번째 극한에서 " + general,
       "두 번째 극한에서 " + M("f(0) = 0") + "이므로 " + M("b = 0") + ", " + M("a = " + n(q)),
       "따라서 " + found + "이고 " + M("f(" + n(x0) + ") = " + n(v))});
}

ExamFields examDerivativeDef(PracticeRandom& rnd) {
  int p = rnd.integer(-3, 3);
  int q = rnd.integer(-5, 5);
  int r = rnd.integer(-5, 5);
  int x0 = rnd.integer(-2, 2);
  int k = rnd.integer(2, 4);
  int64_t slope = 3 * x0 * x0 + 2 * p * x0 + q;
  int64_t v = k * slope;
  S f = M("f(x) = " + texPolynomial({1, p, q, r}));
  S arg = x0 == 0 ? n(k) + "h" : n(x0) + " + " + n(k) + "h";
  S lim = "\\lim_{h \\to 0} \\frac{f(" + arg + ") - f(" + n(x0) + ")}{h}";
  S deriv = M("f'(x) = " + texPolynomial({3, 2 * p, q}));
  return exam(v, "For " + f + ", find " + M(lim) + ".", "함수 " + f + "에 대하여 " + M(lim) + "의 값은?",
              {"The limit equals " + M(n(k) + "f'(" + n(x0) + ")") + ".",
               deriv + ", so " + M("f'(" + n(x0) + ") = " + n(slope)) + " and the limit is " + M(n(v)) + "."},
              {"주어진 극한값은 " + M(n(k) + "f'(" + n(x0) + ")"),
               deriv + "이므로 " + M("f'(" + n(x0) + ") = " + n(slope)) + ", 따라서 극한값은 " + M(n(v))});
}

ExamFields examDifferentiable(PracticeRandom& rnd) {
  int t = rnd.pick(std::vector<int>{-2, -1, 1, 2});
  int k = rnd.nonzero(-6, 6);
  int a = k - 2 * t;
  int b = k * t - t * t - a * t;
  S f = "f(x) = \\begin{cases} x^{2} + ax + b & (x < " + n(t) + ") \\\\ " + texTerms({{k, "x"}}) + " & (x \\ge " +
        n(t) + ") \\end{cases}";
  S slope = M(texTerms({{2 * t, ""}, {1, "a"}}) + " = " + n(k));
  S value = M(texTerms({{t * t, ""}, {t, "a"}, {1, "b"}}) + " = " + n(k * t));
  return exam(a + b,
              "The function " + M(f) + " is differentiable for all real " + M("x") + ". Find " + M("a + b") + ".",
              "함수 " + M(f) + "가 실수 전체의 집합에서 미분가능할 때, " + M("a + b") + "의 값은?",
              {"Matching slopes at " + M("x = " + n(t)) + ": " + slope + ", so " + M("a = " + n(a)) + ".",
               "Matching values: " + value + ", so " + M("b = " + n(b)) + ".", "So " + M("a + b = " + n(a + b)) + "."},
              {M("x = " + n(t)) + "에서 미분계수가 같아야 하므로 " + slope + ", " + M("a = " + n(a)),
               "함숫값도 같아야 하므로 " + value + ", " + M("b = " + n(b)), "따라서 " + M("a + b = " + n(a + b))});
}

ExamFields examIncreasing(PracticeRandom& rnd) {
  int t = rnd.integer(1, 6);
  int k = rnd.integer(-5, 5);
  int v = 3 * t + 1;
  S f = M("f(x) = " + texTerms({{1, "x^{3}"}, {-1, "ax^{2}"}, {t, "ax"}, {k, ""}}));
  S deriv = M("f'(x) = " + texTerms({{3, "x^{2}"}, {-2, "ax"}, {t, "a"}}) + " \\ge 0");
  S disc = M(texTerms({{1, "a^{2}"}, {-3 * t, "a"}}) + " \\le 0");
  S range = M("0 \\le a \\le " + n(3 * t));
  return exam(v, "Find the number of integers " + M("a") + " for which " + f + " is increasing on the whole real line.",
              "함수 " + f + "가 실수 전체의 집합에서 증가하도록 하는 정수 " + M("a") + "의 개수는?",
              {deriv + " for every " + M("x") + " needs the discriminant condition " + disc + ".",
               "So " + range + ", which holds for " + M(n(v)) + " integers."},
              {"모든 실수 " + M("x") + "에 대하여 " + deriv + "이려면 " + disc,
               "따라서 " + range + "이고 정수 " + M("a") + "의 개수는 " + M(n(v))});
}

ExamFields examRealRoots(PracticeRandom& rnd) {
  int t = rnd.integer(-3, 2);
  int s = t + rnd.pick(std::vector<int>{2, 4});
  int64_t b2 = -3 * (t + s) / 2, b1 = 3 * int64_t(t) * s;
  auto g = [&](int64_t x) { return x * x * x + b2 * x * x + b1 * x; };
  bool three = rnd.integer(0, 1) == 1;
  int64_t gt = g(t), gs = g(s);
  int64_t v = three ? gt - gs - 1 : -(gt + gs);
  S poly = texPolynomial({1, b2, b1, 0});
  S eq = M(poly + " + k = 0");
  S gDef = M("g(x) = " + poly);
  S deriv = M("g'(x) = 3" + factor("x", t) + factor("x", s));
  S extremes = M("g(" + n(t) + ") = " + n(gt)) + " and local minimum " + M("g(" + n(s) + ") = " + n(gs));
  S extremesKo = M("g(" + n(t) + ") = " + n(gt)) + ", 극솟값 " + M("g(" + n(s) + ") = " + n(gs));
  S en, ko, last, lastKo;
  if (three) {
    en = "Find the number of integers " + M("k") + " for which the equation " + eq + " has three distinct real roots.";
    ko = "방정식 " + eq + "이 서로 다른 세 실근을 갖도록 하는 정수 " + M("k") + "의 개수는?";
    S range = M(n(-gt) + " < k < " + n(-gs));
    last = "Three roots need " + M(n(gs) + " < -k < " + n(gt)) + ", that is " + range + ": " + M(n(v)) + " integers.";
    lastKo =
        "세 실근을 가지려면 " + M(n(gs) + " < -k < " + n(gt)) + ", 즉 " + range + "이므로 정수의 개수는 " + M(n(v));
  } else {
    en = "Find the sum of all real numbers " + M("k") + " for which the equation " + eq +
         " has exactly two distinct real roots.";
    ko = "방정식 " + eq + "이 서로 다른 두 실근을 갖도록 하는 모든 실수 " + M("k") + "의 값의 합은?";
    S ks = M("k = " + n(-gt)) + " or " + M("k = " + n(-gs));
    last = "Exactly two roots need " + M("-k") + " to equal an extreme value, so " + ks + ", with sum " + M(n(v)) + ".";
    lastKo = "두 실근을 가지려면 " + M("-k") + "가 극값과 같아야 하므로 " + M("k = " + n(-gt)) + " 또는 " +
             M("k = " + n(-gs)) + ", 그 합은 " + M(n(v));
  }
  return exam(v, en, ko,
              {"Let " + gDef + "; " + deriv + ", so " + M("g") + " has local maximum " + extremes + ".", last},
              {gDef + "라 하면 " + deriv + "이므로 극댓값 " + extremesKo, lastKo});
}

ExamFields examExtremumGap(PracticeRandom& rnd) {
  int t = rnd.integer(-3, 2);
  int s = t + rnd.integer(1, 3);
  int r = rnd.integer(-5, 5);
  int64_t c2 = -3 * (t + s), c1 = 6 * int64_t(t) * s;
  auto f = [&](int64_t x) { return 2 * x * x * x + c2 * x * x + c1 * x + r; };
  int64_t v = int64_t(s - t) * (s - t) * (s - t);
  S poly = M("f(x) = " + texPolynomial({2, c2, c1, r}));
  S deriv = M("f'(x) = 6" + factor("x", t) + factor("x", s));
  S extremes = M("f(" + n(t) + ") = " + n(f(t)));
  S minimum = M("f(" + n(s) + ") = " + n(f(s)));
  S gap = M(n(f(t)) + " - " + par(f(s)) + " = " + n(v));
  return exam(v, "Find the local maximum minus the local minimum of " + poly + ".",
              "함수 " + poly + "의 극댓값과 극솟값의 차는?",
              {deriv + ", so the local maximum is " + extremes + " and the local minimum is " + minimum + ".",
               "The difference is " + gap + "."},
              {deriv + "이므로 극댓값은 " + extremes + ", 극솟값은 " + minimum, "따라서 그 차는 " + gap});
}

ExamFields examIntegralFunction(PracticeRandom& rnd) {
  int t = rnd.pick(std::vector<int>{-1, 1, 2});
  int k = rnd.integer(-4, 4);
  int x0 = rnd.integer(1, 3);
  int64_t c = -int64_t(t) * t * t - int64_t(k) * t * t;
  int64_t v = 3 * x0 * x0 + 2 * k * x0;
  S given = "\\int_{" + n(t) + "}^{x} f(t)\\,dt = " + texPolynomial({1, k, 0, c});
  S deriv = M("f(x) = " + texPolynomial({3, 2 * k, 0}));
  return exam(v,
              "A polynomial function " + M("f(x)") + " satisfies " + M(given) + " for all real " + M("x") + ". Find " +
                  M("f(" + n(x0) + ")") + ".",
              "다항함수 " + M("f(x)") + "가 모든 실수 " + M("x") + "에 대하여 " + M(given) + "를 만족시킬 때, " +
                  M("f(" + n(x0) + ")") + "의 값은?",
              {"Differentiate both sides: " + deriv + ".", "So " + M("f(" + n(x0) + ") = " + n(v)) + "."},
              {"양변을 " + M("x") + "에 대하여 미분하면 " + deriv, "따라서 " + M("f(" + n(x0) + ") = " + n(v))});
}

ExamFields examIntegralConstant(PracticeRandom& rnd) {
  int t = rnd.pick(std::vector<int>{3, 6, 9});
  int k = rnd.pick(std::vector<int>{-2, 4});
  int r = rnd.integer(-3, 3);
  int i = k == -2 ? 2 * r - t / 3 : -r - t / 3;
  int64_t v = 4 * t + 2 * k * r + i;
  S integral = "\\int_{0}^{1} f(t)\\,dt";
  S f = "f(x) = " + n(t) + "x^{2} " + texSigned(k) + "x" + integral + (i == 0 ? S() : " " + texSigned(i));
  S withK = M("f(x) = " + texTerms({{t, "x^{2}"}, {k, "kx"}, {i, ""}}));
  S eq = M("k = " + texTerms({{t / 3, ""}, {k / 2, "k"}, {i, ""}}));
  S result = M("f(x) = " + texPolynomial({t, int64_t(k) * r, i}));
  return exam(v, "The function " + M(f) + " is given. Find " + M("f(2)") + ".",
              "함수 " + M(f) + "에 대하여 " + M("f(2)") + "의 값은?",
              {"Let " + M("k = " + integral) + "; then " + withK + ".",
               "Integrating from 0 to 1: " + eq + ", so " + M("k = " + n(r)) + ".",
               "So " + result + " and " + M("f(2) = " + n(v)) + "."},
              {M("k = " + integral) + "라 하면 " + withK, "0부터 1까지 적분하면 " + eq + "이므로 " + M("k = " + n(r)),
               "따라서 " + result + "이고 " + M("f(2) = " + n(v))});
}

ExamFields examDistance(PracticeRandom& rnd) {
  int c = rnd.pick(std::vector<int>{2, 4});
  int e = c + rnd.integer(1, 3);
  int64_t firstPart = int64_t(c) * c * c / 2;
  int64_t v = int64_t(e) * e * e - 3 * c * e * e / 2 + int64_t(c) * c * c;
  int64_t secondPart = v - firstPart;
  S vel = M("v(t) = " + texPolynomial({3, -3 * c, 0}, "t"));
  S sign = M("v(t) = 3t(t - " + n(c) + ")");
  S dist = M("\\int_{0}^{" + n(c) + "} (-v(t))\\,dt + \\int_{" + n(c) + "}^{" + n(e) + "} v(t)\\,dt = " + n(firstPart) +
             " + " + n(secondPart) + " = " + n(v));
  return exam(
      v,
      "A point moves on a number line with velocity " + vel + " at time " + M("t") +
          ". Find the distance it travels from " + M("t = 0") + " to " + M("t = " + n(e)) + ".",
      "수직선 위를 움직이는 점 P의 시각 " + M("t") + "에서의 속도가 " + vel + "일 때, " + M("t = 0") + "에서 " +
          M("t = " + n(e)) + "까지 점 P가 움직인 거리는?",
      {sign + " is negative for " + M("0 < t < " + n(c)) + " and positive after.", "The distance is " + dist + "."},
      {sign + "는 " + M("0 < t < " + n(c)) + "에서 음수, 그 뒤로 양수이다.", "따라서 움직인 거리는 " + dist});
}

ExamFields examAreaCurveLine(PracticeRandom& rnd) {
  int t = rnd.pick(std::vector<int>{2, 4, 6});
  int k = rnd.integer(0, t - 1);
  int64_t v = int64_t(t) * t * t / 2;
  S curve = M("y = " + texPolynomial({3, -3 * k, 0}));
  S line = M("y = " + texPolynomial({3 * (t - k), 0}));
  S meet = M(texPolynomial({3, -3 * t, 0}) + " = 0");
  S area = M("\\int_{0}^{" + n(t) + "} (" + texTerms({{3 * t, "x"}, {-3, "x^{2}"}}) + ")\\,dx = " + n(v));
  return exam(
      v, "Find the area of the region enclosed by the curve " + curve + " and the line " + line + ".",
      "곡선 " + curve + "와 직선 " + line + "로 둘러싸인 부분의 넓이는?",
      {"They meet where " + meet + ", at " + M("x = 0") + " and " + M("x = " + n(t)) + ".",
       "The area is " + area + "."},
      {"두 그래프는 " + meet + "에서 만나므로 " + M("x = 0") + ", " + M("x = " + n(t)), "따라서 넓이는 " + area});
}

ExamFields examTangentFromPoint(PracticeRandom& rnd) {
  int t = rnd.nonzero(-2, 2);
  int k = rnd.integer(-5, 5);
  int64_t py = k - 2 * int64_t(t) * t * t;
  int64_t v = 3 * t * t;
  S curve = M("y = " + texPolynomial({1, 0, 0, k}));
  S point = M("(0, " + n(py) + ")");
  S tangent = M("y = 3a^{2}(x - a) + " + texPolynomial({1, 0, 0, k}, "a"));
  S meet = texPolynomial({-2, 0, 0, k}, "a");
  return exam(
      v, "A tangent line to the curve " + curve + " passes through the point " + point + ". Find its slope.",
      "점 " + point + "에서 곡선 " + curve + "에 그은 접선의 기울기는?",
      {"The tangent at " + M("x = a") + " is " + tangent + ", which meets " + M("x = 0") + " at " + M("y = " + meet) +
           ".",
       M(meet + " = " + n(py)) + " gives " + M("a = " + n(t)) + ", so the slope is " + M("3a^{2} = " + n(v)) + "."},
      {M("x = a") + "에서의 접선은 " + tangent + "이고, " + M("x = 0") + "일 때 " + M("y = " + meet),
       M(meet + " = " + n(py)) + "에서 " + M("a = " + n(t)) + "이므로 기울기는 " + M("3a^{2} = " + n(v))});
}

}  // namespace vellumo::exam_detail
