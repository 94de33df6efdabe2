// Exam-level templates of the stats unit (the table is in exam_templates.cpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/exam_units.h"

namespace vellumo::exam_detail {

// ================================================================ stats

ExamFields examArrangements(PracticeRandom& rnd) {
  static const std::vector<std::vector<int>> counts = {{2, 2, 1},    {3, 2, 1}, {2, 2, 2}, {3, 1, 1},
                                                       {2, 1, 1, 1}, {3, 2, 2}, {4, 2, 1}, {3, 3, 1}};
  const std::vector<int>& m = rnd.pick(counts);
  static const char* const letters[] = {"a", "b", "c", "d"};
  S list, denominator;
  int total = 0;
  int64_t divisor = 1;
  for (size_t k = 0; k < m.size(); ++k) {
    total += m[k];
    divisor *= factorialInt(m[k]);
    for (int j = 0; j < m[k]; ++j) list += (list.empty() ? "" : ", ") + S(letters[k]);
    if (m[k] > 1) denominator += (denominator.empty() ? "" : "\\,") + n(m[k]) + "!";
  }
  int64_t v = factorialInt(total) / divisor;
  S value = M("\\frac{" + n(total) + "!}{" + denominator + "} = " + n(v));
  return exam(v, "Find the number of ways to arrange all of the letters " + M(list) + " in a row.",
              M(list) + "를 모두 한 줄로 나열하는 경우의 수는?",
              {"There are " + M(n(total)) + " letters, and arrangements that only swap equal letters are the same.",
               "So the number is " + value + "."},
              {"문자 " + M(n(total)) + "개 중 같은 것이 있는 순열이므로", "경우의 수는 " + value});
}

ExamFields examBinomialTerm(PracticeRandom& rnd) {
  int variant = rnd.integer(0, 1);
  if (variant == 1) {
    int t = rnd.integer(4, 7);
    int k = rnd.integer(1, 3);
    int r = rnd.integer(1, t - 1);
    while (binomialInt(t, r) * ipow(k, t - r) > 999) ++r;
    int64_t v = binomialInt(t, r) * ipow(k, t - r);
    S power = r == 1 ? S("x") : "x^{" + n(r) + "}";
    S expr = "(x + " + n(k) + ")^{" + n(t) + "}";
    S term = M("\\binom{" + n(t) + "}{" + n(r) + "}" + power + " \\cdot " + n(k) + "^{" + n(t - r) + "}");
    S value = M(n(binomialInt(t, r)) + " \\times " + n(ipow(k, t - r)) + " = " + n(v));
    return exam(v, "Find the coefficient of " + M(power) + " in the expansion of " + M(expr) + ".",
                "다항식 " + M(expr) + "의 전개식에서 " + M(power) + "의 계수는?",
                {"The term in " + M(power) + " is " + term + ".", "So the coefficient is " + value + "."},
                {M(power) + "항은 " + term, "따라서 계수는 " + value});
  }
  int t = rnd.pick(std::vector<int>{4, 6});
  int k = rnd.integer(1, 3);
  int h = t / 2;
  int64_t v = binomialInt(t, h) * ipow(k, h);
  S frac = "\\frac{" + n(k) + "}{x}";
  S expr = "\\left(x + " + frac + "\\right)^{" + n(t) + "}";
  S general = M("\\binom{" + n(t) + "}{r} x^{" + n(t) + " - r} \\left(" + frac + "\\right)^{r}");
  S value = M("\\binom{" + n(t) + "}{" + n(h) + "} \\times " + n(k) + "^{" + n(h) + "} = " + n(v));
  return exam(v, "Find the constant term in the expansion of " + M(expr) + ".", M(expr) + "의 전개식에서 상수항은?",
              {"The general term is " + general + ", constant when " + M("r = " + n(h)) + ".",
               "So the constant term is " + value + "."},
              {"일반항은 " + general + "이고 " + M("r = " + n(h)) + "일 때 상수항이다.", "따라서 상수항은 " + value});
}

ExamFields examRepeatedCombination(PracticeRandom& rnd) {
  int k = rnd.pick(std::vector<int>{3, 4});
  bool natural = rnd.integer(0, 1) == 1;
  int i = k == 3 ? (natural ? rnd.integer(6, 14) : rnd.integer(4, 14))
                 : (natural ? rnd.integer(6, 10) : rnd.integer(3, 10));
  S vars = k == 3 ? "(x, y, z)" : "(x, y, z, w)";
  S eq = (k == 3 ? S("x + y + z = ") : S("x + y + z + w = ")) + n(i);
  S tuples = k == 3 ? "ordered triples " : "ordered quadruples ";
  int64_t v = natural ? binomialInt(i - 1, k - 1) : binomialInt(i + k - 1, k - 1);
  std::vector<S> en, ko;
  if (natural) {
    S shifted = M((k == 3 ? S("x' + y' + z' = ") : S("x' + y' + z' + w' = ")) + n(i - k));
    S value = M("\\binom{" + n(i - 1) + "}{" + n(k - 1) + "} = " + n(v));
    en = {"Put " + M("x = x' + 1") + " and so on: " + shifted + " in non-negative integers.",
          "The count is " + value + "."};
    ko = {M("x = x' + 1") + " 등으로 놓으면 음이 아닌 정수에 대하여 " + shifted, "따라서 순서쌍의 개수는 " + value};
  } else {
    S value =
        M("{}_{" + n(k) + "}\\mathrm{H}_{" + n(i) + "} = \\binom{" + n(i + k - 1) + "}{" + n(k - 1) + "} = " + n(v));
    en = {"This is choosing " + M(n(i)) + " from " + M(n(k)) + " kinds with repetition.",
          "The count is " + value + "."};
    ko = {"서로 다른 " + M(n(k)) + "개에서 " + M(n(i)) + "개를 택하는 중복조합이므로", "순서쌍의 개수는 " + value};
  }
  return exam(v,
              "Find the number of " + tuples + M(vars) + " of " +
                  (natural ? "natural numbers" : "non-negative integers") + " with " + M(eq) + ".",
              "방정식 " + M(eq) + "을 만족시키는 " + (natural ? "자연수" : "음이 아닌 정수") + " " + M(vars) +
                  "의 순서쌍의 개수는?",
              en, ko);
}

ExamFields examDrawProbability(PracticeRandom& rnd) {
  int red = rnd.integer(2, 6);
  int blue = rnd.integer(2, 6);
  int64_t same = binomialInt(red, 2) + binomialInt(blue, 2);
  int64_t all = binomialInt(red + blue, 2);
  ReducedFraction f = reduceFraction(same, all);
  int64_t v = f.p + f.q;
  S count = M("\\binom{" + n(red) + "}{2} + \\binom{" + n(blue) + "}{2} = " + n(same));
  S pairs = M("\\binom{" + n(red + blue) + "}{2} = " + n(all));
  S prob = M(fractionReduced(same, all));
  return exam(v,
              "A bag holds " + n(red) + " red balls and " + n(blue) +
                  " blue balls. Two balls are drawn at once. The probability that both have the same colour is " +
                  M("\\frac{q}{p}") + ". " + kCoEn,
              "빨간 공 " + n(red) + "개와 파란 공 " + n(blue) +
                  "개가 들어 있는 주머니에서 임의로 2개의 공을 동시에 꺼낼 때, 꺼낸 두 공의 색이 같을 확률은 " +
                  M("\\frac{q}{p}") + "이다. " + M("p + q") + "의 값은? " + kCoKo,
              {count + " of the " + pairs + " pairs have one colour.", prob + ", so " + M("p + q = " + n(v)) + "."},
              {pairs + "가지 중 색이 같은 경우는 " + count + "가지", prob + "이므로 " + M("p + q = " + n(v))});
}

ExamFields examConditional(PracticeRandom& rnd) {
  int red = rnd.integer(2, 6);
  int blue = rnd.integer(2, 6);
  int64_t both = binomialInt(red, 2);
  int64_t atLeast = binomialInt(red + blue, 2) - binomialInt(blue, 2);
  ReducedFraction f = reduceFraction(both, atLeast);
  int64_t v = f.p + f.q;
  S count = M("\\binom{" + n(red + blue) + "}{2} - \\binom{" + n(blue) + "}{2} = " + n(atLeast));
  S reds = M("\\binom{" + n(red) + "}{2} = " + n(both));
  S prob = M(fractionReduced(both, atLeast));
  return exam(
      v,
      "A bag holds " + n(red) + " red balls and " + n(blue) +
          " blue balls. Two balls are drawn at once, and at least one of them is red. The probability that both "
          "are red is " +
          M("\\frac{q}{p}") + ". " + kCoEn,
      "빨간 공 " + n(red) + "개와 파란 공 " + n(blue) +
          "개가 들어 있는 주머니에서 임의로 2개의 공을 동시에 꺼냈더니 빨간 공이 적어도 1개 있었을 때, 꺼낸 두 "
          "공이 모두 빨간 공일 확률은 " +
          M("\\frac{q}{p}") + "이다. " + M("p + q") + "의 값은? " + kCoKo,
      {"Pairs with at least one red: " + count + "; pairs of two reds: " + reds + ".",
       prob + ", so " + M("p + q = " + n(v)) + "."},
      {"빨간 공이 적어도 1개인 경우는 " + count + "가지, 모두 빨간 공인 경우는 " + reds + "가지",
       prob + "이므로 " + M("p + q = " + n(v))});
}

ExamFields examBinomialDist(PracticeRandom& rnd) {
  int t = rnd.pick(std::vector<int>{2, 3, 4});
  int trials = t == 4 ? t * t * rnd.integer(1, 4) : t * t * rnd.integer(1, 6);
  int64_t V = int64_t(trials) * (t - 1) / (t * t);
  int64_t E = trials / t;
  int variant = rnd.integer(0, 1);
  S dist = M("\\mathrm{B}\\left(" + n(trials) + ", \\frac{1}{" + n(t) + "}\\right)");
  S var = M("\\mathrm{V}(X) = " + n(trials) + " \\times \\frac{1}{" + n(t) + "} \\times \\frac{" + n(t - 1) + "}{" +
            n(t) + "} = " + n(V));
  S intro = "A random variable " + M("X") + " follows the binomial distribution " + dist + ". Find ";
  S introKo = "확률변수 " + M("X") + "가 이항분포 " + dist + "를 따를 때, ";
  if (variant == 1) {
    int i = rnd.integer(2, 3);
    int a = rnd.integer(-5, 5);
    S lin = n(i) + "X" + (a == 0 ? S() : " " + texSigned(a));
    S asked = "\\mathrm{V}(" + lin + ")";
    int64_t v = int64_t(i) * i * V;
    S value = M(asked + " = " + n(i) + "^{2}\\,\\mathrm{V}(X) = " + n(v));
    return exam(v, intro + M(asked) + ".", introKo + M(asked) + "의 값은?", {var + ".", value + "."},
                {var, "따라서 " + value});
  }
  int64_t v = V + E * E;
  S mean = M("\\mathrm{E}(X) = " + n(trials) + " \\times \\frac{1}{" + n(t) + "} = " + n(E));
  S value =
      M("\\mathrm{E}(X^{2}) = \\mathrm{V}(X) + \\{\\mathrm{E}(X)\\}^{2} = " + n(V) + " + " + n(E * E) + " = " + n(v));
  return exam(v, intro + M("\\mathrm{E}(X^{2})") + ".", introKo + M("\\mathrm{E}(X^{2})") + "의 값은?",
              {mean + " and " + var + ".", value + "."}, {mean + ", " + var, "따라서 " + value});
}

ExamFields examDice(PracticeRandom& rnd) {
  bool atLeast = rnd.integer(0, 1) == 1;
  int k = atLeast ? rnd.integer(8, 11) : rnd.integer(3, 11);
  int count = 0;
  for (int a = 1; a <= 6; ++a)
    for (int b = 1; b <= 6; ++b)
      if (atLeast ? a + b >= k : a + b == k) ++count;
  ReducedFraction f = reduceFraction(count, 36);
  int64_t v = f.p + f.q;
  S phrase = atLeast ? "at least " + n(k) : n(k);
  S phraseKo = atLeast ? n(k) + " 이상" : n(k);
  return exam(v,
              "Two dice are thrown. The probability that the sum of the numbers is " + phrase + " is " +
                  M("\\frac{q}{p}") + ". " + kCoEn,
              "한 개의 주사위를 두 번 던질 때, 나온 두 눈의 수의 합이 " + phraseKo + "일 확률은 " + M("\\frac{q}{p}") +
                  "이다. " + M("p + q") + "의 값은? " + kCoKo,
              {"Of the 36 equally likely outcomes, " + n(count) + " have sum " + phrase + ".",
               M(fractionReduced(count, 36)) + ", so " + M("p + q = " + n(v)) + "."},
              {"모든 경우의 수 36 중 합이 " + phraseKo + "인 경우는 " + n(count) + "가지이다.",
               M(fractionReduced(count, 36)) + "이므로 " + M("p + q = " + n(v))});
}

}  // namespace vellumo::exam_detail
