// FIPL: the plot file of a recorded page, a second RECO ON and the
// program's stop closing the file, and a recorded plot played back
// drawing what the recording drew.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "bridge/gui.h"
#include "command/units.h"
#include "draw/plot_blocks.h"
#include "draw/plot_device.h"
#include "draw/plot_driver.h"
#include "draw/plot_recording.h"
#include "plot_fixture.h"

namespace {

class PlotFile : public PlotTest {
 protected:
  void TearDown() override {
    fiplot_recording_end();
    plot_device_start_values();
    PlotTest::TearDown();
  }
  // The payload of a plot file as 32-bit words, with the record frames
  // checked on the way.
  static std::vector<int32_t> words(const char* name) {
    std::ifstream in(name, std::ios::binary);
    const std::vector<char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int32_t> w;
    EXPECT_EQ(b.size() % 264, 0u);
    for (size_t r = 0; r + 264 <= b.size(); r += 264) {
      int32_t head, tail;
      std::memcpy(&head, &b[r], 4);
      std::memcpy(&tail, &b[r + 260], 4);
      EXPECT_EQ(head, 256);
      EXPECT_EQ(tail, 256);
      for (int k = 0; k < 64; ++k) {
        int32_t v;
        std::memcpy(&v, &b[r + 4 + 4 * k], 4);
        w.push_back(v);
      }
    }
    return w;
  }
};

TEST_F(PlotFile, ARecordedPageHoldsTheHeaderItsCodesAndTheEndCode) {
  int32_t grid[kGridBlockWords], block[kPlotBlockWords];
  grid_block_get_words(grid);
  plot_block_get_words(block);
  core_run("FIPL\nRECO ON\np.plt\nRETU\nPAGE\nFIPL\nRECO OFF\nRETU\n");
  const std::vector<int32_t> w = words("p.plt");
  ASSERT_EQ(w.size(), 64u);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(w[k], grid[k]) << k;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(w[13 + k], block[k]) << k;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(w[18 + k], block[8 + k]) << k;
  const std::vector<int32_t> codes = {100, 101, 241, 261, 103, block[0], block[1], block[2], block[3],
                                      201, 281, 221, -1000};
  for (size_t k = 0; k < codes.size(); ++k) EXPECT_EQ(w[22 + k], codes[k]) << k;
  for (size_t k = 22 + codes.size(); k < w.size(); ++k) EXPECT_EQ(w[k], 0) << k;
}

TEST_F(PlotFile, ASecondRecordingAndTheStopCloseTheFileBefore) {
  core_run("FIPL\nRECO ON\na.plt\nRECO ON\nb.plt\nRETU\n");
  EXPECT_EQ(words("a.plt")[22], -1000);
  EXPECT_TRUE(fiplot_recording_on());
  plot_colour_set(3);
  fiplot_close();
  EXPECT_FALSE(fiplot_recording_on());
  const std::vector<int32_t> b = words("b.plt");
  EXPECT_EQ(b[22], 203);
  EXPECT_EQ(b[23], 283);
  EXPECT_EQ(b[24], -1000);
  // RECO OFF without a recording does nothing.
  EXPECT_EQ(core_run("FIPL\nRECO OFF\nRETU\n").find("+++"), std::string::npos);
}

// The drawing after each operation: a line and a marker into the overlay
// batch, in the driver's state of the moment.
void probe() {
  gui_begin_overlay_batch(1);
  plot_move_draw(PointSp(0, 0), 0);
  plot_move_draw(PointSp(1, 1), 1);
  plot_move_draw(PointSp(2, 2), -1);
  gui_end_overlay_batch();
}

struct Drawn {
  std::vector<int> colours;
  std::vector<int> pixels;
  std::vector<char> markers;
};

Drawn drawn() {
  const Canvas& c = console_canvas();
  Drawn d;
  for (const CanvasLine& l : c.batches[1]) d.colours.push_back(l.colour);
  for (const CanvasMarker& m : c.markers) {
    d.pixels.push_back(m.pixels);
    d.markers.push_back(m.marker);
  }
  return d;
}

// The codes the operations below write, and the positions of the last code
// of each: the playback probes there, the recording after each operation.
const std::vector<int32_t> kCodes = {100, 101, 241, 261, 103, 201, 281, 221, 203, 283, 222, 244, 262, 103, 205, 285};
const std::vector<size_t> kLastOfOperation = {7, 9, 10, 11, 12, 13, 15};
std::vector<int32_t> g_played;
std::vector<int> g_line_types;
void replay_probe(int32_t code) {
  g_played.push_back(code);
  for (size_t last : kLastOfOperation)
    if (g_played.size() == last + 1) {
      probe();
      g_line_types.push_back(plot_drv_attribute(2));
    }
}

TEST_F(PlotFile, APlayedBackRecordingDrawsWhatTheRecordingDrew) {
  core_run("PSET\nLCTY 3 6\nPMTY 4 5\nRETU\nFIPL\nRECO ON\np.plt\nRETU\n");
  std::vector<int> line_types;
  auto step = [&](auto operation) {
    operation();
    probe();
    line_types.push_back(plot_drv_attribute(2));
  };
  step([] { plot_new_page(); });
  step([] { plot_colour_set(3); });
  step([] { plot_line_type_set(2); });
  step([] { plot_marker_type_set(4); });
  step([] { plot_marker_size_set(2); });
  step([] { plot_window_set(-10, -10, 30, 30); });
  step([] { plot_colour_set(-5); });
  core_run("FIPL\nRECO OFF\nRETU\n");
  const Drawn recorded = drawn();

  // Back to the start of the recording: the device's start values (with the
  // same tables), a clean canvas.  The codes carry no world window (only the
  // header does), so the window set while recording is not replayed.
  plot_device_start_values();
  core_run("PSET\nLCTY 3 6\nPMTY 4 5\nRETU\n");
  plot_window_set(-200, -200, 200, 200);
  console_canvas() = Canvas{};
  g_line_types.clear();
  g_played.clear();
  ASSERT_EQ(unit_open(61, "p.plt", UnitForm::unformatted, UnitStatus::old_file), 0);
  int32_t header[kPlotHeaderWords];
  const int played = fiplot_play(61, header, replay_probe);
  unit_close(61);
  EXPECT_EQ(played, static_cast<int>(kCodes.size()));
  EXPECT_EQ(g_played, kCodes);
  const Drawn replayed = drawn();
  EXPECT_EQ(replayed.colours, recorded.colours);
  EXPECT_EQ(replayed.pixels, recorded.pixels);
  EXPECT_EQ(replayed.markers, recorded.markers);
  EXPECT_EQ(g_line_types, line_types);
  // The probes saw the changes: another colour, another marker, another
  // size, another line type.
  EXPECT_NE(recorded.colours[0], recorded.colours[1]);
  EXPECT_NE(recorded.markers[2], recorded.markers[3]);
  EXPECT_NE(recorded.pixels[3], recorded.pixels[4]);
  EXPECT_NE(line_types[1], line_types[2]);
}

TEST_F(PlotFile, PlaybackWaitsForTheRecordingToEnd) {
  core_run("FIPL\nRECO ON\np.plt\nRETU\n");
  int32_t header[kPlotHeaderWords];
  EXPECT_EQ(fiplot_play(61, header, nullptr), -1);
}

}  // namespace
