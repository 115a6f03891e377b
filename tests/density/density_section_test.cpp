// The density section: a round trip without a fit, its size, and files
// whose counts or lists do not fit the table, which are refused with the
// table kept.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "command/units.h"
#include "density/density.h"
#include "density/density_fixture.h"
#include "records/record_layer.h"

namespace {

constexpr int kUnit = 77;

class DensitySection : public DensityTest {
 protected:
  void SetUp() override {
    DensityTest::SetUp();
    path_ = (std::filesystem::temp_directory_path() / ("tavro_vden_" + std::to_string(::getpid()) + ".bin")).string();
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    DensityTest::TearDown();
  }
  // Writes the section, then a marker word.
  int write(int32_t marker = 0x5a5a5a5a) {
    unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::replace);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    vden_restart_io(kIoWrite, kUnit, error);
    io_rec_xfer4b(marker, kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    unit_close(kUnit);
    return error;
  }
  int read() {
    unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file);
    int error = 0;
    io_rec_begin(kIoRead, kUnit, error);
    vden_restart_io(kIoRead, kUnit, error);
    io_rec_end(kIoRead, kUnit, error);
    unit_close(kUnit);
    return error;
  }
  std::vector<char> bytes() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put_bytes(const std::vector<char>& b) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  // The payload offset of the marker (after the 4-byte record frame).
  long marker_offset() {
    const std::vector<char> b = bytes();
    const char m[4] = {0x5a, 0x5a, 0x5a, 0x5a};
    const auto at = std::search(b.begin(), b.end(), m, m + 4);
    return at == b.end() ? -1 : static_cast<long>(at - b.begin()) - 4;
  }
  // Overwrites the 32-bit word at payload offset `offset`.
  void patch(long offset, int32_t value) {
    std::vector<char> b = bytes();
    std::memcpy(b.data() + 4 + offset, &value, 4);
    put_bytes(b);
  }
  std::string path_;
};

TEST_F(DensitySection, ItsSizeIs340BytesAnd76APoint) {
  ASSERT_EQ(write(), 0);
  EXPECT_EQ(marker_offset(), 340);
  for (int i = 0; i < 3; ++i) vden_add_point(2, {double(i), 1}, 1001, 0, false);
  ASSERT_EQ(write(), 0);
  EXPECT_EQ(marker_offset(), 340 + 76 * 3);
}

TEST_F(DensitySection, ARoundTripRestoresTheFunctionWithoutAFit) {
  core_run("AQUI\nLAYE 2\nRETU\n");
  set_kernel(2, 0.01, 3.0, false);
  vden_add_point(2, {0, 0}, 1010, -5, false);
  vden_add_point(2, {40, 10}, 1025, -9, false);
  vden_add_point(2, {-30, 20}, 1003, -2, true);
  int status = 0;
  vden_solve(status, 2500);
  vden_table().max_iterations = 33;
  const double before = vden_relative_density_at(2, 12, 7, -4);
  ASSERT_NE(before, 0.0);
  ASSERT_EQ(write(), 0);
  vden_start_values();
  vden_table().layer_active[3] = true;
  ASSERT_EQ(read(), 0);
  EXPECT_TRUE(vden_layer_on(2));
  // The file holds no points in layer 4: the density there is that of a
  // model without them, whatever the table held before the read.
  EXPECT_FALSE(vden_layer_on(4));
  EXPECT_FALSE(vden_table().kernel_linear);
  EXPECT_EQ(vden_table().max_iterations, 33);
  EXPECT_EQ(vden_point_count(), 3);
  EXPECT_TRUE(vden_table().off[2]);
  EXPECT_EQ(vden_relative_density_at(2, 12, 7, -4), before);
  // The tolerance, still relative, stays relative.
  EXPECT_EQ(vden_table().tolerance, -1.0e-4);
}

TEST_F(DensitySection, FilesThatDoNotFitTheTableAreRefusedAndTheTableKept) {
  for (int i = 0; i < 4; ++i) vden_add_point(1, {double(i), 0}, 1010, 0, false);
  ASSERT_EQ(write(), 0);
  const std::vector<char> good = bytes();
  struct Damage {
    const char* name;
    long offset;
    int32_t value;
    const char* message;
  } damages[] = {
      {"count above 1000", 0, 1001, "+++NUMBER OF DENSITY POINTS READ FROM RESTART FILE IS  1001"},
      {"negative count", 0, -3, "+++NUMBER OF DENSITY POINTS READ FROM RESTART FILE IS    -3"},
      {"layer count above n", 4 + 4 * 2, 5, "+++DATA OF MODULE VARDENS READ FROM RESTART FILE ARE INCONSISTENT"},
      {"counts adding up above n", 4 + 4 * 1, 1, "+++DATA OF MODULE VARDENS READ FROM RESTART FILE ARE INCONSISTENT"},
      // Layer 1's list starts after the counts and the four off flags.
      {"list entry beyond n", 4 + 24 + 16 + 4 * 2, 5, "+++DATA OF MODULE VARDENS READ FROM RESTART FILE ARE INCONSISTENT"},
      {"list entry 0", 4 + 24 + 16, 0, "+++DATA OF MODULE VARDENS READ FROM RESTART FILE ARE INCONSISTENT"},
  };
  vden_start_values();
  vden_add_point(3, {7, 7}, 1020, 1, false);
  for (const Damage& d : damages) {
    put_bytes(good);
    patch(d.offset, d.value);
    core_output_take();
    EXPECT_NE(read(), 0) << d.name;
    EXPECT_NE(core_output_take().find(d.message), std::string::npos) << d.name;
    EXPECT_EQ(vden_point_count(), 1) << d.name;
    EXPECT_EQ(vden_table().layer_count[2], 1) << d.name;
    EXPECT_EQ(vden_table().layer_count[0], 0) << d.name;
  }
  // A reference density of 0 would divide every relative density by zero.
  put_bytes(good);
  const double zero = 0.0;
  std::vector<char> b = bytes();
  std::memcpy(b.data() + 4 + 4 + 24 + 16 + 6 * 16 + 4, &zero, 8);
  put_bytes(b);
  EXPECT_NE(read(), 0);
  EXPECT_EQ(vden_point_count(), 1);
  // The intact file reads.
  put_bytes(good);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(vden_point_count(), 4);
}

}  // namespace
