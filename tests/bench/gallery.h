#pragma once
// The ten-line gallery whose scene build the native and WebAssembly benchmarks time.

namespace vellumo::bench {

inline constexpr const char* kGallery[] = {
    "y = x^2 - 2x",
    "y < sin(x)",
    "x^2 + y^2 = 9",
    "(cos(3t), sin(2t))",
    "r = 1 + cos(theta)",
    "P = (1, 2)",
    "f(x) = {x < 0: -1, x^2}",
    "y = 1/x",
    "slopefield(x*y, (0, 1))",
    "y = tan(x)",
};

}  // namespace vellumo::bench
