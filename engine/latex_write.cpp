// Calculator text → LaTeX. Works on the token list rather than the tree so that
// the user's own grouping and spacing survive, and so that half-typed text
// (unbalanced brackets, a trailing operator) still shows.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/builtins.h"
#include "engine/latex.h"
#include "engine/latex_internal.h"
#include "engine/lexer.h"
#include "engine/value.h"

namespace vellumo {

using namespace latex_detail;

namespace {

bool isSpaceChar(char32_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// A built-in function name is an operator, set upright with operator spacing like sin,
// even when it has no command of its own (det, inv): a plain upright word would
// read as a product of letters in a result.
std::string builtinNameLatex(const std::string& name) {
  std::string tex = nameToLatex(name);
  static const std::string kWord = "\\mathrm{";
  if (tex.compare(0, kWord.size(), kWord) == 0 && isBuiltinName(name)) {
    tex.replace(0, kWord.size(), "\\operatorname{");
  }
  return tex;
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal literal with an exponent, as the tokenizer reads it (1.5e+21,
// 2.5E-7), typeset as a power of ten: 1.5\times 10^{21}. Nothing for other
// literals, including based integers whose digits hold an "e" (0x1E).
std::optional<std::string> eNotationTex(const std::string& literal) {
  if (literal.size() > 1 && literal[0] == '0' && std::string_view("bBoOxX").find(literal[1]) != std::string_view::npos) {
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
  bool isGroup = false;   // exactly one parenthesised group; `inner` holds its contents
  std::string inner;
  bool intLiteral = false;
  bool thin = false;      // the \, of a written product
  bool negated = false;   // "-" and an operand, kept apart for fractions
  bool operandSigned = false;
  std::string operandText;  // the operand without its sign (contents only for a group)
  bool endsSup = false;   // ends in a superscript, so another one needs braces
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
  bool isOp(const char* v, size_t k = 0) const {
    const Token& tk = peek(k);
    return tk.type == TokenType::Op && tk.value == v;
  }
  static bool opIs(const Token& tk, const char* v) { return tk.type == TokenType::Op && tk.value == v; }
  bool tokIsOp(size_t idx, const char* v) const { return idx < limit_ && opIs(t_[idx], v); }

  static bool isOpener(const Token& tk) { return opIs(tk, "(") || opIs(tk, "[") || opIs(tk, "{"); }
  static bool isCloser(const Token& tk) { return opIs(tk, ")") || opIs(tk, "]") || opIs(tk, "}"); }
  static const char* closerOf(const Token& tk) {
    if (opIs(tk, "(")) return ")";
    if (opIs(tk, "[")) return "]";
    return "}";
  }

  // Ends an operand: a name, a number or a closing mark.
  static bool endsOperand(const Token& tk) {
    if (tk.type == TokenType::Num || tk.type == TokenType::Ident) return true;
    if (tk.type != TokenType::Op) return false;
    const std::string& v = tk.value;
    return v == ")" || v == "]" || v == "}" || v == "|" || v == "!" || v == "'";
  }

  bool spaceBetween(size_t a, size_t b) const {
    size_t from = byteAt(t_[a].pos), to = byteAt(t_[b].pos);
    for (size_t k = from; k < to && k < text_.size();) {
      Utf8Char c = decodeAt(text_, k);
      if (isSpaceChar(c.cp)) return true;
      k += c.len;
    }
    return false;
  }
  size_t byteAt(int unit) const {
    if (unit < 0) return 0;
    size_t u = static_cast<size_t>(unit);
    return u < unitByte_.size() ? unitByte_[u] : text_.size();
  }

  bool isStop(const Token& tk, const Stops& s, size_t seqStart) const {
    if (tk.type != TokenType::Op) return false;
    const std::string& v = tk.value;
    if (v == "," && s.comma) return true;
    if (v == ":" && s.colon) return true;
    if (v == ";" && s.semicolon) return true;
    if (v == ")" && s.paren) return true;
    if (v == "]" && s.bracket) return true;
    if (v == "}" && s.brace) return true;
    // A bar after an operand closes; in operand position it opens a new one.
    if (v == "|" && s.bar) return i_ > seqStart && i_ > 0 && endsOperand(t_[i_ - 1]);
    return false;
  }

  static std::string join(const std::vector<Piece>& ps) {
    std::string out;
    for (const Piece& p : ps) appendTex(out, p.tex);
    return out;
  }

  std::string sequence(const Stops& stops) {
    Guard g(depth_);
    std::vector<Piece> ps;
    const size_t start = i_;
    while (true) {
      const Token& tk = peek();
      if (tk.type == TokenType::Eof || isStop(tk, stops, start)) break;
      const size_t here = i_;
      if (tk.type == TokenType::Op) {
        const std::string& v = tk.value;
        if (v == "/") {
          fraction(ps, stops);
          continue;
        }
        if (v == "*") {
          ++i_;
          Piece p;
          const bool before = here > 0 && (t_[here - 1].type == TokenType::Ident ||
                                           t_[here - 1].type == TokenType::Num || opIs(t_[here - 1], ")"));
          const bool after = peek().type == TokenType::Ident || isOp("(");
          if (display_ && before && after) {
            p.tex = "\\,";
            p.thin = true;
          } else {
            p.tex = "\\cdot ";
          }
          ps.push_back(p);
          continue;
        }
        const char* rel = nullptr;
        if (v == "<=") rel = "\\le ";
        if (v == ">=") rel = "\\ge ";
        if (v == "!=") rel = "\\ne ";
        if (v == "<" || v == ">" || v == "=" || v == ",") rel = v.c_str();
        if (rel) {
          Piece p;
          p.tex = rel;
          ++i_;
          ps.push_back(p);
          continue;
        }
        if ((v == "+" || v == "-") && here > 0 && endsOperand(t_[here - 1])) {
          Piece p;
          p.tex = v;
          ++i_;
          ps.push_back(p);
          continue;
        }
        if (v == "^") {
          // A power with nothing before it.
          ++i_;
          Piece e = powerOperand(stops);
          Piece p;
          p.tex = "{}^{" + e.tex + "}";
          p.endsSup = true;
          ps.push_back(p);
          continue;
        }
      }
      const bool spaced = here > start && (tk.type == TokenType::Ident || tk.type == TokenType::Num) &&
                          (t_[here - 1].type == TokenType::Ident || t_[here - 1].type == TokenType::Num) &&
                          spaceBetween(here - 1, here);
      std::optional<Piece> a = atom(stops);
      if (a) {
        if (spaced) {
          Piece sp;
          sp.tex = "\\:";
          ps.push_back(sp);
        }
        ps.push_back(std::move(*a));
      } else {
        ++i_;
        ps.push_back(copied(tk));
      }
    }
    return join(ps);
  }

  static Piece copied(const Token& tk) {
    Piece p;
    const std::string& v = tk.value;
    if (v == "{") {
      p.tex = "\\{";
    } else if (v == "}") {
      p.tex = "\\}";
    } else if (v == "'") {
      p.tex = "{}'";  // a prime on its own never lands on a superscript
    } else if (v == "\xC2\xB0") {
      p.tex = "{}^{\\circ}";
      p.endsSup = true;
    } else {
      p.tex = v;
    }
    return p;
  }

  void fraction(std::vector<Piece>& ps, const Stops& stops) {
    ++i_;  // "/"
    Piece num;
    if (!ps.empty()) {
      num = std::move(ps.back());
      ps.pop_back();
    }
    bool signOut = false;
    std::string numTex;
    if (num.negated && !num.operandSigned) {
      signOut = true;
      numTex = num.operandText;
    } else {
      numTex = num.isGroup ? num.inner : num.tex;
    }
    Piece den = powerOperand(stops);
    if (display_ && !signOut) {
      // A whole number before the numerator and a plain denominator: 2x/3 as ⅔x.
      size_t k = ps.size();
      if (k > 0 && ps[k - 1].thin) --k;
      const bool numStartsDigit =
          !numTex.empty() && ((numTex[0] >= '0' && numTex[0] <= '9') || numTex[0] == '.');
      if (k > 0 && ps[k - 1].intLiteral && allDigits(den.tex) && !numStartsDigit && !num.tex.empty()) {
        Piece& whole = ps[k - 1];
        whole.tex = "\\frac{" + whole.tex + "}{" + den.tex + "}";
        whole.intLiteral = false;
        ps.push_back(std::move(num));
        return;
      }
    }
    Piece f;
    const std::string frac = "\\frac{" + numTex + "}{" + den.tex + "}";
    if (signOut) {
      f.tex = "-" + frac;
      f.negated = true;
      f.operandText = frac;
    } else {
      f.tex = frac;
    }
    ps.push_back(std::move(f));
  }

  // The operand of "^" and the denominator of "/": a group gives its contents.
  // Postfixes that follow belong to the operand, as in the grammar (x^2! is x^(2!)).
  Piece powerOperand(const Stops& stops) {
    Guard g(depth_);
    Piece p;
    if (isOp("-")) {
      ++i_;
      Piece rest = powerOperand(stops);
      p.tex = "-" + rest.tex;
      return p;
    }
    if (isOp("(")) {
      Piece grp = group();
      if (isOp("!") || isOp("\xC2\xB0") || isOp("^")) {
        postfixes(grp, stops);
        return grp;
      }
      p.tex = grp.inner;
      return p;
    }
    std::optional<Piece> a = atom(stops);
    if (a) return *a;
    return p;
  }

  void postfixes(Piece& p, const Stops& stops) {
    while (true) {
      if (isOp("!")) {
        ++i_;
        p.tex += "!";
        p.endsSup = false;
      } else if (isOp("\xC2\xB0")) {
        ++i_;
        if (p.endsSup) p.tex = "{" + p.tex + "}";
        p.tex += "^{\\circ}";
        p.endsSup = true;
      } else if (isOp("^")) {
        ++i_;
        Piece e = powerOperand(stops);
        if (p.endsSup) p.tex = "{" + p.tex + "}";
        p.tex += "^{" + e.tex + "}";
        p.endsSup = true;
      } else {
        break;
      }
      p.isGroup = false;
      p.intLiteral = false;
      p.negated = false;
    }
  }

  std::optional<Piece> atom(const Stops& stops) {
    Guard g(depth_);
    const Token& tk = peek();
    if (tk.type == TokenType::Num) {
      Piece p;
      p.tex = tk.value;
      p.intLiteral = allDigits(tk.value);
      ++i_;
      if (display_) {
        if (std::optional<std::string> sci = eNotationTex(tk.value)) {
          // A power or factorial applies to the whole number, not to the 10.
          const bool postfix = isOp("^") || isOp("!") || isOp("\xC2\xB0");
          p.tex = postfix ? "\\left(" + *sci + "\\right)" : *sci;
          p.endsSup = !postfix;
        }
      }
      postfixes(p, stops);
      return p;
    }
    if (tk.type == TokenType::Ident) return nameAtom(stops);
    if (tk.type != TokenType::Op) return std::nullopt;
    const std::string& v = tk.value;
    if (v == "(") {
      Piece p = group();
      postfixes(p, stops);
      return p;
    }
    if (v == "[") {
      Piece p = isOp("[", 1) && isMatrix() ? matrix() : list();
      postfixes(p, stops);
      return p;
    }
    if (v == "{") {
      Piece p = braceHoldsColon() ? cases() : braces();
      postfixes(p, stops);
      return p;
    }
    if (v == "|") {
      ++i_;
      Stops in = stops.inherited();
      in.bar = true;
      std::string inner = sequence(in);
      Piece p;
      if (isOp("|")) {
        ++i_;
        p.tex = "\\left|" + inner + "\\right|";
      } else {
        p.tex = "\\left|" + inner + "\\right.";
      }
      postfixes(p, stops);
      return p;
    }
    if (v == "-" || v == "+") {
      const size_t save = i_;
      ++i_;
      std::optional<Piece> a = atom(stops);
      if (!a) {
        i_ = save;
        return std::nullopt;
      }
      Piece p;
      p.tex = v + a->tex;
      if (v == "-") {
        p.negated = true;
        p.operandSigned = !a->tex.empty() && (a->tex[0] == '-' || a->tex[0] == '+');
        p.operandText = a->isGroup ? a->inner : a->tex;
      }
      return p;
    }
    return std::nullopt;
  }

  Piece group() {
    const size_t open = i_;
    ++i_;
    const bool sized = groupDepth_ > 0 || (open > 0 && (opIs(t_[open - 1], "(") || opIs(t_[open - 1], ",")));
    Stops in;
    in.paren = true;
    in.bracket = true;
    in.brace = true;
    ++groupDepth_;
    std::string inner = sequence(in);
    --groupDepth_;
    const bool closed = isOp(")");
    if (closed) ++i_;
    Piece p;
    p.isGroup = true;
    p.inner = inner;
    if (sized) {
      p.tex = "\\left(" + inner + (closed ? "\\right)" : "\\right.");
    } else {
      p.tex = "(" + inner + (closed ? ")" : "");
    }
    return p;
  }

  Piece list() {
    ++i_;
    Stops in;
    in.bracket = true;
    in.paren = true;
    in.brace = true;
    std::string inner = sequence(in);
    Piece p;
    p.tex = "\\lbrack " + inner;
    if (isOp("]")) {
      ++i_;
      p.tex += "\\rbrack ";
    }
    return p;
  }

  // The index of the closer matching the opener at `open`, checking that the
  // brackets between pair up; nothing when they do not.
  std::optional<size_t> matchingClose(size_t open) const {
    std::vector<const char*> want;
    for (size_t j = open; j < limit_; ++j) {
      const Token& tk = t_[j];
      if (isOpener(tk)) {
        want.push_back(closerOf(tk));
      } else if (isCloser(tk)) {
        if (want.empty() || tk.value != want.back()) return std::nullopt;
        want.pop_back();
        if (want.empty()) return j;
      }
    }
    return std::nullopt;
  }

  // "[[…], […]]" where every item is a non-empty bracketed row.
  bool isMatrix() const {
    size_t j = i_ + 1;
    while (true) {
      if (!tokIsOp(j, "[")) return false;
      std::optional<size_t> close = matchingClose(j);
      if (!close || *close == j + 1) return false;
      j = *close + 1;
      if (tokIsOp(j, ",")) {
        ++j;
        continue;
      }
      return tokIsOp(j, "]");
    }
  }

  Piece matrix() {
    ++i_;  // outer "["
    std::string rows;
    bool firstRow = true;
    while (isOp("[")) {
      ++i_;
      if (!firstRow) rows += "\\\\";
      firstRow = false;
      bool firstCell = true;
      while (true) {
        Stops in;
        in.comma = true;
        in.bracket = true;
        in.paren = true;
        in.brace = true;
        std::string cell = sequence(in);
        if (!firstCell) rows += "&";
        firstCell = false;
        rows += cell;
        if (isOp(",")) {
          ++i_;
          continue;
        }
        break;
      }
      if (isOp("]")) ++i_;
      if (isOp(",")) {
        ++i_;
        continue;
      }
      break;
    }
    if (isOp("]")) ++i_;
    Piece p;
    p.tex = "\\begin{bmatrix}" + rows + "\\end{bmatrix}";
    return p;
  }

  // Whether the braces opened at the cursor hold a ":" at their own level.
  bool braceHoldsColon() const {
    int depth = 0;
    for (size_t j = i_; j < limit_; ++j) {
      const Token& tk = t_[j];
      if (isOpener(tk)) {
        ++depth;
      } else if (isCloser(tk)) {
        if (--depth <= 0) return false;
      } else if (depth == 1 && opIs(tk, ":")) {
        return true;
      }
    }
    return false;
  }

  Piece braces() {
    ++i_;
    Stops in;
    in.brace = true;
    in.paren = true;
    in.bracket = true;
    std::string inner = sequence(in);
    Piece p;
    p.tex = "\\lbrace " + inner;
    if (isOp("}")) {
      ++i_;
      p.tex += "\\rbrace ";
    }
    return p;
  }

  static bool isDefaultWord(const Token& tk) {
    return tk.type == TokenType::Ident && (tk.value == "else" || tk.value == "otherwise");
  }

  Piece cases() {
    ++i_;  // "{"
    Stops row;
    row.comma = true;
    row.semicolon = true;
    row.brace = true;
    row.paren = true;
    row.bracket = true;
    Stops head = row;
    head.colon = true;
    std::vector<std::string> rows;
    while (true) {
      if (isDefaultWord(peek())) {
        // "otherwise: x" and "else x" are the default row.
        ++i_;
        if (isOp(":")) ++i_;
        rows.push_back(sequence(row) + "&");
      } else {
        std::string first = sequence(head);
        if (isOp(":")) {
          ++i_;
          std::string value = sequence(row);
          rows.push_back(value + "&(" + first + ")");
        } else {
          rows.push_back(first + "&");
        }
      }
      if (isOp(",") || isOp(";")) {
        ++i_;
        continue;
      }
      if (isOp(":")) {
        // A second ":" in one row: keep it visible rather than drop it.
        ++i_;
        rows.back() += ":";
        continue;
      }
      break;
    }
    if (isOp("}")) ++i_;
    std::string body;
    for (size_t k = 0; k < rows.size(); ++k) {
      if (k) body += "\\\\";
      body += rows[k];
    }
    Piece p;
    p.tex = "\\begin{cases}" + body + "\\end{cases}";
    return p;
  }

  // Call arguments of the group opened at the cursor, as token ranges.
  struct Args {
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t close;
  };
  std::optional<Args> callArgs() const {
    std::optional<size_t> close = matchingClose(i_);
    if (!close || !opIs(t_[i_], "(")) return std::nullopt;
    Args a;
    a.close = *close;
    int depth = 0;
    size_t from = i_ + 1;
    for (size_t j = i_ + 1; j < *close; ++j) {
      const Token& tk = t_[j];
      if (isOpener(tk)) ++depth;
      if (isCloser(tk)) --depth;
      if (depth == 0 && opIs(tk, ",")) {
        a.ranges.push_back({from, j});
        from = j + 1;
      }
    }
    if (from < *close || !a.ranges.empty()) a.ranges.push_back({from, *close});
    return a;
  }

  std::string convertRange(std::pair<size_t, size_t> r, int extraGroups = 0) {
    const size_t saveI = i_, saveLimit = limit_;
    i_ = r.first;
    limit_ = r.second;
    groupDepth_ += extraGroups;
    std::string out = sequence(Stops{});
    groupDepth_ -= extraGroups;
    i_ = saveI;
    limit_ = saveLimit;
    return out;
  }

  // A variable of integration, differentiation or summation: one name shown
  // as one letter or one command.
  std::optional<std::string> variable(std::pair<size_t, size_t> r) const {
    if (r.second != r.first + 1 || t_[r.first].type != TokenType::Ident) return std::nullopt;
    std::string tex = nameToLatex(t_[r.first].value);
    while (!tex.empty() && tex.back() == ' ') tex.pop_back();
    if (tex.empty()) return std::nullopt;
    if (tex[0] == '\\') {
      for (size_t k = 1; k < tex.size(); ++k) {
        if (!isAsciiLetter(static_cast<unsigned char>(tex[k]))) return std::nullopt;
      }
      return tex.size() > 1 ? std::optional<std::string>(tex) : std::nullopt;
    }
    return decodeAt(tex, 0).len == tex.size() ? std::optional<std::string>(tex) : std::nullopt;
  }

  bool digitsRange(std::pair<size_t, size_t> r) const {
    return r.second == r.first + 1 && t_[r.first].type == TokenType::Num && allDigits(t_[r.first].value);
  }

  // integrate, diff, limit, nCr, root, accents, sum/prod of seq; nothing when
  // the arguments do not fit and the name is written as a call.
  std::optional<std::string> specialForm(const std::string& name) {
    static const char* const kForms[] = {"integrate", "diff", "limit", "nCr", "root", "sum", "prod"};
    bool known = isAccentCommand(name);
    for (const char* f : kForms) known = known || name == f;
    if (!known) return std::nullopt;
    std::optional<Args> args = callArgs();
    if (!args) return std::nullopt;
    const auto& a = args->ranges;
    std::optional<std::string> out;
    if (name == "integrate" && (a.size() == 2 || a.size() == 4)) {
      std::optional<std::string> v = variable(a[1]);
      if (v) {
        std::string f = convertRange(a[0]);
        std::string s;
        if (a.size() == 4) {
          s = "\\int_{" + convertRange(a[2]) + "}^{" + convertRange(a[3]) + "}";
        } else {
          s = "\\int ";
        }
        appendTex(s, f);
        s += "\\,\\mathrm{d}";
        appendTex(s, *v);
        out = s;
      }
    } else if (name == "diff" && !a.empty() && a.size() <= 3) {
      std::optional<std::string> v = a.size() >= 2 ? variable(a[1]) : std::optional<std::string>("x");
      if (v && (a.size() < 3 || digitsRange(a[2]))) {
        std::string f = convertRange(a[0], 1);
        std::string d = "\\mathrm{d}";
        appendTex(d, *v);
        if (a.size() == 3) {
          const std::string& n = t_[a[2].first].value;
          out = "\\frac{\\mathrm{d}^{" + n + "}}{" + d + "^{" + n + "}}\\left(" + f + "\\right)";
        } else {
          out = "\\frac{\\mathrm{d}}{" + d + "}\\left(" + f + "\\right)";
        }
      }
    } else if (name == "limit" && a.size() == 3) {
      std::optional<std::string> v = variable(a[1]);
      if (v) {
        std::string s = "\\lim_{" + *v + "\\to ";
        appendTex(s, convertRange(a[2]));
        out = s + "}\\left(" + convertRange(a[0], 1) + "\\right)";
      }
    } else if (name == "nCr" && a.size() == 2) {
      out = "\\binom{" + convertRange(a[0]) + "}{" + convertRange(a[1]) + "}";
    } else if (name == "root" && a.size() == 2) {
      out = "\\sqrt[" + convertRange(a[1]) + "]{" + convertRange(a[0]) + "}";
    } else if (isAccentCommand(name) && a.size() == 1) {
      out = "\\" + name + "{" + convertRange(a[0]) + "}";
    } else if (name == "sum" && a.size() == 4 && variable(a[1])) {
      // sum(f, k, a, b) reads as the same sigma as the keypad's sum(seq(f, k, a, b))
      out = "\\sum_{" + *variable(a[1]) + "=" + convertRange(a[2]) + "}^{" + convertRange(a[3]) + "}\\left(" +
            convertRange(a[0], 1) + "\\right)";
    } else if ((name == "sum" || name == "prod") && a.size() == 1) {
      // sum(seq(f, k, a, b)): the inner call must fill the whole argument.
      const auto r = a[0];
      if (r.second > r.first + 1 && t_[r.first].type == TokenType::Ident && t_[r.first].value == "seq" &&
          opIs(t_[r.first + 1], "(")) {
        const size_t save = i_;
        i_ = r.first + 1;
        std::optional<Args> inner = callArgs();
        i_ = save;
        if (inner && inner->close + 1 == r.second && inner->ranges.size() == 4) {
          const auto& s = inner->ranges;
          std::optional<std::string> k = variable(s[1]);
          if (k) {
            out = "\\" + name + "_{" + *k + "=" + convertRange(s[2]) + "}^{" + convertRange(s[3]) +
                  "}\\left(" + convertRange(s[0], 1) + "\\right)";
          }
        }
      }
    }
    if (out) i_ = args->close + 1;
    return out;
  }

  std::optional<Piece> nameAtom(const Stops& stops) {
    const std::string name = peek().value;
    ++i_;
    Piece p;
    if (isOp("(")) {
      if (std::optional<std::string> s = specialForm(name)) {
        p.tex = *s;
        postfixes(p, stops);
        return p;
      }
      if (name == "sqrt" || name == "cbrt") {
        Piece g = group();
        p.tex = (name == "sqrt" ? "\\sqrt{" : "\\sqrt[3]{") + g.inner + "}";
        postfixes(p, stops);
        return p;
      }
    }
    p.tex = builtinNameLatex(name);
    while (isOp("'")) {
      ++i_;
      p.tex += "'";
    }
    if (isOp("(")) {
      Piece g = group();
      appendTex(p.tex, g.tex);
    }
    postfixes(p, stops);
    return p;
  }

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

std::string fallback(const std::string& text, bool display);

std::string convert(const std::string& text, bool display, bool allowFallback) {
  std::vector<Token> tokens;
  try {
    tokens = tokenize(text);
  } catch (const MathError&) {
    if (allowFallback) return fallback(text, display);
    return latexTextGroup(text);
  }
  try {
    Writer w(text, std::move(tokens), display);
    return w.run();
  } catch (const TooDeep&) {
    return latexTextGroup(text);
  }
}

// Text the tokenizer rejects: symbols such as ≈ become their commands and the
// pieces between are converted on their own; anything else is shown as text.
std::string fallback(const std::string& text, bool display) {
  std::vector<std::pair<std::string, const char*>> parts;  // piece, or symbol command
  bool anySymbol = false;
  std::string pending;
  for (size_t i = 0; i < text.size();) {
    Utf8Char c = decodeAt(text, i);
    const std::string ch = text.substr(i, c.len);
    const char* cmd = (c.cp == 0xFFFD && c.len == 1) ? nullptr : symbolCommandFor(ch);
    if (cmd) {
      anySymbol = true;
      parts.push_back({pending, nullptr});
      pending.clear();
      parts.push_back({"", cmd});
    } else {
      pending += ch;
    }
    i += c.len;
  }
  parts.push_back({pending, nullptr});
  if (!anySymbol) return latexTextGroup(text);
  std::string out;
  for (const auto& [piece, cmd] : parts) {
    if (cmd) {
      appendTex(out, std::string("\\") + cmd + " ");
      continue;
    }
    bool blank = true;
    for (size_t i = 0; i < piece.size();) {
      Utf8Char c = decodeAt(piece, i);
      if (!isSpaceChar(c.cp)) blank = false;
      i += c.len;
    }
    if (!blank) {
      size_t b = 0, e = piece.size();
      while (b < e && (piece[b] == ' ' || piece[b] == '\t')) ++b;
      while (e > b && (piece[e - 1] == ' ' || piece[e - 1] == '\t')) --e;
      appendTex(out, convert(piece.substr(b, e - b), display, false));
    }
  }
  return out;
}

}  // namespace

std::string textToLatex(const std::string& text, bool display) { return convert(text, display, true); }

}  // namespace vellumo
