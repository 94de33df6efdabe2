// The calculus readers of the LaTeX reading pass: integrals with their
// differentials, limits, sums and products, and Leibniz derivatives.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/latex_reader.h"

namespace vellumo::latex_reading {

// Reads the operand of a limit, sum or product, returns it converted one level down, and leaves i_
// just past it. A group written as \left(…\right), (…) or {…} is unwrapped only when a term
// boundary follows it. Otherwise the whole term is read again from the start, so in \lim_{x\to
// 0}(x+1)^2 the "^2" keeps the parentheses inside the body.
std::string Reader::body() {
  skipSpaces();
  const size_t start = i_;
  std::optional<std::pair<size_t, size_t>> inner;
  size_t after = 0;
  // The five bytes of \left are skipped to reach its delimiter, and the byte just before
  // skipDelimiter's result must be "(" for this branch to run.
  if (commandAt(i_, "left") && skipDelimiter(i_ + 5) > i_ + 5 && s_[skipDelimiter(i_ + 5) - 1] == '(') {
    int depth = 0;
    // Only \left and \right change depth here. Any other backslash jumps two bytes, so an escaped
    // character is never read as the start of a command. If no matching \right turns up, inner
    // stays empty and the term fallback below runs.
    for (size_t k = i_; k < s_.size();) {
      if (commandAt(k, "left")) {
        ++depth;
        k += 5;
        continue;
      }
      if (commandAt(k, "right")) {
        if (--depth == 0) {
          inner = std::make_pair(skipDelimiter(i_ + 5), k);
          // The six bytes of \right are skipped before its delimiter, so after points past the
          // closing mark.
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
    // Plain parentheses are counted byte by byte; an unclosed "(" leaves inner empty.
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
    // matchBrace reports the end of the text for an unclosed brace, and this check rejects that.
    if (close < s_.size()) {
      inner = std::make_pair(i_ + 1, close);
      after = close + 1;
    }
  }
  if (inner && endsTerm(s_, after)) {
    i_ = after;
    return sub(s_.substr(inner->first, inner->second - inner->first));
  }
  // Term mode from the saved start, so a rejected group is read again as the first part of a
  // longer term.
  const size_t end = bodyEnd(start, true);
  i_ = end;
  return sub(s_.substr(start, end - start));
}

// Leading blanks are skipped. A lone ASCII letter counts only when no letter follows it, so in
// "dxy" the x is rejected and no differential is found there.
std::optional<size_t> Reader::variableAt(std::string_view rest, size_t k) const {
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
    // Only names that greekCharacterFor maps qualify, so \sin x after a d is not a variable.
    if (!greekCharacterFor(name)) return std::nullopt;
    return e;
  }
  if (rest[k] == '{') {
    size_t e = k + 1;
    while (e < rest.size() && rest[e] != '}' && rest[e] != '{') ++e;
    // A braced variable must be non-empty and hold no inner brace: {x} passes, while {} and {a{b}}
    // do not.
    if (e < rest.size() && rest[e] == '}' && e > k + 1) return e + 1;
    return std::nullopt;
  }
  Utf8Char c = decodeAt(rest, k);
  if (isLetterChar(c.cp)) return k + c.len;
  return std::nullopt;
}

// Also used on the whole input by body(). Spacing commands are skipped before the test, so "dx\, +
// 1" ends at the "+". Running off the end counts as a boundary.
bool Reader::endsTerm(std::string_view rest, size_t k) {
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
  if (c == '+' || c == '-' || c == '=' || c == '<' || c == '>' || c == ',' || c == ';' || c == ')' || c == ']' ||
      c == '}' || c == '&') {
    return true;
  }
  if (c == '\\') {
    // A "\\" row break ends a term, as do \right, \mright, \end and whatever isBoundaryCommand
    // accepts; other letter commands continue the term.
    if (k + 1 < rest.size() && rest[k + 1] == '\\') return true;
    size_t e = k + 1;
    while (e < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[e]))) ++e;
    std::string_view name = rest.substr(k + 1, e - k - 1);
    return name == "right" || name == "mright" || name == "end" || isBoundaryCommand(name);
  }
  Utf8Char ch = decodeAt(rest, k);
  return isRelationCp(ch.cp);
}

// Scans left to right and looks only at nesting depth zero. A command form whose variable ends the
// term is returned at once. One that does not end the term is kept, and each later one replaces
// it, so the last such command is the answer when no term-ending differential exists. A plain d is
// returned only when its variable ends the term.
std::optional<Reader::Differential> Reader::differential(std::string_view rest) const {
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
            // var points at the variable itself, past any blanks after the d form.
            size_t varStart = k + f.size();
            while (varStart < rest.size() && isBlank(rest[varStart])) ++varStart;
            Differential d{k, varStart, *v};
            if (endsTerm(rest, *v)) return d;
            lastCommand = d;
          }
        }
      }
      // After the form checks, the command name is skipped whole. The braces of \mathrm{d} and
      // \operatorname{d} then raise depth, so their d is not read a second time as a plain d.
      size_t e = k + 1;
      if (e < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[e]))) {
        std::string_view name;
        size_t s0 = e;
        while (e < rest.size() && isAsciiLetter(static_cast<unsigned char>(rest[e]))) ++e;
        name = rest.substr(s0, e - s0);
        // \left and the delimiter after it both raise depth, and \right with its delimiter lowers
        // it by the same two, so a balanced pair nets zero.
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
        // Only a d that is the second letter of its run qualifies: in "xdx" the run starts one
        // letter back, while in "and" it starts two back.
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
    // Advances by the UTF-8 length of the current character, so multi-byte text is never split.
    k += decodeAt(rest, k).len;
  }
  return lastCommand;
}

// The integrand runs from after the scripts to bodyEnd in non-term mode. For \int_0^1 x^2\,dx + 1,
// the "\," is skipped as a two-byte escape and the d after it stands alone. Its x ends the term
// before "+", so f is the converted "x^2\,", the variable is x, the bounds are 0 and 1, and
// reading resumes just past the x.
void Reader::integral() {
  std::optional<std::string_view> lo, hi;
  scripts(lo, hi);
  const size_t restStart = i_;
  const size_t restEnd = bodyEnd(restStart, false);
  std::string_view rest = s_.substr(restStart, restEnd - restStart);
  std::string bounds;
  // Bounds are written only when both a lower and an upper script exist; a one-sided script is
  // dropped.
  if (lo && hi) bounds = ", " + sub(*lo) + ", " + sub(*hi);
  if (std::optional<Differential> d = differential(rest)) {
    std::string f = sub(rest.substr(0, d->at));
    std::string v = sub(rest.substr(d->var, d->end - d->var));
    push("integrate(" + f + ", " + v + bounds + ")", Kind::Cmd);
    i_ = restStart + d->end;
    return;
  }
  // Without a differential, the variable x is assumed and the whole rest becomes the integrand.
  push("integrate(" + sub(rest) + ", x" + bounds + ")", Kind::Cmd);
  i_ = restEnd;
}

// Only braces count toward depth. At each top-level position the marks are tried in the given
// order and the first match splits the text; the mark's own bytes belong to neither part.
std::optional<std::pair<std::string_view, std::string_view>> Reader::splitAt(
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
    // The byte after a backslash is skipped only after the marks were tried at that backslash, so
    // escaped braces such as \{ never change depth.
    if (c == '\\') ++k;
  }
  return std::nullopt;
}

// When the lower script splits at one of the arrow marks, the result is limit(body, variable,
// target), so x\to 0 gives limit(b, x, 0) in converted form. Without a script or an arrow, only
// the body is kept.
void Reader::limit() {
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

// With both scripts and a top-level "=" in the lower one, \sum_{k=1}^{n} k^2 becomes name(seq(k^2,
// k, 1, n)) in converted form. Otherwise the limits are dropped and only name(body) is emitted.
void Reader::sumProd(const std::string& name) {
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

// Spacing escapes and blanks are removed, but \quad is kept, so "\mathrm{d}^{2} y" gives "d^{2}y".
std::string Reader::plainD(std::string_view s) {
  std::string out;
  static const std::string_view kForms[] = {"\\mathrm{d}", "\\differentialD", "\\operatorname{d}", "\\mathit{d}",
                                            "\\text{d}"};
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
    if (s[k] == '\\' && k + 1 < s.size() &&
        (s[k + 1] == ',' || s[k + 1] == ':' || s[k + 1] == ';' || s[k + 1] == '!' || s[k + 1] == ' ')) {
      k += 2;
      continue;
    }
    if (!isBlank(s[k])) out += s[k];
    ++k;
  }
  return out;
}

// Multi-digit orders need braces: "^2" gives "2" and "^{12}" gives "12", while "^12", "^{}" and
// "^x" give nothing.
std::optional<std::string> Reader::orderOf(std::string_view s) {
  if (s.empty()) return std::string("1");
  if (s[0] != '^') return std::nullopt;
  std::string_view n = s.substr(1);
  if (!n.empty() && n.front() == '{' && n.back() == '}') n = n.substr(1, n.size() - 2);
  // n.empty() is tested first, so s[1] is read only when s has at least two bytes.
  if (n.empty() || (s[1] != '{' && n.size() != 1)) return std::nullopt;
  for (char c : n) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::string(n);
}

// After plainD the numerator must be exactly d or d^n. \mathrm{d}^2 over \mathrm{d}x^2 gives "d^2"
// and "dx^2", both of order "2", so the result is ("x", "2"). A bare d over dx gives ("x", "1"),
// and d^2 over dx gives nothing because the orders differ. Since orderOf strips braces, d^{2}
// matches dx^2.
std::optional<std::pair<std::string, std::string>> Reader::leibniz(std::string_view num, std::string_view den) const {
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

}  // namespace vellumo::latex_reading
