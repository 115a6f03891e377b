// The block of settings after the grid in a solution file: written by
// every solution file, read when its mark is there, and a file that ends
// before it (written before the block existed) read as it always was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "command/units.h"
#include "droot/droot.h"
#include "records/record_layer.h"
#include "solve/solution_file.h"
#include "support/core_session.h"

namespace {

namespace fs = std::filesystem;
constexpr int kUnit = 90;

class SettingsBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    core_reset();
    core_output_take();
    path_ = (fs::temp_directory_path() / ("tavro_settings_" + std::to_string(::getpid()) + ".bin")).string();
  }
  void TearDown() override {
    unit_close(kUnit);
    fs::remove(path_);
    core_reset();
    core_output_take();
  }
  // A stream of `words` 32-bit integers (1, 2, ...) that the test's reader
  // passes over, followed by the settings block when `block` is set.
  void write(int words, bool block) {
    ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::replace), 0);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    for (int32_t k = 1; k <= words; ++k) io_rec_xfer4b(k, kUnit, kIoWrite, error);
    if (block) io_solution_settings_transfer(kIoWrite, kUnit, error);
    io_rec_end(kIoWrite, kUnit, error);
    ASSERT_EQ(error, 0);
    unit_close(kUnit);
  }
  // Reads the words back and then the block; the error flag of the stream.
  int read(int words) {
    EXPECT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file), 0);
    int error = 0;
    io_rec_begin(kIoRead, kUnit, error);
    for (int32_t k = 1; k <= words; ++k) {
      int32_t v = 0;
      io_rec_xfer4b(v, kUnit, kIoRead, error);
      EXPECT_EQ(v, k);
    }
    io_solution_settings_transfer(kIoRead, kUnit, error);
    io_rec_end(kIoRead, kUnit, error);
    unit_close(kUnit);
    return error;
  }
  std::string path_;
};

// Files without the block: one that ends in the zero padding of its last
// record, and one whose items fill its last record exactly, so that the
// block would begin past the end of the file.  The settings in force stay.
TEST_F(SettingsBlock, AFileWithoutTheBlockLeavesTheSettings) {
  for (const int words : {3, kIoRecordBytes / 4}) {
    write(words, false);
    ASSERT_TRUE(droot_radius_set(0.75f));
    ASSERT_TRUE(droot_tol_set(0.02f));
    EXPECT_EQ(read(words), 0) << words;
    EXPECT_EQ(droot_radius(), 0.75f) << words;
    EXPECT_EQ(droot_tol(), 0.02f) << words;
    EXPECT_EQ(core_output_take(), "") << words;
  }
}

// The block carries the double-root elements' RAD and TOL, also when it
// begins in a record of its own.
TEST_F(SettingsBlock, TheDoubleRootSettingsTravel) {
  for (const int words : {3, kIoRecordBytes / 4 - 1, kIoRecordBytes / 4}) {
    ASSERT_TRUE(droot_radius_set(0.5f));
    ASSERT_TRUE(droot_tol_set(0.01f));
    write(words, true);
    core_reset();
    EXPECT_EQ(droot_radius(), 2.0f);
    EXPECT_EQ(read(words), 0) << words;
    EXPECT_EQ(droot_radius(), 0.5f) << words;
    EXPECT_EQ(droot_tol(), 0.01f) << words;
  }
}

// A block whose values the setters refuse is the module's inconsistency:
// the stream fails and neither value is taken.
TEST_F(SettingsBlock, RefusedValuesFailTheRead) {
  const std::pair<float, float> cases[] = {{0.0f, 0.01f}, {1e-30f, 0.01f}, {0.5f, 0.5f}, {0.5f, -1.0f}};
  for (const auto& [radius, tol] : cases) {
    ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::replace), 0);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    int32_t mark = 0x31535654;
    io_rec_xfer4b(mark, kUnit, kIoWrite, error);
    float values[2] = {radius, tol};
    io_rec_xfer4c(values, 2, kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    unit_close(kUnit);
    ASSERT_TRUE(droot_radius_set(0.75f));
    ASSERT_TRUE(droot_tol_set(0.02f));
    EXPECT_NE(read(0), 0) << radius << " " << tol;
    EXPECT_EQ(droot_radius(), 0.75f) << radius << " " << tol;
    EXPECT_EQ(droot_tol(), 0.02f) << radius << " " << tol;
    // The module's inconsistency line, cut to the 80 columns of a line.
    EXPECT_EQ(core_output_take(), "+++DATA OF MODULE DROOT READ FROM RESTART FILE ARE INCONSISTENT; I/O ABORTED++\n")
        << radius << " " << tol;
  }
}

}  // namespace
