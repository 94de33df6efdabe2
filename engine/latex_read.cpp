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

#include "engine/latex_reader.h"

namespace vellumo {

namespace latex_reading {

// Every step consumes at least one byte (a command's backslash is taken by commandName before
// anything else), so the loop ends; out_ is moved out, so a Reader yields its pieces once.
std::vector<RPiece> Reader::read() {
  while (i_ < s_.size()) step();
  return std::move(out_);
}

void Reader::push(std::string text, Kind kind, bool subscript) {
  // Empty text is dropped, so join can decode the first character of every piece it receives.
  if (text.empty()) return;
  out_.push_back({std::move(text), kind, subscript});
}

void Reader::skipSpaces() {
  while (i_ < s_.size() && isBlank(s_[i_])) ++i_;
}

// Expects i_ on a backslash. The name is either a run of ASCII letters (\alpha) or one UTF-8
// character (\{, \,). A backslash at the very end yields "", which command() ignores.
std::string Reader::commandName() {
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

// Counts depth from the '{' at open; a backslash skips the next byte, so \{ and \} do not count.
// On "{a{b}}" from 0 it returns 5; an unbalanced group returns s_.size().
size_t Reader::matchBrace(size_t open) const {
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

// Returns a braced group's inner text, or else a single command or a single character, as TeX
// reads an argument. So "\frac12" gives "1" then "2". An unclosed brace gives the rest of the
// input and leaves i_ at the end.
std::string_view Reader::arg() {
  skipSpaces();
  if (i_ >= s_.size()) return {};
  if (s_[i_] == '{') {
    size_t close = matchBrace(i_);
    // With close == s_.size() this length still covers exactly the text after the '{'.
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

// i_ is restored when no '[' follows, so the caller reads on from where it stood. Brackets inside
// braces do not count, so the index of \sqrt[{]}]{x} is "{]}". An unclosed '[' takes the rest of
// the input.
std::optional<std::string_view> Reader::optionalArg() {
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

void Reader::skipLimits() {
  while (true) {
    skipSpaces();
    // 7 and 9 are the lengths of "\limits" and "\nolimits"; the letter check keeps a longer name
    // such as \limitsx from matching.
    if (lookingAt("\\limits") && !(i_ + 7 < s_.size() && isAsciiLetter(s_[i_ + 7]))) {
      i_ += 7;
    } else if (lookingAt("\\nolimits") && !(i_ + 9 < s_.size() && isAsciiLetter(s_[i_ + 9]))) {
      i_ += 9;
    } else {
      return;
    }
  }
}

// Reads at most two scripts in either order, so _{0}^{1} and ^{1}_{0} fill both limits. A repeated
// '_' or '^', or a limit already set by the caller, stops the loop and is left for step.
void Reader::scripts(std::optional<std::string_view>& lowerLimit, std::optional<std::string_view>& upperLimit) {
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

size_t Reader::bodyEnd(size_t from, bool termMode) const {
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
        // A \right at depth 0 closes a pair opened before `from`, so the body ends inside it.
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
      // On "x^2 + 1" termMode stops at the '+'. A leading "-x" stays whole because nothing has
      // started yet, and a sign right after ^ or _ belongs to the script.
      if (termMode && started && (c == '+' || c == '-') && k > 0 && s_[k - 1] != '^' && s_[k - 1] != '_') return k;
    }
    started = true;
    k += decodeAt(s_, k).len;
  }
  return s_.size();
}

// Matches \name only as a whole control word: commandAt(k, "d") rejects "\dx".
bool Reader::commandAt(size_t k, std::string_view name) const {
  return k < s_.size() && s_[k] == '\\' && s_.substr(k + 1, name.size()) == name &&
         !(k + 1 + name.size() < s_.size() && isAsciiLetter(static_cast<unsigned char>(s_[k + 1 + name.size()])));
}

// Returns the index just past the delimiter after any blanks: a control word, a control symbol, or
// one character.
size_t Reader::skipDelimiter(size_t k) const {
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

// Whether a fraction side may stand without parentheses. It must be a plain decimal with at most
// one dot, or a name of letters, digits and underscores with optional primes and an optional call
// whose arguments hold no brackets. "3.5", "x_1" and "f'(x, y)" pass; "x+1", "2x" and "1.2.3" do
// not.
bool Reader::simpleSide(const std::string& s) {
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
  // The call must end exactly at the final ')', so "f(x)y" is refused.
  if (s[k] != '(' || s.back() != ')') return false;
  for (size_t j = k + 1; j + 1 < s.size(); ++j) {
    Utf8Char c = decodeAt(s, j);
    if (!(isLetterChar(c.cp) || isDigit(c.cp) || c.cp == '_' || c.cp == '.' || c.cp == ',' || c.cp == ' ' ||
          c.cp == '\'')) {
      return false;
    }
    // Together with ++j this moves past the whole UTF-8 character.
    j += c.len - 1;
  }
  return true;
}

// When leibniz accepts the numerator and denominator, the body that follows becomes diff(body, v,
// order), with the order left out when it is "1".
void Reader::fraction() {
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
    // No body follows, so i_ goes back and the fraction is read as a plain quotient.
    i_ = save;
  }
  // \frac{x+1}{2} gives (x+1)/2 and \frac{a}{b} gives a/b. Kind::Frac lets join put '*' next to
  // the quotient.
  std::string a = sub(num), b = sub(den);
  if (!simpleSide(a)) a = "(" + a + ")";
  if (!simpleSide(b)) b = "(" + b + ")";
  push(a + "/" + b, Kind::Frac);
}

void Reader::squareRoot() {
  std::optional<std::string_view> index = optionalArg();
  std::string x = sub(arg());
  std::string n = index ? sub(*index) : "2";
  // The index is compared after conversion: no index or 2 gives sqrt, 3 gives cbrt, and
  // \sqrt[4]{x} gives root(x, 4).
  if (n == "2") {
    push("sqrt(" + x + ")", Kind::Cmd);
  } else if (n == "3") {
    push("cbrt(" + x + ")", Kind::Cmd);
  } else {
    push("root(" + x + ", " + n + ")", Kind::Cmd);
  }
}

// Reads the delimiter after a sizing command. Named delimiters map to their characters, and
// unknown names are kept as they are. The command decides the kind first (\left, \mleft or a name
// ending in l opens; \right, \mright or a name ending in r closes). For \big, \Big, \bigg, \Bigg
// and \middle the character decides, and '|' then becomes Op.
void Reader::delimiter(const std::string& cmd) {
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
    // "." is the empty delimiter (\right.), so nothing is pushed.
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

void Reader::superscript() {
  ++i_;
  std::string_view a = trim(arg());
  // ^\circ, ^° and ^\degree all become a degree sign rather than a power.
  if (a == "\\circ" || a == "\xC2\xB0" || a == "\\degree") {
    push("\xC2\xB0", Kind::Op);
    return;
  }
  std::string t = sub(a);
  if (t.empty()) return;
  // A superscript that converts to primes only (f^{\prime}) stays a prime, not a power.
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
  // x^{10} gives ^10 and x^{n+1} gives ^(n+1). The parentheses keep a compound exponent together.
  std::string text = atomic ? "^" + t : "^(" + t + ")";
  const bool afterOperator = !out_.empty() && out_.back().kind == Kind::Cmd && isOperatorLike(out_.back().text);
  // After an operator-like command, the exponent is pushed as Word, so join's power rules do not
  // apply to it.
  push(text, afterOperator ? Kind::Word : Kind::Pow);
}

void Reader::subscript() {
  ++i_;
  std::string t = sub(arg());
  std::string kept;
  for (size_t k = 0; k < t.size();) {
    Utf8Char c = decodeAt(t, k);
    // Only letters, digits and underscores survive, so x_{a b} gives _ab and x_{1,2} gives _12.
    // The subscript flag tells join to keep the next piece apart.
    if (isLetterChar(c.cp) || isDigit(c.cp) || c.cp == '_') kept.append(t, k, c.len);
    k += c.len;
  }
  if (!kept.empty()) push("_" + kept, Kind::Word, true);
}

// The tables are checked in order before the symbol and Greek look-ups, so a name listed here
// never reaches those tables.
void Reader::command() {
  const std::string name = commandName();
  if (name.empty()) return;
  if (name == "int") return integral();
  if (name == "lim") return limit();
  if (name == "sum" || name == "prod") return sumProd(name);
  if (name == "binom" || name == "dbinom" || name == "tbinom") {
    std::string a = sub(arg());
    std::string b = sub(arg());
    // \binom{n}{k} gives nCr(n, k).
    return push("nCr(" + a + ", " + b + ")", Kind::Cmd);
  }
  if (name == "begin") return environment();
  if (name == "end") {
    arg();
    return;
  }
  if (name == "placeholder") {
    // Any placeholder still present here is dropped along with its id and value.
    optionalArg();
    arg();
    return;
  }
  if (name == "degree") return push("\xC2\xB0", Kind::Op);
  if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "cfrac") return fraction();
  if (name == "sqrt") return squareRoot();
  static const char* const kDelims[] = {"left",  "bigl", "Bigl", "biggl", "Biggl", "big",    "Big",   "bigg",  "Bigg",
                                        "right", "bigr", "Bigr", "biggr", "Biggr", "middle", "mleft", "mright"};
  for (const char* d : kDelims) {
    if (name == d) return delimiter(name);
  }
  static const char* const kFonts[] = {"operatorname", "mathrm",  "mathbf",     "mathsf", "mathtt", "mathcal",
                                       "mathfrak",     "mathscr", "boldsymbol", "bm",     "mathit"};
  for (const char* f : kFonts) {
    if (name == f) {
      if (i_ < s_.size() && s_[i_] == '*') ++i_;  // \operatorname*
      // Spaces are removed from the converted argument. \mathit gives Word, so it joins like typed
      // letters; the other fonts give Cmd.
      return push(noSpaces(sub(arg())), name == "mathit" ? Kind::Word : Kind::Cmd);
    }
  }
  static const char* const kTexts[] = {"text",   "textrm",     "textit", "textbf", "textsf",
                                       "texttt", "textnormal", "textup", "mbox"};
  for (const char* t : kTexts) {
    if (name == t) return push(rawText(arg()), Kind::Cmd);
  }
  static const char* const kSpaces[] = {":", ",",  ";",       " ",         "quad",     "qquad",      ">",
                                        "!", "\\", "enspace", "thinspace", "medspace", "thickspace", "space"};
  for (const char* sp : kSpaces) {
    // All spacing commands become one Space piece; join merges neighbouring spaces into one.
    if (name == sp) return push(" ", Kind::Space);
  }
  static const char* const kIgnored[] = {"limits",    "nolimits",    "displaystyle",
                                         "textstyle", "scriptstyle", "scriptscriptstyle",
                                         "nonumber",  "notag",       "strut"};
  for (const char* ig : kIgnored) {
    if (name == ig) return;
  }
  struct Fixed {
    const char* name;
    const char* text;
    Kind kind;
  };
  static const Fixed kFixed[] = {
      {"pi", "pi", Kind::Cmd},        {"tau", "tau", Kind::Cmd},
      {"infty", "inf", Kind::Cmd},    {"exponentialE", "e", Kind::Cmd},
      {"imaginaryI", "i", Kind::Cmd}, {"differentialD", "d", Kind::Cmd},
      {"cdot", "*", Kind::Op},        {"times", "*", Kind::Op},
      {"ast", "*", Kind::Op},         {"div", "/", Kind::Op},
      {"le", "<=", Kind::Op},         {"leq", "<=", Kind::Op},
      {"leqslant", "<=", Kind::Op},   {"ge", ">=", Kind::Op},
      {"geq", ">=", Kind::Op},        {"geqslant", ">=", Kind::Op},
      {"lt", "<", Kind::Op},          {"gt", ">", Kind::Op},
      {"ne", "≠", Kind::Op},          {"neq", "≠", Kind::Op},
      {"lbrack", "[", Kind::Open},    {"rbrack", "]", Kind::Close},
      {"lbrace", "{", Kind::Open},    {"rbrace", "}", Kind::Close},
      {"{", "{", Kind::Open},         {"}", "}", Kind::Close},
      {"vert", "|", Kind::Op},        {"lvert", "|", Kind::Op},
      {"rvert", "|", Kind::Op},       {"mid", "|", Kind::Op},
      {"|", "|", Kind::Op},           {"prime", "'", Kind::Word},
      {"%", "%", Kind::Op},           {"_", "_", Kind::Word},
      {"lparen", "(", Kind::Open},    {"rparen", ")", Kind::Close},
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
  // \vec{v} gives vec(v).
  if (isAccentCommand(name)) return push(name + "(" + sub(arg()) + ")", Kind::Cmd);
  if (const char* ch = symbolCharacterFor(name)) {
    // A letter-like symbol joins like a name (Cmd); any other symbol is an operator.
    return push(ch, isLetterChar(decodeAt(ch, 0).cp) ? Kind::Cmd : Kind::Op);
  }
  if (const char* ch = greekCharacterFor(name)) return push(ch, Kind::Cmd);
  // An unknown control symbol such as \# is kept as the bare character; an unknown control word
  // such as \foo is kept as the name foo.
  if (!isAsciiLetter(static_cast<unsigned char>(name[0]))) return push(name, Kind::Op);
  push(name, Kind::Cmd);
}

void Reader::step() {
  const char c = s_[i_];
  // Bare braces only group arguments, which arg and the commands read themselves, so here they
  // produce nothing.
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
  // A word run stops at '_', so the subscript is read by subscript() and flagged there.
  if (isWordCp(ch.cp) && ch.cp != '_') {
    size_t start = i_;
    while (i_ < s_.size()) {
      Utf8Char d = decodeAt(s_, i_);
      if (!isWordCp(d.cp) || d.cp == '_') break;
      i_ += d.len;
    }
    return push(std::string(s_.substr(start, i_ - start)), Kind::Word);
  }
  // A bad byte (U+FFFD of length 1) becomes the encoded replacement character instead of the raw
  // byte; a real U+FFFD is 3 bytes and is copied as it is.
  std::string text = ch.cp == 0xFFFD && ch.len == 1 ? "\xEF\xBF\xBD" : std::string(s_.substr(i_, ch.len));
  i_ += ch.len;
  push(text, Kind::Op);
}

}  // namespace latex_reading

using namespace latex_reading;

namespace {

// Whether the word at the end of t is a number (2, 3.5) rather than a name (x2).
bool endsInNumber(const std::string& t) {
  // Walks back over word code points to the start of the trailing word, then judges by its first
  // character: "12" is a number, "x2" is not, and text ending in a non-word character gives false.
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
  // p is the previous piece. A Space piece becomes p too, and the space it writes means the next
  // piece gets no separator.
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
      // Next to a quotient or power, '*' goes between a name or digit and a letter or digit,
      // between two numbers, and before '(': \frac{1}{2}x gives 1/2*x.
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
        // Reached only for digits from separate non-Word pieces. Word pieces split by braces glue
        // together, so {1}{2} gives 12.
        sep = "*";
      }
    } else if (p && (p->kind == Kind::Close || p->kind == Kind::Frac || p->kind == Kind::Pow) &&
               piece.kind == Kind::Frac) {
      // (a)\frac{1}{2} gives (a)*1/2 even though the text does not end in a word.
      sep = "*";
    }
    t += sep;
    t += piece.text;
    p = &piece;
  }
  return t;
}

// A sign is infix after a word character, a closer, '|' or '!'. It is not infix at the start,
// after '^', or as a number's exponent: "2e-3" stays tight, while "x2e-3" spaces the sign because
// a name stands before the e.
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
  // Leading blanks are dropped and runs of blanks become one space.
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
      // Spaces after (, [, { or | and before ), ], } or the end are removed.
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
  // <=, >=, != and relation characters get one space on each side; ',', ';' and ':' get one space
  // after; an infix + or - gets spaced. So "a<=b" gives "a <= b", "x-1" gives "x - 1", and "-x"
  // stays as it is.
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
  // The operator rules can put spaces back before closers or at the ends, as "(a,)" becoming "(a,
  // )", so this pass removes them again.
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k] == ' ' &&
        (t.empty() || t.back() == ' ' || k + 1 == out.size() || out[k + 1] == ')' || out[k + 1] == ']' ||
         out[k + 1] == '}' || t.back() == '(' || t.back() == '[' || t.back() == '{')) {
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
      if (depth == 1 &&
          (ch.cp == '<' || ch.cp == '>' || ch.cp == '=' || ch.cp == 0x2260 || ch.cp == 0x2264 || ch.cp == 0x2265)) {
        relation = true;
      }
      j += ch.len;
    }
    if (relation) t[k] = ' ';
  }
  return t;
}

}  // namespace

// Depth above kMaxLatexDepth throws TooDeep instead of converting further; latexToText catches it.
std::string latex_reading::convertLatex(std::string_view s, int depth) {
  if (depth > kMaxLatexDepth) throw TooDeep{};
  Reader r(s, depth);
  return tidy(join(r.read()));
}

namespace {

// MathLive's empty slots: \placeholder[id]{value} and \placeholder{}.
std::string withoutPlaceholders(const std::string& s) {
  // A placeholder's optional [id] ends at the first ']', and its {value} is skipped by brace
  // depth. An unclosed value drops the rest of the input, so "\placeholder[a]{2}x" gives "x".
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
    // A longer command name that starts with placeholder is copied unchanged.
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
  // Placeholders go first, then invalid UTF-8 is replaced, so every later decode sees valid text.
  const std::string clean = validUtf8(withoutPlaceholders(latex));
  try {
    return convertLatex(clean, 0);
  } catch (const TooDeep&) {
    // Too deeply nested to convert: the LaTeX itself, so the line reports an error.
    return std::string(trim(clean));
  }
}

}  // namespace vellumo
