#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/json.h"
#include "geometry/board.h"
#include "geometry/labels.h"
#include "geometry/render.h"
#include "geometry/shape_json.h"

namespace vellumo {
namespace {

std::vector<std::string> idsOf(const GeoObjects& objs) {
  std::vector<std::string> ids;
  for (const auto& o : objs) ids.push_back(o.id);
  return ids;
}

GeoObjects readObjects(const std::string& text) {
  auto doc = parseJsonStrict(text);
  EXPECT_TRUE(doc) << text;
  return doc ? readGeoObjects(*doc) : GeoObjects{};
}

TEST(Json, ParsesAndWritesRoundTrip) {
  auto doc = parseJsonStrict(R"( {"a": [1, -2.5e3, true, null, "x\"\u00e9\ud83d\ude00"], "b": {}} )");
  ASSERT_TRUE(doc);
  EXPECT_EQ(geoJsonText(*doc), "{\"a\":[1,-2500,true,null,\"x\\\"é😀\"],\"b\":{}}");
  auto dup = parseJsonStrict(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_TRUE(dup);
  EXPECT_EQ(geoJsonText(*dup), "{\"a\":3,\"b\":2}");
  EXPECT_EQ(geoNumberText(0.1), "0.1");
  EXPECT_EQ(geoNumberText(-2500), "-2500");
  EXPECT_EQ(geoNumberText(1e-7), "1e-07");
  EXPECT_EQ(geoNumberText(1.0 / 3), "0.3333333333333333");
}

TEST(Json, RejectsMalformedText) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.", "\"\\x\"", "[1] 2", "nul", "\"a\nb\"", "-"}) {
    std::string error;
    EXPECT_FALSE(parseJsonStrict(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  std::string deep(100, '[');
  deep += std::string(100, ']');
  EXPECT_FALSE(parseJsonStrict(deep));
  EXPECT_TRUE(parseJsonStrict(deep, nullptr, {200, 1 << 20}));
}

TEST(BoardJson, InvalidObjectsAreDropped) {
  // Each bad object is dropped on its own; whatever is built on it goes too.
  auto objs = readObjects(R"([
    {"id": "A", "kind": "point", "x": 0, "y": 0, "name": "A"},
    {"id": "B", "kind": "point", "x": 3, "y": 4, "name": "B"},
    {"id": "u", "kind": "hexagon", "a": "A", "b": "B"},
    {"id": "w", "kind": "point", "x": "1", "y": 2},
    {"id": "m", "kind": "segment", "a": "A", "b": "nobody"},
    {"id": "f", "kind": "segment", "a": "A", "b": "later"},
    {"id": "later", "kind": "point", "x": 1, "y": 1},
    {"id": "self", "kind": "midpoint", "a": "self", "b": "A"},
    {"id": "A", "kind": "point", "x": 9, "y": 9},
    {"kind": "point", "x": 1, "y": 1},
    "not an object",
    {"id": "dep", "kind": "midpoint", "a": "m", "b": "A"},
    {"id": "poly", "kind": "polygon", "pts": ["A", "B", 7]},
    {"id": "x2", "kind": "intersection", "p": "A", "q": "B", "which": 2},
    {"id": "v", "kind": "vertex", "poly": "A", "k": 1.5},
    {"id": "img", "kind": "image", "x": 0, "y": 0, "w": 1, "h": 1, "src": "https://example.com/a.png"},
    {"id": "img2", "kind": "image", "x": 0, "y": 0, "w": 0, "h": 1, "src": "data:image/png;base64,AA"},
    {"id": "s", "kind": "segment", "a": "A", "b": "B", "color": "red", "name": 5,
     "props": {"ticks": 9, "format": "weird", "unit": "cm", "italic": "yes"},
     "deco": {"sides": [{"label": "value", "ticks": "2"}, 3], "moved": {"s:len": {"x": 1, "y": 2}, "bad": {"x": 1}}}}
  ])");
  EXPECT_EQ(idsOf(objs), (std::vector<std::string>{"A", "B", "later", "s"}));
  const GeoObject& s = objs.back();
  EXPECT_FALSE(s.color);
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.props.ticks, 3);  // clamped
  EXPECT_FALSE(s.props.format);
  EXPECT_EQ(s.props.unit, "cm");
  EXPECT_FALSE(s.props.italic);
  ASSERT_EQ(s.deco.sides.size(), 2u);
  EXPECT_EQ(s.deco.sides[0].label, LabelMode::Value);
  EXPECT_FALSE(s.deco.sides[0].ticks);
  EXPECT_EQ(s.deco.moved.size(), 1u);
}

TEST(BoardJson, EveryKindRoundTrips) {
  const char* text = R"([
    {"id":"A","kind":"point","name":"A","x":0,"y":0},
    {"id":"B","kind":"point","name":"B","x":2,"y":0,"color":"#AABBCC"},
    {"id":"C","kind":"point","name":"","x":1,"y":2,"anchor":true},
    {"id":"t","kind":"text","name":"","x":1,"y":1,"text":"hello"},
    {"id":"i","kind":"image","name":"img1","x":0,"y":0,"w":2,"h":1,"src":"data:image/png;base64,AA","opacity":0.5},
    {"id":"m","kind":"midpoint","name":"M","a":"A","b":"B"},
    {"id":"s","kind":"segment","name":"a","a":"A","b":"B","color":"c3"},
    {"id":"l","kind":"line","name":"b","a":"A","b":"C"},
    {"id":"r","kind":"ray","name":"c","a":"B","b":"C"},
    {"id":"k","kind":"circle","name":"d","center":"A","through":"B"},
    {"id":"x","kind":"intersection","name":"X","p":"s","q":"k","which":1},
    {"id":"f","kind":"reflect","name":"C′","p":"C","line":"s"},
    {"id":"q","kind":"rotate","name":"C″","p":"C","center":"A","degrees":45},
    {"id":"pp","kind":"perpendicular","name":"e","line":"s","through":"C"},
    {"id":"pl","kind":"parallel","name":"f","line":"s","through":"C"},
    {"id":"bi","kind":"bisector","name":"g","a":"A","b":"B"},
    {"id":"cp","kind":"compass","name":"h","r1":"A","r2":"C","center":"B"},
    {"id":"pg","kind":"polygon","name":"i","pts":["A","B","C"],"deco":{"sides":[{"len":3,"at":5},{},{"label":"custom","text":"x"}]}},
    {"id":"rg","kind":"regular","name":"j","a":"A","b":"B","n":5},
    {"id":"vx","kind":"vertex","name":"D","poly":"rg","k":3},
    {"id":"el","kind":"ellipse","name":"k","center":"A","rx":2,"ry":1,"rot":30},
    {"id":"pa","kind":"path","name":"l","nodes":[{"p":"A","out":{"x":1,"y":0}},{"p":"C","in":{"x":-1,"y":0}}],"closed":false},
    {"id":"an","kind":"angle","name":"α","a":"B","vertex":"A","c":"C","props":{"angleForm":"trig"}}
  ])";
  auto objs = readObjects(text);
  ASSERT_EQ(objs.size(), 23u);
  EXPECT_EQ(objs[1].color, "#aabbcc");
  EXPECT_TRUE(objs[2].anchor);
  EXPECT_EQ(objs[17].deco.sides[0].len, 3);
  auto again = readGeoObjects(geoObjectsJson(objs));
  EXPECT_EQ(geoJsonText(geoObjectsJson(again)), geoJsonText(geoObjectsJson(objs)));
  EXPECT_EQ(evaluateConstruction(again).size(), evaluateConstruction(objs).size());
}

TEST(BoardJson, BoardLoadingRules) {
  // Not a board: defaults.
  for (const char* bad :
       {"", "garbage", "[]", R"({"objects": [], "view": {"s": "50"}})", R"({"objects": {}, "view": {"s": 5}})"}) {
    GeometryBoard b = readGeometryBoard(bad);
    EXPECT_TRUE(b.objects.empty());
    EXPECT_EQ(b.view.s, 50);
    EXPECT_TRUE(b.grid);
  }
  GeometryBoard b = readGeometryBoard(R"({"objects": [{"id":"A","kind":"point","x":1,"y":2}],
    "view": {"s": 80, "cx": 1}, "grid": false, "margin": 9, "exam": true, "snap": "no",
    "defaults": {"areaLabel": "value", "decimals": 3, "segLabel": "hidden"}})");
  EXPECT_EQ(b.objects.size(), 1u);
  EXPECT_EQ(b.view.s, 80);
  EXPECT_EQ(b.view.cx, 1);
  EXPECT_FALSE(b.grid);
  EXPECT_TRUE(b.snap);
  EXPECT_TRUE(b.exam);
  EXPECT_EQ(b.margin, 5);
  EXPECT_EQ(b.defaults.decimals, 3);
  EXPECT_EQ(b.defaults.segLabel, LabelMode::Hidden);
  EXPECT_EQ(b.defaults.areaLabel, LabelMode::Hidden);  // never carried over
  GeometryBoard again = readGeometryBoard(writeGeometryBoard(b));
  EXPECT_EQ(writeGeometryBoard(again), writeGeometryBoard(b));
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// Whatever a stored board holds, loading, evaluating, labelling and
// exporting it must not crash.
void runPipeline(const std::string& text) {
  GeometryBoard board = readGeometryBoard(text);
  auto shapes = evaluateConstruction(board.objects);
  auto layer = buildLabelLayer(board.objects, shapes, board.defaults);
  (void)exportGeometrySvg(board.objects, shapes, layer, {});
  (void)describeForGraph(board.objects);
}

TEST(BoardJson, DamagedAndExtremeBoardsDoNotCrash) {
  const std::string good = R"({"objects":[{"id":"A","kind":"point","name":"A","x":0,"y":0},
    {"id":"B","kind":"point","name":"B","x":3,"y":4},{"id":"C","kind":"point","name":"C","x":-1,"y":2},
    {"id":"s","kind":"segment","a":"A","b":"B","props":{"sideStyle":"dimension","ticks":2,"arrows":2}},
    {"id":"k","kind":"circle","center":"A","through":"B","props":{"circleValue":"circumference","circleLine":"diameter"}},
    {"id":"x","kind":"intersection","p":"s","q":"k","which":1},
    {"id":"t","kind":"polygon","pts":["A","B","C"],"props":{"cornerLabel":"value","sideLabel":"value","areaLabel":"value","autoTicks":true}},
    {"id":"g","kind":"regular","a":"A","b":"C","n":7},{"id":"v","kind":"vertex","poly":"g","k":4},
    {"id":"e","kind":"ellipse","center":"C","rx":1,"ry":2,"rot":15,"props":{"areaLabel":"value"}},
    {"id":"p","kind":"path","nodes":[{"p":"A"},{"p":"B","in":{"x":1,"y":1}},{"p":"C"}],"closed":true},
    {"id":"an","kind":"angle","a":"B","vertex":"A","c":"C"}],"view":{"s":50}})";
  runPipeline(good);
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = good;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = rng() % damaged.size();
      switch (rng() % 3) {
        case 0:
          damaged.erase(at, 1 + rng() % 8);
          break;
        case 1:
          damaged[at] = "0123456789-e.,:{}[]\"xAB"[rng() % 23];
          break;
        case 2:
          damaged.insert(at, rng() % 2 ? "1e308" : "-0");
          break;
      }
    }
    runPipeline(damaged);
  }
  // Extreme but valid coordinates.
  for (const char* big : {"1e300", "-1e300", "1e-300", "123456789012345678"}) {
    std::string text = good;
    for (std::size_t at = text.find("\"x\":3"); at != std::string::npos; at = std::string::npos)
      text.replace(at, 5, std::string("\"x\":") + big);
    runPipeline(text);
  }
}

}  // namespace
}  // namespace vellumo
