#pragma once
// Strict decoder for standard padded base64 (A-Z a-z 0-9 + /, '=' to a multiple of four).
// Every malformed input is refused with a description of the first fault found.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellumo::host {

struct Base64Error {
  std::string message;
};

using Base64Result = std::variant<std::vector<std::uint8_t>, Base64Error>;

Base64Result decodeBase64(std::string_view text);

}  // namespace vellumo::host
