/*
 * Tests that turn a geometry board into draw elements and SVG documents, and that drive the
 * separately built command-line tool through a shell pipe. exportOf runs the in-process chain in
 * the order it needs: evaluate the construction into shapes, build the label layer from the
 * objects and shapes, then export using all three. The command-line cases write the board to a
 * temporary file, feed it on standard input, and check the captured output and exit status.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "geometry/board.h"
#include "geometry/render.h"
#include "tests/geometry/geo_test_util.h"

namespace vellumo {
namespace {

using geo_test::pt;

// Gives an empty optional when there is nothing to draw, as the empty board in SinglePointDocument
// shows.
std::optional<GeoSvg> exportOf(const GeoObjects& objs, GeoExportOptions options = {}) {
  auto shapes = evaluateConstruction(objs);
  auto layer = buildLabelLayer(objs, shapes, MeasureStyle{});
  return exportGeometrySvg(objs, shapes, layer, options);
}

// Restarts the search one past the previous match, so overlapping matches are counted: "aa" occurs
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Render, LayerOrderAndRounding) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 1, 0), pt("C", 0, 1)};
  GeoObject poly;
  poly.id = "t";
  poly.kind = GeoKind::Polygon;
  poly.pts = {"A", "B", "C"};
  GeoObject seg;
  seg.id = "s";
  seg.kind = GeoKind::Segment;
  seg.a = "A";
  seg.b = "B";
  objs.push_back(seg);
  objs.push_back(poly);
  auto shapes = evaluateConstruction(objs);
  auto layer = buildLabelLayer(objs, shapes, MeasureStyle{});
  GeoRenderInputs in;
  in.objects = &objs;
  in.shapes = &shapes;
  in.layer = &layer;
  // Flips y and scales by 33.333333, so B at (1, 0) lands at x 33.333333; the check below expects
  // 33.33, so renderGeometry rounds screen coordinates to two decimals.
  in.toScreen = [](GeoVec p) { return GeoVec{p.x * 33.333333, -p.y * 33.333333}; };
  in.scale = 33.333333;
  auto elements = renderGeometry(in);
  ASSERT_FALSE(elements.empty());
  // Elements come back sorted by layer. The polygon is pushed after the segment yet comes first,
  // so the layer decides draw order, not insertion order.
  for (std::size_t i = 1; i < elements.size(); ++i) EXPECT_LE(elements[i - 1].layer, elements[i].layer);
  EXPECT_EQ(elements.front().role, "polygon");
  EXPECT_EQ(elements.back().role, "label");
  EXPECT_DOUBLE_EQ(elements.front().pts[1].x, 33.33);
  EXPECT_TRUE(elements.front().stroke.empty());  // on screen the theme styles it
}

TEST(Render, BoundingBoxOfAPointAndItsName) {
  GeoObjects objs = {pt("A", 0, 0)};
  auto shapes = evaluateConstruction(objs);
  auto layer = buildLabelLayer(objs, shapes, MeasureStyle{});
  auto box = geometryBoundingBox(objs, shapes, layer);
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->x0, 0);
  // The name label reaches past the point to about x 0.35 in board units, and the box covers it.
  EXPECT_NEAR(box->x1, 0.35, 0.01);
  EXPECT_FALSE(geometryBoundingBox({}, {}, {}));
}

TEST(ExportSvg, SinglePointDocument) {
  auto svg = exportOf({pt("A", 0, 0)});
  ASSERT_TRUE(svg);
  // The rfind at position 0 below only matches at the very start, so the check is that the
  // document begins with the XML header, an svg element with matching viewBox and a white
  // background rectangle.
  EXPECT_EQ(svg->width, 52);
  EXPECT_EQ(svg->height, 52);
  EXPECT_EQ(
      svg->svg.rfind(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
          "width=\"52\" height=\"52\" viewBox=\"0 0 52 52\">\n<rect width=\"52\" height=\"52\" fill=\"#ffffff\"/>",
          0),
      0u);
  EXPECT_NE(svg->svg.find(">A</text>"), std::string::npos);
  EXPECT_FALSE(exportOf({}));
}

TEST(ExportSvg, ThemesColoursAndSelections) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 2, 0), pt("Z", 5, 5)};
  GeoObject m;
  m.id = "M";
  m.kind = GeoKind::Midpoint;
  m.a = "A";
  m.b = "B";
  m.name = "M";
  m.color = "c2";
  objs.push_back(m);
  GeoObject l;
  l.id = "l";
  l.kind = GeoKind::Line;
  l.a = "A";
  l.b = "B";
  l.color = "#123456";
  objs.push_back(l);
  auto normal = exportOf(objs);
  ASSERT_TRUE(normal);
  // The colour "c2" is resolved through the palette, while a literal hex colour is written
  // unchanged.
  EXPECT_NE(normal->svg.find("fill=\"#1f68bc\""), std::string::npos);  // palette colour 2
  EXPECT_NE(normal->svg.find("stroke=\"#123456\""), std::string::npos);
  // The line runs far beyond the document on both sides.
  EXPECT_NE(normal->svg.find("points=\"-"), std::string::npos);
  GeoExportOptions exam;
  exam.exam = true;
  auto ex = exportOf(objs, exam);
  // In exam style the palette colour is gone and a serif font is named instead.
  EXPECT_EQ(ex->svg.find("#1f68bc"), std::string::npos);
  EXPECT_NE(ex->svg.find("Nanum Myeongjo"), std::string::npos);
  // A selected midpoint brings its two points and their names, not Z.
  GeoExportOptions only;
  only.only = {"M"};
  auto sel = exportOf(objs, only);
  ASSERT_TRUE(sel);
  EXPECT_NE(sel->svg.find(">A</text>"), std::string::npos);
  EXPECT_NE(sel->svg.find(">B</text>"), std::string::npos);
  EXPECT_EQ(sel->svg.find(">Z</text>"), std::string::npos);
  // Three circles: the points A and B that M depends on, plus M itself.
  EXPECT_EQ(count(sel->svg, "<circle"), 3u);
  EXPECT_LT(sel->width, normal->width);
}

TEST(ExportSvg, TextIsEscaped) {
  GeoObject t;
  t.id = "t";
  t.kind = GeoKind::Text;
  t.text = "a<b & \"c\"";
  auto svg = exportOf({t});
  ASSERT_TRUE(svg);
  // The characters <, & and " are all replaced by entities inside the text element.
  EXPECT_NE(svg->svg.find("a&lt;b &amp; &quot;c&quot;"), std::string::npos);
}

struct CliResult {
  std::string out;
  int status;
};

// The command line is built separately from this suite; without it the
// command-line cases are skipped.
bool haveCli() { return std::ifstream(VELLUMO_CLI).good(); }

CliResult runCli(const std::string& args, const std::string& input) {
  // The process id in the file name keeps test processes that run at the same time from sharing
  // one input file.
  std::string path = ::testing::TempDir() + "geometry_cli_input_" + std::to_string(getpid()) + ".json";
  {
    std::ofstream f(path, std::ios::binary);
    f << input;
  }
  // 2>&1 merges error messages into the captured output, so error texts can be searched for as
  // well.
  std::string cmd = std::string(VELLUMO_CLI) + " " + args + " < " + path + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  int status = pipe ? pclose(pipe) : -1;
  // A status of -1 means popen failed or the tool did not exit normally.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(CommandLine, GeometryExportAndJson) {
  if (!haveCli()) GTEST_SKIP() << "vellumo is not built";
  const std::string board = R"({"objects": [{"id":"A","kind":"point","name":"A","x":0,"y":0},
    {"id":"B","kind":"point","name":"B","x":1,"y":1},{"id":"s","kind":"segment","name":"a","a":"A","b":"B"},
    {"id":"bad","kind":"segment","a":"A","b":"gone"}], "view": {"s": 50}, "margin": 0.5})";
  auto svg = runCli("geometry", board);
  EXPECT_EQ(svg.status, 0) << svg.out;
  EXPECT_NE(svg.out.find("<svg xmlns"), std::string::npos);
  // The segment from (0, 0) to (1, 1) has length √2, which appears as its label.
  EXPECT_NE(svg.out.find("√2"), std::string::npos);
  auto js = runCli("geometry --format json -", board);
  EXPECT_EQ(js.status, 0) << js.out;
  EXPECT_NE(js.out.find("\"segment(A, B)\""), std::string::npos);
  EXPECT_NE(js.out.find("\"s:len\""), std::string::npos);
  // The broken segment does not appear in the JSON output.
  EXPECT_EQ(js.out.find("\"bad\""), std::string::npos);
  auto exam = runCli("geometry --exam --margin 0 --only A", board);
  EXPECT_EQ(exam.status, 0);
  EXPECT_NE(exam.out.find("Nanum Myeongjo"), std::string::npos);

  // Unreadable JSON exits with 1, while unusable options, below, exit with 2.
  EXPECT_EQ(runCli("geometry", "{not json").status, 1);
  // A board without a "view" is refused, while one with a view but no objects reports that nothing
  // is to be exported.
  EXPECT_NE(runCli("geometry", R"({"objects": []})").out.find("not a geometry board"), std::string::npos);
  EXPECT_NE(runCli("geometry", R"({"objects": [], "view": {"s": 50}})").out.find("Nothing to export yet."),
            std::string::npos);
  EXPECT_EQ(runCli("geometry --margin lots", board).status, 2);
  EXPECT_EQ(runCli("geometry --format png", board).status, 2);
}

TEST(CommandLine, RecogniseStroke) {
  if (!haveCli()) GTEST_SKIP() << "vellumo is not built";
  // A wobbly stroke along y = 0 is read as a segment from its first to its last point.
  auto seg = runCli("recognise-stroke", "[[0,0],[50,1],[100,0],[150,2],[200,0]]");
  EXPECT_EQ(seg.status, 0) << seg.out;
  EXPECT_EQ(seg.out, "{\"kind\":\"segment\",\"a\":{\"x\":0,\"y\":0},\"b\":{\"x\":200,\"y\":0}}\n");
  // Two points one pixel apart are too short to read as anything.
  auto none = runCli("recognise-stroke", "[[0,0],[1,0]]");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("didn’t read as a line"), std::string::npos);
  EXPECT_EQ(runCli("recognise-stroke", "{\"x\": 1}").status, 1);
  // Points that are not numbers are skipped.
  auto mixed = runCli("recognise-stroke", "[[0,0],\"x\",{\"x\":100,\"y\":0},[1],[200,0]]");
  EXPECT_EQ(mixed.status, 0) << mixed.out;
}

}  // namespace
}  // namespace vellumo
