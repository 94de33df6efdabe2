// The samplers' inlined pixel mappings must give the viewport's own results bit for bit:
// a drifted copy would move every sampled curve against its axes and points.
#include <gtest/gtest.h>

#include <cstring>

#include "graph/sampling_detail.h"

namespace vellumo {
namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SamplingMappings, MatchTheViewport) {
  const Viewport views[] = {
      {0, 0, 40, 800, 600}, {0.3, -0.2, 37.5, 801, 599}, {1e6, -3e-4, 1e-3, 640, 480}, {-2.5, 7, 3e5, 500, 401}};
  const double pixels[] = {-7.25, 0, 0.5, 1, 199.75, 400.125, 613, 4000.5};
  for (const auto& v : views) {
    for (double p : pixels) {
      WorldPoint own = sampling_detail::worldAt(v, p, p + 0.25), ref = toWorld(v, p, p + 0.25);
      EXPECT_TRUE(sameBits(own.x, ref.x) && sameBits(own.y, ref.y)) << p;
      double wx = ref.x, wy = ref.y;
      EXPECT_TRUE(sameBits(sampling_detail::screenX(v, wx), toScreenX(v, wx))) << wx;
      EXPECT_TRUE(sameBits(sampling_detail::screenY(v, wy), toScreenY(v, wy))) << wy;
      EXPECT_TRUE(sameBits(sampling_detail::clampX(v, p * 3), clampScreenX(v, p * 3))) << p;
      EXPECT_TRUE(sameBits(sampling_detail::clampY(v, -p * 3), clampScreenY(v, -p * 3))) << p;
    }
  }
}

}  // namespace
}  // namespace vellumo
