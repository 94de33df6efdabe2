/*
 * Turns handwritten strokes into calculator text. Each stroke is cleaned and boxed, then a
 * cheapest-path search over the stroke order splits the strokes into runs of one to three
 * consecutive strokes. Each run is classified by matching its resampled, normalised point cloud
 * against templates built once from drawn stroke variants. A layout pass folds the chosen symbols
 * and their boxes into fractions, square roots and raised exponents, and canonicalLine settles the
 * final text. Cloud points keep their stroke index, so resampling never walks between strokes and
 * classification can count strokes.
 */
#include "input/ink.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>

namespace vellumo {

namespace {

double dist(double ax, double ay, double bx, double by) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}
double dist(const CloudPoint& a, const CloudPoint& b) { return dist(a.x, a.y, b.x, b.y); }

// Starts from an inverted infinite box so the first point sets all four edges; with no points the
// box stays inverted.
InkBox boxOf(const std::vector<InkStroke>& strokes) {
  InkBox b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const auto& s : strokes)
    for (const auto& p : s) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

InkBox unite(const InkBox& a, const InkBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

// Returns exactly n points spaced evenly along the drawn path; length only counts segments between
// points of the same stroke. For one stroke from (0,0) to (3,0) and n = 4, step is 1. The first
// segment yields (1,0), which is inserted so the remaining piece of length 2 yields (2,0), and the
// last piece yields (3,0).
Cloud resample(const Cloud& input, int n) {
  // With nothing to sample or no points wanted, the result is max(n, 0) default points.
  if (input.empty() || n <= 0) return Cloud(static_cast<size_t>(std::max(n, 0)), CloudPoint{});
  double length = 0;
  for (size_t i = 1; i < input.size(); ++i)
    if (input[i].s == input[i - 1].s) length += dist(input[i - 1], input[i]);
  // A cloud with no drawn length (one point, repeated points, or single-point strokes), or with an
  // infinite length, becomes n copies of its first point.
  if (length == 0 || input.size() < 2 || !std::isfinite(length)) return Cloud(static_cast<size_t>(n), input[0]);
  // n = 1 makes the step infinite, so only the first point is kept.
  const double step = length / (n - 1);
  // A copy, because points are inserted into it while it is walked.
  Cloud points = input;
  Cloud out{points[0]};
  out.reserve(static_cast<size_t>(n) + 1);
  double walked = 0;
  for (size_t i = 1; i < points.size() && out.size() < static_cast<size_t>(n); ++i) {
    // A pair spanning two strokes is skipped, but walked carries over, so the spacing continues
    // into the next stroke as if the two were joined.
    if (points[i].s != points[i - 1].s) continue;
    double d = dist(points[i - 1], points[i]);
    if (d > 0 && walked + d >= step) {
      double t = (step - walked) / d;
      CloudPoint q{points[i - 1].x + t * (points[i].x - points[i - 1].x),
                   points[i - 1].y + t * (points[i].y - points[i - 1].y), points[i].s};
      out.push_back(q);
      // The new point starts the next piece of this pair.
      points.insert(points.begin() + static_cast<long>(i), q);
      walked = 0;
    } else {
      walked += d;
    }
  }
  while (out.size() < static_cast<size_t>(n)) out.push_back(out.back());
  out.resize(static_cast<size_t>(n));
  return out;
}

// Moves the cloud's box to the origin and divides by its larger side, so the shape keeps its
// proportions inside a unit square; it then centres the points on their mean. A 2 by 1 box becomes
// 1 by 0.5 before centring, and a zero or NaN size keeps scale 1.
Cloud normalise(Cloud cloud) {
  if (cloud.empty()) return cloud;
  double x0 = cloud[0].x, x1 = x0, y0 = cloud[0].y, y1 = y0;
  for (const auto& p : cloud) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  double scale = std::max(x1 - x0, y1 - y0);
  if (!(scale > 0)) scale = 1;
  double mx = 0, my = 0;
  for (auto& p : cloud) {
    p.x = (p.x - x0) / scale;
    p.y = (p.y - y0) / scale;
    mx += p.x;
    my += p.y;
  }
  mx /= static_cast<double>(cloud.size());
  my /= static_cast<double>(cloud.size());
  for (auto& p : cloud) {
    p.x -= mx;
    p.y -= my;
  }
  return cloud;
}

namespace {

// Sums weighted distances of a greedy matching; stops once the sum reaches
// `bound`, since such a match can no longer be the best.
double greedyMatch(const Cloud& a, const Cloud& b, size_t start, double bound) {
  const size_t n = a.size();
  // Fixed room for 256 points, which is why cloudDistance refuses larger clouds.
  bool matched[256] = {};
  double sum = 0;
  size_t i = start;
  do {
    double best = std::numeric_limits<double>::infinity();
    size_t index = 0;
    // Finds the nearest point of b not yet matched, by squared distance; each point of b is used
    // at most once.
    for (size_t j = 0; j < n; ++j) {
      if (matched[j]) continue;
      double dx = a[i].x - b[j].x, dy = a[i].y - b[j].y;
      double d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        index = j;
      }
    }
    matched[index] = true;
    // The weight falls from 1 for the first point matched to 1/n for the last, so early matches,
    // made with the most choice, count most. With n = 4 the weights are 1, 0.75, 0.5 and 0.25.
    double weight = 1.0 - static_cast<double>((i - start + n) % n) / static_cast<double>(n);
    sum += weight * std::sqrt(best);
    if (sum >= bound) return sum;
    // Walks a cyclically from start, so each point of a is matched once.
    i = (i + 1) % n;
  } while (i != start);
  return sum;
}

}  // namespace

double cloudDistance(const Cloud& a, const Cloud& b) {
  return cloudDistance(a, b, std::numeric_limits<double>::infinity());
}

// Smallest greedy matching cost over several starting points, in both directions, because greedy
// matching is not symmetric. Starts are floor(sqrt(n)) apart, so 64 points give 8 starts and 16
// matchings. The result never exceeds bound; a value equal to bound means nothing cheaper was
// found. Empty, mismatched or oversized clouds give infinity.
double cloudDistance(const Cloud& a, const Cloud& b, double bound) {
  if (a.empty() || b.empty() || a.size() != b.size() || a.size() > 256) return std::numeric_limits<double>::infinity();
  const size_t n = a.size();
  const size_t step = std::max<size_t>(1, static_cast<size_t>(std::floor(std::sqrt(static_cast<double>(n)))));
  double best = bound;
  for (size_t start = 0; start < n; start += step) {
    // Passing the best so far as the bound lets each later matching stop as soon as it cannot win.
    best = std::min(best, greedyMatch(a, b, start, best));
    best = std::min(best, greedyMatch(b, a, start, best));
  }
  return best;
}

// Picks the template label nearest to the cloud and up to three runner-up labels. Flat single
// strokes and tiny marks are decided from their box alone, before any template is measured.
InkSymbol classify(const Cloud& cloud, const InkBox& box, double size, const std::vector<InkTemplate>& templates,
                   bool anyStrokeCount) {
  InkSymbol sym;
  sym.box = box;
  std::set<int> ids;
  // The cloud's stroke count is its number of distinct stroke indexes.
  for (const auto& p : cloud) ids.insert(p.s);
  const int strokes = static_cast<int>(ids.size());
  const double w = box.width(), h = box.height();
  // One stroke at most 22% as tall as it is wide, and wider than a quarter of the typical size, is
  // a bar. With size 1, a stroke 0.5 wide and 0.1 tall is "-".
  if (strokes == 1 && w >= 1e-9 && h < 0.22 * w && w > 0.25 * size) {
    sym.label = "-";
    sym.cost = 0.3;
    return sym;
  }
  // Anything whose larger side is under 18% of the typical size is a dot.
  if (std::max(w, h) < 0.18 * size) {
    sym.label = ".";
    sym.cost = 0.3;
    return sym;
  }
  // The best distance per label; a template is only measured as far as it
  // could still enter the four best labels (the answer and its alternatives).
  std::vector<std::pair<double, std::string>> labels;  // sorted by distance
  bool any = false;
  for (const auto& t : templates) {
    // Unless anyStrokeCount is set, only templates with the same number of strokes are compared.
    if (!anyStrokeCount && t.strokes != strokes) continue;
    any = true;
    auto own = std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.second == t.label; });
    // A template only matters if it beats the fourth best label or its own label's current
    // distance; cloudDistance stops early once it passes that bound.
    double bound = labels.size() >= 4 ? labels[3].first : std::numeric_limits<double>::infinity();
    if (own != labels.end()) bound = std::min(bound, own->first);
    double d = cloudDistance(cloud, t.cloud, bound);
    // A result equal to the bound was cut off or is no better, so it changes nothing.
    if (!(d < bound)) continue;
    if (own != labels.end()) own->first = d;
    else labels.emplace_back(d, t.label);
    // A label's distance only ever drops, and the list stays sorted so that labels[3] is the
    // fourth best.
    std::stable_sort(labels.begin(), labels.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  }
  // With no template of this stroke count, or none measured below infinity, the symbol is "?" and
  // keeps InkSymbol's default cost.
  if (!any || labels.empty()) {
    sym.label = "?";
    return sym;
  }
  sym.label = labels[0].second;
  sym.cost = labels[0].first;
  for (size_t k = 1; k < labels.size() && sym.alternatives.size() < 3; ++k)
    sym.alternatives.push_back(labels[k].second);
  return sym;
}

// A stroke reads as a square-root sign when it ends in a long top line running right and, before
// that line, dips to a low point near the left. Larger y is lower here, so b.y0 is the top edge.
bool isRadical(const InkStroke& stroke) {
  if (stroke.size() < 4) return false;
  InkBox b = boxOf({stroke});
  const double w = b.width(), h = b.height();
  if (!(w >= 0.8 * h)) return false;
  // The long top: the last run of points along the box's top edge.
  size_t r = stroke.size();
  while (r > 0 && stroke[r - 1].y <= b.y0 + 0.12 * h) --r;
  // If the stroke's last point is not near the top, the stroke does not finish along the top.
  if (r == stroke.size()) return false;
  // The top run must reach more than half the box's width to the right of its first point.
  if (stroke.back().x - stroke[r].x <= 0.5 * w) return false;
  // At least two points must come before the top run.
  if (r < 2) return false;
  size_t low = 0;
  // The lowest point is sought up to and including the first point of the top run. It must lie
  // below 60% of the height and within the left 40% of the width.
  for (size_t i = 0; i <= r && i < stroke.size(); ++i)
    if (stroke[i].y > stroke[low].y) low = i;
  return stroke[low].y > b.y0 + 0.6 * h && stroke[low].x < b.x0 + 0.4 * w;
}

// ---- stroke templates ----

namespace {

using Pts = std::vector<InkPoint>;

// Gives 17 points along an ellipse from angle a0 to a1 in degrees; an a1 below a0 traces the curve
// the other way.
Pts arc(double cx, double cy, double rx, double ry, double a0, double a1) {
  Pts p;
  for (int k = 0; k <= 16; ++k) {
    double a = (a0 + (a1 - a0) * k / 16.0) * std::numbers::pi / 180.0;
    p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return p;
}

// Joins the corners with straight pieces of about 12 points per unit of length, at least one point
// per piece; a piece of length 0.5 gets 6 points. Each corner appears only once.
Pts line(std::initializer_list<InkPoint> corners) {
  Pts p;
  std::vector<InkPoint> c(corners);
  if (c.empty()) return p;
  p.push_back(c[0]);
  for (size_t i = 1; i < c.size(); ++i) {
    double len = dist(c[i - 1].x, c[i - 1].y, c[i].x, c[i].y);
    int steps = std::max(1, static_cast<int>(std::lround(12 * len)));
    for (int k = 1; k <= steps; ++k) {
      double t = static_cast<double>(k) / steps;
      p.push_back({c[i - 1].x + t * (c[i].x - c[i - 1].x), c[i - 1].y + t * (c[i].y - c[i - 1].y)});
    }
  }
  return p;
}

// Concatenates the parts into one stroke, so a joined figure counts as a single stroke.
Pts join(std::initializer_list<Pts> parts) {
  Pts p;
  for (const auto& part : parts) p.insert(p.end(), part.begin(), part.end());
  return p;
}

// Each add gives one way of writing a label as one point list per pen stroke, in a unit box where
// y grows downward. A label may have several variants with different stroke counts.
std::vector<StrokeVariant> buildVariants() {
  std::vector<StrokeVariant> v;
  auto add = [&v](const char* label, std::vector<InkStroke> strokes) { v.push_back({label, std::move(strokes)}); };
  add("0", {arc(.3, .5, .3, .5, -90, 270)});
  add("1", {line({{.1, 0}, {.1, 1}})});
  add("1", {line({{0, .2}, {.15, 0}, {.15, 1}})});
  add("1", {line({{0, .2}, {.15, 0}, {.15, 1}}), line({{0, 1}, {.3, 1}})});
  add("2", {join({arc(.3, .3, .3, .3, 200, 360), line({{.6, .3}, {0, 1}, {.65, 1}})})});
  add("3", {join({arc(.28, .25, .28, .25, 200, 450), arc(.28, .75, .32, .25, 270, 520)})});
  add("4", {line({{.45, 1}, {.45, 0}, {0, .7}, {.6, .7}})});
  add("4", {line({{.1, 0}, {0, .6}, {.6, .6}}), line({{.45, .25}, {.45, 1}})});
  add("5", {join({line({{.55, 0}, {.08, 0}, {.05, .45}}), arc(.3, .7, .3, .3, 230, 500)})});
  add("5", {join({line({{.08, 0}, {.05, .45}}), arc(.3, .7, .3, .3, 230, 500)}), line({{.08, 0}, {.55, 0}})});
  add("6", {join({arc(.6, .5, .55, .5, 280, 180), arc(.32, .72, .28, .28, 180, 540)})});
  add("7", {line({{0, 0}, {.6, 0}, {.2, 1}})});
  add("7", {line({{0, 0}, {.6, 0}, {.2, 1}}), line({{.15, .5}, {.5, .5}})});
  add("8", {join({arc(.3, .25, .25, .25, 90, 450), arc(.3, .75, .3, .25, -90, 270)})});
  add("9", {join({arc(.3, .28, .3, .28, 0, 360), line({{.6, .28}, {.55, 1}})})});
  add("x", {line({{0, 0}, {.6, .6}}), line({{.6, 0}, {0, .6}})});
  add("x", {join({arc(.15, .3, .15, .3, 270, 450), arc(.45, .3, .15, .3, 270, 90)}), line({{.05, .6}, {.55, 0}})});
  add("y", {line({{0, 0}, {.3, .45}}), line({{.6, 0}, {.1, 1}})});
  add("y", {join({line({{0, 0}, {.05, .35}}), arc(.2, .35, .15, .15, 180, 0), line({{.35, .35}, {.4, 0}, {.4, .8}}),
                  arc(.25, .8, .15, .2, 0, 160)})});
  add("a", {join({arc(.25, .3, .25, .3, 330, 370), line({{.5, 0}, {.5, .6}})})});
  add("b", {join({line({{0, 0}, {0, 1}}), arc(.25, .75, .25, .25, 180, 540)})});
  add("n", {join({line({{0, .6}, {0, 0}}), arc(.2, .15, .2, .15, 180, 360), line({{.4, .15}, {.4, .6}})})});
  add("t", {line({{.2, 0}, {.2, .9}, {.35, 1}}), line({{0, .3}, {.4, .3}})});
  add("e", {join({line({{0, .3}, {.5, .3}}), arc(.25, .3, .25, .3, 0, 320)})});
  add("+", {line({{0, .5}, {1, .5}}), line({{.5, 0}, {.5, 1}})});
  add("-", {line({{0, 0}, {1, 0}})});
  add("=", {line({{0, 0}, {1, 0}}), line({{0, .5}, {1, .5}})});
  add("(", {arc(.5, .5, .5, .5, 240, 120)});
  add(")", {arc(0, .5, .5, .5, -60, 60)});
  add("/", {line({{.5, 0}, {0, 1}})});
  add("√", {line({{0, .6}, {.15, .5}, {.35, 1}, {.55, 0}, {1.6, 0}})});
  add("π", {line({{0, .1}, {1, 0}}), line({{.3, .05}, {.25, 1}}), line({{.7, .03}, {.75, 1}})});
  add("<", {line({{.5, 0}, {0, .4}, {.5, .8}})});
  add(">", {line({{0, 0}, {.5, .4}, {0, .8}})});
  // Lower-case letters without ascenders sit low in a line.
  for (auto& variant : v) {
    if (variant.label != "x" && variant.label != "y" && variant.label != "a" && variant.label != "n" &&
        variant.label != "e")
      continue;
    for (auto& s : variant.strokes)
      for (auto& p : s) p.y += 0.4;
  }
  return v;
}

}  // namespace

// Built on first use and then kept; a function-local static is initialised only once, even with
// several threads.
const std::vector<StrokeVariant>& strokeVariants() {
  static const std::vector<StrokeVariant> v = buildVariants();
  return v;
}

// Flattens strokes into one cloud tagged by stroke index, resamples it to the default point count
// and normalises it. Templates and ink get the same treatment, so their clouds can be compared
// point for point.
Cloud cloudOfStrokes(const std::vector<InkStroke>& strokes) {
  Cloud flat;
  for (size_t i = 0; i < strokes.size(); ++i)
    for (const auto& p : strokes[i]) flat.push_back({p.x, p.y, static_cast<int>(i)});
  return normalise(resample(flat));
}

// Template clouds are computed once on first use. Each keeps its label and the variant's stroke
// count, which classify compares with the ink's stroke count.
const std::vector<InkTemplate>& strokeTemplates() {
  static const std::vector<InkTemplate> t = [] {
    std::vector<InkTemplate> out;
    for (const auto& v : strokeVariants())
      out.push_back({v.label, cloudOfStrokes(v.strokes), static_cast<int>(v.strokes.size())});
    return out;
  }();
  return t;
}

// ---- segmentation ----

namespace {

// Two strokes belong together when their boxes touch after each is grown by 20% of the largest
// side among them, or of 0.3 of the typical size if that is larger. They also belong together when
// one stands above the other with horizontal overlap over half the narrower width and a vertical
// gap under 0.6 of the size. With size 1 and two boxes no larger than 0.5, the margin is 0.1.
bool related(const InkBox& a, const InkBox& b, double size) {
  double grow = 0.2 * std::max({a.height(), b.height(), a.width(), b.width(), 0.3 * size});
  bool overlap = a.x0 - grow <= b.x1 + grow && b.x0 - grow <= a.x1 + grow && a.y0 - grow <= b.y1 + grow &&
                 b.y0 - grow <= a.y1 + grow;
  if (overlap) return true;
  double xOverlap = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  double yGap = std::max(a.y0, b.y0) - std::min(a.y1, b.y1);
  return xOverlap > 0.5 * std::min(a.width(), b.width()) && yGap < 0.6 * size;
}

// Returns the upper middle value for an even count, so {1, 2, 3, 4} gives 3; an empty list gives
// 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A symbol of several strokes must match its template at least this well.
// A cloud is scaled by its larger side, so an "x" written a little taller than
// wide already costs more than 1 against the square template; 1.5 keeps such
// hands, while a bar and the digit under it (a fraction) do not pass for an x.
constexpr double kGroupCostLimit = 1.5;

bool finitePoint(const InkPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

InkResult recogniseStrokes(const std::vector<InkStroke>& strokes) {
  return recogniseStrokes(strokes, strokeTemplates());
}

// Drops non-finite points and strokes left empty, keeping at most kMaxInkStrokes strokes, and
// takes the median of each stroke's larger side as the typical symbol size. best[e] holds the
// cheapest reading of the first e strokes and where its last symbol starts.
InkResult recogniseStrokes(const std::vector<InkStroke>& input, const std::vector<InkTemplate>& templates) {
  std::vector<InkStroke> strokes;
  for (const auto& s : input) {
    // The cap counts kept strokes, so dropped empty strokes do not use it up.
    if (strokes.size() >= kMaxInkStrokes) break;
    InkStroke kept;
    for (const auto& p : s)
      if (finitePoint(p)) kept.push_back(p);
    if (!kept.empty()) strokes.push_back(std::move(kept));
  }
  const size_t n = strokes.size();
  if (n == 0) return {};
  std::vector<InkBox> boxes;
  std::vector<double> sides;
  std::vector<char> radical;
  for (const auto& s : strokes) {
    radical.push_back(isRadical(s));
    boxes.push_back(boxOf({s}));
    sides.push_back(std::max(boxes.back().width(), boxes.back().height()));
  }
  double size = median(sides);
  // Strokes that are all single points give size 0, which becomes 1.
  if (!(size > 0)) size = 1;

  struct Best {
    double cost = std::numeric_limits<double>::infinity();
    size_t from = 0;
    InkSymbol symbol;
  };
  std::vector<Best> best(n + 1);
  best[0].cost = 0;
  for (size_t e = 1; e <= n; ++e) {
    // A symbol covers one to three consecutive strokes ending at e.
    for (size_t i = 1; i <= std::min<size_t>(3, e); ++i) {
      const size_t from = e - i;
      if (!std::isfinite(best[from].cost)) continue;
      if (i > 1) {
        // A radical's long top reaches over its radicand; it never joins another symbol.
        bool withRadical = false;
        for (size_t a = from; a < e; ++a) withRadical = withRadical || radical[a];
        if (withRadical) continue;
        // Each stroke in the group must be related to at least one other stroke in it.
        bool connected = true;
        for (size_t a = from; a < e && connected; ++a) {
          bool any = false;
          for (size_t b = from; b < e && !any; ++b) any = a != b && related(boxes[a], boxes[b], size);
          connected = any;
        }
        if (!connected) continue;
      }
      std::vector<InkStroke> group(strokes.begin() + static_cast<long>(from), strokes.begin() + static_cast<long>(e));
      InkBox box = boxOf(group);
      InkSymbol sym;
      // A lone radical stroke is taken as √ without consulting the templates.
      if (i == 1 && radical[from]) {
        sym.label = "√";
        sym.cost = 0.3;
        sym.box = box;
      } else {
        sym = classify(cloudOfStrokes(group), box, size, templates);
      }
      // A group of several strokes must match well; a single stroke is always kept.
      if (i > 1 && !(sym.cost <= kGroupCostLimit)) continue;
      // Each symbol adds 0.5 to its match cost. Two strokes at 0.4 each read apart cost 1.8, while
      // the same two read as one symbol at 0.6 cost 1.1 and win.
      double cost = best[from].cost + sym.cost + 0.5;
      // A stroke nothing matches still ends the line as "?", so the rest is kept.
      if (!std::isfinite(sym.cost)) cost = best[from].cost + 1e6;
      // Single strokes are never refused, so every best[e] ends with a finite cost and the walk
      // back from n always reaches 0.
      if (cost < best[e].cost) best[e] = {cost, from, std::move(sym)};
    }
  }
  std::vector<InkSymbol> symbols;
  // Follows the from links back to 0, collecting the symbols last first.
  for (size_t e = n; e > 0; e = best[e].from) symbols.push_back(best[e].symbol);
  std::reverse(symbols.begin(), symbols.end());
  return inkResult(std::move(symbols));
}

// ---- layout ----

namespace {

// A layout item is either one recognised symbol or a group already turned into text, such as a
// fraction or a root; only its box is used for placement.
struct Item {
  bool group = false;
  std::string label;  // a symbol's label
  std::string text;   // a group's calculator text
  InkBox box;
  double cx() const { return (box.x0 + box.x1) / 2; }
  double cy() const { return (box.y0 + box.y1) / 2; }
  bool isSym(const char* l) const { return !group && label == l; }
};

std::string layout(std::vector<Item> items);

// Text for an item, with √ and π written as sqrt and pi.
std::string written(const Item& it) {
  if (it.group) return it.text;
  if (it.label == "√") return "sqrt";
  if (it.label == "π") return "pi";
  return it.label;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Minus, plus, equals, comparisons and dots neither take an exponent nor become one.
bool noScript(const Item& it) {
  for (const char* l : {"-", "=", "+", "<", ">", "."})
    if (it.isSym(l)) return true;
  return false;
}

// parts must not be empty; the group's box covers all of them.
Item groupOf(std::string text, const std::vector<Item>& parts) {
  Item g;
  g.group = true;
  g.text = std::move(text);
  g.box = parts[0].box;
  for (const auto& p : parts) g.box = unite(g.box, p.box);
  return g;
}

// Folds the widest bar with items both above and below it into one "(num)/(den)" group, laying out
// each side on its own, one fraction per call. An item belongs to the fraction when its centre
// lies within the bar's x range and above its top or below its bottom. Widest first means an outer
// bar claims a smaller fraction inside its numerator, which the recursive layout then folds.
bool takeFraction(std::vector<Item>& items) {
  std::vector<size_t> bars;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].isSym("-")) bars.push_back(i);
  std::stable_sort(bars.begin(), bars.end(),
                   [&](size_t a, size_t b) { return items[a].box.width() > items[b].box.width(); });
  for (size_t bi : bars) {
    const Item bar = items[bi];
    std::vector<Item> num, den, rest;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i == bi) continue;
      const Item& it = items[i];
      // A radical reaching above and below the bar holds the fraction; it is not part of it.
      bool encloses = it.isSym("√") && it.box.y0 < bar.box.y0 && it.box.y1 > bar.box.y1;
      bool under = !encloses && it.cx() >= bar.box.x0 && it.cx() <= bar.box.x1;
      if (under && it.cy() < bar.box.y0) num.push_back(it);
      else if (under && it.cy() > bar.box.y1) den.push_back(it);
      else rest.push_back(it);
    }
    // A bar with nothing above or nothing below stays a minus sign.
    if (num.empty() || den.empty()) continue;
    std::vector<Item> all = num;
    all.insert(all.end(), den.begin(), den.end());
    all.push_back(bar);
    rest.push_back(groupOf("(" + layout(num) + ")/(" + layout(den) + ")", all));
    items = std::move(rest);
    return true;
  }
  return false;
}

// Folds the first √ into "sqrt(...)" together with each item whose centre lies from 30% into the
// sign's width to just past its right edge. The margin past the edge is 5% of the median height m,
// and the radicand may be empty.
bool takeRoot(std::vector<Item>& items, double m) {
  for (size_t ri = 0; ri < items.size(); ++ri) {
    if (!items[ri].isSym("√")) continue;
    const Item root = items[ri];
    std::vector<Item> radicand, rest;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i == ri) continue;
      const Item& it = items[i];
      if (it.cx() >= root.box.x0 + 0.3 * root.box.width() && it.cx() <= root.box.x1 + 0.05 * m) radicand.push_back(it);
      else rest.push_back(it);
    }
    std::vector<Item> all = radicand;
    all.push_back(root);
    rest.push_back(groupOf("sqrt(" + layout(radicand) + ")", all));
    items = std::move(rest);
    return true;
  }
  return false;
}

// Folds fractions and roots until neither applies, then reads the items left to right by their
// left edges and attaches any raised items after a base as its exponent. m is the median height of
// items other than bars, dots and equals, so flat marks do not shrink it.
std::string layout(std::vector<Item> items) {
  if (items.empty()) return "";
  for (;;) {
    std::vector<double> heights;
    for (const auto& it : items)
      if (!it.isSym("-") && !it.isSym(".") && !it.isSym("=")) heights.push_back(it.box.height());
    const double m = heights.empty() ? items[0].box.height() : median(heights);
    // Each pass folds a fraction before a root. The items a fold takes in are laid out
    // recursively, which also folds any root or fraction among them.
    if (takeFraction(items)) continue;
    if (takeRoot(items, m)) continue;
    // Groups are never "-" or "√", and every fold removes at least one such symbol, so the loop
    // ends.
    break;
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.box.x0 < b.box.x0; });
  std::string out;
  // Neighbouring letters are written apart so they read as a product, not one longer name.
  auto append = [&out](const std::string& piece) {
    // So "x" followed by "y" gives "x y", while "2x" and "x2" stay joined. A group such as
    // "sqrt(...)" after a letter is spaced too, since it begins with a letter.
    if (!out.empty() && !piece.empty() && isLetter(out.back()) && isLetter(piece.front())) out += ' ';
    out += piece;
  };
  size_t i = 0;
  while (i < items.size()) {
    const Item& base = items[i];
    append(written(base));
    size_t j = i + 1;
    std::vector<Item> run;
    while (j < items.size()) {
      const Item& it = items[j];
      // An item is raised when its bottom is above the base's vertical middle and it is less than
      // 1.1 times as tall. With the base spanning y 0.4 to 1.0, a "2" from 0 to 0.3 ends above 0.7
      // and becomes "^(2)".
      bool raised = !noScript(base) && !noScript(it) && it.box.y1 < base.box.y0 + 0.5 * base.box.height() &&
                    it.box.height() < 1.1 * base.box.height();
      // The first item that is not raised ends the run and becomes the next base.
      if (!raised) break;
      run.push_back(it);
      ++j;
    }
    // The exponent run is laid out on its own, so it may carry exponents of its own.
    if (!run.empty()) out += "^(" + layout(run) + ")";
    i = j;
  }
  return out;
}

}  // namespace

// Each symbol starts as a plain item with its label and box.
std::string symbolsToText(const std::vector<InkSymbol>& symbols) {
  std::vector<Item> items;
  for (const auto& s : symbols) {
    Item it;
    it.label = s.label;
    it.box = s.box;
    items.push_back(it);
  }
  return layout(std::move(items));
}

// The symbols are kept alongside the text; text and ok come from canonicalLine applied to the
// laid-out line.
InkResult inkResult(std::vector<InkSymbol> symbols) {
  InkResult r;
  LineText line = canonicalLine(symbolsToText(symbols));
  r.text = line.text;
  r.ok = line.ok;
  r.symbols = std::move(symbols);
  return r;
}

}  // namespace vellumo
