#include "host/routing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vellumo::host {
namespace {

TEST(Routing, TablePathOfApplicationAddresses) {
  // Scheme and host match without regard to case, and the query and fragment are dropped. An empty
  // path or one ending in '/' gets index.html, and percent escapes are decoded to raw bytes.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"vellumo://app/", "/index.html"},
      {"vellumo://app", "/index.html"},
      {"vellumo://app/index.html", "/index.html"},
      {"vellumo://app/index.html?selftest=1#w=abc", "/index.html"},
      {"vellumo://app/?x=1", "/index.html"},
      {"VELLUMO://APP/assets/a.js", "/assets/a.js"},
      {"vellumo://app/python/python_stdlib.zip", "/python/python_stdlib.zip"},
      {"vellumo://app/sub/", "/sub/index.html"},
      {"vellumo://app/a%20b.txt", "/a b.txt"},
      {"vellumo://app/%E2%88%92.txt", "/\xe2\x88\x92.txt"},
      // not the application
      {"vellumo://other/index.html", std::nullopt},
      {"vellumo://app.evil/index.html", std::nullopt},
      {"vellumo://app:8080/index.html", std::nullopt},
      {"vellumo://user@app/index.html", std::nullopt},
      {"http://app/index.html", std::nullopt},
      {"vellumo:/app/index.html", std::nullopt},
      {"", std::nullopt},
      // malformed or escaping paths
      {"vellumo://app/../etc/passwd", std::nullopt},
      {"vellumo://app/assets/../index.html", std::nullopt},
      {"vellumo://app/./index.html", std::nullopt},
      {"vellumo://app/%2e%2e/x", std::nullopt},
      {"vellumo://app/a%2Fb", std::nullopt},
      {"vellumo://app/a%00b", std::nullopt},
      {"vellumo://app/a%zzb", std::nullopt},
      {"vellumo://app/a%4", std::nullopt},
      {"vellumo://app/a%", std::nullopt},
      {"vellumo://app/a\\b", std::nullopt},
      {"vellumo://app/a%5Cb", std::nullopt},
  };
  // Refused: any other host, a port or user part, another scheme, or a single slash after the
  // scheme. Also refused: any path holding a dot segment (plain or escaped), an escaped slash, a
  // backslash in either form, an escaped NUL, or a broken escape.
  for (const auto& [uri, path] : cases) EXPECT_EQ(tablePathFor(uri), path) << uri;
}

TEST(Routing, OnlyApplicationAddressesMayBeNavigated) {
  // Only the app host passes; a blob: address is refused even when it names the application's
  // origin.
  const std::pair<const char*, bool> cases[] = {
      {"vellumo://app/index.html", true}, {"vellumo://app/", true},           {"vellumo://app/index.html#w=z123", true},
      {"https://example.com/", false},    {"http://127.0.0.1:9/", false},     {"file:///etc/passwd", false},
      {"data:text/html,hi", false},       {"blob:vellumo://app/1234", false}, {"javascript:alert(1)", false},
      {"vellumo://elsewhere/", false},
  };
  for (const auto& [uri, allowed] : cases) EXPECT_EQ(isAppAddress(uri), allowed) << uri;
}

TEST(Routing, AppAddressForCommandLinePaths) {
  // Only a path that begins with a single '/' and holds no space or newline becomes an address; it
  // is appended to the application's origin with its query kept.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/index.html?selftest=1", "vellumo://app/index.html?selftest=1"},
      {"/", "vellumo://app/"},
      {"index.html", std::nullopt},
      {"", std::nullopt},
      {"//evil.example/x", std::nullopt},
      {"/a b", std::nullopt},
      {"/a\nb", std::nullopt},
      {"http://x/", std::nullopt},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(appAddressFor(path), uri) << path;
}

}  // namespace
}  // namespace vellumo::host
