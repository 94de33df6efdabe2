// The special forms of the LaTeX writer: calls such as integrate, diff,
// limit, nCr, root and sum written as their mathematical notation.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/latex_writer.h"

namespace vellumo::latex_writing {

// Turns calls of known names into mathematical notation. callArgs splits the parenthesised group
// at the cursor into top-level argument ranges, and convertRange converts one range through the
// shared sequence converter, with the cursor and limit moved there for the duration. specialForm
// matches the name and the argument count against each form. It checks that a variable slot holds
// one name (variable) or a digit count (digitsRange). Only when a form is written does it move the
// cursor past the closing parenthesis; otherwise the cursor stays put so the caller can write an
// ordinary call.
std::optional<Writer::Args> Writer::callArgs() const {
  std::optional<size_t> close = matchingClose(i_);
  // matchingClose also finds closers for "[" and "{", so the cursor token is tested separately to
  // be "(".
  if (!close || !opIs(t_[i_], "(")) return std::nullopt;
  Args a;
  a.close = *close;
  int depth = 0;
  size_t from = i_ + 1;
  for (size_t j = i_ + 1; j < *close; ++j) {
    const Token& tk = t_[j];
    if (isOpener(tk)) ++depth;
    if (isCloser(tk)) --depth;
    // Only commas at depth 0 split arguments, so in "(f(a,b), x)" the inner comma stays inside the
    // first range.
    if (depth == 0 && opIs(tk, ",")) {
      a.ranges.push_back({from, j});
      from = j + 1;
    }
  }
  // An empty "()" yields no ranges at all, while "(x,)" keeps an empty final range, so a trailing
  // comma still counts as an argument.
  if (from < *close || !a.ranges.empty()) a.ranges.push_back({from, *close});
  return a;
}

std::string Writer::convertRange(std::pair<size_t, size_t> r, int extraGroups) {
  // Cursor and limit are restored afterwards so the outer scan resumes where it was; the limit
  // keeps sequence from reading past the range.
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

std::optional<std::string> Writer::variable(std::pair<size_t, size_t> r) const {
  // A variable is exactly one identifier token: "x+1" or a number is rejected.
  if (r.second != r.first + 1 || t_[r.first].type != TokenType::Ident) return std::nullopt;
  std::string tex = nameToLatex(t_[r.first].value);
  while (!tex.empty() && tex.back() == ' ') tex.pop_back();
  if (tex.empty()) return std::nullopt;
  // A command must be a backslash followed only by ASCII letters; a lone "\" is rejected on the
  // return below.
  if (tex[0] == '\\') {
    for (size_t k = 1; k < tex.size(); ++k) {
      if (!isAsciiLetter(static_cast<unsigned char>(tex[k]))) return std::nullopt;
    }
    return tex.size() > 1 ? std::optional<std::string>(tex) : std::nullopt;
  }
  // Otherwise the text must be a single UTF-8 character, so "ab" is rejected and "x" passes.
  return decodeAt(tex, 0).len == tex.size() ? std::optional<std::string>(tex) : std::nullopt;
}

bool Writer::digitsRange(std::pair<size_t, size_t> r) const {
  return r.second == r.first + 1 && t_[r.first].type == TokenType::Num && allDigits(t_[r.first].value);
}

std::optional<std::string> Writer::specialForm(const std::string& name) {
  static const char* const kForms[] = {"integrate", "diff", "limit", "nCr", "root", "sum", "prod"};
  bool known = isAccentCommand(name);
  for (const char* f : kForms) known = known || name == f;
  if (!known) return std::nullopt;
  std::optional<Args> args = callArgs();
  if (!args) return std::nullopt;
  const auto& a = args->ranges;
  std::optional<std::string> out;
  // integrate takes (f, x) or (f, x, a, b); any other count falls through with nothing written.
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
    // With one argument the variable defaults to x. A third argument must be plain digits, giving
    // the order, as in diff(f, x, 2).
    std::optional<std::string> v = a.size() >= 2 ? variable(a[1]) : std::optional<std::string>("x");
    if (v && (a.size() < 3 || digitsRange(a[2]))) {
      std::string f = convertRange(a[0], 1);
      std::string d = "\\mathrm{d}";
      appendTex(d, *v);
      if (a.size() == 3) {
        // The order is the number token's text used as is; digitsRange has already ensured it
        // holds only digits.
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
    // The second argument is the index, so root(8, 3) becomes \sqrt[3]{8}.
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
    // The single argument must begin with the name seq directly followed by "(".
    if (r.second > r.first + 1 && t_[r.first].type == TokenType::Ident && t_[r.first].value == "seq" &&
        opIs(t_[r.first + 1], "(")) {
      // callArgs reads from the cursor, so the cursor is moved to the inner "(" and put back.
      const size_t save = i_;
      i_ = r.first + 1;
      std::optional<Args> inner = callArgs();
      i_ = save;
      // The closer must be the argument's last token, so sum(seq(f,k,1,n)+1) is not written as a
      // sigma.
      if (inner && inner->close + 1 == r.second && inner->ranges.size() == 4) {
        const auto& s = inner->ranges;
        std::optional<std::string> k = variable(s[1]);
        if (k) {
          out = "\\" + name + "_{" + *k + "=" + convertRange(s[2]) + "}^{" + convertRange(s[3]) + "}\\left(" +
                convertRange(s[0], 1) + "\\right)";
        }
      }
    }
  }
  // Only a written form consumes the call; on failure the cursor still sits on "(".
  if (out) i_ = args->close + 1;
  return out;
}

}  // namespace vellumo::latex_writing
