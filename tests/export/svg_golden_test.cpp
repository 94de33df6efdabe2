#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "export/svg.h"
#include "graph/scene.h"

namespace vellumo {
namespace {

// A small exam figure: axes with numbers, a parabola, a strict inequality, a point with guides.
Scene smallScene() {
  Graphable parabola;
  parabola.kind = GraphableKind::Curve;
  parabola.id = "a";
  parabola.fn = [](double x) { return x * x / 4 - 1; };
  parabola.label = "y = x^2/4 - 1";
  Graphable band;
  band.kind = GraphableKind::Curve;
  band.id = "b";
  band.fn = [](double x) { return -x / 2; };
  band.op = "<";
  band.label = "y < -x/2";
  Graphable point;
  point.kind = GraphableKind::Point;
  point.id = "p";
  point.x = 2;
  point.y = 0;
  point.label = "A";
  Graphable q;
  q.kind = GraphableKind::Point;
  q.id = "q";
  q.x = -1.5;
  q.y = 1.5;
  q.label = "B";
  SceneOptions o;
  o.style = "exam";
  o.examTicks = "integers";
  o.guideText["q:x"] = std::string("-3/2");
  return buildScene({parabola, band, point, q}, Viewport{0, 0, 30, 240, 180}, o);
}

TEST(SvgGolden, SmallExamFigure) {
  std::string svg = writeSvg(smallScene(), examTheme()) + "\n";
  std::string path = std::string(VELLUMO_SOURCE_DIR) + "/tests/export/golden/small_exam.svg";
  std::ifstream in(path);
  std::stringstream golden;
  golden << in.rdbuf();
  if (golden.str().empty()) {
    // First run on a new figure: write the file for review and fail so it gets looked at.
    std::ofstream(path) << svg;
    FAIL() << "wrote " << path << " for review";
  }
  EXPECT_EQ(svg, golden.str());
}

}  // namespace
}  // namespace vellumo
