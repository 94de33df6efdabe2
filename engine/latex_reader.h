#pragma once
// The reading pass of LaTeX → calculator text: the Reader turns LaTeX into
// pieces for the joining pass. Its parts live in latex_read.cpp (commands,
// scripts, fractions, and the joining and tidying passes),
// latex_read_calculus.cpp (integrals, limits, sums and Leibniz derivatives)
// and latex_read_environments.cpp (matrices and cases).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/latex.h"
#include "engine/latex_internal.h"
#include "engine/lexer.h"

namespace vellumo::latex_reading {

using namespace latex_detail;

enum class Kind { Cmd, Word, Op, Frac, Pow, Open, Close, Space };

struct RPiece {
  std::string text;
  Kind kind;
  bool subscript = false;
};

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

inline bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

inline bool isWordCp(char32_t c) { return isLetterChar(c) || isDigit(c) || c == '_' || c == '.' || c == '\''; }

// Characters around which the tidy pass puts one space.
inline bool isRelationCp(char32_t c) {
  switch (c) {
    case '=':
    case '<':
    case '>':
    case 0x2260:
    case 0x2264:
    case 0x2265:  // ≠ ≤ ≥
    case 0x2248:
    case 0x2261:
    case 0x223C:
    case 0x2243:
    case 0x2245:
    case 0x221D:
    case 0x226A:
    case 0x226B:
    case 0x227A:
    case 0x227B:
    case 0x2208:
    case 0x2209:
    case 0x220B:
    case 0x2282:
    case 0x2283:
    case 0x2286:
    case 0x2287:
    case 0x22A5:
    case 0x2225:
    case 0x2192:
    case 0x2190:
    case 0x2194:
    case 0x21D2:
    case 0x21D0:
    case 0x21D4:
    case 0x21A6:
    case 0x27F6:
    case 0x27F5:
    case 0x00B1:
    case 0x2213:
    case 0x222A:
    case 0x2229:
    case 0x2216:
    case 0x2227:
    case 0x2228:
    case 0x2295:
    case 0x2296:
    case 0x2297:
    case 0x2299:
    case 0x2218:
    case 0x22C6:
      return true;
    default:
      return false;
  }
}

// Commands that end the body of a sum, limit or derivative (relations and signs).
inline bool isBoundaryCommand(std::string_view name) {
  static const char* const kNames[] = {"le", "leq", "leqslant", "ge",  "geq", "geqslant",
                                       "lt", "gt",  "ne",       "neq", "pm",  "mp"};
  for (const char* n : kNames) {
    if (name == n) return true;
  }
  if (const char* ch = symbolCharacterFor(std::string(name))) {
    return isRelationCp(decodeAt(ch, 0).cp);
  }
  return false;
}

inline bool isOperatorLike(const std::string& text) { return isOperatorName(text); }

// LaTeX to calculator text one nesting level down (throws TooDeep past the bound).
std::string convertLatex(std::string_view s, int depth);

class Reader {
 public:
  Reader(std::string_view s, int depth) : s_(s), depth_(depth) {}

  std::vector<RPiece> read();

 private:
  std::string sub(std::string_view s) const { return convertLatex(s, depth_ + 1); }

  void push(std::string text, Kind kind, bool subscript = false);

  void skipSpaces();

  // At a backslash: the command's name (letters, or one character).
  std::string commandName();

  // Index of the "}" matching the "{" at `open` (the end when unclosed).
  size_t matchBrace(size_t open) const;

  // One argument: a braced group's contents, a command, or one character.
  std::string_view arg();

  std::optional<std::string_view> optionalArg();

  bool lookingAt(std::string_view w) const { return s_.substr(i_).substr(0, w.size()) == w; }

  // Skips \limits and \nolimits after a big operator.
  void skipLimits();

  // The _{…} and ^{…} of a big operator, in either order.
  void scripts(std::optional<std::string_view>& lowerLimit, std::optional<std::string_view>& upperLimit);

  // Scans from `from` for the end of a body. In term mode a top-level sign,
  // relation or comma ends it as well as an unmatched closing delimiter.
  size_t bodyEnd(size_t from, bool termMode) const;

  bool commandAt(size_t k, std::string_view name) const;

  // Past the delimiter that follows \left or \right.
  size_t skipDelimiter(size_t k) const;

  // The body of a limit, sum or Leibniz derivative: a parenthesised group
  // when it stands alone, else the term that follows.
  std::string body();

  // A differential variable at `k`: a letter, a command such as \theta, or {x}.
  // Returns its end, or nothing.
  std::optional<size_t> variableAt(std::string_view rest, size_t k) const;

  struct Differential {
    size_t at;   // where the differential starts in the rest
    size_t var;  // where its variable starts
    size_t end;  // just after the variable
  };

  // Whether nothing but a term boundary follows `k`: the end, a sign, a
  // relation, a comma or a closing mark.
  static bool endsTerm(std::string_view rest, size_t k);

  // The differential that closes an integrand: \mathrm{d}x, \differentialD x,
  // \operatorname{d}x or a plain "d x". The first one that ends the term wins
  // (so ∫x dx + ∫y dy splits at dx), else the last command form.
  std::optional<Differential> differential(std::string_view rest) const;

  void integral();

  // Splits at the first top-level occurrence of any of `marks`.
  static std::optional<std::pair<std::string_view, std::string_view>> splitAt(
      std::string_view s, std::initializer_list<std::string_view> marks);

  void limit();

  void sumProd(const std::string& name);

  // d, d^n or d^{n} with \mathrm{d} and the like written as d; spaces dropped.
  static std::string plainD(std::string_view s);

  // "^N" or "^{N}" at the start of s (digits only); "1" for empty s.
  static std::optional<std::string> orderOf(std::string_view s);

  // Leibniz form: numerator d or d^n, denominator d x or d x^n with the same n.
  std::optional<std::pair<std::string, std::string>> leibniz(std::string_view num, std::string_view den) const;

  // A side of a fraction that needs no parentheses: a name (with primes), a
  // number, or a call whose arguments are names and numbers.
  static bool simpleSide(const std::string& s);

  void fraction();

  void squareRoot();

  void delimiter(const std::string& cmd);

  // Text with its escapes removed.
  static std::string rawText(std::string_view s);

  static std::string noSpaces(const std::string& s);

  // Rows at top-level \\ and cells at top-level &.
  static std::vector<std::vector<std::string_view>> cells(std::string_view s);

  // Removes \text{if}, \text{when} and \text{for} from a condition.
  static std::string withoutConditionWords(std::string_view s);

  // A leading "if", "when" or "for" written without \text (any case).
  static std::string withoutLeadingWord(const std::string& latex);

  // Removes a trailing Korean "일 때" / "인 경우" (spaces optional).
  static std::string withoutKoreanTail(std::string s);

  // Drops parentheses that enclose the whole text.
  static std::string withoutOuterParens(std::string s);

  static bool isDefaultCondition(const std::string& cond);

  std::string cases(std::string_view content) const;

  void environment();

  void superscript();

  void subscript();

  void command();

  void step();

  std::string_view s_;
  size_t i_ = 0;
  int depth_;
  std::vector<RPiece> out_;
};

}  // namespace vellumo::latex_reading
