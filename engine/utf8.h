#pragma once
// The one UTF-8 decoder of the core. Text arrives from files, the clipboard
// and the command line, so bytes that are not UTF-8 must read the same way
// everywhere: each byte that does not start a well-formed character (a stray
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF,
// a sequence cut short, or 0xF5-0xFF) reads as U+FFFD of length one, and
// decoding resumes at the next byte. One bad byte never swallows the valid
// characters after it.
#include <string>
#include <string_view>

namespace vellumo {

// One decoded character: its code point and how many bytes it took.
struct Utf8Char {
  char32_t cp;
  size_t len;
  // False for a bad byte read as U+FFFD (a U+FFFD written in the text is valid).
  bool valid = true;
};

// The character starting at byte i (i < s.size()).
Utf8Char decodeUtf8At(std::string_view s, size_t i);

// Every character of s, bad bytes as U+FFFD.
std::u32string decodeUtf8(std::string_view s);

// s with each bad byte replaced by U+FFFD's three bytes, so the result is valid UTF-8.
std::string validUtf8(std::string_view s);

// The longest prefix of s of at most `limit` bytes that ends between characters.
size_t utf8PrefixLength(std::string_view s, size_t limit);

// White space as JavaScript's trim and \s see it: ASCII blanks, no-break and
// typographic spaces, line and paragraph separators and the byte-order mark.
bool isUnicodeSpace(char32_t c);

// One code point as UTF-8 bytes.
std::string encodeUtf8(char32_t c);

}  // namespace vellumo
