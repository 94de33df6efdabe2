#pragma once
// The 3D view's meshes: a 97 × 97 grid over the box −5 ≤ x, y ≤ 5 for a surface
// z = f(x, y) or the modulus |f(x + iy)| of a complex function, with a colour
// and a validity flag per vertex and two triangles per cell whose corners are
// all valid. The renderer only receives these arrays.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/complex.h"

namespace vellumo {

inline constexpr int kMeshCells = 96;
inline constexpr int kMeshSide = kMeshCells + 1;  // vertices per row
inline constexpr double kMeshHalf = 5;            // x and y in [−5, 5]
inline constexpr double kMeshHeight = 10;         // heights beyond ±10 are left out

using Rgb = std::array<double, 3>;  // each 0…1

struct Mesh3d {
  // Renderer space, y up: the world point (x, y, z) is stored as (x, z, −y);
  // an invalid vertex sits at height 0.
  std::vector<float> positions;
  std::vector<float> colours;
  std::vector<std::uint8_t> valid;
  std::vector<std::uint32_t> indices;
};

// x and y of row r and column c.
double meshCoord(int k);

// Higher parts lean towards the paper colour, lower parts towards the ink.
Rgb surfaceColour(double h, const Rgb& base, const Rgb& paper, const Rgb& ink);

Mesh3d surfaceMesh(const std::function<double(double, double)>& fn, const Rgb& base, const Rgb& paper, const Rgb& ink);
// Coloured by the domain colouring of the 2D graph.
Mesh3d complexMesh(const std::function<Complex(const Complex&)>& fn);

}  // namespace vellumo
