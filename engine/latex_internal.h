#pragma once
// Helpers shared by the two directions of the LaTeX conversion.
#include <string>
#include <string_view>

#include "engine/utf8.h"

namespace vellumo::latex_detail {

// One decoded UTF-8 character: a bad byte reads as U+FFFD of length 1.
using vellumo::Utf8Char;
inline Utf8Char decodeAt(std::string_view s, size_t i) { return decodeUtf8At(s, i); }
// The code point that ends at byte `end` (exclusive), or 0 at the start.
char32_t lastCodePoint(std::string_view s, size_t end);
using vellumo::encodeUtf8;
// Replaces invalid UTF-8 by U+FFFD so the typesetter always gets a valid string.
using vellumo::validUtf8;

bool isAsciiLetter(char32_t c);
bool isDigit(char32_t c);

// Appends a LaTeX piece, separating a control word (\pi) from a following letter.
void appendTex(std::string& out, std::string_view piece);

// The \text{…} form of text the tokenizer rejects, with LaTeX's special
// characters escaped.
std::string latexTextGroup(std::string_view text);

// Nesting beyond this bound ends the conversion with a fallback result.
constexpr int kMaxLatexDepth = 150;
struct TooDeep {};

}  // namespace vellumo::latex_detail
