/*
 * Exercises the lookup of embedded files by exact path and their Brotli decompression, using
 * tables built in the test from text compressed on the spot. Each EmbeddedFile here holds a path,
 * the compressed bytes, their length and the expected size after decompression.
 */
#include "host/embedded_files.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo::host {
namespace {

// Compresses at quality 5 with a 2^22-byte window into a buffer 16 bytes larger than the library's
// bound. size goes in as the room available and comes back as the bytes used, and the vector is
// then cut to that.
std::vector<std::uint8_t> compress(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

TEST(EmbeddedTable, FindsExactPathsOnly) {
  const auto a = compress("<!doctype html>");
  const auto b = compress("");
  const auto c = compress("console.log(1)");
  // Entries are listed in ascending path order. The last field is the decompressed length: 14 for
  // "console.log(1)" and 15 for the doctype line.
  const EmbeddedFile entries[] = {
      {"/assets/main.js", c.data(), c.size(), 14},
      {"/empty.txt", b.data(), b.size(), 0},
      {"/index.html", a.data(), a.size(), 15},
  };
  const EmbeddedTable table{entries, 3};
  for (const char* present : {"/assets/main.js", "/empty.txt", "/index.html"}) {
    const EmbeddedFile* f = table.find(present);
    ASSERT_NE(f, nullptr) << present;
    EXPECT_STREQ(f->path, present);
  }
  // Prefixes, a trailing slash, a missing leading slash and a path sorting after every entry all
  // miss; only a full, exact match is found.
  for (const char* absent : {"/", "", "/index.htm", "/index.html/", "/assets", "/assets/", "index.html", "/zzz"}) {
    EXPECT_EQ(table.find(absent), nullptr) << absent;
  }
  // An empty table finds nothing.
  EXPECT_EQ(EmbeddedTable({entries, 0}).find("/index.html"), nullptr);
}

TEST(EmbeddedTable, DecompressesAndRejectsDamage) {
  // 100000 repeated bytes decompress to far more than the packed input, so the output has to grow
  // well past the compressed size.
  const std::string text(100000, 'x');
  auto packed = compress(text + "end");
  const EmbeddedFile good{"/a", packed.data(), packed.size(), text.size() + 3};
  const auto out = decompress(good);
  ASSERT_TRUE(out);
  EXPECT_EQ(std::string(out->begin(), out->end()), text + "end");

  const auto empty = compress("");
  ASSERT_TRUE(decompress({"/e", empty.data(), empty.size(), 0}));
  EXPECT_TRUE(decompress({"/e", empty.data(), empty.size(), 0})->empty());

  // A size that disagrees with the stream, a cut stream and a corrupt stream are all refused.
  EXPECT_FALSE(decompress({"/a", packed.data(), packed.size(), text.size() + 2}));
  EXPECT_FALSE(decompress({"/a", packed.data(), packed.size(), text.size() + 4}));
  // Half of the packed bytes make a cut stream; the all-0xff buffer of the same length below makes
  // a corrupt one.
  EXPECT_FALSE(decompress({"/a", packed.data(), packed.size() / 2, text.size() + 3}));
  std::vector<std::uint8_t> corrupt(packed.size(), 0xff);
  EXPECT_FALSE(decompress({"/a", corrupt.data(), corrupt.size(), text.size() + 3}));
}

}  // namespace
}  // namespace vellumo::host
