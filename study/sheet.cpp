// The printable worksheet record and the conversions that fill it.
#include "study/sheet.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

#include "engine/format.h"
#include "engine/latex.h"
#include "engine/parser.h"
#include "engine/printer.h"
#include "engine/utf8.h"

namespace vellumo {

namespace {

// The fixed strings of one language: headings, task lines, and the pieces of the mock exam
// subtitle.
struct SheetTexts {
  const char* defaultTitle;
  const char* diff;
  const char* solve;
  const char* integrate;
  const char* mockTitle;
  const char* mockSubtitle;  // followed by the elective's name
  const char* calc2;
  const char* stats;
};

// Must read as the study table of the interface does (a test compares them).
const SheetTexts kEnglish{"Math worksheet",
                          "Find the derivative.",
                          "Solve for x.",
                          "Find the integral.",
                          "Mathematics mock exam",
                          "Common: 수학Ⅰ, 수학Ⅱ · Elective: ",
                          "미적분",
                          "Probability (확률과 통계)"};
const SheetTexts kKorean{"수학 학습지",      "도함수를 구하시오.", "x의 값을 구하시오.",
                         "적분을 구하시오.", "수학 영역 모의고사", "공통: 수학Ⅰ, 수학Ⅱ · 선택: ",
                         "미적분",           "확률과 통계"};

// Any lang other than "ko" gets English.
const SheetTexts& textsOf(const std::string& lang) { return lang == "ko" ? kKorean : kEnglish; }

// Labels for up to five choices; mockItems stops at index 4.
const char* const kCircled[5] = {"①", "②", "③", "④", "⑤"};

// Cuts to at most `limit` bytes without splitting a character.
std::string cut(const std::string& s, size_t limit) { return s.substr(0, utf8PrefixLength(s, limit)); }

// Exactly eight characters from 0–9 and a–z, the same length and alphabet idFrom produces, so
// every generated id passes.
bool isBase36Id(const std::string& s) {
  if (s.size() != 8) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Each character comes from one draw scaled to 0…35; a draw of 0.5 gives 18, which is 'i'. The
// clamp keeps a draw of exactly 1.0 inside the table.
std::string idFrom(const std::function<double()>& uniform) {
  static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string id;
  for (int k = 0; k < 8; ++k) {
    int d = static_cast<int>(std::floor(uniform() * 36));
    id += digits[std::clamp(d, 0, 35)];
  }
  return id;
}

// A missing or non-number key gives the fallback. Otherwise the value is rounded, then clamped:
// with limits 0…100, 7.6 gives 8, 250 gives 100 and -3 gives 0.
int wholeIn(const Json& j, const std::string& key, int lo, int hi, int fallback) {
  auto v = j.numberAt(key);
  if (!v) return fallback;
  return static_cast<int>(std::clamp(std::round(*v), static_cast<double>(lo), static_cast<double>(hi)));
}

// Input that is not an object gives no figure. Non-string lines are skipped and do not count
// toward the cap. The x and y ranges are judged separately, each taken only when both ends are
// present and max > min; otherwise the SheetFigure defaults stay.
std::optional<SheetFigure> figureFrom(const Json& j) {
  if (!j.isObject()) return std::nullopt;
  SheetFigure f;
  if (const Json* lines = j.get("lines"); lines && lines->isArray()) {
    for (const auto& line : lines->items()) {
      if (f.lines.size() >= kSheetMaxFigureLines) break;
      if (line.isString()) f.lines.push_back(cut(line.asString(), kSheetMaxLine));
    }
  }
  if (const Json* r = j.get("range"); r && r->isObject()) {
    auto x0 = r->numberAt("xmin"), x1 = r->numberAt("xmax"), y0 = r->numberAt("ymin"), y1 = r->numberAt("ymax");
    if (x0 && x1 && *x1 > *x0) f.xmin = *x0, f.xmax = *x1;
    if (y0 && y1 && *y1 > *y0) f.ymin = *y0, f.ymax = *y1;
  }
  f.axes = j.boolAt("axes").value_or(f.axes);
  f.axisNumbers = j.boolAt("axisNumbers").value_or(f.axisNumbers);
  f.curveLabels = j.boolAt("curveLabels").value_or(f.curveLabels);
  // Width is kept within 0.3 to 1.0.
  if (auto w = j.numberAt("width")) f.width = std::clamp(*w, 0.3, 1.0);
  return f;
}

// A null node gives an empty string.
std::string latexOf(const NodePtr& node) { return node ? textToLatex(printNode(node), true) : std::string(); }

// The question typeset as the practice card shows it.
std::string questionLatex(const PracticeProblem& p) {
  // Exam topics, or a target without the expected shape, fall back to the stored question text.
  if (p.topic == "derivative" && !p.target.empty()) return "\\frac{d}{dx}\\left(" + latexOf(p.target[0]) + "\\right)";
  if (p.topic == "integral" && !p.target.empty()) return "\\int " + latexOf(p.target[0]) + "\\,dx";
  if (p.topic == "equation" && p.target.size() == 2) return latexOf(p.target[0]) + "=" + latexOf(p.target[1]);
  return p.question;
}

// Every topic other than derivative and equation gets the integral heading.
const char* taskOf(const PracticeProblem& p, const SheetTexts& t) {
  if (p.topic == "derivative") return t.diff;
  if (p.topic == "equation") return t.solve;
  return t.integrate;
}

const std::vector<std::string>& solutionOf(const PracticeProblem& p, const std::string& lang) {
  return lang == "ko" ? p.solution.ko : p.solution.en;
}

const std::string& promptOf(const PracticeProblem& p, const std::string& lang) {
  return lang == "ko" ? p.prompt.ko : p.prompt.en;
}

// Each line is added on its own row after head; an empty list leaves head as it is.
std::string withLines(std::string head, const std::vector<std::string>& lines) {
  for (const auto& line : lines) head += "\n" + line;
  return head;
}

}  // namespace

PrintableSheet defaultSheet(const std::string& lang) {
  PrintableSheet s;
  s.title = textsOf(lang).defaultTitle;
  // Korean sheets default to B4 paper and every other language to A4.
  s.paper = lang == "ko" ? "B4" : "A4";
  return s;
}

PrintableSheet sheetFromJson(const Json& stored, const std::string& lang) {
  PrintableSheet s = defaultSheet(lang);
  // Input that is not an object yields the default sheet, and each absent or invalid field keeps
  // its default.
  if (!stored.isObject()) return s;
  if (auto v = stored.stringAt("title")) s.title = cut(*v, kSheetMaxTitle);
  if (auto v = stored.stringAt("subtitle")) s.subtitle = cut(*v, kSheetMaxTitle);
  if (auto v = stored.stringAt("instructions")) s.instructions = cut(*v, kSheetMaxInstructions);
  if (auto v = stored.stringAt("paper"); v && (*v == "A4" || *v == "B4" || *v == "Letter")) s.paper = *v;
  // Only exactly 1 or 2 is accepted, so 1.5 is ignored.
  if (auto v = stored.numberAt("columns"); v && (*v == 1 || *v == 2)) s.columns = static_cast<int>(*v);
  s.nameLine = stored.boolAt("nameLine").value_or(s.nameLine);
  s.answerKey = stored.boolAt("answerKey").value_or(s.answerKey);
  const Json* problems = stored.get("problems");
  if (!problems || !problems->isArray()) return s;
  // Replacement ids come from an unseeded source, so reading the same stored sheet twice can give
  // different ids to rows that lacked valid ones.
  IdSource ids = randomIds();
  std::set<std::string> seen;
  for (const auto& j : problems->items()) {
    if (s.problems.size() >= kSheetMaxProblems) break;
    // Entries that are not objects are skipped and do not count toward kSheetMaxProblems.
    if (!j.isObject()) continue;
    SheetItem item;
    item.text = cut(j.stringAt("text").value_or(""), kSheetMaxItemText);
    item.answer = cut(j.stringAt("answer").value_or(""), kSheetMaxItemText);
    item.points = wholeIn(j, "points", 0, 100, 0);
    item.space = wholeIn(j, "space", 0, 30, 4);
    if (const Json* f = j.get("figure")) item.figure = figureFrom(*f);
    // Rows are keyed by id: a missing, malformed or repeated one gets a fresh id.
    item.id = j.stringAt("id").value_or("");
    while (!isBase36Id(item.id) || seen.count(item.id)) item.id = ids();
    // The first row with a given id keeps it, and later rows with the same id are renamed.
    seen.insert(item.id);
    s.problems.push_back(std::move(item));
  }
  return s;
}

// Keys match what sheetFromJson and figureFrom read, and an absent figure is written as null.
Json sheetItemJson(const SheetItem& item) {
  Json j = Json::object();
  j.set("id", item.id);
  j.set("text", item.text);
  j.set("answer", item.answer);
  j.set("points", item.points);
  j.set("space", item.space);
  if (item.figure) {
    const SheetFigure& f = *item.figure;
    Json lines = Json::array();
    for (const auto& line : f.lines) lines.push(line);
    Json range = Json::object();
    range.set("xmin", f.xmin);
    range.set("xmax", f.xmax);
    range.set("ymin", f.ymin);
    range.set("ymax", f.ymax);
    Json fig = Json::object();
    fig.set("lines", lines);
    fig.set("range", range);
    fig.set("axes", f.axes);
    fig.set("axisNumbers", f.axisNumbers);
    fig.set("curveLabels", f.curveLabels);
    fig.set("width", f.width);
    j.set("figure", fig);
  } else {
    j.set("figure", nullptr);
  }
  return j;
}

Json sheetJson(const PrintableSheet& s) {
  Json j = Json::object();
  j.set("title", s.title);
  j.set("subtitle", s.subtitle);
  j.set("instructions", s.instructions);
  j.set("paper", s.paper);
  j.set("columns", s.columns);
  j.set("nameLine", s.nameLine);
  j.set("answerKey", s.answerKey);
  Json problems = Json::array();
  for (const auto& item : s.problems) problems.push(sheetItemJson(item));
  j.set("problems", problems);
  return j;
}

IdSource randomIds() {
  // Copies of the returned function share one engine through the shared_ptr, so they keep drawing
  // from a single stream.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return
      [engine]() { return idFrom([&engine]() { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); }); };
}

IdSource seededIds(int64_t seed) {
  // Offset so the ids never echo the draws that made the problems.
  auto rnd = std::make_shared<PracticeRandom>((seed + 0x5bd1e995) & 0x7fffffff);
  return [rnd]() { return idFrom([&rnd]() { return rnd->draw(); }); };
}

SheetItem problemItem(const PracticeProblem& p, const std::string& lang, const IdSource& ids) {
  SheetItem item;
  item.id = ids();
  // An exam item shows its prompt, and its answer carries the solution lines. Its space is points
  // + 3, capped at 30, so 4 points gives 7; points of 0 or less give 6.
  if (p.isExam()) {
    item.text = promptOf(p, lang);
    item.answer = withLines(p.answer, solutionOf(p, lang));
    item.points = std::clamp(p.points, 0, 100);
    item.space = p.points > 0 ? std::min(30, p.points + 3) : 6;
  } else {
    // Practice items join the task line with the typeset question in "$$"; the answer is wrapped
    // in single "$".
    item.text = std::string(taskOf(p, textsOf(lang))) + " $$" + questionLatex(p) + "$$";
    item.answer = "$" + p.answer + "$";
    item.points = 0;
    item.space = p.topic == "equation" ? 5 : 4;
  }
  return item;
}

std::vector<SheetItem> batchItems(const std::string& level, const std::string& topic, int count,
                                  const UniformSource& uniform, const std::string& lang, const IdSource& ids) {
  std::vector<SheetItem> items;
  if (count <= 0) return items;
  std::set<std::string> drawn;
  // Draws stop at count distinct questions or at 20·count draws, 100 for a count of 5, so a topic
  // with few distinct problems can give a shorter list.
  for (int draws = 0; static_cast<int>(items.size()) < count && draws < 20 * count; ++draws) {
    PracticeProblem p = drawProblem(topic, uniform, level);
    if (!drawn.insert(p.question).second) continue;
    items.push_back(problemItem(p, lang, ids));
  }
  return items;
}

std::vector<SheetItem> mockItems(const std::vector<PracticeProblem>& exam, const std::string& lang,
                                 const IdSource& ids) {
  std::vector<SheetItem> items;
  for (const auto& p : exam) {
    SheetItem item;
    item.id = ids();
    item.text = promptOf(p, lang);
    std::string head = p.answer;
    // Choices are listed as a row under the prompt. The choice equal to p.value within 1e-12
    // relative is prefixed to the answer header, as in "③ 12"; the last match wins, and with none
    // the header stays plain.
    if (!p.choices.empty()) {
      std::string row;
      for (size_t k = 0; k < p.choices.size() && k < 5; ++k) {
        if (k) row += "  ";
        row += std::string(kCircled[k]) + " $$" + numberText(p.choices[k]) + "$$";
        if (p.value && std::abs(p.choices[k] - *p.value) <= 1e-12 * std::max(1.0, std::abs(*p.value)))
          head = std::string(kCircled[k]) + " " + p.answer;
      }
      item.text += "\n" + row;
    }
    item.answer = withLines(head, solutionOf(p, lang));
    item.points = std::clamp(p.points, 0, 100);
    item.space = std::min(30, p.points + 3);
    items.push_back(std::move(item));
  }
  return items;
}

PrintableSheet mockSheet(PrintableSheet sheet, const std::string& elective, const UniformSource& uniform,
                         const std::string& lang, const IdSource& ids) {
  std::vector<PracticeProblem> exam = buildMockExam(elective, uniform);  // raises on an unknown elective
  const SheetTexts& t = textsOf(lang);
  sheet.title = t.mockTitle;
  // Any elective other than "stats" is labelled with the calc2 name.
  sheet.subtitle = std::string(t.mockSubtitle) + (elective == "stats" ? t.stats : t.calc2);
  sheet.columns = 2;
  sheet.answerKey = true;
  sheet.problems = mockItems(exam, lang, ids);
  return sheet;
}

// The LaTeX is converted to calculator text and trimmed. Blank input gives "". Non-blank LaTeX
// that converts to nothing, or text that fails to parse, gives nullopt.
std::optional<std::string> latexPieceText(const std::string& latex) {
  std::string text = latexToText(latex);
  size_t a = text.find_first_not_of(" \t\n");
  if (a == std::string::npos)
    return latex.find_first_not_of(" \t\n") == std::string::npos ? std::optional<std::string>("") : std::nullopt;
  text = text.substr(a, text.find_last_not_of(" \t\n") - a + 1);
  try {
    parseStatement(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return text;
}

Json sheetTextsJson(const std::string& lang) {
  const SheetTexts& t = textsOf(lang);
  Json j = Json::object();
  j.set("defaultTitle", t.defaultTitle);
  j.set("diff", t.diff);
  j.set("solve", t.solve);
  j.set("integrate", t.integrate);
  j.set("mockTitle", t.mockTitle);
  // Both subtitles are joined in advance, in the same way mockSheet joins them.
  j.set("mockSubtitleCalc2", std::string(t.mockSubtitle) + t.calc2);
  j.set("mockSubtitleStats", std::string(t.mockSubtitle) + t.stats);
  return j;
}

}  // namespace vellumo
