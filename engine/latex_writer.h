#pragma once
// The Writer of calculator text → LaTeX. Its parts live in latex_write.cpp
// (sequences, operators, atoms and the fallback for rejected text),
// latex_write_calculus.cpp (special forms such as integrals and limits) and
// latex_write_environments.cpp (matrices and piecewise braces).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/builtins.h"
#include "engine/latex.h"
#include "engine/latex_internal.h"
#include "engine/lexer.h"
#include "engine/utf8.h"
#include "engine/value.h"

namespace vellumo::latex_writing {

using namespace latex_detail;

inline bool isSpaceChar(char32_t c) { return isUnicodeSpace(c); }

// A built-in function name is an operator, set upright with operator spacing like sin,
// even when it has no command of its own (det, inv): a plain upright word would
// read as a product of letters in a result.
inline std::string builtinNameLatex(const std::string& name) {
  std::string tex = nameToLatex(name);
  static const std::string kWord = "\\mathrm{";
  if (tex.compare(0, kWord.size(), kWord) == 0 && isBuiltinName(name)) {
    tex.replace(0, kWord.size(), "\\operatorname{");
  }
  return tex;
}

inline bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal literal with an exponent, as the tokenizer reads it (1.5e+21,
// 2.5E-7), typeset as a power of ten: 1.5\times 10^{21}. Nothing for other
// literals, including based integers whose digits hold an "e" (0x1E).
inline std::optional<std::string> eNotationTex(const std::string& literal) {
  if (literal.size() > 1 && literal[0] == '0' &&
      std::string_view("bBoOxX").find(literal[1]) != std::string_view::npos) {
    return std::nullopt;
  }
  const size_t e = literal.find_first_of("eE");
  if (e == std::string::npos || e == 0) return std::nullopt;
  size_t k = e + 1;
  bool negative = false;
  if (k < literal.size() && (literal[k] == '+' || literal[k] == '-')) negative = literal[k++] == '-';
  if (k >= literal.size()) return std::nullopt;
  for (size_t j = k; j < literal.size(); ++j) {
    if (literal[j] < '0' || literal[j] > '9') return std::nullopt;
  }
  while (k + 1 < literal.size() && literal[k] == '0') ++k;
  std::string exponent = literal.substr(k);
  if (negative && exponent != "0") exponent = "-" + exponent;
  return literal.substr(0, e) + "\\times 10^{" + exponent + "}";
}

// One converted piece of a sequence, with what a following "/" or "^" needs
// to know about it.
struct Piece {
  std::string tex;
  bool isGroup = false;  // exactly one parenthesised group; `inner` holds its contents
  std::string inner;
  bool intLiteral = false;
  bool thin = false;     // the \, of a written product
  bool negated = false;  // "-" and an operand, kept apart for fractions
  bool operandSigned = false;
  std::string operandText;  // the operand without its sign (contents only for a group)
  bool endsSup = false;     // ends in a superscript, so another one needs braces
};

// Closing tokens a sequence stops at. Closers are inherited by inner
// sequences so that a stray bracket cannot run past its enclosing group.
struct Stops {
  bool comma = false, colon = false, semicolon = false, bar = false;
  bool paren = false, bracket = false, brace = false;
  Stops inherited() const {
    Stops s;
    s.paren = paren;
    s.bracket = bracket;
    s.brace = brace;
    return s;
  }
};

class Writer {
 public:
  Writer(const std::string& text, std::vector<Token> tokens, bool display)
      : text_(text), t_(std::move(tokens)), display_(display) {
    limit_ = t_.size() - 1;
    eof_.type = TokenType::Eof;
    // UTF-16 offset → byte offset, to see the white space between tokens.
    unitByte_.reserve(text.size() + 1);
    for (size_t b = 0; b < text.size();) {
      Utf8Char c = decodeAt(text, b);
      unitByte_.push_back(b);
      if (c.cp > 0xFFFF) unitByte_.push_back(b);
      b += c.len;
    }
    unitByte_.push_back(text.size());
  }

  std::string run() { return sequence(Stops{}); }

 private:
  class Guard {
   public:
    explicit Guard(int& d) : d_(d) {
      if (++d_ > kMaxLatexDepth) {
        --d_;
        throw TooDeep{};
      }
    }
    ~Guard() { --d_; }

   private:
    int& d_;
  };

  const Token& peek(size_t k = 0) const { return i_ + k < limit_ ? t_[i_ + k] : eof_; }
  bool isOp(const char* v, size_t k = 0) const;
  static bool opIs(const Token& tk, const char* v) { return tk.type == TokenType::Op && tk.value == v; }
  bool tokIsOp(size_t idx, const char* v) const { return idx < limit_ && opIs(t_[idx], v); }

  static bool isOpener(const Token& tk) { return opIs(tk, "(") || opIs(tk, "[") || opIs(tk, "{"); }
  static bool isCloser(const Token& tk) { return opIs(tk, ")") || opIs(tk, "]") || opIs(tk, "}"); }
  static const char* closerOf(const Token& tk);

  // Ends an operand: a name, a number or a closing mark.
  static bool endsOperand(const Token& tk);

  bool spaceBetween(size_t a, size_t b) const;
  size_t byteAt(int unit) const;

  bool isStop(const Token& tk, const Stops& s, size_t seqStart) const;

  static std::string join(const std::vector<Piece>& ps);

  std::string sequence(const Stops& stops);

  static Piece copied(const Token& tk);

  void fraction(std::vector<Piece>& ps, const Stops& stops);

  // The operand of "^" and the denominator of "/": a group gives its contents.
  // Postfixes that follow belong to the operand, as in the grammar (x^2! is x^(2!)).
  Piece powerOperand(const Stops& stops);

  void postfixes(Piece& p, const Stops& stops);

  std::optional<Piece> atom(const Stops& stops);

  Piece group();

  Piece list();

  // The index of the closer matching the opener at `open`, checking that the
  // brackets between pair up; nothing when they do not.
  std::optional<size_t> matchingClose(size_t open) const;

  // "[[…], […]]" where every item is a non-empty bracketed row.
  bool isMatrix() const;

  Piece matrix();

  // Whether the braces opened at the cursor hold a ":" at their own level.
  bool braceHoldsColon() const;

  Piece braces();

  static bool isDefaultWord(const Token& tk);

  Piece cases();

  // Call arguments of the group opened at the cursor, as token ranges.
  struct Args {
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t close;
  };
  std::optional<Args> callArgs() const;

  std::string convertRange(std::pair<size_t, size_t> r, int extraGroups = 0);

  // A variable of integration, differentiation or summation: one name shown
  // as one letter or one command.
  std::optional<std::string> variable(std::pair<size_t, size_t> r) const;

  bool digitsRange(std::pair<size_t, size_t> r) const;

  // integrate, diff, limit, nCr, root, accents, sum/prod of seq; nothing when
  // the arguments do not fit and the name is written as a call.
  std::optional<std::string> specialForm(const std::string& name);

  std::optional<Piece> nameAtom(const Stops& stops);

  const std::string& text_;
  std::vector<Token> t_;
  bool display_;
  size_t i_ = 0;
  size_t limit_ = 0;
  int depth_ = 0;
  int groupDepth_ = 0;
  Token eof_;
  std::vector<size_t> unitByte_;
};

}  // namespace vellumo::latex_writing
