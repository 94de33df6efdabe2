#pragma once
// The practice problem bank: the template tables, the level lists, making a
// problem from a template id and seed, drawing one at random, and the
// 30-problem mock exam.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json.h"
#include "study/practice.h"

namespace vellumo {

class PracticeError : public std::runtime_error {
 public:
  explicit PracticeError(const std::string& message) : std::runtime_error(message) {}
};

// What a basic or advanced template makes.
struct BasicFields {
  std::vector<NodePtr> target;
  std::string question;
  std::string answer;
  std::vector<double> solutions;
};

// What an exam template makes.
struct ExamFields {
  double value = 0;
  PracticeTexts prompt;
  PracticeLines solution;
};

struct PracticeTemplate {
  std::string id;
  std::string topic;  // derivative, equation, integral; or the exam unit
  int points = 0;     // exam only
  bool exam = false;
  std::function<BasicFields(PracticeRandom&)> makeBasic;
  std::function<ExamFields(PracticeRandom&)> makeExam;
};

// Basic and advanced templates (study/templates.cpp).
const std::vector<PracticeTemplate>& basicTemplates();
// Exam templates in table order (study/exam_templates.cpp).
const std::vector<PracticeTemplate>& examTemplates();
// nullptr when there is no template of that id.
const PracticeTemplate* findPracticeTemplate(const std::string& id);

// Levels: basic, advanced, exam.
const std::vector<std::string>& practiceLevels();
// The topics of a level, in order; empty for an unknown level.
std::vector<std::string> levelTopics(const std::string& level);
// The template ids of a level and topic, in order; empty when there are none.
std::vector<std::string> levelTemplates(const std::string& level, const std::string& topic);

// Raises PracticeError "No practice template {id}" for an unknown id.
PracticeProblem makeProblem(const std::string& templateId, int64_t seed);

// Uniform numbers in [0, 1).
using UniformSource = std::function<double()>;
// The platform's generator, seeded from the system.
UniformSource platformUniform();
// A reproducible source over the same generator as the templates.
UniformSource seededUniform(int64_t seed);

// Picks a template of the level and topic (falling back to basic, then exam)
// and a seed; raises PracticeError when no level has the topic.
PracticeProblem drawProblem(const std::string& topic, const UniformSource& uniform = platformUniform(),
                            const std::string& level = "basic");

// Up to 30 problems in four sections; `elective` is calc2 or stats.
std::vector<PracticeProblem> buildMockExam(const std::string& elective, const UniformSource& uniform);

// A seed written in decimal digits, from 0 to 2^31 − 1.
bool parsePracticeSeed(const std::string& text, int64_t& out);

// The problem as JSON, trees written as calculator text.
Json practiceProblemJson(const PracticeProblem& problem);
Json practiceVerdictJson(const PracticeVerdict& verdict);

}  // namespace vellumo
