// Matrices and piecewise braces in the LaTeX writer.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/latex_writer.h"

namespace vellumo::latex_writing {

std::optional<size_t> Writer::matchingClose(size_t open) const {
  std::vector<const char*> want;
  // A stack of the closers still expected. A wrong or unexpected closer fails at once, as in "(
  // ]", and so does reaching the limit unclosed.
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

bool Writer::isMatrix() const {
  // Starts past the outer "[". Each item must be a bracket with content ("[]" fails), and items
  // are separated by commas up to the final "]": "[[1,2],[3,4]]" passes, "[[1],2]" fails.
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

Piece Writer::matrix() {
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
    // Closing brackets are consumed only when present, so malformed input ends the loops without
    // throwing.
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

bool Writer::braceHoldsColon() const {
  int depth = 0;
  // Depth counts from the "{" at the cursor, so depth 1 is the braces' own level. "{x: x>0}" gives
  // true; in "{f(a:b)}" the colon is at depth 2, and the closing ")" returns false.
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

Piece Writer::braces() {
  ++i_;
  Stops in;
  in.brace = true;
  in.paren = true;
  in.bracket = true;
  std::string inner = sequence(in);
  Piece p;
  p.tex = "\\lbrace " + inner;
  // \rbrace is added only when "}" follows, so an unclosed brace is written open.
  if (isOp("}")) {
    ++i_;
    p.tex += "\\rbrace ";
  }
  return p;
}

bool Writer::isDefaultWord(const Token& tk) {
  return tk.type == TokenType::Ident && (tk.value == "else" || tk.value == "otherwise");
}

Piece Writer::cases() {
  ++i_;  // "{"
  Stops row;
  row.comma = true;
  row.semicolon = true;
  row.brace = true;
  row.paren = true;
  row.bracket = true;
  Stops head = row;
  // Only the head stops at ":", ending the condition there; the value after it is read with row
  // stops.
  head.colon = true;
  std::vector<std::string> rows;
  while (true) {
    if (isDefaultWord(peek())) {
      // "otherwise: x" and "else x" are the default row.
      ++i_;
      if (isOp(":")) ++i_;
      rows.push_back(sequence(row) + "&");
    } else {
      // "{x>0: 1, else 0}" gives rows "1&(x>0)" and "0&", so the value comes first and the
      // condition follows in parentheses.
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
    // The ":" is appended to the current row's text, and the loop then reads a new row after it.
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

}  // namespace vellumo::latex_writing
