// Exam-level templates of the algebra unit (the table is in exam_templates.cpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/exam_units.h"

namespace vellumo::exam_detail {

// ================================================================ algebra

ExamFields examExponent(PracticeRandom& rnd) {
  // Builds a root times a power of the same base whose exponents add to the whole number k, so the
  // value is b^k. For example b = 2, k = 3, r = 2 and i = 4 give a = 2, and √(2^4) × 2^(2/2) =
  // 2^(4/2 + 2/2) = 2^3 = 8.
  int b = rnd.pick(std::vector<int>{2, 3});
  // The smaller range for base 3 keeps the answer at most 27, while base 2 reaches 2^5 = 32.
  int k = b == 2 ? rnd.integer(1, 5) : rnd.integer(1, 3);
  int r = rnd.pick(std::vector<int>{2, 3, 4});
  // i runs from 1 to k·r − 1, so the root exponent i/r and the remaining exponent a/r are both
  // positive and add up to exactly k.
  int i = rnd.integer(1, k * r - 1);
  int a = k * r - i;
  // An exponent of 1 is written as the bare base, so a root reads √2 and not √(2^1).
  S inside = i == 1 ? n(b) : n(b) + "^{" + n(i) + "}";
  S root = (r == 2 ? S("\\sqrt{") : "\\sqrt[" + n(r) + "]{") + inside + "}";
  S expr = root + " \\times " + n(b) + "^{" + texFraction(a, r) + "}";
  S asPower = root + " = " + n(b) + "^{" + texFraction(i, r) + "}";
  S sum = texFraction(i, r) + " + " + texFraction(a, r) + " = " + n(k);
  // The answer is b^k, the power the two exponents add up to.
  int64_t v = ipow(b, k);
  S result = n(b) + "^{" + n(k) + "} = " + n(v);
  return exam(v, "Find the value of " + M(expr) + ".", M(expr) + "의 값은?",
              {"Write the root as a power: " + M(asPower) + ".", "Add the exponents: " + M(sum) + ".",
               "So the value is " + M(result) + "."},
              {"거듭제곱근을 지수로 나타내면 " + M(asPower), "지수끼리 더하면 " + M(sum), "따라서 " + M(result)});
}

// Splits b^r into the product of m·b^i and b^(r−i)/m, so the two logarithms add to log_b b^r = r.
// For example b = 2, m = 3, r = 4 and i = 1 give log₂ 6 + log₂ (8/3) = log₂ 16 = 4.
ExamFields examLog(PracticeRandom& rnd) {
  int b = rnd.pick(std::vector<int>{2, 3});
  // m never shares a factor with b, so neither term alone is a power of b and the logarithms have
  // to be combined.
  int m = b == 2 ? rnd.pick(std::vector<int>{3, 5, 7}) : rnd.pick(std::vector<int>{2, 5, 7});
  int r = b == 2 ? rnd.integer(2, 6) : rnd.integer(2, 4);
  int i = rnd.integer(1, r);
  // When i equals r, the second argument becomes 1/m.
  int64_t first = m * ipow(b, i);
  S second = texFraction(ipow(b, r - i), m);
  S lg = "\\log_{" + n(b) + "} ";
  S expr = lg + n(first) + " + " + lg + second;
  S joined = expr + " = " + lg + "\\left(" + n(first) + " \\times " + second + "\\right) = " + lg + n(ipow(b, r));
  S result = lg + n(b) + "^{" + n(r) + "} = " + n(r);
  return exam(r, "Find the value of " + M(expr) + ".", M(expr) + "의 값은?",
              {"Combine the logarithms: " + M(joined) + ".", "So the value is " + M(result) + "."},
              {"로그의 합을 하나로 나타내면 " + M(joined), "따라서 " + M(result)});
}

// Gives a_i + a_j and a_k for an arithmetic sequence. The reader solves the two linear equations
// in a and d, then finds a_s = a + (s − 1)d.
ExamFields examArithmetic(PracticeRandom& rnd) {
  int a = rnd.integer(-10, 12);
  int d = rnd.nonzero(-5, 5);
  int i = rnd.integer(2, 4);
  int j = rnd.integer(i + 1, 7);
  int k = rnd.integer(1, 8);
  while (i + j == 2 * k || k == i || k == j) k = (k % 8) + 1;
  int s = rnd.integer(9, 15);
  // a_i + a_j = (a + (i−1)d) + (a + (j−1)d). For example a = 1, d = 2, i = 2, j = 5 gives 2 + 5·2
  // = 12 = 3 + 9.
  int64_t sumIJ = 2 * a + (i + j - 2) * d;
  int64_t ak = a + (k - 1) * d;
  int64_t v = a + (s - 1) * d;
  S given = M("a_{" + n(i) + "} + a_{" + n(j) + "} = " + n(sumIJ)) + " and " + M("a_{" + n(k) + "} = " + n(ak));
  S givenKo = M("a_{" + n(i) + "} + a_{" + n(j) + "} = " + n(sumIJ)) + ", " + M("a_{" + n(k) + "} = " + n(ak));
  S eq1 = M(texTerms({{2, "a"}, {i + j - 2, "d"}}) + " = " + n(sumIJ));
  S eq2 = M(texTerms({{1, "a"}, {k - 1, "d"}}) + " = " + n(ak));
  S solved = M("a = " + n(a)) + ", " + M("d = " + n(d));
  S result = M("a_{" + n(s) + "} = " + texTerms({{1, "a"}, {s - 1, "d"}}) + " = " + n(v));
  return exam(v,
              "For an arithmetic sequence " + M("\\{a_n\\}") + ", " + given + ". Find " + M("a_{" + n(s) + "}") + ".",
              "등차수열 " + M("\\{a_n\\}") + "에 대하여 " + givenKo + "일 때, " + M("a_{" + n(s) + "}") + "의 값은?",
              {"With first term " + M("a") + " and common difference " + M("d") + ": " + eq1 + " and " + eq2 + ".",
               "Solving gives " + solved + ".", "So " + result + "."},
              {"첫째항을 " + M("a") + ", 공차를 " + M("d") + "라 하면 " + eq1 + ", " + eq2, "연립하여 풀면 " + solved,
               "따라서 " + result});
}

// Gives a_2 = a·r and a_6/a_4 = r². The reader takes the positive root for r and then finds a_5 =
// a_2·r³ = a·r⁴. For example r = 3, a = 2 gives a_2 = 6, ratio 9, and a_5 = 6 × 27 = 162.
ExamFields examGeometric(PracticeRandom& rnd) {
  int r = rnd.pick(std::vector<int>{2, 3});
  // With the caps on a, the answer is at most 6·16 = 96 for ratio 2 and 4·81 = 324 for ratio 3.
  int a = r == 2 ? rnd.integer(1, 6) : rnd.integer(1, 4);
  int64_t v = a * ipow(r, 4);
  S given = M("a_{2} = " + n(a * r)) + " and " + M("\\frac{a_{6}}{a_{4}} = " + n(r * r));
  S givenKo = M("a_{2} = " + n(a * r)) + ", " + M("\\frac{a_{6}}{a_{4}} = " + n(r * r));
  S ratio = M("\\frac{a_{6}}{a_{4}} = r^{2} = " + n(r * r));
  S result = M("a_{5} = a_{2} r^{3} = " + n(a * r) + " \\times " + n(r * r * r) + " = " + n(v));
  return exam(
      v, "For a geometric sequence " + M("\\{a_n\\}") + " of positive terms, " + given + ". Find " + M("a_{5}") + ".",
      "모든 항이 양수인 등비수열 " + M("\\{a_n\\}") + "에 대하여 " + givenKo + "일 때, " + M("a_{5}") + "의 값은?",
      {"With common ratio " + M("r") + ": " + ratio + " and " + M("r > 0") + ", so " + M("r = " + n(r)) + ".",
       "So " + result + "."},
      {"공비를 " + M("r") + "라 하면 " + ratio + "이고 " + M("r > 0") + "이므로 " + M("r = " + n(r)),
       "따라서 " + result});
}

// Sums either k² + ck or ck + d for k from 1 to k, using the closed forms for Σk and Σk².
ExamFields examSigma(PracticeRandom& rnd) {
  int k = rnd.integer(5, 10);
  int c = rnd.nonzero(-4, 4);
  bool square = rnd.integer(0, 1) == 1;
  int d = square ? 0 : rnd.integer(-5, 5);
  // Both products are always divisible, by 2 and by 6, so the integer division is exact. With k ≤
  // 10 the values stay small: Σk is at most 55 and Σk² at most 385.
  int64_t sumK = k * (k + 1) / 2;
  int64_t sumK2 = k * (k + 1) * (2 * k + 1) / 6;
  S sigma = "\\sum_{k=1}^{" + n(k) + "} ";
  // In the square case d is 0 and does not appear in the body.
  S body = square ? texPolynomial({1, c, 0}, "k") : texPolynomial({c, d}, "k");
  S expr = sigma + "(" + body + ")";
  int64_t v;
  std::vector<S> en, ko;
  if (square) {
    // For example k = 5 and c = −2 give 55 + (−2)(15) = 25.
    v = sumK2 + c * sumK;
    S facts = M(sigma + "k^{2} = " + n(sumK2)) + " and " + M(sigma + "k = " + n(sumK));
    S total = M(n(sumK2) + " " + texSigned(c) + " \\times " + n(sumK) + " = " + n(v));
    en = {facts + ".", "So the sum is " + total + "."};
    ko = {M(sigma + "k^{2} = " + n(sumK2)) + ", " + M(sigma + "k = " + n(sumK)), "따라서 " + total};
  } else {
    // The constant d is added once for each of the k terms. For example k = 5, c = 3, d = −2 give
    // 3·15 + 5·(−2) = 35.
    v = c * sumK + d * k;
    S fact = M(sigma + "k = " + n(sumK));
    S total = M(n(c) + " \\times " + n(sumK) + " + " + n(k) + " \\times " + par(d) + " = " + n(v));
    en = {fact + ".", "So the sum is " + total + "."};
    ko = {fact, "따라서 " + total};
  }
  return exam(v, "Find the value of " + M(expr) + ".", M(expr) + "의 값은?", en, ko);
}

// Gives sin θ and the quadrant. The reader recovers cos θ from the Pythagorean identity and the
// quadrant's sign, then finds either h·cos θ or c·tan θ. Both answers are integers.
ExamFields examTrig(PracticeRandom& rnd) {
  struct Triple {
    int c, s, h;
  };
  // Each entry (c, s, h) satisfies c² + s² = h², so |cos θ| = c/h exactly once |sin θ| = s/h.
  static const std::vector<Triple> triples = {{3, 4, 5},   {4, 3, 5},   {5, 12, 13}, {12, 5, 13},
                                              {8, 15, 17}, {15, 8, 17}, {7, 24, 25}};
  Triple t = rnd.pick(triples);
  int quadrant = rnd.pick(std::vector<int>{2, 3, 4});
  bool asksTan = rnd.integer(0, 1) == 1;
  // Only quadrants 2 to 4 are drawn. Cosine is negative in 2 and 3, and sine is positive only in
  // 2.
  int cosSign = (quadrant == 2 || quadrant == 3) ? -1 : 1;
  int sinSign = quadrant == 2 ? 1 : -1;
  // The table is indexed by quadrant. The first two entries are empty because quadrant is never 0
  // or 1.
  static const char* const ranges[] = {"", "", "\\frac{\\pi}{2} < \\theta < \\pi", "\\pi < \\theta < \\frac{3}{2}\\pi",
                                       "\\frac{3}{2}\\pi < \\theta < 2\\pi"};
  S range = ranges[quadrant];
  S sinText = texFraction(sinSign * t.s, t.h);
  S cosText = texFraction(cosSign * t.c, t.h);
  S asked = asksTan ? n(t.c) + "\\tan\\theta" : n(t.h) + "\\cos\\theta";
  // c·tan θ = c·(sinSign·s)/(cosSign·c) = sinSign·s/cosSign. Since cosSign is ±1, dividing by it
  // is the same as multiplying. For example (3, 4, 5) in quadrant 3 gives sin θ = −4/5, cos θ =
  // −3/5, and 3 tan θ = 4.
  int v = asksTan ? sinSign * cosSign * t.s : cosSign * t.c;
  S given = M(range + ", \\quad \\sin\\theta = " + sinText);
  S cosSq = "\\cos^2\\theta = 1 - \\sin^2\\theta = " + texFraction(t.c * t.c, t.h * t.h);
  S signText = cosSign < 0 ? "\\cos\\theta < 0" : "\\cos\\theta > 0";
  S line1 = M(cosSq) + "; in this quadrant " + M(signText) + ", so " + M("\\cos\\theta = " + cosText) + ".";
  S line1Ko = M(cosSq) + "이고, 이 범위에서 " + M(signText) + "이므로 " + M("\\cos\\theta = " + cosText);
  S line2, line2Ko;
  if (asksTan) {
    S tanText = "\\tan\\theta = \\frac{\\sin\\theta}{\\cos\\theta} = " + texFraction(sinSign * cosSign * t.s, t.c);
    line2 = M(tanText) + ", so " + M(asked + " = " + n(v)) + ".";
    line2Ko = M(tanText) + "이므로 " + M(asked + " = " + n(v));
  } else {
    line2 = M(asked + " = " + n(v)) + ".";
    line2Ko = "따라서 " + M(asked + " = " + n(v));
  }
  return exam(v, "If " + given + ", find the value of " + M(asked) + ".", given + "일 때, " + M(asked) + "의 값은?",
              {line1, line2}, {line1Ko, line2Ko});
}

// Gives the sum and difference of log₂ a and log₂ b. Adding and halving yields log₂ a = t and log₂
// b = k. For example t = 3, k = 1 give 4 and 2, so a = 8, b = 2 and the answer is 10.
ExamFields examLogPair(PracticeRandom& rnd) {
  int t = rnd.integer(1, 5);
  int k = rnd.integer(0, 5);
  // Keeps a and b distinct. Since t ≥ 1, the replacement k = t − 1 stays at 0 or above. k may
  // still exceed t, which makes the given difference negative.
  if (k == t) k = t - 1;
  int64_t v = ipow(2, t) + ipow(2, k);
  S given = M("\\log_{2} a + \\log_{2} b = " + n(t + k)) + " and " + M("\\log_{2} a - \\log_{2} b = " + n(t - k));
  S givenKo = M("\\log_{2} a + \\log_{2} b = " + n(t + k)) + ", " + M("\\log_{2} a - \\log_{2} b = " + n(t - k));
  S logs = M("\\log_{2} a = " + n(t)) + " and " + M("\\log_{2} b = " + n(k));
  S logsKo = M("\\log_{2} a = " + n(t)) + ", " + M("\\log_{2} b = " + n(k));
  S values = M("a = " + n(ipow(2, t))) + ", " + M("b = " + n(ipow(2, k)));
  return exam(v, "Positive numbers " + M("a") + " and " + M("b") + " satisfy " + given + ". Find " + M("a + b") + ".",
              "두 양수 " + M("a") + ", " + M("b") + "에 대하여 " + givenKo + "일 때, " + M("a + b") + "의 값은?",
              {"Adding and subtracting the two equations: " + logs + ".",
               "So " + values + " and " + M("a + b = " + n(v)) + "."},
              {"두 식을 더하고 빼면 " + logsKo, "따라서 " + values + "이고 " + M("a + b = " + n(v))});
}

// The asymptote of 2^(x−a) + b gives b. The point placed r to the right of a has height 2^r + b,
// which fixes x − a = r. For example a = −1, b = 2, r = 3 give the point (2, 10) and the answer 1.
ExamFields examExpGraph(PracticeRandom& rnd) {
  int a = rnd.integer(-3, 3);
  int b = rnd.integer(-5, 5);
  int r = rnd.integer(1, 4);
  // px = a + r, so the exponent at the point is exactly r.
  int px = a + r;
  int64_t py = ipow(2, r) + b;
  S curve = M("y = 2^{x - a} + b");
  S asym = M("y = " + n(b));
  S point = M("(" + n(px) + ", " + n(py) + ")");
  S step = M("2^{" + n(px) + " - a} = " + n(ipow(2, r)) + " = 2^{" + n(r) + "}");
  S solveA = M(n(px) + " - a = " + n(r));
  return exam(
      a + b,
      "The graph of " + curve + " has the asymptote " + asym + " and passes through the point " + point + ". Find " +
          M("a + b") + ".",
      "함수 " + curve + "의 그래프의 점근선이 " + asym + "이고 그래프가 점 " + point + "을 지날 때, " + M("a + b") +
          "의 값은?",
      {"The asymptote is " + M("y = b") + ", so " + M("b = " + n(b)) + ".",
       "Then " + step + ", so " + solveA + " and " + M("a = " + n(a)) + ".", "So " + M("a + b = " + n(a + b)) + "."},
      {"점근선이 " + M("y = b") + "이므로 " + M("b = " + n(b)), step + "이므로 " + solveA + ", 즉 " + M("a = " + n(a)),
       "따라서 " + M("a + b = " + n(a + b))});
}

// The vertical asymptote x = −a gives a. The point where x + a = 2^r has height r + b, which then
// gives b.
ExamFields examLogGraph(PracticeRandom& rnd) {
  // a is nonzero, so the asymptote is never x = 0. For example a = 3, b = −1, r = 2 give asymptote
  // x = −3, the point (1, 1), and the answer 2.
  int a = rnd.nonzero(-4, 4);
  int b = rnd.integer(-4, 4);
  int r = rnd.integer(1, 4);
  // Choosing x = 2^r − a makes the argument x + a an exact power of 2.
  int64_t px = ipow(2, r) - a;
  int py = r + b;
  S curve = M("y = \\log_{2}(x + a) + b");
  S asym = M("x = " + n(-a));
  S point = M("(" + n(px) + ", " + n(py) + ")");
  S step = M("\\log_{2} " + n(ipow(2, r)) + " + b = " + n(r) + " + b = " + n(py));
  return exam(a + b,
              "The graph of " + curve + " has the asymptote " + asym + " and passes through the point " + point +
                  ". Find " + M("a + b") + ".",
              "함수 " + curve + "의 그래프의 점근선이 " + asym + "이고 그래프가 점 " + point + "을 지날 때, " +
                  M("a + b") + "의 값은?",
              {"The asymptote is " + M("x = -a") + ", so " + M("a = " + n(a)) + ".",
               "Then " + step + ", so " + M("b = " + n(b)) + ".", "So " + M("a + b = " + n(a + b)) + "."},
              {"점근선이 " + M("x = -a") + "이므로 " + M("a = " + n(a)), step + "이므로 " + M("b = " + n(b)),
               "따라서 " + M("a + b = " + n(a + b))});
}

// Substituting X = 2^x turns the equation into a quadratic with roots 2^t and 2^k, so the roots in
// x are t and k. For example t = 1, k = 3 give 4^x − 10·2^x + 16 = 0, X = 2 or 8, and the answer
// 4.
ExamFields examExpEquation(PracticeRandom& rnd) {
  int t = rnd.integer(0, 3);
  // k > t keeps the two roots distinct, as the question's two real roots require.
  int k = rnd.integer(t + 1, 5);
  int64_t sum = ipow(2, t) + ipow(2, k);
  int64_t product = ipow(2, t + k);
  S eq = "4^{x} - " + n(sum) + " \\cdot 2^{x} + " + n(product) + " = 0";
  S quad = "X^{2} - " + n(sum) + "X + " + n(product) + " = 0";
  S roots = M("X = " + n(ipow(2, t))) + " or " + M("X = " + n(ipow(2, k)));
  S rootsKo = M("X = " + n(ipow(2, t))) + " 또는 " + M("X = " + n(ipow(2, k)));
  S xs = M("x = " + n(t)) + " or " + M("x = " + n(k));
  S xsKo = M("x = " + n(t)) + " 또는 " + M("x = " + n(k));
  S result = M("\\alpha + \\beta = " + n(t + k));
  return exam(t + k,
              "The equation " + M(eq) + " has two real roots " + M("\\alpha") + " and " + M("\\beta") + ". Find " +
                  M("\\alpha + \\beta") + ".",
              "방정식 " + M(eq) + "의 두 실근을 " + M("\\alpha") + ", " + M("\\beta") + "라 할 때, " +
                  M("\\alpha + \\beta") + "의 값은?",
              {"Put " + M("X = 2^{x}") + ": " + M(quad) + ", so " + roots + ".", "So " + xs + ", and " + result + "."},
              {M("X = 2^{x}") + "라 하면 " + M(quad) + "이므로 " + rootsKo, "따라서 " + xsKo + "이고 " + result});
}

// The base is greater than 1, so r ≤ log_b(·) ≤ i keeps its direction when rewritten as b^r ≤ · ≤
// b^i.
ExamFields examLogInequality(PracticeRandom& rnd) {
  int b = rnd.pick(std::vector<int>{2, 3});
  int k = rnd.integer(-5, 5);
  int r = rnd.integer(0, 1);
  int i = b == 2 ? rnd.integer(r + 1, 5) : rnd.integer(r + 1, 3);
  // Both ends are the powers moved by k, so the count of integers does not depend on k.
  int64_t lo = ipow(b, r) + k;
  int64_t hi = ipow(b, i) + k;
  // Counts the integers in a closed range. For example b = 2, r = 1, i = 4 give 16 − 2 + 1 = 15.
  int64_t v = ipow(b, i) - ipow(b, r) + 1;
  S shifted = texShifted("x", k);
  S ineq = n(r) + " \\le \\log_{" + n(b) + "}(" + shifted + ") \\le " + n(i);
  S step = n(b) + "^{" + n(r) + "} \\le " + shifted + " \\le " + n(b) + "^{" + n(i) + "}";
  S range = n(lo) + " \\le x \\le " + n(hi);
  S count = n(hi) + " - " + par(lo) + " + 1 = " + n(v);
  return exam(v, "Find the number of integers " + M("x") + " satisfying " + M(ineq) + ".",
              "부등식 " + M(ineq) + "을 만족시키는 정수 " + M("x") + "의 개수는?",
              {"The inequality means " + M(step) + ", so " + M(range) + ".", "So there are " + M(count) + " integers."},
              {"주어진 부등식에서 " + M(step) + "이므로 " + M(range), "따라서 정수의 개수는 " + M(count)});
}

// For a sin bx + c with positive a and b, the maximum is a + c, the minimum is c − a, and the
// period is 2π/b. For example a = 2, b = 3, c = −1 give maximum 1, minimum −3, period 2π/3, and
// the answer 4.
ExamFields examTrigGraph(PracticeRandom& rnd) {
  int a = rnd.integer(1, 5);
  int b = rnd.integer(1, 4);
  int c = rnd.integer(-3, 3);
  // The table is indexed by b from 1 to 4 and holds 2π/b written out. The first entry is never
  // used.
  static const char* const periods[] = {"", "2\\pi", "\\pi", "\\frac{2}{3}\\pi", "\\frac{\\pi}{2}"};
  S period = periods[b];
  S f = M("f(x) = a\\sin bx + c");
  S facts = M("a + c = " + n(a + c)) + " and " + M("c - a = " + n(c - a));
  S factsKo = M("a + c = " + n(a + c)) + ", " + M("c - a = " + n(c - a));
  S ac = M("a = " + n(a)) + " and " + M("c = " + n(c));
  S acKo = M("a = " + n(a)) + ", " + M("c = " + n(c));
  S per = M("\\frac{2\\pi}{b} = " + period);
  S result = M("a + b + c = " + n(a + b + c));
  return exam(
      a + b + c,
      "For positive constants " + M("a") + ", " + M("b") + " and a constant " + M("c") + ", the function " + f +
          " has maximum " + M(n(a + c)) + ", minimum " + M(n(c - a)) + " and period " + M(period) + ". Find " +
          M("a + b + c") + ".",
      "두 양수 " + M("a") + ", " + M("b") + "와 상수 " + M("c") + "에 대하여 함수 " + f + "의 최댓값이 " + M(n(a + c)) +
          ", 최솟값이 " + M(n(c - a)) + ", 주기가 " + M(period) + "일 때, " + M("a + b + c") + "의 값은?",
      {facts + ", so " + ac + ".", "The period is " + per + ", so " + M("b = " + n(b)) + ".", "So " + result + "."},
      {factsKo + "이므로 " + acKo, "주기가 " + per + "이므로 " + M("b = " + n(b)), "따라서 " + result});
}

// Builds a quadratic in sin x whose two roots come from distinct rows, then adds every solution in
// [0, 2π).
ExamFields examTrigEquation(PracticeRandom& rnd) {
  struct Row {
    int twice;  // 2·sin x
    std::vector<int> sixths;
  };
  // Each row pairs 2·sin x with its solutions in [0, 2π) as multiples of π/6. For example 1 means
  // sin x = 1/2, with solutions π/6 and 5π/6.
  static const std::vector<Row> rows = {{2, {3}}, {-2, {9}}, {0, {0, 6}}, {1, {1, 5}}, {-1, {7, 11}}};
  int first = rnd.integer(0, 4);
  int second = rnd.integer(0, 3);
  // second is drawn from four values and moved past first, so the two rows always differ and their
  // solution lists never overlap.
  if (second >= first) second += 1;
  const Row& r1 = rows[size_t(first)];
  const Row& r2 = rows[size_t(second)];
  // 4sin²x − 4(s1 + s2)sin x + 4s1s2 with u = 2s: 4, −2(u1 + u2), u1·u2.
  int64_t c2 = 4, c1 = -2 * (r1.twice + r2.twice), c0 = int64_t(r1.twice) * r2.twice;
  // Divides out the common factor of the coefficients. For example rows 1 and 0 give 4, −2, 0,
  // which becomes 2 sin²x − sin x = 0.
  int64_t g = gcd64(gcd64(c2, c1), c0);
  if (g == 0) g = 1;
  c2 /= g;
  c1 /= g;
  c0 /= g;
  S eq = texTerms({{c2, "\\sin^{2}x"}, {c1, "\\sin x"}, {c0, ""}}) + " = 0";
  // The two solution lists are joined and sorted so they appear in increasing order.
  std::vector<int> all = r1.sixths;
  all.insert(all.end(), r2.sixths.begin(), r2.sixths.end());
  std::sort(all.begin(), all.end());
  int total = 0;
  S list;
  for (size_t k = 0; k < all.size(); ++k) {
    total += all[k];
    list += (k ? ", " : "") + piText(all[k], 6);
  }
  // The sum is reduced from sixths of π. For example rows 1 and −1 give 1 + 5 + 7 + 11 = 24
  // sixths, which is 4π, so the fraction 4/1 gives p + q = 5.
  ReducedFraction f = reduceFraction(total, 6);
  int64_t v = f.p + f.q;
  S values = M("\\sin x = " + texFraction(r1.twice, 2)) + " or " + M("\\sin x = " + texFraction(r2.twice, 2));
  S valuesKo = M("\\sin x = " + texFraction(r1.twice, 2)) + " 또는 " + M("\\sin x = " + texFraction(r2.twice, 2));
  S sum = M(piText(total, 6));
  S range = M("0 \\le x < 2\\pi");
  return exam(
      v, "On " + range + ", the sum of all solutions of " + M(eq) + " is " + M("\\frac{q}{p}\\pi") + ". " + kCoEn,
      range + "일 때, 방정식 " + M(eq) + "의 모든 해의 합은 " + M("\\frac{q}{p}\\pi") + "이다. " + M("p + q") +
          "의 값은? " + kCoKo,
      {"The equation factors into " + values + ".",
       "The solutions are " + M(list) + ", with sum " + sum + ", so " + M("p + q = " + n(v)) + "."},
      {"인수분해하면 " + valuesKo, "해는 " + M(list) + "이고 그 합은 " + sum + "이므로 " + M("p + q = " + n(v))});
}

namespace {

S angleText(int num, int den) {
  // num·π/den with the numerator written before π: "\frac{\pi}{3}", "\frac{2}{3}\pi".
  if (num == 1) return "\\frac{\\pi}{" + n(den) + "}";
  return "\\frac{" + n(num) + "}{" + n(den) + "}\\pi";
}

}  // namespace

// With cos(π/3) = 1/2 the −2bc·cos A term becomes −bc, and with cos(2π/3) = −1/2 it becomes +bc.
ExamFields examCosineLaw(PracticeRandom& rnd) {
  int b = rnd.integer(2, 8);
  int c = rnd.integer(2, 8);
  bool obtuse = rnd.integer(0, 1) == 1;
  S angle = obtuse ? angleText(2, 3) : angleText(1, 3);
  // For example b = 3, c = 5 give 9 + 25 + 15 = 49 for the obtuse angle and 19 for the acute one.
  int64_t v = obtuse ? b * b + c * c + b * c : b * b + c * c - b * c;
  S given =
      M(texSegment("AB") + " = " + n(c)) + ", " + M(texSegment("AC") + " = " + n(b)) + " and " + M("A = " + angle);
  S givenKo = M(texSegment("AB") + " = " + n(c)) + ", " + M(texSegment("AC") + " = " + n(b)) + ", " + M("A = " + angle);
  S bc2 = texSegment("BC") + "^{2}";
  S law = M(bc2 + " = " + n(b) + "^{2} + " + n(c) + "^{2} - 2 \\times " + n(b) + " \\times " + n(c) + " \\times \\cos" +
            angle);
  S cosValue = M("\\cos" + angle + " = " + (obtuse ? S("-\\frac{1}{2}") : S("\\frac{1}{2}")));
  return exam(v, "In triangle " + M("ABC") + ", " + given + ". Find " + M(bc2) + ".",
              "삼각형 " + M("ABC") + "에서 " + givenKo + "일 때, " + M(bc2) + "의 값은?",
              {"By the law of cosines, " + law + ".", cosValue + ", so " + M(bc2 + " = " + n(v)) + "."},
              {"코사인법칙에 의하여 " + law, cosValue + "이므로 " + M(bc2 + " = " + n(v))});
}

// An area of tπ means R² = t. BC = 2R sin A, so BC² = 4t·sin²A.
ExamFields examSineLaw(PracticeRandom& rnd) {
  int t = rnd.integer(2, 12);
  struct Angle {
    int num, den, k;
  };
  // k is 4·sin²A for each angle: 1 for π/6, 2 for π/4 and 3π/4, and 3 for π/3 and 2π/3. This makes
  // the answer k·t an integer.
  static const std::vector<Angle> angles = {{1, 6, 1}, {1, 4, 2}, {1, 3, 3}, {2, 3, 3}, {3, 4, 2}};
  Angle a = rnd.pick(angles);
  S angle = angleText(a.num, a.den);
  // For example t = 5 and A = π/3 give 3 × 5 = 15.
  int64_t v = int64_t(a.k) * t;
  S bc2 = texSegment("BC") + "^{2}";
  S radius = M("\\pi R^{2} = " + n(t) + "\\pi");
  S law = M(bc2 + " = 4R^{2}\\sin^{2}A = 4 \\times " + n(t) + " \\times " + texFraction(a.k, 4) + " = " + n(v));
  return exam(v,
              "The circumcircle of triangle " + M("ABC") + " has area " + M(n(t) + "\\pi") + " and " +
                  M("A = " + angle) + ". Find " + M(bc2) + ".",
              "삼각형 " + M("ABC") + "의 외접원의 넓이가 " + M(n(t) + "\\pi") + "이고 " + M("A = " + angle) +
                  "일 때, " + M(bc2) + "의 값은?",
              {"The circumradius " + M("R") + " satisfies " + radius + ", so " + M("R^{2} = " + n(t)) + ".",
               "By the law of sines " + M(texSegment("BC") + " = 2R\\sin A") + ", so " + law + "."},
              {"외접원의 반지름을 " + M("R") + "라 하면 " + radius + "이므로 " + M("R^{2} = " + n(t)),
               "사인법칙에 의하여 " + M(texSegment("BC") + " = 2R\\sin A") + "이므로 " + law});
}

// Splits a sum over 10 terms by linearity. The constant c contributes 10c.
ExamFields examSigmaRules(PracticeRandom& rnd) {
  int A = rnd.integer(5, 30);
  int B = rnd.integer(3, 20);
  int r = rnd.integer(1, 3);
  int i = rnd.integer(1, 3);
  int c = rnd.integer(-3, 3);
  // For example r = 2, A = 12, i = 1, B = 5, c = −3 give 24 − 5 − 30 = −11.
  int64_t v = int64_t(r) * A - int64_t(i) * B + 10 * c;
  S sigma = "\\sum_{k=1}^{10} ";
  S asked = sigma + "(" + texTerms({{r, "a_k"}, {-i, "b_k"}, {c, ""}}) + ")";
  S given = M(sigma + "a_k = " + n(A)) + " and " + M(sigma + "b_k = " + n(B));
  S givenKo = M(sigma + "a_k = " + n(A)) + ", " + M(sigma + "b_k = " + n(B));
  // The sign of c is moved onto the 10, so the constant term is written as ±10 times |c|. It is
  // left out entirely when c is 0.
  S expand = asked + " = " + n(r) + " \\times " + n(A) + " - " + n(i) + " \\times " + n(B) +
             (c == 0 ? S() : " " + texSigned(c < 0 ? -10 : 10) + " \\times " + n(c < 0 ? -c : c));
  return exam(v, "Given " + given + ", find " + M(asked) + ".", givenKo + "일 때, " + M(asked) + "의 값은?",
              {"By the rules of sums, " + M(expand) + ".", "So the value is " + M(n(v)) + "."},
              {"합의 성질에 의하여 " + M(expand), "따라서 구하는 값은 " + M(n(v))});
}

// Generates the sequence from one of two piecewise rules. Rule one halves even terms and adds m to
// odd ones. Rule two subtracts down at or above T and adds up below it. The question asks for one
// term or a partial sum, answered by listing terms.
ExamFields examRecurrence(PracticeRandom& rnd) {
  bool parity = rnd.integer(0, 1) == 1;
  int a1 = parity ? rnd.integer(3, 40) : rnd.integer(1, 12);
  int m = rnd.pick(std::vector<int>{1, 3, 5});
  int T = rnd.integer(5, 10);
  int down = rnd.integer(2, 5);
  int up = rnd.integer(1, 4);
  // Twenty terms cover every index asked. A single term uses u ≤ 20, or index 19 at most, and a
  // sum uses u ≤ 10.
  std::vector<int64_t> terms = {a1};
  // m is odd, so an odd term plus m is even and gets halved next. For example a1 = 5, m = 3 give
  // 5, 8, 4, 2, 1, 4, 2, 1, and so on.
  while (terms.size() < 20) {
    int64_t a = terms.back();
    if (parity) terms.push_back(a % 2 == 0 ? a / 2 : a + m);
    else terms.push_back(a >= T ? a - down : a + up);
  }
  bool sum = rnd.integer(0, 1) == 1;
  // A sum runs over at most 10 terms, and a single term is asked for at index 8 or higher.
  int u = sum ? rnd.integer(6, 10) : rnd.integer(8, 20);
  int64_t v = 0;
  if (sum)
    for (int k = 0; k < u; ++k) v += terms[size_t(k)];
  else v = terms[size_t(u - 1)];
  S rule = parity ? "a_{n+1} = \\begin{cases} \\frac{a_n}{2} & (a_n \\text{ even}) \\\\ a_n + " + n(m) +
                        " & (a_n \\text{ odd}) \\end{cases}"
                  : "a_{n+1} = \\begin{cases} a_n - " + n(down) + " & (a_n \\ge " + n(T) + ") \\\\ a_n + " + n(up) +
                        " & (a_n < " + n(T) + ") \\end{cases}";
  // Only the parity rule has wording that needs a Korean version. The threshold rule is reused as
  // written.
  S ruleKo = parity ? "a_{n+1} = \\begin{cases} \\frac{a_n}{2} & (a_n\\text{이 짝수}) \\\\ a_n + " + n(m) +
                          " & (a_n\\text{이 홀수}) \\end{cases}"
                    : rule;
  S asked = sum ? "\\sum_{k=1}^{" + n(u) + "} a_k" : "a_{" + n(u) + "}";
  S list;
  // Shows at most the first 12 terms and adds an ellipsis only when the asked index lies beyond
  // them. A sum never needs an ellipsis, since u ≤ 10.
  for (int k = 0; k < std::min(u, 12); ++k) list += (k ? ", " : "") + n(terms[size_t(k)]);
  if (u > 12) list += ", \\ldots";
  S result = M(asked + " = " + n(v));
  return exam(v,
              "The sequence " + M("\\{a_n\\}") + " has " + M("a_1 = " + n(a1)) + " and " + M(rule) +
                  " for every natural number " + M("n") + ". Find " + M(asked) + ".",
              "수열 " + M("\\{a_n\\}") + "이 " + M("a_1 = " + n(a1)) + "이고 모든 자연수 " + M("n") + "에 대하여 " +
                  M(ruleKo) + "를 만족시킬 때, " + M(asked) + "의 값은?",
              {"The terms are " + M(list) + ".", "So " + result + "."},
              {"항을 차례로 구하면 " + M(list), "따라서 " + result});
}

// Gives a_1 and S_r, where S_r = r·a + r(r − 1)/2·d. The reader solves for the integer d, then
// finds a_k = a + (k − 1)d.
ExamFields examArithSum(PracticeRandom& rnd) {
  int a = rnd.integer(-10, 10);
  int d = rnd.nonzero(-4, 4);
  int r = rnd.integer(4, 10);
  int k = rnd.integer(10, 20);
  // r(r − 1) is always even, so half is exact. For example a = 2, d = 3, r = 4 give half = 6 and
  // S_4 = 8 + 18 = 26, and then a_10 = 2 + 27 = 29.
  int64_t half = int64_t(r) * (r - 1) / 2;
  int64_t Sr = int64_t(r) * a + half * d;
  int64_t v = a + int64_t(k - 1) * d;
  S sr = "S_{" + n(r) + "}";
  S eq = M(sr + " = " + n(r) + " \\times " + par(a) + " + " + n(half) + "d = " + n(Sr));
  S result = M("a_{" + n(k) + "} = " + n(a) + " + " + n(k - 1) + " \\times " + par(d) + " = " + n(v));
  return exam(v,
              "An arithmetic sequence " + M("\\{a_n\\}") + " has " + M("a_1 = " + n(a)) +
                  ", and the sum of its first " + M(n(r)) + " terms is " + M(sr + " = " + n(Sr)) + ". Find " +
                  M("a_{" + n(k) + "}") + ".",
              "첫째항이 " + M(n(a)) + "인 등차수열 " + M("\\{a_n\\}") + "의 첫째항부터 제" + n(r) + "항까지의 합이 " +
                  M(sr + " = " + n(Sr)) + "일 때, " + M("a_{" + n(k) + "}") + "의 값은?",
              {"With common difference " + M("d") + ": " + eq + ", so " + M("d = " + n(d)) + ".", "So " + result + "."},
              {"공차를 " + M("d") + "라 하면 " + eq + "이므로 " + M("d = " + n(d)), "따라서 " + result});
}

// The ratio S_4/S_2 reveals r, and then a_5 = a·r⁴. For example r = 3, a = 2 give the ratio 10 and
// a_5 = 162.
ExamFields examGeoSum(PracticeRandom& rnd) {
  int r = rnd.pick(std::vector<int>{2, 3});
  int a = r == 2 ? rnd.integer(1, 8) : rnd.integer(1, 3);
  int64_t v = a * ipow(r, 4);
  S ratio = M("\\frac{S_4}{S_2} = " + n(1 + r * r));
  // Terms 3 and 4 are r² times terms 1 and 2, so S_4 = S_2 + r²S_2. A positive ratio picks the
  // positive root of r².
  S step = M("S_4 = S_2 + r^{2}S_2") + ", so " + M("\\frac{S_4}{S_2} = 1 + r^{2} = " + n(1 + r * r));
  S stepKo = M("S_4 = S_2 + r^{2}S_2") + "이므로 " + M("\\frac{S_4}{S_2} = 1 + r^{2} = " + n(1 + r * r));
  S result = M("a_5 = " + n(a) + " \\times " + n(r) + "^{4} = " + n(v));
  return exam(v,
              "A geometric sequence " + M("\\{a_n\\}") + " with a positive common ratio has " + M("a_1 = " + n(a)) +
                  " and " + ratio + ", where " + M("S_n") + " is the sum of its first " + M("n") + " terms. Find " +
                  M("a_5") + ".",
              "공비가 양수인 등비수열 " + M("\\{a_n\\}") + "의 첫째항부터 제" + M("n") + "항까지의 합을 " + M("S_n") +
                  "이라 하자. " + M("a_1 = " + n(a)) + ", " + ratio + "일 때, " + M("a_5") + "의 값은?",
              {step + " and " + M("r = " + n(r)) + ".", "So " + result + "."},
              {stepKo + "에서 " + M("r = " + n(r)), "따라서 " + result});
}

}  // namespace vellumo::exam_detail
