// The area-element section of the solution file: SAVE then READ gives the
// tables back bit for bit, and a file whose counts pass the tables is
// refused with the tables as they were.
#include <cstring>
#include <memory>
#include <string>

#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "command/units.h"
#include "framework/field.h"
#include "solve/sections_fixture.h"
#include "solve/superblock.h"

namespace {

using ArelFileSection = SectionsTest;

// Enters one element of each kind, with settings that differ between them, so that a field written
// or read out of place shows up. The grid is built after the elements are entered, and the solve
// comes last so that the strengths saved are solved ones.
void build_model() {
  core_run("AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -20\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n2000 0 30\nRETU\n");
  core_run("AREL\nRART 0.002\nDRAW GIVE ALL ON\nDRAW LEAK TOP ON\nGIVE\n0 0 10 0 10 10 0 10 0.01 [G_1]\n"
           "RESI\n20 0 30 0 30 10 20 10 50 25 2\nBOTT\nMRES\n40 0 50 0 50 10 40 10 30 60 29 28 31\n"
           "LEAK\n60 0 70 0 70 10 60 10 20 0.2 [L]\nLKUP ON\nSBFA 3\nRETU\n");
  ASSERT_TRUE(sblock_window_set(-100, -100, 100, 100));
  sblock_columns_set(4);
  // Starts at 1 so that the check for 0 passes only if the build itself sets it.
  int error = 1;
  sblock_build_grid(error);
  ASSERT_EQ(error, 0);
  core_run("SOLV\n");
  core_output_take();
}

// Field by field over the stored elements: equal bytes.
template <typename T>
bool same(const T& a, const T& b) {
  // Comparing bytes is stricter than ==: 0.0 and -0.0 differ, while a NaN equals an identical NaN.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Only entries in use are compared, since slots past a count may hold leftovers of earlier
// elements. The element count is asserted first because it bounds the loop over the elements.
void expect_same(const ArelFileState& a, const ArelFileState& b) {
  ASSERT_EQ(a.count, b.count);
  const int n = a.count;
  EXPECT_TRUE(same(a.len, b.len));
  EXPECT_TRUE(same(a.leaky_len, b.leaky_len));
  // Kinds 1 to 3 are listed by layer and side, counted from 1. Leaky elements lie between two
  // layers and have lists of their own by boundary, compared next. The factor 4 turns a list
  // length into bytes.
  for (int kind = 1; kind <= 3; ++kind)
    for (int l = 1; l <= kArelLayers; ++l)
      for (int side = 1; side <= 2; ++side)
        EXPECT_EQ(0, std::memcmp(&a.list[kind][l][side][1], &b.list[kind][l][side][1], 4 * a.len[kind][l][side]));
  for (int b2 = 1; b2 <= kArelBoundaries; ++b2)
    EXPECT_EQ(0, std::memcmp(&a.leaky_list[b2][1], &b.leaky_list[b2][1], 4 * a.leaky_len[b2]));
  for (int k = 1; k <= n; ++k) {
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(same(a.corner[c][k], b.corner[c][k]));
    EXPECT_TRUE(same(a.strength[k], b.strength[k])) << k;
    EXPECT_TRUE(same(a.resistance[k], b.resistance[k]));
    EXPECT_TRUE(same(a.resistance2[k], b.resistance2[k]));
    EXPECT_TRUE(same(a.sep_head[k], b.sep_head[k]));
    EXPECT_TRUE(same(a.head1[k], b.head1[k]));
    EXPECT_TRUE(same(a.head2[k], b.head2[k]));
    EXPECT_TRUE(same(a.ctrl_head[0][k], b.ctrl_head[0][k]));
    EXPECT_TRUE(same(a.ctrl_head[1][k], b.ctrl_head[1][k]));
    EXPECT_TRUE(same(a.thickness[k], b.thickness[k]));
    EXPECT_TRUE(same(a.porosity[k], b.porosity[k]));
    EXPECT_TRUE(same(a.label[k], b.label[k]));
    EXPECT_TRUE(same(a.side_coef[k], b.side_coef[k]));
    EXPECT_TRUE(same(a.side_series[k], b.side_series[k]));
    EXPECT_TRUE(same(a.side_length[k], b.side_length[k]));
    EXPECT_EQ(a.layer[k], b.layer[k]);
    EXPECT_EQ(a.convex[k], b.convex[k]);
    EXPECT_EQ(a.box_listed[k], b.box_listed[k]);
    EXPECT_EQ(a.kind[k], b.kind[k]);
    EXPECT_EQ(a.boundary[k], b.boundary[k]);
    EXPECT_EQ(a.box_sign[k], b.box_sign[k]);
    EXPECT_TRUE(same(a.r_inner[k], b.r_inner[k]));
    EXPECT_TRUE(same(a.r_outer[k], b.r_outer[k]));
  }
  EXPECT_TRUE(same(a.tolerance, b.tolerance));
  EXPECT_TRUE(same(a.far_factor, b.far_factor));
  EXPECT_TRUE(same(a.sbfar, b.sbfar));
  EXPECT_EQ(a.use_solved_head, b.use_solved_head);
  EXPECT_EQ(a.leaky_up, b.leaky_up);
  EXPECT_EQ(a.top, b.top);
  EXPECT_TRUE(same(a.draw_switch, b.draw_switch));
  // The count belongs to the grid in force at the time of the call, not to either state, so the
  // grid must have been read back before this comparison means anything.
  const int boxes = sblock_box_count_all();
  for (int box = 1; box <= boxes; ++box) {
    EXPECT_TRUE(same(a.boxes.count[box], b.boxes.count[box])) << box;
    for (int k = 1; k <= a.boxes.count[box][0]; ++k) {
      // The last box number stands for the region at infinity, whose records are kept in an array
      // of their own; the other boxes use near.
      const ArelNearRecord& ra = box == boxes ? a.boxes.infinity[k] : a.boxes.near[box][k];
      const ArelNearRecord& rb = box == boxes ? b.boxes.infinity[k] : b.boxes.near[box][k];
      EXPECT_EQ(ra.signed_element, rb.signed_element);
      EXPECT_EQ(ra.part_count, rb.part_count);
      // Just the first part_count entries of parts carry meaning; the rest of the array is not
      // compared.
      EXPECT_EQ(0, std::memcmp(ra.parts, rb.parts, 4 * ra.part_count));
      EXPECT_EQ(ra.overlap, rb.overlap);
      EXPECT_EQ(ra.box_inside, rb.box_inside);
    }
  }
}

TEST_F(ArelFileSection, SaveThenReadGivesTheTablesBack) {
  build_model();
  ASSERT_EQ(arel_count(), 4);
  ASSERT_TRUE(sblock_in_use());
  auto before = std::make_unique<ArelFileState>();
  arel_file_state_get(*before);
  // Copied by value, because the reset and the read that follow change the tables it comes from.
  const ArelGeometry geo = arel_tables().geo[3];
  save("arel.sol");
  reset_all();
  // Shows that the tables were emptied, so that what is found after the read has come from the
  // file.
  ASSERT_EQ(arel_count(), 0);
  const std::string out = read("arel.sol");
  ASSERT_EQ(out.find("+++"), std::string::npos) << out;
  auto after = std::make_unique<ArelFileState>();
  arel_file_state_get(*after);
  expect_same(*before, *after);
  // The geometry is prepared afresh on reading.
  EXPECT_TRUE(same(arel_tables().geo[3].far_coef, geo.far_coef));
  EXPECT_TRUE(same(arel_tables().geo[3].zc, geo.zc));
}

TEST_F(ArelFileSection, AModelWithoutAreaElementsStillWritesItsSettings) {
  int error = 0;
  constexpr int kUnit = 91;
  ASSERT_EQ(unit_open(kUnit, path("empty.sol"), UnitForm::unformatted, UnitStatus::replace), 0);
  // The section reads and writes inside a record that its caller opens and closes, so begin,
  // section and end have to come in this order with the same unit and error variable.
  io_rec_begin(kIoWrite, kUnit, error);
  arel_restart_io(kIoWrite, kUnit, error);
  io_rec_end(kIoWrite, kUnit, error);
  unit_close(kUnit);
  ASSERT_EQ(error, 0);
  // The record starts with its byte count; the element count 0 follows.
  const std::vector<char> b = bytes("empty.sol");
  // Starts at -1 so that a 0 can come only from the bytes of the file.
  int32_t n = -1;
  std::memcpy(&n, b.data() + 4, 4);
  EXPECT_EQ(n, 0);
}

// A model whose area elements went (a reset leaves the strengths the
// tables held past the count) writes no strength of theirs: the file of a
// model without area elements, read back and saved again, gives the same
// bytes, also after a READ of another file whose first strength differs.
TEST_F(ArelFileSection, AModelWhoseAreaElementsWentSavesTheSameBytesAfterARead) {
  core_run("AREL\nGIVE\n0 0 10 0 10 10 0 10 0.01\nRETU\n");
  save("one.sol");
  reset_all();
  ASSERT_EQ(read("one.sol").find("+++"), std::string::npos);
  ASSERT_EQ(arel_count(), 1);
  reset_all();
  core_run("AREL\nGIVE\n0 0 10 0 10 10 0 10 0.02\nRETU\n");
  // After this reset the first strength slot still holds 0.02 although the count is 0. That
  // leftover must not reach empty.sol, because the second save starts from tables filled by a read
  // and could not repeat it.
  reset_all();
  core_run("REFE\n2000 0 25\nRETU\n");
  ASSERT_EQ(arel_count(), 0);
  save("empty.sol");
  reset_all();
  ASSERT_EQ(read("empty.sol").find("+++"), std::string::npos);
  save("empty2.sol");
  // Two missing or empty files would also compare equal, so the first is shown to have content.
  ASSERT_FALSE(bytes("empty.sol").empty());
  EXPECT_EQ(bytes("empty.sol"), bytes("empty2.sol"));
}

// Counts of the file past the element count: refused, tables unchanged.
TEST_F(ArelFileSection, CountsPastTheTablesAreRefusedWithTheModelUnchanged) {
  core_run("AREL\nGIVE\n0 0 10 0 10 10 0 10 0.01\nRETU\n");
  // The point (3, 4) lies inside the element, so this potential depends on its strength and
  // corners. It is compared exactly afterwards, which would reveal a table partly overwritten
  // before the refusal.
  const PointDp before = field_omega_dp(1, {3, 4});
  // The first file claims 3001 elements, one more than the tables hold. The second claims one
  // element, which fits, but follows it with a count of 2, more than the elements there are.
  for (const std::vector<int32_t>& words : {std::vector<int32_t>{3001}, std::vector<int32_t>{1, 2, 0, 0}}) {
    constexpr int kUnit = 91;
    ASSERT_EQ(unit_open(kUnit, path("bad.sol"), UnitForm::unformatted, UnitStatus::replace), 0);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    std::vector<int32_t> w = words;
    // A hundred zero words follow the bad counts, so the reader finds data after them and the
    // refusal comes from the counts and not from a record that ends early.
    w.resize(w.size() + 100, 0);
    io_rec_xfer4(w.data(), static_cast<int>(w.size()), kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    unit_close(kUnit);
    ASSERT_EQ(unit_open(kUnit, path("bad.sol"), UnitForm::unformatted, UnitStatus::old_file), 0);
    io_rec_begin(kIoRead, kUnit, error);
    arel_restart_io(kIoRead, kUnit, error);
    io_rec_end(kIoRead, kUnit, error);
    unit_close(kUnit);
    // The refusal code has to survive the closing of the record, since error is looked at only
    // after io_rec_end.
    EXPECT_EQ(error, -2);
    const std::string out = core_output_take();
    if (words[0] == 3001) {
      EXPECT_NE(out.find("+++NUMBER OF AREA-ELEMENTS READ FROM RESTART FILE IS 3001"), std::string::npos) << out;
      EXPECT_NE(out.find("AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (3000); I/O ABORTED+++"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find("+++DATA OF MODULE AREL READ FROM RESTART FILE ARE INCONSISTENT; I/O ABORTED+++"),
                std::string::npos)
          << out;
    }
    // In the second case the file's own count is 1 as well, so there the unchanged potential, and
    // not this count, proves that the model was kept.
    EXPECT_EQ(arel_count(), 1);
    EXPECT_EQ(field_omega_dp(1, {3, 4}), before);
  }
}

}  // namespace
