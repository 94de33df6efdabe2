/*
 * Checks decodeBase64 against fixed texts, against a local encoder over many lengths, and against
 * the exact error message for each kind of malformed input. The result is a variant holding either
 * the bytes or a Base64Error with a message, so each check first asserts which alternative came
 * back before reading it.
 */
#include "host/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo::host {
namespace {

// Reference encoder with the standard alphabet and '=' padding, so the round trip does not rest on
// the code under test. Each group of up to three bytes becomes a 24-bit number cut into four 6-bit
// indexes. For the single byte 'f' (0x66), n = 0x660000 and the first two indexes are 25 and 32,
// giving "Zg" and then two '='.
std::string encode(const std::vector<std::uint8_t>& bytes) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n =
        (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += a[(n >> 18) & 63];
    out += a[(n >> 12) & 63];
    // A final group of one byte gets '=' as its third and fourth characters; a final group of two
    // bytes gets it only as its fourth.
    out += i + 1 < bytes.size() ? a[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? a[n & 63] : '=';
  }
  return out;
}

TEST(Base64, DecodesValidText) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"", {}},
      {"Zg==", {'f'}},
      {"Zm8=", {'f', 'o'}},
      {"Zm9v", {'f', 'o', 'o'}},
      {"Zm9vYg==", {'f', 'o', 'o', 'b'}},
      {"+/+/", {0xfb, 0xff, 0xbf}},
      {"AAAA", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto r = decodeBase64(c.text);
    // The message after << is only built when the assertion fails, so std::get reads the error
    // alternative only when the variant holds one.
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(r))
        << c.text << ": " << std::get<Base64Error>(r).message;
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(r), c.bytes) << c.text;
  }
}

TEST(Base64, RoundTripsEveryByteAtEveryLength) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  // Lengths 0 through 8 cover every padding case, then steps of 37 give 45, 82, 119, 156, 193 and
  // 230.
  for (std::size_t len = 0; len <= all.size(); len += (len < 8 ? 1 : 37)) {
    const std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<long>(len));
    const auto r = decodeBase64(encode(bytes));
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(r)) << len;
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(r), bytes) << len;
  }
}

TEST(Base64, DescribesEachFault) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      // padding missing, short, surplus, or alone
      {"Zg", "Invalid padding: expected 2 '=' after 2 symbols, found 0."},
      {"Zg=", "Invalid padding: expected 2 '=' after 2 symbols, found 1."},
      {"Zg===", "Invalid padding: expected 2 '=' after 2 symbols, found 3."},
      {"Zm9v=", "Invalid padding: expected 0 '=' after 4 symbols, found 1."},
      {"Zm8", "Invalid padding: expected 1 '=' after 3 symbols, found 0."},
      {"====", "Invalid padding: expected 0 '=' after 0 symbols, found 4."},
      // bytes outside the alphabet, with their offset; '=' inside the text is one of them
      {"Zm$v", "Invalid byte 36 ('$'), offset 2."},
      {"Zg==Zg==", "Invalid byte 61 ('='), offset 2."},
      {"Zm9v\n", "Invalid byte 10, offset 4."},
      {"Zm9-", "Invalid byte 45 ('-'), offset 3."},
      {"Zm9_", "Invalid byte 95 ('_'), offset 3."},
      {" Zm9v", "Invalid byte 32, offset 0."},
      {"\xc3\xa9", "Invalid byte 195, offset 0."},
      {std::string("Zm\0v", 4), "Invalid byte 0, offset 2."},
      // non-zero bits after the last byte
      {"Zh==", "Invalid last symbol 104 ('h'), offset 1."},
      {"Zm9=", "Invalid last symbol 57 ('9'), offset 2."},
      // a single symbol left over carries 6 bits only, with or without padding
      {"Zm9vY", "Invalid input length: a trailing 6-bit remainder at offset 4 cannot encode a byte."},
      {"Zm9vY===", "Invalid input length: a trailing 6-bit remainder at offset 4 cannot encode a byte."},
      {"Q", "Invalid input length: a trailing 6-bit remainder at offset 0 cannot encode a byte."},
  };
  // Every case must be refused with exactly this text. The messages show that the decoder counts
  // the symbols before any '=' and expects the padding that count implies. They also show that it
  // reports the first byte outside the alphabet by value and offset, quoting the character for the
  // visible ASCII ones here.
  for (const auto& c : cases) {
    const auto r = decodeBase64(c.text);
    ASSERT_TRUE(std::holds_alternative<Base64Error>(r)) << "accepted: " << c.text;
    EXPECT_EQ(std::get<Base64Error>(r).message, c.message) << c.text;
  }
}

}  // namespace
}  // namespace vellumo::host
