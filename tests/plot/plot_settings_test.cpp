// PSET: the settings it leaves in the device layer and the driver.
#include "draw/plot_device.h"
#include "draw/plot_driver.h"
#include "plot_fixture.h"

namespace {

// Runs PSET sessions as command text, each closed by RETU, and then reads the table entries,
// switches, palette and device record words they leave behind. These settings would carry over
// into later tests, so the tear-down puts the device start values back and turns the mouse off
// before the shared tear-down runs. Device names are kept one character to a word, and name()
// joins eight of them into a string.
class PlotSettings : public PlotTest {
 protected:
  void TearDown() override {
    plot_device_start_values();
    plot_drv_mouse_set(false);
    PlotTest::TearDown();
  }
  static std::string name(int first) {
    std::string s;
    for (int w = first; w < first + 8; ++w) s.push_back(static_cast<char>(plot_device_record_word(w)));
    return s;
  }
};

TEST_F(PlotSettings, WarningsStillSetTheTableEntry) {
  core_run("PSET\nLDTY 6 9\nLCTY 2 5\nPMTY 1 8\nRETU\n");
  EXPECT_EQ(plot_table_entry(kLineTypeTable, 6), 9);
  EXPECT_EQ(plot_table_entry(kColourTable, 2), 5);
  EXPECT_EQ(plot_table_entry(kMarkerTypeTable, 1), 8);
}

TEST_F(PlotSettings, RefusedCodesAndSizesChangeNothing) {
  // The commands fail in different ways: a code above 2, a size above 5, and indices outside the
  // tables. The entries checked below must keep their start value 1.
  const std::string out = core_run("PSET\nPMHI 3 1\nPMHI 1 9\nPMHI 0 1\nLDTY 0 3\nPMTY 11 1\nRETU\n");
  EXPECT_NE(out.find("+++ONLY    2 CODES SUPPORTED+++"), std::string::npos);
  EXPECT_NE(out.find("+++ONLY 5 SIZES SUPPORTED+++"), std::string::npos);
  EXPECT_EQ(plot_table_entry(kMarkerSizeTable, 1), 1);
  EXPECT_EQ(plot_table_entry(kMarkerSizeTable, 3), 1);
  EXPECT_EQ(plot_table_entry(kLineTypeTable, 1), 1);
}

TEST_F(PlotSettings, MarkerHeightsComeFromTheSizeValues) {
  core_run("PSET\nPMHI 1 2\nPMHI 2 5\nRETU\n");
  // The table receives the height that belongs to the size number and not the number itself: size
  // 2 is stored as 1480.
  EXPECT_EQ(plot_table_entry(kMarkerSizeTable, 1), 1480);
  EXPECT_EQ(plot_table_entry(kMarkerSizeTable, 2), 3528);
}

TEST_F(PlotSettings, PaletteNineIsPaletteFourAndAMissingNumberRepeatsTheLast) {
  core_run("PSET\nBW\nPALE 9\nRETU\n");
  EXPECT_TRUE(plot_colour_switch_get());
  EXPECT_EQ(plot_palette_component(1, 1), 1000);
  EXPECT_EQ(plot_palette_component(2, 2), 400);
  core_run("PSET\nPALE 1\nPALE 3\nRETU\n");
  // Clearing entry 1 makes sure that the 600 found below comes from the bare PALE, which loads
  // palette 3 again, the last number given.
  plot_palette_set(1, 0, 0, 0);
  core_run("PSET\nPALE\nRETU\n");
  EXPECT_EQ(plot_palette_component(1, 1), 600);
  EXPECT_EQ(plot_palette_component(2, 1), 600);
}

TEST_F(PlotSettings, ReturnWritesTheDeviceNamesAndTheModeWord) {
  // The mode word must start at 3, so that the 1 found after the first session is a real change.
  EXPECT_EQ(plot_device_record_word(1), 3);
  core_run("PSET\nB\nLONG ON\nRETU\n");
  EXPECT_FALSE(plot_colour_switch_get());
  // The name is padded with a blank to its eight characters, and both places in the record, from
  // word 12 and from word 31, hold it.
  EXPECT_EQ(name(12), "DISPLAY ");
  EXPECT_EQ(name(31), "DISPLAY ");
  EXPECT_EQ(plot_device_record_word(1), 1);
  core_run("PSET\nCOLO\nLONG OFF\nRETU\n");
  EXPECT_EQ(name(12), "DISPLAY2");
  EXPECT_EQ(plot_device_record_word(1), 3);
}

TEST_F(PlotSettings, SwitchesTakeOnlyOnOrOff) {
  // MAYBE is neither ON nor OFF and leaves its switch alone, and the 12 after TEXT ON does not
  // become the number of lines, which is 7.
  core_run("PSET\nAUTO OFF\nMOUS ON\nPAGE OFF\nMANC MAYBE\nTEXT ON 12\nRETU\n");
  EXPECT_FALSE(plot_autoclear_get());
  EXPECT_TRUE(plot_drv_mouse_get());
  EXPECT_FALSE(plot_page_switch_get());
  EXPECT_FALSE(plot_manual_colour_get());
  EXPECT_TRUE(plot_text_switch_get());
  EXPECT_EQ(plot_text_lines_get(), 7);
  core_run("PSET\nAUTO\nRETU\n");
  // A bare AUTO is no toggle: the switch stays off as the session before left it.
  EXPECT_FALSE(plot_autoclear_get());
  // Put back by hand what the commands above changed; the mouse is left to the tear-down.
  plot_autoclear_set(true);
  plot_text_switch_set(false);
  plot_page_switch_set(true);
}

}  // namespace
