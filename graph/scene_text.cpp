// How scene labels are measured and typeset: text length for layout, the
// fraction form of guide labels and the italic/upright runs of math labels.
#include <optional>
#include <string>
#include <vector>

#include "engine/utf8.h"
#include "graph/scene.h"

namespace vellumo {
namespace {

std::u32string decode(const std::string& s) { return decodeUtf8(s); }

std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) out += encodeUtf8(cp);
  return out;
}

bool isLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
         (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x4FF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

}  // namespace

size_t textLength(const std::string& utf8) {
  size_t n = 0;
  for (char32_t c : decode(utf8)) n += c >= 0x10000 ? 2 : 1;
  return n;
}

std::optional<FractionParts> fractionParts(const SceneLabel& label) {
  if (label.kind != "guide") return std::nullopt;
  std::u32string t = decode(label.text);
  size_t i = 0;
  FractionParts out;
  if (i < t.size() && (t[i] == U'-' || t[i] == U'\u2212')) {
    out.sign = "\u2212";
    ++i;
  }
  auto ws = [](char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x2009; };
  size_t numStart = i;
  while (i < t.size() && t[i] != U'/' && !ws(t[i]) && t[i] != U'(' && t[i] != U')' && t[i] != U'\u222b') ++i;
  if (i == numStart || i >= t.size() || t[i] != U'/') return std::nullopt;
  out.numerator = encode(t.substr(numStart, i - numStart));
  size_t denStart = ++i;
  while (i < t.size() && t[i] != U'/' && !ws(t[i]) && t[i] != U'(' && t[i] != U')') ++i;
  if (i == denStart || i != t.size()) return std::nullopt;
  out.denominator = encode(t.substr(denStart));
  return out;
}

namespace {

bool isFunctionName(const std::u32string& w) {
  static const char* names[] = {"sin",    "cos",  "tan",  "sec",  "csc", "cot", "arcsin", "arccos",
                                "arctan", "sinh", "cosh", "tanh", "ln",  "log", "exp",    "sqrt",
                                "abs",    "min",  "max",  "lim",  "det", "mod", "gcd",    "lcm"};
  std::string s = encode(w);
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

void appendRun(std::vector<MathRun>& runs, std::string text, bool italic, bool sup) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().italic == italic && runs.back().sup == sup) {
    runs.back().text += text;
    return;
  }
  runs.push_back({std::move(text), italic, sup});
}

void splitWords(const std::u32string& t, bool sup, std::vector<MathRun>& runs) {
  size_t i = 0;
  while (i < t.size()) {
    bool letter = isLetter(t[i]);
    size_t j = i;
    while (j < t.size() && isLetter(t[j]) == letter) ++j;
    std::u32string w = t.substr(i, j - i);
    if (!letter) {
      std::u32string kept;
      for (char32_t c : w)
        if (c != U'*') kept += c;
      appendRun(runs, encode(kept), false, sup);
    } else if (w == U"pi") {
      appendRun(runs, "\u03c0", false, sup);
    } else if (w == U"theta") {
      appendRun(runs, "\u03b8", true, sup);
    } else {
      bool latin = true, greekSmall = true;
      for (char32_t c : w) {
        bool isLatin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F);
        latin = latin && isLatin;
        greekSmall = greekSmall && c >= 0x3B1 && c <= 0x3C9;
      }
      bool italic = (latin && !isFunctionName(w)) || greekSmall;
      appendRun(runs, encode(w), italic, sup);
    }
    i = j;
  }
}

void scanRuns(const std::u32string& t, bool sup, std::vector<MathRun>& runs, int depth) {
  if (depth > 32) {
    splitWords(t, sup, runs);
    return;
  }
  size_t i = 0;
  while (i < t.size()) {
    size_t caret = t.find(U'^', i);
    if (caret == std::u32string::npos) {
      splitWords(t.substr(i), sup, runs);
      return;
    }
    splitWords(t.substr(i, caret - i), sup, runs);
    size_t k = caret + 1;
    std::u32string exponent;
    bool balanced = false;
    if (k < t.size() && t[k] == U'(') {
      int level = 0;
      size_t m = k;
      for (; m < t.size(); ++m) {
        if (t[m] == U'(') ++level;
        else if (t[m] == U')' && --level == 0) break;
      }
      if (m < t.size()) {
        exponent = t.substr(k + 1, m - k - 1);
        k = m + 1;
        balanced = true;
      }
    }
    if (!balanced) {
      size_t m = k;
      if (m < t.size() && t[m] == U'-') ++m;
      while (m < t.size() && (isLetter(t[m]) || (t[m] >= '0' && t[m] <= '9') || t[m] == U'_' || t[m] == U'.')) ++m;
      exponent = t.substr(k, m - k);
      k = m;
    }
    scanRuns(exponent, true, runs, depth + 1);
    i = k;
  }
}

}  // namespace

std::vector<MathRun> mathRuns(const std::string& text) {
  std::vector<MathRun> runs;
  scanRuns(decode(text), false, runs, 0);
  return runs;
}

bool isMathLabel(const SceneLabel& label) {
  if (label.kind == "axis" || label.kind == "curve") return true;
  if (label.kind != "guide") return false;
  for (char32_t c : decode(label.text))
    if (isLetter(c)) return true;
  return false;
}

}  // namespace vellumo
