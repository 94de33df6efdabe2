// Level lists, making and drawing problems, and the problem's JSON form.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/format.h"
#include "engine/printer.h"
#include "study/bank.h"

namespace vellumo {

namespace {

// One row per non-exam level and topic; drawProblem picks uniformly among its template ids.
struct LevelRow {
  const char* level;
  const char* topic;
  std::vector<std::string> templates;
};

const std::vector<LevelRow>& levelRows() {
  static const std::vector<LevelRow> rows = {
      {"basic",
       "derivative",
       {"derivative-polynomial", "derivative-product", "derivative-chain", "derivative-quotient"}},
      {"basic", "equation", {"equation-linear", "equation-quadratic"}},
      {"basic", "integral", {"integral-polynomial", "integral-basic"}},
      {"advanced",
       "derivative",
       {"derivative-exp-trig", "derivative-power-of-trig", "derivative-log-quotient", "derivative-quotient"}},
      {"advanced", "equation", {"equation-cubic", "equation-fraction-roots"}},
      {"advanced", "integral", {"integral-substitution", "integral-parts"}},
  };
  return rows;
}

const std::vector<std::string>& examUnits() {
  static const std::vector<std::string> units = {"algebra", "calculus", "calc2", "stats"};
  return units;
}

}  // namespace

// Basic templates are searched first, so an id in both lists resolves to the basic one; the result
// is null when no template has the id.
const PracticeTemplate* findPracticeTemplate(const std::string& id) {
  for (const auto& t : basicTemplates())
    if (t.id == id) return &t;
  for (const auto& t : examTemplates())
    if (t.id == id) return &t;
  return nullptr;
}

const std::vector<std::string>& practiceLevels() {
  static const std::vector<std::string> levels = {"basic", "advanced", "exam"};
  return levels;
}

std::vector<std::string> levelTopics(const std::string& level) {
  if (level == "exam") return examUnits();
  std::vector<std::string> topics;
  for (const auto& row : levelRows())
    if (row.level == level) topics.push_back(row.topic);
  return topics;
}

// Exam ids are gathered by topic in examTemplates order. Otherwise the first matching row's ids
// are copied, and an unknown pair gives none.
std::vector<std::string> levelTemplates(const std::string& level, const std::string& topic) {
  if (level == "exam") {
    std::vector<std::string> ids;
    for (const auto& t : examTemplates())
      if (t.topic == topic) ids.push_back(t.id);
    return ids;
  }
  for (const auto& row : levelRows())
    if (row.level == level && row.topic == topic) return row.templates;
  return {};
}

PracticeProblem makeProblem(const std::string& templateId, int64_t seed) {
  const PracticeTemplate* t = findPracticeTemplate(templateId);
  if (!t) throw PracticeError("No practice template " + templateId);
  PracticeProblem p;
  p.topic = t->topic;
  p.templateId = t->id;
  p.seed = seed;
  PracticeRandom rnd(seed);
  // Only exam templates set value, points, prompt and solution, with the English prompt as the
  // question and numberText of the value as the answer. The JSON form and the mock exam key on
  // that value.
  if (t->exam) {
    ExamFields f = t->makeExam(rnd);
    p.question = f.prompt.en;
    p.answer = numberText(f.value);
    p.value = f.value;
    p.points = t->points;
    p.prompt = std::move(f.prompt);
    p.solution = std::move(f.solution);
  } else {
    BasicFields f = t->makeBasic(rnd);
    p.target = std::move(f.target);
    p.question = std::move(f.question);
    p.answer = std::move(f.answer);
    p.solutions = std::move(f.solutions);
  }
  return p;
}

UniformSource platformUniform() {
  // The engine sits behind a shared pointer, so every copy of the returned function advances one
  // sequence; draws lie in [0, 1).
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine]() { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

UniformSource seededUniform(int64_t seed) {
  auto rnd = std::make_shared<PracticeRandom>(seed);
  return [rnd]() { return rnd->draw(); };
}

namespace {

// ⌊u·count⌋, kept inside the range should a source ever return 1.
size_t indexOf(double u, size_t count) {
  // For count 4, u 0.5 gives 2, and u 1.0 gives 4, clamped to 3. NaN fails the k >= 0 test and
  // gives 0. Callers pass a non-empty count.
  double k = std::floor(u * static_cast<double>(count));
  if (!(k >= 0)) return 0;
  return std::min(count - 1, static_cast<size_t>(k));
}

int64_t seedOf(double u) {
  // Maps [0, 1) onto seeds 0 to 2147483647, the range parsePracticeSeed accepts: u 0.5 gives
  // 1073741824.
  double s = std::floor(u * 2147483648.0);
  if (!(s >= 0)) return 0;
  return std::min<int64_t>(2147483647, static_cast<int64_t>(s));
}

}  // namespace

PracticeProblem drawProblem(const std::string& topic, const UniformSource& uniform, const std::string& level) {
  // Falls back from the requested level to basic, then exam. Of the two draws, the first picks the
  // template and the second its seed, so a seeded source yields the same template and seed each
  // time.
  std::vector<std::string> ids = levelTemplates(level, topic);
  if (ids.empty()) ids = levelTemplates("basic", topic);
  if (ids.empty()) ids = levelTemplates("exam", topic);
  if (ids.empty()) throw PracticeError("No practice topic " + topic);
  size_t index = indexOf(uniform(), ids.size());
  int64_t seed = seedOf(uniform());
  return makeProblem(ids[index], seed);
}

// ---------------------------------------------------------------- mock exam

namespace {

// Slot units cycle through units using one counter kept across sections; points holds one entry
// per slot.
struct Section {
  std::vector<std::string> units;
  std::vector<int> points;
  bool fiveChoice;
};

std::vector<double> fiveChoices(double v, double u) {
  // d is the spacing, a twelfth of |v| rounded and at least 1. k is the true value's place among
  // five evenly spaced options, capped for v >= 1 so the lowest stays at least 1. For v 30 and u
  // 0.9: d 3, k 4, choices 18, 21, 24, 27, 30; for v 2, k is at most 1.
  double d = std::max(1.0, std::round(std::fabs(v) / 12.0));
  int k = static_cast<int>(indexOf(u, 5));
  if (v >= 1) k = std::min(k, static_cast<int>(std::floor((v - 1) / d)));
  std::vector<double> choices;
  for (int j = 0; j < 5; ++j) choices.push_back(v + (j - k) * d);
  return choices;
}

}  // namespace

std::vector<PracticeProblem> buildMockExam(const std::string& elective, const UniformSource& uniform) {
  if (elective != "calc2" && elective != "stats")
    throw PracticeError("The elective unit is calc2 or stats, not " + elective);
  // Thirty slots in all: 15, 7, 6 and 2. The counter is not reset, so the 7-slot section starts at
  // counter 15 and so with calculus.
  const std::vector<Section> sections = {
      {{"algebra", "calculus"}, {2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4}, true},
      {{"algebra", "calculus"}, {3, 3, 3, 3, 4, 4, 4}, false},
      {{elective}, {2, 3, 3, 3, 3, 4}, true},
      {{elective}, {4, 4}, false},
  };
  std::vector<PracticeProblem> exam;
  std::vector<std::string> used;
  auto isUsed = [&used](const std::string& id) { return std::find(used.begin(), used.end(), id) != used.end(); };
  size_t counter = 0;
  for (const auto& section : sections) {
    for (int slotPoints : section.points) {
      const std::string& unit = section.units[counter % section.units.size()];
      ++counter;
      std::vector<const PracticeTemplate*> all, candidates;
      for (const auto& t : examTemplates())
        if (t.topic == unit) all.push_back(&t);
      for (const auto* t : all)
        if (!isUsed(t->id)) candidates.push_back(t);
      if (candidates.empty()) candidates = all;
      if (all.empty()) continue;
      int best = 1000;
      for (const auto* t : candidates) best = std::min(best, std::abs(t->points - slotPoints));
      std::vector<const PracticeTemplate*> closest;
      for (const auto* t : candidates)
        if (std::abs(t->points - slotPoints) == best) closest.push_back(t);
      // With one unused template or none left, the later attempts draw from the whole unit.
      const std::vector<const PracticeTemplate*>& wide = candidates.size() <= 1 ? all : candidates;

      bool accepted = false;
      PracticeProblem problem;
      // Five-choice slots accept the first draw. Short-answer slots need a value from 1 to 999,
      // and a missing value counts as 0 and fails. Attempts 1 to 60 use closest, attempts 61 to
      // 120 the wider pool.
      for (int attempt = 1; attempt <= 120 && !accepted; ++attempt) {
        const auto& pool = attempt <= 60 ? closest : wide;
        const PracticeTemplate* t = pool[indexOf(uniform(), pool.size())];
        problem = makeProblem(t->id, seedOf(uniform()));
        double v = problem.value.value_or(0);
        if (section.fiveChoice || (v >= 1 && v <= 999)) accepted = true;
      }
      // A slot that never accepts is dropped, so an exam can hold fewer than 30 problems; numbers
      // come from the exam's size and stay consecutive.
      if (!accepted) continue;
      used.push_back(problem.templateId);
      problem.points = slotPoints;
      problem.number = static_cast<int>(exam.size()) + 1;
      if (section.fiveChoice) problem.choices = fiveChoices(*problem.value, uniform());
      exam.push_back(std::move(problem));
    }
  }
  return exam;
}

// ---------------------------------------------------------------- JSON

namespace {

Json texts(const PracticeTexts& t) {
  Json j = Json::object();
  j.set("en", t.en);
  j.set("ko", t.ko);
  return j;
}

Json lines(const std::vector<std::string>& items) {
  Json a = Json::array();
  for (const auto& s : items) a.push(s);
  return a;
}

}  // namespace

Json practiceProblemJson(const PracticeProblem& p) {
  Json j = Json::object();
  j.set("topic", p.topic);
  j.set("template", p.templateId);
  j.set("seed", static_cast<long long>(p.seed));
  Json target = Json::array();
  // A null target node is kept as an empty string so positions stay aligned.
  for (const auto& t : p.target) target.push(t ? printNode(t) : std::string());
  j.set("target", target);
  j.set("question", p.question);
  j.set("answer", p.answer);
  if (p.topic == "equation") {
    Json s = Json::array();
    for (double v : p.solutions) s.push(v);
    j.set("solutions", s);
  }
  if (p.value) {
    j.set("value", *p.value);
    j.set("points", p.points);
    j.set("prompt", texts(p.prompt));
    Json sol = Json::object();
    sol.set("en", lines(p.solution.en));
    sol.set("ko", lines(p.solution.ko));
    j.set("solution", sol);
  }
  // Written only when positive, as buildMockExam numbers from 1.
  if (p.number > 0) j.set("number", p.number);
  if (!p.choices.empty()) {
    Json c = Json::array();
    for (double v : p.choices) c.push(v);
    j.set("choices", c);
  }
  return j;
}

bool parsePracticeSeed(const std::string& text, int64_t& out) {
  // At most ten digits keeps v below 10^10, well inside int64 while the loop runs. Signs, spaces
  // and empty text are refused, leading zeros are allowed, and out is untouched on failure.
  if (text.empty() || text.size() > 10) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 2147483647) return false;
  out = v;
  return true;
}

Json practiceVerdictJson(const PracticeVerdict& v) {
  Json j = Json::object();
  j.set("correct", v.correct);
  if (v.reason) j.set("reason", *v.reason);
  return j;
}

}  // namespace vellumo
