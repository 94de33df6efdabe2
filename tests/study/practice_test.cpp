/*
 * Checks the seeded random source used for practice problems, the TeX text and exact integer
 * helpers, and how checkAnswer judges typed answers for exam, equation, derivative and integral
 * problems. The random tests pin exact draw values for fixed seeds, so any change to how the state
 * advances or how a draw is formed breaks them. The answer tests build problems with a local
 * helper that parses the target expressions. They then pass tables of typed strings through a
 * shared checker, which compares "correct" or the verdict's reason with the expected word.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser.h"
#include "study/practice.h"

namespace vellumo {
namespace {

// Each draw advances the state, so three draws from one seed give three different values, and the
// same seed must always replay them.
TEST(PracticeRandom, Mulberry32Sequence) {
  PracticeRandom zero(0);
  EXPECT_DOUBLE_EQ(zero.draw(), 0.26642920868471265);
  EXPECT_DOUBLE_EQ(zero.draw(), 0.0003297457005828619);
  EXPECT_DOUBLE_EQ(zero.draw(), 0.2232720274478197);

  PracticeRandom other(123456789);
  EXPECT_DOUBLE_EQ(other.draw(), 0.2577907438389957);
  EXPECT_DOUBLE_EQ(other.draw(), 0.9707721115555614);

  // A seed is taken as an unsigned 32-bit number.
  PracticeRandom wrapped(int64_t(1) << 32);
  // 2^32 reduces to 0 as an unsigned 32-bit number, so this first draw must equal seed 0's first
  // draw.
  EXPECT_DOUBLE_EQ(wrapped.draw(), 0.26642920868471265);
}

TEST(PracticeRandom, IntegerNonzeroAndPick) {
  PracticeRandom a(0), b(0);
  // Even when the range holds a single value, integer must advance the state like a draw;
  // otherwise a and b would fall out of step and their next draws would differ.
  EXPECT_EQ(a.integer(1, 1), 1);  // still consumes a draw
  b.draw();
  EXPECT_DOUBLE_EQ(a.draw(), b.draw());

  PracticeRandom r(42);
  std::vector<int> seen(13, 0);
  // 2000 draws over the 12 allowed values are expected to hit every nonzero value at least once,
  // never return 0 and never leave [-6, 6].
  for (int k = 0; k < 2000; ++k) {
    int v = r.nonzero(-6, 6);
    ASSERT_GE(v, -6);
    ASSERT_LE(v, 6);
    ASSERT_NE(v, 0);
    // v + 6 maps -6..6 onto indexes 0..12; index 6, for zero, stays empty.
    seen[size_t(v + 6)]++;
  }
  for (int v = -6; v <= 6; ++v)
    if (v != 0) EXPECT_GT(seen[size_t(v + 6)], 0) << v;

  // int(a, b) = a + floor(draw * (b - a + 1)).
  PracticeRandom c(7), d(7);
  // d replays c's first draw so u can recompute the expected result; the range -3..5 holds 9
  // values, so u = 0.5 would give -3 + int(4.5) = 1.
  double u = d.draw();
  EXPECT_EQ(c.integer(-3, 5), -3 + int(u * 9));
  const std::vector<std::string> names = {"sin", "cos", "exp", "ln"};
  PracticeRandom e(7);
  // pick takes the same floor(draw * size) index, so with four names the index is int(u * 4).
  EXPECT_EQ(e.pick(names), names[size_t(u * 4)]);
  PracticeRandom f(7);
  EXPECT_EQ(f.pick({2, 3, 4}), std::vector<int>({2, 3, 4})[size_t(u * 3)]);
  // An empty list has nothing to choose, and pick is expected to throw std::logic_error.
  EXPECT_THROW(f.pick(std::vector<int>{}), std::logic_error);
}

TEST(PracticeText, Helpers) {
  // Coefficients run from the highest power down to the constant: {1, -3, 0, 2} is x^3 - 3x^2 + 0x
  // + 2. Zero terms are dropped, a coefficient of 1 is hidden, negatives become subtraction, and
  // leading zeros are skipped, as in {0, -1, -1}.
  EXPECT_EQ(texPolynomial({1, -3, 0, 2}), "x^{3} - 3x^{2} + 2");
  EXPECT_EQ(texPolynomial({-1, 0, 1}, "t"), "-t^{2} + 1");
  EXPECT_EQ(texPolynomial({0, -1, -1}), "-x - 1");
  EXPECT_EQ(texPolynomial({0, 0}), "0");
  EXPECT_EQ(texPolynomial({5}), "5");
  EXPECT_EQ(texPolynomial({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), "2x^{11} + 1");
  EXPECT_EQ(texShifted("x", 0), "x");
  // texShifted writes the variable minus the shift, turns a negative shift into a plus and omits a
  // zero shift.
  EXPECT_EQ(texShifted("x", 2), "x - 2");
  EXPECT_EQ(texShifted("x", -3), "x + 3");
  EXPECT_EQ(texSigned(-3), "- 3");
  EXPECT_EQ(texSigned(4), "+ 4");
  // texFraction divides out the gcd, moves any sign to the front and collapses to an integer when
  // the denominator divides: 6/36 becomes 1/6, 4/-6 becomes -2/3 and 12/4 becomes 3.
  EXPECT_EQ(texFraction(6, 36), "\\frac{1}{6}");
  EXPECT_EQ(texFraction(-4, 3), "-\\frac{4}{3}");
  EXPECT_EQ(texFraction(4, -6), "-\\frac{2}{3}");
  EXPECT_EQ(texFraction(12, 4), "3");
  EXPECT_EQ(texFraction(0, 5), "0");
  EXPECT_EQ(texSegment("AB"), "\\overline{AB}");
  EXPECT_EQ(inlineMath("x^{2}"), "$$x^{2}$$");
  EXPECT_EQ(binomialInt(5, 2), 10);
  EXPECT_EQ(binomialInt(10, 0), 1);
  // binomialInt gives 0 when k is negative or above n; C(30, 15) checks an exact result at that
  // size.
  EXPECT_EQ(binomialInt(4, 5), 0);
  EXPECT_EQ(binomialInt(4, -1), 0);
  EXPECT_EQ(binomialInt(30, 15), 155117520);
  EXPECT_EQ(factorialInt(0), 1);
  EXPECT_EQ(factorialInt(6), 720);
  // reduceFraction(6, 36) gives q = 1 and p = 6, that is 1/6 with q on top; for 3/-9 the sign
  // moves to q, giving -1/3.
  ReducedFraction f = reduceFraction(6, 36);
  EXPECT_EQ(f.q, 1);
  EXPECT_EQ(f.p, 6);
  f = reduceFraction(3, -9);
  EXPECT_EQ(f.q, -1);
  EXPECT_EQ(f.p, 3);
}

// Builds a problem of the given topic whose targets are parsed expressions: an equation here gets
// a left and a right side, and a derivative or integral gets one function.
PracticeProblem problem(const std::string& topic, std::vector<std::string> target) {
  PracticeProblem p;
  p.topic = topic;
  for (const auto& t : target) p.target.push_back(parseExpression(t));
  return p;
}

struct AnswerCase {
  const char* typed;
  const char* verdict;  // "correct" or the reason
};

// For each typed string the checker requires the expected verdict, and it requires that a reason
// is present exactly when the answer is not correct; the typed text is printed on failure.
void expectVerdicts(const PracticeProblem& p, const std::vector<AnswerCase>& cases) {
  for (const auto& c : cases) {
    PracticeVerdict v = checkAnswer(p, c.typed);
    EXPECT_EQ(v.correct ? std::string("correct") : v.reason.value_or("<none>"), c.verdict) << c.typed;
    EXPECT_EQ(v.correct, !v.reason.has_value()) << c.typed;
  }
}

// Exam answers are compared with p.value as a number. An "x =" prefix, arithmetic and a tiny
// rounding difference still pass. An unknown name gives "names", and incomplete, bracketed,
// non-real or trailing-condition input gives "unreadable".
TEST(CheckAnswer, Exam) {
  PracticeProblem p = problem("algebra", {});
  p.value = 8;
  expectVerdicts(p, {
                        {"", "empty"},
                        {"   ", "empty"},
                        {"8", "correct"},
                        {"x = 8", "correct"},
                        {"2^3", "correct"},
                        {"8.0000000001", "correct"},
                        {"7", "wrong"},
                        {"q", "names"},
                        {"8 +", "unreadable"},
                        {"[8]", "unreadable"},
                        {"sqrt(-1)", "unreadable"},
                        {"8 {x > 0}", "unreadable"},
                    });
}

TEST(CheckAnswer, Equation) {
  PracticeProblem p = problem("equation", {"x^2 - 5x + 6", "0"});
  p.solutions = {2, 3};
  // Solutions may be joined by "or", commas, a Korean separator or a braced set, in any order, and
  // repeats collapse. A wrong number of distinct values gives "count", while the right count with
  // a wrong value gives "wrong". A chained equality such as x = 3 = 6/2 is still read.
  expectVerdicts(p, {
                        {"x = 2 or x = 3", "correct"},
                        {"x = 3, x = 2", "correct"},
                        {"x = 2 또는 x = 3", "correct"},
                        {"{2; 3}", "correct"},
                        {"2, 2, 3", "correct"},
                        {"x = 2", "count"},
                        {"2, 3, 4", "count"},
                        {"x = 2, x = 4", "wrong"},
                        {"x = 2, x = 3 +", "unreadable"},
                        {"x = 2, y", "unreadable"},
                        {"x = 2, x = 3 = 6/2", "correct"},
                    });
  PracticeProblem frac = problem("equation", {"3x^2 - x", "0"});
  // 0.333 is rejected as a value for 1/3, so the match is tighter than three decimals, while the
  // typed fraction 1/3 matches.
  frac.solutions = {0, 1.0 / 3.0};
  expectVerdicts(frac, {{"x = 0, x = 1/3", "correct"}, {"0, 0.333", "wrong"}});
}

TEST(CheckAnswer, Derivative) {
  PracticeProblem p = problem("derivative", {"x^3*sin(x)"});
  // The typed answer must match the derivative of x^3 sin(x). A "y' =" prefix is allowed and a
  // missing term is "wrong"; a variable other than x or an unknown function gives "names".
  expectVerdicts(p, {
                        {"3x^2 sin(x) + x^3 cos(x)", "correct"},
                        {"y' = 3x^2*sin(x) + x^3*cos(x)", "correct"},
                        {"3x^2 sin(x)", "wrong"},
                        {"3y^2", "names"},
                        {"3x^2 sin(x) +", "unreadable"},
                        {"foo(x)", "names"},
                    });
}

TEST(CheckAnswer, Integral) {
  PracticeProblem p = problem("integral", {"2x*cos(x^2)"});
  // An antiderivative may differ by any constant, written as "+ C" or as a number, but any other
  // name still gives "names".
  expectVerdicts(p, {
                        {"sin(x^2)", "correct"},
                        {"sin(x^2) + C", "correct"},
                        {"sin(x^2)+C", "correct"},
                        {"sin(x^2) + 5", "correct"},
                        {"cos(x^2)", "wrong"},
                        {"sin(x^2) + y", "names"},
                    });
  // Only points where both functions are finite count.
  PracticeProblem inv = problem("integral", {"1/x"});
  // ln(2x) differs from ln(x) only by the constant ln 2, so it passes; ln(x^2) has derivative 2/x
  // and fails.
  expectVerdicts(inv, {{"ln(x) + C", "correct"}, {"ln(2x)", "correct"}, {"ln(x^2)", "wrong"}});
  // Fewer than three usable points cannot confirm anything.
  PracticeProblem none = problem("integral", {"1/x"});
  expectVerdicts(none, {{"sqrt(x - 2.5)", "wrong"}});
}

}  // namespace
}  // namespace vellumo
