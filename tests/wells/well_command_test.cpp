// The WELL command: what each entry form stores.  (The transcript of the
// module's prompts and messages is the script test elements/well_command.)
#include <string>

#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "wells/wells.h"

namespace {

using WellCommand = ElementsTest;

// A given line is x, y, discharge, then an optional radius and label. A bracketed fourth token is
// the label and leaves the radius at its default of 0.3; a number is the radius.
TEST_F(WellCommand, GivenLinesTakeRadiusAndLabelInEitherPlace) {
  const std::string out = core_run(
      "WELL\nGIVE\n"
      "0 0 100\n"
      "10 0 50 0.5 [w2]\n"
      "20 0 25 [w_3]\n"
      "30 0 5 abc\n"
      "40 0 1 0.4 junk\n"
      "RETU\n");
  // Five lines, four wells: the refused "abc" line takes no place in the table, so well 4 is the
  // one at (40, 0).
  ASSERT_EQ(well_count(), 4);
  EXPECT_EQ(well_total_given(), 4);
  EXPECT_EQ(well_discharge(1), 100.0f);
  EXPECT_EQ(well_radius(1), 0.3f);
  EXPECT_EQ(well_label(1), std::string(16, ' '));
  EXPECT_EQ(well_radius(2), 0.5f);
  EXPECT_EQ(well_label(2), "[w2]            ");
  EXPECT_EQ(well_radius(3), 0.3f);
  // Labels are padded to 16 characters, and an underscore typed in one is stored as a blank.
  EXPECT_EQ(well_label(3), "[w 3]           ");
  // A fourth token that is neither a number nor a label: refused.  A fifth
  // one after a radius is not looked at.
  EXPECT_EQ(well_z(4), PointSp(40, 0));
  EXPECT_EQ(well_radius(4), 0.4f);
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"), 1);
  EXPECT_TRUE(well_changed_get());
}

// Unlike given wells, these forms have no default radius, so the first line of each pair is
// refused.
TEST_F(WellCommand, HeadAndMultiAquiferLinesNeedTheirRadius) {
  aquifer_check_layer(3);
  const std::string out = core_run(
      "WELL\nLAYE 2\nHEAD\n"
      "5 5 10\n"
      "5 5 10 0.2 [h1]\n"
      "MULT 2\n"
      "7 7 80\n"
      "7 7 80 0.25\n"
      "RETU\n");
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"), 2);
  // One head well plus a multi-aquifer well that takes an entry for each of layers 2 and 3. Both
  // entries carry the full 80, and the current layer stays at 2.
  ASSERT_EQ(well_count(), 3);
  EXPECT_EQ(well_count_head(2), 1);
  EXPECT_EQ(well_value(1), 10.0f);
  EXPECT_EQ(well_label(1), "[h1]            ");
  EXPECT_EQ(well_total_maq(), 1);
  EXPECT_EQ(well_layer(2), 2);
  EXPECT_EQ(well_layer(3), 3);
  EXPECT_EQ(well_maq_discharge(3), 80.0f);
  EXPECT_EQ(layer_get_current(), 2);
}

// The first line holds the place and label, the second the discharge, radius, start time and an
// optional storage coefficient, which otherwise comes from the default set here.
TEST_F(WellCommand, TransientEntriesReadASecondLineAndSlashContinues) {
  well_default_storage_set(0.15);
  const std::string out = core_run(
      "WELL\nTWEL\n"
      "3 4 [t1]\n"
      "100 0.3 1.5\n"
      "/\n"
      "-40 0.9 6 0.02\n"
      "RETU\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  ASSERT_EQ(well_count(), 2);
  EXPECT_EQ(well_total_transient(), 2);
  EXPECT_EQ(well_z(1), PointSp(3, 4));
  EXPECT_EQ(well_discharge(1), 100.0f);
  EXPECT_EQ(well_value(1), 1.5f);
  EXPECT_EQ(well_storage(1), 0.15);
  // The coefficient is S / (4 k H); with the default k = 1 and H = 10 the divisor is 40.
  EXPECT_DOUBLE_EQ(well_theis_coef(1), 0.15 / 40.0);
  EXPECT_EQ(well_label(1), "[t1]            ");
  // The continuation: same place and radius, its own rate, start and S.
  EXPECT_EQ(well_z(2), PointSp(3, 4));
  // The 0.9 typed on the continuation line is ignored in favour of the first entry's radius.
  EXPECT_EQ(well_radius(2), 0.3f);
  EXPECT_EQ(well_discharge(2), -40.0f);
  EXPECT_EQ(well_value(2), 6.0f);
  EXPECT_EQ(well_storage(2), 0.02);
  EXPECT_DOUBLE_EQ(well_theis_coef(2), 0.02 / 40.0);
}

TEST_F(WellCommand, SlashWithoutAPrecedingTransientEntryIsRefused) {
  const std::string out = core_run(
      "WELL\nTWEL\n/\n10 0.3 0\n"    // nothing before it
      "GIVE\n1 1 5\n"                  // the previous entry is a given well
      "TWEL\n/\n10 0.3 0\n"
      "2 2\n10 0.3 0\n/\n20 0.3 1\n"  // continues the transient entry
      "RETU\n");
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"), 2);
  // The given well and the two at (2, 2). A refused slash leaves TWEL in force, so "2 2" is still
  // read as a first line.
  ASSERT_EQ(well_count(), 3);
  EXPECT_EQ(well_total_transient(), 2);
  EXPECT_EQ(well_z(3), PointSp(2, 2));
}

// The second line is valid by itself. It is still read as part of the entry, giving one message
// and no well, rather than clearing the error or being taken for a new place.
TEST_F(WellCommand, FirstLineFailureOfATransientEntrySurvivesTheSecondLine) {
  const std::string out = core_run("WELL\nTWEL\n5 xx\n10 0.3 0\nRETU\n");
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"), 1);
  EXPECT_EQ(well_count(), 0);
}

TEST_F(WellCommand, FactorScalesAndZeroIsRefused) {
  const std::string out = core_run("WELL\nFACT 2\nGIVE\n0 0 10\nFACT 0\nFACT\nRETU\n");
  EXPECT_EQ(well_discharge(1), 20.0f);
  // Neither FACT 0 nor a bare FACT disturbs the 2 already set. Reading a well back takes the
  // factor out again, which zero would not allow.
  EXPECT_EQ(well_factor(), 2.0f);
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"), 2);
}

TEST_F(WellCommand, MultReachingPastTheLayersIsRefused) {
  aquifer_check_layer(3);
  const std::string out = core_run("WELL\nLAYE 2\nMULT 3\nMULT 0\nMULT 2\n0 0 1 0.3\nRETU\n");
  // The last layer reached is the current one plus the count less one: 2 + 3 - 1 = 4 is too deep,
  // and MULT 0 gives 1, above the starting layer. MULT 2 ends at 3 and fits.
  EXPECT_EQ(occurrences(out, "+++ATTEMPT TO ACCESS LAYER    4 MAXIMUM NUMBER IS    3 ENTRY VOID+++"), 1);
  EXPECT_EQ(occurrences(out, "+++ATTEMPT TO ACCESS LAYER    1 MAXIMUM NUMBER IS    3 ENTRY VOID+++"), 1);
  EXPECT_EQ(well_count(), 2);
}

TEST_F(WellCommand, SettingsAndReset) {
  core_run("WELL\nSBFA 1\nSYIE 0.25\nDRAW OFF\nRETU\n");
  // The entered 1 is not stored as such: it selects 200, against 400 after a reset.
  EXPECT_EQ(well_sbfar(), 200.0f);
  EXPECT_EQ(well_default_storage(), 0.25);
  EXPECT_FALSE(well_draw_on());
  core_run("WELL\nDRAW ON\nGIVE\n0 0 1\nRESE\nNO\nRETU\n");
  EXPECT_TRUE(well_draw_on());
  // RESE asks for confirmation; NO leaves the table as it was.
  EXPECT_EQ(well_count(), 1);
  core_run("WELL\nRESE\nYES\nRETU\n");
  EXPECT_EQ(well_count(), 0);
  EXPECT_EQ(well_sbfar(), 400.0f);
}

TEST_F(WellCommand, NegativeStorageIsRefusedInTheEntryAndInSyie) {
  // A negative storage coefficient makes the Theis argument negative: the
  // head there would have no value.
  const std::string out = core_run(
      "WELL\nSYIE 0.1\nSYIE -0.2\n"
      "TWEL\n0 0\n10 0.3 0 -0.01\n"  // refused
      "TWEL\n5 5\n10 0.3 0\n"        // the SYIE value of 0.1
      "/\n20 0.3 1 -1\n"              // a negative continuation too
      "RETU\n");
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"), 3);
  // The refused -0.2 leaves the earlier 0.1 in place, and the well at (5, 5) picks it up.
  EXPECT_EQ(well_default_storage(), 0.1);
  ASSERT_EQ(well_count(), 1);
  EXPECT_EQ(well_storage(1), 0.1);
}

TEST_F(WellCommand, RadiusOfZeroOrLessIsRefusedInEveryForm) {
  // Two layers must be in use, or MULT 2 would be refused for its depth before its radius was
  // looked at.
  aquifer_check_layer(2);
  const std::string out = core_run(
      "WELL\nGIVE\n0 0 1 0\nHEAD\n0 0 1 -1\nMULT 2\n0 0 1 0\nTWEL\n0 0\n1 0 0\nRETU\n");
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"), 4);
  EXPECT_EQ(well_count(), 0);
}

}  // namespace
