// The LINE-SINK command: what each entry form stores.  (The transcript of
// the module's prompts and messages is the script test
// linesinks/linesink_command.)
#include <string>

#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "linesinks/linesinks.h"

namespace {

using LinesinkCommand = ElementsTest;

TEST_F(LinesinkCommand, OneLineAndMultiLineFormsStoreTheSame) {
  // The first entry puts coordinates, strength and label on one line; the second gives each end
  // point and the strength on lines of their own, without a label.
  const std::string out = core_run("LINE\nGIVE\n0 0 100 0 5 [river1]\n0 0\n100 0\n5\nRETU\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  ASSERT_EQ(linesink_count_get(), 2);
  EXPECT_EQ(linesink_count_of(kLinesinkGiven, 1), 2);
  for (int n : {1, 2}) {
    EXPECT_EQ(linesink_strength(n), 5.0f);
    EXPECT_EQ(linesink_length(n), 100.0f);
    EXPECT_EQ(linesink_zmid(n), PointSp(50, 0));
    EXPECT_EQ(linesink_layer(n), 1);
  }
  // Labels are padded with blanks to 16 characters, so an entry without one reads as 16 blanks.
  EXPECT_EQ(linesink_label(1), "[river1]        ");
  EXPECT_EQ(linesink_label(2), std::string(16, ' '));
}

TEST_F(LinesinkCommand, EveryKindStoresItsValueColumns) {
  aquifer_check_layer(2);
  const std::string out = core_run(
      "LINE\nLAYE 2\nHEAD\n0 0 3 4 12 [h]\n"
      "RESI\n0 0\n10 0\n2.5 14\n0.5 [r]\n"
      "MRES\n0 0 0 10 1 2 13 15 3 [m]\n"
      "0 0\n0 -10\n4 5\n16 17\n0.25\n"
      "RETU\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  ASSERT_EQ(linesink_count_get(), 4);
  EXPECT_EQ(linesink_count_of(kLinesinkHead, 2), 1);
  EXPECT_EQ(linesink_count_of(kLinesinkResistance, 2), 1);
  EXPECT_EQ(linesink_count_of(kLinesinkMultiResistance, 2), 2);
  EXPECT_EQ(linesink_head(1), 12.0f);
  // The ends (0, 0) and (3, 4) give a length of 5.
  EXPECT_EQ(linesink_length(1), 5.0f);
  // A head line-sink is entered without a strength, and it stays 0 here because nothing is solved.
  EXPECT_EQ(linesink_strength(1), 0.0f);
  // The columns after the end points are resistance, head and width. In the multi-line form the
  // width stands on its own line, together with the label.
  EXPECT_EQ(linesink_resistance(2), 2.5f);
  EXPECT_EQ(linesink_head(2), 14.0f);
  EXPECT_EQ(linesink_width(2), 0.5f);
  EXPECT_EQ(linesink_label(2), "[r]             ");
  // The five values 1 2 13 15 3 are stored in order as first resistance, second resistance,
  // separating head, head and width.
  EXPECT_EQ(linesink_resistance(3), 1.0f);
  EXPECT_EQ(linesink_resistance2(3), 2.0f);
  EXPECT_EQ(linesink_sep_head(3), 13.0f);
  EXPECT_EQ(linesink_head(3), 15.0f);
  EXPECT_EQ(linesink_width(3), 3.0f);
  EXPECT_EQ(linesink_label(3), "[m]             ");
  EXPECT_EQ(linesink_sep_head(4), 16.0f);
  EXPECT_EQ(linesink_width(4), 0.25f);
  EXPECT_EQ(linesink_layer(4), 2);
  EXPECT_EQ(layer_get_current(), 2);
}

TEST_F(LinesinkCommand, ShortMultiLineEntriesAreRefused) {
  // The third line of a resistance entry holds only the resistance.
  const std::string out = core_run("LINE\nRESI\n0 0\n10 0\n2\nRETU\n");
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN LINESINK+++"), 1);
  EXPECT_EQ(linesink_count_get(), 0);
}

TEST_F(LinesinkCommand, NoLengthNoWidthAndNoResistanceAreRefused) {
  // Six entries fail: GIVE with equal end points, RESI with width 0 and with resistance 0, MRES
  // with a second resistance of -2 and with width 0, and FCHA with equal end points. Only the HEAD
  // entry is stored.
  const std::string out = core_run(
      "LINE\nGIVE\n5 5 5 5 1\nRESI\n0 0 10 0 2 3 0\n0 0 10 0 0 3 1\nMRES\n0 0 10 0 1 -2 3 4 1\n0 0 10 0 1 2 3 4 0\n"
      "HEAD\n0 0 10 0 4\nFCHA 1\n3 3 3 3 9\nRETU\n");
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN LINESINK+++"), 6);
  ASSERT_EQ(linesink_count_get(), 1);
  // The refused FCHA must leave the old end point and head in place.
  EXPECT_EQ(linesink_z2(1), PointSp(10, 0));
  EXPECT_EQ(linesink_head(1), 4.0f);
}

TEST_F(LinesinkCommand, FchaChangesAHeadLinesinkOfTheModuleLayer) {
  aquifer_check_layer(2);
  // Each layer holds one head line-sink, so in layer 2 the numbers 2 and 0 are out of range. The
  // last FCHA lacks values and is refused, which leaves the result of the one before it.
  const std::string out = core_run(
      "LINE\nHEAD\n0 0 10 0 4 [a]\nLAYE 2\nHEAD\n0 5 10 5 6\n"
      "FCHA 2\nFCHA 0\nFCHA 1\n1 1 4 5 8\nFCHA 1\n1 1 4\nRETU\n");
  EXPECT_EQ(occurrences(out, "+++HEAD SPECIFIED LINE-SINK NUMBER OUT OF RANGE+++"), 2);
  EXPECT_EQ(occurrences(out, "+++ILLEGAL OR MISSING PARAMETERS IN LINESINK+++"), 1);
  // Number 1 of layer 2 is line-sink 2; line-sink 1 is untouched.
  EXPECT_EQ(linesink_z1(2), PointSp(1, 1));
  EXPECT_EQ(linesink_z2(2), PointSp(4, 5));
  // From (1, 1) to (4, 5) the steps are 3 and 4, so the length must be worked out again as 5, and
  // the mid point as (2.5, 3).
  EXPECT_EQ(linesink_length(2), 5.0f);
  EXPECT_EQ(linesink_zmid(2), PointSp(2.5f, 3.0f));
  EXPECT_EQ(linesink_head(2), 8.0f);
  EXPECT_EQ(linesink_layer(2), 2);
  EXPECT_EQ(linesink_z2(1), PointSp(10, 0));
  EXPECT_EQ(linesink_label(1), "[a]             ");
}

TEST_F(LinesinkCommand, CapacityResetAndFarFactor) {
  // Fills the table to its last place, each line-sink 1 long, so that the next entry must be
  // refused.
  for (int i = 0; i < kLinesinkCapacity; ++i) {
    LinesinkEntry e;
    e.z1 = PointSp(static_cast<float>(i), 0.0f);
    e.z2 = PointSp(static_cast<float>(i), 1.0f);
    ASSERT_TRUE(linesink_append(e));
  }
  const std::string out = core_run("LINE\nHEAD\n0 0 10 0 4\n0 0\n5 5\n6\nSBFA 3\nRESE\nNO\nRETU\n");
  // The multi-line entry is refused before its further lines are read; each
  // of them is then refused on its own.
  EXPECT_EQ(occurrences(out, "+++MAXIMUM NUMBER OF LINE-SINKS, 1500 EXCEEDED+++"), 4);
  EXPECT_EQ(linesink_count_get(), kLinesinkCapacity);
  // Half the number entered is stored: 3 gives 1.5, and 1 gives 0.5 below. Since a reset also
  // gives 1.5, the value is changed to 0.5 first to make the reset visible.
  EXPECT_EQ(linesink_sbfar(), 1.5f);
  core_run("LINE\nSBFA 1\nRETU\n");
  EXPECT_EQ(linesink_sbfar(), 0.5f);
  core_run("LINE\nRESE\nYES\nRETU\n");
  // Only YES empties the table; the NO above left all line-sinks in place.
  EXPECT_EQ(linesink_count_get(), 0);
  EXPECT_EQ(linesink_sbfar(), 1.5f);
  EXPECT_EQ(linesink_label(1), std::string(16, ' '));
}

}  // namespace
