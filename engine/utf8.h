#pragma once
#include <string>

namespace vellumo {

// One code point as UTF-8 bytes.
std::string encodeUtf8(char32_t c);

}  // namespace vellumo
