/*
 * Links a calculator tape of committed entries to two worksheets: rows recomputes past entries,
 * and current evaluates the line being typed. syncCalculator must run before currentOf, rowOf or
 * commitInput read results, because they look lines up by the names it writes: "ans", "def:<id>",
 * "row:<id>" and "cur". Tapes are saved through tapeJson and restored through readTape, which
 * repairs ids and drops oversized strings. commitInput turns a finished answer in current into a
 * new tape by replacing, inserting or appending an entry, and keeps only the newest 200.
 */
#include "engine/calculator.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/format.h"

namespace vellumo {

namespace {

// Source, text or exact strings longer than this are skipped when a tape is read.
constexpr std::size_t kTextLimit = 20000;

// Bytes from 0x80 up count as letters, so names written in multibyte UTF-8 pass.
bool letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }
bool nameChar(unsigned char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::string defLine(const std::string& id) { return "def:" + id; }
std::string rowLine(const std::string& id) { return "row:" + id; }

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

std::string replaced(std::string text, const std::string& hole, const std::string& value) {
  auto at = text.find(hole);
  if (at != std::string::npos) text.replace(at, hole.size(), value);
  return text;
}

// Stored ids name worksheet lines, so they must be plain and distinct.
bool usableId(const std::string& id) {
  if (id.empty() || id.size() > 32) return false;
  // Limited to ASCII because the id is spliced into worksheet line names such as "row:<id>".
  return std::all_of(id.begin(), id.end(), [](unsigned char c) { return nameChar(c) && c < 0x80; });
}

CalcAnswer storedAnswer(const TapeEntry& e) {
  CalcAnswer a;
  a.text = e.text;
  a.exact = e.exact;
  a.math = e.math;
  a.note = e.note;
  a.constant = e.constant;
  return a;
}

}  // namespace

// Accepts an optional "let " or "const ", then a name that starts with a letter, an optional
// parameter list, and a single '='. Example: "f(x) = x^2" gives "f", while "a == b" and "ans = 3"
// give nothing.
std::optional<std::string> definedName(const std::string& text) {
  size_t k = 0, n = text.size();
  auto spaces = [&] {
    while (k < n && text[k] == ' ') ++k;
  };
  spaces();
  for (const char* word : {"let ", "const "}) {
    std::string w = word;
    if (text.compare(k, w.size(), w) == 0) {
      k += w.size();
      break;
    }
  }
  if (k >= n || !letter(static_cast<unsigned char>(text[k]))) return std::nullopt;
  size_t start = k;
  while (k < n && nameChar(static_cast<unsigned char>(text[k]))) ++k;
  std::string name = text.substr(start, k - start);
  if (k < n && text[k] == '(') {
    size_t close = text.find_first_of("()", k + 1);
    // A '(' found before the closing ')' means nested parentheses, which are refused.
    if (close == std::string::npos || text[close] != ')') return std::nullopt;
    k = close + 1;
  }
  spaces();
  // A second '=' marks the comparison "==", not a definition.
  if (k >= n || text[k] != '=' || (k + 1 < n && text[k + 1] == '=')) return std::nullopt;
  if (name == "ans" || name == "x" || name == "y") return std::nullopt;
  return name;
}

bool usesAns(const std::string& text) {
  // Only whole-word matches count: "answer" and "x_ans" are skipped, while "2*ans" is found.
  for (size_t at = text.find("ans"); at != std::string::npos; at = text.find("ans", at + 1)) {
    bool before = at > 0 && nameChar(static_cast<unsigned char>(text[at - 1]));
    bool after = at + 3 < text.size() && nameChar(static_cast<unsigned char>(text[at + 3]));
    if (!before && !after) return true;
  }
  return false;
}

bool plainNumberText(const std::string& text) {
  if (blank(text)) return false;
  // The minus sign U+2212 takes several bytes in UTF-8, so the whole sequence is matched before
  // single characters are checked.
  const std::string minus = "\u2212";
  for (size_t k = 0; k < text.size();) {
    if (text.compare(k, minus.size(), minus) == 0) {
      k += minus.size();
      continue;
    }
    char c = text[k];
    // Allows texts such as "−1/3" or "2e+5"; anything else makes rowOf mark a definition's text as
    // a note.
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/' || c == 'e' || c == '+' || c == ' ')) return false;
    ++k;
  }
  return true;
}

std::vector<TapeEntry> tapeFromJson(const Json& list, std::size_t limit) {
  std::vector<TapeEntry> out;
  if (!list.isArray()) return out;
  const auto& items = list.items();
  // Only the last entries are kept, so only they are read.
  std::vector<const Json*> good;
  for (const Json& item : items) {
    if (!item.isObject()) continue;
    auto source = item.stringAt("source");
    auto text = item.stringAt("text");
    if (!source || !text || source->size() > kTextLimit || text->size() > kTextLimit) continue;
    good.push_back(&item);
  }
  // Only the last `limit` well-formed items become entries.
  size_t from = good.size() > limit ? good.size() - limit : 0;
  std::set<std::string> seen;
  for (size_t k = from; k < good.size(); ++k) {
    const Json& item = *good[k];
    TapeEntry e;
    e.id = item.stringAt("id").value_or("");
    // Missing, malformed or repeated ids become "t<index>", with "x" appended until the id is
    // unused, so the kept entries have distinct ids.
    if (!usableId(e.id) || seen.count(e.id)) e.id = "t" + std::to_string(k);
    while (seen.count(e.id)) e.id += "x";
    seen.insert(e.id);
    e.source = *item.stringAt("source");
    e.text = *item.stringAt("text");
    if (auto x = item.stringAt("exact"); x && x->size() <= kTextLimit) e.exact = *x;
    e.math = item.boolAt("math").value_or(false);
    e.note = item.boolAt("note").value_or(false);
    e.constant = item.boolAt("constant").value_or(false);
    // def is kept only if it parses back as the same defined name: "f" passes, while "ans" or "f
    // g" do not.
    if (auto d = item.stringAt("def"); d && definedName(*d + " = 0") == *d) e.def = *d;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<TapeEntry> readTape(const std::string& json, std::size_t limit) {
  auto parsed = parseJson(json);
  if (!parsed) return {};
  return tapeFromJson(*parsed, limit);
}

Json tapeEntryJson(const TapeEntry& e) {
  Json o = Json::object();
  o.set("id", e.id).set("source", e.source).set("text", e.text);
  if (e.exact) o.set("exact", *e.exact);
  if (e.math) o.set("math", true);
  if (e.note) o.set("note", true);
  if (e.constant) o.set("constant", true);
  if (e.def) o.set("def", *e.def);
  return o;
}

Json tapeJson(const std::vector<TapeEntry>& tape) {
  Json a = Json::array();
  for (const auto& e : tape) a.push(tapeEntryJson(e));
  return a;
}

std::optional<CalcAnswer> answerOf(const LineResult& r, const CalcTexts& texts) {
  CalcAnswer a;
  switch (r.status) {
    case LineStatus::Value:
      a.text = r.text;
      // Without a stored exact form, a real value gets one derived from its number.
      if (r.exact) a.exact = r.exact;
      else if (r.value && r.value->isRealNumber()) a.exact = exactForm(r.value->z.re);
      return a;
    case LineStatus::Symbolic:
      a.text = r.text;
      a.math = true;
      a.constant = r.constant;
      return a;
    case LineStatus::Solved:
      a.text = r.text;
      a.math = true;
      return a;
    case LineStatus::Function: {
      std::string params;
      for (const auto& p : r.params) params += (params.empty() ? "" : ", ") + p;
      // With parameters, "{params}" in functionOf is replaced by the joined list, e.g. "x, y".
      a.text = params.empty() ? texts.function : replaced(texts.functionOf, "{params}", params);
      a.note = true;
      return a;
    }
    case LineStatus::Relation:
      a.text = r.holds ? texts.yes : texts.no;
      return a;
    // Any other status, such as Pending or Error, gives no answer.
    default:
      return std::nullopt;
  }
}

namespace {

void keepOnly(Worksheet& ws, const std::vector<std::pair<std::string, std::string>>& wanted) {
  std::set<std::string> keep;
  for (const auto& line : wanted) keep.insert(line.first);
  // Drops unwanted lines, then sets only the lines whose source changed, so unchanged lines are
  // not resubmitted.
  for (const auto& id : ws.ids())
    if (!keep.count(id)) ws.remove(id);
  std::vector<std::pair<std::string, std::string>> changed;
  for (const auto& line : wanted) {
    auto now = ws.source(line.first);
    if (!now || *now != line.second) changed.push_back(line);
  }
  // One recomputation for all of them: the first sync sets the whole tape.
  if (!changed.empty()) ws.setMany(changed);
}

}  // namespace

void syncCalculator(Worksheet& rows, Worksheet& current, const std::vector<TapeEntry>& tape, const std::string& input,
                    const CalcTarget& target) {
  std::vector<std::pair<std::string, std::string>> shared;
  std::string ans;
  if (!tape.empty()) {
    const TapeEntry& last = tape.back();
    // ans stands for the last entry. When an exact form exists it is wrapped in parentheses to
    // keep it whole inside larger expressions, e.g. "ans = (1/3)".
    ans = last.exact ? "ans = (" + *last.exact + ")" : "ans = " + last.text;
  }
  shared.emplace_back("ans", ans);
  auto inputName = definedName(input);
  const std::string editing = target.kind == CalcTarget::Kind::Edit ? target.id : std::string();
  // A later definition of a name replaces an earlier one.
  std::map<std::string, const TapeEntry*> defs;
  for (const auto& e : tape) {
    // Leaves out the entry being edited and any old definition of the name the input defines, so
    // the new input is not shadowed by it.
    if (!e.def || e.id == editing || (inputName && *inputName == *e.def)) continue;
    defs[*e.def] = &e;
  }
  std::vector<std::pair<std::string, std::string>> rowLines;
  for (const auto& e : tape) {
    auto d = e.def ? defs.find(*e.def) : defs.end();
    // Only the latest definition of each name is shared. Entries that use ans get no row line,
    // since ans here holds only the last entry; rowOf shows their stored answer instead.
    if (d != defs.end() && d->second == &e) shared.emplace_back(defLine(e.id), e.source);
    else if (!e.def && !usesAns(e.source)) rowLines.emplace_back(rowLine(e.id), e.source);
  }
  std::vector<std::pair<std::string, std::string>> forRows = shared;
  forRows.insert(forRows.end(), rowLines.begin(), rowLines.end());
  // The input enters rows only when it defines a name, so recomputed rows that use that name see
  // the new definition.
  if (inputName) forRows.emplace_back("cur", input);
  keepOnly(rows, forRows);
  std::vector<std::pair<std::string, std::string>> forCurrent = std::move(shared);
  forCurrent.emplace_back("cur", input);
  keepOnly(current, forCurrent);
}

CalcCurrent currentOf(const Worksheet& ws, const std::string& input, const CalcTexts& texts) {
  CalcCurrent c;
  // Blank input keeps the default status without reading the worksheet.
  if (blank(input)) return c;
  const LineResult* r = ws.result("cur");
  if (!r) return c;
  if (r->status == LineStatus::Pending) c.status = CalcCurrent::Status::Pending;
  else if (r->status == LineStatus::Error) {
    c.status = CalcCurrent::Status::Error;
    c.message = r->message;
  } else if ((c.answer = answerOf(*r, texts))) {
    c.status = CalcCurrent::Status::Answer;
  } else {
    c.status = CalcCurrent::Status::None;
  }
  return c;
}

CalcRowView rowOf(const Worksheet& ws, const TapeEntry& e, const CalcTexts& texts) {
  CalcRowView v{storedAnswer(e), std::nullopt};
  if (e.def) {
    // Definition rows are not recomputed; their stored text is marked as a note unless it is a
    // plain number.
    if (!plainNumberText(e.text)) v.answer.note = true;
    return v;
  }
  if (usesAns(e.source)) return v;
  const LineResult* r = ws.result(rowLine(e.id));
  if (!r || r->status == LineStatus::Pending) return v;
  if (r->status == LineStatus::Error) {
    v.error = r->message;
    return v;
  }
  if (auto a = answerOf(*r, texts)) v.answer = *a;
  return v;
}

std::optional<std::vector<TapeEntry>> commitInput(const Worksheet& ws, const std::vector<TapeEntry>& tape,
                                                  const std::string& input, const CalcTarget& target,
                                                  const std::string& newId, const CalcTexts& texts) {
  CalcCurrent c = currentOf(ws, input, texts);
  // Input that is pending, erroneous or without an answer leaves the tape as it was by returning
  // nullopt.
  if (c.status != CalcCurrent::Status::Answer || !c.answer) return std::nullopt;
  const LineResult* r = ws.result("cur");
  TapeEntry e;
  e.id = target.kind == CalcTarget::Kind::Edit ? target.id : newId;
  e.source = input;
  e.text = c.answer->text;
  e.exact = c.answer->exact;
  e.math = c.answer->math;
  e.note = c.answer->note;
  e.constant = c.answer->constant;
  // Only Value and Function results record a definition; symbolic or solved lines that contain '='
  // do not.
  if (r && (r->status == LineStatus::Value || r->status == LineStatus::Function)) e.def = definedName(input);
  std::vector<TapeEntry> out = tape;
  // target.id is looked up for both Edit and Below. If it is not found, or the target is of
  // another kind, the entry is appended.
  auto at = std::find_if(out.begin(), out.end(), [&](const TapeEntry& t) { return t.id == target.id; });
  if (target.kind == CalcTarget::Kind::Edit && at != out.end()) *at = std::move(e);
  else if (target.kind == CalcTarget::Kind::Below && at != out.end()) out.insert(at + 1, std::move(e));
  else out.push_back(std::move(e));
  // Keeps the newest 200 entries by dropping from the front.
  if (out.size() > 200) out.erase(out.begin(), out.end() - 200);
  return out;
}

}  // namespace vellumo
