/*
 * Maps a path to a content type by its file extension, scanning a fixed table and falling back to
 * application/octet-stream. Only the last path segment is examined, so a dot in a folder name
 * never counts as an extension.
 */
#include "host/content_type.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vellumo::host {
namespace {

// Keys are lowercase and carry no dot. The lookup lowercases the extension before comparing, so
// "LOGO.PNG" and "logo.png" both give image/png.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain; charset=utf-8"},
    {"py", "text/x-python; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/vnd.microsoft.icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"zip", "application/zip"},
    {"whl", "application/zip"},  // a wheel is a zip archive
    {"tar", "application/x-tar"},
    {"gz", "application/gzip"},
    {"xml", "application/xml"},
}};

}  // namespace

std::string_view contentTypeFor(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  // A name without a dot, or one ending in a dot such as "notes.", has no extension. Because rfind
  // takes the last dot, "site.tar.gz" yields "gz".
  if (dot == std::string_view::npos || dot + 1 == name.size()) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [key, type] : kTypes) {
    if (key == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace vellumo::host
