// Layout drawing, layout records and section curves of the aquifer and
// aquitard data.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "aquifer/aquifer_fixture.h"
#include "bridge/gui.h"
#include "command/units.h"
#include "console/canvas.h"
#include "trace/trace.h"

namespace {

// Checks the layout output of aquifer zones, aquitard points and section curves in two ways: as
// text records written to a unit, and as lines and markers collected on the console canvas. The
// record tests pass a writer to a helper that gives it unit 72, then compare the whole file text
// with the expected string. The drawing tests count what the canvas holds, and those counts
// accumulate over successive draws unless a test clears a batch. Data has to be stored and
// switches set before the write or draw that should show them.
class Layout : public AquiferDrawingTest {
 protected:
  void TearDown() override {
    // On the normal path records() has already closed unit 72; closing it again here covers a
    // writer that throws before reaching that close.
    unit_close(72, true);
    AquiferDrawingTest::TearDown();
  }
  static size_t line_count() {
    size_t n = 0;
    // The sum runs over every batch, whereas lines() looks at batch 1 alone, so an index into
    // lines() matches this count only while the other batches are empty.
    for (const auto& b : console_canvas().batches) n += b.size();
    return n;
  }
  static const std::vector<CanvasLine>& lines() { return console_canvas().batches[1]; }
  template <typename Write>
  std::string records(Write write) {
    // The process id keeps test processes running at the same time apart; calls within one process
    // share the path, and each starts the file anew.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tavro_aqlayout_" + std::to_string(::getpid()) + ".txt")).string();
    // A fatal ASSERT needs a function returning void, so a failed open is recorded here and the
    // helper carries on.
    EXPECT_EQ(unit_open(72, path, UnitForm::formatted, UnitStatus::replace), 0);
    write(72);
    // The file is read back through a separate stream while the unit is still open, so buffered
    // records must be flushed first.
    unit_flush(72);
    std::ifstream in(path);
    std::stringstream s;
    // Inserting an empty file sets the fail bit of s, but str() still returns "", which the tests
    // of empty layouts compare with.
    s << in.rdbuf();
    unit_close(72, true);
    return s.str();
  }
};

TEST_F(Layout, AquiferEntriesAndMeasuredHeadsAsRecords) {
  const int p = polygon({{0, 0}, {2, 0}, {0, 2}}, "TRI");
  const int z = aquifer_add_zone(1, p);
  aquifer_put_entry(kConductivity, 1, z, 3.0, {0.5, 0.25});
  aquifer_put_entry(kPorosity, 1, z, 0.2, {1.5, -0.125});
  aquifer_put_entry(kThickness, 2, z, 5.0, {9, 9});  // another layer
  // Polygon 0 means the group has no polygon, so its point record below follows without an outline
  // before it.
  const int g = mhead_group_open(0, 1);
  mhead_add_point(g, {-1, 1e6}, 2.0, 0.0, nullptr);
  const std::string poly =
      "\"polygon\" \"TRI                             \"       4\n"
      "  0.000000000000000D+00  0.000000000000000D+00\n"
      "  2.000000000000000D+00  0.000000000000000D+00\n"
      "  0.000000000000000D+00  2.000000000000000D+00\n"
      "  0.000000000000000D+00  0.000000000000000D+00\n";
  EXPECT_EQ(records([](int unit) { zone_write_layout(1, unit); }),
            poly +
                "\"aquifer point, hydr.cond.\" \"\" 1\n"
                "  5.000000000000000D-01  2.500000000000000D-01\n" +
                poly +
                "\"aquifer point, porosity  \" \"\" 1\n"
                "  1.500000000000000D+00 -1.250000000000000D-01\n"
                "\"measured head point      \" \"\" 1\n"
                " -1.000000000000000D+00  1.000000000000000D+06\n");
  EXPECT_EQ(records([](int unit) { zone_write_layout(3, unit); }), "");
}

TEST_F(Layout, AquitardPointsAsRecords) {
  const int p = square(0, 0, 1, "SQ");
  const int zone = aquitard_add_zone(1, p);
  aquitard_store_point(kRres, 1, 1, zone, {0.5, 0.5}, 0, 2.0, nullptr, nullptr, 0, nullptr);
  aquitard_store_point(kLres, 1, 1, zone, {0.25, 0.75}, 0, 2.0, nullptr, nullptr, 0, nullptr);
  // Stored with 2 where the RRES point has 1: this one is written under the bottom switch, that
  // one under the top switch.
  aquitard_store_point(kFhea, 1, 2, zone, {0.75, 0.25}, 0, 2.0, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(records([](int unit) { aquitard_write_layout(1, unit); }), "");  // every switch off
  aquitard_draw_switch_set(0, true);  // RRES top
  aquitard_draw_switch_set(3, true);  // LRES below the layer
  aquitard_draw_switch_set(7, true);  // FHEA bottom
  const std::string poly =
      "\"polygon\" \"SQ                              \"       5\n"
      "  0.000000000000000D+00  0.000000000000000D+00\n"
      "  1.000000000000000D+00  0.000000000000000D+00\n"
      "  1.000000000000000D+00  1.000000000000000D+00\n"
      "  0.000000000000000D+00  1.000000000000000D+00\n"
      "  0.000000000000000D+00  0.000000000000000D+00\n";
  // All three points share one zone, yet the outline is written again before each kind of data.
  EXPECT_EQ(records([](int unit) { aquitard_write_layout(1, unit); }),
            poly + "\"aquitard point\" \"resistance\" 1\n  5.000000000000000D-01  5.000000000000000D-01\n" + poly +
                "\"aquitard point\" \"leakage\" 1\n  2.500000000000000D-01  7.500000000000000D-01\n" + poly +
                "\"aquitard point\" \"head\" 1\n  7.500000000000000D-01  2.500000000000000D-01\n");
}

TEST_F(Layout, ZoneDrawingDrawsAPolygonWhereTheZoneChanges) {
  const int a = square(0, 0, 10, "A");
  const int b = polygon({{20, 0}, {30, 0}, {25, 5}}, "B");
  const int za = aquifer_add_zone(1, a);
  const int zb = aquifer_add_zone(1, b);
  aquifer_put_entry(kThickness, 1, za, 5.0, {1, 1});
  aquifer_put_entry(kThickness, 1, za, 6.0, {2, 2});
  aquifer_put_entry(kThickness, 1, zb, 7.0, {25, 1});
  // Returning to zone A after B makes its outline appear a second time; the two entries in a row
  // above share one.
  aquifer_put_entry(kThickness, 1, za, 8.0, {3, 3});
  zone_draw(1);
  // A, B and A again: 4 + 3 + 4 lines; one marker per entry.
  EXPECT_EQ(line_count(), 11u);
  ASSERT_EQ(console_canvas().markers.size(), 4u);
  EXPECT_EQ(console_canvas().markers[1].x, 2.0);
  // Layer 2 has no entries, so the total stays at 11.
  zone_draw(2);
  EXPECT_EQ(line_count(), 11u);
}

TEST_F(Layout, AquitardDrawingFollowsItsSwitches) {
  const int zone = aquitard_add_zone(1, square(0, 0, 1, "SQ"));
  aquitard_store_point(kRres, 1, 1, zone, {0.5, 0.5}, 0, 2.0, nullptr, nullptr, 0, nullptr);
  aquitard_store_point(kRres, 1, 1, zone, {0.25, 0.5}, 0, 2.0, nullptr, nullptr, 0, nullptr);
  aquitard_store_point(kLres, 1, 1, zone, {0.25, 0.75}, 0, 2.0, nullptr, nullptr, 0, nullptr);
  aquitard_draw(1);
  EXPECT_EQ(line_count(), 0u);
  // The LRES top switch of layer 1 has no boundary above it.
  aquitard_draw_switch_set(2, true);
  aquitard_draw(1);
  EXPECT_EQ(line_count(), 0u);
  aquitard_draw_switch_set(0, true);
  aquitard_draw(1);
  EXPECT_EQ(line_count(), 4u);  // one polygon for two points of one zone
  EXPECT_EQ(console_canvas().markers.size(), 2u);
  aquitard_draw(2);  // the LRES points are boundary 1, the top of layer 2
  EXPECT_EQ(line_count(), 8u);
  EXPECT_EQ(console_canvas().markers.size(), 3u);
}

TEST_F(Layout, SectionCurvesOfBaseTopAndWaterTable) {
  // The section: 20 points at abscissae 0..19, exaggeration 1.
  section_state_reset();
  for (int i = 0; i < 20; ++i) section_state().points[0][i] = static_cast<float>(i);
  // The zone spans y from -5 to 5, so the section along y = 0 passes through it; abscissa 0 lies
  // on its left side and counts as inside.
  const int p = square(0, -5, 10, "Z");
  const int z = aquifer_add_zone(1, p);
  aquifer_put_entry(kBase, 1, z, -2.0, {5, 0});
  // The entry lists and the hierarchy are built once the zone and its entry are in, before any
  // curve looks up a base.
  zone_rebuild_entry_lists();
  zone_build_hierarchy();
  zone_section_curves(section_axis(), 1, 1, 0, 0, 19, 0, false, false, false, false, false);
  EXPECT_EQ(line_count(), 0u);
  zone_section_curves(section_axis(), 1, 1, 0, 0, 19, 0, true, false, true, true, false);
  // Three curves of 20 points: 19 lines each.
  ASSERT_EQ(line_count(), 57u);
  // A reference to the batch itself, so after the clear below it shows the newly drawn curves.
  // Curves follow one another: base from l[0], top from l[19], water table from l[38].
  const std::vector<CanvasLine>& l = lines();
  // Base: -2 inside the zone (x 0..10), 0 outside.
  EXPECT_EQ(l[0].y1, -2.0f);
  EXPECT_EQ(l[18].y2, 0.0f);
  EXPECT_EQ(l[18].x2, 19.0f);
  // Top: base + 10.
  EXPECT_EQ(l[19].y1, 8.0f);
  // Outside the zone the base is 0, and the thickness of 10, never entered here, puts the top at
  // 10.
  EXPECT_EQ(l[37].y2, 10.0f);
  // Water table of a dry aquifer (no solution): the base.
  EXPECT_EQ(l[38].y1, -2.0f);
  EXPECT_EQ(l[56].y2, 0.0f);
  // Reversed, two layers, the entered base: layer 2 first.
  console_canvas().batches[1].clear();
  aquifer_check_layer(2);
  zone_section_curves(section_axis(), 1, 2, 0, 0, 19, 0, false, true, false, false, true);
  ASSERT_EQ(line_count(), 38u);
  // Nothing was entered for layer 2, so -11 is the base it has by default.
  EXPECT_EQ(l[0].y1, -11.0f);
  EXPECT_EQ(l[19].y1, 0.0f);   // layer 1 from x = 19: outside the zone
  EXPECT_EQ(l[37].y2, -2.0f);  // and back at x = 0, inside
}

}  // namespace
