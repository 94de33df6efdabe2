/*
 * Checks that geoExportOptionsFromJson reads each export option on its own, starting from the
 * board's margin of 1.5 and exam flag. Input that is empty, not an object or not valid JSON keeps
 * both board values. A value of the wrong type is ignored for its field alone. Margins are clamped
 * into 0 to 5, and non-string entries are dropped from the only and palette lists.
 */
#include "geometry/export_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo {
namespace {

TEST(GeometryExportOptions, ReadFieldByField) {
  GeometryBoard board;
  board.margin = 1.5;
  board.exam = true;
  struct Case {
    std::string json;
    std::vector<std::string> only;
    double margin;
    bool exam;
    std::vector<std::string> palette;
  };
  // A 65-character entry, which the last case expects to be dropped from the palette while
  // "#112233" and "red" stay.
  const std::string longColour(65, 'a');
  const Case cases[] = {
      // The board's own settings when the interface sends nothing usable.
      {"", {}, 1.5, true, {}},
      {"[1, 2]", {}, 1.5, true, {}},
      {"{broken", {}, 1.5, true, {}},
      {R"({"only": ["A", 3, "B"], "margin": 2, "exam": false})", {"A", "B"}, 2, false, {}},
      {R"({"margin": -4})", {}, 0, true, {}},
      {R"({"margin": 40})", {}, 5, true, {}},
      {R"({"margin": "2", "exam": 1, "only": "A"})", {}, 1.5, true, {}},
      {R"({"palette": ["#112233", 7, ")" + longColour + R"(", "red"]})", {}, 1.5, true, {"#112233", "red"}},
  };
  for (const auto& c : cases) {
    auto o = geoExportOptionsFromJson(c.json, board);
    EXPECT_EQ(o.only, c.only) << c.json;
    EXPECT_EQ(o.margin, c.margin) << c.json;
    EXPECT_EQ(o.exam, c.exam) << c.json;
    EXPECT_EQ(o.palette, c.palette) << c.json;
  }
}

}  // namespace
}  // namespace vellumo
