#pragma once
// Tokens of the calculator's language.
#include <string>
#include <vector>

namespace vellumo {

enum class TokenType { Num, Ident, Op, Eof };

struct Token {
  TokenType type = TokenType::Eof;
  std::string value;  // UTF-8; names keep their characters, operators are normalised
  int pos = 0;        // UTF-16 code units from the start of the text
};

// The list always ends with one Eof token whose value is empty and whose pos is
// the text length (in UTF-16 code units). Throws MathError with a position.
std::vector<Token> tokenize(const std::string& text);

// Whether a code point is a Unicode letter (general category L, Basic
// Multilingual Plane only), the test names are built with.
bool isLetterChar(char32_t c);

// Length of a UTF-8 text in UTF-16 code units (invalid bytes count as one unit each).
int utf16Length(const std::string& text);

}  // namespace vellumo
