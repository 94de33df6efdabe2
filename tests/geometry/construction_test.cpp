#include <gtest/gtest.h>

#include <cmath>

#include "geometry/construction.h"

namespace vellumo {
namespace {

GeoObject pt(const std::string& id, double x, double y, const std::string& name = "") {
  GeoObject o;
  o.id = id;
  o.kind = GeoKind::Point;
  o.x = x;
  o.y = y;
  o.name = name.empty() ? id : name;
  return o;
}

GeoObject two(const std::string& id, GeoKind kind, const std::string& a, const std::string& b) {
  GeoObject o;
  o.id = id;
  o.kind = kind;
  o.name = id;
  if (kind == GeoKind::Circle) {
    o.center = a;
    o.through = b;
  } else if (kind == GeoKind::Intersection) {
    o.p = a;
    o.q = b;
  } else if (kind == GeoKind::Perpendicular || kind == GeoKind::Parallel) {
    o.line = a;
    o.through = b;
  } else {
    o.a = a;
    o.b = b;
  }
  return o;
}

void expectNear(GeoVec p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(Construction, DependentObjectsFollowFreePoints) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 4, 0), two("M", GeoKind::Midpoint, "A", "B"),
                     two("s", GeoKind::Segment, "A", "B"), two("k", GeoKind::Circle, "A", "B")};
  auto shapes = evaluateConstruction(objs);
  expectNear(shapes.at("M").at, 2, 0);
  EXPECT_FALSE(shapes.at("M").free);
  EXPECT_TRUE(shapes.at("A").free);
  EXPECT_DOUBLE_EQ(shapes.at("k").r, 4);

  objs[1].x = 0;
  objs[1].y = 6;
  shapes = evaluateConstruction(objs);
  expectNear(shapes.at("M").at, 0, 3);
  EXPECT_DOUBLE_EQ(shapes.at("k").r, 6);

  // Coincident points: the segment and circle vanish, and come back later.
  objs[1].x = objs[1].y = 0;
  shapes = evaluateConstruction(objs);
  EXPECT_FALSE(shapes.count("s"));
  EXPECT_FALSE(shapes.count("k"));
  objs[1].x = 1;
  EXPECT_TRUE(evaluateConstruction(objs).count("s"));
}

TEST(Construction, IntersectionsOfLinesAndCircles) {
  // Parallel lines never meet.
  EXPECT_TRUE(intersectShapes(lineShape({0, 0}, {1, 0}, LineExtent::Line), lineShape({0, 1}, {1, 1}, LineExtent::Line))
                  .empty());
  // Segments whose lines cross outside one of them.
  EXPECT_TRUE(
      intersectShapes(lineShape({0, 0}, {1, 0}, LineExtent::Segment), lineShape({2, -1}, {2, 1}, LineExtent::Segment))
          .empty());
  // A ray only meets forwards.
  EXPECT_TRUE(intersectShapes(lineShape({0, 0}, {-1, 0}, LineExtent::Ray), lineShape({2, -1}, {2, 1}, LineExtent::Line))
                  .empty());
  auto cross =
      intersectShapes(lineShape({0, 0}, {1, 0}, LineExtent::Ray), lineShape({2, -1}, {2, 1}, LineExtent::Segment));
  ASSERT_EQ(cross.size(), 1u);
  expectNear(cross[0], 2, 0);
  // A segment touching a circle with its end point.
  auto touch = intersectShapes(lineShape({-3, 0}, {-1, 0}, LineExtent::Segment), circleShape({0, 0}, 1));
  ASSERT_EQ(touch.size(), 1u);
  expectNear(touch[0], -1, 0);
  // Line–circle order: smaller parameter first, either argument order.
  auto lc = intersectShapes(circleShape({0, 0}, 1), lineShape({-3, 0}, {3, 0}, LineExtent::Line));
  ASSERT_EQ(lc.size(), 2u);
  expectNear(lc[0], -1, 0);
  expectNear(lc[1], 1, 0);
  // Circle–circle order: the point to the right of c1→c2 first.
  auto cc = intersectShapes(circleShape({0, 0}, std::sqrt(2.0)), circleShape({2, 0}, std::sqrt(2.0)));
  ASSERT_EQ(cc.size(), 2u);
  expectNear(cc[0], 1, -1);
  expectNear(cc[1], 1, 1);
  EXPECT_EQ(intersectShapes(circleShape({0, 0}, 1), circleShape({2, 0}, 1)).size(), 1u);  // tangent
  EXPECT_TRUE(intersectShapes(circleShape({0, 0}, 1), circleShape({0, 0}, 2)).empty());   // concentric
  EXPECT_TRUE(intersectShapes(circleShape({0, 0}, 1), circleShape({5, 0}, 1)).empty());
  GeoShape p;
  EXPECT_TRUE(intersectShapes(p, circleShape({0, 0}, 1)).empty());
}

TEST(Construction, IntersectionObjectPicksByIndex) {
  GeoObjects objs = {pt("A", 0, 0),
                     pt("B", 1, 0),
                     pt("C", 2, 0),
                     pt("D", 3, 0),
                     two("k1", GeoKind::Circle, "A", "B"),
                     two("k2", GeoKind::Circle, "C", "D"),
                     two("X", GeoKind::Intersection, "k1", "k2"),
                     two("Y", GeoKind::Intersection, "k1", "k2")};
  objs[7].which = 1;
  auto shapes = evaluateConstruction(objs);
  // Tangent circles: index 1 falls back to the single point.
  expectNear(shapes.at("X").at, 1, 0);
  expectNear(shapes.at("Y").at, 1, 0);
  objs[2].x = 1.5;
  objs[3].x = 2.5;
  shapes = evaluateConstruction(objs);
  EXPECT_LT(shapes.at("X").at.y, 0);
  EXPECT_GT(shapes.at("Y").at.y, 0);
  objs[2].x = 5;
  objs[3].x = 6;  // apart: no point, and nothing built on it
  EXPECT_FALSE(evaluateConstruction(objs).count("X"));
}

TEST(Construction, BuiltPointsAndLines) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 2, 0), pt("P", 1, 1), two("l", GeoKind::Line, "A", "B")};
  GeoObject r;
  r.id = "R";
  r.kind = GeoKind::Reflect;
  r.p = "P";
  r.line = "l";
  GeoObject t;
  t.id = "T";
  t.kind = GeoKind::Rotate;
  t.p = "B";
  t.center = "A";
  t.degrees = 90;
  objs.push_back(r);
  objs.push_back(t);
  objs.push_back(two("perp", GeoKind::Perpendicular, "l", "P"));
  objs.push_back(two("par", GeoKind::Parallel, "l", "P"));
  objs.push_back(two("bis", GeoKind::Bisector, "A", "B"));
  GeoObject ang;
  ang.id = "ang";
  ang.kind = GeoKind::Angle;
  ang.a = "B";
  ang.vertex = "A";
  ang.c = "P";
  objs.push_back(ang);
  auto s = evaluateConstruction(objs);
  expectNear(s.at("R").at, 1, -1);
  expectNear(s.at("T").at, 0, 2);
  expectNear(s.at("perp").a, 1, 1);
  expectNear(s.at("perp").b, 1, 3);
  expectNear(s.at("par").b, 3, 1);
  expectNear(s.at("bis").a, 1, 0);
  EXPECT_EQ(s.at("bis").extent, LineExtent::Line);
  EXPECT_NEAR(s.at("ang").degrees, 45, 1e-9);
  // A raw difference of 270° folds to 90°.
  objs[2].x = 0;
  objs[2].y = -1;
  EXPECT_NEAR(evaluateConstruction(objs).at("ang").degrees, 90, 1e-9);
  // A point used as a line gives nothing.
  objs.push_back(two("bad", GeoKind::Perpendicular, "A", "P"));
  EXPECT_FALSE(evaluateConstruction(objs).count("bad"));
}

TEST(Construction, RegularPolygonsAndVertices) {
  auto sq = regularPolygonVertices({0, 0}, {1, 0}, 4);
  ASSERT_EQ(sq.size(), 4u);
  expectNear(sq[2], 1, 1);
  expectNear(sq[3], 0, 1);
  GeoObjects objs = {pt("A", 0, 0), pt("B", 1, 0), two("g", GeoKind::Regular, "A", "B")};
  objs[2].n = 2.6;
  GeoObject v;
  v.id = "V";
  v.kind = GeoKind::Vertex;
  v.poly = "g";
  v.k = 2;
  objs.push_back(v);
  auto s = evaluateConstruction(objs);
  EXPECT_EQ(s.at("g").pts.size(), 3u);
  expectNear(s.at("V").at, 0.5, std::sqrt(3.0) / 2);
  objs[2].n = 61;
  s = evaluateConstruction(objs);
  EXPECT_FALSE(s.count("g"));
  EXPECT_FALSE(s.count("V"));
  objs[2].n = 3;
  objs[3].k = 3;  // no such corner
  EXPECT_FALSE(evaluateConstruction(objs).count("V"));
}

TEST(Construction, PenPathSamplesCubics) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 3, 0), pt("C", 3, 3)};
  GeoObject path;
  path.id = "p";
  path.kind = GeoKind::Path;
  path.nodes = {
      {"A", std::nullopt, GeoVec{1, 0}}, {"B", GeoVec{-1, 0}, std::nullopt}, {"C", std::nullopt, std::nullopt}};
  path.closed = true;
  objs.push_back(path);
  auto s = evaluateConstruction(objs).at("p");
  ASSERT_EQ(s.controls.size(), 10u);  // P0 + three cubics
  expectNear(s.controls[1], 1, 0);
  expectNear(s.controls[2], 2, 0);
  EXPECT_EQ(s.pts.size(), 1u + 3 * 40);
  expectNear(s.pts.back(), 0, 0);
  // A path with one resolvable anchor has no shape.
  objs[3].nodes.resize(1);
  EXPECT_FALSE(evaluateConstruction(objs).count("p"));
}

TEST(Naming, AutomaticNames) {
  GeoObjects objs;
  for (char c = 'A'; c <= 'Z'; ++c) objs.push_back(pt(std::string(1, c), 0, 0));
  EXPECT_EQ(nextFreeName(objs, false), "A_1");
  EXPECT_EQ(nextFreeName(objs, true), "a");
  objs[2].name = "q";  // C is free again
  EXPECT_EQ(nextFreeName(objs, false), "C");
  GeoObjects greek;
  for (const char* g : {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ"}) {
    GeoObject a;
    a.kind = GeoKind::Angle;
    a.name = g;
    greek.push_back(a);
  }
  EXPECT_EQ(newObjectName(greek, GeoKind::Angle), "α_1");
  EXPECT_EQ(newObjectName({}, GeoKind::Reflect, "A"), "A′");
  EXPECT_EQ(newObjectName({}, GeoKind::Reflect, ""), "P′");
  EXPECT_EQ(newObjectName({}, GeoKind::Rotate, "B"), "B″");
  EXPECT_EQ(newObjectName({}, GeoKind::Circle), "a");
  EXPECT_EQ(newObjectName({}, GeoKind::Intersection), "A");
  GeoObject img;
  img.kind = GeoKind::Image;
  EXPECT_EQ(newObjectName({img, img}, GeoKind::Image), "img3");
}

GeoObjects triangleWithExtras() {
  GeoObjects objs = {pt("A", 0, 0),
                     pt("B", 4, 0),
                     pt("C", 0, 3),
                     pt("D", 9, 9),
                     two("ab", GeoKind::Segment, "A", "B"),
                     two("k", GeoKind::Circle, "C", "B"),
                     two("X", GeoKind::Intersection, "ab", "k"),
                     two("cd", GeoKind::Segment, "C", "D")};
  GeoObject poly;
  poly.id = "poly";
  poly.kind = GeoKind::Polygon;
  poly.pts = {"A", "B", "C"};
  objs.push_back(poly);
  GeoObject ang;
  ang.id = "ang";
  ang.kind = GeoKind::Angle;
  ang.a = "X";
  ang.vertex = "C";
  ang.c = "D";
  objs.push_back(ang);
  return objs;
}

std::vector<std::string> idsOf(const GeoObjects& objs) {
  std::vector<std::string> ids;
  for (const auto& o : objs) ids.push_back(o.id);
  return ids;
}

TEST(Dependencies, RemoveWithDependantsIsTransitive) {
  auto rest = removeWithDependants(triangleWithExtras(), {"B"});
  EXPECT_EQ(idsOf(rest), (std::vector<std::string>{"A", "C", "D", "cd"}));
  EXPECT_EQ(idsOf(removeWithDependants(triangleWithExtras(), {"nothing"})).size(), 10u);
}

TEST(Dependencies, AncestorsAndFreeObjects) {
  auto objs = triangleWithExtras();
  EXPECT_EQ(idsOf(withAncestors(objs, {"ang"})), (std::vector<std::string>{"A", "B", "C", "D", "ab", "k", "X", "ang"}));
  EXPECT_EQ(freeObjectsBehind(objs, {"poly"}), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(freeObjectsBehind(objs, {"X", "cd"}), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(isWholeShapeKind(objs[4]));
  EXPECT_FALSE(isWholeShapeKind(objs[6]));
  EXPECT_EQ(parentsOf(objs[5]), (std::vector<std::string>{"C", "B"}));
}

TEST(Dependencies, PolygonVertexIdsOfRegular) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 1, 0), two("g", GeoKind::Regular, "A", "B")};
  objs[2].n = 5;
  for (int k : {4, 2, 3}) {
    GeoObject v;
    v.id = "V" + std::to_string(k);
    v.kind = GeoKind::Vertex;
    v.poly = "g";
    v.k = k;
    objs.push_back(v);
  }
  EXPECT_EQ(polygonVertexIds(objs[2], objs), (std::vector<std::string>{"A", "B", "V2", "V3", "V4"}));
  EXPECT_TRUE(polygonVertexIds(objs[0], objs).empty());
}

TEST(Dependencies, PruneAnchorsKeepsUsedOnes) {
  GeoObjects objs = {pt("a1", 0, 0), pt("a2", 1, 0), pt("a3", 2, 0)};
  for (auto& o : objs) {
    o.anchor = true;
    o.name.clear();
  }
  GeoObject path;
  path.id = "p";
  path.kind = GeoKind::Path;
  path.nodes = {{"a1", {}, {}}, {"a2", {}, {}}};
  objs.push_back(path);
  EXPECT_EQ(idsOf(pruneAnchors(objs)), (std::vector<std::string>{"a1", "a2", "p"}));
  // An anchor something else was built on stays, so that object keeps its parent.
  objs.push_back(two("s", GeoKind::Segment, "a1", "a3"));
  EXPECT_EQ(idsOf(pruneAnchors(objs)), (std::vector<std::string>{"a1", "a2", "a3", "p", "s"}));
}

TEST(Copy, MidpointCopiesFollowTheirPoints) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 2, 0), two("M", GeoKind::Midpoint, "A", "B")};
  objs[2].name = "M";
  auto toCopy = withAncestors(objs, {"M"});
  ASSERT_EQ(toCopy.size(), 3u);
  int serial = 0;
  auto copies = copyObjects(toCopy, objs, {1, -1}, [&] { return "n" + std::to_string(serial++); });
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[2].a, copies[0].id);
  EXPECT_EQ(copies[2].b, copies[1].id);
  EXPECT_EQ(copies[0].name, "C");
  EXPECT_EQ(copies[1].name, "D");
  EXPECT_EQ(copies[2].name, "E");
  GeoObjects all = objs;
  all.insert(all.end(), copies.begin(), copies.end());
  auto s = evaluateConstruction(all);
  expectNear(s.at(copies[0].id).at, 1, -1);
  expectNear(s.at(copies[2].id).at, 2, -1);
  expectNear(s.at("M").at, 1, 0);
}

TEST(Copy, RepeatingIdSourceStillGivesUniqueIds) {
  GeoObjects objs = {pt("A", 0, 0), pt("B", 2, 0)};
  auto copies = copyObjects(objs, objs, {0, 0}, [] { return std::string("A"); });
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0].id, "A");
  EXPECT_NE(copies[0].id, copies[1].id);
  auto ids = makeIdSource(7);
  std::string id = ids();
  EXPECT_EQ(id.size(), 8u);
  EXPECT_NE(id, ids());
}

TEST(Describe, GraphLines) {
  GeoObjects objs = {pt("A", 0, 0),
                     pt("B", 2, -0.0001),
                     pt("C", 0, 2),
                     two("M", GeoKind::Midpoint, "A", "B"),
                     two("s", GeoKind::Segment, "A", "B"),
                     two("k", GeoKind::Circle, "A", "C"),
                     two("perp", GeoKind::Perpendicular, "s", "C")};
  objs[3].name = "M";
  GeoObject poly;
  poly.id = "poly";
  poly.kind = GeoKind::Polygon;
  poly.pts = {"A", "B", "C"};
  objs.push_back(poly);
  GeoObject e;
  e.id = "e";
  e.kind = GeoKind::Ellipse;
  e.center = "C";
  e.rx = 2;
  e.ry = 1;
  objs.push_back(e);
  GeoObject e2 = e;
  e2.id = "e2";
  e2.rot = 90;
  objs.push_back(e2);
  GeoObject comp;
  comp.id = "cp";
  comp.kind = GeoKind::Compass;
  comp.center = "C";
  comp.r1 = "A";
  comp.r2 = "missing";
  objs.push_back(comp);  // no shape: not described
  GeoObject reg = two("g", GeoKind::Regular, "A", "C");
  reg.n = 4;
  objs.push_back(reg);
  GeoObject path;
  path.id = "pa";
  path.kind = GeoKind::Path;
  path.nodes = {{"A", std::nullopt, GeoVec{0.5, 0}}, {"C", std::nullopt, std::nullopt}};
  objs.push_back(path);
  auto lines = describeForGraph(objs);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[10], "polygon((0, 0), (0, 2), (-2, 2), (-2, 0))");
  EXPECT_EQ(lines[11], "bezier((0, 0), (0.5, 0), (0, 2), (0, 2))");
  EXPECT_EQ(lines[0], "A = (0, 0)");
  EXPECT_EQ(lines[1], "B = (2, 0)");
  EXPECT_EQ(lines[3], "M = midpoint(segment(A, B))");
  EXPECT_EQ(lines[4], "segment(A, B)");
  EXPECT_EQ(lines[5], "circle(A, C)");
  EXPECT_EQ(lines[6], "line((0, 2), (0, 4))");
  EXPECT_EQ(lines[7], "polygon(A, B, C)");
  EXPECT_EQ(lines[8], "(x - 0)^2/4 + (y - 2)^2/1 = 1");
  EXPECT_EQ(lines[9], "(0(x - 0) + 1(y - 2))^2/4 + (-1(x - 0) + 0(y - 2))^2/1 = 1");
}

}  // namespace
}  // namespace vellumo
