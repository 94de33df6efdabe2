/*
 * Drives the JSON entry points for geometry operations, typed values and number reading. Each
 * request is built on a shared construction of two points, a segment, a third point and a
 * triangle. A request is a JSON object whose objects field carries that construction, and answers
 * come back as compact JSON text. Bad input is expected to throw invalid_argument, or MathError
 * for unreadable numbers, rather than return an empty answer.
 */
#include "geometry/operations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/value.h"

namespace vellumo {
namespace {

// Two points, the segment between them and a third point off it.
const std::string kObjects = R"([
  {"id": "A", "kind": "point", "name": "A", "x": 0, "y": 0},
  {"id": "B", "kind": "point", "name": "B", "x": 4, "y": 0},
  {"id": "s", "kind": "segment", "name": "f", "a": "A", "b": "B"},
  {"id": "C", "kind": "point", "name": "C", "x": 0, "y": 3},
  {"id": "t", "kind": "polygon", "name": "t1", "pts": ["A", "B", "C"]}
])";

// Puts the given fields before the shared objects list. Fields must not be empty, because a comma
// always follows them.
std::string request(const std::string& fields) { return "{" + fields + ", \"objects\": " + kObjects + "}"; }

// Removing A also drops s and t, which are built on it. The free points behind s are its ends, A
// and B. The next free point name is D, because A, B and C are taken.
TEST(GeometryOperations, AnswersByTheConstructionsRules) {
  struct Case {
    const char* what;
    std::string request;
    std::string answer;
  };
  const Case cases[] = {
      {"removing a point takes what is built on it", request(R"("op": "remove", "ids": ["A"])"),
       R"({"objects":[{"id":"B","kind":"point","name":"B","x":4,"y":0},{"id":"C","kind":"point","name":"C","x":0,"y":3}]})"},
      {"the free points behind a segment", request(R"("op": "freeBehind", "ids": ["s"])"), R"({"ids":["A","B"]})"},
      {"a polygon's corners in order", request(R"("op": "corners", "id": "t")"), R"({"ids":["A","B","C"]})"},
      {"no corners for an unknown id", request(R"("op": "corners", "id": "nobody")"), R"({"ids":[]})"},
      {"the next free point name", request(R"("op": "name", "kind": "point")"), R"({"name":"D"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(geometryOperationJson(c.request), c.answer) << c.what;
}

TEST(GeometryOperations, CopiesBringTheirAncestorsAlong) {
  // The copy of A lands at (0 + 1, 0 − 1) and the copy of B at (4 + 1, 0 − 1). The original id A
  // must not appear in the answer.
  const std::string out = geometryOperationJson(request(R"("op": "copy", "ids": ["s"], "dx": 1, "dy": -1, "seed": 7)"));
  // Both ends and the segment are copied, with new ids, shifted by (1, −1).
  EXPECT_NE(out.find("\"x\":1,\"y\":-1"), std::string::npos) << out;
  EXPECT_NE(out.find("\"x\":5,\"y\":-1"), std::string::npos) << out;
  EXPECT_NE(out.find("\"kind\":\"segment\""), std::string::npos) << out;
  EXPECT_EQ(out.find("\"id\":\"A\""), std::string::npos) << out;
}

TEST(GeometryOperations, UnreadableRequestsAreErrorsNotEmptyAnswers) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "A geometry operation must be a JSON object"},
      {"[1, 2]", "A geometry operation must be a JSON object"},
      {R"({"op": "remove", "ids": []})", "A geometry operation needs a list of objects"},
      {request(R"("op": "explode")"), "Unknown geometry operation"},
      {request(R"("op": "name", "kind": "hexagon")"), "Unknown kind of geometry object"},
  };
  for (const auto& [text, message] : cases) {
    try {
      geometryOperationJson(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), message) << text;
    }
  }
}

// Each of the first four requests lacks the objects, the polygon or the index, and null lacks all
// three, so each must throw. Typing 5 for side 0 of t, which measures 4, must report a change.
TEST(GeometryTypedValue, NeedsTheObjectsAPolygonAndAnIndex) {
  for (const std::string text : {std::string("null"), request(R"("index": 0)"), request(R"("polygon": "t")"),
                                 std::string(R"({"polygon": "t", "index": 0})")})
    EXPECT_THROW(geometryTypedValueJson(text), std::invalid_argument) << text;
  const std::string out = geometryTypedValueJson(request(R"("polygon": "t", "corner": false, "index": 0, "value": 5)"));
  EXPECT_NE(out.find("\"changed\":true"), std::string::npos) << out;
}

TEST(GeometryReadNumber, RealNumbersOnlyAndFaultsAsErrors) {
  // Only real results come back as numbers. A list, a division by zero or a pair gives null, while
  // text that cannot be read, even empty text, throws MathError.
  const std::pair<const char*, const char*> numbers[] = {
      {"3", "3"}, {"2*3/4", "1.5"}, {"sqrt(16)", "4"}, {"[1, 2]", "null"}, {"1/0", "null"}, {"(1, 2)", "null"},
  };
  for (const auto& [text, answer] : numbers) EXPECT_EQ(geometryReadNumberJson(text), answer) << text;
  for (const char* bad : {"3+", "q", ""}) EXPECT_THROW(geometryReadNumberJson(bad), MathError) << bad;
}

}  // namespace
}  // namespace vellumo
