#include "graph/mesh3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace vellumo {
namespace {

const Rgb kBase{0.2, 0.4, 0.8}, kPaper{1, 1, 1}, kInk{0, 0, 0};

int vertexAt(double x, double y) {
  int c = static_cast<int>(std::lround((x + kMeshHalf) / (2 * kMeshHalf) * kMeshCells));
  int r = static_cast<int>(std::lround((y + kMeshHalf) / (2 * kMeshHalf) * kMeshCells));
  return r * kMeshSide + c;
}

// Every triangle's corners are valid vertices.
void expectTrianglesOnValidVertices(const Mesh3d& m) {
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (auto i : m.indices) {
    ASSERT_LT(i, m.valid.size());
    EXPECT_TRUE(m.valid[i]);
  }
}

TEST(Mesh3d, GridAndPlacementInRendererSpace) {
  Mesh3d m = surfaceMesh([](double x, double y) { return x + y / 2; }, kBase, kPaper, kInk);
  EXPECT_EQ(m.valid.size(), 97u * 97u);
  EXPECT_EQ(m.positions.size(), 97u * 97u * 3);
  EXPECT_EQ(m.colours.size(), 97u * 97u * 3);
  EXPECT_EQ(m.indices.size(), 96u * 96u * 6);
  // Row 0 is y = −5, column 0 is x = −5; the world point (x, y, z) is stored as (x, z, −y).
  EXPECT_EQ(vertexAt(-5, -5), 0);
  EXPECT_FLOAT_EQ(m.positions[0], -5);
  EXPECT_FLOAT_EQ(m.positions[1], -7.5);
  EXPECT_FLOAT_EQ(m.positions[2], 5);
  int j = vertexAt(2.5, -2.5);
  EXPECT_TRUE(m.valid[j]);
  EXPECT_FLOAT_EQ(m.positions[j * 3], 2.5);
  EXPECT_FLOAT_EQ(m.positions[j * 3 + 1], 1.25);
  EXPECT_FLOAT_EQ(m.positions[j * 3 + 2], 2.5);
  // Beyond the height limit a vertex is invalid and placed at height 0.
  Mesh3d steep = surfaceMesh([](double x, double y) { return x + 2 * y; }, kBase, kPaper, kInk);
  EXPECT_FALSE(steep.valid[0]);
  EXPECT_FLOAT_EQ(steep.positions[1], 0);
  // The first cell's triangles (a, d, b) and (b, d, e) wind the same way.
  Mesh3d flat = surfaceMesh([](double, double) { return 0.0; }, kBase, kPaper, kInk);
  ASSERT_GE(flat.indices.size(), 6u);
  EXPECT_EQ(std::vector<std::uint32_t>(flat.indices.begin(), flat.indices.begin() + 6),
            (std::vector<std::uint32_t>{0, 97, 1, 1, 97, 98}));
}

TEST(Mesh3d, HolesWhereHeightsAreUndefinedOrTooHigh) {
  // 1/(x² + y²) exceeds 10 near the origin: a hole there, the rest drawn.
  Mesh3d pole = surfaceMesh([](double x, double y) { return 1 / (x * x + y * y); }, kBase, kPaper, kInk);
  expectTrianglesOnValidVertices(pole);
  EXPECT_FALSE(pole.valid[vertexAt(0, 0)]);
  EXPECT_FALSE(pole.valid[vertexAt(0.2, 0.1)]);
  EXPECT_TRUE(pole.valid[vertexAt(1, 1)]);
  EXPECT_GT(pole.indices.size(), 96u * 96u * 6 * 9 / 10);
  EXPECT_LT(pole.indices.size(), 96u * 96u * 6);
  // sqrt(x) is undefined for x < 0: no triangles there.
  Mesh3d root = surfaceMesh([](double x, double) { return std::sqrt(x); }, kBase, kPaper, kInk);
  expectTrianglesOnValidVertices(root);
  for (size_t k = 0; k < root.indices.size(); ++k) EXPECT_GE(root.positions[root.indices[k] * 3], 0.0f);
  EXPECT_EQ(root.indices.size(), 48u * 96u * 6);
  // A function that throws is undefined everywhere.
  Mesh3d none = surfaceMesh([](double, double) -> double { throw std::runtime_error("x"); }, kBase, kPaper, kInk);
  EXPECT_TRUE(none.indices.empty());
  Mesh3d empty = surfaceMesh(nullptr, kBase, kPaper, kInk);
  EXPECT_TRUE(empty.indices.empty());
}

TEST(Mesh3d, SurfaceColoursLightenUpwardsAndDarkenDownwards) {
  struct Case {
    double h;
    Rgb expected;
  } cases[] = {
      // e = 1: 45% towards the paper, no ink.
      {10, {0.2 + 0.8 * 0.45, 0.4 + 0.6 * 0.45, 0.8 + 0.2 * 0.45}},
      {50, {0.2 + 0.8 * 0.45, 0.4 + 0.6 * 0.45, 0.8 + 0.2 * 0.45}},
      // e = 0: no paper, 30% towards the ink.
      {-10, {0.2 * 0.7, 0.4 * 0.7, 0.8 * 0.7}},
      // e = 1/2: 22.5% towards the paper, then 15% towards the ink.
      {0, {(0.2 + 0.8 * 0.225) * 0.85, (0.4 + 0.6 * 0.225) * 0.85, (0.8 + 0.2 * 0.225) * 0.85}},
  };
  for (const auto& c : cases) {
    Rgb got = surfaceColour(c.h, kBase, kPaper, kInk);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-12) << "h = " << c.h << " channel " << k;
  }
}

TEST(Mesh3d, ComplexModulusWithDomainColours) {
  // 1/z: a hole at the pole, heights |w|, colours of the 2D domain colouring.
  Mesh3d m = complexMesh([](const Complex& z) {
    double d = z.re * z.re + z.im * z.im;
    return Complex{z.re / d, -z.im / d};
  });
  expectTrianglesOnValidVertices(m);
  EXPECT_FALSE(m.valid[vertexAt(0, 0)]);
  int i = vertexAt(2.5, 0);
  ASSERT_TRUE(m.valid[i]);
  EXPECT_NEAR(m.positions[i * 3 + 1], 0.4, 1e-6);
  // w = 0.4 (positive real): red leads.
  EXPECT_GT(m.colours[i * 3], m.colours[i * 3 + 1]);
  EXPECT_GT(m.colours[i * 3], m.colours[i * 3 + 2]);
  int j = vertexAt(-2.5, 0);
  // w = −0.4: cyan, red lowest.
  EXPECT_LT(m.colours[j * 3], m.colours[j * 3 + 1]);
  Mesh3d bad = complexMesh([](const Complex&) -> Complex { throw std::runtime_error("x"); });
  EXPECT_TRUE(bad.indices.empty());
}

}  // namespace
}  // namespace vellumo
