#include "geometry/board_session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vellumo {
namespace {

const char* kTriangle = R"([
  {"id": "a", "kind": "point", "name": "A", "x": 0, "y": 0},
  {"id": "b", "kind": "point", "name": "B", "x": 4, "y": 0},
  {"id": "c", "kind": "point", "name": "C", "x": 0, "y": 3},
  {"id": "p", "kind": "polygon", "name": "t", "pts": ["a", "b", "c"]}
])";

// The origin at the middle of an 800 × 600 screen, 50 pixels a unit.
std::string at(double x, double y, const std::string& more = "", double s = 50) {
  return R"({"view": {"cx": 0, "cy": 0, "s": )" + std::to_string(s) + R"(, "W": 800, "H": 600}, "x": )" +
         std::to_string(x) + R"(, "y": )" + std::to_string(y) + more + "}";
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BoardSession, PicksAndSnapsInScreenPixels) {
  BoardSession s;
  s.load(kTriangle);
  struct Case {
    const char* what;
    std::string query;
    const char* id;
  };
  const Case cases[] = {
      {"A at the middle", at(401, 299, R"(, "what": "point")"), R"({"id":"a"})"},
      {"B four units right", at(600, 300, R"(, "what": "point")"), R"({"id":"b"})"},
      {"C three units up", at(400, 151, R"(, "what": "point")"), R"({"id":"c"})"},
      {"nothing far away", at(50, 50, R"(, "what": "point")"), R"({"id":""})"},
      // A view whose scale is not a positive number is read at 50 pixels a unit.
      {"a broken scale", at(600, 300, R"(, "what": "point")", -1), R"({"id":"b"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.pick(c.query), c.id) << c.what;
  const std::string snapped = s.snap(at(402, 302));
  EXPECT_TRUE(has(snapped, R"("id":"a")")) << snapped;
}

TEST(BoardSession, MovesFreePointsAndMeasuresAgain) {
  BoardSession s;
  s.load(kTriangle);
  EXPECT_EQ(s.bounds(R"({"ids": []})"), R"({"box":{"x0":0,"y0":0,"x1":4,"y1":3}})");
  s.moveFree(R"({"moves": [{"id": "b", "x": 6, "y": 0}, {"id": "p", "x": 9, "y": 9}, {"id": "c", "x": "far"}]})");
  // Only the free point moved: the polygon is not a position and "far" is not a number.
  EXPECT_EQ(s.bounds(R"({"ids": []})"), R"({"box":{"x0":0,"y0":0,"x1":6,"y1":3}})");
}

TEST(BoardSession, QueriesThatDoNotReadAreErrors) {
  BoardSession s;
  s.load(kTriangle);
  for (const char* q : {"", "[]", "7", "{"}) EXPECT_THROW(s.pick(q), std::invalid_argument) << q;
  EXPECT_THROW(s.moveFree("{}"), std::invalid_argument);
  EXPECT_THROW(s.moveFree(R"({"moves": 3})"), std::invalid_argument);
}

TEST(BoardSession, WholeBoardAnswers) {
  EXPECT_EQ(geometryBoardFromText(kTriangle).objects.size(), 4u);
  EXPECT_EQ(geometryBoardFromText(std::string(R"({"view": {"cx": 0, "cy": 0, "s": 50}, "objects": )") + kTriangle + "}")
                .objects.size(),
            4u);
  EXPECT_TRUE(geometryBoardFromText("not a board").objects.empty());
  // A document whose scale is not a number is the default board.
  EXPECT_TRUE(
      geometryBoardFromText(std::string(R"({"view": {"cx": 0, "cy": 0, "s": "big"}, "objects": )") + kTriangle + "}")
          .objects.empty());
  EXPECT_TRUE(has(geometryEvaluateJson(kTriangle), R"("shapes")"));
  EXPECT_EQ(geometryRecogniseStrokeJson(R"([{"x": 5, "y": 5}])"), "null");
  for (const char* bad : {"{", R"({"x": 1})"})
    EXPECT_THROW(geometryRecogniseStrokeJson(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace vellumo
