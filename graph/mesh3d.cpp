/*
 * Builds the 3D meshes on the fixed grid: buildMesh asks a callback for each vertex's height and
 * colour, marks a vertex valid when its height is finite and within ±kMeshHeight, and emits
 * triangles only for cells with four valid corners. In both callbacks a throwing function counts
 * as undefined.
 */
#include "graph/mesh3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/scene.h"

namespace vellumo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Heights and colours per vertex in, positions and triangles out.
template <typename Vertex>
Mesh3d buildMesh(Vertex vertex) {
  constexpr int n = kMeshSide * kMeshSide;
  Mesh3d m;
  m.positions.resize(n * 3);
  m.colours.resize(n * 3);
  m.valid.resize(n);
  for (int r = 0; r < kMeshSide; ++r) {
    double y = meshCoord(r);
    for (int c = 0; c < kMeshSide; ++c) {
      double x = meshCoord(c);
      Rgb colour{0, 0, 0};
      double h = vertex(x, y, colour);
      bool ok = std::isfinite(h) && std::fabs(h) <= kMeshHeight;
      int i = r * kMeshSide + c;
      m.valid[i] = ok ? 1 : 0;
      m.positions[i * 3] = static_cast<float>(x);
      m.positions[i * 3 + 1] = static_cast<float>(ok ? h : 0);
      m.positions[i * 3 + 2] = static_cast<float>(-y);
      for (int k = 0; k < 3; ++k) m.colours[i * 3 + k] = static_cast<float>(std::clamp(colour[k], 0.0, 1.0));
    }
  }
  m.indices.reserve(kMeshCells * kMeshCells * 6);
  for (int r = 0; r < kMeshCells; ++r)
    for (int c = 0; c < kMeshCells; ++c) {
      // a is the cell's top-left vertex, b its right neighbour, d the one below and e the
      // diagonal; for r = 0, c = 0 they are 0, 1, 97 and 98, split along b–d.
      std::uint32_t a = r * kMeshSide + c, b = a + 1, d = a + kMeshSide, e = d + 1;
      if (!m.valid[a] || !m.valid[b] || !m.valid[d] || !m.valid[e]) continue;
      m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
    }
  return m;
}

}  // namespace

double meshCoord(int k) { return -kMeshHalf + 2 * kMeshHalf * k / kMeshCells; }

Rgb surfaceColour(double h, const Rgb& base, const Rgb& paper, const Rgb& ink) {
  // e maps heights −10…10 to 0…1, with 0.5 for an undefined height; e = 1 moves base 45% towards
  // paper, e = 0 moves it 30% towards ink.
  double e = std::isfinite(h) ? std::clamp((h + kMeshHeight) / (2 * kMeshHeight), 0.0, 1.0) : 0.5;
  Rgb out;
  for (int k = 0; k < 3; ++k) {
    double lighter = base[k] + (paper[k] - base[k]) * 0.45 * e;
    out[k] = lighter + (ink[k] - lighter) * 0.3 * (1 - e);
  }
  return out;
}

Mesh3d surfaceMesh(const std::function<double(double, double)>& fn, const Rgb& base, const Rgb& paper, const Rgb& ink) {
  return buildMesh([&](double x, double y, Rgb& colour) {
    double h = kNaN;
    try {
      if (fn) h = fn(x, y);
    } catch (...) {
      h = kNaN;
    }
    colour = surfaceColour(h, base, paper, ink);
    return h;
  });
}

Mesh3d complexMesh(const std::function<Complex(const Complex&)>& fn) {
  return buildMesh([&](double x, double y, Rgb& colour) {
    Complex w{kNaN, kNaN};
    try {
      if (fn) w = fn(Complex{x, y});
    } catch (...) {
      w = Complex{kNaN, kNaN};
    }
    auto rgb = domainColour(w);
    colour = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
    // The height is the modulus |w|; a NaN w gives NaN, leaving the vertex invalid.
    return std::hypot(w.re, w.im);
  });
}

}  // namespace vellumo
