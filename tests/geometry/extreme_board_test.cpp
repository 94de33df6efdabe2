// Boards with points at the ends of the number range: the export refuses them
// with a message instead of writing inf/nan coordinates or a huge page.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/render.h"
#include "tests/geometry/geo_test_util.h"

namespace vellumo {
namespace {

using geo_test::pt;

// Runs the whole export with default options: evaluate the construction, lay out labels in the
// default measure style, then export. Both tests here expect a value back, so a refusal shows up
// in its error field and not as an empty optional.
std::optional<GeoSvg> exportOf(const GeoObjects& objs) {
  auto shapes = evaluateConstruction(objs);
  auto layer = buildLabelLayer(objs, shapes, MeasureStyle{});
  return exportGeometrySvg(objs, shapes, layer, GeoExportOptions{});
}

// Builds an object of the given kind from two parent ids in a and b, the fields a segment or
// midpoint reads.
GeoObject joining(const std::string& id, GeoKind kind, const std::string& a, const std::string& b) {
  GeoObject o;
  o.id = id;
  o.kind = kind;
  o.a = a;
  o.b = b;
  return o;
}

TEST(ExtremeBoard, FarApartOrNonFiniteBoardsAreRefused) {
  const double big = 1e308;
  struct Case {
    GeoObjects objs;
    const char* error;
  };
  // Expected whenever the board spans too wide a range. The third case shows that a span of 1e6
  // units is already refused even though no coordinate is large.
  const char* tooLarge = "The figure is too large to export: its objects lie too far apart";
  for (const Case& c :
       {Case{{pt("A", big, big), pt("B", -big, -big)}, tooLarge},
        Case{{pt("A", big, 0), pt("B", -big, 0), joining("s", GeoKind::Segment, "A", "B")}, tooLarge},
        Case{{pt("A", 0, 0), pt("B", 1e6, 0)}, tooLarge},
        // Close together but where the float spacing is coarser than the page.
        Case{{pt("A", 1.7e308, 0), pt("B", 1.7e308, 1), joining("m", GeoKind::Midpoint, "A", "B")},
             "The figure is too far from the origin to export: its coordinates are too large to draw precisely"},
        Case{{pt("A", 1e15, 0), pt("B", 1e15 + 4, 3)},
             "The figure is too far from the origin to export: its coordinates are too large to draw precisely"}}) {
    auto svg = exportOf(c.objs);
    ASSERT_TRUE(svg.has_value());
    EXPECT_EQ(svg->error, c.error);
    EXPECT_TRUE(svg->svg.empty());
  }
}

// The second board sits at 1e12 but spans only 4 by 3 units. Unlike the 1e15 case above, it must
// export with no inf or nan text and a width under 1000.
TEST(ExtremeBoard, OrdinaryAndFarButCompactBoardsExport) {
  for (const GeoObjects& objs :
       {GeoObjects{pt("A", 0, 0), pt("B", 4, 3)}, GeoObjects{pt("A", 1e12, 1e12), pt("B", 1e12 + 4, 1e12 + 3)}}) {
    auto svg = exportOf(objs);
    ASSERT_TRUE(svg.has_value());
    EXPECT_TRUE(svg->error.empty()) << svg->error;
    EXPECT_EQ(svg->svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg->svg.find("nan"), std::string::npos);
    EXPECT_LT(svg->width, 1000);
  }
}

}  // namespace
}  // namespace vellumo
