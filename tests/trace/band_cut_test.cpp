// The band cut of line and curvilinear elements: a step that enters or
// leaves the band around an element ends on the band's edge drawn at
// (1 - eps) u (entering) or (1 + eps) u (leaving), on the proposed step.
#include <cmath>

#include "trace/trace_fixture.h"
#include "trace/trace_geometry.h"

namespace {

struct BandCutCase {
  const char* name;
  PointSp zs, ze;       // start and end in the element's frame
  float lowest, highest;  // the cut end point's distance from the element, in units of u
};

// The frame of a curvilinear element: the element runs from -1 to 1, the
// band's half-width is u = 0.2, eps = 0.01 min_step = 0.02.
constexpr float kU = 0.2f, kMinStep = 2.0f, kEps = 0.01f * kMinStep;

// On a long side the end point lies on the edge itself; at a half-disc end
// the step runs eps u past the circle of radius u, which puts the end point
// on the edge only for a step towards the disc's centre.
const BandCutCase kCases[] = {
    {"leaving through the upper long side", {0.0f, 0.1f}, {0.12f, 0.36f}, 1.0f + kEps, 1.0f + kEps},
    {"leaving through the lower long side", {0.0f, -0.1f}, {-0.12f, -0.36f}, 1.0f + kEps, 1.0f + kEps},
    {"leaving steeply across the upper side", {0.5f, -0.15f}, {0.52f, 0.6f}, 1.0f + kEps, 1.0f + kEps},
    {"entering through the upper long side", {0.12f, 0.36f}, {0.0f, 0.1f}, 1.0f - kEps, 1.0f - kEps},
    {"entering through the lower long side", {-0.12f, -0.36f}, {0.0f, -0.1f}, 1.0f - kEps, 1.0f - kEps},
    {"entering the end disc towards its centre", {1.4f, 0.0f}, {1.1f, 0.0f}, 1.0f - kEps, 1.0f - kEps},
    {"leaving the end disc away from its centre", {-1.1f, 0.0f}, {-1.4f, 0.0f}, 1.0f + kEps, 1.0f + kEps},
    {"entering the end disc obliquely", {1.3f, 0.1f}, {1.06f, 0.02f}, 1.0f - kEps, 1.0f},
    {"leaving the end disc obliquely", {-1.06f, -0.02f}, {-1.3f, -0.1f}, 1.0f, 1.0f + kEps},
};

TEST_F(TraceTest, BandCutEndsOnTheBandsEdgeOnTheProposedStep) {
  trace_settings().min_step = kMinStep;
  // Physical lengths are the frame's (a line element) or five times them
  // (a curvilinear element of length 10).
  for (const float scale : {1.0f, 5.0f}) {
    for (const BandCutCase& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.name << ", scale " << scale);
      BandStep band;
      band.zs = c.zs;
      band.ze = c.ze;
      band.u = kU;
      const float x1 = scale * c.zs.real(), y1 = scale * c.zs.imag(), z1 = 3.0f;
      float x2 = scale * c.ze.real(), y2 = scale * c.ze.imag(), z2 = 7.0f;
      trace_band_cut(band, scale, x1, y1, z1, x2, y2, z2);
      // Where the cut end lies along the proposed step, and off it.
      const PointSp step = c.ze - c.zs, cut = PointSp(x2, y2) / scale - c.zs;
      const float along = (cut * std::conj(step)).real() / std::norm(step);
      const float off = (cut * std::conj(step)).imag() / std::abs(step);
      EXPECT_GT(along, 0.0f);
      EXPECT_LT(along, 1.0f);
      EXPECT_NEAR(off, 0.0f, 1e-6f);
      EXPECT_NEAR(z2, z1 + along * 4.0f, 1e-4f);
      const float d = trace_local_distance(PointSp(x2, y2) / scale) / kU;
      EXPECT_GE(d, c.lowest - 1e-5f);
      EXPECT_LE(d, c.highest + 1e-5f);
    }
  }
}

}  // namespace
