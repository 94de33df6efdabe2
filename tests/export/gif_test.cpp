#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/gif.h"

namespace vellumo {
namespace {

// A reference GIF reader written from the format's rules, independent of the encoder.
struct Bits {
  const std::string& data;
  size_t bit = 0;
  int read(int width) {
    int v = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      if (bit / 8 >= data.size()) throw std::runtime_error("ran out of bits");
      v |= ((static_cast<unsigned char>(data[bit / 8]) >> (bit % 8)) & 1) << i;
    }
    return v;
  }
};

struct Decoded {
  std::vector<std::uint8_t> indices;
  std::vector<int> clearsAt;  // the decoder's next code when each clear after the first arrived
  std::vector<int> widthsAtClear;
};

// Standard LZW decoding: the width grows when the next code reaches 2^width.
Decoded lzwDecode(const std::string& data) {
  Decoded out;
  Bits bits{data};
  std::vector<std::vector<std::uint8_t>> table;
  auto reset = [&] {
    table.assign(258, {});
    for (int i = 0; i < 256; ++i) table[i] = {static_cast<std::uint8_t>(i)};
  };
  reset();
  int width = 9, prev = -1;
  bool first = true;
  while (true) {
    int code = bits.read(width);
    if (code == 256) {
      if (!first) {
        out.clearsAt.push_back(static_cast<int>(table.size()));
        out.widthsAtClear.push_back(width);
      }
      first = false;
      reset();
      width = 9;
      prev = -1;
      continue;
    }
    if (code == 257) break;
    std::vector<std::uint8_t> entry;
    if (code < static_cast<int>(table.size()) && !table[code].empty()) {
      entry = table[code];
    } else if (code == static_cast<int>(table.size()) && prev >= 0) {
      entry = table[prev];
      entry.push_back(table[prev][0]);
    } else {
      throw std::runtime_error("bad code " + std::to_string(code));
    }
    if (prev >= 0 && table.size() < 4096) {
      auto e = table[prev];
      e.push_back(entry[0]);
      table.push_back(e);
    }
    out.indices.insert(out.indices.end(), entry.begin(), entry.end());
    prev = code;
    if (static_cast<int>(table.size()) >= (1 << width) && width < 12) ++width;
  }
  return out;
}

struct Frame {
  int left, top, width, height, delay;
  std::vector<std::uint8_t> indices;
};

struct Gif {
  int width = 0, height = 0;
  std::vector<std::uint8_t> table;  // 768 bytes
  bool loops = false;
  std::vector<Frame> frames;
  // Each frame drawn over the previous ones (disposal: leave in place).
  std::vector<std::vector<std::uint8_t>> composed() const {
    std::vector<std::vector<std::uint8_t>> out;
    std::vector<std::uint8_t> canvas(static_cast<size_t>(width) * height, 0);
    for (const auto& f : frames) {
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
          canvas[static_cast<size_t>(f.top + y) * width + f.left + x] = f.indices[static_cast<size_t>(y) * f.width + x];
      out.push_back(canvas);
    }
    return out;
  }
};

int u16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

Gif parseGif(const std::string& s) {
  Gif g;
  EXPECT_EQ(s.substr(0, 6), "GIF89a");
  g.width = u16(s, 6);
  g.height = u16(s, 8);
  EXPECT_EQ(static_cast<unsigned char>(s[10]), 0xF7);
  g.table.assign(s.begin() + 13, s.begin() + 13 + 768);
  size_t p = 13 + 768;
  int delay = -1;
  while (p < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[p]);
    if (b == 0x3B) return g;
    if (b == 0x21 && static_cast<unsigned char>(s[p + 1]) == 0xFF) {
      g.loops = s.substr(p + 3, 11) == "NETSCAPE2.0" && s.substr(p + 14, 5) == std::string("\x03\x01\x00\x00\x00", 5);
      p += 19;
    } else if (b == 0x21 && static_cast<unsigned char>(s[p + 1]) == 0xF9) {
      EXPECT_EQ(static_cast<unsigned char>(s[p + 3]), 0x04);
      delay = u16(s, p + 4);
      p += 8;
    } else if (b == 0x2C) {
      Frame f{u16(s, p + 1), u16(s, p + 3), u16(s, p + 5), u16(s, p + 7), delay, {}};
      EXPECT_EQ(s[p + 9], 0);
      EXPECT_EQ(s[p + 10], 8);
      p += 11;
      std::string data;
      while (unsigned char n = static_cast<unsigned char>(s[p])) {
        data.append(s, p + 1, n);
        p += 1 + n;
      }
      ++p;
      f.indices = lzwDecode(data).indices;
      EXPECT_EQ(f.indices.size(), static_cast<size_t>(f.width) * f.height);
      g.frames.push_back(std::move(f));
    } else {
      ADD_FAILURE() << "unexpected block " << int(b) << " at " << p;
      return g;
    }
  }
  ADD_FAILURE() << "no trailer";
  return g;
}

std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return px;
}

std::string encode(const std::vector<std::vector<std::uint8_t>>& frames, int w, int h, int delay = 6) {
  std::vector<std::span<const std::uint8_t>> spans(frames.begin(), frames.end());
  return encodeGif(spans, w, h, delay);
}

// Indices whose neighbouring pairs never repeat, so every code adds a dictionary entry.
std::vector<std::uint8_t> distinctPairs(size_t n) {
  std::vector<std::uint8_t> v;
  for (size_t block = 0; v.size() < n; ++block)
    for (int j = 0; j < 256 && v.size() < n; ++j) v.push_back(static_cast<std::uint8_t>(j * (2 * block + 1)));
  return v;
}

TEST(Lzw, CodesWidenRightAfterCode512IsAdded) {
  // Every data code adds an entry: the 255th data code adds 512, so the clear
  // and 255 data codes take 9 bits and every later code 10 bits.
  auto input = distinctPairs(300);
  std::string data = lzwEncode(input.data(), input.size());
  Bits bits{data};
  EXPECT_EQ(bits.read(9), 256);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(bits.read(9), input[i]) << i;
  for (size_t i = 255; i < input.size(); ++i) ASSERT_EQ(bits.read(10), input[i]) << i;
  EXPECT_EQ(bits.read(10), 257);
  EXPECT_EQ(lzwDecode(data).indices, input);
}

TEST(Lzw, StartsOverOnceCode4095IsAdded) {
  std::uint32_t seed = 12345;
  std::vector<std::uint8_t> input;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    input.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  std::string data = lzwEncode(input.data(), input.size());
  Decoded d = lzwDecode(data);
  EXPECT_EQ(d.indices, input);
  ASSERT_GE(d.clearsAt.size(), 2u);
  for (size_t i = 0; i < d.clearsAt.size(); ++i) {
    EXPECT_EQ(d.clearsAt[i], 4096);  // the table was full: codes 258 to 4095 in use
    EXPECT_EQ(d.widthsAtClear[i], 12);
  }
}

TEST(Lzw, RoundTripsShortAndRepetitiveInputs) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {7}, {0, 0}, {1, 2, 1, 2, 1, 2, 1}, std::vector<std::uint8_t>(10000, 0), distinctPairs(5000)};
  for (const auto& input : cases) EXPECT_EQ(lzwDecode(lzwEncode(input.data(), input.size())).indices, input);
}

TEST(Gif, HeaderLoopBlockDelayAndTrailer) {
  auto frame = solid(3, 2, 10, 20, 30);
  std::string gif = encode({frame}, 3, 2, 6);
  Gif g = parseGif(gif);
  EXPECT_EQ(g.width, 3);
  EXPECT_EQ(g.height, 2);
  EXPECT_TRUE(g.loops);
  ASSERT_EQ(g.frames.size(), 1u);
  EXPECT_EQ(g.frames[0].delay, 6);
  EXPECT_EQ(static_cast<unsigned char>(gif.back()), 0x3B);
  // One colour: entry 0 is it, the other 255 entries are black.
  EXPECT_EQ((std::vector<std::uint8_t>(g.table.begin(), g.table.begin() + 6)),
            (std::vector<std::uint8_t>{10, 20, 30, 0, 0, 0}));
}

TEST(Gif, IdenticalFramesAreOneByOnePatches) {
  auto a = solid(20, 10, 255, 255, 255);
  for (int i = 0; i < 40; ++i) a[i * 4 * 3] = 0;  // some dark pixels
  Gif g = parseGif(encode({a, a, a}, 20, 10));
  ASSERT_EQ(g.frames.size(), 3u);
  EXPECT_EQ(g.frames[0].width, 20);
  EXPECT_EQ(g.frames[0].height, 10);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(g.frames[i].left, 0);
    EXPECT_EQ(g.frames[i].top, 0);
    EXPECT_EQ(g.frames[i].width, 1);
    EXPECT_EQ(g.frames[i].height, 1);
  }
  auto c = g.composed();
  EXPECT_EQ(c[2], c[0]);
}

TEST(Gif, LaterFramesStoreTheBoxOfChangedPixels) {
  const int w = 16, h = 12;
  auto a = solid(w, h, 255, 255, 255), b = a;
  auto paint = [&](std::vector<std::uint8_t>& px, int x, int y) { px[(y * w + x) * 4 + 1] = 0; };
  paint(b, 3, 2);
  paint(b, 9, 7);
  Gif g = parseGif(encode({a, b}, w, h));
  ASSERT_EQ(g.frames.size(), 2u);
  const Frame& f = g.frames[1];
  EXPECT_EQ(std::vector<int>({f.left, f.top, f.width, f.height}), std::vector<int>({3, 2, 7, 6}));
  auto c = g.composed();
  // Decoded frame by frame to exactly the indices meant: white is the most
  // frequent colour (entry 0), magenta entry 1.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool magenta = (x == 3 && y == 2) || (x == 9 && y == 7);
      EXPECT_EQ(c[0][y * w + x], 0);
      EXPECT_EQ(c[1][y * w + x], magenta ? 1 : 0) << x << "," << y;
    }
}

TEST(Gif, PaletteIsByCountWithMeansRoundedHalfUp) {
  // (0,0,0) and (1,0,0) share a 15-bit key: mean red 0.5 rounds up to 1. The
  // key with more pixels comes first; equal counts keep the smaller key first.
  const int w = 8, h = 1;
  std::vector<std::uint8_t> px;
  auto add = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) { px.insert(px.end(), {r, g, b, 255}); };
  add(0, 0, 0), add(1, 0, 0);                      // key 0, 2 pixels
  add(200, 0, 0), add(200, 0, 0), add(200, 0, 0);  // 3 pixels
  add(0, 0, 80), add(0, 80, 0);                    // 1 each: blue key (10) before green key (320)
  add(201, 0, 0);                                  // joins the 200 key: 4 pixels, mean 200.25
  Gif g = parseGif(encode({px}, w, h));
  std::vector<std::uint8_t> expected = {200, 0, 0, 1, 0, 0, 0, 0, 80, 0, 80, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(g.table.begin(), g.table.begin() + 12), expected);
  EXPECT_EQ(g.composed()[0], (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 2, 3, 0}));
}

TEST(Gif, RareColoursBeyond256MapToTheNearestFrequentOne) {
  // 256 frequent colours (8r, 8g, 0) with r < 32, g < 8, three pixels each, and
  // 32 rare colours (8r, 72, 0), one pixel each, nearest to (8r, 56, 0).
  std::vector<std::uint8_t> px;
  std::vector<std::uint8_t> expected;
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 8; ++g)
      for (int k = 0; k < 3; ++k) {
        px.insert(px.end(), {static_cast<std::uint8_t>(8 * r), static_cast<std::uint8_t>(8 * g), 0, 255});
        expected.push_back(static_cast<std::uint8_t>(r * 8 + g));  // count ties: key order r, then g
      }
  for (int r = 0; r < 32; ++r) {
    px.insert(px.end(), {static_cast<std::uint8_t>(8 * r), 72, 0, 255});
    expected.push_back(static_cast<std::uint8_t>(r * 8 + 7));
  }
  const int w = static_cast<int>(expected.size());
  Gif g = parseGif(encode({px}, w, 1));
  EXPECT_EQ(g.composed()[0], expected);
}

TEST(Gif, AColourInThePaletteKeepsItsOwnEntry) {
  // The first pixel of the white key is an anti-aliased (248, 248, 248), nearer
  // to the lavender entry than to white's own mean: the white background must
  // still be white, not lavender.
  std::vector<std::uint8_t> px;
  px.insert(px.end(), {248, 248, 248, 255});
  for (int i = 0; i < 20; ++i) px.insert(px.end(), {255, 255, 255, 255});
  for (int i = 0; i < 5; ++i) px.insert(px.end(), {248, 246, 250, 255});
  Gif g = parseGif(encode({px}, static_cast<int>(px.size() / 4), 1));
  EXPECT_EQ(std::vector<std::uint8_t>(g.table.begin(), g.table.begin() + 6),
            (std::vector<std::uint8_t>{255, 255, 255, 248, 246, 250}));
  auto c = g.composed()[0];
  for (int i = 0; i < 21; ++i) EXPECT_EQ(c[i], 0) << i;
  EXPECT_EQ(c[21], 1);
}

TEST(Gif, BadFramesAreClearErrors) {
  auto px = solid(2, 2, 1, 2, 3);
  std::vector<std::uint8_t> empty;
  EXPECT_THROW(encode({}, 2, 2), std::invalid_argument);
  EXPECT_THROW(encode({empty}, 0, 0), std::invalid_argument);
  EXPECT_THROW(encode({px}, 3, 2), std::invalid_argument);  // wrong byte count
  EXPECT_THROW(encode({px}, 70000, 1), std::invalid_argument);
  EXPECT_NO_THROW(encode({solid(1, 1, 0, 0, 0)}, 1, 1));
}

TEST(Animation, ValuesRunUpAndBackWithoutRepeatingTheEnds) {
  struct Case {
    double lo, hi;
    int n;
    std::vector<double> values;
  };
  const std::vector<Case> cases = {
      {0, 1, 3, {0, 0.5, 1, 0.5}},
      {-2, 2, 5, {-2, -1, 0, 1, 2, 1, 0, -1}},
      {0, 1, 2, {0, 1}},
      {4, 9, 1, {4}},
      {0, 1, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(animationValues(c.lo, c.hi, c.n), c.values) << c.n;
  EXPECT_EQ(animationValues(-10, 10, 31).size(), 60u);
  EXPECT_EQ(animationValues(-10, 10, 91).size(), 180u);
}

TEST(Animation, FramesAreAtMost720PixelsWide) {
  struct Case {
    double w, h;
    int fw, fh;
  };
  const std::vector<Case> cases = {
      {1000, 750, 720, 540}, {600, 400, 600, 400}, {720, 500, 720, 500}, {1440, 301, 720, 151}, {5000, 1, 720, 1}};
  for (const auto& c : cases) {
    FrameSize f = animationFrameSize(c.w, c.h);
    EXPECT_EQ(f.width, c.fw) << c.w;
    EXPECT_EQ(f.height, c.fh) << c.w;
  }
  EXPECT_DOUBLE_EQ(animationFrameSize(1000, 750).k, 0.72);
}

}  // namespace
}  // namespace vellumo
