#pragma once
// The table of embedded interface files, generated at build time from the built interface.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::host {

struct EmbeddedFile {
  const char* path;                 // begins with '/'
  const unsigned char* compressed;  // brotli stream
  std::size_t compressedSize;
  std::size_t size;  // size after decompression
};

struct EmbeddedTable {
  const EmbeddedFile* entries;  // sorted by path (byte order)
  std::size_t count;

  const EmbeddedFile* find(std::string_view path) const;
};

// Decompresses one entry; nullopt when the stream is corrupt or its size disagrees with the table.
std::optional<std::vector<std::uint8_t>> decompress(const EmbeddedFile& file);

// Brotli helpers shared with the build-time generator and the tests.
std::optional<std::vector<std::uint8_t>> brotliDecode(const unsigned char* data, std::size_t size,
                                                      std::size_t expectedSize);

}  // namespace vellumo::host

// Defined by generated sources: the interface files and the window icons.
extern const vellumo::host::EmbeddedTable vellumo_app_files;
extern const vellumo::host::EmbeddedTable vellumo_icon_files;
