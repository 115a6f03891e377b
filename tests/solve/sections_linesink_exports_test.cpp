// The line-sinks' model-file block, run again as commands, and their
// exports to the tracer and the front end's proximity test.
#include <cmath>
#include <string>
#include <vector>

#include "console/canvas.h"
#include "linesinks/linesinks.h"
#include "sections_fixture.h"

namespace {

using LinesinkExports = SectionsTest;

std::vector<std::string> model_block() {
  console_model_lines().clear();
  linesink_model_block();
  return console_model_lines();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(LinesinkExports, NoLineSinksNoBlock) { EXPECT_TRUE(model_block().empty()); }

TEST_F(LinesinkExports, GivenLineSinkBlockAsTheModelFileHoldsIt) {
  // Ends at map coordinates keep every digit the single-precision table
  // holds (613200.4 reads back as the single 613200.375): six digits
  // would move them by up to 5 m.
  LinesinkEntry e;
  e.z1 = {613200.375f, 5999200.5f};
  e.z2 = {613200.5f, 5999600.5f};
  e.rate = 5;
  ASSERT_TRUE(linesink_append(e));
  // The bridge drops the trailing blanks of the label line.  The far
  // factor of the superblocks (1.5 after a reset, which SBFA sets as 3)
  // comes first: a run starts with another one.
  const std::vector<std::string> expected = {"linesink", "  sbfa 3", "  layer  1", "  given", " 613200.4 5999200.5",
                                             " 613200.5 5999600.5", " 5 ", "  return"};
  EXPECT_EQ(model_block(), expected);
}

TEST_F(LinesinkExports, BlockRunAsCommandsRecreatesEveryKind) {
  aquifer_check_layer(2);
  build_elements();
  // A second given line-sink in layer 2: kinds group before layers.
  LinesinkEntry e;
  e.layer = 2;
  e.z1 = {1, 2};
  e.z2 = {3, 4};
  e.rate = -0.25f;
  ASSERT_TRUE(linesink_append(e));
  const std::vector<std::string> block = model_block();
  ASSERT_FALSE(block.empty());
  // Given line-sinks of both layers come before the head-specified one.
  std::vector<std::string> kinds;
  for (const std::string& line : block)
    if (line.rfind("  layer", 0) == 0 || line == "  given" || line == "  head" || line == "  resistance" ||
        line == "  mresistance")
      kinds.push_back(line);
  const std::vector<std::string> order = {"  layer  1", "  given", "  layer  2", "  given",        "  layer  1",
                                          "  head",     "  layer  2", "  resistance", "  layer  2", "  mresistance"};
  EXPECT_EQ(kinds, order);

  LinesinkFileState before;
  linesink_file_state_get(before);
  linesink_reset();
  const std::string out = core_run(joined(block));
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  ASSERT_EQ(linesink_count_get(), before.count);
  // Every line-sink comes back with its kind, layer, geometry, values and
  // label (given in list order: the numbers follow the block's order).
  for (int kind = 1; kind <= 4; ++kind)
    for (int layer = 1; layer <= 2; ++layer) {
      ASSERT_EQ(linesink_count_of(kind, layer), before.kind_count[kind][layer]) << kind << " " << layer;
      for (int i = 1; i <= before.kind_count[kind][layer]; ++i) {
        const int was = before.kind_list[kind][layer][i], now = linesink_list_of(kind, i, layer);
        EXPECT_EQ(linesink_z1(now), before.z1[was]);
        EXPECT_EQ(linesink_z2(now), before.z2[was]);
        EXPECT_EQ(linesink_label(now), std::string(before.label[was], 16));
        if (kind == kLinesinkGiven) {
          EXPECT_EQ(linesink_strength(now), before.strength[was]);
        } else {
          EXPECT_EQ(linesink_head(now), before.head[was]);
        }
        if (kind >= kLinesinkResistance) {
          EXPECT_EQ(linesink_resistance(now), before.resistance[was]);
          EXPECT_EQ(linesink_width(now), before.width[was]);
        }
        if (kind == kLinesinkMultiResistance) {
          EXPECT_EQ(linesink_resistance2(now), before.resistance2[was]);
          EXPECT_EQ(linesink_sep_head(now), before.sep_head[was]);
        }
      }
    }
}

TEST_F(LinesinkExports, TracerGetsEveryLineSinkByLayerAndKind) {
  aquifer_check_layer(2);
  build_elements();
  constexpr int kRoom = 8;
  float x1[kRoom], y1[kRoom], x2[kRoom], y2[kRoom], top[kRoom], length[kRoom], angle[kRoom], width[kRoom];
  int flag[kRoom], layer[kRoom], extra[kRoom];
  const TraceLineBuffers b{x1, y1, x2, y2, top, flag, layer, length, angle, width, extra, kRoom};
  int n = 1;  // one entry already in the buffers
  ASSERT_TRUE(linesink_trace_ends(n, b));
  ASSERT_EQ(n, 5);
  // Layer 1: the given one, then the head-specified one (width 0).
  EXPECT_EQ(x1[1], 400.0f);
  EXPECT_EQ(layer[1], 1);
  EXPECT_FLOAT_EQ(length[1], 200.0f);
  EXPECT_FLOAT_EQ(angle[1], static_cast<float>(M_PI / 2));
  EXPECT_EQ(x1[2], 600.0f);
  EXPECT_EQ(flag[2], 1);
  EXPECT_EQ(width[2], 0.0f);
  EXPECT_EQ(extra[2], 0);
  // The top of layer 1 at its mid point: base 0 plus thickness 10.
  EXPECT_FLOAT_EQ(top[2], zone_top_sp(1, PointSp(600, 0)));
  // Layer 2: the resistance one with its width.
  EXPECT_EQ(layer[3], 2);
  EXPECT_EQ(width[3], 3.0f);
  EXPECT_FLOAT_EQ(angle[3], static_cast<float>(M_PI / 4));
  // Buffers that cannot take them all: false, and nothing past the room.
  int m = kRoom - 2;
  EXPECT_FALSE(linesink_trace_ends(m, b));
  EXPECT_EQ(m, kRoom);
}

TEST_F(LinesinkExports, PointNearASegment) {
  PointDp foot;
  double distance = -1;
  // At an end point of a segment: beyond it (|Re Z| = 1), nothing set.
  EXPECT_FALSE(linesink_point_near_segment({0, 0}, {0, 0}, {10, 0}, foot, distance, 1.0));
  EXPECT_EQ(distance, -1);
  // Off the middle by less than the tolerance: the mid point is the foot.
  EXPECT_TRUE(linesink_point_near_segment({5, 0.2}, {0, 0}, {10, 0}, foot, distance, 0.5));
  EXPECT_NEAR(foot.real(), 5.0, 1e-12);
  EXPECT_NEAR(foot.imag(), 0.0, 1e-12);
  EXPECT_NEAR(distance, 0.2, 1e-12);
  // Off by more: false, with the distance.
  EXPECT_FALSE(linesink_point_near_segment({5, 2}, {0, 0}, {10, 0}, foot, distance, 0.5));
  EXPECT_NEAR(distance, 2.0, 1e-12);
  // A segment of no length is its first point.
  EXPECT_TRUE(linesink_point_near_segment({3, 4.1}, {3, 4}, {3, 4}, foot, distance, 0.5));
  EXPECT_EQ(foot, PointDp(3, 4));
  EXPECT_NEAR(distance, 0.1, 1e-12);
}

}  // namespace
