#pragma once
// Which addresses belong to the application, and which embedded file a request names.

#include <optional>
#include <string>
#include <string_view>

namespace vellumo::host {

// Sent with every response of the application's scheme.
extern const char* const kContentSecurityPolicy;

// The table path that an address of the application names ("/" and folders name their index.html),
// or nullopt when the address is not the application's or the path is malformed
// (bad percent escapes, an encoded NUL or slash, "." or ".." segments, a backslash).
std::optional<std::string> tablePathFor(std::string_view uri);

// Whether the window may navigate to the address: only the application's own pages.
bool isAppAddress(std::string_view uri);

// vellumo://app followed by a path that must begin with '/'; nullopt for anything else.
std::optional<std::string> appAddressFor(std::string_view path);

}  // namespace vellumo::host
