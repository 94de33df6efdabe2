/*
 * Checks the Content-Type that contentTypeFor picks from the path of an embedded file.
 */
#include "host/content_type.h"

#include <gtest/gtest.h>

namespace vellumo::host {
namespace {

TEST(ContentType, StandardTypeByExtension) {
  // The extension is matched without regard to case. Only the part after the last dot of the final
  // segment counts, so .tar.gz is gzip and a dot in a folder name is ignored. .whl files are
  // served as zip, and a missing, empty or unknown extension falls back to
  // application/octet-stream.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/main-1a2b3c.js", "text/javascript; charset=utf-8"},
      {"/python/pyodide.mjs", "text/javascript; charset=utf-8"},
      {"/assets/index-9f.css", "text/css; charset=utf-8"},
      {"/python/pyodide-lock.json", "application/json"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/favicon.svg", "image/svg+xml"},
      {"/icons/icon-192.png", "image/png"},
      {"/assets/plex-sans-latin-400.woff", "font/woff"},
      {"/assets/KaTeX_Main-Regular.woff2", "font/woff2"},
      {"/python/pyodide.asm.wasm", "application/wasm"},
      {"/python/python_stdlib.zip", "application/zip"},
      {"/python/sympy-1.14.0-py3-none-any.whl", "application/zip"},
      {"/ICON.PNG", "image/png"},
      {"/a.tar.gz", "application/gzip"},
      {"/README", "application/octet-stream"},
      {"/odd.", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
      {"/x.unknownext", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path), type) << path;
}

}  // namespace
}  // namespace vellumo::host
