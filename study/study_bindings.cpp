// The practice bank for the interface (WebAssembly only): JSON in, JSON out.
#include <emscripten/bind.h>

#include <cmath>
#include <string>

#include "engine/json.h"
#include "study/bank.h"
#include "study/practice.h"

namespace {

using namespace vellumo;

template <typename F>
std::string guarded(F&& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    return Json::object().set("error", std::string(e.what())).dump();
  }
}

int64_t seedOf(double seed) {
  if (!std::isfinite(seed) || seed < 0 || seed > 2147483647.0) return 0;
  return static_cast<int64_t>(seed);
}

std::string practiceProblem(const std::string& templateId, double seed) {
  return guarded([&] { return practiceProblemJson(makeProblem(templateId, seedOf(seed))).dump(); });
}

std::string checkPracticeAnswer(const std::string& templateId, double seed, const std::string& answer) {
  return guarded([&] {
    PracticeProblem p = makeProblem(templateId, seedOf(seed));
    return practiceVerdictJson(checkAnswer(p, answer)).dump();
  });
}

std::string practiceTemplateIds() {
  Json a = Json::array();
  for (const auto& t : basicTemplates()) a.push(t.id);
  for (const auto& t : examTemplates()) a.push(t.id);
  return a.dump();
}

std::string mockExam(const std::string& elective, double seed) {
  return guarded([&] {
    Json problems = Json::array();
    for (const auto& p : buildMockExam(elective, seededUniform(seedOf(seed)))) problems.push(practiceProblemJson(p));
    return problems.dump();
  });
}

// The first n draws of the practice generator for a seed (checked against the reference generator).
std::string practiceDraws(double seed, int n) {
  PracticeRandom random(seedOf(seed));
  Json a = Json::array();
  for (int i = 0; i < n && i < 10000; ++i) a.push(random.draw());
  return a.dump();
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_study) {
  emscripten::function("practiceProblem", &practiceProblem);
  emscripten::function("checkPracticeAnswer", &checkPracticeAnswer);
  emscripten::function("practiceTemplateIds", &practiceTemplateIds);
  emscripten::function("mockExam", &mockExam);
  emscripten::function("practiceDraws", &practiceDraws);
}
