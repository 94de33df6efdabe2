#pragma once
// The calculator's tape: earlier calculations that later ones may use. One
// worksheet holds the tape's definitions, its rows, `ans` and the current
// input, so exact answers and symbolic operations work as on the graph.
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/worksheet.h"

namespace vellumo {

struct TapeEntry {
  std::string id;
  std::string source;  // the calculation as typed
  std::string text;    // its answer
  std::optional<std::string> exact;
  bool math = false;               // typeset the answer
  bool note = false;               // a remark, not a value
  bool constant = false;           // show " + C" after it
  std::optional<std::string> def;  // the name it defines
};

// The answer of a calculation, as a tape entry keeps it.
struct CalcAnswer {
  std::string text;
  std::optional<std::string> exact;
  bool math = false;
  bool note = false;
  bool constant = false;
};

// Texts that answers are made of, in the user's language.
struct CalcTexts {
  std::string functionOf = "function of {params}";
  std::string function = "function";
  std::string yes = "True";
  std::string no = "False";
};

// Where Enter puts the input: at the end, over an entry, or below one.
struct CalcTarget {
  enum class Kind { None, Edit, Below } kind = Kind::None;
  std::string id;
};

// The name `a = 5`, `let f(x) = …` defines; never ans, x or y.
std::optional<std::string> definedName(const std::string& text);
// Whether the text uses the word ans.
bool usesAns(const std::string& text);
// Whether an answer text is a plain number (digits, signs, ".", "/", "e", blanks).
bool plainNumberText(const std::string& text);

// The stored tape, read defensively: not a list gives none, entries without a
// text source and answer are dropped, the last `limit` remain.
std::vector<TapeEntry> readTape(const std::string& json, std::size_t limit = 200);
std::vector<TapeEntry> tapeFromJson(const Json& list, std::size_t limit = 200);
Json tapeEntryJson(const TapeEntry& entry);
Json tapeJson(const std::vector<TapeEntry>& tape);

// The answer a line result gives, or nothing (errors, pending lines, curves …).
std::optional<CalcAnswer> answerOf(const LineResult& result, const CalcTexts& texts);

// Brings two worksheets in step with the tape and the input: `rows` holds the
// tape's definitions, its rows and ans (and the input when it defines a name,
// so rows follow it while it is typed); `current` the definitions, ans and the
// input. Typing then recomputes only the small one. The lines named here are
// the only ones each keeps.
void syncCalculator(Worksheet& rows, Worksheet& current, const std::vector<TapeEntry>& tape, const std::string& input,
                    const CalcTarget& target);

// What the input line shows now.
struct CalcCurrent {
  enum class Status { Blank, Pending, Error, Answer, None } status = Status::Blank;
  std::string message;  // Error
  std::optional<CalcAnswer> answer;
};
// `ws` is the `current` worksheet, `rowOf` takes the `rows` one.
CalcCurrent currentOf(const Worksheet& ws, const std::string& input, const CalcTexts& texts);

// What a tape entry shows: its own answer, or its row's when definitions it
// uses changed. `error` is set when the row no longer works out.
struct CalcRowView {
  CalcAnswer answer;
  std::optional<std::string> error;
};
CalcRowView rowOf(const Worksheet& ws, const TapeEntry& entry, const CalcTexts& texts);

// The tape after Enter, or nothing when the input can't be committed (blank,
// an error or still being worked out). `newId` names an entry that is added.
std::optional<std::vector<TapeEntry>> commitInput(const Worksheet& ws, const std::vector<TapeEntry>& tape,
                                                  const std::string& input, const CalcTarget& target,
                                                  const std::string& newId, const CalcTexts& texts);

}  // namespace vellumo
