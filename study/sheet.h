#pragma once
// The printable worksheet: its record, reading a stored one over the language's
// defaults, and turning practice problems, batches and mock exams into its items.
// The study tool and `vellumo sheet` both go through here, so a sheet scripted
// on the command line holds exactly what the tool would make.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "study/bank.h"
#include "study/practice.h"

namespace vellumo {

struct SheetFigure {
  std::vector<std::string> lines;
  double xmin = -5, xmax = 5, ymin = -4, ymax = 4;
  bool axes = true;
  bool axisNumbers = false;
  bool curveLabels = true;
  double width = 0.85;  // of the column width, 0.3 to 1
};

struct SheetItem {
  std::string id;
  std::string text;
  std::string answer;
  int points = 0;  // 0 to 100
  int space = 4;   // lines of working space, 0 to 30
  std::optional<SheetFigure> figure;
};

struct PrintableSheet {
  std::string title;
  std::string subtitle;
  std::string instructions;
  std::string paper = "A4";  // A4, B4 or Letter
  int columns = 2;
  bool nameLine = true;
  bool answerKey = true;
  std::vector<SheetItem> problems;
};

// Fixed limits on what a stored or scripted sheet may hold.
inline constexpr size_t kSheetMaxProblems = 1000;
inline constexpr size_t kSheetMaxTitle = 200;
inline constexpr size_t kSheetMaxInstructions = 4000;
inline constexpr size_t kSheetMaxItemText = 8000;
inline constexpr size_t kSheetMaxFigureLines = 100;
inline constexpr size_t kSheetMaxLine = 4000;

// "en" or "ko"; anything else reads as "en".
PrintableSheet defaultSheet(const std::string& lang);

// A stored record laid over the defaults of `lang`, field by field: a field of
// the wrong type or out of range keeps its default, an item without usable
// text fields is dropped, texts are cut to the limits. Never throws.
PrintableSheet sheetFromJson(const Json& stored, const std::string& lang);
Json sheetJson(const PrintableSheet& sheet);
Json sheetItemJson(const SheetItem& item);

// New ids: eight base-36 characters.
using IdSource = std::function<std::string()>;
IdSource randomIds();
// Reproducible ids for scripted sheets (a stream apart from the problems').
IdSource seededIds(int64_t seed);

// The problem as a worksheet item in the language's texts.
SheetItem problemItem(const PracticeProblem& problem, const std::string& lang, const IdSource& ids);

// Up to `count` problems of the level and topic, skipping questions already
// drawn in this batch, giving up after 20·count draws.
std::vector<SheetItem> batchItems(const std::string& level, const std::string& topic, int count,
                                  const UniformSource& uniform, const std::string& lang, const IdSource& ids);

// The mock exam's problems as items: five choices after the prompt and the
// circled choice first in the answer.
std::vector<SheetItem> mockItems(const std::vector<PracticeProblem>& exam, const std::string& lang,
                                 const IdSource& ids);

// The sheet turned into a mock exam of the elective (calc2 or stats): its
// title, subtitle, two columns and answer key, and the problems replaced.
PrintableSheet mockSheet(PrintableSheet sheet, const std::string& elective, const UniformSource& uniform,
                         const std::string& lang, const IdSource& ids);

// LaTeX of a worksheet text as calculator text for the row previews, or nothing
// when it does not convert to a line the calculator can read.
std::optional<std::string> latexPieceText(const std::string& latex);

// The texts of the study tool that items and mock sheets carry, for checking
// that they agree with the interface's message table.
Json sheetTextsJson(const std::string& lang);

}  // namespace vellumo
