#include "export/gif.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vellumo {

std::vector<double> animationValues(double min, double max, int n) {
  if (n < 1) return {};
  if (n == 1) return {min};
  std::vector<double> up;
  for (int i = 0; i < n; ++i) up.push_back(min + (max - min) * i / (n - 1));
  std::vector<double> out = up;
  for (int i = n - 2; i >= 1; --i) out.push_back(up[i]);
  return out;
}

FrameSize animationFrameSize(double viewWidth, double viewHeight) {
  double k = viewWidth > 0 ? std::min(1.0, 720 / viewWidth) : 1;
  FrameSize f;
  f.k = k;
  f.width = std::max(1, static_cast<int>(std::lround(viewWidth * k)));
  f.height = std::max(1, static_cast<int>(std::lround(viewHeight * k)));
  return f;
}

namespace {

constexpr int kClear = 256, kEnd = 257, kFirst = 258, kMaxCodes = 4096;

class LzwWriter {
 public:
  LzwWriter() : child_(static_cast<size_t>(kMaxCodes) * 256, -1) {}

  std::string encode(const std::uint8_t* idx, size_t n) {
    out_.clear();
    bits_ = 0;
    nbits_ = 0;
    reset();
    emit(kClear);
    if (n > 0) {
      int cur = idx[0];
      for (size_t i = 1; i < n; ++i) {
        const size_t slot = static_cast<size_t>(cur) * 256 + idx[i];
        if (child_[slot] >= 0) {
          cur = child_[slot];
          continue;
        }
        emit(cur);
        if (next_ < kMaxCodes) {
          child_[slot] = static_cast<std::int16_t>(next_);
          used_.push_back(slot);
          ++next_;
          if (next_ > (1 << width_) && width_ < 12) ++width_;
        } else {
          emit(kClear);
          reset();
        }
        cur = idx[i];
      }
      emit(cur);
    }
    emit(kEnd);
    if (nbits_ > 0) out_.push_back(static_cast<char>(bits_ & 0xFF));
    return out_;
  }

 private:
  void reset() {
    // Only the entries in use are cleared: a full table would be 1 M slots per restart.
    for (size_t s : used_) child_[s] = -1;
    used_.clear();
    next_ = kFirst;
    width_ = 9;
  }
  void emit(int code) {
    bits_ |= static_cast<std::uint32_t>(code) << nbits_;
    nbits_ += width_;
    while (nbits_ >= 8) {
      out_.push_back(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      nbits_ -= 8;
    }
  }

  std::vector<std::int16_t> child_;  // (prefix code, next index) -> code, or -1
  std::vector<size_t> used_;
  int next_ = kFirst;
  int width_ = 9;
  std::uint32_t bits_ = 0;
  int nbits_ = 0;
  std::string out_;
};

void put16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The red, green and blue bytes of a pixel as one word (alpha masked off).
static_assert(std::endian::native == std::endian::little, "rgbWord reads bytes in little-endian order");
inline std::uint32_t rgbWord(const std::uint8_t* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w & 0x00FFFFFFu;  // the first three bytes on a little-endian machine
}

inline int key15(const std::uint8_t* p) { return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

}  // namespace

std::string lzwEncode(const std::uint8_t* indices, size_t count) {
  LzwWriter w;
  return w.encode(indices, count);
}

std::string encodeGif(const std::vector<std::span<const std::uint8_t>>& frames, int width, int height, int delay) {
  if (frames.empty()) throw std::invalid_argument("An animation needs at least one frame");
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    throw std::invalid_argument("GIF frames must be 1 to 65535 pixels wide and high");
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (const auto& f : frames)
    if (f.size() != pixels * 4 || !f.data())
      throw std::invalid_argument("Every GIF frame must hold width × height RGBA pixels");
  delay = std::clamp(delay, 0, 65535);

  // 1. Palette: the most frequent 15-bit colours, each the mean of its pixels.
  std::vector<std::uint64_t> count(32768, 0), sr(32768, 0), sg(32768, 0), sb(32768, 0);
  for (const auto& f : frames) {
    const std::uint8_t* p = f.data();
    const std::uint8_t* const end = p + pixels * 4;
    while (p < end) {
      // Figures are mostly runs of one colour (paper, fills): count a run at once.
      const std::uint32_t rgb = rgbWord(p);
      const std::uint8_t* q = p + 4;
      while (q < end && rgbWord(q) == rgb) q += 4;
      const std::uint64_t n = static_cast<std::uint64_t>(q - p) / 4;
      int k = key15(p);
      count[k] += n;
      sr[k] += n * p[0];
      sg[k] += n * p[1];
      sb[k] += n * p[2];
      p = q;
    }
  }
  std::vector<int> keys;
  for (int k = 0; k < 32768; ++k)
    if (count[k]) keys.push_back(k);
  std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) { return count[a] > count[b]; });
  if (keys.size() > 256) keys.resize(256);
  std::vector<std::array<int, 3>> palette;
  for (int k : keys) {
    std::uint64_t c = count[k];
    auto mean = [c](std::uint64_t s) { return static_cast<int>((2 * s + c) / (2 * c)); };
    palette.push_back({mean(sr[k]), mean(sg[k]), mean(sb[k])});
  }

  // 2. Pixel to index, one per 15-bit key: a key in the palette is its own entry;
  // another takes the entry nearest to its mean colour. (Taking the nearest to
  // whichever pixel came first let one anti-aliased pixel move a whole white
  // background onto a tinted neighbour entry.)
  std::vector<std::int16_t> cache(32768, -1);
  for (size_t i = 0; i < keys.size(); ++i) cache[keys[i]] = static_cast<std::int16_t>(i);
  auto indexOf = [&](const std::uint8_t* p) -> std::uint8_t {
    int k = key15(p);
    if (cache[k] < 0) {
      std::uint64_t c = count[k];
      long r = static_cast<long>((2 * sr[k] + c) / (2 * c)), g = static_cast<long>((2 * sg[k] + c) / (2 * c)),
           b = static_cast<long>((2 * sb[k] + c) / (2 * c));
      int best = 0;
      long bestD = -1;
      for (size_t i = 0; i < palette.size(); ++i) {
        long dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
          bestD = d;
          best = static_cast<int>(i);
        }
      }
      cache[k] = static_cast<std::int16_t>(best);
    }
    return static_cast<std::uint8_t>(cache[k]);
  };

  // 3-4. Header, global colour table and the loop block.
  std::string out = "GIF89a";
  put16(out, width);
  put16(out, height);
  out += static_cast<char>(0xF7);
  out += '\0';
  out += '\0';
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) out += static_cast<char>(i < static_cast<int>(palette.size()) ? palette[i][c] : 0);
  out += "\x21\xFF\x0B";
  out += "NETSCAPE2.0";
  out += std::string("\x03\x01\x00\x00\x00", 5);

  // 5. Frames: each one only where it differs from the one before.
  LzwWriter lzw;
  std::vector<std::uint8_t> cur(pixels), prev(pixels), rect;
  for (size_t fi = 0; fi < frames.size(); ++fi) {
    const std::uint8_t* p = frames[fi].data();
    std::uint8_t last = indexOf(p);
    std::uint32_t lastRgb = rgbWord(p);
    for (size_t i = 0; i < pixels; ++i, p += 4) {
      const std::uint32_t rgb = rgbWord(p);
      if (rgb != lastRgb) {
        last = indexOf(p);
        lastRgb = rgb;
      }
      cur[i] = last;
    }
    int left = 0, top = 0, w = width, h = height;
    if (fi > 0) {
      int x0 = width, y0 = height, x1 = -1, y1 = -1;
      for (int y = 0; y < height; ++y) {
        const std::uint8_t* a = cur.data() + static_cast<size_t>(y) * width;
        const std::uint8_t* b = prev.data() + static_cast<size_t>(y) * width;
        if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
        for (int x = 0; x < width; ++x)
          if (a[x] != b[x]) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;
          }
      }
      if (x1 < 0) {
        left = top = 0;
        w = h = 1;
      } else {
        left = x0, top = y0, w = x1 - x0 + 1, h = y1 - y0 + 1;
      }
    }
    rect.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      std::copy_n(cur.data() + static_cast<size_t>(top + y) * width + left, w,
                  rect.data() + static_cast<size_t>(y) * w);
    out += std::string("\x21\xF9\x04\x04", 4);
    put16(out, delay);
    out += std::string("\x00\x00", 2);
    out += '\x2C';
    put16(out, left);
    put16(out, top);
    put16(out, w);
    put16(out, h);
    out += '\0';
    out += '\x08';
    std::string data = lzw.encode(rect.data(), rect.size());
    for (size_t i = 0; i < data.size(); i += 255) {
      size_t n = std::min<size_t>(255, data.size() - i);
      out += static_cast<char>(n);
      out.append(data, i, n);
    }
    out += '\0';
    std::swap(cur, prev);
  }
  out += '\x3B';
  return out;
}

}  // namespace vellumo
