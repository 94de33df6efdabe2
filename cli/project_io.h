#pragma once
// Project files and share links on the command line: reading a project file with a size
// limit, and raw DEFLATE through zlib for the link codes.
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace vellumo::cli {

// Reads a project file as projectFromFile does; nothing with a message in `error` when the
// file cannot be read or is not a project file.
std::optional<Json> readProjectFile(const std::string& path, std::string& error);

// Raw DEFLATE (no header or checksum).
std::string rawDeflate(std::string_view data);
// Raw DEFLATE inflated; nothing for a broken or cut stream or one that inflates past `cap`.
std::optional<std::string> rawInflate(std::string_view data, size_t cap);

}  // namespace vellumo::cli
