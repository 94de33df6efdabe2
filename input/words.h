#pragma once
// Requests written in English or Korean words turned into worksheet lines by
// fixed phrase rules: first the sentence pattern, then the words of the
// expression.
#include <string>

#include "input/line_text.h"

namespace vellumo {

// Longer requests are not read (they are not a one-line request, and the
// phrase rules backtrack over the whole text).
constexpr size_t kMaxWordsLength = 500;

// The line for a request in either language; ok when it parses and is not empty.
LineText wordsToMath(const std::string& text);
// Calculator text of an English expression in words (lower case).
std::string englishTerms(const std::string& text);
// Calculator text of a Korean expression in words.
std::string koreanTerms(const std::string& text);
// True when the text holds a Hangul syllable.
bool hasHangul(const std::string& text);

}  // namespace vellumo
