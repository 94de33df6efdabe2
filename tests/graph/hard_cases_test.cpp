// Curves that plotters traditionally get wrong, drawn through the worksheet and
// the scene builder, with checks on the scene that catch each kind of fault:
// strokes across poles or jumps, curves that stop short of the view edge or of
// their true end, aliasing, missed holes, missed isolated solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/worksheet.h"
#include "graph/scene.h"

namespace vellumo {
namespace {

constexpr double kPi = std::numbers::pi;

Scene sceneOf(const std::vector<std::string>& lines, const Viewport& view, const std::string& style = "screen") {
  Worksheet ws;
  for (size_t i = 0; i < lines.size(); ++i) ws.set("l" + std::to_string(i + 1), lines[i]);
  SceneOptions options;
  options.style = style;
  return buildScene(ws.graphables(), view, options);
}

const SceneCurve* curveOf(const Scene& s, const std::string& id) {
  for (const auto& c : s.curves)
    if (c.id == id) return &c;
  return nullptr;
}

// Every drawn segment of a curve, polylines and loose segments alike.
void forEachSegment(const SceneCurve& c, const std::function<void(double, double, double, double)>& fn) {
  for (const auto& line : c.lines)
    for (size_t i = 0; i + 3 < line.size(); i += 2) fn(line[i], line[i + 1], line[i + 2], line[i + 3]);
  for (size_t i = 0; i + 3 < c.segs.size(); i += 4) fn(c.segs[i], c.segs[i + 1], c.segs[i + 2], c.segs[i + 3]);
}

size_t segmentCount(const SceneCurve& c) {
  size_t n = 0;
  forEachSegment(c, [&](double, double, double, double) { ++n; });
  return n;
}

// A segment that crosses the world x of a pole, or rises steeply where the curve only jumps.
struct ExplicitCase {
  const char* line;
  Viewport view;
  std::vector<double> breaks;  // world x where no segment may cross
};

TEST(HardCases, ExplicitCurvesNeverStrokeAcrossAPoleOrAJump) {
  std::vector<double> tanPoles;
  for (int k = -60; k <= 60; ++k) tanPoles.push_back(kPi / 2 + k * kPi);
  std::vector<double> integers;
  for (int k = -30; k <= 30; ++k) integers.push_back(k);
  const ExplicitCase cases[] = {
      {"y = tan(x)", {0.3, 0.2, 40, 800, 600}, tanPoles},
      {"y = tan(x)", {0.13, 0, 4, 800, 600}, tanPoles},  // zoomed out: 64 poles, 12 px apart
      {"y = floor(x)", {0.3, 0.2, 40, 800, 600}, integers},
      {"y = sign(x)", {0.3, 0.2, 40, 800, 600}, {0.0}},
      {"y = round(x/2)", {0.3, 0.2, 40, 800, 600}, {-9, -7, -5, -3, -1, 1, 3, 5, 7, 9}},
      {"y = x(x - 3)/(x - 3.001)", {0.3, 0.2, 40, 800, 600}, {3.001}},  // a pole narrower than a pixel
      {"y = 1/(x - 0.0137)", {0, 0, 40, 800, 600}, {0.0137}},
      {"y = mod(x, 3)", {0.3, 0.2, 40, 800, 600}, {-9, -6, -3, 0, 3, 6, 9}},
      {"y = 1/sin(x)", {0.3, 0.2, 40, 800, 600}, {-3 * kPi, -2 * kPi, -kPi, 0, kPi, 2 * kPi, 3 * kPi}},
  };
  for (const auto& c : cases) {
    Scene s = sceneOf({c.line}, c.view);
    const SceneCurve* curve = curveOf(s, "l1");
    ASSERT_NE(curve, nullptr) << c.line;
    EXPECT_GT(segmentCount(*curve), 50u) << c.line;
    int crossings = 0;
    forEachSegment(*curve, [&](double x0, double, double x1, double) {
      double a = toWorld(c.view, std::min(x0, x1), 0).x, b = toWorld(c.view, std::max(x0, x1), 0).x;
      for (double p : c.breaks)
        if (a < p - 1e-12 && b > p + 1e-12) ++crossings;
    });
    EXPECT_EQ(crossings, 0) << c.line << " at scale " << c.view.scale;
    // Near-vertical strokes only where a continuous curve is steep, never at a jump.
    int risers = 0;
    if (std::string(c.line).find("floor") != std::string::npos || std::string(c.line).find("sign") != std::string::npos)
      forEachSegment(*curve, [&](double x0, double y0, double x1, double y1) {
        if (std::fabs(x1 - x0) < 0.01 && std::fabs(y1 - y0) > 2) ++risers;
      });
    EXPECT_EQ(risers, 0) << c.line;
  }
}

// Ends: a curve that leaves the view runs to its edge; one that ends inside reaches its true end.
TEST(HardCases, ExplicitCurvesReachTheViewEdgeOrTheirTrueEnd) {
  struct End {
    const char* line;
    Viewport view;
    double x, y;  // world point that some run must end at, within a pixel (NaN y: the bottom edge)
  };
  const double bottom = std::numeric_limits<double>::quiet_NaN();
  const End ends[] = {
      {"y = ln(x)", {0.3, 0.2, 40, 800, 600}, 0, bottom},
      {"y = log(x)", {0, 0, 40, 800, 600}, 0, bottom},
      {"y = sqrt(x^2 - 1)", {0.37, 0.21, 40, 800, 600}, 1, 0},
      {"y = sqrt(x^2 - 1)", {0.37, 0.21, 40, 800, 600}, -1, 0},
      {"y = sqrt(4 - x^2)", {0.3, 0.2, 40, 800, 600}, 2, 0},
      {"y = sqrt(4 - x^2)", {0.3, 0.2, 40, 800, 600}, -2, 0},
      {"y = -sqrt(4 - x^2)", {0.3, 0.2, 40, 800, 600}, 2, 0},
      {"y = -sqrt(4 - x^2)", {0.3, 0.2, 40, 800, 600}, -2, 0},
      {"y = sqrt(x)", {0.3, 0.2, 40, 800, 600}, 0, 0},
      {"y = x^(1/3) + sqrt(0.5 - x)", {0.3, 0.2, 40, 800, 600}, 0.5, std::cbrt(0.5)},
  };
  for (const auto& e : ends) {
    Scene s = sceneOf({e.line}, e.view);
    const SceneCurve* curve = curveOf(s, "l1");
    ASSERT_NE(curve, nullptr) << e.line;
    double best = 1e9;
    for (const auto& line : curve->lines) {
      for (size_t i : {size_t{0}, line.size() - 2}) {
        double px = line[i], py = line[i + 1];
        double tx = toScreenX(e.view, e.x);
        double d = std::isnan(e.y) ? (py >= e.view.height ? std::fabs(px - tx) : 1e9)
                                   : std::hypot(px - tx, py - toScreenY(e.view, e.y));
        best = std::min(best, d);
      }
    }
    EXPECT_LE(best, 1.0) << e.line << " ends " << best << " px from where it should";
  }
}

TEST(HardCases, FastOscillationFillsItsBandInsteadOfAliasing) {
  Viewport view{0.3, 0.2, 40, 800, 600};
  Scene s = sceneOf({"y = sin(1000x)"}, view);
  const SceneCurve* curve = curveOf(s, "l1");
  ASSERT_NE(curve, nullptr);
  std::vector<double> lo(800, 1e9), hi(800, -1e9);
  forEachSegment(*curve, [&](double x0, double y0, double x1, double y1) {
    int col = static_cast<int>(std::floor((x0 + x1) / 2));
    if (col < 0 || col >= 800) return;
    lo[col] = std::min({lo[col], y0, y1});
    hi[col] = std::max({hi[col], y0, y1});
  });
  double top = toScreenY(view, 1), bottom = toScreenY(view, -1);
  int full = 0;
  for (int col = 0; col < 800; ++col) full += lo[col] <= top + 4 && hi[col] >= bottom - 4;
  EXPECT_GT(full, 760) << "columns whose strokes span the band";
}

TEST(HardCases, RemovableHolesAreMarkedWithOpenDotsAndNothingElseIs) {
  struct HoleCase {
    const char* line;
    std::vector<std::pair<double, double>> holes;
  };
  const HoleCase cases[] = {
      {"y = (x^2 - 1)/(x - 1)", {{1, 2}}},
      {"y = sin(x)/x", {{0, 1}}},
      {"y = x/x", {{0, 1}}},
      {"y = (x^2 - 4)/(x + 2) + 1", {{-2, -3}}},
      {"y = x^2", {}},
      {"y = 1/x", {}},
      {"y = tan(x)", {}},
      {"y = floor(x)", {}},
  };
  for (const Viewport& view : {Viewport{0, 0, 40, 800, 600}, Viewport{0.31, 0.17, 37, 800, 600}}) {
    for (const auto& c : cases) {
      Scene s = sceneOf({c.line}, view);
      std::vector<const ScenePoint*> open;
      for (const auto& p : s.points)
        if (p.id == "l1" && p.open) open.push_back(&p);
      ASSERT_EQ(open.size(), c.holes.size()) << c.line << " at cx " << view.cx;
      for (size_t i = 0; i < open.size(); ++i) {
        EXPECT_NEAR(open[i]->x, toScreenX(view, c.holes[i].first), 1) << c.line;
        EXPECT_NEAR(open[i]->y, toScreenY(view, c.holes[i].second), 1) << c.line;
      }
      // The curve itself runs through its hole: one run across it.
      if (!c.holes.empty()) {
        const SceneCurve* curve = curveOf(s, "l1");
        ASSERT_NE(curve, nullptr);
        bool through = false;
        double hx = toScreenX(view, c.holes[0].first);
        for (const auto& line : curve->lines)
          through = through || (line.front() < hx - 5 && line[line.size() - 2] > hx + 5);
        EXPECT_TRUE(through) << c.line;
      }
    }
  }
}

// Cases that were right before and must stay right.
TEST(HardCases, KnownGoodShapesKeepTheirRuns) {
  Viewport view{0, 0, 40, 800, 600};
  EXPECT_EQ(curveOf(sceneOf({"y = 1/x"}, view), "l1")->lines.size(), 2u);
  EXPECT_EQ(curveOf(sceneOf({"y = x^3"}, Viewport{0, 0, 40, 800, 100}), "l1")->lines.size(), 1u);
  EXPECT_EQ(curveOf(sceneOf({"y = x^2 - 2x"}, view), "l1")->lines.size(), 1u);
  EXPECT_EQ(curveOf(sceneOf({"y = abs(x)"}, view), "l1")->lines.size(), 1u);
  EXPECT_EQ(curveOf(sceneOf({"y = x^(1/3)"}, view), "l1")->lines.size(), 1u);
  // A piecewise definition still breaks at its seam and marks the ends.
  Scene pw = sceneOf({"f(x) = {x < 1: x, x + 2}"}, view);
  EXPECT_EQ(curveOf(pw, "l1")->lines.size(), 2u);
  // A continuous seam does not break.
  EXPECT_EQ(curveOf(sceneOf({"y = {x < 1: x, 2 - x}"}, view), "l1")->lines.size(), 1u);
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// Implicit curves: poles change sign without a zero, so they draw nothing at any pan.
TEST(HardCases, ImplicitPolesDrawNothingAtAnyPan) {
  for (int pan = 0; pan < 19; ++pan) {
    Viewport view{pan * 0.0131, 0.07 * pan, 40, 800, 600};
    Scene s = sceneOf({"1/x = 0", "tan(x) - y = 0", "1/(x - y) = 0"}, view);
    const SceneCurve* a = curveOf(s, "l1");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(segmentCount(*a), 0u) << "1/x = 0 at pan " << pan;
    const SceneCurve* c = curveOf(s, "l3");
    EXPECT_EQ(segmentCount(*c), 0u) << "1/(x - y) = 0 at pan " << pan;
    // tan(x) = y: no segment near an asymptote may be steep and long (a false vertical line).
    const SceneCurve* t = curveOf(s, "l2");
    int crossings = 0;
    forEachSegment(*t, [&](double x0, double, double x1, double) {
      double a0 = toWorld(view, std::min(x0, x1), 0).x, b0 = toWorld(view, std::max(x0, x1), 0).x;
      for (int k = -5; k <= 5; ++k) {
        double p = kPi / 2 + k * kPi;
        if (a0 < p - 1e-9 && b0 > p + 1e-9) ++crossings;
      }
    });
    EXPECT_EQ(crossings, 0) << "tan(x) - y = 0 at pan " << pan;
    EXPECT_GT(segmentCount(*t), 100u);
  }
  // A classic from lists of difficult implicit plots: poles on a grid of lines.
  Viewport view{0.05, 0.03, 40, 800, 600};
  Scene s = sceneOf({"csc(1 - x^2) cot(2 - y^2) = x y"}, view);
  std::vector<double> xs, ys;
  for (int n = 0; n < 40; ++n) {
    xs.push_back(std::sqrt(1 + n * kPi));
    xs.push_back(-std::sqrt(1 + n * kPi));
    ys.push_back(std::sqrt(2 + n * kPi));
    ys.push_back(-std::sqrt(2 + n * kPi));
  }
  int across = 0;
  forEachSegment(*curveOf(s, "l1"), [&](double x0, double y0, double x1, double y1) {
    WorldPoint a = toWorld(view, x0, y0), b = toWorld(view, x1, y1);
    for (double p : xs) across += (a.x - p) * (b.x - p) < 0;
    for (double p : ys) across += (a.y - p) * (b.y - p) < 0;
  });
  EXPECT_EQ(across, 0);
  EXPECT_GT(segmentCount(*curveOf(s, "l1")), 200u);
}

TEST(HardCases, ImplicitSolutionPointsAndTouchingCurvesAreDrawn) {
  struct Touch {
    const char* line;
    double x, y;  // a world point the drawing must cover within 2 px
  };
  const Touch cases[] = {
      {"x^2 + y^2 = 0", 0, 0},         {"(x - 1)^2 + (y + 2)^2 = 0", 1, -2},
      {"(x^2 + y^2 - 4)^2 = 0", 2, 0}, {"(x^2 + y^2 - 4)^2 = 0", 0, -2},
      {"(y - x^2)^2 = 0", 1, 1},
  };
  for (const Viewport& view : {Viewport{0, 0, 40, 800, 600}, Viewport{0.3137, 0.2113, 41, 800, 600}}) {
    for (const auto& c : cases) {
      Scene s = sceneOf({c.line}, view);
      double px = toScreenX(view, c.x), py = toScreenY(view, c.y), best = 1e9;
      for (const auto& p : s.points)
        if (p.id == "l1") best = std::min(best, std::hypot(p.x - px, p.y - py));
      const SceneCurve* curve = curveOf(s, "l1");
      if (curve)
        forEachSegment(*curve, [&](double x0, double y0, double x1, double y1) {
          best = std::min({best, std::hypot(x0 - px, y0 - py), std::hypot(x1 - px, y1 - py)});
        });
      EXPECT_LE(best, 2.0) << c.line << " at cx " << view.cx;
    }
  }
  // Nothing where there is no solution.
  Scene none = sceneOf({"x^2 + y^2 = -1", "x^2 + y^2 + 0.0001 = 0"}, Viewport{0, 0, 40, 800, 600});
  for (const auto& p : none.points) ADD_FAILURE() << "a dot for " << p.id;
  EXPECT_EQ(segmentCount(*curveOf(none, "l1")) + segmentCount(*curveOf(none, "l2")), 0u);
}

TEST(HardCases, ImplicitCurvesKeepTheirShapes) {
  Viewport view{0, 0, 40, 800, 600};
  // A ring is one closed polyline; a hyperbola two; a saddle crossing stays connected.
  Scene ring = sceneOf({"x^2 + y^2 = 9"}, view);
  ASSERT_EQ(curveOf(ring, "l1")->lines.size(), 1u);
  const Polyline& r = curveOf(ring, "l1")->lines[0];
  EXPECT_NEAR(r[0], r[r.size() - 2], 1e-6);
  EXPECT_NEAR(r[1], r.back(), 1e-6);
  EXPECT_EQ(curveOf(sceneOf({"x^2 - y^2 = 1"}, view), "l1")->lines.size(), 2u);
  // A thin ellipse, narrower than a cell, is still drawn along its length.
  Scene thin = sceneOf({"x^2 + 10000y^2 = 4"}, view);
  double left = 1e9, right = -1e9;
  forEachSegment(*curveOf(thin, "l1"), [&](double x0, double, double x1, double) {
    left = std::min({left, x0, x1});
    right = std::max({right, x0, x1});
  });
  EXPECT_LT(left, toScreenX(view, -1.9));
  EXPECT_GT(right, toScreenX(view, 1.9));
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// The condition in braces bounds the shaded region, as the exam templates' notes describe.
TEST(HardCases, RestrictionsClipInequalityFills) {
  struct Region {
    std::vector<std::string> lines;
    std::function<bool(double, double)> inside;
  };
  const Region regions[] = {
      {{"y <= -x^2 + 4 {y >= x - 2}"}, [](double x, double y) { return y <= -x * x + 4 && y >= x - 2; }},
      {{"let f(x) = -x^2 + 4", "let g(x) = x - 2", "y <= f(x) {y >= g(x)}"},
       [](double x, double y) { return y <= -x * x + 4 && y >= x - 2; }},
      {{"let f(x) = x^2/4 + 1", "let a = 1", "let b = 3", "y <= f(x) {y >= 0, a <= x <= b}"},
       [](double x, double y) { return y <= x * x / 4 + 1 && y >= 0 && x >= 1 && x <= 3; }},
      {{"x^2 + y^2 < 9 {x > 0}"}, [](double x, double y) { return x * x + y * y < 9 && x > 0; }},
  };
  for (const Viewport& view : {Viewport{0, 0, 40, 800, 600}, Viewport{0.3, -0.2, 53, 640, 480}}) {
    for (const auto& r : regions) {
      Scene s = sceneOf(r.lines, view);
      ASSERT_EQ(s.fills.size(), 1u) << r.lines.back();
      const SceneFill& fill = s.fills[0];
      EXPECT_TRUE(fill.polys.empty());
      double area = 0;
      int outside = 0;
      for (size_t i = 0; i + 3 < fill.rects.size(); i += 4) {
        const double* q = &fill.rects[i];
        area += q[2] * q[3];
        // Every filled rectangle lies in the region, up to a pixel at its edge.
        WorldPoint c = toWorld(view, q[0] + q[2] / 2, q[1] + q[3] / 2);
        bool near = false;
        for (double dx : {-1.0, 0.0, 1.0})
          for (double dy : {-1.0, 0.0, 1.0})
            near = near || r.inside(c.x + (q[2] / 2 + 1) * dx / view.scale, c.y + (q[3] / 2 + 1) * dy / view.scale);
        outside += !near;
      }
      EXPECT_EQ(outside, 0) << r.lines.back();
      // And the region is shaded: compare areas by counting pixel centres.
      double expected = 0;
      for (double py = 0.5; py < view.height; py += 1)
        for (double px = 0.5; px < view.width; px += 1) {
          WorldPoint w = toWorld(view, px, py);
          expected += r.inside(w.x, w.y);
        }
      EXPECT_NEAR(area, expected, 0.05 * expected + 50) << r.lines.back();
    }
  }
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// Exam curve labels sit clear of curves and axes where there is room, and relations are typeset.
TEST(HardCases, ExamCurveLabelsAvoidCurvesAndAxes) {
  Viewport view{0, 0, 40, 480, 360};
  Scene s = sceneOf({"y = -x/2 + 1", "y <= x^2/4 - 1"}, view, "exam");
  int curveLabels = 0;
  for (const auto& l : s.labels) {
    if (l.kind != "curve") continue;
    ++curveLabels;
    EXPECT_EQ(l.text.find("<="), std::string::npos) << l.text;
    double w = static_cast<double>(textLength(l.text)) * 15 * 0.5;
    double x0 = l.anchor == "end" ? l.x - w : l.x, x1 = x0 + w;
    double y0 = l.baseline == "bottom" ? l.y - 15 : l.y, y1 = y0 + 15;
    auto inside = [&](double x, double y) { return x > x0 && x < x1 && y > y0 && y < y1; };
    for (const auto& c : s.curves)
      forEachSegment(c, [&](double ax, double ay, double bx, double by) {
        for (int k = 0; k <= 4; ++k)
          EXPECT_FALSE(inside(ax + (bx - ax) * k / 4, ay + (by - ay) * k / 4)) << l.text << " covers curve " << c.id;
      });
    for (size_t i = 0; i + 3 < s.axes.size(); i += 4)
      for (int k = 0; k <= 40; ++k)
        EXPECT_FALSE(inside(s.axes[i] + (s.axes[i + 2] - s.axes[i]) * k / 40,
                            s.axes[i + 1] + (s.axes[i + 3] - s.axes[i + 1]) * k / 40))
            << l.text << " covers an axis";
  }
  EXPECT_EQ(curveLabels, 2);
  bool typeset = false;
  for (const auto& l : s.labels) typeset = typeset || l.text.find("\u2264") != std::string::npos;
  EXPECT_TRUE(typeset);
}

}  // namespace
}  // namespace vellumo
