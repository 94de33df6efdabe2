#include "input/photo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/input/ink_synth.h"

namespace vellumo {
namespace {

// An RGBA photo the test writes on with a round pen.
struct Paper {
  int w, h;
  std::vector<uint8_t> rgba;
  Paper(int w, int h, uint8_t ground = 245) : w(w), h(h), rgba(static_cast<size_t>(w) * h * 4, ground) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  void dot(double cx, double cy, double r, uint8_t ink) {
    for (int y = std::max(0, int(cy - r - 1)); y <= std::min(h - 1, int(cy + r + 1)); ++y)
      for (int x = std::max(0, int(cx - r - 1)); x <= std::min(w - 1, int(cx + r + 1)); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          for (int k = 0; k < 3; ++k) rgba[(static_cast<size_t>(y) * w + x) * 4 + k] = ink;
  }
  void write(const std::vector<InkStroke>& strokes, double pen, uint8_t ink = 30) {
    for (const auto& s : strokes)
      for (size_t i = 0; i + 1 < s.size() || i == 0; ++i) {
        const InkPoint a = s[i], b = i + 1 < s.size() ? s[i + 1] : s[i];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        int steps = std::max(1, int(std::ceil(len / (0.25 * pen))));
        for (int k = 0; k <= steps; ++k)
          dot(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps, pen / 2, ink);
        if (s.size() == 1) break;
      }
  }
  RgbaImage image() const { return {rgba.data(), w, h}; }
};

std::vector<InkStroke> printed(std::initializer_list<std::pair<const char*, testing::Hand>> symbols) {
  std::mt19937 rng(1);
  std::vector<InkStroke> out;
  for (const auto& [label, hand] : symbols) testing::append(out, testing::writeSymbol(label, 0, hand, rng));
  return out;
}

const std::vector<InkTemplate>& templates() {
  static const auto t = photoTemplates({});
  return t;
}

// "2x+1" written with a felt pen across a 480 × 160 photo.
Paper twoXPlusOne(uint8_t ground, uint8_t ink) {
  Paper p(480, 160, ground);
  const double u = 70;
  p.write(printed({{"2", {u, 0, 0, 40, 40}},
                   {"x", {u, 0, 0, 110, 40}},
                   {"+", {u * 0.6, 0, 0, 200, 60}},
                   {"1", {u, 0, 0, 290, 40}}}),
          7, ink);
  return p;
}

TEST(PhotoRecognition, ReadsALineOfInkOnPaperAndChalkOnABoard) {
  struct Case {
    const char* name;
    uint8_t ground, ink;
  } cases[] = {{"dark ink on light paper", 240, 30}, {"chalk on a dark board", 25, 235}};
  for (const auto& c : cases) {
    Paper p = twoXPlusOne(c.ground, c.ink);
    InkResult r = recognisePhoto(p.image(), templates());
    EXPECT_EQ(r.text, "2x + 1") << c.name;
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.symbols.size(), 4u) << c.name;
  }
}

TEST(PhotoRecognition, TwoFlatBarsAreOneEqualsSign) {
  Paper p(400, 160);
  const double u = 70;
  p.write(printed({{"x", {u, 0, 0, 40, 40}}, {"=", {u * 0.8, 0, 0, 140, 70}}, {"3", {u, 0, 0, 260, 40}}}), 7);
  InkResult r = recognisePhoto(p.image(), templates());
  EXPECT_EQ(r.text, "x = 3");
}

TEST(PhotoRecognition, FractionsAndPowersAreLaidOutAsInHandwriting) {
  const double u = 60;
  struct Case {
    const char* name;
    std::vector<InkStroke> strokes;
    const char* text;
  } cases[] = {
      {"fraction", printed({{"1", {u, 0, 0, 80, 20}}, {"-", {u * 1.6, 0, 0, 40, 100}}, {"2", {u, 0, 0, 70, 120}}}),
       "1/2"},
      {"power", printed({{"x", {u, 0, 0, 40, 40}}, {"3", {u * 0.5, 0, 0, 90, 20}}}), "x^3"},
  };
  for (const auto& c : cases) {
    Paper p(260, 220);
    p.write(c.strokes, 6);
    EXPECT_EQ(recognisePhoto(p.image(), templates()).text, c.text) << c.name;
  }
}

TEST(PhotoRecognition, ASelectionRestrictsReadingUnlessItIsTiny) {
  Paper p = twoXPlusOne(240, 30);
  // Just the "2", in image pixels; its symbol box stays in image pixels.
  InkResult part = recognisePhotoRegion(p.image(), PixelBox{20, 20, 100, 130}, templates());
  EXPECT_EQ(part.text, "2");
  ASSERT_EQ(part.symbols.size(), 1u);
  EXPECT_GE(part.symbols[0].box.x0, 20);
  EXPECT_LE(part.symbols[0].box.x1, 100);
  // A box of 12 px or less in either direction is ignored: the whole photo is read.
  for (PixelBox tiny : {PixelBox{20, 20, 32, 130}, PixelBox{20, 20, 100, 32}, PixelBox{50, 50, 50, 50}})
    EXPECT_EQ(recognisePhotoRegion(p.image(), tiny, templates()).text, "2x + 1");
  // A box dragged backwards or past the edges is the same box, clipped.
  EXPECT_EQ(recognisePhotoRegion(p.image(), PixelBox{100, 130, 20, 20}, templates()).text, "2");
  EXPECT_EQ(recognisePhotoRegion(p.image(), PixelBox{-50, -50, 9999, 9999}, templates()).text, "2x + 1");
}

TEST(PhotoRecognition, EmptyTinyAndNoisyPhotosGiveAClearResult) {
  Paper blank(300, 100);
  EXPECT_EQ(recognisePhoto(blank.image(), templates()).text, "");
  EXPECT_FALSE(recognisePhoto(blank.image(), templates()).ok);
  Paper one(1, 1, 0);
  EXPECT_FALSE(recognisePhoto(one.image(), templates()).ok);
  EXPECT_FALSE(recognisePhoto(RgbaImage{nullptr, 10, 10}, templates()).ok);
  EXPECT_FALSE(recognisePhoto(RgbaImage{one.rgba.data(), 0, -3}, templates()).ok);
  // Random speckle: read quickly into a bounded number of symbols.
  Paper noise(600, 300);
  std::mt19937 rng(9);
  for (auto& b : noise.rgba) b = static_cast<uint8_t>(rng() & 0xFF);
  InkResult r = recognisePhoto(noise.image(), templates());
  EXPECT_LE(r.symbols.size(), kMaxPhotoSymbols);
}

TEST(PhotoTemplates, GlyphRastersAndDrawnStrokesBothGiveTemplates) {
  // Two pens for every stroke variant, each one template labelled as its variant.
  const auto drawn = strokeRasterTemplates();
  EXPECT_EQ(drawn.size(), 2 * strokeVariants().size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].label, strokeVariants()[i / 2].label);
    EXPECT_EQ(drawn[i].cloud.size(), static_cast<size_t>(kCloudSize));
  }
  // The "=" variant is two bars: two components.
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i].label == "=") EXPECT_EQ(drawn[i].strokes, 2);
  // A glyph raster: a white square gives nothing, a black "i"-like glyph two components.
  Paper white(128, 128, 255);
  EXPECT_FALSE(glyphTemplate("1", white.image()).has_value());
  Paper glyph(128, 128, 255);
  glyph.write({{{64, 50}, {64, 100}}, {{64, 30}}}, 8, 0);
  auto t = glyphTemplate("i", glyph.image());
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->strokes, 2);
  // Glyph templates come first.
  auto all = photoTemplates({*t});
  EXPECT_EQ(all.front().label, "i");
  EXPECT_EQ(all.size(), drawn.size() + 1);
}

TEST(PhotoTemplates, FarthestPointSamplingSpreadsOverTheInk) {
  Cloud few{{0, 0, 0}, {4, 0, 0}, {0, 2, 1}};
  Cloud cyc = farthestPointCloud(few, 32);
  ASSERT_EQ(cyc.size(), 32u);
  // Repeated cyclically: every pixel appears, in order.
  EXPECT_EQ(cyc[0].s, 0);
  EXPECT_EQ(cyc[2].s, 1);
  EXPECT_EQ(cyc[3].x, cyc[0].x);
  // Along a line of 1000 pixels the samples reach both ends.
  Cloud line;
  for (int i = 0; i < 1000; ++i) line.push_back({double(i), 0, 0});
  Cloud c = farthestPointCloud(line, 32);
  double lo = 1e9, hi = -1e9;
  for (const auto& p : c) {
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  EXPECT_NEAR(hi - lo, 1.0, 1e-9);  // normalised: the ends are a unit apart
}

}  // namespace
}  // namespace vellumo
