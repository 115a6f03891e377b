// The core-wide settings: current layer, leakage boundary, model time and
// its steps, the transient-save name and the grid elevation.
#include <cstdio>
#include <string>

#include "aquifer/zones.h"
#include "command/units.h"
#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "records/record_layer.h"

namespace {

using CoreState = ElementsTest;

// Two layers are in use, so a request for layer 5 returns 2 and makes layer 2 current.
TEST_F(CoreState, LayerAboveTheLayersInUseIsClampedWithThreeLines) {
  aquifer_check_layer(2);
  // Taking the output also empties it, so the comparison below sees only what the setter wrote.
  core_output_take();
  EXPECT_EQ(aquifer_layer_set_current(5), 2);
  EXPECT_EQ(layer_get_current(), 2);
  EXPECT_EQ(core_output_take(),
            "+++YOU ARE ATTEMPTING TO SET THE NUMBER OF LAYERS BEYOND THE NUMBER\n"
            "(WHICH IS        2), ENTERED IN THE AQUIFER MODULE;\n"
            "PLEASE SPECIFY PROPERTIES FOR THIS LAYER IN THE AQUIFER MODULE+++\n");
}

TEST_F(CoreState, LayerOfZeroOrLessIsRefusedAndKeepsTheCurrentLayer) {
  aquifer_check_layer(3);
  // Starting from layer 3 tells the two results apart: a refused call returns 1, while the current
  // layer stays 3.
  EXPECT_EQ(aquifer_layer_set_current(3), 3);
  core_output_take();
  for (int bad : {0, -4}) {
    EXPECT_EQ(aquifer_layer_set_current(bad), 1);
    EXPECT_EQ(layer_get_current(), 3);
    EXPECT_EQ(core_output_take(), "+++LAYER NUMBER MUST BE >1; IT HAS BEEN SET TO 1+++\n");
  }
  // A valid layer is still accepted after the refusals, and without a message.
  EXPECT_EQ(aquifer_layer_set_current(2), 2);
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(CoreState, LeakageBoundarySwitchReportsAndIgnoresAnUnreadableWord) {
  // Both values are set in turn, so the checks do not depend on which boundary was in force
  // before.
  layer_set_leakage_boundary(false);
  EXPECT_FALSE(layer_get_leakage_boundary());
  EXPECT_EQ(core_output_take(), "LOWER BOUNDARY SET OF THE AQUIFER FOR LEAKAGE COMPUTATION\n");
  layer_set_leakage_boundary(true);
  EXPECT_TRUE(layer_get_leakage_boundary());
  EXPECT_EQ(core_output_take(), "UPPER BOUNDARY SET OF THE AQUIFER FOR LEAKAGE COMPUTATION\n");
  // OFF that could not be read: nothing changes, nothing is written.
  cmd_flags().illegal = true;
  // The boundary is the upper one here, so a false that got through would show in the check below.
  layer_set_leakage_boundary(false);
  // The flag is raised by hand above and shared with the command code, so it is lowered again
  // before anything else runs.
  cmd_clear_flags();
  EXPECT_TRUE(layer_get_leakage_boundary());
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(CoreState, TimeSetterKeepsThePreviousTimeForRestore) {
  time_set_current(3.0);
  // The second call makes 3.0 the kept time; one restore brings it back.
  time_set_current(5.0);
  EXPECT_EQ(time_get_current(), 5.0);
  time_restore();
  EXPECT_EQ(time_get_current(), 3.0);
  // The single-precision setter keeps the previous time too: 3.0 is current here, and the restore
  // after 1.5 returns to it.
  time_set_current_sp(1.5f);
  EXPECT_EQ(time_get_current_sp(), 1.5f);
  time_restore();
  EXPECT_EQ(time_get_current(), 3.0);
  EXPECT_EQ(time_get_aux_sp(), 1.0f);
  EXPECT_EQ(time_identity_sp(7.25f), 7.25f);
}

TEST_F(CoreState, StepsAdvanceTheTimeWithoutKeepingThePreviousOne) {
  // Two calls leave 0.5 as the kept time and 1.0 as the current one.
  time_set_current(0.5);
  time_set_current(1.0);
  time_set_step_length(0.5);
  time_set_step_count(3);
  // Three steps of 0.5 from 1.0 end at 2.5. Had each step kept the time before it, the restore
  // below would give 2.0 instead of 0.5.
  for (int step = 1; step <= time_get_step_count(); ++step) time_advance_step(step);
  EXPECT_DOUBLE_EQ(time_get_current(), 2.5);
  EXPECT_EQ(time_get_step(), 3);
  EXPECT_TRUE(time_step_taken());
  // The time before the steps is still the one the setter kept.
  time_restore();
  EXPECT_EQ(time_get_current(), 0.5);
}

TEST_F(CoreState, TransientSaveNameDefaultsToDflttmfn) {
  // Every test runs in one process: the default is seen only as long as no
  // name was given, so the order of these checks matters.
  int length = 0;
  std::string name;
  time_get_save_name(length, name);
  if (length == 8 && name == "dflttmfn") {
    // The length decides how much of the text counts: 5 cuts "run12345" to "run12", and 0 below
    // gives an empty name whatever the text.
    time_set_save_name(5, "run12345");
    time_get_save_name(length, name);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(name, "run12");
  }
  time_set_save_name(0, "ignored");
  time_get_save_name(length, name);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(name, "");
  time_set_save_name(8, "steps.tr");
  time_get_save_name(length, name);
  EXPECT_EQ(name, "steps.tr");
  // Later tests that save transient steps write under the default name.
  time_set_save_name(8, "dflttmfn");
}

TEST_F(CoreState, GridElevationDefaultsToTheTopOfTheCurrentLayer) {
  float elevation = 0.0f;
  // Both flags start opposite to the values expected, so the checks pass only if the getter writes
  // them.
  bool top = false, base = true;
  // The default can be seen only while no elevation has been set; otherwise these checks are
  // skipped.
  if (!field_grid_elevation().set) {
    EXPECT_FALSE(field_grid_elevation_get(elevation, top, base));
    EXPECT_EQ(elevation, aquifer_layer_base(1) + aquifer_layer_thickness(1));
    EXPECT_TRUE(top);
    EXPECT_FALSE(base);
  }
  field_set_grid_elevation(-3.5f, false, true);
  EXPECT_TRUE(field_grid_elevation_get(elevation, top, base));
  EXPECT_EQ(elevation, -3.5f);
  EXPECT_FALSE(top);
  EXPECT_TRUE(base);
}

TEST_F(CoreState, HeaderOfTheSolutionFileRoundTrips) {
  const std::string path = ::testing::TempDir() + "core_state_header.bin";
  constexpr int kUnit = 41;
  time_set_current(12.25);
  time_set_step_count(7);
  time_set_step(4);
  time_set_step_length(0.125);
  int error = 0;
  // Replacing the file keeps one left by an earlier run out of the test.
  ASSERT_EQ(unit_open(kUnit, path, UnitForm::unformatted, UnitStatus::replace), 0);
  io_rec_begin(kIoWrite, kUnit, error);
  time_header_transfer(kIoWrite, kUnit, error);
  io_rec_end(kIoWrite, kUnit, error);
  unit_close(kUnit);
  ASSERT_EQ(error, 0);

  // Zeroing all four values means the ones checked at the end can only have come from the file.
  time_set_current(0.0);
  time_set_step_count(0);
  time_set_step(0);
  time_set_step_length(0.0);
  ASSERT_EQ(unit_open(kUnit, path, UnitForm::unformatted, UnitStatus::old_file), 0);
  // Reading brackets the transfer with the same record calls as writing; only the direction passed
  // differs.
  io_rec_begin(kIoRead, kUnit, error);
  time_header_transfer(kIoRead, kUnit, error);
  io_rec_end(kIoRead, kUnit, error);
  unit_close(kUnit, true);
  ASSERT_EQ(error, 0);
  // The times are sums of powers of two, held exactly in binary, so exact comparison is fair.
  EXPECT_EQ(time_get_current(), 12.25);
  EXPECT_EQ(time_get_step_count(), 7);
  EXPECT_EQ(time_get_step(), 4);
  EXPECT_EQ(time_get_step_length(), 0.125);
}

}  // namespace
