// Binary grid files: round trips, refused sizes, DIFGRID and the section
// points of pathline files.
#include <cstring>

#include "command/main_menu.h"
#include "command/units.h"
#include "plot/grid_files.h"
#include "plot_fixture.h"
#include "records/record_layer.h"
#include "trace/trace.h"

namespace {

using GridFiles = PlotTest;

// The tests share this one unit, so each file is closed before the next is opened.
constexpr int kUnit = 74;

// std::norm is the squared distance, so the values fall from 100 at the off-centre peak; the
// corner (-200, -200) gets about 17.69. The peak lies on neither axis nor diagonal, so a mirrored
// or transposed grid would not compare equal.
float hill(PointSp z) { return 100.0f - 0.001f * std::norm(z - PointSp(12.5f, -7.25f)); }

void open_unit(const char* name, bool write) {
  // ASSERT needs a function returning void and leaves only this helper: after a failed open the
  // test is marked as failed but its body runs on. Writing replaces a file of the same name,
  // reading needs one that exists.
  ASSERT_EQ(unit_open(kUnit, name, UnitForm::unformatted, write ? UnitStatus::replace : UnitStatus::old_file), 0);
}

// Everything a grid file carries, as raw words.
struct Snapshot {
  std::vector<int32_t> block, plot;
  std::vector<float> x, y, values;
  // The values are copied as one packed run of nx * ny, which holds because the grids here are
  // stored with a leading dimension equal to their column count.
  explicit Snapshot(const float* v) : block(kGridBlockWords), plot(kPlotBlockWords) {
    grid_block_get_words(block.data());
    plot_block_get_words(plot.data());
    x.assign(grid_x_table(), grid_x_table() + grid_nx());
    y.assign(grid_y_table(), grid_y_table() + grid_ny());
    values.assign(v, v + static_cast<long long>(grid_nx()) * grid_ny());
  }
  bool operator==(const Snapshot& o) const {
    auto same = [](const auto& a, const auto& b) {
      // Bits are compared, not numbers, so 0.0 and -0.0 count as different. The sizes are checked
      // first, which keeps memcmp inside both vectors, and both element types are four bytes wide.
      return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 4) == 0;
    };
    return same(block, o.block) && same(plot, o.plot) && same(x, o.x) && same(y, o.y) && same(values, o.values);
  }
};

// Title, window, quantity, sizes and values are overwritten, so that a later match with a snapshot
// must come from the file. The loop covers 41 by 41 nodes whatever the current size, so the
// caller's array must hold that many.
void spoil_grid(float* values) {
  grid_title_set("something else");
  plot_window_store(1, 2, 3, 4);
  grid_quantity_select(2);
  grid_size_set(3, 3);
  for (int k = 0; k < 41 * 41; ++k) values[k] = -1.0f;
}

// A file of a grid block with the given sizes and nothing behind it.
void write_block_file(const char* name, int32_t nx, int32_t ny) {
  open_unit(name, true);
  int32_t block[kGridBlockWords];
  grid_block_get_words(block);
  // Words 10 and 11, counted from zero, are NX and NY. The other words stay those of the current
  // grid, so the sizes are the one thing a reader can object to.
  block[10] = nx;
  block[11] = ny;
  int status = 0;
  io_rec_begin(kIoWrite, kUnit, status);
  io_rec_xfer4(block, kGridBlockWords, kUnit, kIoWrite, status);
  io_rec_end(kIoWrite, kUnit, status);
  unit_close(kUnit);
}

TEST_F(GridFiles, AWholeGridFileRoundTripsBitForBit) {
  float* v = grid_storage().data();
  grid_title_set("ROUND TRIP 16CH.");
  compute_head_grid(40, hill);
  const Snapshot before(v);
  open_unit("grid.bin", true);
  // Starts nonzero, so that the write itself has to report success.
  int status = 1;
  // This call runs in both directions, chosen by the kIoWrite or kIoRead argument, and needs no
  // record begun by the caller.
  grid_file_write(v, kGridMaxDimension, kIoWrite, kUnit, status);
  unit_close(kUnit);
  ASSERT_EQ(status, 0);
  spoil_grid(v);
  // Drops the output so far, so that the check below sees just what the read prints.
  core_output_take();
  open_unit("grid.bin", false);
  grid_file_write(v, kGridMaxDimension, kIoRead, kUnit, status);
  unit_close(kUnit);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(Snapshot(v) == before);
  // The size printed is the number of increments, 40, not the 41 nodes an axis.
  EXPECT_EQ(core_output_take(), "GRID OF HEADS; SIZE  40\n");
}

// A grid section and then a header alone in one stream: the header read
// last brings back the settings it carries, but not values, so that the
// grid it names is missing afterwards (no values of another grid are
// written or drawn under it).
TEST_F(GridFiles, AGridSectionTravelsInsideAStreamAndTheHeaderAlone) {
  float* v = grid_storage().data();
  compute_head_grid(20, hill);
  const Snapshot before(v);
  open_unit("stream.bin", true);
  int status = 0;
  io_rec_begin(kIoWrite, kUnit, status);
  // The marker stands before and after the two sections. If either read back more or fewer words
  // than it wrote, the last transfer would not deliver 4711.
  int32_t marker = 4711;
  io_rec_xfer4b(marker, kUnit, kIoWrite, status);
  // Unlike grid_file_write, this call and the header transfer work inside a record that the caller
  // begins and ends, which is what lets them share a stream with other data.
  grid_file_read(v, kGridMaxDimension, kIoWrite, kUnit, status);
  grid_header_transfer(kIoWrite, kUnit, status);
  io_rec_xfer4b(marker, kUnit, kIoWrite, status);
  io_rec_end(kIoWrite, kUnit, status);
  unit_close(kUnit);
  ASSERT_EQ(status, 0);
  spoil_grid(v);
  open_unit("stream.bin", false);
  io_rec_begin(kIoRead, kUnit, status);
  marker = 0;
  io_rec_xfer4b(marker, kUnit, kIoRead, status);
  grid_file_read(v, kGridMaxDimension, kIoRead, kUnit, status);
  // Changes the title between the section and the header, so the block compared below can match
  // only if the header brought the title back.
  grid_title_set("header only");
  grid_header_transfer(kIoRead, kUnit, status);
  io_rec_xfer4b(marker, kUnit, kIoRead, status);
  io_rec_end(kIoRead, kUnit, status);
  unit_close(kUnit);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(marker, 4711);
  EXPECT_TRUE(grid_is_missing());
  EXPECT_EQ(grid_nx(), 21);
  const Snapshot after(v);
  std::vector<int32_t> block = before.block;
  block[11] = 0;  // NY: no rows of values
  EXPECT_EQ(after.block, block);
  EXPECT_EQ(after.plot, before.plot);
}

TEST_F(GridFiles, QuantitiesWithoutAKindTextReportNoKind) {
  float* v = grid_storage().data();
  grid_quantity_select(15);
  compute_head_grid(4, hill);
  open_unit("qx.bin", true);
  int status = 0;
  grid_file_write(v, kGridMaxDimension, kIoWrite, kUnit, status);
  unit_close(kUnit);
  core_output_take();
  open_unit("qx.bin", false);
  grid_file_write(v, kGridMaxDimension, kIoRead, kUnit, status);
  unit_close(kUnit);
  EXPECT_EQ(status, 0);
  // The read succeeds silently here, where a grid of heads prints its kind and size.
  EXPECT_EQ(core_output_take(), "");
  EXPECT_TRUE(plot_word_flag(kPwQx));
}

// A file that an earlier version wrote without a grid (after an aborted
// solve: 11 columns and no rows) is read as no grid, without a size.
TEST_F(GridFiles, AFileWithoutAGridIsReadAsNone) {
  float* v = grid_storage().data();
  compute_head_grid(10, hill);
  // Sets the rows to zero under a computed grid, which gives the 11 columns without rows described
  // above; writing such a state still succeeds.
  grid_size_set(grid_nx(), 0);
  open_unit("none.bin", true);
  int status = 0;
  grid_file_write(v, kGridMaxDimension, kIoWrite, kUnit, status);
  unit_close(kUnit);
  ASSERT_EQ(status, 0);
  // Makes a valid grid first, so that the missing grid found afterwards is the result of the read.
  compute_head_grid(4, hill);
  core_output_take();
  open_unit("none.bin", false);
  grid_file_write(v, kGridMaxDimension, kIoRead, kUnit, status);
  unit_close(kUnit);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(core_output_take(), "+++THE FILE HOLDS NO GRID+++\n");
  EXPECT_TRUE(grid_is_missing());
}

TEST_F(GridFiles, SizesBeyondTheStorageAreRefusedBeforeAnythingChanges) {
  float* v = grid_storage().data();
  compute_head_grid(10, hill);
  const Snapshot before(v);
  // The product alone cannot decide. -5 by -5 gives 25, far below the maximum, and 20000 by 2
  // gives 40000, yet both are refused for their single sizes. The message prints the product in
  // full, 4294967296 for 65536 squared, so it must be formed in 64 bits.
  struct Case {
    int32_t nx, ny;
    const char* size_line;
  } cases[] = {
      {2000, 2000, "SIZE READ = 4000000 MAXIMUM SIZE = 3129361"},
      // 65536 x 65536 wraps to 0 in 32 bits.
      {65536, 65536, "SIZE READ = 4294967296 MAXIMUM SIZE = 3129361"},
      {-5, -5, "SIZE READ =    25 MAXIMUM SIZE = 3129361"},
      {20000, 2, "SIZE READ = 40000 MAXIMUM SIZE = 3129361"},
  };
  for (const Case& c : cases) {
    write_block_file("big.bin", c.nx, c.ny);
    core_output_take();
    open_unit("big.bin", false);
    int status = 0;
    grid_file_write(v, kGridMaxDimension, kIoRead, kUnit, status);
    unit_close(kUnit);
    EXPECT_EQ(status, kIoRefused) << c.nx;
    EXPECT_EQ(core_output_take(), "+++GRID TOO LARGE TO BE READ BY THIS VERSION\n" + std::string(c.size_line) + "\n");
    // The sizes are judged before anything is stored: block, window, axis tables and values are
    // still those of the 11 by 11 grid.
    EXPECT_TRUE(Snapshot(v) == before) << c.nx;
    // The stream was ended: the record layer takes the next file.
    open_unit("after.bin", true);
    // The assignment in the argument list clears the refusal left in status before the new record
    // begins with it.
    io_rec_begin(kIoWrite, kUnit, status = 0);
    io_rec_end(kIoWrite, kUnit, status);
    unit_close(kUnit);
    EXPECT_EQ(status, 0);
  }
  write_block_file("big.bin", 65536, 65536);
  open_unit("big.bin", false);
  int status = 0;
  // The header alone follows the same rule inside a record of the caller, who still has to end the
  // record after the refusal.
  io_rec_begin(kIoRead, kUnit, status);
  grid_header_transfer(kIoRead, kUnit, status);
  io_rec_end(kIoRead, kUnit, status);
  unit_close(kUnit);
  EXPECT_EQ(status, kIoRefused);
  EXPECT_TRUE(Snapshot(v) == before);
}

TEST_F(GridFiles, TheValuesAloneAreMinOfStorageAndGrid) {
  float* v = grid_storage().data();
  compute_head_grid(10, hill);
  // 121 is the 11 by 11 nodes that 10 increments give on the square window.
  const std::vector<float> before(v, v + 121);
  open_unit("vals.bin", true);
  int status = 0;
  io_rec_begin(kIoWrite, kUnit, status);
  grid_values_transfer(v, kGridMaxDimension, kIoWrite, kUnit, status);
  io_rec_end(kIoWrite, kUnit, status);
  unit_close(kUnit);
  // The values take 484 bytes, but the file is measured as one record of kIoRecordBytes with eight
  // bytes around it.
  EXPECT_EQ(std::filesystem::file_size("vals.bin"), static_cast<uintmax_t>(kIoRecordBytes + 8));
  // Clears the values so that the comparison below depends on the read.
  std::fill_n(v, 121, 0.0f);
  open_unit("vals.bin", false);
  io_rec_begin(kIoRead, kUnit, status);
  grid_values_transfer(v, kGridMaxDimension, kIoRead, kUnit, status);
  io_rec_end(kIoRead, kUnit, status);
  unit_close(kUnit);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<float>(v, v + 121), before);
}

void save_grid(const char* name) {
  open_unit(name, true);
  int status = 0;
  grid_file_write(grid_storage().data(), kGridMaxDimension, kIoWrite, kUnit, status);
  unit_close(kUnit);
  ASSERT_EQ(status, 0);
}

// Returns the status of the subtraction instead of asserting it, because the tests expect refusals
// as well; the unit is closed either way.
int difgrid(const char* name) {
  open_unit(name, false);
  int status = 0;
  grid_difgrid_read(grid_storage().data(), kGridMaxDimension, kUnit, status);
  unit_close(kUnit);
  return status;
}

TEST_F(GridFiles, DifgridOfAGridWithItselfIsZero) {
  compute_head_grid(40, hill);
  save_grid("self.bin");
  core_output_take();
  EXPECT_EQ(difgrid("self.bin"), 0);
  EXPECT_EQ(core_output_take(), "");
  // Exact zero is right without a tolerance: the values come back bit for bit, and equal floats
  // subtract to zero. ASSERT stops at the first wrong node instead of listing up to 1681 of them.
  for (int k = 0; k < 41 * 41; ++k) ASSERT_EQ(grid_storage()[k], 0.0f) << k;
  float lo, hi;
  // The stored range must follow the subtraction, or it would still describe the heads.
  grid_value_range_get(lo, hi);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 0.0f);
}

TEST_F(GridFiles, DifgridOfMismatchedSizesIsRefusedAndKeepsTheValues) {
  compute_head_grid(20, hill);
  save_grid("small.bin");
  compute_head_grid(40, hill);
  const std::vector<float> before(grid_storage().begin(), grid_storage().begin() + 41 * 41);
  core_output_take();
  // Both grids cover the same window and differ in node count alone, 41 against 21 an axis. That
  // is enough for a refusal, and the message lists windows and counts of both.
  EXPECT_EQ(difgrid("small.bin"), -1);
  EXPECT_EQ(core_output_take(),
            "GRIDS TO BE SUBTRACTED DO NOT CORRESPOND:\n"
            "WINDOW CURRENT GRID   :  -2.00000E+02 -2.00000E+02  2.00000E+02  2.00000E+02\n"
            "WINDOW GRID TO BE READ:  -2.00000E+02 -2.00000E+02  2.00000E+02  2.00000E+02\n"
            "NR OF GRIDPOINTS NX,NY CURRENT GRID   :     41    41\n"
            "NR OF GRIDPOINTS NX,NY GRID TO BE READ:     21    21\n");
  EXPECT_EQ(std::vector<float>(grid_storage().begin(), grid_storage().begin() + 41 * 41), before);
}

TEST_F(GridFiles, DifgridOfAnotherKindWarnsAndStillSubtracts) {
  compute_head_grid(40, hill);
  save_grid("heads.bin");
  // Quantity 2 is the potential. The same point function fills both grids, so the difference is
  // zero although the kinds differ.
  grid_quantity_select(2);
  compute_head_grid(40, hill);
  core_output_take();
  EXPECT_EQ(difgrid("heads.bin"), 0);
  EXPECT_EQ(core_output_take(),
            "WARNING:  GRID TO BE SUBTRACTED CONTAINS HEADS; CURRENT GRID IS:\nGRID OF POTENTIALS; SIZE  40\n");
  EXPECT_EQ(grid_storage()[100], 0.0f);
}

TEST_F(GridFiles, SaveAndReadGridThroughTheCommands) {
  compute_head_grid(40, hill);
  save_grid("unused.bin");
  const std::string out = core_run("save\ng\ncmd.grd\nread\ng\ncmd.grd\n");
  EXPECT_NE(out.find("GRIDFILE HAS BEEN WRITTEN"), std::string::npos) << out;
  EXPECT_NE(out.find("GRID OF HEADS; SIZE  40\nGRIDFILE HAS BEEN READ"), std::string::npos) << out;
}

TEST_F(GridFiles, SectionPointsTravelUpToTheirCapacity) {
  // A reference to the shared state, so the resets and transfers below show through s.
  SectionState& s = section_state();
  section_state_reset();
  for (int c = 0; c < 3; ++c) {
    s.counts[c] = kSectionMaxPoints;
    // The value names its place: series 2, point 4999 holds 24999, which a float represents
    // exactly.
    for (int k = 0; k < kSectionMaxPoints; ++k) s.points[c][k] = static_cast<float>(c * 10000 + k);
  }
  open_unit("sec.bin", true);
  int status = 0;
  io_rec_begin(kIoWrite, kUnit, status);
  section_points_transfer(kIoWrite, kUnit, status);
  // A second set of counts, one above the capacity, follows in the same record with no points
  // behind it, so the second read has to stop at the counts.
  int32_t too_many[3] = {kSectionMaxPoints + 1, kSectionMaxPoints + 1, kSectionMaxPoints + 1};
  io_rec_xfer4(too_many, 3, kUnit, kIoWrite, status);
  io_rec_end(kIoWrite, kUnit, status);
  unit_close(kUnit);
  ASSERT_EQ(status, 0);
  section_state_reset();
  // Zeroed by hand, so that finding 24999 again proves the point was read from the file.
  s.points[2][4999] = 0.0f;
  open_unit("sec.bin", false);
  io_rec_begin(kIoRead, kUnit, status);
  section_points_transfer(kIoRead, kUnit, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s.counts[2], kSectionMaxPoints);
  EXPECT_EQ(s.points[2][4999], 24999.0f);
  EXPECT_FLOAT_EQ(s.settings[1], -1.0f);
  core_output_take();
  section_points_transfer(kIoRead, kUnit, status);
  io_rec_end(kIoRead, kUnit, status);
  unit_close(kUnit);
  // Counts past the capacity are reported as an end of file, together with a message.
  EXPECT_EQ(status, kIoEndOfFile);
  EXPECT_EQ(core_output_take(),
            "+++THE NUMBER OF POINTS READ IN SECTION EQUALS   5001\n"
            "   WHICH IS LARGER THAN THE MAXIMUM ALLOWABLE OF   5000+++\n");
  // The refused counts of 5001 did not replace the 5000 from the first read.
  EXPECT_EQ(s.counts[0], kSectionMaxPoints);
}

}  // namespace
