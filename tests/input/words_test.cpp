/*
 * Tests the translation of spoken requests into calculator lines. Tables of English and Korean
 * sentences go to wordsToMath, and for each one the produced text and its ok flag are compared.
 * englishTerms and koreanTerms are checked on their own; they give the term string that still
 * awaits the parse check. hasHangul is checked on Hangul, Latin and other non-ASCII text. The
 * failure cases cover blank, meaningless, incomplete and overlong input, where only a false ok is
 * required, and malformed bytes, where the call only has to return.
 */
#include "input/words.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumo {
namespace {

// One table row: the spoken request and the exact line expected from it.
struct Case {
  const char* words;
  const char* line;
};

// Each request and the line the worksheet gets, after the parse check.
TEST(WordsToMath, EnglishSentencePatterns) {
  // Each row is translated on its own, so a new pattern is added as one more pair without touching
  // the others.
  const Case cases[] = {
      {"What is the derivative of x cubed?", "diff(x^3, x)"},
      {"derivative of sin x squared", "diff(sin(x^2), x)"},
      {"differentiate t squared with respect to t", "diff(t^2, t)"},
      {"d/dt t cubed", "diff(t^3, t)"},
      {"second derivative of x to the 4th power", "diff(x^4, x, 2)"},
      {"the second-derivative of y cubed with respect to y", "diff(y^3, y, 2)"},
      {"integral of x squared from 0 to 2", "integrate(x^2, x, 0, 2)"},
      {"integrate x dx from 0 to 1", "integrate(x, x, 0, 1)"},
      {"antiderivative of cos of t dt", "integrate(cos(t), t)"},
      {"area under x squared from one to three", "integrate(x^2, x, 1, 3)"},
      {"limit of sin x over x as x approaches 0", "limit(sin(x)/x, x, 0)"},
      {"lim 1 over n as n goes to infinity", "limit(1/n, n, infinity)"},
      {"solve x squared minus 4", "solve(x^2 - 4 = 0, x)"},
      {"solve 2y plus 1 equals 5 for y", "solve(2y + 1 = 5, y)"},
      {"factorise x squared minus 1", "factor(x^2 - 1)"},
      {"factor x squared plus 2x plus 1", "factor(x^2 + 2x + 1)"},
      {"expand open bracket x plus 1 close bracket squared", "expand((x + 1)^2)"},
      {"simplify sin x squared plus cos x squared", "simplify(sin(x^2) + cos(x^2))"},
      {"plot x squared", "y = x^2"},
      {"graph y > x", "y > x"},
      {"graph of y is less than or equal to x", "y <= x"},
      {"mean of 1, 2 and 3", "mean([1, 2, 3])"},
      {"average of four, five and six", "mean([4, 5, 6])"},
      {"standard deviation of 1, 2, 3", "stdev([1, 2, 3])"},
      {"median of 3 and 1 and 2", "median([3, 1, 2])"},
      {"sum of 1,,2", "sum([1, 2])"},
      {"Calculate the square root of 16", "sqrt(16)"},
      {"x is 3", "x = 3"},
      {"e to the power of 2x", "e^(2x)"},
      {"2 raised to the power of 10", "2^10"},
      {"the absolute value of -3", "abs(-3)"},
      {"natural log of x plus log of x", "ln(x) + log(x)"},
      {"x is greater than or equal to negative two", "x >= -2"},
      {"a half times x", "1/2*x"},
  };
  // The text is compared before ok, and the request is streamed into both messages so a failing
  // row names itself. EXPECT keeps the loop running, so every bad row is reported.
  for (const auto& c : cases) {
    LineText r = wordsToMath(c.words);
    EXPECT_EQ(r.text, c.line) << c.words;
    EXPECT_TRUE(r.ok) << c.words;
  }
}

TEST(WordsToMath, KoreanSentencePatterns) {
  // Korean rows often put the operand before the verb, as in "x^2-1 인수분해", and the denominator
  // before the numerator, as in "2 분의 1".
  const Case cases[] = {
      {"x^2-5x+6=0 풀어", "solve(x^2 - 5x + 6 = 0, x)"},
      {"x제곱의 미분", "diff(x^2, x)"},
      {"x^3을 미분해 줘", "diff(x^3, x)"},
      {"t에 대해 t제곱을 미분", "diff(t^2, t)"},
      {"x 세제곱의 두 번 미분", "diff(x^3, x, 2)"},
      {"x의 4 제곱의 이계 도함수", "diff(x^4, x, 2)"},
      {"2 분의 1", "1/2"},
      {"0부터 2까지 x제곱 적분", "integrate(x^2, x, 0, 2)"},
      {"x 제곱을 1에서 3까지 정적분하세요", "integrate(x^2, x, 1, 3)"},
      {"x가 0으로 갈 때 사인 x 나누기 x의 극한값", "limit(sin(x)/x, x, 0)"},
      {"x^2-4의 근을 구하시오", "solve(x^2 - 4 = 0, x)"},
      {"x^2-1 인수분해", "factor(x^2 - 1)"},
      {"x^2-1을 인수분해해 줘", "factor(x^2 - 1)"},
      {"(x+1)제곱 전개", "expand((x + 1)^2)"},
      {"sin x 제곱 더하기 cos x 제곱 간단히", "simplify(sin(x^2) + cos(x^2))"},
      {"x제곱 그래프 그려 줘", "y = x^2"},
      {"y>x의 그래프", "y > x"},
      {"1, 2, 3의 평균", "mean([1, 2, 3])"},
      {"1 2 3 4 중앙값", "median([1, 2, 3, 4])"},
      {"3 5 표준 편차", "stdev([3, 5])"},
      {"4의 제곱근", "sqrt(4)"},
      {"루트 2 더하기 3", "sqrt(2) + 3"},
      {"절댓값 -3 곱하기 파이", "abs(-3)*pi"},
      {"2 곱하기 3의 값은", "2*3"},
      {"자연로그 x 빼기 로그 x", "ln(x) - log(x)"},
  };
  // These are the same two checks as the English table, with the Korean request as the failure
  // message.
  for (const auto& c : cases) {
    LineText r = wordsToMath(c.words);
    EXPECT_EQ(r.text, c.line) << c.words;
    EXPECT_TRUE(r.ok) << c.words;
  }
}

// Number words make whole numbers: a run of them is one number.
TEST(WordsToMath, NumberWordsUpToMillions) {
  // As a worked case, "three hundred twenty five" gives 3·100 + 25 = 325. The table also shows
  // where a run stops: "two three" gives "2 3", and "and" leaves "7400000 and 9" as two numbers.
  const Case cases[] = {
      {"zero", "0"},
      {"twelve plus seven", "12 + 7"},
      {"twenty-five", "25"},
      {"twenty five", "25"},
      {"three hundred twenty five", "325"},
      {"one thousand two hundred", "1200"},
      {"two million", "2000000"},
      {"seven million four hundred thousand and nine", "7400000 and 9"},
      {"a hundred", "a 100"},
      {"hundred", "100"},
      {"twenty minus five", "20 - 5"},
      {"two three", "2 3"},
      {"one half", "1 1/2"},
      {"two times ten", "2*10"},
  };
  // Only the text is compared here. ok is not asserted for these rows, some of which, like "a
  // 100", are not math lines.
  for (const auto& c : cases) {
    LineText r = wordsToMath(c.words);
    EXPECT_EQ(r.text, c.line) << c.words;
  }
}

// Operator and function words inside one another.
TEST(WordsToMath, NestedOperatorWords) {
  // The expected lines fix how far a function word reaches. In "absolute value of x minus three",
  // abs closes after x, while "derivative of" takes the whole bracket and its power.
  const Case cases[] = {
      {"open bracket x plus one close bracket times open bracket x minus one close bracket", "(x + 1)(x - 1)"},
      {"the square root of the square root of x", "sqrt(sqrt(x))"},
      {"sine of cosine of x", "sin(cos(x))"},
      {"x squared over x cubed plus one", "x^2/x^3 + 1"},
      {"derivative of open bracket x plus one close bracket to the power of three", "diff((x + 1)^3, x)"},
      {"negative x squared", "-x^2"},
      {"absolute value of x minus three", "abs(x) - 3"},
      {"cube root of twenty-seven times two", "cbrt(27)*2"},
      {"integral of e to the power of 2x from zero to one", "integrate(e^(2x), x, 0, 1)"},
  };
  for (const auto& c : cases) {
    LineText r = wordsToMath(c.words);
    EXPECT_EQ(r.text, c.line) << c.words;
    EXPECT_TRUE(r.ok) << c.words;
  }
}

// These helpers give the term string before wordsToMath parses and reprints it, so the spacing
// differs from the final lines in the tables above.
TEST(WordsToMath, TermsBeforeTheParseCheck) {
  // Spaces stay around "/" until the line is parsed and printed.
  EXPECT_EQ(englishTerms("sin x over x"), "sin x / x");
  EXPECT_EQ(englishTerms("open paren x plus one close paren squared"), "(x + 1)^2");
  EXPECT_EQ(englishTerms("the square root of x times three"), "sqrt x * 3");
  EXPECT_EQ(englishTerms("x to the 3rd power"), "x^3");
  // A sentence made only of filler words yields an empty string.
  EXPECT_EQ(englishTerms("please find what"), "");
  // The Korean fraction names the denominator first, and each part comes out in its own brackets.
  EXPECT_EQ(koreanTerms("2 분의 1"), "(1)/(2)");
  EXPECT_EQ(koreanTerms("x의 절댓값"), "abs(x)");
  EXPECT_EQ(koreanTerms("x 세 제곱"), "x^3");
  EXPECT_EQ(koreanTerms("괄호 열고 x 더하기 1 괄호 닫고 제곱"), "(x + 1)^2");
  // A particle after a symbol belongs to the sentence.
  EXPECT_EQ(koreanTerms("x를 y가"), "x y");
  EXPECT_EQ(koreanTerms("세타 더하기 파이"), "θ + pi");
}

// hasHangul is true only for Hangul. θ and the arrow are non-ASCII, but they still count as not
// Hangul.
TEST(WordsToMath, HangulDecidesTheLanguage) {
  EXPECT_TRUE(hasHangul("x 풀어"));
  EXPECT_FALSE(hasHangul("solve x"));
  EXPECT_FALSE(hasHangul("θ → 0"));
  // English is read in lower case.
  EXPECT_EQ(wordsToMath("PLOT X SQUARED").text, "y = x^2");
}

// Every entry must give ok false. The failure message also prints whatever text was produced.
TEST(WordsToMath, BlankGibberishAndOverlongInputIsNotOk) {
  const char* bad[] = {"",
                       "   ",
                       "?",
                       "!?.",
                       "plus plus",
                       "open bracket x",
                       "integral of",
                       "the of please",
                       "times times times",
                       "x 풀어 풀어 ))",
                       "x equals equals 2",
                       "solve x plus",
                       "derivative of x over"};
  for (const char* text : bad) {
    LineText r = wordsToMath(text);
    EXPECT_FALSE(r.ok) << text << " gave " << r.text;
  }
  // Blank input also yields empty text, not only a false flag.
  EXPECT_EQ(wordsToMath("  ").text, "");
  // Long pasted text is refused quickly rather than backtracked over.
  std::string longText(kMaxWordsLength + 1, 'x');
  EXPECT_FALSE(wordsToMath(longText).ok);
  std::string longest;
  while (longest.size() + 10 < kMaxWordsLength) longest += "x plus 1 ";
  EXPECT_TRUE(wordsToMath(longest).ok);
  // Each chunk here is 12 bytes in UTF-8: three one-byte characters plus three three-byte Hangul
  // syllables. The loop keeps the text under the limit, and no expectation is placed on ok.
  std::string korean;
  while (korean.size() + 20 < kMaxWordsLength) korean += "x 제곱을 ";
  wordsToMath(korean);  // must return
  // Invalid UTF-8 is read byte by byte, never trusted.
  wordsToMath("\xed\xa0\x80 풀어 \xff");
}

}  // namespace
}  // namespace vellumo
