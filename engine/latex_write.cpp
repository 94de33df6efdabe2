// Calculator text → LaTeX. Works on the token list rather than the tree so that
// the user's own grouping and spacing survive, and so that half-typed text
// (unbalanced brackets, a trailing operator) still shows.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/latex_writer.h"

namespace vellumo {

namespace latex_writing {

// Checks the token k places from the current one, as peek returns it, for an operator with exactly
// this text.
bool Writer::isOp(const char* v, size_t k) const {
  const Token& tk = peek(k);
  return tk.type == TokenType::Op && tk.value == v;
}

// Any token other than "(" or "[" maps to "}".
const char* Writer::closerOf(const Token& tk) {
  if (opIs(tk, "(")) return ")";
  if (opIs(tk, "[")) return "]";
  return "}";
}

// Numbers, names and closing marks end an operand. After one, "+" or "-" is binary and a "|"
// closes an absolute value.
bool Writer::endsOperand(const Token& tk) {
  if (tk.type == TokenType::Num || tk.type == TokenType::Ident) return true;
  if (tk.type != TokenType::Op) return false;
  const std::string& v = tk.value;
  return v == ")" || v == "]" || v == "}" || v == "|" || v == "!" || v == "'";
}

// Scans the source bytes from the start of token a to the start of token b, so any space typed
// between them is found, including the non-ASCII spaces that isSpaceChar accepts.
bool Writer::spaceBetween(size_t a, size_t b) const {
  size_t from = byteAt(t_[a].pos), to = byteAt(t_[b].pos);
  for (size_t k = from; k < to && k < text_.size();) {
    Utf8Char c = decodeAt(text_, k);
    if (isSpaceChar(c.cp)) return true;
    k += c.len;
  }
  return false;
}

// Token positions are in units, and unitByte_ maps each one to a byte offset. A negative unit maps
// to 0, and one past the table maps to the end of the text.
size_t Writer::byteAt(int unit) const {
  if (unit < 0) return 0;
  size_t u = static_cast<size_t>(unit);
  return u < unitByte_.size() ? unitByte_[u] : text_.size();
}

// For a bar, i_ > seqStart means the sequence has already read something. In "|x|" the second bar
// follows x and closes. In "||x||" the inner first bar sits at the start of the nested sequence
// and opens.
bool Writer::isStop(const Token& tk, const Stops& s, size_t seqStart) const {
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

std::string Writer::join(const std::vector<Piece>& ps) {
  std::string out;
  for (const Piece& p : ps) appendTex(out, p.tex);
  return out;
}

// Reads pieces until the end of input or a stop mark, which is left unconsumed for the caller. The
// Guard counts nesting in depth_, and the TooDeep it throws is caught in convert().
std::string Writer::sequence(const Stops& stops) {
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
        const bool before = here > 0 && (t_[here - 1].type == TokenType::Ident || t_[here - 1].type == TokenType::Num ||
                                         opIs(t_[here - 1], ")"));
        const bool after = peek().type == TokenType::Ident || isOp("(");
        // In display mode, a "*" between a name, number or ")" and a following name or "(" becomes
        // a thin space marked thin, which fraction() looks past. Everywhere else it is \cdot.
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
      // rel points into the token's own text, and the piece copies it at once.
      if (v == "<" || v == ">" || v == "=" || v == ",") rel = v.c_str();
      if (rel) {
        Piece p;
        p.tex = rel;
        ++i_;
        ps.push_back(p);
        continue;
      }
      // "+" or "-" is binary only after an operand; otherwise it falls through to atom() as a
      // sign.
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
    // Two names or numbers that the user separated with a space keep a medium space, so "2 x"
    // gives "2\:x", while "2x" joins with nothing added.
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
      // A token that atom() cannot start, such as a ")" that no stop covers, is copied as it
      // stands.
      ++i_;
      ps.push_back(copied(tk));
    }
  }
  return join(ps);
}

// Braces are escaped so they show, and the degree token becomes a superscript circle marked
// endsSup.
Piece Writer::copied(const Token& tk) {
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

// The numerator is the last piece already read, or empty when there is none, and the denominator
// is read fresh. A negation whose operand has no sign of its own moves its minus in front, so
// "-a/b" gives "-\frac{a}{b}". A parenthesised numerator loses its parentheses, so "(a+b)/2" gives
// \frac{a+b}{2}.
void Writer::fraction(std::vector<Piece>& ps, const Stops& stops) {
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
  // For "2x/3" the pieces are 2 and x. x becomes the numerator, 2 is a whole number and 3 is all
  // digits, so 2 turns into \frac{2}{3} and x is put back after it. For "2*x/3" the thin piece
  // between is looked past and stays where it is.
  if (display_ && !signOut) {
    // A whole number before the numerator and a plain denominator: 2x/3 as ⅔x.
    size_t k = ps.size();
    if (k > 0 && ps[k - 1].thin) --k;
    const bool numStartsDigit = !numTex.empty() && ((numTex[0] >= '0' && numTex[0] <= '9') || numTex[0] == '.');
    // A numerator that starts with a digit is excluded, so "2*3/4" is not rewritten as a fraction
    // of 2 followed by 3.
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
    // The fraction keeps the negated mark and its unsigned text, so a further "/" moves the sign
    // out again: "-a/b/c" gives "-\frac{\frac{a}{b}}{c}".
    f.operandText = frac;
  } else {
    f.tex = frac;
  }
  ps.push_back(std::move(f));
}

// Reads the operand of "^" or the denominator of "/". Leading minus signs recurse. A group loses
// its parentheses unless a postfix follows, in which case the whole group keeps its postfixes.
// "x^2^3" nests as x^{2^{3}}, because atom() runs the postfixes of the 2 itself. When nothing
// readable follows, the piece is empty and the exponent stays empty.
Piece Writer::powerOperand(const Stops& stops) {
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

// Applies "!", the degree mark and "^" in any number and order. A piece that already ends in a
// superscript is braced first, so two superscripts never stack on one base.
void Writer::postfixes(Piece& p, const Stops& stops) {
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
    // After a postfix the piece is no longer a bare group, whole number or negation, so
    // "(a+b)^2/c" keeps the parentheses in its numerator.
    p.isGroup = false;
    p.intLiteral = false;
    p.negated = false;
  }
}

// Returns one operand with its postfixes, or nothing with i_ unchanged.
std::optional<Piece> Writer::atom(const Stops& stops) {
  Guard g(depth_);
  const Token& tk = peek();
  if (tk.type == TokenType::Num) {
    Piece p;
    p.tex = tk.value;
    p.intLiteral = allDigits(tk.value);
    ++i_;
    if (display_) {
      // When eNotationTex gives a form in display mode, a following postfix wraps that form in
      // \left(…\right) and clears endsSup.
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
    // "[[" is read as a matrix only when isMatrix() agrees; otherwise it is a list.
    Piece p = isOp("[", 1) && isMatrix() ? matrix() : list();
    postfixes(p, stops);
    return p;
  }
  if (v == "{") {
    Piece p = braceHoldsColon() ? cases() : braces();
    postfixes(p, stops);
    return p;
  }
  // An absolute value reads its inside with the stops that inherited() gives plus the bar. Without
  // a closing bar it ends in \right. so half-typed text still renders.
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
  // A sign is an atom only when an atom follows it; otherwise i_ is restored. The operand has
  // already run its own postfixes, so "-x^2" is the negation of x^{2}. negated, operandSigned and
  // operandText let fraction() move the minus out.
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

// A group is sized when it sits inside another group or right after "(" or ",", so "((a))" gives
// "(\left(a\right))" while a top-level "(a)" stays plain. A "]" or "}" also ends the group but is
// left unconsumed, giving \right. or no closer.
Piece Writer::group() {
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

// Only a "]" is consumed, so an unclosed list has no \rbrack.
Piece Writer::list() {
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

// Always returns a piece. When "(" comes next, specialForm gets the first say, and sqrt and cbrt
// put the group's inside into \sqrt{…} or \sqrt[3]{…} without its parentheses. Otherwise the
// name's LaTeX is followed by any primes, as in "f'(x)", and then by a call group.
std::optional<Piece> Writer::nameAtom(const Stops& stops) {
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

}  // namespace latex_writing

using namespace latex_writing;

namespace {

// Declared ahead because convert() and fallback() call each other.
std::string fallback(const std::string& text, bool display);

// A tokenizer error goes to fallback() only at the top level. fallback() passes false, so the
// recursion stops after one level and a piece that still fails becomes a text group. A TooDeep
// from the writer's guards shows the whole text as a text group.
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
  // Text pieces alternate with symbol commands. A byte that decodes to the replacement character
  // with length one is never looked up.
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
  // Without any known symbol, the whole text is shown as text.
  if (!anySymbol) return latexTextGroup(text);
  std::string out;
  for (const auto& [piece, cmd] : parts) {
    if (cmd) {
      appendTex(out, std::string("\\") + cmd + " ");
      continue;
    }
    // A piece made only of spaces, as isSpaceChar sees them, is dropped. Other pieces lose their
    // ASCII spaces and tabs at both ends before conversion, so "x ≈ 2" gives the conversion of
    // "x", the symbol's command, then the conversion of "2".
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

// Top-level entry, so the fallback is allowed here.
std::string textToLatex(const std::string& text, bool display) { return convert(text, display, true); }

}  // namespace vellumo
