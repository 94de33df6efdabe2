// The practice bank for the interface (WebAssembly only): JSON in, JSON out.
#include <emscripten/bind.h>

#include <cmath>
#include <string>

#include "engine/error_json.h"
#include "engine/json.h"
#include "study/bank.h"
#include "study/practice.h"
#include "study/pagination.h"
#include "study/sheet.h"

namespace {

using namespace vellumo;

// Non-finite seeds and seeds outside 0..2147483647 become 0. Fractional seeds are truncated toward
// zero, so 42.9 becomes 42.
int64_t seedOf(double seed) {
  if (!std::isfinite(seed) || seed < 0 || seed > 2147483647.0) return 0;
  return static_cast<int64_t>(seed);
}

// The problem is rebuilt from its template id and seed each time.
std::string practiceProblem(const std::string& templateId, double seed) {
  return guardJson([&] { return practiceProblemJson(makeProblem(templateId, seedOf(seed))).dump(); });
}

// The problem is re-made from the template id and seed instead of being stored. The caller must
// pass the same pair it used to get the problem, or the answer is checked against a different
// problem.
std::string checkPracticeAnswer(const std::string& templateId, double seed, const std::string& answer) {
  return guardJson([&] {
    PracticeProblem p = makeProblem(templateId, seedOf(seed));
    return practiceVerdictJson(checkAnswer(p, answer)).dump();
  });
}

// Basic template ids come first, then exam ids. This call is not wrapped in guardJson.
std::string practiceTemplateIds() {
  Json a = Json::array();
  for (const auto& t : basicTemplates()) a.push(t.id);
  for (const auto& t : examTemplates()) a.push(t.id);
  return a.dump();
}

// Each problem from buildMockExam is serialized in the order it is returned, into a plain JSON
// array.
std::string mockExam(const std::string& elective, double seed) {
  return guardJson([&] {
    Json problems = Json::array();
    for (const auto& p : buildMockExam(elective, seededUniform(seedOf(seed)))) problems.push(practiceProblemJson(p));
    return problems.dump();
  });
}

// The first n draws of the practice generator for a seed (checked against the reference generator).
std::string practiceDraws(double seed, int n) {
  PracticeRandom random(seedOf(seed));
  Json a = Json::array();
  // At most 10000 draws are returned, and a zero or negative n gives an empty array.
  for (int i = 0; i < n && i < 10000; ++i) a.push(random.draw());
  return a.dump();
}

// A problem of the level and topic, drawn from a seed so the tool can make it again.
std::string drawPracticeProblem(const std::string& level, const std::string& topic, double seed) {
  return guardJson([&] { return practiceProblemJson(drawProblem(topic, seededUniform(seedOf(seed)), level)).dump(); });
}

// Text that fails to parse gives a default-constructed Json, so callers always receive a value.
Json parsedOrNull(const std::string& text) {
  auto j = parseJson(text);
  return j ? *j : Json();
}

// A stored sheet (JSON text) over the language's defaults; unreadable text gives the defaults.
std::string sheetRead(const std::string& stored, const std::string& lang) {
  // The parsed stored sheet and the language both go to sheetFromJson, which supplies the
  // defaults.
  return guardJson([&] { return sheetJson(sheetFromJson(parsedOrNull(stored), lang)).dump(); });
}

std::string sheetProblemItem(const std::string& templateId, double seed, const std::string& lang) {
  return guardJson(
      [&] { return sheetItemJson(problemItem(makeProblem(templateId, seedOf(seed)), lang, randomIds())).dump(); });
}

// The count, level, topic and seeded generator all go to batchItems. Each returned item is then
// serialized in order.
std::string sheetBatch(const std::string& level, const std::string& topic, int count, double seed,
                       const std::string& lang) {
  return guardJson([&] {
    Json a = Json::array();
    for (const auto& item : batchItems(level, topic, count, seededUniform(seedOf(seed)), lang, randomIds()))
      a.push(sheetItemJson(item));
    return a.dump();
  });
}

// The stored sheet is read first and used as the base. The mock sheet is then built on top of it
// with the elective and seed.
std::string sheetMock(const std::string& stored, const std::string& elective, double seed, const std::string& lang) {
  return guardJson([&] {
    PrintableSheet base = sheetFromJson(parsedOrNull(stored), lang);
    return sheetJson(mockSheet(base, elective, seededUniform(seedOf(seed)), lang, randomIds())).dump();
  });
}

std::string sheetLayout(const std::string& input) {
  return guardJson([&] { return sheetLayoutJson(parsedOrNull(input)).dump(); });
}

// This call is not wrapped in guardJson either.
std::string sheetTexts(const std::string& lang) { return sheetTextsJson(lang).dump(); }

// Calculator text of a LaTeX piece for previews; null when it cannot be read.
std::string sheetLatexText(const std::string& latex) {
  return guardJson([&] {
    auto text = latexPieceText(latex);
    // An unreadable piece is returned as the dump of a default Json rather than an error.
    return text ? Json(*text).dump() : Json().dump();
  });
}

}  // namespace

// Each wrapper is registered under the same name as its C++ function, so the JavaScript side calls
// them by those names.
EMSCRIPTEN_BINDINGS(vellumo_study) {
  emscripten::function("practiceProblem", &practiceProblem);
  emscripten::function("checkPracticeAnswer", &checkPracticeAnswer);
  emscripten::function("practiceTemplateIds", &practiceTemplateIds);
  emscripten::function("mockExam", &mockExam);
  emscripten::function("practiceDraws", &practiceDraws);
  emscripten::function("drawPracticeProblem", &drawPracticeProblem);
  emscripten::function("sheetRead", &sheetRead);
  emscripten::function("sheetProblemItem", &sheetProblemItem);
  emscripten::function("sheetBatch", &sheetBatch);
  emscripten::function("sheetMock", &sheetMock);
  emscripten::function("sheetLayout", &sheetLayout);
  emscripten::function("sheetTexts", &sheetTexts);
  emscripten::function("sheetLatexText", &sheetLatexText);
}
