/*
 * Reads a photo of written math: the image is turned grey, inverted when mostly dark, marked as
 * ink where a pixel is clearly darker than its local mean (found with an integral image), and
 * split into 8-connected components. Components spanning most of the frame are dropped, the count
 * is capped by size, and pairs that look like the bars of "=" or a dot over a stem are grouped.
 * Each group becomes a 32-point farthest-point cloud classified against templates, and inkResult
 * turns the symbols into text. Templates come from font glyph rasters and from stroke variants
 * drawn into masks, through the same component and cloud path.
 */
#include "input/photo.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace vellumo {

namespace {

struct Component {
  std::vector<int> pixels;             // y * width + x
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // right and bottom exclusive
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  // Flat means under 0.3 times as tall as wide, e.g. 20 wide and 5 tall, the shape of a bar or
  // minus.
  bool flat() const { return height() < 0.3 * width(); }
};

// 8-connected components of the set pixels, in scan order, of at least minSize pixels.
std::vector<Component> components(std::vector<uint8_t>& ink, int w, int h, size_t minSize) {
  std::vector<Component> out;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!ink[static_cast<size_t>(start)]) continue;
    Component c;
    // The box starts inverted (x0 = w, x1 = 0) so the first pixel popped sets it.
    c.x0 = w;
    c.y0 = h;
    // Clearing a pixel when it is pushed, not when popped, puts each pixel on the stack at most
    // once; the mask is consumed by the search.
    ink[static_cast<size_t>(start)] = 0;
    stack.push_back(start);
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      c.pixels.push_back(p);
      int px = p % w, py = p / w;
      c.x0 = std::min(c.x0, px);
      c.y0 = std::min(c.y0, py);
      c.x1 = std::max(c.x1, px + 1);
      c.y1 = std::max(c.y1, py + 1);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = px + dx, ny = py + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          int q = ny * w + nx;
          if (!ink[static_cast<size_t>(q)]) continue;
          ink[static_cast<size_t>(q)] = 0;
          stack.push_back(q);
        }
    }
    // A component under minSize is still cleared from the mask, so its pixels are discarded and
    // never join a later component.
    if (c.pixels.size() >= minSize) out.push_back(std::move(c));
  }
  return out;
}

// Needs at least one part, since parts[0] seeds the box; every group built in recognisePhoto has
// one.
InkBox boxOf(const std::vector<const Component*>& parts) {
  InkBox b{double(parts[0]->x0), double(parts[0]->y0), double(parts[0]->x1), double(parts[0]->y1)};
  for (const auto* c : parts) {
    b.x0 = std::min(b.x0, double(c->x0));
    b.y0 = std::min(b.y0, double(c->y0));
    b.x1 = std::max(b.x1, double(c->x1));
    b.y1 = std::max(b.y1, double(c->y1));
  }
  return b;
}

Cloud pixelsOf(const std::vector<const Component*>& parts, int w) {
  Cloud pixels;
  for (size_t k = 0; k < parts.size(); ++k)
    for (int p : parts[k]->pixels) pixels.push_back({double(p % w), double(p / w), static_cast<int>(k)});
  return pixels;
}

std::optional<InkTemplate> templateFromMask(const std::string& label, std::vector<uint8_t> mask, int w, int h) {
  auto comps = components(mask, w, h, 1);
  if (comps.empty()) return std::nullopt;
  std::vector<const Component*> parts;
  for (const auto& c : comps) parts.push_back(&c);
  // The stroke count is the number of components, e.g. a glyph drawn as a stem and a separate dot
  // gives 2; an empty mask gives no template.
  return InkTemplate{label, farthestPointCloud(pixelsOf(parts, w)), static_cast<int>(comps.size())};
}

}  // namespace

// Farthest-point sampling: starts at the first pixel, then repeatedly takes the pixel whose
// distance to its nearest chosen point is largest, so the cloud covers the shape's extent rather
// than its pixel density. nearest holds each pixel's squared distance to the closest chosen point,
// so each round is one pass.
Cloud farthestPointCloud(const Cloud& pixels, int n) {
  if (pixels.empty() || n <= 0) return {};
  Cloud out;
  if (pixels.size() <= static_cast<size_t>(n)) {
    // With no more pixels than n they repeat cyclically; 10 pixels and n = 32 give pixels 0 to 9
    // three times, then 0 and 1.
    for (int i = 0; i < n; ++i) out.push_back(pixels[static_cast<size_t>(i) % pixels.size()]);
    return normalise(std::move(out));
  }
  std::vector<double> nearest(pixels.size(), std::numeric_limits<double>::infinity());
  size_t chosen = 0;
  for (int k = 0; k < n; ++k) {
    out.push_back(pixels[chosen]);
    const CloudPoint& c = pixels[chosen];
    size_t far = 0;
    double farD = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
      double dx = pixels[i].x - c.x, dy = pixels[i].y - c.y;
      double d = dx * dx + dy * dy;
      if (d < nearest[i]) nearest[i] = d;
      if (nearest[i] > farD) {
        farD = nearest[i];
        far = i;
      }
    }
    chosen = far;
  }
  return normalise(std::move(out));
}

// Expects 4 bytes per pixel, width × height of them; a missing or empty image, or one with no ink,
// gives an empty result that is not ok.
InkResult recognisePhoto(const RgbaImage& image, const std::vector<InkTemplate>& templates) {
  const int w = image.width, h = image.height;
  if (!image.data || w <= 0 || h <= 0) return {};
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<float> grey(count);
  double total = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = image.data + 4 * i;
    // Standard luma weights of red, green and blue; alpha is ignored.
    grey[i] = static_cast<float>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    total += grey[i];
  }
  // Light writing on a dark ground (chalk on a board) is read as dark on light.
  if (total / static_cast<double>(count) < 110)
    for (auto& g : grey) g = 255 - g;
  // Each pixel is compared with the mean of its neighbourhood, so shadows and
  // uneven light across the page do not turn into ink.
  std::vector<double> integral((static_cast<size_t>(w) + 1) * (static_cast<size_t>(h) + 1), 0.0);
  // The table has an extra zero row and column, so at(x, y) holds the sum of all pixels left of x
  // and above y.
  auto at = [w](int x, int y) {
    return static_cast<size_t>(y) * (static_cast<size_t>(w) + 1) + static_cast<size_t>(x);
  };
  for (int y = 0; y < h; ++y) {
    double row = 0;
    for (int x = 0; x < w; ++x) {
      row += grey[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      integral[at(x + 1, y + 1)] = integral[at(x + 1, y)] + row;
    }
  }
  // Window half-size: at least 4, otherwise the longest side over 24; a 1200 × 900 photo gives 50,
  // a 101 × 101 window.
  const int o = std::max(4, static_cast<int>(std::lround(std::max(w, h) / 24.0)));
  std::vector<uint8_t> ink(count, 0);
  for (int y = 0; y < h; ++y) {
    int ya = std::max(0, y - o), yb = std::min(h, y + o + 1);
    for (int x = 0; x < w; ++x) {
      int xa = std::max(0, x - o), xb = std::min(w, x + o + 1);
      double sum = integral[at(xb, yb)] - integral[at(xa, yb)] - integral[at(xb, ya)] + integral[at(xa, ya)];
      // The window is clipped at the edges, so the mean divides by the pixels actually inside it.
      double mean = sum / (static_cast<double>(xb - xa) * (yb - ya));
      float g = grey[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      // Ink needs both a darker-than-local step and an absolute limit: with a local mean of 180 a
      // pixel must be below 147.6; with a mean of 250 the limit of 200 decides.
      ink[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = g < 0.82 * mean && g < 200;
    }
  }
  // Minimum component size grows with the image: 4000 × 3000 pixels gives 300, small images use 6.
  const size_t minSize = std::max<size_t>(6, static_cast<size_t>(std::lround(static_cast<double>(count) / 40000.0)));
  auto comps = components(ink, w, h, minSize);
  if (comps.empty()) return {};
  std::vector<Component> kept;
  // A component wider or taller than 80% of the image is dropped before the caps and grouping.
  for (auto& c : comps)
    if (!(c.width() > 0.8 * w) && !(c.height() > 0.8 * h)) kept.push_back(std::move(c));
  // Noise makes thousands of specks; the largest are the writing.
  constexpr size_t kMaxComponents = 4 * kMaxPhotoSymbols;
  if (kept.size() > kMaxComponents) {
    std::vector<size_t> order(kept.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return kept[a].pixels.size() > kept[b].pixels.size(); });
    order.resize(kMaxComponents);
    // Sorting the kept indices again restores scan order, which the grouping below relies on,
    // since it only pairs a component with later ones.
    std::sort(order.begin(), order.end());
    std::vector<Component> largest;
    for (size_t i : order) largest.push_back(std::move(kept[i]));
    kept = std::move(largest);
  }
  std::vector<int> heights;
  for (const auto& c : kept) heights.push_back(c.height());
  std::sort(heights.begin(), heights.end());
  // ref is the height at the 75th percentile, e.g. the seventh smallest of 8; it sets the grouping
  // distances and is the size passed to classify.
  const double ref = heights.empty() ? 1.0 : heights[static_cast<size_t>(std::floor(0.75 * heights.size()))];

  // Greedy grouping: the bars of "=" and a dot over its stem belong together.
  std::vector<std::vector<const Component*>> groups;
  std::vector<char> assigned(kept.size(), 0);
  for (size_t i = 0; i < kept.size(); ++i) {
    if (assigned[i]) continue;
    assigned[i] = 1;
    std::vector<const Component*> g{&kept[i]};
    const Component& a = kept[i];
    for (size_t j = i + 1; j < kept.size(); ++j) {
      if (assigned[j]) continue;
      const Component& b = kept[j];
      double overlap = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
      double gap = std::max(a.y0, b.y0) - std::min(a.y1, b.y1);
      // A pair must overlap horizontally by at least half the narrower width and be at most 0.6
      // ref apart vertically; gap is negative when they overlap vertically.
      if (overlap < 0.5 * std::min(a.width(), b.width()) || gap > 0.6 * ref) continue;
      // Two flat parts of similar width, e.g. 30 and 20 (20 is at least 19.5), count as bars.
      bool bars = a.flat() && b.flat() && std::min(a.width(), b.width()) >= 0.65 * std::max(a.width(), b.width());
      bool smallA = std::max(a.width(), a.height()) < 0.2 * ref;
      bool smallB = std::max(b.width(), b.height()) < 0.2 * ref;
      // A dot pairs two non-flat parts where exactly one is smaller than 0.2 ref in both
      // directions, e.g. under 10 pixels when ref is 50.
      bool dot = !a.flat() && !b.flat() && smallA != smallB;
      // Each candidate is tested against the group's first component only, and joins the first
      // group that takes it; a group can gather more than two.
      if (bars || dot) {
        assigned[j] = 1;
        g.push_back(&b);
      }
    }
    groups.push_back(std::move(g));
  }
  // The same cap as for components, applied to groups by their total pixel count and again keeping
  // scan order.
  if (groups.size() > kMaxPhotoSymbols) {
    auto pixelsIn = [](const std::vector<const Component*>& g) {
      size_t n = 0;
      for (const auto* c : g) n += c->pixels.size();
      return n;
    };
    std::vector<size_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pixelsIn(groups[a]) > pixelsIn(groups[b]); });
    order.resize(kMaxPhotoSymbols);
    std::sort(order.begin(), order.end());
    std::vector<std::vector<const Component*>> largest;
    for (size_t i : order) largest.push_back(groups[i]);
    groups = std::move(largest);
  }

  std::vector<InkSymbol> symbols;
  for (const auto& g : groups) {
    InkBox box = boxOf(g);
    // Exactly two flat parts are taken as "=" with a fixed cost of 0.3 and not classified; any
    // other group goes to classify.
    if (g.size() == 2 && g[0]->flat() && g[1]->flat()) {
      InkSymbol eq;
      eq.label = "=";
      eq.cost = 0.3;
      eq.box = box;
      symbols.push_back(eq);
      continue;
    }
    // Components are not pen strokes, so templates of any stroke count compete.
    symbols.push_back(classify(farthestPointCloud(pixelsOf(g, w)), box, ref, templates, true));
  }
  return inkResult(std::move(symbols));
}

// The selection's corners are ordered and clamped to the image, the region is copied out row by
// row and read as its own image, and the symbol boxes are shifted back into full-image
// coordinates.
InkResult recognisePhotoRegion(const RgbaImage& image, const std::optional<PixelBox>& selection,
                               const std::vector<InkTemplate>& templates) {
  if (!selection || !image.data) return recognisePhoto(image, templates);
  PixelBox b{std::clamp(std::min(selection->x0, selection->x1), 0, image.width),
             std::clamp(std::min(selection->y0, selection->y1), 0, image.height),
             std::clamp(std::max(selection->x0, selection->x1), 0, image.width),
             std::clamp(std::max(selection->y0, selection->y1), 0, image.height)};
  const int w = b.x1 - b.x0, h = b.y1 - b.y0;
  // A tiny box is a tap or a slip, not a choice of what to read.
  if (w <= 12 || h <= 12) return recognisePhoto(image, templates);
  std::vector<uint8_t> part(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    std::copy_n(
        image.data + (static_cast<size_t>(b.y0 + y) * static_cast<size_t>(image.width) + static_cast<size_t>(b.x0)) * 4,
        static_cast<size_t>(w) * 4, part.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4);
  InkResult r = recognisePhoto(RgbaImage{part.data(), w, h}, templates);
  for (auto& s : r.symbols) {
    s.box.x0 += b.x0;
    s.box.x1 += b.x0;
    s.box.y0 += b.y0;
    s.box.y1 += b.y0;
  }
  return r;
}

std::optional<InkTemplate> glyphTemplate(const std::string& label, const RgbaImage& raster) {
  if (!raster.data || raster.width <= 0 || raster.height <= 0) return std::nullopt;
  const size_t count = static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height);
  std::vector<uint8_t> mask(count);
  // Only the red byte is read: a pixel below 128 is ink, so rasters must be dark on light.
  for (size_t i = 0; i < count; ++i) mask[i] = raster.data[4 * i] < 128;
  return templateFromMask(label, std::move(mask), raster.width, raster.height);
}

// Each stroke variant is drawn twice, with pens of 5 and 9 pixels, into a 128 × 128 mask; unit
// coordinates scale by 51.2 and shift by 12, so 0 to 1 maps to 12 to 63.2.
std::vector<InkTemplate> strokeRasterTemplates() {
  constexpr int kSize = 128;
  constexpr double kScale = 64 * 0.8, kOffset = 12;
  std::vector<InkTemplate> out;
  for (const auto& variant : strokeVariants()) {
    for (double pen : {5.0, 9.0}) {
      std::vector<uint8_t> mask(kSize * kSize, 0);
      const double r = pen / 2;
      auto stamp = [&](double cx, double cy) {
        for (int y = std::max(0, int(std::floor(cy - r))); y <= std::min(kSize - 1, int(std::ceil(cy + r))); ++y)
          for (int x = std::max(0, int(std::floor(cx - r))); x <= std::min(kSize - 1, int(std::ceil(cx + r))); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) mask[static_cast<size_t>(y * kSize + x)] = 1;
      };
      for (const auto& stroke : variant.strokes) {
        // A one-point stroke is a dot and is stamped once.
        if (stroke.size() == 1) stamp(kOffset + kScale * stroke[0].x, kOffset + kScale * stroke[0].y);
        for (size_t i = 1; i < stroke.size(); ++i) {
          double ax = kOffset + kScale * stroke[i - 1].x, ay = kOffset + kScale * stroke[i - 1].y;
          double bx = kOffset + kScale * stroke[i].x, by = kOffset + kScale * stroke[i].y;
          double len = std::hypot(bx - ax, by - ay);
          // Steps keep successive discs at most a quarter pen apart; a 20-pixel segment with a
          // 5-pixel pen takes 8 steps, 9 discs.
          int steps = std::max(1, static_cast<int>(std::ceil(len / (0.25 * pen))));
          for (int k = 0; k <= steps; ++k) {
            double t = static_cast<double>(k) / steps;
            stamp(ax + t * (bx - ax), ay + t * (by - ay));
          }
        }
      }
      if (auto t = templateFromMask(variant.label, std::move(mask), kSize, kSize)) out.push_back(std::move(*t));
    }
  }
  return out;
}

std::vector<InkTemplate> photoTemplates(std::vector<InkTemplate> glyphTemplates) {
  // The drawn templates are built on the first call only and appended after the glyph templates
  // given.
  static const std::vector<InkTemplate> drawn = strokeRasterTemplates();
  glyphTemplates.insert(glyphTemplates.end(), drawn.begin(), drawn.end());
  return glyphTemplates;
}

}  // namespace vellumo
