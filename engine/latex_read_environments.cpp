// The environments of the LaTeX reading pass: matrices and cases, with the
// condition words a piecewise row may carry.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/latex_reader.h"

namespace vellumo::latex_reading {

// Letter commands are dropped, except the three that yield a backslash, a caret and a tilde, and
// an empty "{}" right after a command is eaten with it. A backslash before any other character
// keeps that character while bare braces vanish, so "a\_b{c}" becomes "a_bc". A lone trailing
// backslash is dropped.
std::string Reader::rawText(std::string_view s) {
  std::string out;
  for (size_t k = 0; k < s.size();) {
    char c = s[k];
    if (c == '\\') {
      size_t e = k + 1;
      if (e < s.size() && isAsciiLetter(static_cast<unsigned char>(s[e]))) {
        while (e < s.size() && isAsciiLetter(static_cast<unsigned char>(s[e]))) ++e;
        std::string_view name = s.substr(k + 1, e - k - 1);
        if (name == "textbackslash") out += '\\';
        else if (name == "textasciicircum") out += '^';
        else if (name == "textasciitilde") out += '~';
        if (e + 1 < s.size() && s[e] == '{' && s[e + 1] == '}') e += 2;
        k = e;
      } else if (e < s.size()) {
        Utf8Char ch = decodeAt(s, e);
        out.append(s.substr(e, ch.len));
        k = e + ch.len;
      } else {
        k = e;
      }
      continue;
    }
    if (c != '{' && c != '}') out += c;
    ++k;
  }
  return out;
}

// Only the ASCII blanks that isBlank knows are removed.
std::string Reader::noSpaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (!isBlank(c)) out += c;
  }
  return out;
}

std::vector<std::vector<std::string_view>> Reader::cells(std::string_view s) {
  std::vector<std::vector<std::string_view>> rows(1);
  int depth = 0;
  size_t from = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    char c = s[k];
    if (c == '\\') {
      if (k + 1 < s.size() && s[k + 1] == '\\' && depth == 0) {
        rows.back().push_back(s.substr(from, k - from));
        rows.emplace_back();
        from = k + 2;
        // Skips the second backslash of the row break.
        ++k;
        continue;
      }
      if (s.substr(k, 6) == "\\begin") ++depth;
      if (s.substr(k, 4) == "\\end") --depth;
      ++k;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}') --depth;
    if (c == '&' && depth == 0) {
      rows.back().push_back(s.substr(from, k - from));
      from = k + 1;
    }
  }
  // The text after the last separator is always pushed, even when empty, so every row has at least
  // one cell.
  rows.back().push_back(s.substr(from));
  // Drop blank rows (a trailing \\ leaves one).
  std::vector<std::vector<std::string_view>> kept;
  for (auto& r : rows) {
    bool blank = true;
    for (auto c : r) blank = blank && trim(c).empty();
    if (!blank) kept.push_back(std::move(r));
  }
  return kept;
}

// Only a braced word that trims and lowercases to if, when or for is removed, and it is replaced
// by one space; the first "}" ends the word, with no nesting. \textrm and \textit are tried before
// \text, which is their prefix. Any other word or shape breaks out and is copied as ordinary text.
std::string Reader::withoutConditionWords(std::string_view s) {
  std::string out;
  static const std::string_view kTexts[] = {"\\textrm", "\\textit", "\\text", "\\mbox"};
  for (size_t k = 0; k < s.size();) {
    bool removed = false;
    for (std::string_view t : kTexts) {
      if (s.substr(k, t.size()) != t) continue;
      size_t b = k + t.size();
      while (b < s.size() && isBlank(s[b])) ++b;
      if (b >= s.size() || s[b] != '{') break;
      size_t e = s.find('}', b);
      if (e == std::string_view::npos) break;
      std::string word = lower(trim(s.substr(b + 1, e - b - 1)));
      if (word == "if" || word == "when" || word == "for") {
        out += ' ';
        k = e + 1;
        removed = true;
      }
      break;
    }
    if (removed) continue;
    // A backslash and its next byte are copied together, so the second byte of an escaped pair is
    // never taken as the start of a command.
    if (s[k] == '\\' && k + 1 < s.size()) {
      out += s.substr(k, 2);
      k += 2;
      continue;
    }
    out += s[k];
    ++k;
  }
  return out;
}

// The word must be followed by something that is not an ASCII letter: "if x>0" gives " x>0", while
// "iffy" stays. A bare "if" stays too, since more text must follow it; cases() clears it later.
std::string Reader::withoutLeadingWord(const std::string& latex) {
  std::string_view v = trim(latex);
  for (std::string_view w : {"if", "when", "for"}) {
    if (v.size() > w.size() && lower(v.substr(0, w.size())) == w &&
        !isAsciiLetter(static_cast<unsigned char>(v[w.size()]))) {
      return std::string(v.substr(w.size()));
    }
  }
  return std::string(v);
}

// Blanks before and between the two words of the tail are allowed because each part is trimmed.
// The second tail is tried only when the first is absent, so at most one is removed.
std::string Reader::withoutKoreanTail(std::string s) {
  auto strip = [&s](std::string_view first, std::string_view second) {
    std::string_view v = trim(s);
    if (!endsWith(v, second)) return false;
    std::string_view head = trim(v.substr(0, v.size() - second.size()));
    if (!endsWith(head, first)) return false;
    s = std::string(trim(head.substr(0, head.size() - first.size())));
    return true;
  };
  if (!strip("일", "때")) strip("인", "경우");
  return s;
}

// Removes one layer only, and only when the first "(" closes at the last byte: "((a))" gives
// "(a)", while "(a)+(b)" comes back trimmed but unchanged.
std::string Reader::withoutOuterParens(std::string s) {
  std::string_view v = trim(s);
  if (v.size() < 2 || v.front() != '(' || v.back() != ')') return std::string(v);
  int depth = 0;
  for (size_t k = 0; k < v.size(); ++k) {
    if (v[k] == '(') ++depth;
    if (v[k] == ')' && --depth == 0 && k + 1 < v.size()) return std::string(v);
  }
  return std::string(trim(v.substr(1, v.size() - 2)));
}

// An empty condition also counts as a default, so a row with no condition cell becomes the
// fallback.
bool Reader::isDefaultCondition(const std::string& cond) {
  std::string l = lower(cond);
  return l.empty() || l == "otherwise" || l == "else" || l == "그 외" || l == "그외" || l == "나머지";
}

// Each row's first cell is the value, and its other cells, rejoined with &, form the condition.
// The condition passes through the cleaners and the conversion, then a second strip of a leading
// word that conversion may leave as text, then a clear of a bare word. Rows "x & x>0" and "-x &
// \text{otherwise}" give the x>0 pair first and the converted -x last.
std::string Reader::cases(std::string_view content) const {
  std::vector<std::string> pairs;
  std::optional<std::string> fallback;
  for (const auto& row : cells(content)) {
    std::string value = sub(row[0]);
    std::string condLatex;
    for (size_t k = 1; k < row.size(); ++k) {
      if (k > 1) condLatex += "&";
      condLatex += std::string(row[k]);
    }
    std::string cond = sub(withoutLeadingWord(withoutConditionWords(condLatex)));
    cond = std::string(trim(cond));
    for (std::string_view w : {"if ", "when ", "for "}) {
      if (lower(cond.substr(0, w.size())) == w) {
        cond = std::string(trim(std::string_view(cond).substr(w.size())));
        break;
      }
    }
    if (const std::string l = lower(cond); l == "if" || l == "when" || l == "for") cond.clear();
    cond = withoutOuterParens(withoutKoreanTail(cond));
    if (isDefaultCondition(cond)) {
      // A default row with a blank value is skipped, and only the first non-blank default is kept.
      if (trim(value).empty()) continue;
      if (!fallback) fallback = value;
    } else {
      pairs.push_back(cond + ": " + value);
    }
  }
  std::string out = "{";
  for (size_t k = 0; k < pairs.size(); ++k) {
    if (k) out += ", ";
    out += pairs[k];
  }
  if (fallback) out += (pairs.empty() ? "" : ", ") + *fallback;
  return out + "}";
}

// array and subarray discard their column layout, and starred names take an optional argument.
void Reader::environment() {
  std::string name(trim(arg()));
  if (name == "array" || name == "subarray") arg();  // column layout
  if (endsWith(name, "*")) optionalArg();
  const std::string endTag = "\\end{" + name + "}";
  // The matching \end, counting nested environments.
  size_t start = i_, k = i_;
  int depth = 1;
  size_t contentEnd = s_.size(), after = s_.size();
  // Each \begin adds a level and each \end removes one, while other escapes move two bytes. If the
  // environment never closes, the content runs to the end of the text and reading stops there.
  while (k < s_.size()) {
    if (s_.substr(k, 6) == "\\begin") {
      ++depth;
      k += 6;
      continue;
    }
    if (s_.substr(k, 4) == "\\end") {
      if (--depth == 0) {
        contentEnd = k;
        // A closing tag with another name still ends the environment; at first only its "\end" is
        // consumed.
        after = s_.substr(k, endTag.size()) == endTag ? k + endTag.size() : k + 4;
        if (after == k + 4) {
          // \end{other}: skip its name too.
          size_t b = after;
          while (b < s_.size() && isBlank(s_[b])) ++b;
          // matchBrace returns the end for an unclosed brace, so the min keeps after inside the
          // text.
          if (b < s_.size() && s_[b] == '{') after = std::min(s_.size(), matchBrace(b) + 1);
        }
        break;
      }
      k += 4;
      continue;
    }
    k += s_[k] == '\\' ? 2 : 1;
  }
  i_ = std::min(after, s_.size());
  std::string_view content = s_.substr(start, contentEnd - start);
  if (endsWith(name, "cases")) {
    push(cases(content), Kind::Word);
    return;
  }
  // Names ending in matrix give nested lists such as [[a, b], [c, d]]. Any other environment joins
  // rows with ", " and cells with a space, with no brackets.
  const bool matrix = endsWith(name, "matrix") || endsWith(name, "matrix*");
  std::string out = matrix ? "[" : "";
  bool firstRow = true;
  for (const auto& row : cells(content)) {
    if (!firstRow) out += ", ";
    firstRow = false;
    if (matrix) out += "[";
    bool firstCell = true;
    for (auto c : row) {
      if (!firstCell) out += matrix ? ", " : " ";
      firstCell = false;
      out += sub(c);
    }
    if (matrix) out += "]";
  }
  if (matrix) out += "]";
  push(out, Kind::Word);
}

}  // namespace vellumo::latex_reading
