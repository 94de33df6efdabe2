// vellumo calc: the calculator's tape from standard input. Each line is a
// calculation committed to the tape, or a tape command:
//   :edit N TEXT    puts TEXT in place of entry N (from 1)
//   :below N TEXT   inserts TEXT under entry N
//   :delete N       removes entry N
//   :clear          empties the tape
// After each line the whole tape is printed, one JSON object per entry (the
// entry's fields with the answer it shows now), then an empty line. A line
// that can't go on the tape prints {"error": …} first and leaves it as it was.
#include <istream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/eval_resolver.h"
#include "engine/calculator.h"
#include "engine/json.h"

namespace vellumo::cli {
namespace {

std::string newId(std::mt19937& random) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<int> pick(0, 35);
  std::string id;
  for (int k = 0; k < 8; ++k) id += digits[pick(random)];
  return id;
}

// "N rest": the entry number (from 1) when it names an entry, and the rest.
bool entryNumber(const std::string& args, size_t size, size_t& index, std::string& rest) {
  size_t k = 0;
  while (k < args.size() && args[k] == ' ') ++k;
  size_t start = k;
  while (k < args.size() && args[k] >= '0' && args[k] <= '9' && k - start < 9) ++k;
  if (k == start) return false;
  size_t n = std::stoul(args.substr(start, k - start));
  if (n < 1 || n > size) return false;
  index = n - 1;
  while (k < args.size() && args[k] == ' ') ++k;
  rest = args.substr(k);
  return true;
}

void printTape(Worksheet& ws, const std::vector<TapeEntry>& tape, const CalcTexts& texts, Io& io) {
  for (const auto& e : tape) {
    CalcRowView v = rowOf(ws, e, texts);
    TapeEntry shown = e;
    shown.text = v.answer.text;
    shown.exact = v.answer.exact;
    shown.note = v.answer.note;
    Json j = tapeEntryJson(shown);
    if (v.error) j.set("error", *v.error);
    io.out << j.dump() << "\n";
  }
  io.out << "\n";
}

int runCalc(const std::vector<std::string>& args, Io& io) {
  Settings settings;
  bool symbolic = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--angle" && i + 1 < args.size() && (args[i + 1] == "rad" || args[i + 1] == "deg")) {
      settings.angle = args[++i] == "deg" ? AngleUnit::Deg : AngleUnit::Rad;
    } else if (a == "--complex") {
      settings.complex = true;
    } else if (a == "--no-symbolic") {
      symbolic = false;
    } else {
      io.err << "usage: vellumo calc [--angle rad|deg] [--complex] [--no-symbolic] < CALCULATIONS\n";
      return 2;
    }
  }
  std::unique_ptr<EvalResolver> resolver = symbolic ? makeEvalResolver(io.err) : nullptr;
  Worksheet rows(settings, resolver ? resolver->resolver() : nullptr);
  Worksheet ws(settings, resolver ? resolver->resolver() : nullptr);
  std::mt19937 random(std::random_device{}());
  CalcTexts texts;
  std::vector<TapeEntry> tape;
  std::string line;
  while (std::getline(io.in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string input = line;
    CalcTarget target;
    std::string error;
    size_t index = 0;
    std::string rest;
    if (line.rfind(":clear", 0) == 0) {
      tape.clear();
      input.clear();
    } else if (line.rfind(":delete ", 0) == 0) {
      if (entryNumber(line.substr(8), tape.size(), index, rest)) tape.erase(tape.begin() + static_cast<long>(index));
      else error = "There is no entry with that number";
      input.clear();
    } else if (line.rfind(":edit ", 0) == 0 || line.rfind(":below ", 0) == 0) {
      bool edit = line[1] == 'e';
      if (entryNumber(line.substr(edit ? 6 : 7), tape.size(), index, rest)) {
        target.kind = edit ? CalcTarget::Kind::Edit : CalcTarget::Kind::Below;
        target.id = tape[index].id;
        input = rest;
      } else {
        error = "There is no entry with that number";
        input.clear();
      }
    } else if (line.rfind(":", 0) == 0) {
      error = "Unknown tape command: use :edit, :below, :delete or :clear";
      input.clear();
    }
    if (error.empty() && !input.empty()) {
      syncCalculator(rows, ws, tape, input, target);
      if (resolver) resolver->settle(ws);
      CalcCurrent c = currentOf(ws, input, texts);
      auto next = commitInput(ws, tape, input, target, newId(random), texts);
      if (next) tape = std::move(*next);
      else if (c.status == CalcCurrent::Status::Error) error = c.message;
      else if (c.status == CalcCurrent::Status::Pending) error = "The symbolic engine gave no answer";
      else if (c.status != CalcCurrent::Status::Blank) error = "This gives no answer to keep";
    }
    if (!error.empty()) io.out << Json::object().set("error", error).dump() << "\n";
    syncCalculator(rows, ws, tape, "", {});
    if (resolver) resolver->settle(rows);
    printTape(rows, tape, texts, io);
  }
  return 0;
}

}  // namespace

VELLUMO_COMMAND("calc", "calc [--angle rad|deg] [--complex] [--no-symbolic] < CALCULATIONS",
                "the calculator's tape: one calculation (or :edit N, :below N, :delete N, :clear) per line, "
                "the tape as JSON Lines after each",
                runCalc);

}  // namespace vellumo::cli
