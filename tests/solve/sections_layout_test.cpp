// The layout file: drawing records of the current layer, then the grid
// settings block.
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "command/units.h"
#include "framework/core_state.h"
#include "sections_fixture.h"

namespace {

struct Record {
  int pen;
  PointSp z;
  float radius = 0.0f;
};

// Reads records until `count` of them were read.
std::vector<Record> read_records(const std::string& file, int count) {
  constexpr int kUnit = 92;
  std::vector<Record> records;
  if (unit_open(kUnit, file, UnitForm::unformatted, UnitStatus::old_file) != 0) return records;
  int error = 0;
  io_rec_begin(kIoRead, kUnit, error);
  for (int i = 0; i < count && error == 0; ++i) {
    Record r{};
    io_rec_xfer4b(r.pen, kUnit, kIoRead, error);
    io_rec_xfer8d(r.z, kUnit, kIoRead, error);
    if (r.pen == -2) io_rec_xfer4d(r.radius, kUnit, kIoRead, error);
    records.push_back(r);
  }
  io_rec_end(kIoRead, kUnit, error);
  unit_close(kUnit);
  return records;
}

using SectionLayout = SectionsTest;

TEST_F(SectionLayout, LayerOneHoldsPondsWellsLineSinksAndDoubleRoots) {
  build_elements();
  aquifer_layer_set_current(1);
  const std::string out = save("l1.lay", 'L');
  ASSERT_NE(out.find("LAYOUT HAS BEEN WRITTEN TO FILE"), std::string::npos) << out;
  // 2 ponds, 6 well entries, 2 line-sinks of layer 1 (2 records each), 2
  // double-root elements (2 records each).
  const std::vector<Record> r = read_records(path("l1.lay"), 16);
  ASSERT_EQ(r.size(), 16u);
  EXPECT_EQ(r[0].pen, -2);
  EXPECT_EQ(r[0].z, PointSp(-300, 300));
  EXPECT_EQ(r[0].radius, 60.0f);
  EXPECT_EQ(r[1].pen, -2);
  for (int i = 2; i < 8; ++i) EXPECT_EQ(r[i].pen, -1) << i;
  EXPECT_EQ(r[2].z, PointSp(200, 0));
  // The given line-sink, then the head-specified one.
  EXPECT_EQ(r[8].pen, 0);
  EXPECT_EQ(r[8].z, PointSp(400, -100));
  EXPECT_EQ(r[9].pen, 1);
  EXPECT_EQ(r[9].z, PointSp(400, 100));
  EXPECT_EQ(r[10].z, PointSp(600, -300));
  EXPECT_EQ(r[12].pen, 0);
  EXPECT_EQ(r[12].z, PointSp(800, -50));
  EXPECT_EQ(r[15].pen, 1);
  EXPECT_EQ(r[15].z, PointSp(-800, 50));
}

TEST_F(SectionLayout, LayerTwoHasNoPondsButEveryWell) {
  build_elements();
  aquifer_layer_set_current(2);
  save("l2.lay", 'L');
  // 6 wells, 2 line-sinks of layer 2, 2 double-root elements.
  const std::vector<Record> r = read_records(path("l2.lay"), 14);
  ASSERT_EQ(r.size(), 14u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i].pen, -1) << i;
  EXPECT_EQ(r[6].z, PointSp(-400, 200));
  EXPECT_EQ(r[8].z, PointSp(-400, -200));
  EXPECT_EQ(r[9].z, PointSp(-300, -300));
}

}  // namespace
