/*
 * Holds the LaTeX lookup tables: command-to-character lists for symbols, blackboard letters and
 * Greek, plus accent commands and operator names. It also provides the lookups between commands
 * and characters in both directions. nameToLatex turns an identifier into math markup by trying
 * these tables in a fixed order before falling back to subscripts, \mathrm or a text group.
 * appendTex joins generated pieces so a control word never runs into the letters after it.
 * latexTextGroup and escapeText make arbitrary text typesettable, and latexTablesJson exports the
 * tables as one compact JSON object.
 */
#include "engine/latex.h"

#include <string_view>
#include <unordered_set>

#include "engine/builtins.h"
#include "engine/json.h"
#include "engine/latex_internal.h"
#include "engine/lexer.h"
#include "engine/parser.h"

namespace vellumo {

namespace latex_detail {

// Decodes the code point whose last byte is at end-1. It returns 0 when end is 0 or past the
// string, and U+FFFD when the bytes found do not form one character ending exactly at end. For
// example, "é" (two bytes), with end 2, steps back to 0, decodes a length-2 character and returns
// U+00E9.
char32_t lastCodePoint(std::string_view s, size_t end) {
  if (end == 0 || end > s.size()) return 0;
  size_t start = end - 1;
  // Step back over at most three continuation bytes.
  for (int k = 0; k < 3 && start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80; ++k) --start;
  Utf8Char c = decodeAt(s, start);
  if (start + c.len != end) return 0xFFFD;
  return c.cp;
}

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Only ASCII letters count on either side; a piece starting with a digit or symbol is appended
// directly.
void appendTex(std::string& out, std::string_view piece) {
  if (piece.empty()) return;
  if (isAsciiLetter(static_cast<unsigned char>(piece[0])) && !out.empty() &&
      isAsciiLetter(static_cast<unsigned char>(out.back()))) {
    // Is the tail of `out` a control word such as \pi?
    size_t k = out.size();
    while (k > 0 && isAsciiLetter(static_cast<unsigned char>(out[k - 1]))) --k;
    if (k > 0 && out[k - 1] == '\\') {
      // An escaped backslash (\\pi) is not a command start.
      size_t slashes = 0;
      for (size_t j = k; j > 0 && out[j - 1] == '\\'; --j) ++slashes;
      // An odd count means the letters follow a real command: "\pi" + "x" becomes "\pi x", not
      // "\pix". After "\\pi" the count is even and nothing is inserted.
      if (slashes % 2 == 1) out += ' ';
    }
  }
  out.append(piece);
}

}  // namespace latex_detail

using namespace latex_detail;

namespace {

// Command → character; for the way back the first command of a character wins.
const std::vector<LatexSymbol> kSymbols = {
    {"approx", "≈"},
    {"equiv", "≡"},
    {"sim", "∼"},
    {"simeq", "≃"},
    {"cong", "≅"},
    {"propto", "∝"},
    {"ll", "≪"},
    {"gg", "≫"},
    {"prec", "≺"},
    {"succ", "≻"},
    {"in", "∈"},
    {"notin", "∉"},
    {"ni", "∋"},
    {"subset", "⊂"},
    {"supset", "⊃"},
    {"subseteq", "⊆"},
    {"supseteq", "⊇"},
    {"perp", "⊥"},
    {"parallel", "∥"},
    {"to", "→"},
    {"rightarrow", "→"},
    {"leftarrow", "←"},
    {"gets", "←"},
    {"leftrightarrow", "↔"},
    {"Rightarrow", "⇒"},
    {"implies", "⇒"},
    {"Leftarrow", "⇐"},
    {"Leftrightarrow", "⇔"},
    {"iff", "⇔"},
    {"mapsto", "↦"},
    {"uparrow", "↑"},
    {"downarrow", "↓"},
    {"longrightarrow", "⟶"},
    {"longleftarrow", "⟵"},
    {"pm", "±"},
    {"mp", "∓"},
    {"star", "⋆"},
    {"circ", "∘"},
    {"bullet", "∙"},
    {"oplus", "⊕"},
    {"ominus", "⊖"},
    {"otimes", "⊗"},
    {"odot", "⊙"},
    {"cup", "∪"},
    {"cap", "∩"},
    {"setminus", "∖"},
    {"wedge", "∧"},
    {"land", "∧"},
    {"vee", "∨"},
    {"lor", "∨"},
    {"neg", "¬"},
    {"lnot", "¬"},
    {"partial", "∂"},
    {"nabla", "∇"},
    {"forall", "∀"},
    {"exists", "∃"},
    {"nexists", "∄"},
    {"emptyset", "∅"},
    {"varnothing", "∅"},
    {"angle", "∠"},
    {"measuredangle", "∡"},
    {"triangle", "△"},
    {"square", "□"},
    {"top", "⊤"},
    {"bot", "⊥"},
    {"hbar", "ℏ"},
    {"ell", "ℓ"},
    {"aleph", "ℵ"},
    {"Re", "ℜ"},
    {"Im", "ℑ"},
    {"wp", "℘"},
    {"ldots", "…"},
    {"cdots", "⋯"},
    {"vdots", "⋮"},
    {"ddots", "⋱"},
    {"therefore", "∴"},
    {"because", "∵"},
    {"iint", "∬"},
    {"iiint", "∭"},
    {"oint", "∮"},
};

const std::vector<LatexSymbol> kBlackboard = {
    {"R", "ℝ"}, {"N", "ℕ"}, {"Z", "ℤ"}, {"Q", "ℚ"}, {"C", "ℂ"}, {"P", "ℙ"},
};

// Name → character; where two names share a character the later one is used
// for the character (ε is \varepsilon, φ is \varphi).
const std::vector<LatexSymbol> kGreek = {
    {"alpha", "α"},   {"beta", "β"},     {"gamma", "γ"},  {"delta", "δ"},    {"epsilon", "ε"},  {"varepsilon", "ε"},
    {"zeta", "ζ"},    {"eta", "η"},      {"theta", "θ"},  {"vartheta", "ϑ"}, {"iota", "ι"},     {"kappa", "κ"},
    {"lambda", "λ"},  {"mu", "μ"},       {"nu", "ν"},     {"xi", "ξ"},       {"omicron", "ο"},  {"rho", "ρ"},
    {"sigma", "σ"},   {"upsilon", "υ"},  {"phi", "φ"},    {"varphi", "φ"},   {"chi", "χ"},      {"psi", "ψ"},
    {"omega", "ω"},   {"varkappa", "ϰ"}, {"varpi", "ϖ"},  {"varrho", "ϱ"},   {"varsigma", "ς"}, {"Gamma", "Γ"},
    {"Delta", "Δ"},   {"Theta", "Θ"},    {"Lambda", "Λ"}, {"Xi", "Ξ"},       {"Pi", "Π"},       {"Sigma", "Σ"},
    {"Upsilon", "Υ"}, {"Phi", "Φ"},      {"Psi", "Ψ"},    {"Omega", "Ω"},
};

// Looked up by isAccentCommand and exported by latexTablesJson.
const std::vector<std::string> kAccents = {"vec", "hat",  "bar",   "overline", "underline",
                                           "dot", "ddot", "tilde", "widehat",  "overrightarrow"};

// Merged into operatorNames after the builtin name lists.
const char* const kParenless[] = {"sin",    "cos",    "tan",  "sec",  "csc",  "cot", "sinh", "cosh", "tanh", "arcsin",
                                  "arccos", "arctan", "asin", "acos", "atan", "ln",  "log",  "exp",  "sqrt", "cbrt"};

// True for an empty string; operatorNames guards that with its length check.
bool allAsciiLetters(const std::string& s) {
  for (unsigned char c : s) {
    if (!isAsciiLetter(c)) return false;
  }
  return true;
}

// The escapes of a LaTeX text group; the three characters that have no
// one-backslash form in text mode use their named commands.
std::string escapeText(std::string_view s) {
  // Works byte by byte, so UTF-8 multibyte sequences (bytes of 0x80 and above) pass through
  // unchanged.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\textbackslash{}";
        break;
      case '^':
        out += "\\textasciicircum{}";
        break;
      case '~':
        out += "\\textasciitilde{}";
        break;
      case '{':
      case '}':
      case '$':
      case '&':
      case '#':
      case '_':
      case '%':
        out += '\\';
        out += c;
        break;
      default:
        // Control characters have no place in typeset text.
        if ((static_cast<unsigned char>(c) < 0x20) || c == 0x7F) {
          out += ' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace

const std::vector<LatexSymbol>& latexSymbols() { return kSymbols; }
const std::vector<LatexSymbol>& blackboardLetters() { return kBlackboard; }
const std::vector<LatexSymbol>& greekLetters() { return kGreek; }
const std::vector<std::string>& accentCommands() { return kAccents; }

// Built once on first use. Names of at least two ASCII letters are kept in the order first seen:
// builtin lists, then kParenless, then the fixed words. Later duplicates are dropped.
const std::vector<std::string>& operatorNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& n) {
      if (n.size() >= 2 && allAsciiLetters(n) && seen.insert(n).second) out.push_back(n);
    };
    for (const auto& n : scalarNames()) add(n);
    for (const auto& n : statisticNames()) add(n);
    for (const auto& n : shapeNames()) add(n);
    for (const auto& n : symbolicOperationNames()) add(n);
    for (const auto& n : specialFormNames()) add(n);
    for (const char* n : kParenless) add(n);
    for (const char* n : {"let", "const", "mod", "nCr", "nPr", "gcd", "lcm", "ans"}) add(n);
    return out;
  }();
  return names;
}

bool isOperatorName(const std::string& name) {
  // Built once from operatorNames on its first call.
  static const std::unordered_set<std::string> set(operatorNames().begin(), operatorNames().end());
  return set.count(name) > 0;
}

bool isAccentCommand(const std::string& name) {
  for (const auto& a : kAccents) {
    if (a == name) return true;
  }
  return false;
}

// The first row wins, so "→" gives "to" rather than "rightarrow", and "⊥" gives "perp" rather than
// "bot".
const char* symbolCommandFor(const std::string& character) {
  for (const auto& s : kSymbols) {
    if (character == s.text) return s.command;
  }
  return nullptr;
}

const char* symbolCharacterFor(const std::string& command) {
  for (const auto& s : kSymbols) {
    if (command == s.command) return s.text;
  }
  return nullptr;
}

// Scans every row and keeps the last match, unlike symbolCommandFor.
const char* greekCommandFor(const std::string& character) {
  const char* found = nullptr;
  for (const auto& g : kGreek) {
    if (character == g.text) found = g.command;
  }
  return found;
}

const char* greekCharacterFor(const std::string& command) {
  for (const auto& g : kGreek) {
    if (command == g.command) return g.text;
  }
  return nullptr;
}

// Gives an object of five members: three command-to-character tables and two name lists, dumped
// compactly. The get check before set keeps a repeated command at its first character.
std::string latexTablesJson() {
  auto table = [](const std::vector<LatexSymbol>& rows) {
    Json o = Json::object();
    for (const auto& r : rows) {
      // Several commands share a character; each command keeps its own entry.
      if (!o.get(r.command)) o.set(r.command, r.text);
    }
    return o;
  };
  auto list = [](const std::vector<std::string>& names) {
    Json a = Json::array();
    for (const auto& n : names) a.push(n);
    return a;
  };
  Json out = Json::object();
  out.set("symbols", table(kSymbols));
  out.set("blackboard", table(kBlackboard));
  out.set("greek", table(kGreek));
  out.set("accents", list(kAccents));
  out.set("operatorNames", list(operatorNames()));
  return out.dump();
}

// The order of checks matters. Symbol characters come first, then pi, tau and inf, Greek names,
// Greek characters and operator names. So "alpha" and "α" both give "\alpha", "sin" gives
// "\operatorname{sin}", and "x_1" gives "x_{1}".
std::string nameToLatex(const std::string& name) {
  if (name.empty()) return "";
  // Only this branch adds a trailing space, so letters appended after a symbol command cannot
  // extend its name.
  if (const char* cmd = symbolCommandFor(name)) return std::string("\\") + cmd + " ";
  if (name == "pi") return "\\pi";
  if (name == "tau") return "\\tau";
  if (name == "inf") return "\\infty";
  if (greekCharacterFor(name)) return "\\" + name;
  if (const char* cmd = greekCommandFor(name)) return std::string("\\") + cmd;
  if (isOperatorName(name)) return "\\operatorname{" + name + "}";

  // Names come from the tokenizer as letters, number signs and "_"; anything
  // else (a caller's odd name) is shown as text.
  bool wordOnly = true;
  size_t chars = 0;
  for (size_t i = 0; i < name.size();) {
    Utf8Char c = decodeAt(name, i);
    // Non-ASCII code points pass if valid; ASCII ones must be '_', a letter as isLetterChar judges
    // it, or a digit.
    if (c.cp != '_' && !isLetterChar(c.cp) && !(c.cp >= '0' && c.cp <= '9') && c.cp < 0x80) wordOnly = false;
    if (!c.valid) wordOnly = false;
    i += c.len;
    ++chars;
  }
  if (!wordOnly) return "\\text{" + escapeText(validUtf8(name)) + "}";

  // Splits at the first underscore only when it is neither first nor last, and converts the head
  // recursively: "a_b_c" gives "a_{b\_c}". "x_" instead falls through to "\mathrm{x\_}".
  const size_t us = name.find('_');
  if (us != std::string::npos && us > 0 && us + 1 < name.size()) {
    std::string sub;
    for (char c : name.substr(us + 1)) {
      if (c == '_') {
        sub += "\\_";
      } else {
        sub += c;
      }
    }
    return nameToLatex(name.substr(0, us)) + "_{" + sub + "}";
  }
  // chars counts code points, not bytes, so a single non-ASCII letter is also returned as it is.
  if (chars == 1) return name;
  std::string escaped;
  for (char c : name) {
    if (c == '_') {
      escaped += "\\_";
    } else {
      escaped += c;
    }
  }
  return "\\mathrm{" + escaped + "}";
}

namespace latex_detail {
namespace {

// Characters a typesetter cannot set in text mode: combining marks (read as
// accents), math-only letters and operators, line separators, private use.
bool unsafeInText(char32_t c) {
  // Closed ranges scanned one by one.
  static constexpr char32_t kRanges[][2] = {
      {0x0300, 0x036F}, {0x2028, 0x2029},   {0x203C, 0x203C}, {0x210B, 0x210C}, {0x2110, 0x2110}, {0x2112, 0x2112},
      {0x211B, 0x211B}, {0x2128, 0x2128},   {0x212C, 0x212D}, {0x2130, 0x2131}, {0x2133, 0x2133}, {0x2209, 0x2209},
      {0x220C, 0x220C}, {0x220F, 0x2211},   {0x222B, 0x2230}, {0x2237, 0x2237}, {0x2239, 0x2239}, {0x2254, 0x2255},
      {0x2258, 0x225B}, {0x225D, 0x2260},   {0x22C0, 0x22C3}, {0x231C, 0x231F}, {0x27C2, 0x27C2}, {0x27E6, 0x27E7},
      {0x2983, 0x2984}, {0x29B5, 0x29B5},   {0x2A00, 0x2A02}, {0x2A04, 0x2A04}, {0x2A06, 0x2A06}, {0x2A74, 0x2A74},
      {0xE000, 0xF8FF}, {0x1D6A4, 0x1D6A5},
  };
  for (const auto& r : kRanges) {
    if (c >= r[0] && c <= r[1]) return true;
  }
  return false;
}

}  // namespace

// First makes the text valid UTF-8, then works code point by code point: C1 controls become spaces
// and unsafe characters a fixed three-byte replacement. escapeText then handles the ASCII specials
// and C0 controls.
std::string latexTextGroup(std::string_view text) {
  const std::string valid = validUtf8(text);
  std::string clean;
  for (size_t i = 0; i < valid.size();) {
    Utf8Char c = decodeAt(valid, i);
    if (c.cp >= 0x80 && c.cp <= 0x9F) {
      clean += ' ';  // C1 controls, like C0 ones
    } else if (unsafeInText(c.cp)) {
      clean += "\xEF\xBF\xBD";
    } else {
      clean.append(valid, i, c.len);
    }
    i += c.len;
  }
  return "\\text{" + escapeText(clean) + "}";
}
}  // namespace latex_detail

}  // namespace vellumo
