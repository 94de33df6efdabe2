/*
 * Tests the practice bank: template tables and level lists, problem generation from a template id
 * and seed, the answer checker, drawing from a topic and level, JSON output and the 30-question
 * mock exam. makeProblem is the centre. Most tests call it with seeds from seedFor and then
 * compare its fields, checkAnswer's verdict on variations of its own answer, or the value rebuilt
 * by replaying its draws on a PracticeRandom with the same seed. drawProblem and buildMockExam
 * take a UniformSource, so tests feed either fixed numbers or seededUniform for reproducible runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/parser.h"
#include "study/bank.h"

namespace vellumo {
namespace {

// Basic ids come first, then exam ids, so one loop covers both tables.
std::vector<std::string> allTemplateIds() {
  std::vector<std::string> ids;
  for (const auto& t : basicTemplates()) ids.push_back(t.id);
  for (const auto& t : examTemplates()) ids.push_back(t.id);
  return ids;
}

// Maps small k to seeds in [0, 2147483648). For example, k = 0 gives 12345, and k = 1 gives
// 2654448106 − 2147483648 = 506964458.
int64_t seedFor(int k) { return (int64_t(k) * 2654435761LL + 12345) % 2147483648LL; }

// Counts non-overlapping matches by restarting after each hit, so countOf("$$$$", "$$") is 2, not
// 3.
size_t countOf(const std::string& s, const std::string& needle) {
  size_t n = 0;
  for (size_t k = s.find(needle); k != std::string::npos; k = s.find(needle, k + needle.size())) ++n;
  return n;
}

TEST(PracticeBank, TablesAndLevels) {
  // 51 is the sum of the per-unit counts checked below: 19 + 19 + 6 + 7.
  EXPECT_EQ(examTemplates().size(), 51u);
  std::set<std::string> ids;
  // set::insert reports a repeat through .second, which also catches an id shared between the
  // basic and exam tables.
  for (const auto& id : allTemplateIds()) EXPECT_TRUE(ids.insert(id).second) << "duplicate " << id;

  EXPECT_EQ(levelTopics("basic"), (std::vector<std::string>{"derivative", "equation", "integral"}));
  EXPECT_EQ(levelTopics("exam"), (std::vector<std::string>{"algebra", "calculus", "calc2", "stats"}));
  EXPECT_TRUE(levelTopics("expert").empty());
  // The order of this list matters, because drawProblem indexes into it; the DrawProblem test
  // picks index 2 from it.
  EXPECT_EQ(levelTemplates("advanced", "derivative"),
            (std::vector<std::string>{"derivative-exp-trig", "derivative-power-of-trig", "derivative-log-quotient",
                                      "derivative-quotient"}));
  std::map<std::string, size_t> perUnit;
  for (const auto& unit : levelTopics("exam")) perUnit[unit] = levelTemplates("exam", unit).size();
  EXPECT_EQ(perUnit["algebra"], 19u);
  EXPECT_EQ(perUnit["calculus"], 19u);
  EXPECT_EQ(perUnit["calc2"], 6u);
  EXPECT_EQ(perUnit["stats"], 7u);
  // Every level list names real templates.
  for (const auto& level : practiceLevels())
    for (const auto& topic : levelTopics(level))
      for (const auto& id : levelTemplates(level, topic)) EXPECT_NE(findPracticeTemplate(id), nullptr) << id;
}

TEST(PracticeBank, UnknownTemplateAndTopic) {
  // makeProblem must throw PracticeError with a message naming the missing id. FAIL marks the case
  // where nothing was thrown.
  try {
    makeProblem("derivative-bogus", 1);
    FAIL() << "no error";
  } catch (const PracticeError& e) {
    EXPECT_STREQ(e.what(), "No practice template derivative-bogus");
  }
  // A topic that no level lists is an error, even after drawProblem falls back to other levels.
  EXPECT_THROW(drawProblem("geometry", seededUniform(1), "basic"), PracticeError);
}

TEST(PracticeBank, SameTemplateAndSeedGiveTheSameProblem) {
  for (const auto& id : allTemplateIds()) {
    for (int k = 0; k < 5; ++k) {
      int64_t seed = seedFor(k);
      // Two separate calls are compared through their JSON dump, so every serialized field must
      // repeat, not only the question.
      PracticeProblem a = makeProblem(id, seed), b = makeProblem(id, seed);
      EXPECT_EQ(practiceProblemJson(a).dump(), practiceProblemJson(b).dump()) << id << " " << seed;
      EXPECT_EQ(a.templateId, id);
      EXPECT_EQ(a.seed, seed);
    }
  }
}

// Every template makes a well-formed problem for many seeds, and its own
// answer passes the checker.
TEST(PracticeBank, EveryTemplateAcceptsItsOwnAnswer) {
  // Each basic template is run with 50 seeds, checking its form and that checkAnswer accepts the
  // template's own answer.
  for (const auto& t : basicTemplates()) {
    std::set<std::string> questions;
    for (int k = 0; k < 50; ++k) {
      int64_t seed = seedFor(k);
      PracticeProblem p = makeProblem(t.id, seed);
      SCOPED_TRACE(t.id + " seed " + std::to_string(seed) + ": " + p.question + " -> " + p.answer);
      questions.insert(p.question);
      EXPECT_EQ(p.topic, t.topic);
      // Basic problems carry no numeric value; exam problems do, as the JSON test confirms.
      EXPECT_FALSE(p.value.has_value());
      PracticeVerdict v = checkAnswer(p, p.answer);
      EXPECT_TRUE(v.correct) << (v.reason ? *v.reason : "");
      if (t.topic == "equation") {
        // Equation problems have two target entries and at least one solution. Solutions are held
        // strictly ascending, so a repeated root is never listed twice.
        ASSERT_EQ(p.target.size(), 2u);
        ASSERT_FALSE(p.solutions.empty());
        for (size_t j = 1; j < p.solutions.size(); ++j) EXPECT_LT(p.solutions[j - 1], p.solutions[j]);
        // Each solution appears as one "x = " in the answer, so two roots give two occurrences.
        EXPECT_EQ(countOf(p.answer, "x = "), p.solutions.size());
        // The question is a calculator line with the problem's two sides.
        Statement st = parseStatement(p.question);
        EXPECT_EQ(st.kind, StatementKind::Relation);
        // One solution too few is a count error.
        if (p.solutions.size() > 1) {
          // Keeping only the text before the first comma leaves one solution. With two or more
          // roots, that is reported as "count", not "wrong".
          EXPECT_EQ(checkAnswer(p, p.answer.substr(0, p.answer.find(','))).reason, "count");
        }
      } else {
        ASSERT_EQ(p.target.size(), 1u);
        // rfind with position 0 is a prefix test: the question must start with diff( or
        // integrate(.
        EXPECT_EQ(p.question.rfind(t.topic == "derivative" ? "diff(" : "integrate(", 0), 0u);
        EXPECT_NE(p.question.find(", x)"), std::string::npos);
        EXPECT_NO_THROW(parseExpression(p.question));
        // A plainly different function is wrong.
        EXPECT_EQ(checkAnswer(p, "(" + p.answer.substr(0, p.answer.find(" + C")) + ") + x^7").reason, "wrong");
        if (t.topic == "integral") {
          ASSERT_GE(p.answer.size(), 4u);
          EXPECT_EQ(p.answer.substr(p.answer.size() - 4), " + C");
          // Any constant in place of C is accepted, here 17.
          EXPECT_TRUE(checkAnswer(p, p.answer.substr(0, p.answer.size() - 4) + " + 17").correct);
        }
      }
    }
    // Each template must give more than 10 distinct questions out of 50 seeds.
    EXPECT_GT(questions.size(), 10u) << t.id << " hardly varies";
  }
}

// For each of 50 seeds, every exam template must give a whole-number value, matching points and
// topic, and prompt and solution texts in both languages.
TEST(PracticeBank, EveryExamTemplateIsWellFormed) {
  for (const auto& t : examTemplates()) {
    std::set<double> values;
    for (int k = 0; k < 50; ++k) {
      int64_t seed = seedFor(k);
      PracticeProblem p = makeProblem(t.id, seed);
      SCOPED_TRACE(t.id + " seed " + std::to_string(seed) + ": " + p.prompt.en);
      ASSERT_TRUE(p.value.has_value());
      double v = *p.value;
      values.insert(v);
      EXPECT_EQ(v, std::round(v)) << "answers are whole numbers";
      EXPECT_EQ(p.topic, t.topic);
      EXPECT_EQ(p.points, t.points);
      EXPECT_TRUE(p.target.empty());
      EXPECT_EQ(p.question, p.prompt.en);
      // The checker accepts the bare answer and the same answer with an "x = " prefix, and it
      // rejects the answer plus one.
      EXPECT_TRUE(checkAnswer(p, p.answer).correct) << p.answer;
      EXPECT_TRUE(checkAnswer(p, "x = " + p.answer).correct);
      EXPECT_EQ(checkAnswer(p, p.answer + " + 1").reason, "wrong");
      EXPECT_FALSE(p.prompt.ko.empty());
      // There must be two or three solution lines, with as many in Korean as in English.
      EXPECT_GE(p.solution.en.size(), 2u);
      EXPECT_LE(p.solution.en.size(), 3u);
      EXPECT_EQ(p.solution.en.size(), p.solution.ko.size());
      std::vector<std::string> texts = {p.prompt.en, p.prompt.ko};
      texts.insert(texts.end(), p.solution.en.begin(), p.solution.en.end());
      texts.insert(texts.end(), p.solution.ko.begin(), p.solution.ko.end());
      for (const auto& text : texts) {
        EXPECT_FALSE(text.empty());
        // An odd count of $$ would leave a formula open. A run of four would be an empty formula
        // or two formulas touching.
        EXPECT_EQ(countOf(text, "$$") % 2, 0u) << "unpaired delimiters: " << text;
        // Braces are only counted, not matched in order.
        EXPECT_EQ(countOf(text, "{"), countOf(text, "}")) << text;
        EXPECT_EQ(text.find("$$$$"), std::string::npos) << text;
      }
      // The value appears in the last solution line of each language.
      EXPECT_NE(p.solution.en.back().find(p.answer), std::string::npos) << p.solution.en.back();
      EXPECT_NE(p.solution.ko.back().find(p.answer), std::string::npos) << p.solution.ko.back();
    }
    // Each template must give at least two distinct values across the 50 seeds.
    EXPECT_GT(values.size(), 1u) << t.id << " never varies";
  }
}

// Finds the seed whose English prompt is `prompt`.
int64_t seedWithPrompt(const std::string& id, const std::string& prompt) {
  // Scans seeds 0 to 199999 in order, building a full problem for each one. A return of −1 means
  // no seed in that range gives the prompt.
  for (int64_t seed = 0; seed < 200000; ++seed)
    if (makeProblem(id, seed).prompt.en == prompt) return seed;
  return -1;
}

// A stated instance of one template: its prompt and solution texts and its expected numeric
// answer.
struct GivenExample {
  const char* id;
  const char* promptEn;
  const char* promptKo;  // nullptr when not stated
  std::vector<std::string> solutionEn;
  std::vector<std::string> koStarts;  // Korean lines begin so (when stated)
  // The expected answer, also compared as its integer decimal text.
  double value;
};

// Each case searches for the seed that gives its English prompt. It then checks that seed's
// English solution lines, the Korean prompt when one is stated, the Korean line starts and the
// value. exam-trig appears twice, once asking for 5cosθ and once for 3tanθ.
TEST(PracticeBank, TheFourFullyGivenTemplatesMatchTheirTexts) {
  const std::vector<GivenExample> cases = {
      {"exam-exponent",
       "Find the value of $$\\sqrt[3]{2^{4}} \\times 2^{\\frac{5}{3}}$$.",
       "$$\\sqrt[3]{2^{4}} \\times 2^{\\frac{5}{3}}$$의 값은?",
       {"Write the root as a power: $$\\sqrt[3]{2^{4}} = 2^{\\frac{4}{3}}$$.",
        "Add the exponents: $$\\frac{4}{3} + \\frac{5}{3} = 3$$.", "So the value is $$2^{3} = 8$$."},
       {"거듭제곱근을 지수로 나타내면 ", "지수끼리 더하면 ", "따라서 "},
       8},
      {"exam-trig",
       "If $$\\frac{\\pi}{2} < \\theta < \\pi, \\quad \\sin\\theta = \\frac{4}{5}$$, find the value of "
       "$$5\\cos\\theta$$.",
       nullptr,
       {"$$\\cos^2\\theta = 1 - \\sin^2\\theta = \\frac{9}{25}$$; in this quadrant $$\\cos\\theta < 0$$, so "
        "$$\\cos\\theta = -\\frac{3}{5}$$.",
        "$$5\\cos\\theta = -3$$."},
       {},
       -3},
      {"exam-trig",
       "If $$\\frac{\\pi}{2} < \\theta < \\pi, \\quad \\sin\\theta = \\frac{4}{5}$$, find the value of "
       "$$3\\tan\\theta$$.",
       nullptr,
       {"$$\\cos^2\\theta = 1 - \\sin^2\\theta = \\frac{9}{25}$$; in this quadrant $$\\cos\\theta < 0$$, so "
        "$$\\cos\\theta = -\\frac{3}{5}$$.",
        "$$\\tan\\theta = \\frac{\\sin\\theta}{\\cos\\theta} = -\\frac{4}{3}$$, so $$3\\tan\\theta = -4$$."},
       {},
       -4},
      {"exam-limit",
       "The constants $$a$$ and $$b$$ satisfy $$\\lim_{x \\to 2} \\frac{x^{2} + ax + b}{x - 2} = 5$$. Find $$a + b$$.",
       nullptr,
       {"The denominator tends to 0 and the limit is finite, so the numerator is 0 at $$x = 2$$: $$4 + 2a + b = 0$$.",
        "Then $$x^2 + ax + b = (x - 2)(x + 2 + a)$$, and the limit is $$4 + a = 5$$.",
        "So $$a = 1$$, $$b = -6$$ and $$a + b = -5$$."},
       {},
       -5},
      {"exam-dice",
       "Two dice are thrown. The probability that the sum of the numbers is 7 is $$\\frac{q}{p}$$. Write the answer as "
       "$$\\frac{q}{p}$$ with coprime natural numbers p and q, and give p + q.",
       "한 개의 주사위를 두 번 던질 때, 나온 두 눈의 수의 합이 7일 확률은 $$\\frac{q}{p}$$이다. $$p + q$$의 값은? (단, "
       "p와 q는 서로소인 자연수이다.)",
       {"Of the 36 equally likely outcomes, 6 have sum 7.", "$$\\frac{6}{36} = \\frac{1}{6}$$, so $$p + q = 7$$."},
       {},
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    int64_t seed = seedWithPrompt(c.id, c.promptEn);
    // ASSERT returns from the whole test body, so a missing seed also skips the remaining cases.
    ASSERT_GE(seed, 0) << "no seed gives the stated instance";
    PracticeProblem p = makeProblem(c.id, seed);
    EXPECT_EQ(p.solution.en, c.solutionEn);
    if (c.promptKo) {
      EXPECT_EQ(p.prompt.ko, c.promptKo);
    }
    for (size_t k = 0; k < c.koStarts.size(); ++k) {
      ASSERT_LT(k, p.solution.ko.size());
      // rfind at position 0 checks that the Korean line starts with the stated text.
      EXPECT_EQ(p.solution.ko[k].rfind(c.koStarts[k], 0), 0u) << p.solution.ko[k];
      EXPECT_EQ(p.solution.ko[k].substr(p.solution.ko[k].size() - 2), "$$") << "ends with the formula";
    }
    EXPECT_EQ(*p.value, c.value);
    // The answer text is the integer decimal of the value; for example, −5 becomes "-5".
    EXPECT_EQ(p.answer, std::to_string(int(c.value)));
  }
  // The limit's texts follow the sign of t.
  bool sawNegative = false;
  // Scans up to 2000 seeds for an instance with x → −3. With t = −3, the denominator is x + 3 and
  // the numerator's zero condition reads 9 − 3a + b = 0.
  for (int64_t seed = 0; seed < 2000 && !sawNegative; ++seed) {
    PracticeProblem p = makeProblem("exam-limit", seed);
    if (p.prompt.en.find("\\lim_{x \\to -3}") == std::string::npos) continue;
    sawNegative = true;
    EXPECT_NE(p.prompt.en.find("}{x + 3}"), std::string::npos);
    EXPECT_NE(p.solution.en[0].find("$$9 - 3a + b = 0$$"), std::string::npos);
  }
  // Fails if no seed in the scan gave x → −3.
  EXPECT_TRUE(sawNegative);
}

// The draws are part of the format: replaying them in the stated order on a
// source with the same seed must give the template's value.
TEST(PracticeBank, DrawsFollowTheStatedOrder) {
  using Replay = std::function<double(PracticeRandom&)>;
  // Each lambda redraws one template's random choices in the same order and rebuilds the value. A
  // draw added, dropped or moved in the template shifts every later draw and breaks the match.
  const std::vector<std::pair<std::string, Replay>> cases = {
      {"exam-exponent",
       [](PracticeRandom& r) {
         int b = r.pick(std::vector<int>{2, 3});
         // The exponent range depends on the base: 2^1 to 2^5, or 3^1 to 3^3. For example, b = 2
         // and n = 3 give the stated value 8.
         int n = b == 2 ? r.integer(1, 5) : r.integer(1, 3);
         return std::pow(b, n);
       }},
      {"exam-trig",
       [](PracticeRandom& r) {
         const std::vector<std::vector<int>> t = {{3, 4, 5},   {4, 3, 5},   {5, 12, 13}, {12, 5, 13},
                                                  {8, 15, 17}, {15, 8, 17}, {7, 24, 25}};
         // Each triple lists two legs and the hypotenuse, with each leg order present; q is the
         // quadrant.
         auto csh = r.pick(t);
         int q = r.pick(std::vector<int>{2, 3, 4});
         bool tan = r.integer(0, 1) == 1;
         // Cosine is positive only in quadrant 4 and sine only in quadrant 2. With {3, 4, 5} in
         // quadrant 2, 5cosθ gives −3 and 3tanθ gives 1·(−1)·4 = −4, matching the stated examples.
         int cosSign = q == 4 ? 1 : -1, sinSign = q == 2 ? 1 : -1;
         return double(tan ? sinSign * cosSign * csh[1] : cosSign * csh[0]);
       }},
      {"exam-limit",
       [](PracticeRandom& r) {
         // t is the limit point and n the limit value. Setting a = n − 2t makes the limit 2t + a
         // equal n, with b = −t² − ta. For example, t = 2 and n = 5 give a = 1, b = −6 and a + b =
         // −5.
         int t = r.nonzero(-4, 4), n = r.integer(-8, 8);
         int a = n - 2 * t;
         return double(a - t * t - t * a);
       }},
      {"exam-arithmetic",
       [](PracticeRandom& r) {
         // i, j and k never enter the value, but they are still drawn, and k is adjusted without
         // further draws. This keeps the draw of the term index at the same position as in the
         // template.
         int a = r.integer(-10, 12), d = r.nonzero(-5, 5), i = r.integer(2, 4);
         int j = r.integer(i + 1, 7), k = r.integer(1, 8);
         while (i + j == 2 * k || k == i || k == j) k = k % 8 + 1;
         // The value is term m, a + (m − 1)d, of an arithmetic sequence, with m drawn from 9 to
         // 15.
         return double(a + (r.integer(9, 15) - 1) * d);
       }},
      {"exam-recurrence",
       [](PracticeRandom& r) {
         // parity chooses the rule. Either even terms are halved and odd terms get m added, or a
         // term steps down by down once it reaches T and up by up otherwise.
         bool parity = r.integer(0, 1) == 1;
         long a = parity ? r.integer(3, 40) : r.integer(1, 12);
         int m = r.pick(std::vector<int>{1, 3, 5});
         int T = r.integer(5, 10), down = r.integer(2, 5), up = r.integer(1, 4);
         bool sum = r.integer(0, 1) == 1;
         int u = sum ? r.integer(6, 10) : r.integer(8, 20);
         double total = 0;
         for (int k = 1; k <= u; ++k) {
           // In sum mode the first u terms are totalled; otherwise only term u counts.
           if (sum || k == u) total += double(a);
           if (parity) a = a % 2 == 0 ? a / 2 : a + m;
           else a = a >= T ? a - down : a + up;
         }
         return total;
       }},
      {"exam-binomial-term",
       [](PracticeRandom& r) {
         // The first branch asks for a general term: k is raised until the coefficient C(t,
         // k)·n^(t−k) is at most 999, and it reaches 1 at k = t. The other branch asks for the
         // middle term of an even power, 4 or 6.
         if (r.integer(0, 1) == 1) {
           int t = r.integer(4, 7), n = r.integer(1, 3), k = r.integer(1, t - 1);
           while (binomialInt(t, k) * std::pow(n, t - k) > 999) ++k;
           return binomialInt(t, k) * std::pow(n, t - k);
         }
         int t = r.pick(std::vector<int>{4, 6}), n = r.integer(1, 3);
         return binomialInt(t, t / 2) * std::pow(n, t / 2);
       }},
      {"exam-dice",
       [](PracticeRandom& r) {
         // Counts the two-dice outcomes whose sum is at least n, or exactly n, reduces the count
         // over 36 and returns p + q. For example, sum 7 gives 6/36 = 1/6, so the answer is 7.
         bool atLeast = r.integer(0, 1) == 1;
         int n = atLeast ? r.integer(8, 11) : r.integer(3, 11);
         int count = 0;
         for (int a = 1; a <= 6; ++a)
           for (int b = 1; b <= 6; ++b) count += atLeast ? a + b >= n : a + b == n;
         ReducedFraction f = reduceFraction(count, 36);
         return double(f.p + f.q);
       }},
      {"equation-quadratic",
       [](PracticeRandom& r) {
         // p and q are the roots. When they come out equal, the extra draw keeps them equal only
         // when it is 0; in the other three of four cases q moves up by 1 to 3.
         int p = r.integer(-7, 7), q = r.integer(-7, 7);
         if (q == p && r.integer(0, 3) > 0) q = p + r.nonzero(1, 3);
         // For example, roots 2 and 3 give 5·100 + 2 = 502, and a double root 2 gives 4·100 + 1 =
         // 401.
         return double(p + q) * 100 + (p == q ? 1 : 2);  // root sum and count
       }},
  };
  for (const auto& [id, replay] : cases) {
    for (int k = 0; k < 60; ++k) {
      int64_t seed = seedFor(k);
      // A fresh source is built for each seed, from the same seed passed to makeProblem.
      PracticeRandom r(seed);
      double expected = replay(r);
      PracticeProblem p = makeProblem(id, seed);
      // Exam templates carry a value. equation-quadratic has none, so its solutions are encoded
      // the same way as in the replay.
      double got = p.value ? *p.value : 0;
      if (!p.value) {
        double sum = 0;
        for (double s : p.solutions) sum += s;
        if (p.solutions.size() == 1) sum *= 2;  // a double root counts twice in the replay
        got = sum * 100 + double(p.solutions.size());
      }
      EXPECT_EQ(got, expected) << id << " seed " << seed;
    }
  }
}

// The fixed source returns 0.6 and then 0.5. next is reset before each later draw, so every call
// sees the same pair.
TEST(PracticeBank, DrawProblemPicksTemplateAndSeedFromTwoNumbers) {
  std::vector<double> numbers = {0.6, 0.5};
  size_t next = 0;
  UniformSource fixed = [&]() { return numbers[next++]; };
  // The first number picks the template and the second the seed.
  PracticeProblem p = drawProblem("derivative", fixed, "advanced");
  EXPECT_EQ(p.templateId, "derivative-log-quotient");  // ⌊0.6·4⌋ = 2
  // 0.5 becomes seed 1073741824, which is 0.5 × 2^31.
  EXPECT_EQ(p.seed, 1073741824);
  // A level without the topic falls back to basic, then exam.
  next = 0;
  // exam lists no equation topic, so this draw falls back to basic.
  EXPECT_EQ(drawProblem("equation", fixed, "exam").templateId, "equation-quadratic");
  next = 0;
  // basic lists no stats topic, so this draw reaches the exam table.
  EXPECT_EQ(drawProblem("stats", fixed, "basic").topic, "stats");
  // A seeded source is reproducible.
  EXPECT_EQ(practiceProblemJson(drawProblem("integral", seededUniform(9), "basic")).dump(),
            practiceProblemJson(drawProblem("integral", seededUniform(9), "basic")).dump());
}

TEST(PracticeBank, ProblemJsonFields) {
  // For a basic problem, target holds two items and there is no value key.
  Json eq = practiceProblemJson(makeProblem("equation-quadratic", 3));
  for (const char* key : {"topic", "template", "seed", "target", "question", "answer", "solutions"})
    EXPECT_NE(eq.get(key), nullptr) << key;
  EXPECT_EQ(eq.get("target")->items().size(), 2u);
  EXPECT_EQ(eq.get("value"), nullptr);
  // An exam problem has value, points and the prompt and solution in both languages, and no
  // solutions key.
  Json ex = practiceProblemJson(makeProblem("exam-dice", 3));
  for (const char* key : {"value", "points", "prompt", "solution"}) EXPECT_NE(ex.get(key), nullptr) << key;
  EXPECT_EQ(ex.get("solutions"), nullptr);
  EXPECT_TRUE(ex.get("prompt")->get("ko")->isString());
}

TEST(PracticeBank, BasicTemplateForms) {
  // A linear equation's answer is its single drawn solution.
  for (int k = 0; k < 20; ++k) {
    // Solutions are whole numbers here. The answer writes a negative one with a leading minus, so
    // −4 appears as "x = -4".
    PracticeProblem p = makeProblem("equation-linear", seedFor(k));
    ASSERT_EQ(p.solutions.size(), 1u);
    EXPECT_EQ(p.answer, "x = " + (p.solutions[0] < 0 ? "-" + std::to_string(int(-p.solutions[0]))
                                                     : std::to_string(int(p.solutions[0]))));
  }
  // Fraction roots stay fractions.
  bool sawFraction = false;
  // At least one of 40 seeds must give a fraction root.
  for (int k = 0; k < 40; ++k) {
    PracticeProblem p = makeProblem("equation-fraction-roots", seedFor(k));
    if (p.answer.find('/') != std::string::npos) sawFraction = true;
  }
  EXPECT_TRUE(sawFraction);
  // Answers to the equation checker in any order, with "or", and repeated.
  PracticeProblem q = makeProblem("equation-cubic", 5);
  ASSERT_EQ(q.solutions.size(), 3u);
  auto num = [](double v) { return std::to_string(int(v)); };
  EXPECT_TRUE(checkAnswer(q, "x = " + num(q.solutions[2]) + " or x = " + num(q.solutions[0]) + ", " +
                                 num(q.solutions[1]) + "; " + num(q.solutions[0]))
                  .correct);
}

// Builds exams for both electives and four seeds, then checks numbering, the unit in each slot,
// choice lists, points and reproducibility.
TEST(MockExam, StructureAndSlots) {
  for (const std::string elective : {"calc2", "stats"}) {
    for (int64_t seed : {1, 2, 3, 77}) {
      SCOPED_TRACE(elective + " " + std::to_string(seed));
      std::vector<PracticeProblem> exam = buildMockExam(elective, seededUniform(seed));
      ASSERT_EQ(exam.size(), 30u);
      int total = 0;
      std::set<std::string> used;
      for (size_t k = 0; k < exam.size(); ++k) {
        const PracticeProblem& p = exam[k];
        EXPECT_EQ(p.number, int(k) + 1);
        total += p.points;
        size_t slot = k;  // no slot was skipped
        // Slots 0 to 21 alternate algebra and calculus, starting with algebra; slots 22 to 29
        // belong to the elective.
        std::string unit = slot < 22 ? (slot % 2 == 0 ? "algebra" : "calculus") : elective;
        EXPECT_EQ(p.topic, unit);
        // Five-choice slots are 0 to 14 and 22 to 27; the other nine are short answers.
        bool fiveChoice = slot < 15 || (slot >= 22 && slot < 28);
        if (fiveChoice) {
          ASSERT_EQ(p.choices.size(), 5u);
          double v = *p.value;
          EXPECT_NE(std::find(p.choices.begin(), p.choices.end(), v), p.choices.end());
          double d = p.choices[1] - p.choices[0];
          // Choices step evenly by max(1, round(|v|/12)). For example, v = 60 steps by 5 and v = 3
          // steps by 1.
          EXPECT_EQ(d, std::max(1.0, std::round(std::fabs(v) / 12)));
          for (size_t j = 1; j < 5; ++j) EXPECT_EQ(p.choices[j] - p.choices[j - 1], d);
          // A value of at least 1 never gets a choice below 1.
          if (v >= 1) {
            EXPECT_GE(p.choices[0], 1);
          }
        } else {
          EXPECT_TRUE(p.choices.empty());
          // Short answers lie between 1 and 999.
          EXPECT_GE(*p.value, 1);
          EXPECT_LE(*p.value, 999);
        }
        if (unit == "algebra" || unit == "calculus") {
          // Algebra and calculus templates are not reused within one exam; elective slots are not
          // checked for repeats.
          EXPECT_TRUE(used.insert(p.templateId).second) << p.templateId;
        }
      }
      // The points sum to 100, with the first problem worth 2 and the last worth 4.
      EXPECT_EQ(total, 100);
      EXPECT_EQ(exam[0].points, 2);
      EXPECT_EQ(exam[29].points, 4);
      // A seed rebuilds the same exam.
      std::vector<PracticeProblem> again = buildMockExam(elective, seededUniform(seed));
      for (size_t k = 0; k < exam.size(); ++k)
        EXPECT_EQ(practiceProblemJson(exam[k]).dump(), practiceProblemJson(again[k]).dump());
    }
  }
  // An elective other than calc2 or stats throws.
  EXPECT_THROW(buildMockExam("geometry", seededUniform(1)), PracticeError);
}

TEST(MockExam, SmallValuesGetChoicesFromOne) {
  // Value 3: step 1 and five consecutive whole numbers from at least 1 that include 3.
  for (int64_t seed = 0; seed < 40; ++seed) {
    // Searches 40 stats exams and returns at the first five-choice problem with value 3. Its step
    // is max(1, round(3/12)) = 1, so the five choices are consecutive and start between 1 and 3.
    for (const auto& p : buildMockExam("stats", seededUniform(seed))) {
      if (p.choices.empty() || *p.value != 3) continue;
      EXPECT_GE(p.choices.front(), 1);
      EXPECT_LE(p.choices.front(), 3);
      EXPECT_EQ(p.choices.back() - p.choices.front(), 4);
      return;
    }
  }
  // Reached only when none of the 40 exams produced such a problem.
  FAIL() << "no five-choice problem with value 3 in 40 exams";
}

}  // namespace
}  // namespace vellumo
