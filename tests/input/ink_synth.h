#pragma once
// Handwriting made from the stroke templates: placed, scaled, slanted and
// jittered like a hand would, with points as dense as a pad reports them.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "input/ink.h"

namespace vellumo::testing {

struct Hand {
  double size = 60;     // pixels per template unit
  double slant = 0;     // x shift per unit of height
  double jitter = 0;    // noise per point, as a share of the symbol's size
  double x = 0, y = 0;  // where the template's origin lands
};

// The strokes of a variant of `label` (index wraps) written by `hand`.
inline std::vector<InkStroke> writeSymbol(const std::string& label, size_t variant, const Hand& hand,
                                          std::mt19937& rng) {
  std::vector<const StrokeVariant*> mine;
  for (const auto& v : strokeVariants())
    if (v.label == label) mine.push_back(&v);
  std::vector<InkStroke> out;
  if (mine.empty()) return out;
  // Noise is relative to the symbol's own size, as a hand's wobble is.
  const auto& strokes = mine[variant % mine.size()]->strokes;
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const auto& s : strokes)
    for (const auto& p : s) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  std::normal_distribution<double> noise(0.0, hand.jitter * std::max(x1 - x0, y1 - y0));
  for (const auto& s : strokes) {
    InkStroke stroke;
    for (size_t i = 0; i < s.size(); ++i) {
      // Pads report many points between the template's corners.
      const InkPoint a = s[i];
      const InkPoint b = i + 1 < s.size() ? s[i + 1] : s[i];
      for (int k = 0; k < (i + 1 < s.size() ? 3 : 1); ++k) {
        double t = k / 3.0;
        double px = a.x + t * (b.x - a.x) + (hand.jitter > 0 ? noise(rng) : 0);
        double py = a.y + t * (b.y - a.y) + (hand.jitter > 0 ? noise(rng) : 0);
        stroke.push_back({hand.x + hand.size * (px + hand.slant * (1 - py)), hand.y + hand.size * py});
      }
    }
    out.push_back(stroke);
  }
  return out;
}

inline void append(std::vector<InkStroke>& line, const std::vector<InkStroke>& more) {
  line.insert(line.end(), more.begin(), more.end());
}

}  // namespace vellumo::testing
