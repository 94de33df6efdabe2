#include "host/base64.h"

#include <array>
#include <cstdio>

namespace vellumo::host {
namespace {

constexpr std::array<std::int8_t, 256> makeTable() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto kTable = makeTable();

std::string describeByte(unsigned char c) {
  // Show printable bytes as themselves as well, so the message says which character was wrong.
  char buf[32];
  if (c >= 0x21 && c < 0x7f) {
    std::snprintf(buf, sizeof buf, "%u ('%c')", c, c);
  } else {
    std::snprintf(buf, sizeof buf, "%u", c);
  }
  return buf;
}

Base64Error invalidByte(unsigned char c, std::size_t offset) {
  return {"Invalid byte " + describeByte(c) + ", offset " + std::to_string(offset) + "."};
}

}  // namespace

Base64Result decodeBase64(std::string_view text) {
  // Split the text into symbols and trailing padding; '=' anywhere else is an invalid byte.
  std::size_t symbols = text.size();
  while (symbols > 0 && text[symbols - 1] == '=') --symbols;
  const std::size_t padding = text.size() - symbols;

  for (std::size_t i = 0; i < symbols; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (kTable[c] < 0) return invalidByte(c, i);
  }
  const std::size_t remainder = symbols % 4;
  if (remainder == 1) {
    // One symbol carries only 6 bits: it cannot complete a byte, whatever the padding says.
    return Base64Error{"Invalid input length: a trailing 6-bit remainder at offset " + std::to_string(symbols - 1) +
                       " cannot encode a byte."};
  }
  const std::size_t expectedPadding = remainder == 0 ? 0 : 4 - remainder;
  if (padding != expectedPadding) {
    return Base64Error{"Invalid padding: expected " + std::to_string(expectedPadding) + " '=' after " +
                       std::to_string(symbols) + " symbols, found " + std::to_string(padding) + "."};
  }
  if (remainder != 0) {
    // The bits below the last full byte must be zero, or two texts would decode to the same bytes.
    const std::size_t last = symbols - 1;
    const auto c = static_cast<unsigned char>(text[last]);
    const int unused = remainder == 2 ? 0x0f : 0x03;
    if ((kTable[c] & unused) != 0) {
      return Base64Error{"Invalid last symbol " + describeByte(c) + ", offset " + std::to_string(last) + "."};
    }
  }

  std::vector<std::uint8_t> out;
  out.reserve(symbols / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(kTable[static_cast<unsigned char>(text[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xff));
    }
  }
  return out;
}

}  // namespace vellumo::host
