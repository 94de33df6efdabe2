/*
 * Checks three guards on photo requests: a selection box parsed from JSON, whether an RGBA buffer
 * holds a width × height image, and the glyph templates built from a JSON label list and square
 * rasters placed back to back.
 */
#include "input/photo_request.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumo {
namespace {

TEST(PhotoRequest, SelectionIsFourFiniteNumbersOrNothing) {
  struct Case {
    const char* json;
    std::optional<PixelBox> box;
  };
  // Coordinates round to the nearest integer (0.6 to 1, 10.5 to 11, −3.2 to −3) and must stay
  // below 1e7 in magnitude. Anything other than an array of exactly four numbers gives no box.
  const Case cases[] = {
      {"[1, 2, 30, 40]", PixelBox{1, 2, 30, 40}},
      {"[0.4, 0.6, 10.5, -3.2]", PixelBox{0, 1, 11, -3}},
      {"[-9999999, 0, 9999999, 1]", PixelBox{-9999999, 0, 9999999, 1}},
      {"null", std::nullopt},
      {"", std::nullopt},
      {"[1, 2, 3]", std::nullopt},
      {"[1, 2, 3, 4, 5]", std::nullopt},
      {"[1, 2, \"3\", 4]", std::nullopt},
      {"[1, 2, 3, 1e7]", std::nullopt},
      {"[1, 2, 3, -1e7]", std::nullopt},
      {"{\"x0\": 1}", std::nullopt},
  };
  for (const auto& c : cases) {
    auto box = photoSelectionFromJson(c.json);
    ASSERT_EQ(box.has_value(), c.box.has_value()) << c.json;
    if (!box) continue;
    EXPECT_EQ(box->x0, c.box->x0) << c.json;
    EXPECT_EQ(box->y0, c.box->y0) << c.json;
    EXPECT_EQ(box->x1, c.box->x1) << c.json;
    EXPECT_EQ(box->y1, c.box->y1) << c.json;
  }
}

TEST(PhotoRequest, RgbaMustFitTheBytes) {
  struct Case {
    size_t bytes;
    int w, h;
    bool fits;
  };
  // A fit needs a positive width and height and at least w × h × 4 bytes. Exactly 16 bytes fit a 2
  // × 2 image, and extra bytes are allowed.
  const Case cases[] = {{16, 2, 2, true},    {15, 2, 2, false}, {100, 2, 2, true}, {0, 0, 0, false},
                        {16, -2, -2, false}, {4, 1, 0, false},  {8, 2, 1, true}};
  for (const auto& c : cases) EXPECT_EQ(rgbaFits(c.bytes, c.w, c.h), c.fits) << c.bytes << " " << c.w << "x" << c.h;
}

// A size × size raster: white with a black bar when `ink`.
std::string raster(int size, bool ink) {
  // Every byte starts at 255, so pixels are white and opaque. Ink clears only the three colour
  // bytes of a five-pixel-wide bar over the middle half of the rows, which is rows 8–23 and
  // columns 14–18 at size 32.
  std::string px(static_cast<size_t>(size) * size * 4, static_cast<char>(255));
  if (ink)
    for (int y = size / 4; y < 3 * size / 4; ++y)
      for (int x = size / 2 - 2; x <= size / 2 + 2; ++x)
        for (int c = 0; c < 3; ++c) px[(static_cast<size_t>(y) * size + x) * 4 + c] = 0;
  return px;
}

TEST(PhotoRequest, GlyphTemplatesFollowTheLabelsAndStopWhereTheBytesDo) {
  const int n = 32;
  const std::string two = raster(n, true) + raster(n, true);
  struct Case {
    const char* what;
    std::string labels;
    std::string rasters;
    int size;
    size_t count;
  };
  // The two inked 32 × 32 rasters give at most two templates, however many labels are listed.
  const Case cases[] = {
      {"one template per inked raster", R"(["1", "l"])", two, n, 2},
      {"a label that is not text skips its raster", R"([1, "l"])", two, n, 1},
      {"a raster without ink gives none", R"(["1", "l"])", raster(n, false) + raster(n, true), n, 1},
      {"labels past the bytes are dropped", R"(["1", "l", "7"])", two, n, 2},
      {"unreadable labels give none", "[\"1\"", two, n, 0},
      {"no size gives none", R"(["1"])", two, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(glyphTemplatesFrom(c.labels, c.rasters, c.size).size(), c.count) << c.what;
}

}  // namespace
}  // namespace vellumo
