/*
 * Builds the axis layer for one viewport: a polar or cartesian grid, the two axes where zero is in
 * view, exam-style arrows and letters, and tick labels along each axis. buildAxisLayer computes
 * the tick spacing once and passes it to the grid helpers, and every line goes into a flat x1, y1,
 * x2, y2 list in pixels. Exam style draws no grid, and its label step is never below 1. Every run
 * of multiples goes through forMultiples, which caps the count so a tiny step cannot flood the
 * lists.
 */
#include "graph/axis_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <functional>

namespace vellumo {
namespace {

// The test is on the quotient, so rounding noise counts as a multiple: 0.3 / 0.1 gives
// 2.9999999999999996, which is within 1e-9 of 3.
bool isMultiple(double v, double s) { return std::fabs(v / s - std::round(v / s)) < 1e-9; }

// Visits the multiples of step in [lo, hi]. Each value is computed from its
// index, never by repeated addition: far from the origin an addition can stop
// advancing once the step is below the float spacing. A step too small for the
// range, or a range whose multiples cannot be told apart, visits nothing.
constexpr double kMaxMultiples = 1e5;

void forMultiples(double lo, double hi, double step, const std::function<void(double)>& fn) {
  // A zero, negative, NaN or infinite step, or an empty or non-finite range, is rejected before
  // any division.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return;
  double first = std::ceil(lo / step), last = std::floor(hi / step);
  // Worked example: lo = -3.2, hi = 7.9, step = 2 gives first = ceil(-1.6) = -1 and last =
  // floor(3.95) = 3, so the values are -2, 0, 2, 4 and 6.
  if (!std::isfinite(first) || !std::isfinite(last) || last - first + 1 > kMaxMultiples) return;
  // Indices beyond 2^53 cannot be counted one by one.
  if (std::fabs(first) > 9e15 || std::fabs(last) > 9e15) return;
  long long k0 = static_cast<long long>(first), k1 = static_cast<long long>(last);
  for (long long k = k0; k <= k1; ++k) fn(static_cast<double>(k) * step);
}

void segment(std::vector<double>& list, double x1, double y1, double x2, double y2) {
  list.insert(list.end(), {x1, y1, x2, y2});
}

SceneLabel label(double x, double y, std::string text, const char* kind, const char* anchor, const char* baseline) {
  SceneLabel l;
  l.x = x;
  l.y = y;
  l.text = std::move(text);
  l.kind = kind;
  l.anchor = anchor;
  l.baseline = baseline;
  return l;
}

// R is the distance from the origin's pixel to the farthest corner, so spokes of that length reach
// every corner. r0 is the distance to the nearest point of the view, or 0 when the origin is
// inside. Rings outside [r0 - 1, R + 1] cannot be seen and are skipped.
void polarGrid(const Viewport& v, const TickSpacing& ts, AxisLayer& out) {
  double ox = toScreenX(v, 0), oy = toScreenY(v, 0);
  double R = 0;
  for (double cxp : {0.0, v.width})
    for (double cyp : {0.0, v.height}) R = std::max(R, std::hypot(cxp - ox, cyp - oy));
  bool inside = ox >= 0 && ox <= v.width && oy >= 0 && oy <= v.height;
  double r0 = inside ? 0 : std::hypot(std::max({0.0, -ox, ox - v.width}), std::max({0.0, -oy, oy - v.height}));
  // One extra minor step lets the ring that passes just beyond the farthest corner still be drawn.
  double limit = R / v.scale + ts.minor;
  if (std::isfinite(limit) && ts.minor > 0 && limit / ts.minor <= kMaxMultiples) {
    long long rings = static_cast<long long>(std::floor(limit / ts.minor));
    for (long long k = 1; k <= rings; ++k) {
      double radius = static_cast<double>(k) * ts.minor;
      double rho = radius * v.scale;
      if (rho < r0 - 1 || rho > R + 1) continue;
      auto& list = isMultiple(radius, ts.major) ? out.gridMajor : out.gridMinor;
      // Each ring becomes a polygon with about one side per 4 pixels of radius, clamped to 48…360
      // sides: a radius of 600 px gives 150 sides.
      int n = static_cast<int>(std::min(360.0, std::max(48.0, std::round(rho / 4))));
      for (int j = 0; j < n; ++j) {
        // Angles run counterclockwise, and sin is subtracted because screen y grows downward.
        double a1 = 2 * std::numbers::pi * j / n, a2 = 2 * std::numbers::pi * (j + 1) / n;
        segment(list, ox + rho * std::cos(a1), oy - rho * std::sin(a1), ox + rho * std::cos(a2),
                oy - rho * std::sin(a2));
      }
    }
  }
  // There are 24 spokes, one every 15°, and those at multiples of 30° go to the major list.
  for (int deg = 0; deg <= 345; deg += 15) {
    double t = deg * std::numbers::pi / 180;
    auto& list = deg % 30 == 0 ? out.gridMajor : out.gridMinor;
    segment(list, ox, oy, ox + R * std::cos(t), oy - R * std::sin(t));
  }
}

void squareGrid(const Viewport& v, const TickSpacing& ts, const std::optional<PiTickStep>& pi, AxisLayer& out) {
  // The minor pass comes first and skips positions that are also major multiples, so no line is
  // drawn twice. With pi ticks, the verticals follow pi->step in the minor list and the half-steps
  // that are not whole steps in the major list, while the horizontals keep the ordinary spacing.
  for (int pass = 0; pass < 2; ++pass) {
    bool minorPass = pass == 0;
    double step = minorPass ? ts.minor : ts.major;
    auto& list = minorPass ? out.gridMinor : out.gridMajor;
    auto vertical = [&](double x) {
      double px = toScreenX(v, x);
      segment(list, px, 0, px, v.height);
    };
    if (!pi) {
      forMultiples(xmin(v), xmax(v), step, [&](double x) {
        if (minorPass && isMultiple(x, ts.major)) return;
        vertical(x);
      });
    } else if (minorPass) {
      forMultiples(xmin(v), xmax(v), pi->step, vertical);
    } else {
      forMultiples(xmin(v), xmax(v), pi->step / 2, [&](double x) {
        if (!isMultiple(x, pi->step)) vertical(x);
      });
    }
    forMultiples(ymin(v), ymax(v), step, [&](double y) {
      if (minorPass && isMultiple(y, ts.major)) return;
      double py = toScreenY(v, y);
      segment(list, 0, py, v.width, py);
    });
  }
}

}  // namespace

// The second argument to tickSpacing differs between exam and screen style. axisRow and axisCol
// are set only when the axes are on and zero lies inside the visible range.
AxisLayer buildAxisLayer(const Viewport& v, const AxisOptions& o) {
  AxisLayer out;
  bool exam = o.style == "exam";
  TickSpacing ts = tickSpacing(v.scale, exam ? 60 : 80);
  bool axesOn = o.axes;
  std::optional<double> axisRow, axisCol;
  if (axesOn && ymin(v) <= 0 && 0 <= ymax(v)) axisRow = toScreenY(v, 0);
  if (axesOn && xmin(v) <= 0 && 0 <= xmax(v)) axisCol = toScreenX(v, 0);
  std::optional<PiTickStep> pi;
  if (o.piTicks) pi = piTickStep(ts.major);

  if (!exam && o.grid == "polar") polarGrid(v, ts, out);
  if (!exam && o.grid == "cartesian") squareGrid(v, ts, pi, out);

  if (axisRow) {
    // In exam style the axes stop 2 px short of the edge, where the arrowheads sit.
    segment(out.axes, 0, *axisRow, v.width - (exam ? 2 : 0), *axisRow);
    if (exam) {
      out.arrows.push_back({v.width - 2, *axisRow, "right"});
      out.labels.push_back(label(v.width - 6, *axisRow + 8, "x", "axis", "end", "top"));
    }
  }
  if (axisCol) {
    segment(out.axes, *axisCol, v.height, *axisCol, exam ? 2 : 0);
    if (exam) {
      out.arrows.push_back({*axisCol, 2, "up"});
      out.labels.push_back(label(*axisCol + 8, 6, "y", "axis", "start", "top"));
    }
  }
  if (exam && axisRow && axisCol) out.labels.push_back(label(*axisCol - 5, *axisRow + 5, "O", "origin", "end", "top"));

  // Tick labels need the axes on, and in exam style they also need examTicks to be "integers".
  if (axesOn && (!exam || o.examTicks == "integers")) {
    // In exam style the step is raised to at least 1: a major spacing of 0.5 labels every 1.
    double e = exam ? std::max(1.0, ts.major) : ts.major;
    double f = pi ? pi->step : e;
    double row;
    // When the x axis is off screen, labels pin to the top if the whole view is below zero,
    // otherwise near the bottom. When it is on screen, they sit 4 px below it, clamped to [0,
    // height - 18].
    if (!axisRow) row = ymax(v) < 0 ? 4 : v.height - 18;
    else row = std::min(v.height - 18, std::max(0.0, *axisRow + 4));
    forMultiples(xmin(v), xmax(v), f, [&](double x) {
      // Zero gets no label here; the origin gets its own "0" or "O".
      if (std::fabs(x) < f * 1e-9) return;
      double px = toScreenX(v, x);
      // Labels within 8 px of the left or right edge are dropped so they are not clipped.
      if (px < 8 || px > v.width - 8) return;
      // Pi labels are built from the whole number of pi steps, so rounding in x cannot reach the
      // text.
      std::string text = pi ? piTickText(std::llround(x / f), pi->num, pi->den) : tickText(x, e);
      out.labels.push_back(label(px, row, text, "tick", "middle", "top"));
      if (exam && axisRow) segment(out.ticks, px, *axisRow - 4, px, *axisRow + 4);
    });
    double colX;
    const char* colAnchor;
    if (!axisCol) {
      // When the y axis is off screen, labels go on the right edge if the whole view is left of
      // zero, otherwise on the left edge.
      bool right = xmax(v) < 0;
      colX = right ? v.width - 4 : 4;
      colAnchor = right ? "end" : "start";
    } else {
      // Right-aligned 6 px left of the axis, kept within 4 px of either side.
      colX = std::max(4.0, std::min(v.width - 4, *axisCol - 6));
      colAnchor = "end";
    }
    forMultiples(ymin(v), ymax(v), e, [&](double y) {
      if (std::fabs(y) < e * 1e-9) return;
      double py = toScreenY(v, y);
      if (py < 8 || py > v.height - 8) return;
      out.labels.push_back(label(colX, py, tickText(y, e), "tick", colAnchor, "middle"));
      if (exam && axisCol) segment(out.ticks, *axisCol - 4, py, *axisCol + 4, py);
    });
    if (!exam && axisRow && axisCol) out.labels.push_back(label(*axisCol - 6, *axisRow + 4, "0", "tick", "end", "top"));
  }
  return out;
}

}  // namespace vellumo
