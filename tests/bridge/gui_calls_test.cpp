// The calls into the front end that the bridge offers the core and that the
// core does not make today: each reaches the front end's own state (the
// console's flags, its results mode, the canvas's batches), so a core that
// makes them is served as the others are.
#include <gtest/gtest.h>

#include "bridge/gui.h"

namespace {

TEST(GuiCalls, ModuleInputAndSectionInputFlagsAreTheConsolesOwnAndApart) {
  gui_set_console_flag0(false);
  gui_set_section_input(false);
  gui_set_console_flag0(true);
  EXPECT_TRUE(gui_get_console_flag0());
  EXPECT_FALSE(gui_get_section_input());
  gui_set_section_input(true);
  gui_set_console_flag0(false);
  EXPECT_FALSE(gui_get_console_flag0());
  EXPECT_TRUE(gui_get_section_input());
  gui_set_section_input(false);
  EXPECT_FALSE(gui_get_section_input());
}

TEST(GuiCalls, TheConsoleAnswersTheQueriesOfAWindowlessFrontEnd) {
  // No results mode and no view state without a window; the constant
  // answers are those the core's callers expect.
  EXPECT_FALSE(gui_in_results_mode());
  EXPECT_EQ(gui_get_view_state(), 0);
  EXPECT_EQ(gui_zero_real(), 0.0f);
  EXPECT_EQ(gui_return_one(), 1);
  int extent = 42;
  gui_noop_device_extent(extent);
  EXPECT_EQ(extent, 42);
  // The refreshes and the discarded text leave the flags as they were.
  gui_set_console_flag0(true);
  gui_refresh_everything();
  gui_refresh_wells();
  gui_refresh_aquifers();
  gui_refresh_aquifers2();
  gui_discard_text("NOTHING TO SHOW");
  EXPECT_TRUE(gui_get_console_flag0());
  gui_set_console_flag0(false);
}

}  // namespace
