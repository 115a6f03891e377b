// The common frame of the level-2 check modules: error lines before the
// banner, the element range and its fit to a layer, the two forms of a
// command that needs a range, the control-range block and the stored
// messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/messages.h"
#include "console/headless_console.h"
#include "support/core_session.h"

namespace {

// A family of two kinds: kind 1 has five elements in layer 1 and two in
// layer 2; kind 2 has three in layer 1.
int fake_count(int type, int layer) {
  static const int counts[3][3] = {{0, 0, 0}, {0, 5, 2}, {0, 3, 0}};
  if (type < 1 || type > 2 || layer < 1 || layer > 2) return 0;
  return counts[type][layer];
}

constexpr const char* kTypes = "GIVE HEAD $";
constexpr CheckModuleText kText = {"check#fake#", "+++ILLEGAL OR MISSING PARAMETERS IN FAKE-CHECK+++",
                                   "+++ILLEGAL COMMAND IN FAKE-CHECK++", "TvFkChck.hlp", "WELLS"};

class CheckFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    cmd_clear_flags();
    core_output_take();
  }
  void TearDown() override {
    cmd_clear_flags();
    core_output_take();
  }
  // Puts `text` on the command line as the module's loop would read it.
  static void line(const std::string& text) {
    cmd_set_input_line(text);
    cmd_tokenize();
  }
  static std::string rang(CheckRange& range, const std::string& text, int layer = 1) {
    line(text);
    core_output_take();
    check_range_command(kText, range, kTypes, fake_count, layer);
    return core_output_take();
  }
};

TEST_F(CheckFrame, RangeWithinTheElementsOfTheTypeAndLayer) {
  struct Case {
    const char* command;
    int type, start, end, count;
  } cases[] = {
      {"RANG GIVE 2 4", 1, 2, 4, 5},
      {"RANG HEAD 1 3", 2, 1, 3, 3},
      {"RANG GIVE 3", 1, 3, 3, 5},  // NR2 defaults to NR1
      {"RANG GIVE 0 2", 1, 1, 2, 5},  // a start of 0 or less starts at 1
      {"RANG GIVE -4 2", 1, 1, 2, 5},
      {"RANG H 2 2", 2, 2, 2, 3},  // the type word abbreviated
  };
  for (const Case& c : cases) {
    CheckRange range;
    EXPECT_EQ(rang(range, c.command), "") << c.command;
    EXPECT_TRUE(range.set) << c.command;
    EXPECT_EQ(range.type, c.type) << c.command;
    EXPECT_EQ(range.start, c.start) << c.command;
    EXPECT_EQ(range.end, c.end) << c.command;
    EXPECT_EQ(range.count, c.count) << c.command;
    EXPECT_FALSE(check_read_failed()) << c.command;
  }
}

TEST_F(CheckFrame, RangeBeyondTheElementsIsReportedAndKeptSet) {
  CheckRange range;
  EXPECT_EQ(rang(range, "RANG GIVE 7"), "+++START ADDRESS OUT OF RANGE, THERE ARE      5 SUCH WELLS+++\n");
  EXPECT_TRUE(range.set);
  // The end is cut to the count: a start beyond the end selects nothing.
  EXPECT_EQ(range.start, 7);
  EXPECT_EQ(range.end, 5);

  EXPECT_EQ(rang(range, "RANG GIVE 2 9"), "+++END ADDRESS OUT OF RANGE, THERE ARE      5 SUCH WELLS+++\n");
  EXPECT_EQ(range.start, 2);
  EXPECT_EQ(range.end, 5);

  // In layer 2 kind 2 has no element at all.
  EXPECT_EQ(rang(range, "RANG HEAD 1", 2), "+++START ADDRESS OUT OF RANGE, THERE ARE      0 SUCH WELLS+++\n");
  EXPECT_TRUE(range.set);
  EXPECT_EQ(range.end, 0);
}

TEST_F(CheckFrame, FailedRangeReadsLeaveTheirFlagsAndTheRange) {
  CheckRange range;
  rang(range, "RANG GIVE 2 3");

  // A type word not in the table: an illegal command, nothing changes.
  rang(range, "RANG DRAIN 1 1");
  EXPECT_TRUE(cmd_flags().illegal);
  EXPECT_FALSE(cmd_flags().missing);
  EXPECT_EQ(range.type, 1);
  EXPECT_EQ(range.start, 2);
  cmd_clear_flags();

  // No parameter: a missing one.
  rang(range, "RANG");
  EXPECT_TRUE(cmd_flags().missing);
  cmd_clear_flags();

  // The type takes its new value at once, even when the numbers fail.
  rang(range, "RANG HEAD");
  EXPECT_TRUE(cmd_flags().missing);
  EXPECT_EQ(range.type, 2);
  EXPECT_EQ(range.start, 2);
  EXPECT_EQ(range.end, 3);
  cmd_clear_flags();

  rang(range, "RANG GIVE 1 x");
  EXPECT_TRUE(cmd_flags().illegal);
  EXPECT_EQ(range.start, 2);
  cmd_clear_flags();

  // Without a type table the numbers start at token 2.
  line("RANG 2 4");
  check_range_command(kText, range, nullptr, fake_count, 1);
  EXPECT_EQ(range.type, 1);
  EXPECT_EQ(range.start, 2);
  EXPECT_EQ(range.end, 4);
}

TEST_F(CheckFrame, ALayerChangeFitsTheRange) {
  CheckRange range;
  rang(range, "RANG GIVE 2 5");
  check_range_fit_layer(range, fake_count, 2);  // two elements there
  EXPECT_TRUE(range.set);
  EXPECT_EQ(range.start, 2);
  EXPECT_EQ(range.end, 2);
  EXPECT_EQ(range.count, 2);

  rang(range, "RANG GIVE 4 5");
  check_range_fit_layer(range, fake_count, 2);
  EXPECT_FALSE(range.set);
  EXPECT_EQ(range.start, 0);

  // A layer without elements of the type.
  rang(range, "RANG HEAD 1 1");
  check_range_fit_layer(range, fake_count, 2);
  EXPECT_FALSE(range.set);
}

TEST_F(CheckFrame, CommandsThatNeedARange) {
  CheckRange range;
  // Deferred: nothing now, the line before the next banner.
  EXPECT_FALSE(check_range_deferred(range));
  EXPECT_EQ(core_output_take(), "");
  check_pass_begin(kText, &range);
  EXPECT_EQ(core_output_take(), "+++YOU MUST SET THE RANGE FIRST+++\n");
  check_pass_begin(kText, &range);
  EXPECT_EQ(core_output_take(), "");

  // Immediate: the line at once.
  EXPECT_FALSE(check_range_immediate(range));
  EXPECT_EQ(core_output_take(), "+++YOU MUST SET THE RANGE FIRST FOR THIS COMMAND+++\n");

  rang(range, "RANG GIVE 1");
  EXPECT_TRUE(check_range_deferred(range));
  EXPECT_TRUE(check_range_immediate(range));
  EXPECT_FALSE(range.request);
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(CheckFrame, ThePassReportsTheFlagsOfTheLastCommandOnce) {
  CheckRange range;
  cmd_flags().missing = cmd_flags().illegal = true;
  range.request = true;
  check_pass_begin(kText, &range);
  EXPECT_EQ(core_output_take(),
            "+++ILLEGAL OR MISSING PARAMETERS IN FAKE-CHECK+++\n+++YOU MUST SET THE RANGE FIRST+++\n");
  EXPECT_FALSE(check_read_failed());
  EXPECT_EQ(headless_console().context(), "check#fake#");

  cmd_flags().illegal = true;
  check_pass_begin(kText, nullptr);
  EXPECT_EQ(core_output_take(), "+++ILLEGAL COMMAND IN FAKE-CHECK++\n");
  check_pass_begin(kText, nullptr);
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(CheckFrame, LayeFitsTheRangeAndRefusesAFailedRead) {
  CheckRange range;
  rang(range, "RANG GIVE 3 5");
  int layer = 1;
  line("LAYE x");
  EXPECT_FALSE(check_layer_command(layer, false, &range, fake_count));
  EXPECT_EQ(layer, 1);
  EXPECT_TRUE(range.set);
  cmd_clear_flags();

  line("LAYE 2");
  EXPECT_TRUE(check_layer_command(layer, false, &range, fake_count));
  EXPECT_EQ(layer, 2);
  EXPECT_FALSE(range.set);  // layer 2 holds only two elements of the kind
}

TEST_F(CheckFrame, ControlBlockRestrictionFollowsTheMode) {
  CheckControlBlock block;
  CheckRange range;
  rang(range, "RANG HEAD 2 3");
  check_control_block_set(block, 1, range);
  EXPECT_EQ(block.type, 2);
  EXPECT_EQ(block.start, 2);
  EXPECT_EQ(block.end, 3);
  EXPECT_TRUE(check_control_restricted(block, 2));
  EXPECT_TRUE(check_control_restricted(block, 7));  // keeps the last choice
  EXPECT_FALSE(check_control_restricted(block, 0));
  EXPECT_FALSE(check_control_restricted(block, 4));
}

TEST_F(CheckFrame, StoredMessagesBelongToTheirLevel) {
  EXPECT_EQ(check_level(), 0);
  check_message_replay();
  EXPECT_EQ(core_output_take(), "");

  check_message_store("FIRST AT THE TOP");
  {
    CheckLevel level;
    EXPECT_EQ(check_level(), 1);
    check_message_replay();
    EXPECT_EQ(core_output_take(), "");  // level 1 holds none
    check_message_store("INSIDE");
  }
  // Leaving a level forgets its message; the top level keeps its own.
  check_message_replay();
  EXPECT_EQ(core_output_take(), " \n \nFIRST AT THE TOP\n \n \n");
  check_message_clear();
  check_message_replay();
  EXPECT_EQ(core_output_take(), "");
  {
    CheckLevel level;
    check_message_replay();
    EXPECT_EQ(core_output_take(), "");
  }
}

}  // namespace

namespace {

class CheckFrameClamped : public CheckFrame {
 protected:
  static std::string clamped(CheckRange& range, const std::string& text, bool missing_on_failure = false) {
    line(text);
    core_output_take();
    check_range_clamped(kText, range, kTypes, fake_count, 1, missing_on_failure);
    return core_output_take();
  }
};

// The clamped RANG of the area-element and aquitard checks: a start past
// the count becomes the count, an end past it too; with no element the
// range stays as it was.
TEST_F(CheckFrameClamped, StartAndEndAreCutToTheCount) {
  CheckRange range;
  EXPECT_EQ(clamped(range, "RANG GIVE 7 9"),
            "+++START ADDRESS OUT OF RANGE, THERE ARE      5 SUCH WELLS+++\n"
            "+++END ADDRESS OUT OF RANGE, THERE ARE      5 SUCH WELLS+++\n");
  EXPECT_TRUE(range.set);
  EXPECT_EQ(range.start, 5);
  EXPECT_EQ(range.end, 5);
  EXPECT_EQ(clamped(range, "RANG HEAD 0 2"), "");
  EXPECT_EQ(range.type, 2);
  EXPECT_EQ(range.start, 1);
  EXPECT_EQ(range.end, 2);
  // Layer 1 has no element of a third kind: the range is kept.
  line("RANG GIVE 1");
  core_output_take();
  check_range_clamped(kText, range, kTypes, [](int, int) { return 0; }, 1, false);
  EXPECT_EQ(core_output_take(), "+++START ADDRESS OUT OF RANGE, THERE ARE      0 SUCH WELLS+++\n");
  EXPECT_EQ(range.type, 2);
  EXPECT_EQ(range.end, 2);
}

TEST_F(CheckFrameClamped, AFailedReadChangesNothing) {
  CheckRange range;
  clamped(range, "RANG HEAD 2 3");
  clamped(range, "RANG GIVE 1 x");
  EXPECT_TRUE(cmd_flags().illegal);
  EXPECT_FALSE(cmd_flags().missing);
  EXPECT_EQ(range.type, 2);
  cmd_clear_flags();
  clamped(range, "RANG GIVE 1 x", true);
  EXPECT_TRUE(cmd_flags().missing);
  EXPECT_EQ(range.type, 2);
  EXPECT_EQ(range.start, 2);
  cmd_clear_flags();
}

// RANG with the type and numbers changing together (the line-sink check).
TEST_F(CheckFrame, TypeWithNumbersKeepsTheWholeRangeOnAFailedRead) {
  CheckRange range;
  rang(range, "RANG HEAD 1 2");
  line("RANG GIVE 1 x");
  check_range_command(kText, range, kTypes, fake_count, 1, true);
  EXPECT_TRUE(cmd_flags().illegal);
  EXPECT_EQ(range.type, 2);
  cmd_clear_flags();
}

// A listing visits the stored range cut to the count of the moment.
TEST_F(CheckFrame, SpanOfAListingStopsAtThePresentCount) {
  struct Case {
    int start, end, count;
    bool any;
    int first, last;
    const char* line;
  } cases[] = {
      {2, 4, 5, true, 2, 4, ""},
      {2, 4, 3, true, 2, 3, "+++END ADDRESS OUT OF RANGE, THERE ARE      3 SUCH WELLS+++\n"},
      {4, 6, 3, false, 4, 3, "+++START ADDRESS OUT OF RANGE, THERE ARE      3 SUCH WELLS+++\n"},
      {5, 3, 3, false, 5, 3, ""},  // a range past the count when it was set: nothing
      {0, 2, 5, true, 1, 2, ""},
  };
  for (const Case& c : cases) {
    CheckRange range;
    range.start = c.start;
    range.end = c.end;
    range.set = true;
    int first = 0, last = 0;
    core_output_take();
    EXPECT_EQ(check_range_span(kText, range, c.count, first, last), c.any) << c.start << " " << c.end;
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(core_output_take(), c.line);
  }
}

TEST_F(CheckFrame, LabelsAreSixteenPrintableCharacters) {
  EXPECT_EQ(check_label(std::string_view("[a]\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)), "[a]             ");
  EXPECT_EQ(check_label("[abcdefghijklmnopq]"), "[abcdefghijklmno");
  EXPECT_EQ(check_label(""), std::string(16, ' '));
}

TEST_F(CheckFrame, LargestErrorIsRelativeToTheLargerValue) {
  check_error_clear(kCheckWells);
  EXPECT_EQ(check_largest_error(kCheckWells), 0.0);
  check_error_note(kCheckWells, 10.0, 10.0);
  check_error_note(kCheckWells, 9.9, 10.0);
  check_error_note(kCheckWells, 0.0, 0.0);
  EXPECT_NEAR(check_largest_error(kCheckWells), 0.01, 1e-12);
  // A condition whose required value is 0, measured by a scale.
  check_error_note(kCheckWells, 0.5, 0.0, 10.0);
  EXPECT_NEAR(check_largest_error(kCheckWells), 0.05, 1e-12);
  EXPECT_EQ(check_error_count(kCheckWells), 4);
  check_error_note(kCheckWells, std::nan(""), 1.0);
  EXPECT_TRUE(std::isinf(check_largest_error(kCheckWells)));
  check_error_clear(kCheckWells);
  EXPECT_EQ(check_error_count(kCheckWells), 0);
}

}  // namespace
