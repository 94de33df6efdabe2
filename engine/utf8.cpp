/*
 * Decodes UTF-8 one character at a time with decodeUtf8At. The whole-string decoder, the repairing
 * copy and the prefix measure each call it in a loop and advance by the length it returns.
 * encodeUtf8 goes the other way, and isUnicodeSpace classifies a decoded code point. A failed
 * decode reports length one, so every loop moves forward at least one byte and never stalls.
 */
#include "engine/utf8.h"

namespace vellumo {

Utf8Char decodeUtf8At(std::string_view s, size_t i) {
  // cont(k) is false past the end of s, so a sequence cut short by the end falls through to the
  // bad-byte result instead of reading out of range.
  auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto low = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  // 0xC0 and 0xC1 only start overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) return {((b0 & 0x1Fu) << 6) | low(1), 2};
  if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
    char32_t c = ((b0 & 0x0Fu) << 12) | (low(1) << 6) | low(2);
    // Rejecting c < 0x800 drops overlong three-byte forms (E0 80 80 would give 0), and the second
    // test drops UTF-16 surrogates.
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) return {c, 3};
  }
  if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
    char32_t c = ((b0 & 0x07u) << 18) | (low(1) << 12) | (low(2) << 6) | low(3);
    // F4 90 80 80 would give 0x100000 | 0x10000 = 0x110000, above the limit, so it reads as a bad
    // F4 byte.
    if (c >= 0x10000 && c <= 0x10FFFF) return {c, 4};
  }
  return {0xFFFD, 1, false};
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Utf8Char c = decodeUtf8At(s, i);
    out.push_back(c.cp);
    i += c.len;
  }
  return out;
}

std::string validUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Utf8Char c = decodeUtf8At(s, i);
    if (c.valid) out.append(s.substr(i, c.len));
    else out += "\xEF\xBF\xBD";
    i += c.len;
  }
  return out;
}

size_t utf8PrefixLength(std::string_view s, size_t limit) {
  if (s.size() <= limit) return s.size();
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    size_t next = i + decodeUtf8At(s, i).len;
    if (next > limit) break;
    end = i = next;
  }
  return end;
}

std::string encodeUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

bool isUnicodeSpace(char32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace vellumo
