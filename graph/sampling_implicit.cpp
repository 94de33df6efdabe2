// Implicit curves and regions: marching squares, the interval-checked tracer, segments chained into runs.
#include "graph/sampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "graph/sampling_detail.h"

namespace vellumo {
using namespace sampling_detail;
namespace {

// Marching squares in one square cell with corner values a (top left), b (top
// right), d (bottom right), h (bottom left) and centre value m for saddles.
void marchCell(double x0, double y0, double c, double a, double b, double d, double h, double m,
               std::vector<double>& segs) {
  int index = 8 * (a > 0) + 4 * (b > 0) + 2 * (d > 0) + (h > 0);
  if (index == 0 || index == 15) return;
  auto u = [](double p, double q) { return p == q ? 0.5 : p / (p - q); };
  const double T[2] = {x0 + u(a, b) * c, y0};
  const double R[2] = {x0 + c, y0 + u(b, d) * c};
  const double B[2] = {x0 + u(h, d) * c, y0 + c};
  const double Lp[2] = {x0, y0 + u(a, h) * c};
  auto seg = [&](const double* p, const double* q) { segs.insert(segs.end(), {p[0], p[1], q[0], q[1]}); };
  switch (index) {
    case 1:
    case 14:
      seg(Lp, B);
      break;
    case 2:
    case 13:
      seg(B, R);
      break;
    case 3:
    case 12:
      seg(Lp, R);
      break;
    case 4:
    case 11:
      seg(T, R);
      break;
    case 6:
    case 9:
      seg(T, B);
      break;
    case 7:
    case 8:
      seg(Lp, T);
      break;
    case 5:
      if (m > 0) {
        seg(Lp, T);
        seg(B, R);
      } else {
        seg(Lp, B);
        seg(T, R);
      }
      break;
    case 10:
      if (m > 0) {
        seg(Lp, B);
        seg(T, R);
      } else {
        seg(Lp, T);
        seg(B, R);
      }
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<double> implicitSegments(const Fn2& f, const Viewport& view, double c, const Mask& mask,
                                     const RowFn2& row) {
  std::vector<double> segs;
  if (!(c > 0) || !(view.width > 0) || !(view.height > 0)) return segs;
  const long cols = static_cast<long>(std::ceil(view.width / c)) + 1;
  const long rows = static_cast<long>(std::ceil(view.height / c)) + 1;
  if (cols * rows > 20'000'000) return segs;
  std::vector<double> g(static_cast<size_t>(cols * rows));
  std::vector<double> xs(static_cast<size_t>(cols));
  for (long k = 0; k < cols; ++k) xs[k] = worldAt(view, k * c, 0).x;
  for (long r = 0; r < rows; ++r) {
    double wy = worldAt(view, 0, r * c).y;
    if (row) row(xs.data(), wy, &g[r * cols], static_cast<size_t>(cols));
    else
      for (long k = 0; k < cols; ++k) g[r * cols + k] = f(xs[k], wy);
  }
  for (long r = 0; r + 1 < rows; ++r) {
    for (long k = 0; k + 1 < cols; ++k) {
      double a = g[r * cols + k], b = g[r * cols + k + 1];
      double d = g[(r + 1) * cols + k + 1], h = g[(r + 1) * cols + k];
      if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(d) || !std::isfinite(h)) continue;
      int index = 8 * (a > 0) + 4 * (b > 0) + 2 * (d > 0) + (h > 0);
      if (index == 0 || index == 15) continue;
      double x0 = k * c, y0 = r * c;
      WorldPoint centre = worldAt(view, x0 + c / 2, y0 + c / 2);
      if (mask && !mask(centre.x, centre.y, kNaN)) continue;
      double m = f(centre.x, centre.y);
      double biggest = std::max({std::fabs(a), std::fabs(b), std::fabs(d), std::fabs(h)});
      if (!std::isfinite(m) || std::fabs(m) > 1.5 * biggest) continue;
      marchCell(x0, y0, c, a, b, d, h, m, segs);
    }
  }
  return segs;
}

std::vector<double> inequalityCells(const Fn2& f, const std::string& op, const Viewport& view, double c,
                                    const Mask& mask) {
  std::vector<double> rects;
  if (op == "=" || !(c > 0) || view.width / c * view.height / c > 2e7) return rects;
  auto test = [&](double v) {
    if (op == "<") return v < 0;
    if (op == "<=") return v <= 0;
    if (op == ">") return v > 0;
    if (op == ">=") return v >= 0;
    return false;
  };
  for (double y = 0; y < view.height; y += c) {
    double wy = worldAt(view, 0, y + c / 2).y;
    bool inRun = false;
    double start = 0;
    for (double x = 0; x <= view.width; x += c) {
      bool holds = false;
      if (x < view.width) {
        double wx = worldAt(view, x + c / 2, 0).x;
        holds = test(f(wx, wy)) && (!mask || mask(wx, wy, kNaN));
      }
      if (holds && !inRun) {
        inRun = true;
        start = x;
      } else if (!holds && inRun) {
        inRun = false;
        rects.insert(rects.end(), {start, y, x - start, c});
      }
    }
    // The column at the right edge always fails; a step that overshoots it closes the run here.
    if (inRun) rects.insert(rects.end(), {start, y, view.width - start, c});
  }
  return rects;
}

namespace {

class ImplicitTracer {
 public:
  ImplicitTracer(const Fn2& f, const IntervalFn2& fi, const Viewport& view, double cell, const Mask& mask,
                 const RowFn2& row)
      : f_(f), fi_(fi), row_(row), view_(view), c_(cell), mask_(mask) {
    cols_ = static_cast<long>(std::ceil(view.width / cell)) + 1;
    rows_ = static_cast<long>(std::ceil(view.height / cell)) + 1;
    // The grid is read only where known_ is set: left unfilled, as filling it was a twentieth
    // of tracing a circle.
    grid_ = std::make_unique<double[]>(static_cast<size_t>(cols_ * rows_));
    known_.assign(static_cast<size_t>(cols_ * rows_), 0);
  }

  double wx(double px) const { return worldAt(view_, px, 0).x; }
  double wy(double py) const { return worldAt(view_, 0, py).y; }
  IntervalValue box(double x0, double y0, double x1, double y1) const {
    double a = wx(x0), b = wx(x1), p = wy(y0), q = wy(y1);
    return fi_(Interval{std::min(a, b), std::max(a, b)}, Interval{std::min(p, q), std::max(p, q)});
  }
  static bool excluded(const IntervalValue& iv) { return !iv.some || (iv.all && (iv.lo > 0 || iv.hi < 0)); }
  double corner(long r, long k) {
    size_t i = static_cast<size_t>(r * cols_ + k);
    if (!known_[i]) {
      grid_[i] = f_(wx(k * c_), wy(r * c_));
      known_[i] = 1;
    }
    return grid_[i];
  }
  double at(double px, double py) const { return f_(wx(px), wy(py)); }
  bool allowed(double px, double py) const {
    if (!mask_) return true;
    WorldPoint p = worldAt(view_, px, py);
    return mask_(p.x, p.y, kNaN);
  }

  // The interval search finds the cells first; their grid corners are then evaluated a row at
  // a time, and the cells are traced in the order they were found.
  void run() {
    const long block = 16;
    for (long r = 0; r + 1 < rows_; r += block)
      for (long k = 0; k + 1 < cols_; k += block) visit(r, k, block);
    if (row_) fillCorners();
    for (const auto& [r, k, iv] : leaves_) leaf(r, k, iv);
  }

  void fillCorners() {
    // Marked first (2: wanted) and listed, then gathered row by row in column order: sorting
    // the list is far cheaper than scanning the whole grid for the marks.
    std::vector<size_t> wanted;
    for (const auto& [r, k, iv] : leaves_) {
      if (!(iv.all && iv.cont)) continue;
      for (long dr = 0; dr < 2; ++dr)
        for (long dk = 0; dk < 2; ++dk) {
          size_t at = static_cast<size_t>((r + dr) * cols_ + k + dk);
          if (known_[at] == 2) continue;
          known_[at] = 2;
          wanted.push_back(at);
        }
    }
    std::sort(wanted.begin(), wanted.end());
    std::vector<double> xs, out;
    const size_t cols = static_cast<size_t>(cols_);
    for (size_t from = 0; from < wanted.size();) {
      const size_t r = wanted[from] / cols;
      size_t to = from;
      while (to < wanted.size() && wanted[to] / cols == r) ++to;
      const size_t n = to - from;
      xs.resize(n);
      out.resize(n);
      for (size_t i = 0; i < n; ++i) xs[i] = wx(static_cast<double>(static_cast<long>(wanted[from + i] % cols)) * c_);
      row_(xs.data(), wy(static_cast<double>(static_cast<long>(r)) * c_), out.data(), n);
      for (size_t i = 0; i < n; ++i) {
        grid_[wanted[from + i]] = out[i];
        known_[wanted[from + i]] = 1;
      }
      from = to;
    }
  }

  // A square of n × n cells at row r, column k.
  void visit(long r, long k, long n) {
    long r1 = std::min(r + n, rows_ - 1), k1 = std::min(k + n, cols_ - 1);
    if (r >= r1 || k >= k1) return;
    IntervalValue iv = box(k * c_, r * c_, k1 * c_, r1 * c_);
    if (excluded(iv)) return;
    if (n == 1) {
      leaves_.push_back({r, k, iv});
      return;
    }
    long h = n / 2;
    visit(r, k, h);
    visit(r, k + h, h);
    visit(r + h, k, h);
    visit(r + h, k + h, h);
  }

  void leaf(long r, long k, const IntervalValue& iv) {
    double x0 = k * c_, y0 = r * c_;
    if (!allowed(x0 + c_ / 2, y0 + c_ / 2)) return;
    if (iv.all && iv.cont) {
      double a = corner(r, k), b = corner(r, k + 1), d = corner(r + 1, k + 1), h = corner(r + 1, k);
      if (crosses(x0, y0, c_, a, b, d, h)) {
        marchCell(x0, y0, c_, a, b, d, h, at(x0 + c_ / 2, y0 + c_ / 2), segs_);
        return;
      }
    }
    // No sign change that can be trusted at this size: look closer, for thin
    // parts, single solution points, and the curve beside a pole or jump. Dense
    // pictures get a bounded share of this search.
    bool smooth = iv.all && iv.cont;
    if (smooth && fineCalls_ > kFineBudget) return;
    if (!smooth && fineCalls_ > 4 * kFineBudget) return;  // beside poles: nothing rather than a stall
    fine(x0, y0, c_, 0);
  }

  // A real crossing has values of both signs; corners that are exactly 0 with
  // one sign around them are touching points, kept as such.
  bool crosses(double x0, double y0, double s, double a, double b, double d, double h) {
    bool pos = a > 0 || b > 0 || d > 0 || h > 0, neg = a < 0 || b < 0 || d < 0 || h < 0;
    if (pos && neg) return true;
    const double v[4] = {a, b, d, h}, xs[4] = {x0, x0 + s, x0 + s, x0}, ys[4] = {y0, y0, y0 + s, y0 + s};
    for (int i = 0; i < 4; ++i)
      if (v[i] == 0) touches_.push_back({xs[i], ys[i]});
    return false;
  }

  void fine(double x0, double y0, double s, int depth) {
    ++fineCalls_;
    IntervalValue iv = box(x0, y0, x0 + s, y0 + s);
    if (excluded(iv)) return;
    // Beside a pole or jump cells shrink to half a pixel; elsewhere a pixel is enough.
    double smallest = (iv.all && iv.cont) ? 1 : 0.5;
    if (s > smallest && depth < 6) {
      double h = s / 2;
      fine(x0, y0, h, depth + 1);
      fine(x0 + h, y0, h, depth + 1);
      fine(x0, y0 + h, h, depth + 1);
      fine(x0 + h, y0 + h, h, depth + 1);
      return;
    }
    // A sign change here is real only where f is proved continuous: poles and jumps change sign too.
    if (!(iv.all && iv.cont)) return;
    double a = at(x0, y0), b = at(x0 + s, y0), d = at(x0 + s, y0 + s), h = at(x0, y0 + s);
    double m = at(x0 + s / 2, y0 + s / 2);
    if (crosses(x0, y0, s, a, b, d, h)) {
      marchCell(x0, y0, s, a, b, d, h, m, segs_);
      return;
    }
    if (m == 0) {
      touches_.push_back({x0 + s / 2, y0 + s / 2});
      return;
    }
    // The same sign all round: a zero can only be a touching point, where |f| has a
    // minimum inside; search for it.
    double vals[5] = {std::fabs(a), std::fabs(b), std::fabs(d), std::fabs(h), std::fabs(m)};
    const double xs[5] = {x0, x0 + s, x0 + s, x0, x0 + s / 2}, ys[5] = {y0, y0, y0 + s, y0 + s, y0 + s / 2};
    int at0 = static_cast<int>(std::min_element(vals, vals + 5) - vals);
    double top = *std::max_element(vals, vals + 5);
    if (!(vals[at0] < 0.25 * top)) return;
    double px = xs[at0], py = ys[at0], best = vals[at0], stepPx = s / 4;
    for (int i = 0; i < 48 && best > 0 && stepPx > 1e-9 * s; ++i) {
      bool moved = false;
      const double dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& dv : dirs) {
        double qx = std::clamp(px + dv[0] * stepPx, x0, x0 + s), qy = std::clamp(py + dv[1] * stepPx, y0, y0 + s);
        double v = std::fabs(at(qx, qy));
        if (v < best) {
          best = v;
          px = qx;
          py = qy;
          moved = true;
        }
      }
      if (!moved) stepPx /= 2;
    }
    double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(d), std::fabs(h)});
    if (best <= 1e-9 * scale) touches_.push_back({px, py});
  }

  ImplicitCurve finish() {
    ImplicitCurve out;
    // A zero exactly on a grid corner where the curve also crosses is part of that
    // curve, not a touching point.
    if (!touches_.empty() && !segs_.empty()) {
      // Rounded end points, sorted; a touching point is on the curve when one lies in the 3 × 3
      // pixels around its own (a tree of them cost a tenth of tracing a circle).
      using Key = std::pair<long long, long long>;
      std::vector<Key> ends;
      ends.reserve(segs_.size() / 2);
      for (size_t i = 0; i + 1 < segs_.size(); i += 2)
        ends.push_back({std::llround(segs_[i]), std::llround(segs_[i + 1])});
      std::sort(ends.begin(), ends.end());
      std::vector<Pt2> kept;
      for (const auto& t : touches_) {
        const long long tx = std::llround(t.x), ty = std::llround(t.y);
        bool onCurve = false;
        for (long long dx = -1; dx <= 1 && !onCurve; ++dx) {
          auto it = std::lower_bound(ends.begin(), ends.end(), Key{tx + dx, ty - 1});
          onCurve = it != ends.end() && it->first == tx + dx && it->second <= ty + 1;
        }
        if (!onCurve) kept.push_back(t);
      }
      touches_ = std::move(kept);
    }
    out.segs = std::move(segs_);
    // Touching points next to each other trace a curve; a group that fits in a
    // couple of pixels is one solution point, drawn as a dot.
    const size_t n = std::min<size_t>(touches_.size(), 4000);
    std::vector<size_t> group(n);
    for (size_t i = 0; i < n; ++i) group[i] = i;
    std::function<size_t(size_t)> root = [&](size_t i) { return group[i] == i ? i : group[i] = root(group[i]); };
    std::vector<double> links;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        double dx = touches_[i].x - touches_[j].x, dy = touches_[i].y - touches_[j].y;
        if (dx * dx + dy * dy <= 9) {
          links.insert(links.end(), {touches_[i].x, touches_[i].y, touches_[j].x, touches_[j].y});
          group[root(i)] = root(j);
        }
      }
    std::map<size_t, std::array<double, 5>> boxes;  // minx, miny, maxx, maxy, count
    for (size_t i = 0; i < n; ++i) {
      auto [it, fresh] = boxes.try_emplace(root(i), std::array<double, 5>{1e300, 1e300, -1e300, -1e300, 0});
      auto& b = it->second;
      b[0] = std::min(b[0], touches_[i].x), b[1] = std::min(b[1], touches_[i].y);
      b[2] = std::max(b[2], touches_[i].x), b[3] = std::max(b[3], touches_[i].y), b[4] += 1;
    }
    for (const auto& [r, b] : boxes) {
      if (std::hypot(b[2] - b[0], b[3] - b[1]) <= 2) {
        out.dots.push_back((b[0] + b[2]) / 2);
        out.dots.push_back((b[1] + b[3]) / 2);
      }
    }
    for (size_t i = 0; i + 3 < links.size(); i += 4) {
      bool small = false;
      for (const auto& [r, b] : boxes)
        small = small || (std::hypot(b[2] - b[0], b[3] - b[1]) <= 2 && links[i] >= b[0] && links[i] <= b[2] &&
                          links[i + 1] >= b[1] && links[i + 1] <= b[3]);
      if (!small) out.segs.insert(out.segs.end(), links.begin() + i, links.begin() + i + 4);
    }
    return out;
  }

 private:
  const Fn2& f_;
  const IntervalFn2& fi_;
  const RowFn2& row_;
  const Viewport& view_;
  double c_;
  const Mask& mask_;
  long cols_ = 0, rows_ = 0;
  std::unique_ptr<double[]> grid_;
  std::vector<char> known_;
  std::vector<double> segs_;
  std::vector<Pt2> touches_;
  struct Leaf {
    long r, k;
    IntervalValue iv;
  };
  std::vector<Leaf> leaves_;
  static constexpr long kFineBudget = 8'000;
  long fineCalls_ = 0;
};

}  // namespace

ImplicitCurve implicitCurve(const Fn2& f, const IntervalFn2& fi, const Viewport& view, double cell, const Mask& mask,
                            const RowFn2& row) {
  if (!fi) return {implicitSegments(f, view, cell, mask, row), {}};
  if (!(cell > 0) || !(view.width > 0) || !(view.height > 0)) return {};
  if ((view.width / cell + 1) * (view.height / cell + 1) > 20'000'000) return {};
  ImplicitTracer tracer(f, fi, view, cell, mask, row);
  tracer.run();
  return tracer.finish();
}

std::vector<double> inequalityCellsReliable(const Fn2& f, const IntervalFn2& fi, const std::string& op,
                                            const Viewport& view, double c, const Mask& mask) {
  if (!fi) return inequalityCells(f, op, view, c, mask);
  std::vector<double> rects;
  if (op == "=" || !(c > 0) || view.width / c * view.height / c > 2e7) return rects;
  auto test = [&](double v) {
    if (op == "<") return v < 0;
    if (op == "<=") return v <= 0;
    if (op == ">") return v > 0;
    if (op == ">=") return v >= 0;
    return false;
  };
  // Proved over a whole box: every value of the enclosure passes (or fails) the test.
  auto proved = [&](const IntervalValue& iv, bool holds) {
    if (!iv.some) return !holds;
    if (!iv.all) return false;
    bool strict = op == "<" || op == ">";
    bool below = op == "<" || op == "<=";
    if (holds) return below ? (strict ? iv.hi < 0 : iv.hi <= 0) : (strict ? iv.lo > 0 : iv.lo >= 0);
    return below ? (strict ? iv.lo >= 0 : iv.lo > 0) : (strict ? iv.hi <= 0 : iv.hi < 0);
  };
  auto wx = [&](double px) { return worldAt(view, px, 0).x; };
  auto wy = [&](double py) { return worldAt(view, 0, py).y; };
  auto box = [&](double x0, double y0, double x1, double y1) {
    return fi(Interval{wx(x0), wx(x1)}, Interval{wy(y1), wy(y0)});
  };
  auto pointHolds = [&](double px, double py) {
    double x = wx(px), y = wy(py);
    return test(f(x, y)) && (!mask || mask(x, y, kNaN));
  };
  auto add = [&](double x, double y, double w, double h) { rects.insert(rects.end(), {x, y, w, h}); };
  const double W = view.width, H = view.height;
  // Boundary cells are filled by 1-pixel rows of sub-cells, so the fill meets its boundary curve.
  std::function<void(double, double, double, double)> visit = [&](double x0, double y0, double w, double h) {
    IntervalValue iv = box(x0, y0, x0 + w, y0 + h);
    if (proved(iv, false)) return;
    if (proved(iv, true) && !mask) {
      add(x0, y0, w, h);
      return;
    }
    if (w > c * 1.5 || h > c * 1.5) {
      double hw = w > c ? std::ceil(w / c / 2) * c : w, hh = h > c ? std::ceil(h / c / 2) * c : h;
      visit(x0, y0, hw, hh);
      if (w > hw) visit(x0 + hw, y0, w - hw, hh);
      if (h > hh) visit(x0, y0 + hh, hw, h - hh);
      if (w > hw && h > hh) visit(x0 + hw, y0 + hh, w - hw, h - hh);
      return;
    }
    if (proved(iv, true) || c <= 1) {
      // Inside (with a mask) or already pixel-sized: one test at the centre.
      if (pointHolds(x0 + w / 2, y0 + h / 2)) add(x0, y0, w, h);
      return;
    }
    for (double sy = y0; sy < y0 + h - 1e-9; sy += 1) {
      double sh = std::min(1.0, y0 + h - sy);
      for (double sx = x0; sx < x0 + w - 1e-9; sx += 1) {
        double sw = std::min(1.0, x0 + w - sx);
        if (pointHolds(sx + sw / 2, sy + sh / 2)) add(sx, sy, sw, sh);
      }
    }
  };
  const double B = c * 16;
  for (double y = 0; y < H; y += B)
    for (double x = 0; x < W; x += B) visit(x, y, std::min(B, W - x), std::min(B, H - y));
  // Neighbours in a row with the same height join into one rectangle.
  struct R {
    double x, y, w, h;
  };
  std::vector<R> rs;
  for (size_t i = 0; i + 3 < rects.size(); i += 4) rs.push_back({rects[i], rects[i + 1], rects[i + 2], rects[i + 3]});
  std::sort(rs.begin(), rs.end(), [](const R& a, const R& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.h != b.h) return a.h < b.h;
    return a.x < b.x;
  });
  std::vector<double> merged;
  for (size_t i = 0; i < rs.size();) {
    R cur = rs[i++];
    while (i < rs.size() && rs[i].y == cur.y && rs[i].h == cur.h && std::fabs(rs[i].x - (cur.x + cur.w)) < 1e-9)
      cur.w += rs[i++].w;
    merged.insert(merged.end(), {cur.x, cur.y, cur.w, cur.h});
  }
  return merged;
}

Runs chainSegments(const std::vector<double>& segs) {
  Runs out;
  const size_t n = segs.size() / 4;
  if (n == 0) return out;
  auto key = [](double x, double y) {
    return std::make_pair(static_cast<long long>(std::llround(x * 1024)),
                          static_cast<long long>(std::llround(y * 1024)));
  };
  // Segment ends sorted by point, in the order they were listed at each point (a sorted
  // array: a map of lists cost a fifth of drawing an implicit curve).
  struct End {
    std::pair<long long, long long> at;
    size_t seg;
  };
  std::vector<End> ends;
  ends.reserve(2 * n);
  std::vector<char> used(n, 0);
  // Each segment's start key, worked out once: the walk below asks for it at every step.
  std::vector<std::pair<long long, long long>> starts(n);
  for (size_t i = 0; i < n; ++i) {
    starts[i] = key(segs[4 * i], segs[4 * i + 1]);
    const auto finish = key(segs[4 * i + 2], segs[4 * i + 3]);
    if (starts[i] == finish) {
      used[i] = 1;  // a zero-length piece where a corner value is exactly 0
      continue;
    }
    ends.push_back({starts[i], i});
    ends.push_back({finish, i});
  }
  std::stable_sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.at < b.at; });
  // The unused segment at point (x, y), and its far end.
  auto nextFrom = [&](double x, double y, double& nx, double& ny) -> bool {
    const auto k = key(x, y);
    auto it = std::lower_bound(ends.begin(), ends.end(), k,
                               [](const End& e, const std::pair<long long, long long>& v) { return e.at < v; });
    for (; it != ends.end() && it->at == k; ++it) {
      const size_t j = it->seg;
      if (used[j]) continue;
      used[j] = 1;
      bool fromStart = starts[j] == k;
      nx = fromStart ? segs[4 * j + 2] : segs[4 * j];
      ny = fromStart ? segs[4 * j + 3] : segs[4 * j + 1];
      return true;
    }
    return false;
  };
  for (size_t i = 0; i < n; ++i) {
    if (used[i]) continue;
    used[i] = 1;
    std::vector<double> fwd = {segs[4 * i], segs[4 * i + 1], segs[4 * i + 2], segs[4 * i + 3]};
    double x = fwd[2], y = fwd[3], nx, ny;
    while (nextFrom(x, y, nx, ny)) {
      fwd.push_back(nx);
      fwd.push_back(ny);
      x = nx;
      y = ny;
    }
    std::vector<double> back;
    x = fwd[0];
    y = fwd[1];
    while (nextFrom(x, y, nx, ny)) {
      back.push_back(ny);
      back.push_back(nx);
      x = nx;
      y = ny;
    }
    Polyline line;
    line.reserve(back.size() + fwd.size());
    for (size_t k = back.size(); k >= 2; k -= 2) {
      line.push_back(back[k - 1]);
      line.push_back(back[k - 2]);
    }
    line.insert(line.end(), fwd.begin(), fwd.end());
    // Degenerate pieces (both ends on one point) are dropped.
    if (line.size() >= 4) out.push_back(std::move(line));
  }
  // Pieces traced at different cell sizes meet within a fraction of a pixel, not
  // exactly: join ends closer than half a pixel, nearest first.
  if (out.size() > 1 && out.size() <= 300) {
    auto endOf = [](const Polyline& l, bool back) {
      return back ? std::make_pair(l[l.size() - 2], l[l.size() - 1]) : std::make_pair(l[0], l[1]);
    };
    bool joined = true;
    while (joined) {
      joined = false;
      for (size_t i = 0; i < out.size() && !joined; ++i) {
        for (size_t j = i + 1; j < out.size() && !joined; ++j) {
          for (int e = 0; e < 4 && !joined; ++e) {
            bool iBack = e & 1, jBack = e & 2;
            auto p = endOf(out[i], iBack), q = endOf(out[j], jBack);
            if (std::hypot(p.first - q.first, p.second - q.second) > 0.5) continue;
            Polyline a = out[i], b = out[j];
            auto reverse = [](Polyline& l) {
              Polyline r;
              r.reserve(l.size());
              for (size_t k = l.size(); k >= 2; k -= 2) r.insert(r.end(), {l[k - 2], l[k - 1]});
              l = std::move(r);
            };
            if (!iBack) reverse(a);  // a now ends at the joint
            if (jBack) reverse(b);   // b now starts at the joint
            a.insert(a.end(), b.begin() + 2, b.end());
            out[i] = std::move(a);
            out.erase(out.begin() + static_cast<long>(j));
            joined = true;
          }
        }
      }
    }
  }
  for (auto& l : out) {  // a loop closes on itself
    if (l.size() >= 8 && std::hypot(l[0] - l[l.size() - 2], l[1] - l[l.size() - 1]) <= 0.5) {
      l[l.size() - 2] = l[0];
      l[l.size() - 1] = l[1];
    }
  }
  return out;
}

}  // namespace vellumo
