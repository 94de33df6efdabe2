/*
 * Covers printable worksheets, from page geometry to stored JSON. Paper metrics and pagination
 * turn measured block heights into pages of columns, and layoutSheet appends answer pages after
 * the problem pages when the key is on. problemItem, mockSheet and batchItems turn practice
 * problems into sheet items, taking ids from an IdSource and numbers from a UniformSource. The
 * tests pass a counter and fixed seeds to keep results repeatable. sheetFromJson rebuilds a sheet
 * from arbitrary JSON, keeping valid fields and replacing or clamping the rest, and sheetJson must
 * round-trip through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "study/bank.h"
#include "study/pagination.h"
#include "study/sheet.h"

namespace vellumo {
namespace {

// Returns an id source that yields 00000000, 00000001 and so on; the shared_ptr lets every copy of
// the function advance one counter.
IdSource counterIds() {
  auto n = std::make_shared<int>(0);
  return [n]() {
    std::string s = std::to_string((*n)++);
    return std::string(8 - s.size(), '0') + s;
  };
}

// Counts non-overlapping matches, resuming the search just past each one.
size_t countOf(const std::string& s, const std::string& needle) {
  size_t n = 0;
  for (size_t k = s.find(needle); k != std::string::npos; k = s.find(needle, k + needle.size())) ++n;
  return n;
}

// Text before the first newline, or the whole string when there is none, since substr accepts npos
// as a length.
std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// ---------------------------------------------------------------- paper and pagination

TEST(SheetPaper, ColumnSizesOfEveryPaper) {
  // Two columns split the one-column width less an 8 mm gutter, while the height is unchanged: on
  // A4 (180 - 8) / 2 = 86 and on B4 (227 - 8) / 2 = 109.5.
  struct Case {
    const char* paper;
    int columns;
    double columnWidth, columnHeight;
  } cases[] = {
      {"A4", 1, 180, 259},         {"A4", 2, 86, 259},          {"B4", 1, 227, 326}, {"B4", 2, 109.5, 326},
      {"Letter", 1, 185.9, 241.4}, {"Letter", 2, 88.95, 241.4}, {"A5", 2, 86, 259},  // an unknown paper is A4
  };
  for (const auto& c : cases) {
    PaperMetrics m = paperMetrics(c.paper, c.columns);
    EXPECT_NEAR(m.columnWidthMm, c.columnWidth, 1e-9) << c.paper << " " << c.columns;
    EXPECT_NEAR(m.columnHeightMm, c.columnHeight, 1e-9) << c.paper << " " << c.columns;
  }
}

using Columns = std::vector<std::vector<int>>;

// Each case gives block heights, a column count, the column height, the first page's height and
// the gap between blocks; each expected page lists block indexes per column.
TEST(SheetPagination, WalksBlocksIntoColumnsAndPages) {
  struct Case {
    const char* what;
    std::vector<double> heights;
    int columns;
    double height, first, gap;
    std::vector<Columns> pages;
  } cases[] = {
      {"no blocks still give a page", {}, 2, 100, 100, 5, {{{}, {}}}},
      {"the first page is shorter by the header", {100, 100, 100}, 1, 250, 150, 10, {{{0}}, {{1, 2}}}},
      {"an exact fit counts the gap", {100, 100}, 1, 205, 205, 5, {{{0, 1}}}},
      {"one unit over does not fit", {100, 101}, 1, 205, 205, 5, {{{0}}, {{1}}}},
      {"second column before a new page", {60, 60, 60}, 2, 100, 100, 5, {{{0}, {1}}, {{2}, {}}}},
      {"a tall block stands alone and overflows", {50, 400, 50}, 2, 300, 300, 5, {{{0}, {1}}, {{2}, {}}}},
      {"a header taller than the column still takes a block", {10, 10}, 1, 100, -20, 5, {{{0}}, {{1}}}},
      {"a bad height counts as nothing", {-5, std::nan(""), 50}, 1, 60, 60, 5, {{{0, 1, 2}}}},
  };
  // 100 + 5 + 100 = 205 equals the height, so both blocks share a column, while 101 makes 206 and
  // moves on. A column's first block is placed even when it is too tall. Bad heights count as 0
  // but gaps still count: 0 + 5 + 0 + 5 + 50 = 60 fits.
  for (const auto& c : cases) {
    auto pages = paginate(c.heights, c.columns, c.height, c.first, c.gap);
    std::vector<Columns> got;
    for (const auto& p : pages) got.push_back(p.columns);
    EXPECT_EQ(got, c.pages) << c.what;
  }
}

TEST(SheetPagination, AnswerPagesFollowWhenTheKeyIsOn) {
  // column is the A4 column height in pixels; headerPx leaves 100 px on the first page, room for
  // one 90 px problem but not two.
  const double column = 259 * kPxPerMm;  // A4
  SheetLayoutInput in;
  in.paper = "A4";
  in.columns = 1;
  in.headerPx = column - 100;  // room for one 90 px problem on the first page
  in.answerTitlePx = 50;
  in.problemPx = {90, 90, 90};
  in.answerPx = {20, 20, 20};
  auto pages = layoutSheet(in);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].kind, "problems");
  EXPECT_TRUE(pages[0].first);
  EXPECT_EQ(pages[0].columns, (Columns{{0}}));
  EXPECT_EQ(pages[1].columns, (Columns{{1, 2}}));
  EXPECT_FALSE(pages[1].first);
  // Answer pages start their own run and are marked first again, holding all three 20 px answers
  // in one column.
  EXPECT_EQ(pages[2].kind, "answers");
  EXPECT_TRUE(pages[2].first);
  EXPECT_EQ(pages[2].columns, (Columns{{0, 1, 2}}));

  in.answerKey = false;
  // Turning the key off drops the answer page, leaving the two problem pages.
  EXPECT_EQ(layoutSheet(in).size(), 2u);
  in.answerKey = true;
  in.problemPx.clear();
  in.answerPx.clear();
  auto empty = layoutSheet(in);  // the header alone, and no answers title for nothing
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].kind, "problems");
}

TEST(SheetPagination, LayoutJsonReadsMeasuredPixels) {
  // A string header and the "tall" entry do not stop the layout: all three problems still land in
  // the first column of page one.
  auto in = parseJson(R"({"paper":"B4","columns":2,"answerKey":true,"header":"x","answerTitle":30,
                          "problems":[100,"tall",100],"answers":[10,10,10]})");
  ASSERT_TRUE(in);
  Json out = sheetLayoutJson(*in);
  EXPECT_NEAR(out.get("metrics")->numberAt("columnWidth").value_or(0), 109.5, 1e-9);
  const auto& pages = out.get("pages")->items();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].get("columns")->items()[0].items().size(), 3u);
  EXPECT_EQ(pages[1].stringAt("kind"), "answers");
  // Even an empty Json yields one page.
  EXPECT_EQ(sheetLayoutJson(Json()).get("pages")->items().size(), 1u);
}

// ---------------------------------------------------------------- problem to item

TEST(SheetItems, PracticeProblemsBecomeItems) {
  // problemItem puts a language-specific instruction before one $$ pair holding the problem's
  // LaTeX, wraps the answer in single $, and sets a per-template space with no points.
  struct Case {
    const char* templateId;
    const char* lang;
    const char* textStart;
    int space;
  } cases[] = {
      {"derivative-polynomial", "en", "Find the derivative. $$\\frac{d}{dx}\\left(", 4},
      {"derivative-polynomial", "ko", "도함수를 구하시오. $$\\frac{d}{dx}\\left(", 4},
      {"equation-quadratic", "en", "Solve for x. $$", 5},
      {"integral-polynomial", "en", "Find the integral. $$\\int ", 4},
  };
  for (const auto& c : cases) {
    PracticeProblem p = makeProblem(c.templateId, 11);
    SheetItem item = problemItem(p, c.lang, counterIds());
    EXPECT_EQ(item.text.rfind(c.textStart, 0), 0u) << item.text;
    EXPECT_EQ(countOf(item.text, "$$"), 2u) << item.text;
    EXPECT_EQ(item.answer, "$" + p.answer + "$");
    EXPECT_EQ(item.points, 0);
    EXPECT_EQ(item.space, c.space) << c.templateId;
    EXPECT_FALSE(item.figure);
  }
  SheetItem eq = problemItem(makeProblem("equation-quadratic", 11), "en", counterIds());
  // A quadratic item shows an equation, so an equals sign must appear.
  EXPECT_NE(eq.text.find("="), std::string::npos) << eq.text;
}

TEST(SheetItems, ExamProblemsCarryPromptSolutionAndPoints) {
  // Exam items keep their prompt text. Their answer has the answer on its first line and then one
  // line per solution step, and space is points + 3.
  PracticeProblem p = makeProblem("exam-dice", 7);
  for (const char* lang : {"en", "ko"}) {
    SheetItem item = problemItem(p, lang, counterIds());
    const auto& prompt = std::string(lang) == "ko" ? p.prompt.ko : p.prompt.en;
    const auto& solution = std::string(lang) == "ko" ? p.solution.ko : p.solution.en;
    EXPECT_EQ(item.text, prompt);
    EXPECT_EQ(firstLine(item.answer), p.answer);
    EXPECT_EQ(countOf(item.answer, "\n"), solution.size());
    EXPECT_EQ(item.points, p.points);
    EXPECT_EQ(item.space, p.points + 3);
  }
}

TEST(SheetItems, MockExamTotalsAHundredWithCircledChoices) {
  // For both electives and several seeds, the mock exam must hold 30 problems of 2 to 4 points
  // each, summing to 100.
  for (const char* elective : {"calc2", "stats"}) {
    for (int64_t seed : {1, 2, 99}) {
      PrintableSheet s = mockSheet(defaultSheet("en"), elective, seededUniform(seed), "en", counterIds());
      EXPECT_EQ(s.title, "Mathematics mock exam");
      EXPECT_EQ(s.columns, 2);
      EXPECT_TRUE(s.answerKey);
      ASSERT_EQ(s.problems.size(), 30u) << elective << " " << seed;
      int total = 0;
      for (size_t k = 0; k < s.problems.size(); ++k) {
        const SheetItem& item = s.problems[k];
        total += item.points;
        EXPECT_TRUE(item.points >= 2 && item.points <= 4);
        EXPECT_EQ(item.space, item.points + 3);
        int number = static_cast<int>(k) + 1;
        // Items 1-15 and 23-28 are five-choice: the last line lists ① to ⑤. The key's first line
        // starts with the circled mark of the choice whose $$ value equals the text after the
        // key's first space.
        bool fiveChoice = number <= 15 || (number >= 23 && number <= 28);
        if (fiveChoice) {
          ASSERT_NE(item.text.find("\n①"), std::string::npos) << number;
          for (const char* c : {"②", "③", "④", "⑤"}) EXPECT_EQ(countOf(item.text, c), 1u) << number;
          // The key names the choice that holds the value.
          std::string head = firstLine(item.answer);
          std::string circled = head.substr(0, head.find(' '));
          std::string choices = item.text.substr(item.text.rfind('\n') + 1);
          size_t at = choices.find(circled + " $$");
          ASSERT_NE(at, std::string::npos) << head;
          // Adding 3, the length of " $$", skips the space and opening $$ after the mark and
          // reaches the shown value.
          std::string shown = choices.substr(at + circled.size() + 3);
          EXPECT_EQ(shown.substr(0, shown.find("$$")), head.substr(head.find(' ') + 1)) << number;
        } else {
          EXPECT_EQ(item.text.find("①"), std::string::npos) << number;
        }
      }
      EXPECT_EQ(total, 100) << elective << " " << seed;
    }
  }
  PrintableSheet ko = mockSheet(defaultSheet("ko"), "stats", seededUniform(4), "ko", counterIds());
  // The Korean sheet keeps its B4 default paper, and an unknown elective throws PracticeError.
  EXPECT_EQ(ko.subtitle, "공통: 수학Ⅰ, 수학Ⅱ · 선택: 확률과 통계");
  EXPECT_EQ(ko.paper, "B4");
  EXPECT_THROW(mockSheet(defaultSheet("en"), "geometry", seededUniform(1), "en", counterIds()), PracticeError);
}

TEST(SheetItems, BatchSkipsRepeatsAndGivesUp) {
  // Ten equation items from a seeded source must all have distinct text.
  auto items = batchItems("basic", "equation", 10, seededUniform(8), "en", counterIds());
  ASSERT_EQ(items.size(), 10u);
  for (size_t a = 0; a < items.size(); ++a)
    for (size_t b = a + 1; b < items.size(); ++b) EXPECT_NE(items[a].text, items[b].text);
  // A source that always says the same gives the same question every time: one item after 100 draws.
  int draws = 0;
  UniformSource stuck = [&draws]() {
    ++draws;
    return 0.25;
  };
  EXPECT_EQ(batchItems("basic", "derivative", 5, stuck, "en", counterIds()).size(), 1u);
  EXPECT_EQ(draws, 200);  // two numbers per draw
  EXPECT_TRUE(batchItems("basic", "derivative", 0, seededUniform(1), "en", counterIds()).empty());
}

TEST(SheetItems, LatexPiecesReadForPreviews) {
  struct Case {
    const char* latex;
    std::optional<std::string> text;
  } cases[] = {
      {"x^{2}+1", "x^2 + 1"},
      {"\\frac{1}{", std::nullopt},
      {"(x+", std::nullopt},
      {"  ", ""},
  };
  for (const auto& c : cases) {
    // latexPieceText turns LaTeX into plain expression text, returns nullopt for an unclosed brace
    // or parenthesis and maps blank input to an empty string.
    auto got = latexPieceText(c.latex);
    EXPECT_EQ(got.has_value(), c.text.has_value()) << c.latex;
    if (got && c.text) EXPECT_EQ(*got, *c.text) << c.latex;
  }
}

// ---------------------------------------------------------------- stored sheets

TEST(SheetStore, DefaultsFollowTheLanguage) {
  // Korean gets its own title and B4 paper; any other language falls back to the English defaults.
  EXPECT_EQ(defaultSheet("en").title, "Math worksheet");
  EXPECT_EQ(defaultSheet("en").paper, "A4");
  EXPECT_EQ(defaultSheet("ko").title, "수학 학습지");
  EXPECT_EQ(defaultSheet("ko").paper, "B4");
  EXPECT_EQ(defaultSheet("fr").title, "Math worksheet");
  // A non-object Json yields the default sheet for the given language: two columns, name line and
  // answer key on, and no problems.
  PrintableSheet s = sheetFromJson(Json("not a sheet"), "ko");
  EXPECT_EQ(s.title, "수학 학습지");
  EXPECT_EQ(s.columns, 2);
  EXPECT_TRUE(s.nameLine && s.answerKey && s.problems.empty());
}

TEST(SheetStore, AHostileSheetKeepsWhatIsValid) {
  std::string longTitle(5000, 'x');
  // The stored sheet mixes valid fields with wrong types, unknown papers, out-of-range numbers and
  // repeated ids.
  auto stored = parseJson(R"({"title": ")" + longTitle + R"(", "subtitle": 7, "paper": "A5", "columns": 3,
    "nameLine": "yes", "answerKey": false, "instructions": "Show work",
    "problems": [
      5, null, "text",
      {"id": "abcdefgh", "text": "One", "answer": "$1$", "points": 500, "space": -2},
      {"id": "abcdefgh", "text": "Two", "points": "9", "space": 2.6},
      {"id": "BAD", "text": 3, "figure": {"lines": ["y = x", 4, "y = 2"], "range": {"xmin": 3, "xmax": 1, "ymin": -1, "ymax": 1},
                                         "axes": false, "width": 5}},
      {"figure": "none"}
    ]})");
  ASSERT_TRUE(stored);
  PrintableSheet s = sheetFromJson(*stored, "en");
  // An over-long title is cut to kSheetMaxTitle, a non-string subtitle becomes empty, the unknown
  // paper becomes A4 and 3 columns becomes 2.
  EXPECT_EQ(s.title.size(), kSheetMaxTitle);
  EXPECT_EQ(s.subtitle, "");
  EXPECT_EQ(s.paper, "A4");
  EXPECT_EQ(s.columns, 2);
  EXPECT_TRUE(s.nameLine);
  EXPECT_FALSE(s.answerKey);
  EXPECT_EQ(s.instructions, "Show work");
  // Non-object entries are dropped, but an object with bad fields is kept, so four problems
  // remain.
  ASSERT_EQ(s.problems.size(), 4u);
  EXPECT_EQ(s.problems[0].id, "abcdefgh");
  // Points are capped at 100 and space is raised to 0; the string "9" is not read as points, and
  // 2.6 becomes a space of 3.
  EXPECT_EQ(s.problems[0].points, 100);
  EXPECT_EQ(s.problems[0].space, 0);
  EXPECT_NE(s.problems[1].id, "abcdefgh");  // repeated ids are renewed
  EXPECT_EQ(s.problems[1].id.size(), 8u);
  EXPECT_EQ(s.problems[1].points, 0);
  EXPECT_EQ(s.problems[1].space, 3);
  // A non-string text becomes empty while the figure on the same item survives.
  EXPECT_EQ(s.problems[2].text, "");
  ASSERT_TRUE(s.problems[2].figure);
  const SheetFigure& f = *s.problems[2].figure;
  // Non-string lines are dropped. A range with xmin above xmax falls back to -5..5 while the valid
  // y bounds stay, and width 5 is cut to 1.
  EXPECT_EQ(f.lines, (std::vector<std::string>{"y = x", "y = 2"}));
  EXPECT_EQ(f.xmin, -5);
  EXPECT_EQ(f.xmax, 5);
  EXPECT_EQ(f.ymin, -1);
  EXPECT_FALSE(f.axes);
  EXPECT_EQ(f.width, 1);
  // A figure that is not an object leaves the item without one.
  EXPECT_FALSE(s.problems[3].figure);
}

TEST(SheetStore, CutsTextsWithoutSplittingCharacters) {
  std::string korean;
  for (int k = 0; k < 100; ++k) korean += "가";  // three bytes each: 300 bytes
  Json stored = Json::object();
  stored.set("title", "a" + korean);
  // 1 + 3 * 66 = 199 bytes fit; a 67th character would reach 202 and pass the limit, and no
  // partial character is kept.
  PrintableSheet s = sheetFromJson(stored, "en");
  EXPECT_EQ(s.title.size(), 199u);  // "a" and 66 whole characters
}

TEST(SheetStore, RoundTripsThroughJson) {
  PrintableSheet s = mockSheet(defaultSheet("en"), "calc2", seededUniform(5), "en", counterIds());
  // The added figure makes the round trip cover figure fields. Reading back with "ko" shows the
  // language only fills defaults and never overrides stored values.
  s.problems[0].figure = SheetFigure{{"y = x^2"}, -2, 2, -1, 4, true, true, false, 0.5};
  PrintableSheet back = sheetFromJson(sheetJson(s), "ko");
  EXPECT_EQ(sheetJson(back).dump(), sheetJson(s).dump());
}

}  // namespace
}  // namespace vellumo
