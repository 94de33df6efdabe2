/*
 * Decides which URIs belong to the application and maps them to paths in the embedded file table.
 * appPath checks the scheme and authority without regard to case and cuts off the query and
 * fragment. tablePathFor then percent-decodes that path and rejects forms that could escape or
 * alias a table name. isAppAddress asks only whether appPath accepts a URI. appAddressFor joins
 * kOrigin with a path and checks the result the same way.
 */
#include "host/routing.h"

#include <cctype>

#include "host/identity.h"

namespace vellumo::host {

const char* const kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "worker-src 'self' blob:; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "connect-src 'self'; "
    "media-src 'self' blob:";

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The raw path of an application address (query and fragment removed), or nullopt.
std::optional<std::string_view> appPath(std::string_view uri) {
  // The URI needs at least the scheme plus "://". The scheme is compared without regard to case,
  // the separator exactly.
  const std::string_view scheme(kScheme);
  if (uri.size() < scheme.size() + 3 || !equalsIgnoreCase(uri.substr(0, scheme.size()), scheme) ||
      uri.substr(scheme.size(), 3) != "://") {
    return std::nullopt;
  }
  std::string_view rest = uri.substr(scheme.size() + 3);
  const auto end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  if (!equalsIgnoreCase(authority, kAuthority)) return std::nullopt;
  // With nothing after the authority, or only a query or fragment, the path is empty and becomes
  // "/" below.
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  const auto stop = rest.find_first_of("?#");
  std::string_view path = rest.substr(0, stop);
  if (path.empty()) path = "/";
  if (path.front() != '/') return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::string> tablePathFor(std::string_view uri) {
  const auto raw = appPath(uri);
  if (!raw) return std::nullopt;
  std::string path;
  path.reserve(raw->size() + 10);
  for (std::size_t i = 0; i < raw->size(); ++i) {
    const char c = (*raw)[i];
    if (c == '%') {
      // A '%' needs two characters after it, so a trailing "%4" fails.
      if (i + 2 >= raw->size()) return std::nullopt;
      const int hi = hexValue((*raw)[i + 1]);
      const int lo = hexValue((*raw)[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // Example: "%41" gives 4*16+1 = 65, which is 'A'.
      const char decoded = static_cast<char>(hi * 16 + lo);
      // An encoded slash would let one name reach another folder's file.
      if (decoded == '\0' || decoded == '/') return std::nullopt;
      path.push_back(decoded);
      i += 2;
    } else {
      path.push_back(c);
    }
  }
  // Backslashes are refused whether they were literal or decoded from an escape.
  if (path.find('\\') != std::string::npos) return std::nullopt;
  // Segments "." and ".." are refused rather than resolved: the table has no such names.
  std::size_t start = 1;
  // Checks each segment after the leading '/'. The test start <= size also visits a trailing empty
  // segment: "/a/" checks "a" and then "".
  while (start <= path.size()) {
    auto slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view segment(path.data() + start, slash - start);
    if (segment == "." || segment == "..") return std::nullopt;
    start = slash + 1;
  }
  // A path ending in '/' names a folder: "/docs/" becomes "/docs/index.html" and "/" becomes
  // "/index.html".
  if (path.back() == '/') path += "index.html";
  return path;
}

bool isAppAddress(std::string_view uri) { return appPath(uri).has_value(); }

std::optional<std::string> appAddressFor(std::string_view path) {
  // Control characters, DEL, spaces and backslashes are refused before the URI is built.
  if (path.empty() || path.front() != '/' || path.substr(0, 2) == "//") return std::nullopt;
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ' || c == '\\') return std::nullopt;
  }
  std::string uri = std::string(kOrigin) + std::string(path);
  // The built URI still goes through appPath, so a path with a query such as
  // "/index.html?selftest=1" is accepted.
  if (!isAppAddress(uri)) return std::nullopt;
  return uri;
}

}  // namespace vellumo::host
