#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo {
namespace {

// Code points as "U+XXXX" separated by spaces, bad bytes as "bad".
std::string decoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    Utf8Char c = decodeUtf8At(s, i);
    char buf[16];
    if (c.valid) std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c.cp));
    else std::snprintf(buf, sizeof buf, "bad");
    out += (out.empty() ? "" : " ") + std::string(buf);
    EXPECT_TRUE(c.valid || (c.cp == 0xFFFD && c.len == 1));
    i += c.len;
  }
  return out;
}

TEST(Utf8, DecodesWellFormedAndRejectsEachBadByte) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"ascii", "a1 ", "U+0061 U+0031 U+0020"},
      {"two bytes", "\xC3\xA9", "U+00E9"},
      {"three bytes", "\xE2\x88\x9A", "U+221A"},
      {"four bytes", "\xF0\x9D\x91\xA5", "U+1D465"},
      {"lowest and highest", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "U+0080 U+FFFF U+10FFFF"},
      {"replacement character written in the text", "\xEF\xBF\xBD", "U+FFFD"},
      {"nul", std::string("\0a", 2), "U+0000 U+0061"},
      // Each bad byte is one replacement; decoding resumes at the next byte.
      {"stray continuation",
       "\x80"
       "a",
       "bad U+0061"},
      {"overlong two-byte", "\xC0\xAF", "bad bad"},
      {"overlong two-byte C1", "\xC1\xBF", "bad bad"},
      {"overlong three-byte", "\xE0\x80\xAF", "bad bad bad"},
      {"overlong four-byte", "\xF0\x80\x80\xAF", "bad bad bad bad"},
      {"surrogate", "\xED\xA0\x80", "bad bad bad"},
      {"last surrogate", "\xED\xBF\xBF", "bad bad bad"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "bad bad bad bad"},
      {"F5 lead", "\xF5\x80\x80\x80", "bad bad bad bad"},
      {"FF",
       "\xFF"
       "a",
       "bad U+0061"},
      {"truncated at the end", "a\xE2\x88", "U+0061 bad bad"},
      {"truncated before ascii",
       "\xE2\x88"
       "b",
       "bad bad U+0062"},
      {"truncated four-byte before a good one", "\xF0\x9D\xC3\xA9", "bad bad U+00E9"},
      {"lead then lead", "\xC3\xC3\xA9", "bad U+00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.bytes), c.expected) << c.name;
}

TEST(Utf8, WholeStringHelpersFollowTheSameRule) {
  const std::string mixed = "x\xC3\xA9\xED\xA0\x80y\xF0\x9D\x91\xA5\xE2\x88";
  EXPECT_EQ(decodeUtf8(mixed), (std::u32string{U'x', 0xE9, 0xFFFD, 0xFFFD, 0xFFFD, U'y', 0x1D465, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(validUtf8(mixed), "x\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy\xF0\x9D\x91\xA5\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(validUtf8("plain \xE2\x88\x9A"), "plain \xE2\x88\x9A");
  // Encoding then decoding gives the code point back at every length boundary.
  for (char32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu})
    EXPECT_EQ(decodeUtf8(encodeUtf8(cp)), std::u32string(1, cp)) << std::hex << static_cast<unsigned>(cp);
}

TEST(Utf8, PrefixNeverSplitsACharacter) {
  const std::string s = "a\xC3\xA9\xE2\x88\x9A\xF0\x9D\x91\xA5";  // 1 + 2 + 3 + 4 bytes
  struct Case {
    size_t limit;
    size_t expected;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {99, 10}};
  for (const auto& c : cases) EXPECT_EQ(utf8PrefixLength(s, c.limit), c.expected) << c.limit;
  // A bad byte is a character of its own: the prefix may end right after it.
  EXPECT_EQ(utf8PrefixLength("\x80\x80\x80", 2), 2u);
}

// The set JavaScript's trim removes: the lexer, the LaTeX writer and the project reader
// must all agree with the interface on what is blank.
TEST(Utf8, UnicodeSpaceMatchesJavaScriptTrim) {
  const char32_t spaces[] = {U' ',   U'\t',  U'\n',  U'\v',  U'\f',  U'\r',  0xA0,   0x1680, 0x2000,
                             0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
  const char32_t others[] = {U'a', U'0', 0x85, 0x180E, 0x1FFF, 0x200B, 0x200C, 0x2060, 0xFFFD, 0x1F600};
  for (char32_t c : spaces) EXPECT_TRUE(isUnicodeSpace(c)) << static_cast<unsigned>(c);
  for (char32_t c : others) EXPECT_FALSE(isUnicodeSpace(c)) << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace vellumo
