#pragma once

#include <string_view>

namespace vellumo::host {

// The standard content type for a file path's extension (case-insensitive);
// application/octet-stream for anything unknown.
std::string_view contentTypeFor(std::string_view path);

}  // namespace vellumo::host
