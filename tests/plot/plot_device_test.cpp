// The device layer and the canvas driver as the canvas sees them: pens,
// markers, device starts, pages and the codes they record.
#include <cstring>
#include <fstream>
#include <iterator>

#include "bridge/gui.h"
#include "command/units.h"
#include "draw/plot_driver.h"
#include "draw/plot_recording.h"
#include "plot_fixture.h"

namespace {

using PlotDevice = PlotTest;

// Drives the plot layer and the canvas driver directly and checks what comes out at three places:
// the layer's own state, the lines, markers and circles held by the console canvas, and the words
// written to a plot file. The recorded() helper wraps a piece of drawing in a complete recording
// and hands back its words. Tests that look at drawn lines open a contour batch first and then
// read them from batches[0]. The fixture resets the core, the canvas and the window before every
// test, so expected values count from the start state unless a test changes it.
constexpr int kUnit = 71;

// Records what `body` does and returns the recorded words.
template <typename Body>
std::vector<int32_t> recorded(Body body) {
  EXPECT_EQ(unit_open(kUnit, "rec.plt", UnitForm::unformatted, UnitStatus::replace), 0);
  fiplot_recording_start(kUnit);
  body();
  EXPECT_EQ(fiplot_recording_stop(), 0);
  // The recording is stopped first, because stopping writes the last, partly filled record and
  // needs the unit open. Closing then completes the file before the stream below reads it.
  unit_close(kUnit);
  std::ifstream in("rec.plt", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int32_t> words;
  // Records of 256 bytes, each framed by its length.
  for (size_t at = 0; at + 264 <= bytes.size(); at += 264) {
    // A framed record takes 264 bytes: a 4-byte length, 256 bytes of data and 4 closing bytes.
    // Only the leading length is checked.
    int32_t length;
    std::memcpy(&length, &bytes[at], 4);
    EXPECT_EQ(length, 256);
    for (int i = 0; i < 64; ++i) {
      int32_t w;
      // The data starts after the leading length, so word i of a record lies at at + 4 + 4 * i;
      // the 64 words fill the 256 bytes.
      std::memcpy(&w, &bytes[at + 4 + 4 * i], 4);
      words.push_back(w);
    }
  }
  while (!words.empty() && words.back() == 0) words.pop_back();
  // The zeros that fill up the last record are gone by now, and so are zeros the body itself
  // recorded at its very end. Zeros before the last nonzero word stay.
  return words;
}

// Pen code 1 draws from where the pen stands to the given point, so the line's start depends on
// the calls before it.
void draw_to(float x, float y) { plot_move_draw(PointSp(x, y), 1); }

TEST_F(PlotDevice, DeviceStartGivesTheExtentsOfTheRaster) {
  int ex = 0, ey = 0;
  // The longer side gets the full 32767 units. The shorter one agrees with 32767 * 481 / 641 =
  // 24588.03, one added to each pixel count; the plain ratio 480 / 640 would give 24575.
  plot_extent_of_raster(640, 480, ex, ey);
  EXPECT_EQ(ex, 32767);
  EXPECT_EQ(ey, 24588);
  plot_extent_of_raster(480, 640, ex, ey);
  EXPECT_EQ(ex, 24588);
  EXPECT_EQ(ey, 32767);
  // The console canvas is square: DRAWIN keeps the start extents.
  DRAWIN();
  EXPECT_EQ(plot_word_int(kPwExtentX), 32767);
  EXPECT_EQ(plot_word_int(kPwExtentY), 32767);
}

TEST_F(PlotDevice, DeviceStartKeepsTheUsersView) {
  gui_set_canvas_window(5, 6, 7, 8);
  core_run("wind 0 0 10 10\n");
  // The wind command hands its own window to the canvas, so the user's view is set once more after
  // it. That later view is what DRAWIN must leave alone.
  gui_set_canvas_window(5, 6, 7, 8);
  DRAWIN();
  EXPECT_FLOAT_EQ(console_canvas().window[0], 5.0f);
  EXPECT_FLOAT_EQ(console_canvas().window[3], 8.0f);
  EXPECT_FLOAT_EQ(plot_world_scale(), 1.0f);
}

TEST_F(PlotDevice, DeviceStartRecordsItsCodesAndTheWindow) {
  const std::vector<int32_t> words = recorded([] { DRAWIN(); });
  // Code 103 is followed by the four words of the window, here 0, 0, 32767 and 32767. Its two
  // zeros survive the trimming in recorded() because nonzero words follow them.
  const std::vector<int32_t> expected = {101, 241, 261, 103, 0, 0, 32767, 32767};
  EXPECT_EQ(words, expected);
}

TEST_F(PlotDevice, ColourSelectionsSetBaseCurrentAndTemporaryColours) {
  DRAWIN();
  // Lines reach batches[0] only while a batch is open, and this test reads the colour of the last
  // line several times, so the batch stays open to the end.
  gui_begin_contour_batch(1);
  plot_colour_set(4);  // the first positive selection fixes the base
  plot_colour_set(6);
  EXPECT_EQ(plot_base_colour(), 4);
  EXPECT_EQ(plot_current_colour(), 6);
  std::vector<int32_t> words = recorded([] {
    // A negative number selects its colour for the time being: the driver switches to 3, recorded
    // as 203 and 283, while the current colour stays 6. The draw that follows adds no word.
    plot_colour_set(-3);
    draw_to(1, 1);
  });
  EXPECT_EQ(words, (std::vector<int32_t>{203, 283}));
  EXPECT_EQ(plot_current_colour(), 6);
  // Pen map after the start palette: 8, 5, 3, 4, 5, 6, ...
  EXPECT_EQ(console_canvas().batches[0].back().colour, 3);
  // Pen -1 ends the temporary colour and goes back to the current one, so the next line has pen
  // map entry 6 and no longer entry 3.
  plot_pen_set(-1);
  draw_to(2, 2);
  EXPECT_EQ(console_canvas().batches[0].back().colour, 6);
  words = recorded([] { plot_pen_set(12); });
  // The first two codes carry colour 4, the base colour fixed by the first selection, and not the
  // current colour 6. The line drawn next confirms it on the canvas.
  EXPECT_EQ(words, (std::vector<int32_t>{204, 284, 221}));
  draw_to(3, 3);
  EXPECT_EQ(console_canvas().batches[0].back().colour, 4);
  gui_end_contour_batch();
}

TEST_F(PlotDevice, ColourSwitchOffRecordsAndChangesNothing) {
  plot_colour_switch_set(false);
  const std::vector<int32_t> words = recorded([] { plot_colour_set(5); });
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(plot_current_colour(), 1);
}

TEST_F(PlotDevice, IndicesWithoutATableEntrySelectNothing) {
  const std::vector<int32_t> words = recorded([] {
    plot_colour_set(0);
    plot_colour_set(11);
    // Negative numbers can be valid selections, as colour -3 is above, so this one checks that a
    // negative index outside the table is refused as well.
    plot_line_type_set(-12);
    plot_marker_type_set(0);
  });
  EXPECT_TRUE(words.empty());
}

TEST_F(PlotDevice, ManualColourPromptsOncePerColour) {
  plot_manual_colour_set(true);
  // Three answers are supplied although two prompts are expected. If the repeated colour 2
  // prompted again, it would find an answer and show up as extra output.
  answer("\n\n\n");
  plot_colour_set(2);
  plot_colour_set(2);
  plot_colour_set(1);
  EXPECT_EQ(core_output_take(),
            "CHANGE PEN (COLOR TYPE=  2), THEN PRESS ENTER\n \n"
            "CHANGE PEN (COLOR TYPE=  1), THEN PRESS ENTER\n \n");
}

TEST_F(PlotDevice, PenCodeTwoMovesOnlyTheLayersPoint) {
  gui_begin_contour_batch(1);
  plot_move_draw(PointSp(0, 0), 0);
  // The layer's point goes to (9, 9) but the canvas pen stays at (0, 0), where code 0 put it. The
  // next line therefore starts at (0, 0), which the checks on x1 and y1 prove.
  plot_move_draw(PointSp(9, 9), 2);
  EXPECT_EQ(plot_current_point(), PointSp(9, 9));
  draw_to(1, 0);
  gui_end_contour_batch();
  ASSERT_EQ(console_canvas().batches[0].size(), 1u);
  const CanvasLine& l = console_canvas().batches[0][0];
  EXPECT_FLOAT_EQ(l.x1, 0.0f);
  EXPECT_FLOAT_EQ(l.y1, 0.0f);
  EXPECT_FLOAT_EQ(l.x2, 1.0f);
}

TEST_F(PlotDevice, MarkersFollowTheMarkerTableAndSizeCodes) {
  DRAWIN();
  // The first two members go into the marker type and marker size tables; the other two are what
  // the canvas must then show. Type 9 has no shape of its own here and comes out as a question
  // mark.
  struct Case {
    int type_value, size_code;
    char marker;
    int pixels;
  } cases[] = {{1, 1, 'o', 6}, {2, 2, '+', 8}, {3, 3, 'x', 5}, {4, 797, '#', 7},
               {6, 1, 'D', 6}, {7, 1, 'T', 6}, {8, 1, 'Q', 6}, {9, 2, '?', 8}};
  for (const Case& c : cases) {
    // Entry 5 is rewritten on each pass and selected only afterwards, so that the selection picks
    // up the new values.
    plot_table_entry_set(kMarkerTypeTable, 5, c.type_value);
    plot_table_entry_set(kMarkerSizeTable, 5, c.size_code);
    plot_marker_type_set(5);
    plot_marker_size_set(5);
    // Pen code -1 puts a marker at the point instead of moving or drawing a line.
    plot_move_draw(PointSp(1, 2), -1);
    const CanvasMarker& m = console_canvas().markers.back();
    EXPECT_EQ(m.marker, c.marker) << c.type_value;
    // The bridge draws trunc(size / 2) pixels of the driver's size.
    EXPECT_EQ(m.pixels, c.pixels) << c.size_code;
  }
  // The last case leaves the driver's size at 17, of which the canvas drew trunc(17 / 2) = 8
  // pixels.
  EXPECT_EQ(plot_drv_marker_pixels(), 17);
}

TEST_F(PlotDevice, PaletteEntriesMapToCanvasColours) {
  int32_t copy[3];
  const int32_t purple[3] = {600, 0, 600}, grey[3] = {100, 100, 100}, white[3] = {1000, 1000, 1000};
  plot_drv_palette_entry_set(1, purple, copy);
  EXPECT_EQ(plot_drv_pen_map(1), 5);
  plot_drv_palette_entry_set(2, grey, copy);
  EXPECT_EQ(plot_drv_pen_map(2), 1);
  plot_drv_palette_entry_set(3, white, copy);
  EXPECT_EQ(plot_drv_pen_map(3), 15);
  // The third argument receives the components of the entry just set; after the white entry its
  // first one is 1000.
  EXPECT_EQ(copy[0], 1000);
  // A device start loads the start palette again, which replaces the three entries set above.
  DRAWIN();
  EXPECT_EQ(plot_drv_pen_map(1), 8);
  EXPECT_EQ(plot_drv_pen_map(2), 5);
  EXPECT_EQ(plot_drv_pen_map(3), 3);
  EXPECT_EQ(plot_drv_pen_map(4), 4);
}

TEST_F(PlotDevice, ASecondResetLeavesTheDriverAsTheFirstLeftIt) {
  DRAWIN();
  plot_drv_reset();
  EXPECT_EQ(plot_drv_attribute(3), -1);
  plot_drv_line_colour_set(2);
  plot_drv_reset();
  // The first reset left attribute 3 at -1, but the second does not return it to -1: the colour
  // selected in between stays.
  EXPECT_EQ(plot_drv_attribute(3), plot_drv_pen_map(2));
}

TEST_F(PlotDevice, PageSwitchDecidesTheNewPageFlag) {
  const std::vector<int32_t> words = recorded([] { plot_new_page(); });
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words[0], 100);
  EXPECT_TRUE(plot_new_page_flag());
  // With the switch off a new page does more than leave the flag alone: it clears the flag the
  // page before had set.
  plot_page_switch_set(false);
  plot_new_page();
  EXPECT_FALSE(plot_new_page_flag());
}

TEST_F(PlotDevice, DotsDrawCirclesAndBecomeCurrent) {
  plot_dot(PointSp(3, 4), 2.5f);
  ASSERT_EQ(console_canvas().circles.size(), 1u);
  EXPECT_FLOAT_EQ(console_canvas().circles[0].radius, 2.5f);
  EXPECT_EQ(plot_current_point(), PointSp(3, 4));
}

TEST_F(PlotDevice, WorldAndDeviceUnitsConvertBothWays) {
  plot_word_set_int(kPwOffsetX, 100);
  int ix = 0, iy = 0;
  // The window starts at -200 in both directions and the scale is 1, so x gives -197.5 + 200 = 2.5
  // units, rounded to 3, plus the offset of 100. Going back from 103 yields -197, since the
  // rounding cannot be undone.
  plot_world_to_device(-197.5f, -200.0f, ix, iy);
  EXPECT_EQ(ix, 103);  // 2.5 rounds away from zero
  EXPECT_EQ(iy, 0);
  float x = 0, y = 0;
  plot_device_to_world(103, 0, x, y);
  EXPECT_FLOAT_EQ(x, -197.0f);
  EXPECT_FLOAT_EQ(y, -200.0f);
}

TEST_F(PlotDevice, EndBarIsPerpendicularAndCentredOnItsPoint) {
  gui_begin_contour_batch(1);
  // The bar stands at the second point, across the direction from the first. A size of 0.01 on a
  // window 400 wide gives a length of 4, from (10, -2) to (10, 2).
  plot_end_bar(PointSp(0, 0), PointSp(10, 0), 0.01f);
  gui_end_contour_batch();
  ASSERT_EQ(console_canvas().batches[0].size(), 1u);
  const CanvasLine& l = console_canvas().batches[0][0];
  EXPECT_FLOAT_EQ(l.x1, 10.0f);
  EXPECT_FLOAT_EQ(l.x2, 10.0f);
  EXPECT_NEAR(l.y2 - l.y1, 4.0f, 1e-5);
  EXPECT_NEAR(l.y1 + l.y2, 0.0f, 1e-5);
  // The current point ends at the bar's centre and not at the end last drawn.
  EXPECT_EQ(plot_current_point(), PointSp(10, 0));
}

}  // namespace
