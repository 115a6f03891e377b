// The background map: drawn from a file onto the console canvas, the
// SAVE-RESE-READ round trip, the capacities, and map files whose counts do
// not fit the store.
#include <cstring>
#include <fstream>
#include <iterator>

#include "bridge/gui.h"
#include "command/units.h"
#include "draw/plot_driver.h"
#include "plot/map.h"
#include "plot_fixture.h"
#include "records/record_layer.h"

namespace {

// The map's store outlasts a single test, so the fixture empties it before and after each one,
// inside the base fixture's set-up and tear-down. Files are handled as raw bytes, so that a test
// can change single words of a saved map.
class BackgroundMap : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    map_reset();
  }
  void TearDown() override {
    map_reset();
    PlotTest::TearDown();
  }
  static std::vector<char> bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put_bytes(const char* name, const std::vector<char>& b) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  // Draws the map into the overlay batch, as the front end draws it in a
  // frame.
  static void draw() {
    // The batch has to be open around map_draw for the lines to land in batch 1 of the canvas,
    // where the tests look for them.
    gui_begin_overlay_batch(1);
    map_draw();
    gui_end_overlay_batch();
  }
};

TEST_F(BackgroundMap, AMapReadFromAFileShowsItsCurvesAndPoints) {
  core_run("MAP\nCURV\n0 0\n10 0\n10 10\nPOIN\n5 5\n6 6\nSAVE\nm.map\nRETU\n");
  // Empties the store, so that the items checked below come from the file.
  map_reset();
  ASSERT_EQ(map_item_count(), 0);
  const std::string out = core_run("MAP\nREAD\nm.map\nPLOT ON\nRETU\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  ASSERT_EQ(map_item_count(), 2);
  EXPECT_EQ(map_item_points(1), 3);
  // Items count from 1, and the sign tells the kind: a curve of three points gives 3, a series of
  // two gives -2. Together they use five pairs, or 10 values.
  EXPECT_EQ(map_item_points(2), -2);
  EXPECT_EQ(map_values_used(), 10);
  draw();
  const Canvas& c = console_canvas();
  const std::vector<CanvasLine>& lines = c.batches[1];
  // A curve of three points is drawn as two segments; the series adds markers and no lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x1, 0.0f);
  EXPECT_EQ(lines[0].x2, 10.0f);
  EXPECT_EQ(lines[1].y1, 0.0f);
  EXPECT_EQ(lines[1].y2, 10.0f);
  // Line type 4, colour 4, markers of type 2 and size 2.
  EXPECT_EQ(lines[0].colour, plot_drv_pen_map(4));
  EXPECT_EQ(plot_drv_attribute(2), 4);
  ASSERT_EQ(c.markers.size(), 2u);
  EXPECT_EQ(c.markers[0].x, 5.0);
  EXPECT_EQ(c.markers[1].y, 6.0);
  EXPECT_EQ(c.markers[0].marker, '+');
  EXPECT_EQ(c.markers[0].pixels, 8);
}

TEST_F(BackgroundMap, SaveResetAndReadRestoreItemsAndWindowButNotThePlotSwitch) {
  // The file is saved while plotting is on and the window runs from (-50, -40) to (150, 60); RESE
  // then empties the map and turns plotting off.
  core_run("WIND -50 -40 150 60\nMAP\nCURV\n1 2\n3 4\nPOIN\n7 8\nPLOT ON\nSAVE\nm.map\nRESE\nRETU\n");
  EXPECT_FALSE(map_plot_switch_get());
  EXPECT_EQ(map_item_count(), 0);
  core_run("WIND 0 0 10 10\nMAP\nWIND -1 -1 1 1\nREAD\nm.map\nRETU\n");
  EXPECT_EQ(map_item_count(), 2);
  EXPECT_EQ(map_curve_count(), 1);
  EXPECT_EQ(map_series_count(), 1);
  // Values count from 1 through all items: 1 2 3 4 of the curve, then 7 8 of the series, so the
  // sixth is 8.
  EXPECT_EQ(map_value(6), 8.0f);
  float x1, y1, x2, y2;
  map_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x1, -50.0f);
  EXPECT_EQ(y2, 60.0f);
  // Reading leaves the switch off although the map was saved with it on, so the draw below leaves
  // no markers.
  EXPECT_FALSE(map_plot_switch_get());
  draw();
  EXPECT_TRUE(console_canvas().markers.empty());
}

TEST_F(BackgroundMap, The5001stItemAndThe10001stPairAreRefused) {
  // Items without points use up the item limit while the coordinate store stays empty, which
  // separates the two limits.
  for (int k = 0; k < kMapItems; ++k) ASSERT_TRUE(map_item_open(true));
  std::string out = core_run("MAP\nPOIN\nRETU\n");
  EXPECT_NE(out.find("+++MAXIMUM NUMBER OF ITEMS (=CURVES + POINT SERIES) EXCEEDED;\nTHE MAXIMUM IS   5000+++"),
            std::string::npos)
      << out;
  EXPECT_EQ(map_item_count(), kMapItems);
  map_reset();
  ASSERT_TRUE(map_item_open(true));
  for (int p = 0; p < kMapCoordinates / 2; ++p) ASSERT_TRUE(map_pair_append(true, p, p));
  out = core_run("MAP\nCURV\n1 2\nRETU\n");
  EXPECT_NE(out.find("+++MAXIMUM NUMBER OF COORDINATE PAIRS EXCEEDED, THE MAXIMUM IS\n 10000+++"), std::string::npos)
      << out;
  // The curve is opened before its first pair is refused, so item 2 exists with no points.
  EXPECT_EQ(map_item_points(2), 0);
  EXPECT_EQ(map_values_used(), kMapCoordinates);
}

TEST_F(BackgroundMap, AFileWithCountsPastTheStoreIsRefusedAndTheMapKept) {
  // The file holds a curve of two points and a series of one: 6 values, 1 curve, 1 series, 2
  // items. The map in memory is then a different one, a single curve of three points, so a partial
  // read would show.
  core_run("MAP\nCURV\n0 0\n10 0\nPOIN\n5 5\nSAVE\nm.map\nRESE\nCURV\n1 1\n2 2\n3 3\nRETU\n");
  const std::vector<char> good = bytes("m.map");
  struct Damage {
    const char* name;
    int word;  // payload word: 4 values used, 5 curves, 6 series, 7 items
    int32_t value;
  } damages[] = {
      {"values past the store", 4, 20002}, {"negative values", 4, -2},   {"items past the store", 7, 5001},
      {"curves and series not adding up", 5, 2}, {"more pairs than values", 4, 2},
  };
  for (const Damage& d : damages) {
    std::vector<char> b = good;
    // Skips the four bytes ahead of the payload, then four for each word: word 4 starts at byte
    // 20. Each case begins from a fresh copy, so it carries one damage alone.
    std::memcpy(b.data() + 4 + 4 * d.word, &d.value, 4);
    put_bytes("m.map", b);
    const std::string out = core_run("MAP\nREAD\nm.map\nRETU\n");
    EXPECT_NE(out.find("+++I/O ERROR IN READING MAP+++"), std::string::npos) << d.name;
    EXPECT_EQ(map_item_count(), 1) << d.name;
    EXPECT_EQ(map_item_points(1), 3) << d.name;
  }
  // The undamaged bytes must still be accepted, which ties the refusals above to the changed
  // words.
  put_bytes("m.map", good);
  core_run("MAP\nREAD\nm.map\nRETU\n");
  EXPECT_EQ(map_item_count(), 2);
  EXPECT_EQ(map_item_points(2), -1);
}

TEST_F(BackgroundMap, DrawingWithoutAWindowIsRefused) {
  // Plotting is turned on first, since a map that is switched off is not drawn.
  core_run("MAP\nCURV\n0 0\n1 1\nPLOT ON\nRETU\n");
  plot_world_scale_set(0.0f);
  map_draw();
  EXPECT_EQ(core_output_take(), "+++MISSING WINDOW PARAMETERS IN MAP PLOT+++\n");
  // Applies the stored window again after the scale was forced to zero.
  plot_window_apply();
}

}  // namespace
