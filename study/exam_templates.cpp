// The exam-level templates: short-answer problems with points, an English and
// a Korean prompt, an integer answer and worked solution lines. Every piece of
// mathematics sits between "$$" delimiters. The draws of each template are
// part of the problem format (a problem is re-made from its seed), so they
// keep their order even where a later draw goes unused.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/bank.h"
#include "study/rational.h"

namespace vellumo {

namespace {

using S = std::string;
using Terms = std::vector<std::pair<int64_t, S>>;

S n(int64_t v) { return std::to_string(v); }
// A number as a factor: negative ones in brackets.
S par(int64_t v) { return v < 0 ? "(" + n(v) + ")" : n(v); }
S M(const S& tex) { return inlineMath(tex); }
int64_t ipow(int64_t b, int e) {
  int64_t r = 1;
  for (int k = 0; k < e; ++k) r *= b;
  return r;
}

// A sum of terms c·name ("" for a constant): "2a + 5d", "a - 3", "0".
S texTerms(const Terms& terms) {
  S out;
  for (const auto& [c, name] : terms) {
    if (c == 0) continue;
    int64_t m = c < 0 ? -c : c;
    S term = (m == 1 && !name.empty()) ? name : n(m) + name;
    if (out.empty()) out = (c < 0 ? "-" : "") + term;
    else out += (c < 0 ? " - " : " + ") + term;
  }
  return out.empty() ? "0" : out;
}

// "(x - 2)" as a factor, or "x" for a root at 0.
S factor(const S& v, int64_t root) { return root == 0 ? v : "(" + texShifted(v, root) + ")"; }

// A multiple of π: "0", "\pi", "3\pi", "\frac{7}{6}\pi".
S piText(int64_t num, int64_t den) {
  ReducedFraction f = reduceFraction(num, den);
  if (f.q == 0) return "0";
  if (f.p == 1) return (f.q == 1 ? S() : f.q == -1 ? S("-") : n(f.q)) + "\\pi";
  return texFraction(f.q, f.p) + "\\pi";
}

// "\frac{a}{b} = \frac{q}{p}", the second half left out when already reduced.
S fractionReduced(int64_t a, int64_t b) {
  S raw = "\\frac{" + n(a) + "}{" + n(b) + "}";
  S reduced = texFraction(a, b);
  return raw == reduced ? raw : raw + " = " + reduced;
}

ExamFields exam(double value, S en, S ko, std::vector<S> solEn, std::vector<S> solKo) {
  ExamFields f;
  f.value = value;
  f.prompt = {std::move(en), std::move(ko)};
  f.solution = {std::move(solEn), std::move(solKo)};
  return f;
}

const S kCoEn = kCoprimeInstructionEn;
const S kCoKo = kCoprimeInstructionKo;

// ================================================================ algebra

ExamFields examExponent(PracticeRandom& rnd) {
  int b = rnd.pick(std::vector<int>{2, 3});
  int k = b == 2 ? rnd.integer(1, 5) : rnd.integer(1, 3);
  int r = rnd.pick(std::vector<int>{2, 3, 4});
  int i = rnd.integer(1, k * r - 1);
  int a = k * r - i;
  S inside = i == 1 ? n(b) : n(b) + "^{" + n(i) + "}";
  S root = (r == 2 ? S("\\sqrt{") : "\\sqrt[" + n(r) + "]{") + inside + "}";
  S expr = root + " \\times " + n(b) + "^{" + texFraction(a, r) + "}";
  S asPower = root + " = " + n(b) + "^{" + texFraction(i, r) + "}";
  S sum = texFraction(i, r) + " + " + texFraction(a, r) + " = " + n(k);
  int64_t v = ipow(b, k);
  S result = n(b) + "^{" + n(k) + "} = " + n(v);
  return exam(v, "Find the value of " + M(expr) + ".", M(expr) + "의 값은?",
              {"Write the root as a power: " + M(asPower) + ".", "Add the exponents: " + M(sum) + ".",
               "So the value is " + M(result) + "."},
              {"거듭제곱근을 지수로 나타내면 " + M(asPower), "지수끼리 더하면 " + M(sum), "따라서 " + M(result)});
}

ExamFields examLog(PracticeRandom& rnd) {
  int b = rnd.pick(std::vector<int>{2, 3});
  int m = b == 2 ? rnd.pick(std::vector<int>{3, 5, 7}) : rnd.pick(std::vector<int>{2, 5, 7});
  int r = b == 2 ? rnd.integer(2, 6) : rnd.integer(2, 4);
  int i = rnd.integer(1, r);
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

ExamFields examArithmetic(PracticeRandom& rnd) {
  int a = rnd.integer(-10, 12);
  int d = rnd.nonzero(-5, 5);
  int i = rnd.integer(2, 4);
  int j = rnd.integer(i + 1, 7);
  int k = rnd.integer(1, 8);
  while (i + j == 2 * k || k == i || k == j) k = (k % 8) + 1;
  int s = rnd.integer(9, 15);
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
              {"첫째항을 " + M("a") + ", 공차를 " + M("d") + "라 하면 " + eq1 + ", " + eq2,
               "연립하여 풀면 " + solved, "따라서 " + result});
}

ExamFields examGeometric(PracticeRandom& rnd) {
  int r = rnd.pick(std::vector<int>{2, 3});
  int a = r == 2 ? rnd.integer(1, 6) : rnd.integer(1, 4);
  int64_t v = a * ipow(r, 4);
  S given = M("a_{2} = " + n(a * r)) + " and " + M("\\frac{a_{6}}{a_{4}} = " + n(r * r));
  S givenKo = M("a_{2} = " + n(a * r)) + ", " + M("\\frac{a_{6}}{a_{4}} = " + n(r * r));
  S ratio = M("\\frac{a_{6}}{a_{4}} = r^{2} = " + n(r * r));
  S result = M("a_{5} = a_{2} r^{3} = " + n(a * r) + " \\times " + n(r * r * r) + " = " + n(v));
  return exam(v,
              "For a geometric sequence " + M("\\{a_n\\}") + " of positive terms, " + given + ". Find " + M("a_{5}") + ".",
              "모든 항이 양수인 등비수열 " + M("\\{a_n\\}") + "에 대하여 " + givenKo + "일 때, " + M("a_{5}") + "의 값은?",
              {"With common ratio " + M("r") + ": " + ratio + " and " + M("r > 0") + ", so " + M("r = " + n(r)) + ".",
               "So " + result + "."},
              {"공비를 " + M("r") + "라 하면 " + ratio + "이고 " + M("r > 0") + "이므로 " + M("r = " + n(r)),
               "따라서 " + result});
}

ExamFields examSigma(PracticeRandom& rnd) {
  int k = rnd.integer(5, 10);
  int c = rnd.nonzero(-4, 4);
  bool square = rnd.integer(0, 1) == 1;
  int d = square ? 0 : rnd.integer(-5, 5);
  int64_t sumK = k * (k + 1) / 2;
  int64_t sumK2 = k * (k + 1) * (2 * k + 1) / 6;
  S sigma = "\\sum_{k=1}^{" + n(k) + "} ";
  S body = square ? texPolynomial({1, c, 0}, "k") : texPolynomial({c, d}, "k");
  S expr = sigma + "(" + body + ")";
  int64_t v;
  std::vector<S> en, ko;
  if (square) {
    v = sumK2 + c * sumK;
    S facts = M(sigma + "k^{2} = " + n(sumK2)) + " and " + M(sigma + "k = " + n(sumK));
    S total = M(n(sumK2) + " " + texSigned(c) + " \\times " + n(sumK) + " = " + n(v));
    en = {facts + ".", "So the sum is " + total + "."};
    ko = {M(sigma + "k^{2} = " + n(sumK2)) + ", " + M(sigma + "k = " + n(sumK)), "따라서 " + total};
  } else {
    v = c * sumK + d * k;
    S fact = M(sigma + "k = " + n(sumK));
    S total = M(n(c) + " \\times " + n(sumK) + " + " + n(k) + " \\times " + par(d) + " = " + n(v));
    en = {fact + ".", "So the sum is " + total + "."};
    ko = {fact, "따라서 " + total};
  }
  return exam(v, "Find the value of " + M(expr) + ".", M(expr) + "의 값은?", en, ko);
}

ExamFields examTrig(PracticeRandom& rnd) {
  struct Triple {
    int c, s, h;
  };
  static const std::vector<Triple> triples = {{3, 4, 5},  {4, 3, 5},  {5, 12, 13}, {12, 5, 13},
                                              {8, 15, 17}, {15, 8, 17}, {7, 24, 25}};
  Triple t = rnd.pick(triples);
  int quadrant = rnd.pick(std::vector<int>{2, 3, 4});
  bool asksTan = rnd.integer(0, 1) == 1;
  int cosSign = (quadrant == 2 || quadrant == 3) ? -1 : 1;
  int sinSign = quadrant == 2 ? 1 : -1;
  static const char* const ranges[] = {"", "", "\\frac{\\pi}{2} < \\theta < \\pi", "\\pi < \\theta < \\frac{3}{2}\\pi",
                                       "\\frac{3}{2}\\pi < \\theta < 2\\pi"};
  S range = ranges[quadrant];
  S sinText = texFraction(sinSign * t.s, t.h);
  S cosText = texFraction(cosSign * t.c, t.h);
  S asked = asksTan ? n(t.c) + "\\tan\\theta" : n(t.h) + "\\cos\\theta";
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
  return exam(v, "If " + given + ", find the value of " + M(asked) + ".",
              given + "일 때, " + M(asked) + "의 값은?", {line1, line2}, {line1Ko, line2Ko});
}

ExamFields examLogPair(PracticeRandom& rnd) {
  int t = rnd.integer(1, 5);
  int k = rnd.integer(0, 5);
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

ExamFields examExpGraph(PracticeRandom& rnd) {
  int a = rnd.integer(-3, 3);
  int b = rnd.integer(-5, 5);
  int r = rnd.integer(1, 4);
  int px = a + r;
  int64_t py = ipow(2, r) + b;
  S curve = M("y = 2^{x - a} + b");
  S asym = M("y = " + n(b));
  S point = M("(" + n(px) + ", " + n(py) + ")");
  S step = M("2^{" + n(px) + " - a} = " + n(ipow(2, r)) + " = 2^{" + n(r) + "}");
  S solveA = M(n(px) + " - a = " + n(r));
  return exam(a + b,
              "The graph of " + curve + " has the asymptote " + asym + " and passes through the point " + point +
                  ". Find " + M("a + b") + ".",
              "함수 " + curve + "의 그래프의 점근선이 " + asym + "이고 그래프가 점 " + point + "을 지날 때, " +
                  M("a + b") + "의 값은?",
              {"The asymptote is " + M("y = b") + ", so " + M("b = " + n(b)) + ".",
               "Then " + step + ", so " + solveA + " and " + M("a = " + n(a)) + ".",
               "So " + M("a + b = " + n(a + b)) + "."},
              {"점근선이 " + M("y = b") + "이므로 " + M("b = " + n(b)),
               step + "이므로 " + solveA + ", 즉 " + M("a = " + n(a)), "따라서 " + M("a + b = " + n(a + b))});
}

ExamFields examLogGraph(PracticeRandom& rnd) {
  int a = rnd.nonzero(-4, 4);
  int b = rnd.integer(-4, 4);
  int r = rnd.integer(1, 4);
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

ExamFields examExpEquation(PracticeRandom& rnd) {
  int t = rnd.integer(0, 3);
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

ExamFields examLogInequality(PracticeRandom& rnd) {
  int b = rnd.pick(std::vector<int>{2, 3});
  int k = rnd.integer(-5, 5);
  int r = rnd.integer(0, 1);
  int i = b == 2 ? rnd.integer(r + 1, 5) : rnd.integer(r + 1, 3);
  int64_t lo = ipow(b, r) + k;
  int64_t hi = ipow(b, i) + k;
  int64_t v = ipow(b, i) - ipow(b, r) + 1;
  S shifted = texShifted("x", k);
  S ineq = n(r) + " \\le \\log_{" + n(b) + "}(" + shifted + ") \\le " + n(i);
  S step = n(b) + "^{" + n(r) + "} \\le " + shifted + " \\le " + n(b) + "^{" + n(i) + "}";
  S range = n(lo) + " \\le x \\le " + n(hi);
  S count = n(hi) + " - " + par(lo) + " + 1 = " + n(v);
  return exam(v, "Find the number of integers " + M("x") + " satisfying " + M(ineq) + ".",
              "부등식 " + M(ineq) + "을 만족시키는 정수 " + M("x") + "의 개수는?",
              {"The inequality means " + M(step) + ", so " + M(range) + ".",
               "So there are " + M(count) + " integers."},
              {"주어진 부등식에서 " + M(step) + "이므로 " + M(range), "따라서 정수의 개수는 " + M(count)});
}

ExamFields examTrigGraph(PracticeRandom& rnd) {
  int a = rnd.integer(1, 5);
  int b = rnd.integer(1, 4);
  int c = rnd.integer(-3, 3);
  static const char* const periods[] = {"", "2\\pi", "\\pi", "\\frac{2}{3}\\pi", "\\frac{\\pi}{2}"};
  S period = periods[b];
  S f = M("f(x) = a\\sin bx + c");
  S facts = M("a + c = " + n(a + c)) + " and " + M("c - a = " + n(c - a));
  S factsKo = M("a + c = " + n(a + c)) + ", " + M("c - a = " + n(c - a));
  S ac = M("a = " + n(a)) + " and " + M("c = " + n(c));
  S acKo = M("a = " + n(a)) + ", " + M("c = " + n(c));
  S per = M("\\frac{2\\pi}{b} = " + period);
  S result = M("a + b + c = " + n(a + b + c));
  return exam(a + b + c,
              "For positive constants " + M("a") + ", " + M("b") + " and a constant " + M("c") + ", the function " + f +
                  " has maximum " + M(n(a + c)) + ", minimum " + M(n(c - a)) + " and period " + M(period) +
                  ". Find " + M("a + b + c") + ".",
              "두 양수 " + M("a") + ", " + M("b") + "와 상수 " + M("c") + "에 대하여 함수 " + f + "의 최댓값이 " +
                  M(n(a + c)) + ", 최솟값이 " + M(n(c - a)) + ", 주기가 " + M(period) + "일 때, " +
                  M("a + b + c") + "의 값은?",
              {facts + ", so " + ac + ".", "The period is " + per + ", so " + M("b = " + n(b)) + ".",
               "So " + result + "."},
              {factsKo + "이므로 " + acKo, "주기가 " + per + "이므로 " + M("b = " + n(b)), "따라서 " + result});
}

ExamFields examTrigEquation(PracticeRandom& rnd) {
  struct Row {
    int twice;  // 2·sin x
    std::vector<int> sixths;
  };
  static const std::vector<Row> rows = {{2, {3}}, {-2, {9}}, {0, {0, 6}}, {1, {1, 5}}, {-1, {7, 11}}};
  int first = rnd.integer(0, 4);
  int second = rnd.integer(0, 3);
  if (second >= first) second += 1;
  const Row& r1 = rows[size_t(first)];
  const Row& r2 = rows[size_t(second)];
  // 4sin²x − 4(s1 + s2)sin x + 4s1s2 with u = 2s: 4, −2(u1 + u2), u1·u2.
  int64_t c2 = 4, c1 = -2 * (r1.twice + r2.twice), c0 = int64_t(r1.twice) * r2.twice;
  int64_t g = gcd64(gcd64(c2, c1), c0);
  if (g == 0) g = 1;
  c2 /= g;
  c1 /= g;
  c0 /= g;
  S eq = texTerms({{c2, "\\sin^{2}x"}, {c1, "\\sin x"}, {c0, ""}}) + " = 0";
  std::vector<int> all = r1.sixths;
  all.insert(all.end(), r2.sixths.begin(), r2.sixths.end());
  std::sort(all.begin(), all.end());
  int total = 0;
  S list;
  for (size_t k = 0; k < all.size(); ++k) {
    total += all[k];
    list += (k ? ", " : "") + piText(all[k], 6);
  }
  ReducedFraction f = reduceFraction(total, 6);
  int64_t v = f.p + f.q;
  S values = M("\\sin x = " + texFraction(r1.twice, 2)) + " or " + M("\\sin x = " + texFraction(r2.twice, 2));
  S valuesKo = M("\\sin x = " + texFraction(r1.twice, 2)) + " 또는 " + M("\\sin x = " + texFraction(r2.twice, 2));
  S sum = M(piText(total, 6));
  S range = M("0 \\le x < 2\\pi");
  return exam(v,
              "On " + range + ", the sum of all solutions of " + M(eq) + " is " + M("\\frac{q}{p}\\pi") + ". " + kCoEn,
              range + "일 때, 방정식 " + M(eq) + "의 모든 해의 합은 " + M("\\frac{q}{p}\\pi") + "이다. " + M("p + q") +
                  "의 값은? " + kCoKo,
              {"The equation factors into " + values + ".",
               "The solutions are " + M(list) + ", with sum " + sum + ", so " + M("p + q = " + n(v)) + "."},
              {"인수분해하면 " + valuesKo, "해는 " + M(list) + "이고 그 합은 " + sum + "이므로 " + M("p + q = " + n(v))});
}

S angleText(int num, int den) {
  // num·π/den with the numerator written before π: "\frac{\pi}{3}", "\frac{2}{3}\pi".
  if (num == 1) return "\\frac{\\pi}{" + n(den) + "}";
  return "\\frac{" + n(num) + "}{" + n(den) + "}\\pi";
}

ExamFields examCosineLaw(PracticeRandom& rnd) {
  int b = rnd.integer(2, 8);
  int c = rnd.integer(2, 8);
  bool obtuse = rnd.integer(0, 1) == 1;
  S angle = obtuse ? angleText(2, 3) : angleText(1, 3);
  int64_t v = obtuse ? b * b + c * c + b * c : b * b + c * c - b * c;
  S given = M(texSegment("AB") + " = " + n(c)) + ", " + M(texSegment("AC") + " = " + n(b)) + " and " +
            M("A = " + angle);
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

ExamFields examSineLaw(PracticeRandom& rnd) {
  int t = rnd.integer(2, 12);
  struct Angle {
    int num, den, k;
  };
  static const std::vector<Angle> angles = {{1, 6, 1}, {1, 4, 2}, {1, 3, 3}, {2, 3, 3}, {3, 4, 2}};
  Angle a = rnd.pick(angles);
  S angle = angleText(a.num, a.den);
  int64_t v = int64_t(a.k) * t;
  S bc2 = texSegment("BC") + "^{2}";
  S radius = M("\\pi R^{2} = " + n(t) + "\\pi");
  S law = M(bc2 + " = 4R^{2}\\sin^{2}A = 4 \\times " + n(t) + " \\times " + texFraction(a.k, 4) + " = " + n(v));
  return exam(v,
              "The circumcircle of triangle " + M("ABC") + " has area " + M(n(t) + "\\pi") + " and " +
                  M("A = " + angle) + ". Find " + M(bc2) + ".",
              "삼각형 " + M("ABC") + "의 외접원의 넓이가 " + M(n(t) + "\\pi") + "이고 " + M("A = " + angle) + "일 때, " +
                  M(bc2) + "의 값은?",
              {"The circumradius " + M("R") + " satisfies " + radius + ", so " + M("R^{2} = " + n(t)) + ".",
               "By the law of sines " + M(texSegment("BC") + " = 2R\\sin A") + ", so " + law + "."},
              {"외접원의 반지름을 " + M("R") + "라 하면 " + radius + "이므로 " + M("R^{2} = " + n(t)),
               "사인법칙에 의하여 " + M(texSegment("BC") + " = 2R\\sin A") + "이므로 " + law});
}

ExamFields examSigmaRules(PracticeRandom& rnd) {
  int A = rnd.integer(5, 30);
  int B = rnd.integer(3, 20);
  int r = rnd.integer(1, 3);
  int i = rnd.integer(1, 3);
  int c = rnd.integer(-3, 3);
  int64_t v = int64_t(r) * A - int64_t(i) * B + 10 * c;
  S sigma = "\\sum_{k=1}^{10} ";
  S asked = sigma + "(" + texTerms({{r, "a_k"}, {-i, "b_k"}, {c, ""}}) + ")";
  S given = M(sigma + "a_k = " + n(A)) + " and " + M(sigma + "b_k = " + n(B));
  S givenKo = M(sigma + "a_k = " + n(A)) + ", " + M(sigma + "b_k = " + n(B));
  S expand = asked + " = " + n(r) + " \\times " + n(A) + " - " + n(i) + " \\times " + n(B) +
             (c == 0 ? S() : " " + texSigned(c < 0 ? -10 : 10) + " \\times " + n(c < 0 ? -c : c));
  return exam(v, "Given " + given + ", find " + M(asked) + ".",
              givenKo + "일 때, " + M(asked) + "의 값은?",
              {"By the rules of sums, " + M(expand) + ".", "So the value is " + M(n(v)) + "."},
              {"합의 성질에 의하여 " + M(expand), "따라서 구하는 값은 " + M(n(v))});
}

ExamFields examRecurrence(PracticeRandom& rnd) {
  bool parity = rnd.integer(0, 1) == 1;
  int a1 = parity ? rnd.integer(3, 40) : rnd.integer(1, 12);
  int m = rnd.pick(std::vector<int>{1, 3, 5});
  int T = rnd.integer(5, 10);
  int down = rnd.integer(2, 5);
  int up = rnd.integer(1, 4);
  std::vector<int64_t> terms = {a1};
  while (terms.size() < 20) {
    int64_t a = terms.back();
    if (parity) terms.push_back(a % 2 == 0 ? a / 2 : a + m);
    else terms.push_back(a >= T ? a - down : a + up);
  }
  bool sum = rnd.integer(0, 1) == 1;
  int u = sum ? rnd.integer(6, 10) : rnd.integer(8, 20);
  int64_t v = 0;
  if (sum)
    for (int k = 0; k < u; ++k) v += terms[size_t(k)];
  else
    v = terms[size_t(u - 1)];
  S rule = parity ? "a_{n+1} = \\begin{cases} \\frac{a_n}{2} & (a_n \\text{ even}) \\\\ a_n + " + n(m) +
                        " & (a_n \\text{ odd}) \\end{cases}"
                  : "a_{n+1} = \\begin{cases} a_n - " + n(down) + " & (a_n \\ge " + n(T) + ") \\\\ a_n + " + n(up) +
                        " & (a_n < " + n(T) + ") \\end{cases}";
  S ruleKo = parity ? "a_{n+1} = \\begin{cases} \\frac{a_n}{2} & (a_n\\text{이 짝수}) \\\\ a_n + " + n(m) +
                          " & (a_n\\text{이 홀수}) \\end{cases}"
                    : rule;
  S asked = sum ? "\\sum_{k=1}^{" + n(u) + "} a_k" : "a_{" + n(u) + "}";
  S list;
  for (int k = 0; k < std::min(u, 12); ++k) list += (k ? ", " : "") + n(terms[size_t(k)]);
  if (u > 12) list += ", \\ldots";
  S result = M(asked + " = " + n(v));
  return exam(v,
              "The sequence " + M("\\{a_n\\}") + " has " + M("a_1 = " + n(a1)) + " and " + M(rule) + " for every natural number " +
                  M("n") + ". Find " + M(asked) + ".",
              "수열 " + M("\\{a_n\\}") + "이 " + M("a_1 = " + n(a1)) + "이고 모든 자연수 " + M("n") + "에 대하여 " +
                  M(ruleKo) + "를 만족시킬 때, " + M(asked) + "의 값은?",
              {"The terms are " + M(list) + ".", "So " + result + "."},
              {"항을 차례로 구하면 " + M(list), "따라서 " + result});
}

ExamFields examArithSum(PracticeRandom& rnd) {
  int a = rnd.integer(-10, 10);
  int d = rnd.nonzero(-4, 4);
  int r = rnd.integer(4, 10);
  int k = rnd.integer(10, 20);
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

ExamFields examGeoSum(PracticeRandom& rnd) {
  int r = rnd.pick(std::vector<int>{2, 3});
  int a = r == 2 ? rnd.integer(1, 8) : rnd.integer(1, 3);
  int64_t v = a * ipow(r, 4);
  S ratio = M("\\frac{S_4}{S_2} = " + n(1 + r * r));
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
  return exam(v, "The constants " + M("a") + " and " + M("b") + " satisfy " + M(lim) + ". Find " + M("a + b") + ".",
              "두 상수 " + M("a") + ", " + M("b") + "에 대하여 " + M(lim) + "일 때, " + M("a + b") + "의 값은?",
              {"The denominator tends to 0 and the limit is finite, so the numerator is 0 at " + M("x = " + n(t)) +
                   ": " + M(zero) + ".",
               "Then " + M(factored) + ", and the limit is " + M(limit) + ".",
               "So " + result + " and " + M("a + b = " + n(v)) + "."},
              {"분모가 0으로 가고 극한값이 존재하므로 " + M("x = " + n(t)) + "에서 분자가 0이다: " + M(zero),
               "그러면 " + M(factored) + "이고 극한값은 " + M(limit),
               "따라서 " + result + "이고 " + M("a + b = " + n(v))});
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
  return exam(v,
              "Find the " + M("y") + "-intercept of the tangent line to the curve " + curve + " at the point " + point +
                  ".",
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
    return exam(v, "Find the value of " + M(integral) + ".", M(integral) + "의 값은?",
                {"An antiderivative is " + M(anti) + ".",
                 "Its value at " + M("x = " + n(t)) + " minus its value at " + M("x = 0") + " gives " +
                     M(integral + " = " + n(v)) + "."},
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
  return exam(v, "Find the value of " + M(integral) + ".", M(integral) + "의 값은?",
              {"The odd-power terms integrate to 0 on " + M("[" + n(-t) + ", " + n(t) + "]") + ", leaving " + M(even) +
                   ".",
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
  return exam(a, "The function " + M(f) + " is continuous for all real " + M("x") + ". Find the constant " + M("a") + ".",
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
  return exam(v,
              "A cubic polynomial " + M("f(x)") + " satisfies " + M(l1) + " and " + M(l2) + ". Find " +
                  M("f(" + n(x0) + ")") + ".",
              "삼차함수 " + M("f(x)") + "가 " + M(l1) + ", " + M(l2) + "를 만족시킬 때, " + M("f(" + n(x0) + ")") +
                  "의 값은?",
              {"The first limit gives " + general + ".",
               "The second needs " + M("f(0) = 0") + ", so " + M("b = 0") + ", and then " + M("a = " + n(q)) + ".",
               "So " + found + " and " + M("f(" + n(x0) + ") = " + n(v)) + "."},
              {"첫 번째 극한에서 " + general, "두 번째 극한에서 " + M("f(0) = 0") + "이므로 " + M("b = 0") + ", " +
                                                  M("a = " + n(q)),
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
  S f = "f(x) = \\begin{cases} x^{2} + ax + b & (x < " + n(t) + ") \\\\ " + texTerms({{k, "x"}}) + " & (x \\ge " + n(t) +
        ") \\end{cases}";
  S slope = M(texTerms({{2 * t, ""}, {1, "a"}}) + " = " + n(k));
  S value = M(texTerms({{t * t, ""}, {t, "a"}, {1, "b"}}) + " = " + n(k * t));
  return exam(a + b,
              "The function " + M(f) + " is differentiable for all real " + M("x") + ". Find " + M("a + b") + ".",
              "함수 " + M(f) + "가 실수 전체의 집합에서 미분가능할 때, " + M("a + b") + "의 값은?",
              {"Matching slopes at " + M("x = " + n(t)) + ": " + slope + ", so " + M("a = " + n(a)) + ".",
               "Matching values: " + value + ", so " + M("b = " + n(b)) + ".",
               "So " + M("a + b = " + n(a + b)) + "."},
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
  return exam(v,
              "Find the number of integers " + M("a") + " for which " + f + " is increasing on the whole real line.",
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
    lastKo = "세 실근을 가지려면 " + M(n(gs) + " < -k < " + n(gt)) + ", 즉 " + range + "이므로 정수의 개수는 " +
             M(n(v));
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
  S result = M("f(x) = " + texPolynomial({t, int64_t(k) * r, i})) ;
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
  return exam(v,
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
  return exam(v, "Find the area of the region enclosed by the curve " + curve + " and the line " + line + ".",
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
  return exam(v, "A tangent line to the curve " + curve + " passes through the point " + point + ". Find its slope.",
              "점 " + point + "에서 곡선 " + curve + "에 그은 접선의 기울기는?",
              {"The tangent at " + M("x = a") + " is " + tangent + ", which meets " + M("x = 0") + " at " +
                   M("y = " + meet) + ".",
               M(meet + " = " + n(py)) + " gives " + M("a = " + n(t)) + ", so the slope is " + M("3a^{2} = " + n(v)) +
                   "."},
              {M("x = a") + "에서의 접선은 " + tangent + "이고, " + M("x = 0") + "일 때 " + M("y = " + meet),
               M(meet + " = " + n(py)) + "에서 " + M("a = " + n(t)) + "이므로 기울기는 " + M("3a^{2} = " + n(v))});
}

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
  S res = M("f'(x) = " + texPolynomial({3, 0, t})) ;
  S value = M("\\frac{1}{g'(" + n(fr) + ")} = f'(" + n(r) + ") = " + n(v));
  return exam(v, "For " + f + ", let " + M("g") + " be the inverse function of " + M("f") + ". Find " + asked + ".",
              "함수 " + f + "의 역함수를 " + M("g") + "라 할 때, " + asked + "의 값은?",
              {l1 + ", so " + inv + ".", res + ", so " + value + "."},
              {l1 + "이므로 " + inv, res + "이므로 " + value});
}

// ================================================================ stats

ExamFields examArrangements(PracticeRandom& rnd) {
  static const std::vector<std::vector<int>> counts = {{2, 2, 1}, {3, 2, 1}, {2, 2, 2}, {3, 1, 1},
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
  return exam(v, "Find the constant term in the expansion of " + M(expr) + ".",
              M(expr) + "의 전개식에서 상수항은?",
              {"The general term is " + general + ", constant when " + M("r = " + n(h)) + ".",
               "So the constant term is " + value + "."},
              {"일반항은 " + general + "이고 " + M("r = " + n(h)) + "일 때 상수항이다.", "따라서 상수항은 " + value});
}

ExamFields examRepeatedCombination(PracticeRandom& rnd) {
  int k = rnd.pick(std::vector<int>{3, 4});
  bool natural = rnd.integer(0, 1) == 1;
  int i = k == 3 ? (natural ? rnd.integer(6, 14) : rnd.integer(4, 14)) : (natural ? rnd.integer(6, 10) : rnd.integer(3, 10));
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
    S value = M("{}_{" + n(k) + "}\\mathrm{H}_{" + n(i) + "} = \\binom{" + n(i + k - 1) + "}{" + n(k - 1) + "} = " + n(v));
    en = {"This is choosing " + M(n(i)) + " from " + M(n(k)) + " kinds with repetition.", "The count is " + value + "."};
    ko = {"서로 다른 " + M(n(k)) + "개에서 " + M(n(i)) + "개를 택하는 중복조합이므로", "순서쌍의 개수는 " + value};
  }
  return exam(v,
              "Find the number of " + tuples + M(vars) + " of " + (natural ? "natural numbers" : "non-negative integers") +
                  " with " + M(eq) + ".",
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
  return exam(v,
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
  S var = M("\\mathrm{V}(X) = " + n(trials) + " \\times \\frac{1}{" + n(t) + "} \\times \\frac{" + n(t - 1) + "}{" + n(t) +
            "} = " + n(V));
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
  S value = M("\\mathrm{E}(X^{2}) = \\mathrm{V}(X) + \\{\\mathrm{E}(X)\\}^{2} = " + n(V) + " + " + n(E * E) + " = " + n(v));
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
  return table;
}

}  // namespace vellumo
