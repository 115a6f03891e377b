// The recording, the streamline store and the pathline files: what is
// written reads back as it was, damaged files are refused, and markers and
// rings of paths land in the recording as the driver puts them.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "command/units.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "trace/trace_files.h"
#include "trace/trace_fixture.h"

namespace {

// Writes paths and section streamlines to a temporary file and reads them back, checking the
// values as well as the refusal of damaged files. A recording has a fixed order: the transfer is
// begun, the grid header follows, then come the points with -100 after a path, and -1000 closes
// it. Points go to the attached unit, so it is attached after the header and detached before the
// unit is closed. Picking takes such a file as its input, while the redraw test works on points in
// memory.
constexpr int kUnit = 61;

class PathFileTest : public TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    // The process id keeps test programs that run at the same time from sharing one file.
    path_ = (std::filesystem::temp_directory_path() / ("tavro_trace_" + std::to_string(::getpid()) + ".pth")).string();
  }
  // This also runs after a failed check, when the recording may still be attached and the unit
  // open, so both are released before the file is removed.
  void TearDown() override {
    trace_recording_detach();
    unit_close(kUnit, true);
    std::remove(path_.c_str());
    TraceTest::TearDown();
  }
  // A recording on the file with its grid header.
  void open_recording() {
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::replace), 0);
    int status = 0;
    io_rec_begin(kIoWrite, kUnit, status);
    grid_header_transfer(kIoWrite, kUnit, status);
    ASSERT_EQ(status, 0);
    trace_recording_attach(kUnit);
  }
  void close_recording() {
    // The end code has to be written while the recording is still attached.
    trace_record_code(-1000);
    trace_recording_detach();
    unit_close(kUnit);
  }
  // Every item of the file after the grid header: records, -100 as a
  // record of code -100, up to -1000.
  std::vector<TracePathRecord> read_back(bool& failed) {
    std::vector<TracePathRecord> out;
    failed = false;
    // EXPECT is used here because ASSERT does not compile in a function that returns a value.
    EXPECT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file), 0);
    int status = 0;
    io_rec_begin(kIoRead, kUnit, status);
    grid_header_transfer(kIoRead, kUnit, status);
    EXPECT_EQ(status, 0);
    TracePathRecord r;
    // The bound ends the loop if a damaged file never reports its end.
    for (int i = 0; i < 100000; ++i) {
      const TraceReadResult got = trace_read_record(kUnit, r);
      if (got == TraceReadResult::failed) {
        failed = true;
        break;
      }
      if (got == TraceReadResult::end_of_file) break;
      if (got == TraceReadResult::end_of_path) {
        TracePathRecord end;
        // Only the code matters in an end entry; the comparison of the other fields skips it.
        end.code = -100;
        out.push_back(end);
        continue;
      }
      out.push_back(r);
    }
    int end_status = 0;
    // The read transfer is ended after a failure too, before the unit is closed.
    io_rec_end(kIoRead, kUnit, end_status);
    unit_close(kUnit);
    return out;
  }
  std::string path_;
};

TEST_F(PathFileTest, RecordedPointsReadBackIdentically) {
  open_recording();
  std::vector<TracePathRecord> written;
  for (int i = 0; i < 3000; ++i) {  // several records of the record layer
    TracePathRecord r;
    // Every 50th point starts a path with code 0, the other multiples of 7 are markers with code
    // 3, and the rest have code 1. The 3000 points make 60 paths and, with their end codes, 3060
    // entries.
    r.code = i % 50 == 0 ? 0 : (i % 7 == 0 ? 3 : 1);
    r.x = 1.25f * i;
    r.y = -0.5f * i;
    r.z = 3.0f + 1e-3f * i;
    r.s = 0.1f * i;
    r.t = 7.0f * i;
    r.c = 1.0f / (1 + i);
    r.layer = 1 + i % 3;
    trace_record_point(r.code, r.x, r.y, r.layer, r.z, r.s, r.t, r.c);
    written.push_back(r);
    if (i % 50 == 49) {
      trace_record_code(-100);
      TracePathRecord end;
      end.code = -100;
      written.push_back(end);
    }
  }
  EXPECT_TRUE(trace_recording_used());
  close_recording();
  // A record takes kIoRecordBytes plus 8 bytes on disk and the last one is written at full length
  // too, so no remainder is left. The size is taken after closing, when the last record is on the
  // file.
  EXPECT_EQ(std::filesystem::file_size(path_) % (kIoRecordBytes + 8), 0u);
  bool failed = false;
  const std::vector<TracePathRecord> back = read_back(failed);
  EXPECT_FALSE(failed);
  ASSERT_EQ(back.size(), written.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].code, written[i].code);
    if (written[i].code == -100) continue;
    EXPECT_EQ(back[i].x, written[i].x);
    EXPECT_EQ(back[i].y, written[i].y);
    EXPECT_EQ(back[i].z, written[i].z);
    EXPECT_EQ(back[i].s, written[i].s);
    EXPECT_EQ(back[i].t, written[i].t);
    EXPECT_EQ(back[i].c, written[i].c);
    EXPECT_EQ(back[i].layer, written[i].layer);
  }
}

// A recording names the model origin its points count from; read where
// another origin is in force, each point keeps its place on the map.  A
// recording without it (written before recordings named it) counts from
// the origin of the map.
TEST_F(PathFileTest, PointsOfARecordingKeepTheirPlaceOnTheMap) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "origin named" : "no origin named");
    model_origin_set(PointDp(500000, 6000000));
    open_recording();
    if (named) {
      int status = 0;
      // The origin goes after the grid header and before the first point, so a reader knows it in
      // time to shift the points.
      trace_origin_write(kUnit, status);
      ASSERT_EQ(status, 0);
    }
    trace_record_point(0, 700.25f, -300.5f, 1, 5.0f, 0.0f, 0.0f, 1.0f);
    trace_record_point(1, 710.25f, -290.5f, 1, 5.0f, 14.1f, 2.0f, 1.0f);
    close_recording();
    // The origin moves by 10000 in x and -10000 in y. When the file names the old one, the point
    // (700.25, -300.5) has to come back as (-9299.75, 9699.5) to keep its place.
    model_origin_set(PointDp(510000, 5990000));
    // Forgets the origin of an earlier file, so that the second pass, whose file names none, does
    // not inherit the one of the first.
    trace_read_origin_reset();
    bool failed = false;
    const std::vector<TracePathRecord> back = read_back(failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(back.size(), 2u);
    // At (500700.25, 5999699.5) on the map, or at (700.25, -300.5) when
    // the file named no origin.
    const PointDp map = named ? PointDp(500700.25, 5999699.5) : PointDp(700.25, -300.5);
    // The coordinates are in halves and quarters that a float holds exactly, even at y =
    // -5990300.5, so no tolerance is needed.
    EXPECT_EQ(position_out(PointSp(back[0].x, back[0].y)), map);
    EXPECT_EQ(back[1].x - back[0].x, 10.0f);
    // The distance is a length and does not shift with the origin.
    EXPECT_EQ(back[1].s, 14.1f);
  }
}

// With no point recorded, the file reads as an empty list and not as a failure.
TEST_F(PathFileTest, ClosingAnEmptyRecordingWritesTheEndOnly) {
  open_recording();
  close_recording();
  EXPECT_FALSE(trace_recording_used());
  bool failed = false;
  EXPECT_TRUE(read_back(failed).empty());
  EXPECT_FALSE(failed);
}

TEST_F(PathFileTest, CutShortRecordingIsReportedOnceOnReplay) {
  open_recording();
  for (int i = 0; i < 10; ++i) trace_record_point(i == 0 ? 0 : 1, float(i), 0.0f, 1, 5.0f, float(i), 0.0f, 1.0f);
  // The transfer ends without -1000.
  int status = 0;
  // Ending the transfer by hand completes the record on disk but leaves out the code by which a
  // reader knows that the recording is whole.
  io_rec_end(kIoWrite, kUnit, status);
  trace_recording_detach();
  unit_close(kUnit);
  ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file), 0);
  trace_paths_read(kUnit);
  unit_close(kUnit);
  // The whole output is compared, so a second copy of the message would fail as well.
  EXPECT_EQ(core_output_take(), "+++ERROR IN READING POINTS ON PATHLINES+++\n");
}

// Marker times count from the start of the path at 0.25, and the time rule limits the time elapsed
// since then. The path therefore ends at 0.25 + 3 = 3.25, which is also the sixth marker.
TEST_F(PathFileTest, TimeMarkersAreInterpolatedOnTheStep) {
  // v = 0.4 along x: time markers every 0.5 on a path of time 3.
  confined_layer("GIVE\nUNIF 1 0\nRETU\n", "-1000 0 50");
  window(100.0f);
  ASSERT_EQ(TRFILL(), 0);
  trace_settings().marker_time_on = true;
  trace_settings().marker_interval = 0.5f;
  trace_stop_settings().time_on = true;
  trace_stop_settings().time = 3.0f;
  open_recording();
  TracePathState p;
  p.z = 5.0f;
  p.time = 0.25f;
  int code = 0;
  trace_pathline_from_point(p, code);
  trace_record_code(-100);
  close_recording();
  bool failed = false;
  const std::vector<TracePathRecord> back = read_back(failed);
  std::vector<TracePathRecord> markers;
  for (const TracePathRecord& r : back)
    if (r.code == 3) markers.push_back(r);
  ASSERT_EQ(markers.size(), 6u);  // 0.75, 1.25, ..., 3.25
  for (size_t i = 0; i < markers.size(); ++i) {
    EXPECT_NEAR(markers[i].t, 0.75f + 0.5f * i, 1e-5f);
    // The position has to match the marker's time: the first, at 0.75, lies 0.4 x 0.5 = 0.2 from
    // the start.
    EXPECT_NEAR(markers[i].x, 0.4f * (markers[i].t - 0.25f), 1e-4f);
  }
  EXPECT_EQ(back.front().code, 0);
  EXPECT_EQ(back.back().code, -100);
}

// The circle of 2.3 is the well's radius of 0.3 plus 2, equal to the largest step set here. Paths
// start 45 degrees apart in order of angle, (2.3, 0) for k = 0 and (0, 2.3) for k = 2, so the
// index gives the angle.
TEST_F(PathFileTest, RingOfPathsStartsOnTheCircleBeyondTheWell) {
  confined_layer("WELL\nGIVE\n0 0 100 0.3\nRETU\n");
  window(50.0f);
  steps(2.0f, 0.5f);
  ASSERT_EQ(TRFILL(), 0);
  trace_stop_settings().distance_on = true;
  trace_stop_settings().distance = 3.0f;
  open_recording();
  trace_pathlines_around_well(0.0f, 0.0f, 5.0f, 0.0f, 0.3f, 8);
  close_recording();
  bool failed = false;
  std::vector<TracePathRecord> starts;
  for (const TracePathRecord& r : read_back(failed))
    if (r.code == 0) starts.push_back(r);
  ASSERT_EQ(starts.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    const double a = 2.0 * 3.14159265358979 * k / 8;
    EXPECT_NEAR(starts[k].x, 2.3 * std::cos(a), 1e-5);
    EXPECT_NEAR(starts[k].y, 2.3 * std::sin(a), 1e-5);
  }
}

TEST_F(PathFileTest, StreamlinePickStoresTheRestOfThePath) {
  confined_layer("GIVE\nUNIF 1 0\nRETU\n", "-1000 0 50");
  window(100.0f);
  ASSERT_EQ(TRFILL(), 0);
  trace_stop_settings().distance_on = true;
  trace_stop_settings().distance = 50.0f;
  open_recording();
  for (float y : {-10.0f, 10.0f}) {
    TracePathState p;
    p.x = -20.0f;
    p.y = y;
    p.z = 5.0f;
    int code = 0;
    trace_pathline_from_point(p, code);
    trace_record_code(-100);
  }
  close_recording();
  // A stored point takes eight words: word 0 is its code, 1 and 2 are x and y, 3 is the distance
  // and 7 the layer.
  std::vector<float> area(64 * 64);
  int count = 0;
  bool found = false;
  ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file), 0);
  trace_streamline_pick(area.data(), 64, count, kUnit, PointSp(5.0f, 10.0f), 1.0f, found);
  unit_close(kUnit);
  ASSERT_TRUE(found);
  EXPECT_GT(count, 2);
  EXPECT_EQ(section_point_count(), count);
  // From the segment through the picked point to the end of that path.
  EXPECT_LE(area[1], 5.0f);
  // The path ends at -20 + 50 = 30, and (count - 1) * 8 is where the last point begins.
  EXPECT_NEAR(area[(count - 1) * 8 + 1], 30.0f, 0.01f);
  EXPECT_EQ(area[(count - 1) * 8 + 2], 10.0f);
  int first = 0, last = 0;
  trace_streamline_layer_range(area.data(), count, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  // A point between the paths is on none of them; the store keeps the
  // streamline.
  ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file), 0);
  const int kept = count;
  // (5, 0) is 10 away from either path, beyond the tolerance of 1.
  trace_streamline_pick(area.data(), 64, count, kUnit, PointSp(5.0f, 0.0f), 1.0f, found);
  unit_close(kUnit);
  EXPECT_FALSE(found);
  EXPECT_EQ(count, kept);
}

TEST_F(PathFileTest, SectionStreamlineFileReadsBackTheSection) {
  window(100.0f);
  SectionState& s = section_state();
  const int n = 40;
  s.counts[0] = s.counts[1] = s.counts[2] = n;
  s.settings[kSectionVfac] = 1.0f;
  // The point arrays count from 0, while the curve functions take point and layer numbers from 1.
  for (int i = 1; i <= n; ++i) {
    s.points[0][i - 1] = float(i);
    s.points[1][i - 1] = -5.0f;
    s.points[2][i - 1] = float(i);
    for (int layer = 1; layer <= 2; ++layer) {
      section_curve(i, layer) = 10.0f * layer + 0.1f * i;
      section_curve_base(i, layer) = -float(layer);
    }
  }
  std::vector<float> area(64 * 64);
  for (int k = 0; k < 5; ++k) {
    float* w = area.data() + 8 * k;
    w[0] = k == 0 ? 0.0f : 1.0f, w[1] = float(k), w[2] = 0.0f, w[3] = float(k), w[4] = 2.0f, w[5] = 1.0f,
    w[6] = 1.0f, w[7] = 1.0f;
  }
  // The plan window is saved before the section window takes its place.
  trace_window_save_b();
  plot_window_set(0.0f, -20.0f, 40.0f, 20.0f);  // the section window
  ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::replace), 0);
  int status = 0;
  trace_section_file_write(area.data(), 5, 1, 2, kUnit, status);
  ASSERT_EQ(status, 0);
  // The section data comes first in the file; attaching afterwards lets close_recording add the
  // end code behind it.
  trace_recording_attach(kUnit);
  close_recording();
  // Change the state, then read it back with VFAC 2.
  s.counts[0] = s.counts[1] = s.counts[2] = 3;
  // Overwritten so that the value checked below, 10 x 2 + 0.1 x 7 = 20.7, can only come from the
  // file.
  section_curve(7, 2) = 0.0f;
  window(100.0f);
  ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file), 0);
  std::vector<float> work(64 * 64);
  trace_section_file_read(work.data(), 64, kUnit, status, 2.0f);
  unit_close(kUnit);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(core_output_take(), "");
  EXPECT_EQ(section_point_count(), n);
  EXPECT_FLOAT_EQ(section_curve(7, 2), 20.7f);
  // The factor passed to the read takes precedence over the 1 that was in force when the file was
  // written.
  EXPECT_EQ(section_vfac(), 2.0f);
  EXPECT_FLOAT_EQ(section_abscissa(40), 40.0f);
  // The plan window is current again after the read.
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  // x2 would not be 100 if the section window, 40 wide when saved, had stayed current.
  EXPECT_EQ(x2, 100.0f);
}

// The words 1, 9 and 100000 stand where the read expects its first numbers. It has to refuse them
// with -11 before it changes the section, as the untouched curve and point count show.
TEST_F(PathFileTest, SectionFileWithLayersOutOfRangeIsRefused) {
  ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::replace), 0);
  int status = 0;
  io_rec_begin(kIoWrite, kUnit, status);
  int32_t head[3] = {1, 9, 100000};
  io_rec_xfer4(head, 3, kUnit, kIoWrite, status);
  io_rec_end(kIoWrite, kUnit, status);
  unit_close(kUnit);
  const float before = section_curve(1, 1);
  ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted, UnitStatus::old_file), 0);
  std::vector<float> work(16 * 16);
  trace_section_file_read(work.data(), 16, kUnit, status, -1.0f);
  unit_close(kUnit);
  EXPECT_EQ(status, -11);
  EXPECT_EQ(section_curve(1, 1), before);
  EXPECT_EQ(section_point_count(), 20);
  EXPECT_NE(core_output_take().find("OUT OF RANGE"), std::string::npos);
}

// Entry and exit describe the last stay in a layer. Layer 2 is entered at 20 and again at 40,
// where the later value wins, and is left at 50 when the path returns to layer 1. No point follows
// to end that stay, so the exit of layer 1 is 1.0e25.
TEST_F(PathFileTest, StreamlineRedrawSkipsLayersWithoutSlots) {
  // Points in a separating boundary (-1) and beyond the sixth layer (9)
  // from a foreign file: no slot is touched for them.
  std::vector<float> area(8 * 6);
  const int layers[6] = {1, -1, 2, 9, 2, 1};
  for (int k = 0; k < 6; ++k) {
    float* w = area.data() + 8 * k;
    w[0] = k == 0 ? 0.0f : 1.0f, w[3] = 10.0f * k, w[4] = 1.0f, w[7] = float(layers[k]);
  }
  window(100.0f);
  trace_streamline_redraw(area.data(), 6, false);
  EXPECT_EQ(trace_streamline_layer_entry(2), 40.0f);
  EXPECT_EQ(trace_streamline_layer_exit(2), 50.0f);
  EXPECT_EQ(trace_streamline_layer_entry(1), 50.0f);
  EXPECT_EQ(trace_streamline_layer_exit(1), 1.0e25f);
}

}  // namespace
