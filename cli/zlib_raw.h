#pragma once
// Raw DEFLATE (no zlib or gzip header), as share links carry it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumo::cli {

std::string rawDeflate(std::string_view data);
// The inflated bytes, or nothing for a damaged or cut stream or one that inflates past `cap`.
std::optional<std::string> rawInflate(std::string_view data, size_t cap);

}  // namespace vellumo::cli
