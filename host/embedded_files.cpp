/*
 * Looks up and decompresses entries of the generated embedded-file tables. find relies on the
 * entries being sorted by the byte order of their paths. decompress accepts a stream only when it
 * decodes to exactly the size the table records.
 */
#include "host/embedded_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

namespace vellumo::host {

const EmbeddedFile* EmbeddedTable::find(std::string_view path) const {
  const EmbeddedFile* end = entries + count;
  // The comparator compares the paths as string_view, which is byte order, and this must match the
  // table's sort order. lower_bound returns the first entry not less than path, so the equality
  // check that follows confirms an exact match.
  const EmbeddedFile* it = std::lower_bound(
      entries, end, path, [](const EmbeddedFile& e, std::string_view p) { return std::string_view(e.path) < p; });
  if (it != end && std::string_view(it->path) == path) return it;
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> brotliDecode(const unsigned char* data, std::size_t size,
                                                      std::size_t expectedSize) {
  std::vector<std::uint8_t> out(expectedSize);
  size_t outSize = expectedSize;
  // A zero-length output buffer still needs a valid pointer.
  std::uint8_t dummy = 0;
  const auto result = BrotliDecoderDecompress(size, data, &outSize, expectedSize ? out.data() : &dummy);
  // A stream that decodes to more than the buffer makes the call fail, and one that decodes to
  // fewer bytes leaves outSize below expectedSize. Both give nullopt.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || outSize != expectedSize) return std::nullopt;
  return out;
}

std::optional<std::vector<std::uint8_t>> decompress(const EmbeddedFile& file) {
  return brotliDecode(file.compressed, file.compressedSize, file.size);
}

}  // namespace vellumo::host
