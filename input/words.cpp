/*
 * Turns a one-line request in English or Korean words into calculator text in two stages. First a
 * sentence pattern (derivative, integral, limit, solve, rewrite, graph, statistics) picks the
 * command and splits out its arguments. Then each argument passes through ordered phrase rules
 * that swap words for operators and functions. English text is lower-cased and its number words
 * become digits; Korean text has its request endings, ranges and variable phrases cut out before
 * matching. Every regex table is static, compiled once and shared by later calls.
 */
#include "input/words.h"

#include <cctype>
#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/utf8.h"

namespace vellumo {
namespace {

using std::regex;
using std::smatch;
using std::string;

// ECMAScript regexes: the rules are written once and compiled once.
regex rx(const char* pattern) { return regex(pattern, regex::ECMAScript | regex::optimize); }

// Whitespace runs become one space, and a space is written only before a following character once
// output has begun, so leading and trailing whitespace vanish: "  a   b  " gives "a b".
string collapseSpaces(const string& s) {
  string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Single spaces, none around brackets and powers, trimmed.
string tidy(const string& s) {
  string c = collapseSpaces(s);
  string out;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] == ' ') {
      char before = out.empty() ? ' ' : out.back();
      char after = i + 1 < c.size() ? c[i + 1] : ' ';
      // A space touching a bracket or caret is dropped: "( x + 1 ) ^ 2" becomes "(x + 1)^2". The
      // before character is taken from the output so far, the after character from the next input
      // character.
      if (before == '(' || before == ')' || before == '^' || after == '(' || after == ')' || after == '^') continue;
    }
    out += c[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

// ---- English number words ----

struct NumberWord {
  const char* word;
  long long value;
  int kind;  // 0 unit 0-9, 1 teen 10-19, 2 tens, 3 hundred, 4 thousand and up
};

// Looked up by exact linear match, so only lower-case whole words are found and table order does
// not matter.
const NumberWord kNumberWords[] = {
    {"zero", 0, 0},      {"one", 1, 0},         {"two", 2, 0},           {"three", 3, 0},
    {"four", 4, 0},      {"five", 5, 0},        {"six", 6, 0},           {"seven", 7, 0},
    {"eight", 8, 0},     {"nine", 9, 0},        {"ten", 10, 1},          {"eleven", 11, 1},
    {"twelve", 12, 1},   {"thirteen", 13, 1},   {"fourteen", 14, 1},     {"fifteen", 15, 1},
    {"sixteen", 16, 1},  {"seventeen", 17, 1},  {"eighteen", 18, 1},     {"nineteen", 19, 1},
    {"twenty", 20, 2},   {"thirty", 30, 2},     {"forty", 40, 2},        {"fifty", 50, 2},
    {"sixty", 60, 2},    {"seventy", 70, 2},    {"eighty", 80, 2},       {"ninety", 90, 2},
    {"hundred", 100, 3}, {"thousand", 1000, 4}, {"million", 1000000, 4}, {"billion", 1000000000, 4},
};

const NumberWord* numberWord(const string& w) {
  for (const auto& n : kNumberWords)
    if (w == n.word) return &n;
  return nullptr;
}

// A run of number words read as one number ("three hundred twenty-five" is
// 325, "two million" 2000000); a word that cannot continue the number starts
// a new one ("two three" stays two numbers).
struct NumberReader {
  long long total = 0;    // finished thousands groups
  long long current = 0;  // the group being read
  int last = -1;          // kind of the last word, -1 at the start
  long long lastScale = 0;
  bool any = false;

  // Only grammatical continuations are taken. Units follow tens, hundreds or scales; teens and
  // tens follow hundreds or scales; hundred follows a unit, teen or tens while the group is below
  // 100. A scale needs a non-empty group and must be smaller than the previous scale. So "nine
  // ten" gives 9 and 10, and "two thousand three thousand" gives 2003 and 1000.
  bool accepts(const NumberWord& n) const {
    if (!any) return true;
    if (last == 0 && current == 0 && total == 0) return false;  // "zero" stands alone
    switch (n.kind) {
      case 0:
        return last == 2 || last == 3 || last == 4;
      case 1:
      case 2:
        return last == 3 || last == 4;
      case 3:
        return (last == 0 || last == 1 || last == 2) && current < 100;
      default:
        return last != 4 && current > 0 && (lastScale == 0 || n.value < lastScale);
    }
  }
  // A bare hundred or scale counts as one of it, so "hundred" alone is 100. A scale folds the
  // group into total: "one thousand two hundred" takes current 1, then total 1000, then current 2
  // and 200, giving 1200.
  void take(const NumberWord& n) {
    any = true;
    if (n.kind <= 2) current += n.value;
    else if (n.kind == 3) current = (current == 0 ? 1 : current) * 100;
    else {
      total += (current == 0 ? 1 : current) * n.value;
      current = 0;
      lastScale = n.value;
    }
    last = n.kind;
  }
  long long value() const { return total + current; }
};

// Number words become numbers; "half" becomes 1/2.
string numberWordsToDigits(const string& s) {
  string out;
  size_t i = 0;
  NumberReader reader;
  string pendingGap;  // spaces or a hyphen between number words
  // Writes the finished number, then the gap it was holding back, so spacing after a number
  // survives; the reader then restarts empty.
  auto flush = [&] {
    if (reader.any) out += std::to_string(reader.value());
    reader = NumberReader{};
    out += pendingGap;
    pendingGap.clear();
  };
  while (i < s.size()) {
    // A word starts at a lower-case letter not preceded by a letter or digit, and it counts only
    // when no letter or digit follows. So the "six" in "sixx" or "x2six" stays text.
    if (std::islower(static_cast<unsigned char>(s[i])) &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])))) {
      size_t j = i;
      while (j < s.size() && std::islower(static_cast<unsigned char>(s[j]))) ++j;
      bool whole = j == s.size() || !std::isalnum(static_cast<unsigned char>(s[j]));
      string w = s.substr(i, j - i);
      const NumberWord* n = whole ? numberWord(w) : nullptr;
      // "twenty-five" joins; "twenty - five" (a minus) does not.
      bool joined = pendingGap.find('-') == string::npos || pendingGap == "-";
      if (n && reader.any && joined && reader.accepts(*n)) {
        pendingGap.clear();
        reader.take(*n);
        i = j;
        continue;
      }
      flush();
      if (n) {
        reader.take(*n);
        i = j;
        continue;
      }
      if (whole && w == "half") out += "1/2";
      else out += w;
      i = j;
      continue;
    }
    if (reader.any && (s[i] == ' ' || s[i] == '-')) {
      // A hyphen joins "twenty-five"; anything else after the gap ends the number.
      pendingGap += s[i];
      ++i;
      continue;
    }
    flush();
    out += s[i];
    ++i;
  }
  flush();
  return out;
}

}  // namespace

// Only precomposed syllables from U+AC00 to U+D7A3 count; the loop steps by each decoded length.
bool hasHangul(const string& text) {
  for (size_t i = 0; i < text.size();) {
    Utf8Char c = decodeUtf8At(text, i);
    if (c.cp >= 0xAC00 && c.cp <= 0xD7A3) return true;
    i += c.len;
  }
  return false;
}

string englishTerms(const string& text) {
  // Rules run in table order, each over the whole text, so longer phrases come before their parts:
  // natural log of before log of, sine of before sine, and less than or equal to before less than.
  // The absolute value and "e to the" rules take only the next non-space token: "absolute value of
  // x + 1" gives "abs(x) + 1".
  static const std::vector<std::pair<regex, const char*>> rules = {
      {rx(R"(\bopen (?:bracket|parenthesis|paren)\b)"), " ( "},
      {rx(R"(\bclose (?:bracket|parenthesis|paren)\b)"), " ) "},
      {rx(R"(\b(?:the\s+)?square root of\b)"), " sqrt "},
      {rx(R"(\b(?:the\s+)?cube root of\b)"), " cbrt "},
      {rx(R"(\b(?:the\s+)?absolute value of\s+(\S+))"), " abs($1) "},
      {rx(R"(\b(?:the\s+)?natural (?:logarithm|log) of\b)"), " ln "},
      {rx(R"(\b(?:the\s+)?(?:logarithm|log) of\b)"), " log "},
      {rx(R"(\b(?:the\s+)?(?:sine|sin) of\b)"), " sin "},
      {rx(R"(\bsine\b)"), "sin"},
      {rx(R"(\b(?:the\s+)?(?:cosine|cos) of\b)"), " cos "},
      {rx(R"(\bcosine\b)"), "cos"},
      {rx(R"(\b(?:the\s+)?(?:tangent|tan) of\b)"), " tan "},
      {rx(R"(\btangent\b)"), "tan"},
      {rx(R"(\be to the (?:power of\s+)?(\S+))"), " e^($1) "},
      // "raised to the power of" is one phrase; rule order alone would leave "raised" behind.
      {rx(R"(\b(?:raised )?to the power of\b)"), "^"},
      {rx(R"(\braised to(?: the(?: power of)?)?\b)"), "^"},
      {rx(R"(\bto the (\d+)(?:st|nd|rd|th)?(?: power)?\b)"), "^$1 "},
      {rx(R"(\bsquared\b)"), "^2 "},
      {rx(R"(\bcubed\b)"), "^3 "},
      {rx(R"(\bmultiplied by\b)"), " * "},
      {rx(R"(\bdivided by\b)"), " / "},
      {rx(R"(\btimes\b)"), " * "},
      {rx(R"(\bover\b)"), " / "},
      {rx(R"(\bplus\b)"), " + "},
      {rx(R"(\bminus\b)"), " - "},
      {rx(R"(\bnegative\b)"), " - "},
      {rx(R"(\b(?:is\s+)?less than or equal to\b)"), " <= "},
      {rx(R"(\b(?:is\s+)?greater than or equal to\b)"), " >= "},
      {rx(R"(\b(?:is\s+)?less than\b)"), " < "},
      {rx(R"(\b(?:is\s+)?greater than\b)"), " > "},
      {rx(R"(\b(?:is equal to|equals|is)\b)"), " = "},
      {rx(R"(\b(?:a\s+)?half\b)"), " 1/2 "},
  };
  static const regex filler = rx(R"(\b(?:the|of|please|what|whats|find|calculate|compute|evaluate)\b)");
  string s = " " + text + " ";
  for (const auto& [pattern, replacement] : rules) s = std::regex_replace(s, pattern, replacement);
  // Number words are read after the phrase rules. So "three plus four squared" is " three  +  four
  // ^2  " at this point and ends as "3 + 4^2" after tidy.
  s = numberWordsToDigits(s);
  s = std::regex_replace(s, filler, " ");
  return tidy(s);
}

namespace {

// ---- Korean helpers ----

// UTF-8 code point at i (and its length); a bad byte reads as U+FFFD of length 1.
uint32_t codePointAt(const string& s, size_t i, size_t& len) {
  Utf8Char c = decodeUtf8At(s, i);
  len = c.len;
  return c.cp;
}

bool isHangulCp(uint32_t cp) { return cp >= 0xAC00 && cp <= 0xD7A3; }

// A particle right after a non-Hangul character and before a space or the
// end belongs to the sentence, not the expression ("x제곱을" was "x^2을").
string dropParticles(const string& s) {
  static const char* kParticles[] = {"을", "를", "의", "은", "는", "이", "가"};
  string out;
  size_t i = 0;
  uint32_t prev = ' ';
  while (i < s.size()) {
    size_t len;
    uint32_t cp = codePointAt(s, i, len);
    // prev starts as a space and is reset to one after a drop. So a particle at the start, after a
    // space or after another Hangul syllable is kept; only one glued to non-Hangul text is
    // removed.
    if (prev != ' ' && !isHangulCp(prev) && isHangulCp(cp)) {
      string piece = s.substr(i, len);
      bool particle = false;
      for (const char* p : kParticles) particle = particle || piece == p;
      bool atEnd = i + len == s.size() || s[i + len] == ' ';
      if (particle && atEnd) {
        i += len;
        prev = ' ';
        continue;
      }
    }
    out.append(s, i, len);
    prev = cp;
    i += len;
  }
  return out;
}

bool endsWith(const string& s, const string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

string trimmed(const string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == string::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// A trailing particle of X (o(X) of the patterns).
string stripParticle(const string& x) {
  string t = trimmed(x);
  // Only the first matching particle is removed, and only when text remains before it, so a lone
  // particle stays; 이 and 가 are not stripped here.
  for (const char* p : {"을", "를", "의", "은", "는"})
    if (endsWith(t, p) && t.size() > string(p).size()) return trimmed(t.substr(0, t.size() - string(p).size()));
  return t;
}

}  // namespace

string koreanTerms(const string& text) {
  // Order matters as in the English table. 코사인 precedes 사인 because it contains it, 제곱근 and 세 제곱
  // precede plain 제곱, and 자연 로그 precedes 로그. The denominator comes first in 분의, so "3분의 2" becomes
  // "(2)/(3)", and "x의 3제곱" becomes "x^3".
  static const std::vector<std::pair<regex, const char*>> rules = {
      {rx("괄호\\s*열고"), " ( "},
      {rx("괄호\\s*닫고"), " ) "},
      {rx("자연\\s*로그"), " ln "},
      {rx("로그"), " log "},
      {rx("코사인"), " cos "},
      {rx("사인"), " sin "},
      {rx("탄젠트"), " tan "},
      {rx("파이"), " pi "},
      {rx("세타"), " θ "},
      {rx("더하기|플러스"), " + "},
      {rx("빼기|마이너스"), " - "},
      {rx("곱하기"), " * "},
      {rx("나누기"), " / "},
      {rx("[는은]\\s*같다|이다|같다"), " "},
      {rx("(\\S+?)\\s*분의\\s*(\\S+)"), "($2)/($1)"},
      {rx("(\\S+?)\\s*(?:의\\s*)?제곱근"), "sqrt($1)"},
      {rx("루트"), " sqrt "},
      {rx("(\\S+?)\\s*(?:의\\s*)?절댓값"), "abs($1)"},
      {rx("절댓값\\s*(\\S+)"), "abs($1)"},
      {rx("(\\S+?)\\s*(?:의\\s*)?세\\s*제곱"), "$1^3"},
      {rx("(\\S+?)\\s*(?:의\\s*)?(\\d+)\\s*제곱"), "$1^$2"},
      {rx("(\\S+?)\\s*(?:의\\s*)?제곱"), "$1^2"},
  };
  string s = text;
  for (const auto& [pattern, replacement] : rules) s = std::regex_replace(s, pattern, replacement);
  return tidy(dropParticles(collapseSpaces(s)));
}

namespace {

string joinItems(const std::vector<string>& items) {
  string out;
  for (const auto& it : items) {
    if (it.empty()) continue;
    if (!out.empty()) out += ", ";
    out += it;
  }
  return out;
}

// Items of a statistics request, each translated, empty ones dropped.
template <typename Terms>
string statItems(const string& list, const regex& separator, Terms terms) {
  std::vector<string> items;
  // Index -1 yields the text between separators. Pieces that translate to empty, as between ",
  // and", are dropped by joinItems, so "1, 2 and 3" gives "[1, 2, 3]".
  std::sregex_token_iterator it(list.begin(), list.end(), separator, -1), end;
  for (; it != end; ++it) items.push_back(terms(it->str()));
  return "[" + joinItems(items) + "]";
}

string statName(const string& word) {
  if (word == "average" || word == "mean" || word == "평균") return "mean";
  if (word == "median" || word == "중앙값") return "median";
  if (word == "sum" || word == "합") return "sum";
  return "stdev";
}

string solveLine(const string& e, const string& v) {
  // An expression without = is set to zero: "x^2 - 4" with x gives "solve(x^2 - 4 = 0, x)".
  return "solve(" + (e.find('=') != string::npos ? e : e + " = 0") + ", " + v + ")";
}

string graphLine(const string& e) { return e.find_first_of("=<>") != string::npos ? e : "y = " + e; }

string englishPatterns(string s) {
  static const regex lead = rx(R"(^(?:what is |what's |find |calculate |compute |evaluate |work out )(?:the )?)");
  static const regex second =
      rx(R"(^(?:the )?second[ -]derivative\s+(?:of\s+)?(.+?)(?:\s+with respect to\s+([a-z]))?$)");
  static const regex derivative =
      rx(R"(^(?:the )?(?:derivative|differentiate|d/d([a-z]))\s*(?:of\s+)?(.+?)(?:\s+with respect to\s+([a-z]))?$)");
  static const regex integral = rx(
      R"(^(?:the )?(?:area under|integral|integrate|antiderivative)\s+(?:of\s+)?(.+?)(?:\s+d([a-z]))?(?:\s+from\s+(.+?)\s+to\s+(.+?))?(?:\s+d([a-z]))?$)");
  static const regex limit =
      rx(R"(^(?:the )?(?:limit|lim)\s+(?:of\s+)?(.+?)\s+as\s+([a-z])\s*(?:approaches|goes to|tends to|->|→)\s*(.+?)$)");
  static const regex solve = rx(R"(^solve\s+(.+?)(?:\s+for\s+([a-z]))?$)");
  static const regex rewrite = rx(R"(^(factor|factorise|factorize|expand|simplify)\s+(.+)$)");
  static const regex graph = rx(R"(^(?:the )?(?:graph|plot|draw|sketch)\s+(?:of\s+)?(.+)$)");
  static const regex stats = rx(R"(^(?:the )?(mean|average|median|sum|standard deviation|stdev)\s+(?:of\s+)?(.+)$)");
  static const regex itemSeparator = rx(R"(,|\band\b)");

  // Only the first leading request phrase goes, so "find the derivative of x^2" keeps "derivative
  // of x^2".
  s = std::regex_replace(s, lead, "", std::regex_constants::format_first_only);
  smatch m;
  auto E = [](const string& x) { return englishTerms(x); };
  if (std::regex_match(s, m, second)) return "diff(" + E(m[1]) + ", " + (m[2].matched ? m[2].str() : "x") + ", 2)";
  if (std::regex_match(s, m, derivative)) {
    // A "with respect to" variable wins over the d/dx letter, which wins over x: "d/dt t^2" gives
    // "diff(t^2, t)".
    string v = m[3].matched ? m[3].str() : m[1].matched ? m[1].str() : "x";
    return "diff(" + E(m[2]) + ", " + v + ")";
  }
  if (std::regex_match(s, m, integral)) {
    // The dx may stand before or after the bounds, as groups 2 and 5: "integral of x^2 from 0 to
    // 1" gives "integrate(x^2, x, 0, 1)".
    string v = m[2].matched ? m[2].str() : m[5].matched ? m[5].str() : "x";
    if (m[3].matched) return "integrate(" + E(m[1]) + ", " + v + ", " + E(m[3]) + ", " + E(m[4]) + ")";
    return "integrate(" + E(m[1]) + ", " + v + ")";
  }
  // The variable is kept as typed and the other parts are translated: "limit of 1/x as x
  // approaches 0" gives "limit(1/x, x, 0)".
  if (std::regex_match(s, m, limit)) return "limit(" + E(m[1]) + ", " + m[2].str() + ", " + E(m[3]) + ")";
  if (std::regex_match(s, m, solve)) return solveLine(E(m[1]), m[2].matched ? m[2].str() : "x");
  if (std::regex_match(s, m, rewrite)) {
    string op = m[1].str().substr(0, 6) == "factor" ? "factor" : m[1].str();
    return op + "(" + E(m[2]) + ")";
  }
  if (std::regex_match(s, m, graph)) return graphLine(E(m[1]));
  if (std::regex_match(s, m, stats)) return statName(m[1]) + "(" + statItems(m[2], itemSeparator, E) + ")";
  // No sentence pattern matched, so the whole request is read as one expression.
  return E(s);
}

string koreanPatterns(string s) {
  static const regex please = rx("\\s*(?:줘|주세요|주라)$");
  static const regex ending =
      rx("\\s*(?:하세요|해라|하면|하기|한\\s*값|을\\s*구하시오|를\\s*구하시오|구하기|구해|구하시오|은|는)$");
  static const regex range = rx("(\\S+?)\\s*(?:부터|에서)\\s*(\\S+?)\\s*까지");
  static const regex about = rx("([A-Za-z])\\s*에\\s*대(?:해서|해|하여)");
  static const regex second = rx("^(.+?)\\s*(?:을|를|의)?\\s*(?:두\\s*번\\s*미분|이계\\s*도함수)$");
  static const regex derivative = rx("^(.+?)\\s*(?:을|를|의)?\\s*(?:미분|도함수)$");
  static const regex integral = rx("^(.+?)\\s*(?:을|를|의)?\\s*(?:정적분|적분)$");
  static const regex limit =
      rx("^([A-Za-z])\\s*(?:가|이)\\s*(.+?)\\s*(?:으로|로)\\s*(?:갈\\s*때|가면|다가갈\\s*때)\\s*(.+?)\\s*(?:의)?\\s*(?:"
         "극한값|극한)$");
  static const regex solve = rx("^(.+?)\\s*(?:을|를)?\\s*(?:풀어|풀기|풀이|의\\s*해|의\\s*근)$");
  static const regex rewrite = rx("^(.+?)\\s*(?:을|를|의)?\\s*(인수\\s*분해|전개|간단히|정리)$");
  static const regex graph = rx("^(.+?)\\s*(?:의)?\\s*(?:그래프\\s*그리기|그래프\\s*그려|그래프|그려)$");
  static const regex stats = rx("^(.+?)\\s*(?:의)?\\s*(평균|중앙값|합|표준\\s*편차)$");
  static const regex itemSeparator = rx("[,\\s]+");
  static const regex value = rx("\\s*(?:의\\s*값|값|계산)$");

  s = std::regex_replace(s, please, "");
  // "해" ends a request unless it is part of 인수분해 or 의 해 ("the solution of").
  smatch m;
  static const regex keepsHae = rx("(?:인수\\s*분해|의\\s*해)$");
  if (endsWith(s, "해") && !std::regex_search(s, m, keepsHae)) {
    s = trimmed(s.substr(0, s.size() - string("해").size()));
  } else if (!std::regex_search(s, m, rx("극한\\s*값$"))) {
    // 극한값 ("the limit") ends in 한값 but is the pattern's own word.
    s = std::regex_replace(s, ending, "");
  }
  s = trimmed(s);

  // A from-to range is cut out before matching: "0부터 1까지 x의 적분" leaves "x의 적분" and bounds ", 0,
  // 1". Only the integral uses the bounds.
  string bounds;
  if (std::regex_search(s, m, range)) {
    bounds = ", " + koreanTerms(m[1]) + ", " + koreanTerms(m[2]);
    s = trimmed(m.prefix().str() + " " + m.suffix().str());
  }
  string v = "x";
  // A phrase like "t에 대해" sets the variable and is cut out; otherwise x is used.
  if (std::regex_search(s, m, about)) {
    v = m[1].str();
    s = trimmed(m.prefix().str() + " " + m.suffix().str());
  }
  s = collapseSpaces(s);
  // A trailing particle of each captured part is stripped before translation.
  auto K = [](const string& x) { return koreanTerms(stripParticle(x)); };

  if (std::regex_match(s, m, second)) return "diff(" + K(m[1]) + ", " + v + ", 2)";
  if (std::regex_match(s, m, derivative)) return "diff(" + K(m[1]) + ", " + v + ")";
  if (std::regex_match(s, m, integral)) return "integrate(" + K(m[1]) + ", " + v + bounds + ")";
  // The limit variable is one Latin letter kept as is: "x가 0으로 갈 때 1/x의 극한" gives "limit(1/x, x,
  // 0)".
  if (std::regex_match(s, m, limit)) return "limit(" + K(m[3]) + ", " + m[1].str() + ", " + koreanTerms(m[2]) + ")";
  if (std::regex_match(s, m, solve)) return solveLine(K(m[1]), v);
  if (std::regex_match(s, m, rewrite)) {
    string w = m[2].str();
    // 인수 분해 gives factor, 전개 gives expand, and 간단히 or 정리 gives simplify.
    string op = w.rfind("인수", 0) == 0 ? "factor" : w == "전개" ? "expand" : "simplify";
    return op + "(" + K(m[1]) + ")";
  }
  if (std::regex_match(s, m, graph)) return graphLine(K(m[1]));
  if (std::regex_match(s, m, stats)) {
    string name = m[2].str();
    if (name.rfind("표준", 0) == 0) name = "stdev";
    // Items split on commas and spaces, so "1, 2, 3의 평균" gives "mean([1, 2, 3])".
    return statName(name) + "(" + statItems(stripParticle(m[1]), itemSeparator, koreanTerms) + ")";
  }
  return K(std::regex_replace(s, value, ""));
}

string lowerAscii(string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

LineText wordsToMath(const string& input) {
  // Checked on the raw bytes before any rule runs.
  if (input.size() > kMaxWordsLength) return {};
  string s = trimmed(collapseSpaces(input));
  // Trailing marks are stripped repeatedly in any mix, so "what is 2+2?!" loses both; the
  // full-width marks are matched as UTF-8 bytes.
  for (bool again = true; again;) {
    again = false;
    for (const char* tail : {"?", "？", ".", "!", "。"}) {
      if (endsWith(s, tail)) {
        s = trimmed(s.substr(0, s.size() - string(tail).size()));
        again = true;
      }
    }
  }
  if (s.empty()) return {};
  string out;
  try {
    // A single Hangul syllable anywhere sends the whole request down the Korean path.
    out = hasHangul(s) ? koreanPatterns(s) : englishPatterns(lowerAscii(s));
  } catch (const std::exception&) {
    // The regex engine gives up on pathological text (too complex); that text
    // is simply not read.
    return {};
  }
  out = trimmed(collapseSpaces(out));
  if (out.empty()) return {};
  return canonicalLine(out);
}

}  // namespace vellumo
