// LaTeX from the math field → calculator text, in three passes: read the
// LaTeX into pieces, join the pieces (deciding where a product needs "*" or a
// space), then tidy the spacing.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/latex.h"
#include "engine/latex_internal.h"
#include "engine/lexer.h"

namespace vellumo {

using namespace latex_detail;

namespace {

enum class Kind { Cmd, Word, Op, Frac, Pow, Open, Close, Space };

struct RPiece {
  std::string text;
  Kind kind;
  bool subscript = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool isWordCp(char32_t c) { return isLetterChar(c) || isDigit(c) || c == '_' || c == '.' || c == '\''; }

// Characters around which the tidy pass puts one space.
bool isRelationCp(char32_t c) {
  switch (c) {
    case '=': case '<': case '>':
    case 0x2260: case 0x2264: case 0x2265:  // ≠ ≤ ≥
    case 0x2248: case 0x2261: case 0x223C: case 0x2243: case 0x2245: case 0x221D: case 0x226A:
    case 0x226B: case 0x227A: case 0x227B: case 0x2208: case 0x2209: case 0x220B: case 0x2282:
    case 0x2283: case 0x2286: case 0x2287: case 0x22A5: case 0x2225: case 0x2192: case 0x2190:
    case 0x2194: case 0x21D2: case 0x21D0: case 0x21D4: case 0x21A6: case 0x27F6: case 0x27F5:
    case 0x00B1: case 0x2213: case 0x222A: case 0x2229: case 0x2216: case 0x2227: case 0x2228:
    case 0x2295: case 0x2296: case 0x2297: case 0x2299: case 0x2218: case 0x22C6:
      return true;
    default:
      return false;
  }
}

// Commands that end the body of a sum, limit or derivative (relations and signs).
bool isBoundaryCommand(std::string_view name) {
  static const char* const kNames[] = {"le", "leq", "leqslant", "ge", "geq", "geqslant", "lt", "gt",
                                       "ne", "neq", "pm", "mp"};
  for (const char* n : kNames) {
    if (name == n) return true;
  }
  if (const char* ch = symbolCharacterFor(std::string(name))) {
    return isRelationCp(decodeAt(ch, 0).cp);
  }
  return false;
}

bool isOperatorLike(const std::string& text) { return isOperatorName(text); }

std::string convertLatex(std::string_view s, int depth);

class Reader {
 public:
  Reader(std::string_view s, int depth) : s_(s), depth_(depth) {}

  std::vector<RPiece> read() {
    while (i_ < s_.size()) step();
    return std::move(out_);
  }

 private:
  std::string sub(std::string_view s) const { return convertLatex(s, depth_ + 1); }

  void push(std::string text, Kind kind, bool subscript = false) {
    if (text.empty()) return;
    out_.push_back({std::move(text), kind, subscript});
  }

  void skipSpaces() {
    while (i_ < s_.size() && isBlank(s_[i_])) ++i_;
  }

  // At a backslash: the command's name (letters, or one character).
  std::string commandName() {
    ++i_;
    if (i_ >= s_.size()) return "";
    size_t start = i_;
    if (isAsciiLetter(static_cast<unsigned char>(s_[i_]))) {
      while (i_ < s_.size() && isAsciiLetter(static_cast<unsigned char>(s_[i_]))) ++i_;
    } else {
      i_ += decodeAt(s_, i_).len;
    }
    return std::string(s_.substr(start, i_ - start));
  }

  // Index of the "}" matching the "{" at `open` (the end when unclosed).
  size_t matchBrace(size_t open) const {
    int depth = 0;
    for (size_t k = open; k < s_.size(); ++k) {
      char c = s_[k];
      if (c == '\\') {
        ++k;
        continue;
      }
      if (c == '{') ++depth;
      if (c == '}' && --depth == 0) return k;
    }
    return s_.size();
  }

  // One argument: a braced group's contents, a command, or one character.
  std::string_view arg() {
    skipSpaces();
    if (i_ >= s_.size()) return {};
    if (s_[i_] == '{') {
      size_t close = matchBrace(i_);
      std::string_view v = s_.substr(i_ + 1, close - i_ - 1);
      i_ = close < s_.size() ? close + 1 : close;
      return v;
    }
    size_t start = i_;
    if (s_[i_] == '\\') {
      commandName();
    } else {
      i_ += decodeAt(s_, i_).len;
    }
    return s_.substr(start, i_ - start);
  }

  std::optional<std::string_view> optionalArg() {
    size_t save = i_;
    skipSpaces();
    if (i_ >= s_.size() || s_[i_] != '[') {
      i_ = save;
      return std::nullopt;
    }
    int depth = 0, brace = 0;
    for (size_t k = i_; k < s_.size(); ++k) {
      char c = s_[k];
      if (c == '\\') {
        ++k;
        continue;
      }
      if (c == '{') ++brace;
      if (c == '}') --brace;
      if (brace > 0) continue;
      if (c == '[') ++depth;
      if (c == ']' && --depth == 0) {
        std::string_view v = s_.substr(i_ + 1, k - i_ - 1);
        i_ = k + 1;
        return v;
      }
    }
    std::string_view v = s_.substr(i_ + 1);
    i_ = s_.size();
    return v;
  }

  bool lookingAt(std::string_view w) const { return s_.substr(i_).substr(0, w.size()) == w; }

  // Skips \limits and \nolimits after a big operator.
  void skipLimits() {
    while (true) {
      skipSpaces();
      if (lookingAt("\\limits") && !(i_ + 7 < s_.size() && isAsciiLetter(s_[i_ + 7]))) {
        i_ += 7;
      } else if (lookingAt("\\nolimits") && !(i_ + 9 < s_.size() && isAsciiLetter(s_[i_ + 9]))) {
        i_ += 9;
      } else {
        return;
      }
    }
  }

  // The _{…} and ^{…} of a big operator, in either order.
  void scripts(std::optional<std::string_view>& lowerLimit, std::optional<std::string_view>& upperLimit) {
    for (int k = 0; k < 2; ++k) {
      skipLimits();
      if (i_ < s_.size() && s_[i_] == '_' && !lowerLimit) {
        ++i_;
        lowerLimit = arg();
      } else if (i_ < s_.size() && s_[i_] == '^' && !upperLimit) {
        ++i_;
        upperLimit = arg();
      } else {
        return;
      }
    }
  }

  // Scans from `from` for the end of a body. In term mode a top-level sign,
  // relation or comma ends it as well as an unmatched closing delimiter.
  size_t bodyEnd(size_t from, bool termMode) const {
    int depth = 0;
    bool started = false;
    for (size_t k = from; k < s_.size();) {
      char c = s_[k];
      if (isBlank(c)) {
        ++k;
        continue;
      }
      if (c == '\\') {
        size_t start = k + 1;
        size_t e = start;
        if (e < s_.size() && isAsciiLetter(static_cast<unsigned char>(s_[e]))) {
          while (e < s_.size() && isAsciiLetter(static_cast<unsigned char>(s_[e]))) ++e;
        } else if (e < s_.size()) {
          e += decodeAt(s_, e).len;
        }
        std::string_view name = s_.substr(start, e - start);
        if (name == "left" || name == "mleft" || name == "begin") {
          ++depth;
        } else if (name == "right" || name == "mright" || name == "end") {
          if (depth == 0) return k;
          --depth;
        } else if (name == "\\" && depth == 0) {
          return k;
        } else if (termMode && depth == 0 && started && isBoundaryCommand(name)) {
          return k;
        }
        started = true;
        k = e;
        continue;
      }
      if (c == '{' || c == '(' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ')' || c == ']') {
        if (depth == 0) return k;
        --depth;
      } else if (depth == 0) {
        if (c == '&') return k;
        if (termMode && (c == '=' || c == '<' || c == '>' || c == ',' || c == ';')) return k;
        if (termMode && started && (c == '+' || c == '-') && k > 0 && s_[k - 1] != '^' && s_[k - 1] != '_') return k;
      }
      started = true;
      k += decodeAt(s_, k).len;
    }
    return s_.size();
  }

  bool commandAt(size_t k, std::string_view name) const {
    return k < s_.size() && s_[k] == '\\' && s_.substr(k + 1, name.size()) == name &&
           !(k + 1 + name.size() < s_.size() && isAsciiLetter(static_cast<unsigned char>(s_[k + 1 + name.size()])));
  }

  // Past the delimiter that follows \left or \right.
  size_t skipDelimiter(size_t k) const {
    while (k < s_.size() && isBlank(s_[k])) ++k;
    if (k >= s_.size()) return k;
    if (s_[k] == '\\') {
      size_t e = k + 1;
      if (e < s_.size() && isAsciiLetter(static_cast<unsigned char>(s_[e]))) {
        while (e < s_.size() && isAsciiLetter(static_cast<unsigned char>(s_[e]))) ++e;
        return e;
      }
      return e < s_.size() ? e + decodeAt(s_, e).len : e;
    }
    return k + decodeAt(s_, k).len;
  }

  // The body of a limit, sum or Leibniz derivative: a parenthesised group
  // when it stands alone, else the term that follows.
  std::string body() {
    skipSpaces();
    const size_t start = i_;
    std::optional<std::pair<size_t, size_t>> inner;
    size_t after = 0;
    if (commandAt(i_, "left") && skipDelimiter(i_ + 5) > i_ + 5 && s_[skipDelimiter(i_ + 5) - 1] == '(') {
      int depth = 0;
      for (size_t k = i_; k < s_.size();) {
        if (commandAt(k, "left")) {
          ++depth;
          k += 5;
          continue;
        }
        if (commandAt(k, "right")) {
          if (--depth == 0) {
            inner = std::make_pair(skipDelimiter(i_ + 5), k);
            after = skipDelimiter(k + 6);
            break;
          }
          k += 6;
          continue;
        }
        k += s_[k] == '\\' ? 2 : 1;
      }
    } else if (i_ < s_.size() && s_[i_] == '(') {
      int depth = 0;
      for (size_t k = i_; k < s_.size(); ++k) {
        if (s_[k] == '(') ++depth;
        if (s_[k] == ')' && --depth == 0) {
          inner = std::make_pair(i_ + 1, k);
          after = k + 1;
          break;
        }
      }
    } else if (i_ < s_.size() && s_[i_] == '{') {
      size_t close = matchBrace(i_);
      if (close < s_.size()) {
        inner = std::make_pair(i_ + 1, close);
        after = close + 1;
      }
    }
    if (inner && endsTerm(s_, after)) {
      i_ = after;
      return sub(s_.substr(inner->first, inner->second - inner->first));
    }
    const size_t end = bodyEnd(start, true);
    i_ = end;
    return sub(s_.substr(start, end - start));
  }

  // A differential variable at `k`: a letter, a command such as \theta, or {x}.
  // Returns its end, or nothing.
  std::optional<size_t> variableAt(std::string_view rest, size_t k) const {
    while (k < rest.size() && isBlank(rest[k])) ++k;
    if (k >= rest.size()) return std::nullopt;
    if (isAsciiLetter(static_cast<unsigned char>(rest[k]))) {
      if (k + 1 < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[k + 1]))) return std::nullopt;
      return k + 1;
    }
    if (rest[k] == '\\') {
      size_t e = k + 1;
      while (e < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[e]))) ++e;
      if (e == k + 1) return std::nullopt;
      std::string name(rest.substr(k + 1, e - k - 1));
      if (!greekCharacterFor(name)) return std::nullopt;
      return e;
    }
    if (rest[k] == '{') {
      size_t e = k + 1;
      while (e < rest.size() && rest[e] != '}' && rest[e] != '{') ++e;
      if (e < rest.size() && rest[e] == '}' && e > k + 1) return e + 1;
      return std::nullopt;
    }
    Utf8Char c = decodeAt(rest, k);
    if (isLetterChar(c.cp)) return k + c.len;
    return std::nullopt;
  }

  struct Differential {
    size_t at;    // where the differential starts in the rest
    size_t var;   // where its variable starts
    size_t end;   // just after the variable
  };

  // Whether nothing but a term boundary follows `k`: the end, a sign, a
  // relation, a comma or a closing mark.
  static bool endsTerm(std::string_view rest, size_t k) {
    // Spacing first: \, \: \; \! "\ " ~ \quad \qquad.
    while (k < rest.size()) {
      if (isBlank(rest[k]) || rest[k] == '~') {
        ++k;
      } else if (rest[k] == '\\' && k + 1 < rest.size() &&
                 (rest[k + 1] == ',' || rest[k + 1] == ':' || rest[k + 1] == ';' || rest[k + 1] == '!' ||
                  rest[k + 1] == ' ')) {
        k += 2;
      } else if (rest.substr(k, 5) == "\\quad") {
        k += 5;
      } else if (rest.substr(k, 6) == "\\qquad") {
        k += 6;
      } else {
        break;
      }
    }
    if (k >= rest.size()) return true;
    char c = rest[k];
    if (c == '+' || c == '-' || c == '=' || c == '<' || c == '>' || c == ',' || c == ';' || c == ')' ||
        c == ']' || c == '}' || c == '&') {
      return true;
    }
    if (c == '\\') {
      if (k + 1 < rest.size() && rest[k + 1] == '\\') return true;
      size_t e = k + 1;
      while (e < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[e]))) ++e;
      std::string_view name = rest.substr(k + 1, e - k - 1);
      return name == "right" || name == "mright" || name == "end" || isBoundaryCommand(name);
    }
    Utf8Char ch = decodeAt(rest, k);
    return isRelationCp(ch.cp);
  }

  // The differential that closes an integrand: \mathrm{d}x, \differentialD x,
  // \operatorname{d}x or a plain "d x". The first one that ends the term wins
  // (so ∫x dx + ∫y dy splits at dx), else the last command form.
  std::optional<Differential> differential(std::string_view rest) const {
    static const std::string_view kForms[] = {"\\mathrm{d}", "\\differentialD", "\\operatorname{d}"};
    std::optional<Differential> lastCommand;
    int depth = 0;
    for (size_t k = 0; k < rest.size();) {
      char c = rest[k];
      if (c == '\\') {
        for (std::string_view f : kForms) {
          if (rest.substr(k, f.size()) == f && depth == 0 &&
              !(f == "\\differentialD" && k + f.size() < rest.size() && isAsciiLetter(rest[k + f.size()]))) {
            if (auto v = variableAt(rest, k + f.size())) {
              size_t varStart = k + f.size();
              while (varStart < rest.size() && isBlank(rest[varStart])) ++varStart;
              Differential d{k, varStart, *v};
              if (endsTerm(rest, *v)) return d;
              lastCommand = d;
            }
          }
        }
        size_t e = k + 1;
        if (e < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[e]))) {
          std::string_view name;
          size_t s0 = e;
          while (e < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[e]))) ++e;
          name = rest.substr(s0, e - s0);
          if (name == "left" || name == "mleft") ++depth;
          if (name == "right" || name == "mright") --depth;
        } else if (e < rest.size()) {
          ++e;
        }
        k = e;
        continue;
      }
      if (c == '{' || c == '(' || c == '[') ++depth;
      if (c == '}' || c == ')' || c == ']') --depth;
      if (c == 'd' && depth == 0) {
        // A plain d, not the end of a longer word such as "and".
        bool standalone = k == 0 || !isAsciiLetter(static_cast<unsigned char>(rest[k - 1]));
        if (!standalone) {
          // "xdx" reads as x dx; a command name such as \bold never does.
          size_t b = k;
          while (b > 0 && isAsciiLetter(static_cast<unsigned char>(rest[b - 1]))) --b;
          standalone = !(b > 0 && rest[b - 1] == '\\') && k - b == 1;
        }
        if (standalone) {
          if (auto v = variableAt(rest, k + 1)) {
            size_t varStart = k + 1;
            while (varStart < rest.size() && isBlank(rest[varStart])) ++varStart;
            if (endsTerm(rest, *v)) return Differential{k, varStart, *v};
          }
        }
      }
      k += decodeAt(rest, k).len;
    }
    return lastCommand;
  }

  void integral() {
    std::optional<std::string_view> lo, hi;
    scripts(lo, hi);
    const size_t restStart = i_;
    const size_t restEnd = bodyEnd(restStart, false);
    std::string_view rest = s_.substr(restStart, restEnd - restStart);
    std::string bounds;
    if (lo && hi) bounds = ", " + sub(*lo) + ", " + sub(*hi);
    if (std::optional<Differential> d = differential(rest)) {
      std::string f = sub(rest.substr(0, d->at));
      std::string v = sub(rest.substr(d->var, d->end - d->var));
      push("integrate(" + f + ", " + v + bounds + ")", Kind::Cmd);
      i_ = restStart + d->end;
      return;
    }
    push("integrate(" + sub(rest) + ", x" + bounds + ")", Kind::Cmd);
    i_ = restEnd;
  }

  // Splits at the first top-level occurrence of any of `marks`.
  static std::optional<std::pair<std::string_view, std::string_view>> splitAt(
      std::string_view s, std::initializer_list<std::string_view> marks) {
    int depth = 0;
    for (size_t k = 0; k < s.size(); ++k) {
      char c = s[k];
      if (c == '{') ++depth;
      if (c == '}') --depth;
      if (depth != 0) continue;
      for (std::string_view m : marks) {
        if (s.substr(k, m.size()) == m) {
          size_t after = k + m.size();
          // \to must not be the start of \top.
          if (m[0] == '\\' && after < s.size() && isAsciiLetter(static_cast<unsigned char>(s[after]))) continue;
          return std::make_pair(s.substr(0, k), s.substr(after));
        }
      }
      if (c == '\\') ++k;
    }
    return std::nullopt;
  }

  void limit() {
    std::optional<std::string_view> lo, hi;
    scripts(lo, hi);
    std::string b = body();
    if (lo) {
      if (auto parts = splitAt(*lo, {"\\to", "\\rightarrow", "\\longrightarrow", "\xE2\x86\x92"})) {
        push("limit(" + b + ", " + sub(parts->first) + ", " + sub(parts->second) + ")", Kind::Cmd);
        return;
      }
    }
    push("limit(" + b + ")", Kind::Cmd);
  }

  void sumProd(const std::string& name) {
    std::optional<std::string_view> lo, hi;
    scripts(lo, hi);
    std::string b = body();
    if (lo && hi) {
      if (auto parts = splitAt(*lo, {"="})) {
        push(name + "(seq(" + b + ", " + sub(parts->first) + ", " + sub(parts->second) + ", " + sub(*hi) + "))",
             Kind::Cmd);
        return;
      }
    }
    push(name + "(" + b + ")", Kind::Cmd);
  }

  // d, d^n or d^{n} with \mathrm{d} and the like written as d; spaces dropped.
  static std::string plainD(std::string_view s) {
    std::string out;
    static const std::string_view kForms[] = {"\\mathrm{d}", "\\differentialD", "\\operatorname{d}",
                                              "\\mathit{d}", "\\text{d}"};
    for (size_t k = 0; k < s.size();) {
      bool replaced = false;
      for (std::string_view f : kForms) {
        if (s.substr(k, f.size()) == f) {
          out += 'd';
          k += f.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
      if (s[k] == '\\' && k + 1 < s.size() && (s[k + 1] == ',' || s[k + 1] == ':' || s[k + 1] == ';' ||
                                               s[k + 1] == '!' || s[k + 1] == ' ')) {
        k += 2;
        continue;
      }
      if (!isBlank(s[k])) out += s[k];
      ++k;
    }
    return out;
  }

  // "^N" or "^{N}" at the start of s (digits only); "1" for empty s.
  static std::optional<std::string> orderOf(std::string_view s) {
    if (s.empty()) return std::string("1");
    if (s[0] != '^') return std::nullopt;
    std::string_view n = s.substr(1);
    if (!n.empty() && n.front() == '{' && n.back() == '}') n = n.substr(1, n.size() - 2);
    if (n.empty() || (s[1] != '{' && n.size() != 1)) return std::nullopt;
    for (char c : n) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    return std::string(n);
  }

  // Leibniz form: numerator d or d^n, denominator d x or d x^n with the same n.
  std::optional<std::pair<std::string, std::string>> leibniz(std::string_view num, std::string_view den) const {
    std::string n = plainD(num), d = plainD(den);
    if (n.empty() || n[0] != 'd' || d.empty() || d[0] != 'd') return std::nullopt;
    std::optional<std::string> order = orderOf(std::string_view(n).substr(1));
    if (!order) return std::nullopt;
    std::string_view rest = std::string_view(d).substr(1);
    std::optional<size_t> v = variableAt(rest, 0);
    if (!v) return std::nullopt;
    std::optional<std::string> order2 = orderOf(rest.substr(*v));
    if (!order2 || *order2 != *order) return std::nullopt;
    return std::make_pair(std::string(rest.substr(0, *v)), *order);
  }

  // A side of a fraction that needs no parentheses: a name (with primes), a
  // number, or a call whose arguments are names and numbers.
  static bool simpleSide(const std::string& s) {
    if (s.empty()) return false;
    size_t k = 0;
    Utf8Char c0 = decodeAt(s, 0);
    if (isDigit(c0.cp) || c0.cp == '.') {
      bool dot = false;
      for (char c : s) {
        if (c == '.') {
          if (dot) return false;
          dot = true;
        } else if (c < '0' || c > '9') {
          return false;
        }
      }
      return true;
    }
    if (!isLetterChar(c0.cp)) return false;
    while (k < s.size()) {
      Utf8Char c = decodeAt(s, k);
      if (!(isLetterChar(c.cp) || isDigit(c.cp) || c.cp == '_')) break;
      k += c.len;
    }
    while (k < s.size() && s[k] == '\'') ++k;
    if (k == s.size()) return true;
    if (s[k] != '(' || s.back() != ')') return false;
    for (size_t j = k + 1; j + 1 < s.size(); ++j) {
      Utf8Char c = decodeAt(s, j);
      if (!(isLetterChar(c.cp) || isDigit(c.cp) || c.cp == '_' || c.cp == '.' || c.cp == ',' || c.cp == ' ' ||
            c.cp == '\'')) {
        return false;
      }
      j += c.len - 1;
    }
    return true;
  }

  void fraction() {
    std::string_view num = arg();
    std::string_view den = arg();
    if (auto l = leibniz(num, den)) {
      size_t save = i_;
      std::string b = body();
      if (!trim(b).empty()) {
        std::string v = sub(l->first);
        push("diff(" + b + ", " + v + (l->second == "1" ? "" : ", " + l->second) + ")", Kind::Cmd);
        return;
      }
      i_ = save;
    }
    std::string a = sub(num), b = sub(den);
    if (!simpleSide(a)) a = "(" + a + ")";
    if (!simpleSide(b)) b = "(" + b + ")";
    push(a + "/" + b, Kind::Frac);
  }

  void squareRoot() {
    std::optional<std::string_view> index = optionalArg();
    std::string x = sub(arg());
    std::string n = index ? sub(*index) : "2";
    if (n == "2") {
      push("sqrt(" + x + ")", Kind::Cmd);
    } else if (n == "3") {
      push("cbrt(" + x + ")", Kind::Cmd);
    } else {
      push("root(" + x + ", " + n + ")", Kind::Cmd);
    }
  }

  void delimiter(const std::string& cmd) {
    skipSpaces();
    if (i_ >= s_.size()) return;
    std::string d;
    if (s_[i_] == '\\') {
      std::string name = commandName();
      if (name == "{" || name == "lbrace") d = "{";
      else if (name == "}" || name == "rbrace") d = "}";
      else if (name == "|" || name == "vert" || name == "lvert" || name == "rvert" || name == "Vert") d = "|";
      else if (name == "lbrack") d = "[";
      else if (name == "rbrack") d = "]";
      else d = name;
    } else {
      Utf8Char c = decodeAt(s_, i_);
      d = std::string(s_.substr(i_, c.len));
      i_ += c.len;
      if (d == ".") return;
    }
    Kind kind;
    if (cmd == "left" || cmd == "mleft" || endsWith(cmd, "l")) {
      kind = Kind::Open;
    } else if (cmd == "right" || cmd == "mright" || endsWith(cmd, "r")) {
      kind = Kind::Close;
    } else if (d == "(" || d == "[" || d == "{") {
      kind = Kind::Open;
    } else if (d == ")" || d == "]" || d == "}") {
      kind = Kind::Close;
    } else {
      kind = Kind::Op;
    }
    push(d, kind);
  }

  // Text with its escapes removed.
  static std::string rawText(std::string_view s) {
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

  static std::string noSpaces(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (!isBlank(c)) out += c;
    }
    return out;
  }

  // Rows at top-level \\ and cells at top-level &.
  static std::vector<std::vector<std::string_view>> cells(std::string_view s) {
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

  // Removes \text{if}, \text{when} and \text{for} from a condition.
  static std::string withoutConditionWords(std::string_view s) {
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

  // A leading "if", "when" or "for" written without \text (any case).
  static std::string withoutLeadingWord(const std::string& latex) {
    std::string_view v = trim(latex);
    for (std::string_view w : {"if", "when", "for"}) {
      if (v.size() > w.size() && lower(v.substr(0, w.size())) == w &&
          !isAsciiLetter(static_cast<unsigned char>(v[w.size()]))) {
        return std::string(v.substr(w.size()));
      }
    }
    return std::string(v);
  }

  // Removes a trailing Korean "일 때" / "인 경우" (spaces optional).
  static std::string withoutKoreanTail(std::string s) {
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

  // Drops parentheses that enclose the whole text.
  static std::string withoutOuterParens(std::string s) {
    std::string_view v = trim(s);
    if (v.size() < 2 || v.front() != '(' || v.back() != ')') return std::string(v);
    int depth = 0;
    for (size_t k = 0; k < v.size(); ++k) {
      if (v[k] == '(') ++depth;
      if (v[k] == ')' && --depth == 0 && k + 1 < v.size()) return std::string(v);
    }
    return std::string(trim(v.substr(1, v.size() - 2)));
  }

  static bool isDefaultCondition(const std::string& cond) {
    std::string l = lower(cond);
    return l.empty() || l == "otherwise" || l == "else" || l == "그 외" || l == "그외" || l == "나머지";
  }

  std::string cases(std::string_view content) const {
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

  void environment() {
    std::string name(trim(arg()));
    if (name == "array" || name == "subarray") arg();  // column layout
    if (endsWith(name, "*")) optionalArg();
    const std::string endTag = "\\end{" + name + "}";
    // The matching \end, counting nested environments.
    size_t start = i_, k = i_;
    int depth = 1;
    size_t contentEnd = s_.size(), after = s_.size();
    while (k < s_.size()) {
      if (s_.substr(k, 6) == "\\begin") {
        ++depth;
        k += 6;
        continue;
      }
      if (s_.substr(k, 4) == "\\end") {
        if (--depth == 0) {
          contentEnd = k;
          after = s_.substr(k, endTag.size()) == endTag ? k + endTag.size() : k + 4;
          if (after == k + 4) {
            // \end{other}: skip its name too.
            size_t b = after;
            while (b < s_.size() && isBlank(s_[b])) ++b;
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

  void superscript() {
    ++i_;
    std::string_view a = trim(arg());
    if (a == "\\circ" || a == "\xC2\xB0" || a == "\\degree") {
      push("\xC2\xB0", Kind::Op);
      return;
    }
    std::string t = sub(a);
    if (t.empty()) return;
    if (t.find_first_not_of('\'') == std::string::npos) {
      push(t, Kind::Word);
      return;
    }
    bool atomic = true;
    {
      // One name or one number.
      Utf8Char c0 = decodeAt(t, 0);
      if (isDigit(c0.cp) || c0.cp == '.') {
        for (char c : t) atomic = atomic && ((c >= '0' && c <= '9') || c == '.');
      } else if (isLetterChar(c0.cp)) {
        for (size_t k = 0; k < t.size();) {
          Utf8Char c = decodeAt(t, k);
          atomic = atomic && (isLetterChar(c.cp) || isDigit(c.cp) || c.cp == '_' || c.cp == '\'');
          k += c.len;
        }
      } else {
        atomic = false;
      }
    }
    std::string text = atomic ? "^" + t : "^(" + t + ")";
    const bool afterOperator = !out_.empty() && out_.back().kind == Kind::Cmd && isOperatorLike(out_.back().text);
    push(text, afterOperator ? Kind::Word : Kind::Pow);
  }

  void subscript() {
    ++i_;
    std::string t = sub(arg());
    std::string kept;
    for (size_t k = 0; k < t.size();) {
      Utf8Char c = decodeAt(t, k);
      if (isLetterChar(c.cp) || isDigit(c.cp) || c.cp == '_') kept.append(t, k, c.len);
      k += c.len;
    }
    if (!kept.empty()) push("_" + kept, Kind::Word, true);
  }

  void command() {
    const std::string name = commandName();
    if (name.empty()) return;
    if (name == "int") return integral();
    if (name == "lim") return limit();
    if (name == "sum" || name == "prod") return sumProd(name);
    if (name == "binom" || name == "dbinom" || name == "tbinom") {
      std::string a = sub(arg());
      std::string b = sub(arg());
      return push("nCr(" + a + ", " + b + ")", Kind::Cmd);
    }
    if (name == "begin") return environment();
    if (name == "end") {
      arg();
      return;
    }
    if (name == "placeholder") {
      optionalArg();
      arg();
      return;
    }
    if (name == "degree") return push("\xC2\xB0", Kind::Op);
    if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "cfrac") return fraction();
    if (name == "sqrt") return squareRoot();
    static const char* const kDelims[] = {"left", "bigl", "Bigl", "biggl", "Biggl", "big", "Big", "bigg",
                                          "Bigg", "right", "bigr", "Bigr", "biggr", "Biggr", "middle",
                                          "mleft", "mright"};
    for (const char* d : kDelims) {
      if (name == d) return delimiter(name);
    }
    static const char* const kFonts[] = {"operatorname", "mathrm", "mathbf", "mathsf", "mathtt",
                                         "mathcal", "mathfrak", "mathscr", "boldsymbol", "bm", "mathit"};
    for (const char* f : kFonts) {
      if (name == f) {
        if (i_ < s_.size() && s_[i_] == '*') ++i_;  // \operatorname*
        return push(noSpaces(sub(arg())), name == "mathit" ? Kind::Word : Kind::Cmd);
      }
    }
    static const char* const kTexts[] = {"text", "textrm", "textit", "textbf", "textsf", "texttt",
                                         "textnormal", "textup", "mbox"};
    for (const char* t : kTexts) {
      if (name == t) return push(rawText(arg()), Kind::Cmd);
    }
    static const char* const kSpaces[] = {":", ",", ";", " ", "quad", "qquad", ">", "!", "\\",
                                          "enspace", "thinspace", "medspace", "thickspace", "space"};
    for (const char* sp : kSpaces) {
      if (name == sp) return push(" ", Kind::Space);
    }
    static const char* const kIgnored[] = {"limits", "nolimits", "displaystyle", "textstyle", "scriptstyle",
                                           "scriptscriptstyle", "nonumber", "notag", "strut"};
    for (const char* ig : kIgnored) {
      if (name == ig) return;
    }
    struct Fixed {
      const char* name;
      const char* text;
      Kind kind;
    };
    static const Fixed kFixed[] = {
        {"pi", "pi", Kind::Cmd},          {"tau", "tau", Kind::Cmd},      {"infty", "inf", Kind::Cmd},
        {"exponentialE", "e", Kind::Cmd}, {"imaginaryI", "i", Kind::Cmd}, {"differentialD", "d", Kind::Cmd},
        {"cdot", "*", Kind::Op},          {"times", "*", Kind::Op},       {"ast", "*", Kind::Op},
        {"div", "/", Kind::Op},           {"le", "<=", Kind::Op},         {"leq", "<=", Kind::Op},
        {"leqslant", "<=", Kind::Op},     {"ge", ">=", Kind::Op},         {"geq", ">=", Kind::Op},
        {"geqslant", ">=", Kind::Op},     {"lt", "<", Kind::Op},          {"gt", ">", Kind::Op},
        {"ne", "≠", Kind::Op},            {"neq", "≠", Kind::Op},         {"lbrack", "[", Kind::Open},
        {"rbrack", "]", Kind::Close},     {"lbrace", "{", Kind::Open},    {"rbrace", "}", Kind::Close},
        {"{", "{", Kind::Open},           {"}", "}", Kind::Close},        {"vert", "|", Kind::Op},
        {"lvert", "|", Kind::Op},         {"rvert", "|", Kind::Op},       {"mid", "|", Kind::Op},
        {"|", "|", Kind::Op},             {"prime", "'", Kind::Word},     {"%", "%", Kind::Op},
        {"_", "_", Kind::Word},           {"lparen", "(", Kind::Open},    {"rparen", ")", Kind::Close},
    };
    for (const Fixed& f : kFixed) {
      if (name == f.name) return push(f.text, f.kind);
    }
    if (name == "mathbb" || name == "Bbb") {
      std::string letter(trim(arg()));
      for (const auto& b : blackboardLetters()) {
        if (letter == b.command) return push(b.text, Kind::Cmd);
      }
      return push(letter, Kind::Cmd);
    }
    if (isAccentCommand(name)) return push(name + "(" + sub(arg()) + ")", Kind::Cmd);
    if (const char* ch = symbolCharacterFor(name)) {
      return push(ch, isLetterChar(decodeAt(ch, 0).cp) ? Kind::Cmd : Kind::Op);
    }
    if (const char* ch = greekCharacterFor(name)) return push(ch, Kind::Cmd);
    if (!isAsciiLetter(static_cast<unsigned char>(name[0]))) return push(name, Kind::Op);
    push(name, Kind::Cmd);
  }

  void step() {
    const char c = s_[i_];
    if (isBlank(c) || c == '{' || c == '}') {
      ++i_;
      return;
    }
    if (c == '\\') return command();
    if (c == '^') return superscript();
    if (c == '_') return subscript();
    if (c == '~') {
      ++i_;
      return push(" ", Kind::Space);
    }
    if (c == '(' || c == '[') {
      ++i_;
      return push(std::string(1, c), Kind::Open);
    }
    if (c == ')' || c == ']') {
      ++i_;
      return push(std::string(1, c), Kind::Close);
    }
    Utf8Char ch = decodeAt(s_, i_);
    if (isWordCp(ch.cp) && ch.cp != '_') {
      size_t start = i_;
      while (i_ < s_.size()) {
        Utf8Char d = decodeAt(s_, i_);
        if (!isWordCp(d.cp) || d.cp == '_') break;
        i_ += d.len;
      }
      return push(std::string(s_.substr(start, i_ - start)), Kind::Word);
    }
    std::string text = ch.cp == 0xFFFD && ch.len == 1 ? "\xEF\xBF\xBD" : std::string(s_.substr(i_, ch.len));
    i_ += ch.len;
    push(text, Kind::Op);
  }

  std::string_view s_;
  size_t i_ = 0;
  int depth_;
  std::vector<RPiece> out_;
};

// Whether the word at the end of t is a number (2, 3.5) rather than a name (x2).
bool endsInNumber(const std::string& t) {
  size_t k = t.size();
  while (k > 0 && isWordCp(lastCodePoint(t, k))) {
    const char32_t c = lastCodePoint(t, k);
    k -= encodeUtf8(c).size();
  }
  if (k >= t.size()) return false;
  const char32_t first = decodeAt(t, k).cp;
  return isDigit(first) || first == '.';
}

// Pass 2: pieces into text.
std::string join(const std::vector<RPiece>& pieces) {
  std::string t;
  const RPiece* p = nullptr;
  for (const RPiece& piece : pieces) {
    if (piece.kind == Kind::Space) {
      if (t.empty() || t.back() != ' ') t += ' ';
      p = &piece;
      continue;
    }
    const char32_t last = lastCodePoint(t, t.size());
    const bool endsWord = !t.empty() && isWordCp(last);
    const char32_t first = decodeAt(piece.text, 0).cp;
    const bool startsLetterDigit = isLetterChar(first) || isDigit(first);
    std::string sep;
    if (endsWord && p) {
      // A name may end in a digit (x_1, e5): it is glued to nothing either.
      const bool endsLetterish =
          isLetterChar(last) || last == '_' || last == '\'' || (isDigit(last) && !endsInNumber(t));
      if (piece.kind == Kind::Frac || p->kind == Kind::Frac || p->kind == Kind::Pow) {
        if ((endsLetterish && startsLetterDigit) || (isDigit(last) && (isDigit(first) || first == '.')) ||
            first == '(') {
          sep = "*";
        }
      } else if (p->subscript && startsLetterDigit) {
        // x_1 y: gluing would make the name x_1y.
        sep = isDigit(first) ? "*" : " ";
      } else if (startsLetterDigit && (piece.kind == Kind::Cmd || p->kind == Kind::Cmd)) {
        // 2\pi is 2pi, but a name ending in a digit (e5, x2) keeps apart from
        // what follows, or the two would read as one longer name.
        sep = (isDigit(last) && !isDigit(first) && endsInNumber(t)) ? "" : " ";
      } else if (isDigit(last) && isDigit(first) && p->kind != Kind::Word) {
        sep = "*";
      }
    } else if (p && (p->kind == Kind::Close || p->kind == Kind::Frac || p->kind == Kind::Pow) &&
               piece.kind == Kind::Frac) {
      sep = "*";
    }
    t += sep;
    t += piece.text;
    p = &piece;
  }
  return t;
}

bool isSignContext(const std::string& out, size_t opPos) {
  // The last non-space character before the sign decides whether it is infix.
  size_t k = opPos;
  while (k > 0 && out[k - 1] == ' ') --k;
  if (k == 0) return false;
  char32_t prev = lastCodePoint(out, k);
  if (prev == '^') return false;
  if (prev == 'e' || prev == 'E') {
    // 2e-3 is one number: the word before the sign is digits and an exponent mark.
    size_t b = k - 1;
    while (b > 0 && (isDigit(static_cast<unsigned char>(out[b - 1])) || out[b - 1] == '.')) --b;
    const bool numberBefore = b < k - 1 && (b == 0 || !isWordCp(lastCodePoint(out, b)));
    if (numberBefore) return false;
  }
  return isWordCp(prev) || prev == ')' || prev == ']' || prev == '|' || prev == '!' || prev == '}';
}

// Pass 3: spacing.
std::string tidy(const std::string& in) {
  // White space collapsed.
  std::string a;
  for (char c : in) {
    if (isBlank(c)) {
      if (!a.empty() && a.back() != ' ') a += ' ';
    } else {
      a += c;
    }
  }
  // No space after an opening mark or before a closing one.
  std::string b;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k] == ' ') {
      const char prev = b.empty() ? '\0' : b.back();
      const char next = k + 1 < a.size() ? a[k + 1] : '\0';
      if (b.empty() || prev == '(' || prev == '[' || prev == '{' || prev == '|' || next == ')' || next == ']' ||
          next == '}' || next == '\0') {
        continue;
      }
    }
    b += a[k];
  }
  // Operators.
  std::string out;
  auto rtrim = [&out] {
    while (!out.empty() && out.back() == ' ') out.pop_back();
  };
  auto skipSpaces = [&b](size_t k) {
    while (k < b.size() && b[k] == ' ') ++k;
    return k;
  };
  for (size_t k = 0; k < b.size();) {
    const char c = b[k];
    if ((c == '<' || c == '>' || c == '!') && k + 1 < b.size() && b[k + 1] == '=') {
      rtrim();
      out += std::string(" ") + c + "= ";
      k = skipSpaces(k + 2);
      continue;
    }
    Utf8Char ch = decodeAt(b, k);
    if (isRelationCp(ch.cp)) {
      rtrim();
      out += " " + b.substr(k, ch.len) + " ";
      k = skipSpaces(k + ch.len);
      continue;
    }
    if (c == ',' || c == ';' || c == ':') {
      out += c;
      out += ' ';
      k = skipSpaces(k + 1);
      continue;
    }
    if ((c == '+' || c == '-') && isSignContext(out, out.size())) {
      rtrim();
      out += std::string(" ") + c + " ";
      k = skipSpaces(k + 1);
      continue;
    }
    if (c == ' ' && !out.empty() && out.back() == ' ') {
      ++k;
      continue;
    }
    out.append(b, k, ch.len);
    k += ch.len;
  }
  // Trim, and remove spaces the operator rules left before closers.
  std::string t;
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k] == ' ' && (t.empty() || t.back() == ' ' || k + 1 == out.size() || out[k + 1] == ')' ||
                          out[k + 1] == ']' || out[k + 1] == '}' || t.back() == '(' || t.back() == '[' ||
                          t.back() == '{')) {
      continue;
    }
    t += out[k];
  }
  // "*(" before a condition in parentheses reads as a condition, not a product.
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k] != '*' || t[k + 1] != '(') continue;
    int depth = 0;
    bool relation = false;
    for (size_t j = k + 1; j < t.size();) {
      Utf8Char ch = decodeAt(t, j);
      if (ch.cp == '(' || ch.cp == '[' || ch.cp == '{') ++depth;
      if (ch.cp == ')' || ch.cp == ']' || ch.cp == '}') {
        if (--depth == 0) break;
      }
      if (depth == 1 && (ch.cp == '<' || ch.cp == '>' || ch.cp == '=' || ch.cp == 0x2260 || ch.cp == 0x2264 ||
                         ch.cp == 0x2265)) {
        relation = true;
      }
      j += ch.len;
    }
    if (relation) t[k] = ' ';
  }
  return t;
}

std::string convertLatex(std::string_view s, int depth) {
  if (depth > kMaxLatexDepth) throw TooDeep{};
  Reader r(s, depth);
  return tidy(join(r.read()));
}

// MathLive's empty slots: \placeholder[id]{value} and \placeholder{}.
std::string withoutPlaceholders(const std::string& s) {
  static const std::string kTag = "\\placeholder";
  std::string out;
  size_t k = 0;
  while (k < s.size()) {
    size_t at = s.find(kTag, k);
    if (at == std::string::npos) {
      out.append(s, k, std::string::npos);
      break;
    }
    out.append(s, k, at - k);
    size_t e = at + kTag.size();
    if (e < s.size() && isAsciiLetter(static_cast<unsigned char>(s[e]))) {
      out.append(s, at, e - at);  // a longer command name
      k = e;
      continue;
    }
    while (e < s.size() && isBlank(s[e])) ++e;
    if (e < s.size() && s[e] == '[') {
      size_t close = s.find(']', e);
      e = close == std::string::npos ? s.size() : close + 1;
    }
    while (e < s.size() && isBlank(s[e])) ++e;
    if (e < s.size() && s[e] == '{') {
      int depth = 0;
      size_t j = e;
      for (; j < s.size(); ++j) {
        if (s[j] == '\\') {
          ++j;
          continue;
        }
        if (s[j] == '{') ++depth;
        if (s[j] == '}' && --depth == 0) break;
      }
      e = j < s.size() ? j + 1 : s.size();
    }
    k = e;
  }
  return out;
}

}  // namespace

std::string latexToText(const std::string& latex) {
  const std::string clean = validUtf8(withoutPlaceholders(latex));
  try {
    return convertLatex(clean, 0);
  } catch (const TooDeep&) {
    // Too deeply nested to convert: the LaTeX itself, so the line reports an error.
    return std::string(trim(clean));
  }
}

}  // namespace vellumo
