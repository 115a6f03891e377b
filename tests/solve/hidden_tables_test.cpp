// The tables the user never sees (the sides of Bessel wells, the records
// of confined systems, the superblock boxes' near lists, the tracing
// buffers, the crossing steps of walls): each filled to its capacity and
// one more.  Either the entry past it is refused with a "+++" line that
// names what was not taken, and the model keeps what it had, or the table
// is sized from the tables that feed it, so that it cannot fill.  The
// element tables themselves are solve/entry_limits_test.cpp's.
#include <functional>
#include <string>

#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"
#include "solve/superblock_fixture.h"
#include "trace/trace.h"
#include "trace/trace_engine.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel_tables.h"
#include "wells/wells.h"

namespace {

struct HiddenTable {
  const char* name;
  // Fills the table to its capacity and offers one more; the output of
  // the offer.
  std::function<std::string()> fill;
  // The line that refuses the entry past it ("" for a table sized from the
  // model: then `holds` tells whether every entry was taken).
  std::string refusal;
  std::function<bool()> holds;
};

std::ostream& operator<<(std::ostream& os, const HiddenTable& t) { return os << t.name; }

// A boundary of `corners` corners on a circle of 400 about (500, 500) at
// map coordinates, entered by hand with lambda 100, and `wells` Bessel
// wells of Q 10 inside it.
std::string bessel_wells(int corners, int wells) {
  const PointDp o(500000.0, 6000000.0);
  std::string lines = "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nWARE\nMANU\nLAMB 100\nBOUN\n";
  for (int k = 0; k < corners; ++k)
    lines += xy(o + PointDp(500.0, 500.0) + std::polar(400.0, 2.0 * M_PI * k / corners)) + "\n";
  for (int t = 0; t < wells; ++t) lines += "GIVE\n" + xy(o + PointDp(150.0 + 700.0 * t / 70.0, 500.0)) + " 10 0.5\n";
  return core_run(lines + "RETU\nRETU\n");
}

// The near list of a box holds 10 elements of a family: an 11th near box 1
// stops the build with the family's line, and the superblocks stay off.
std::string box_of_eleven(const std::function<void(int)>& add) {
  EXPECT_TRUE(sblock_window_set(0.0f, 0.0f, 100.0f, 100.0f));
  sblock_columns_set(4);
  int error = 1;
  sblock_build_grid(error);
  EXPECT_EQ(error, 0);
  for (int i = 0; i < 11; ++i) add(i);
  core_output_take();
  sblock_init();
  return core_output_take();
}

const HiddenTable kTables[] = {
    // 64 wells of 100 corners: all keep their sides; the 65th well is
    // refused at entry.
    {"Bessel-well sides",
     [] { return bessel_wells(kBesselMaxCorners, kBesselMaxWells + 1); },
     "+++MAXIMUM NUMBER OF BESSEL WELLS,   64 EXCEEDED+++",
     [] {
       const BesselTablesState& b = bessel_tables_view();
       bool all = b.count == kBesselMaxWells && b.element_total == kBesselMaxWells * kBesselMaxCorners;
       for (int t = 1; t <= b.count; ++t) all = all && b.well[t].corners == kBesselMaxCorners;
       return all;
     }},
    {"Bessel-well boundary corners",
     [] { return bessel_wells(kBesselMaxCorners + 1, 1); },
     "+++MAXIMUM NUMBER OF CORNERS  100 EXCEEDED+++",
     [] { return bessel_tables_view().count == 1 && bessel_tables_view().well[1].corners == kBesselMaxCorners; }},
    // Every confined system makes a warel or a Bessel well: its record,
    // by which the layer data are taken again at a solve, is kept for as
    // many systems as both tables hold, the warels and the Bessel wells.
    {"confined systems of well-area elements", [] { return std::string(); }, "",
     [] { return WarelTables::kSystemsMax >= kWarelMax + kBesselMaxWells; }},
    {"superblock box near list of wells",
     [] {
       return box_of_eleven([](int i) {
         int32_t label[16];
         std::fill(label, label + 16, static_cast<int32_t>(' '));
         ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(5.0 + i, 5.0), 0.3, 10.0, label));
       });
     },
     "+++THE NUMBER OF WELLS IN BOX NR    1 EXCEEDS THE MAXIMUMOF   10+++", [] { return !sblock_in_use(); }},
    {"superblock box near list of line-sinks",
     [] {
       return box_of_eleven([](int i) {
         LinesinkEntry e;
         e.kind = kLinesinkGiven;
         e.z1 = PointSp(2.0f + i, 2.0f);
         e.z2 = PointSp(2.5f + i, 3.0f);
         e.rate = 1.0f;
         ASSERT_TRUE(linesink_append(e));
       });
     },
     "+++THE NUMBER OF LINESINKS IN BOX NR    1 EXCEEDS THE MAXIMUMOF   10+++", [] { return !sblock_in_use(); }},
    {"superblock box near list of area elements",
     [] {
       std::string lines = "AREL\nGIVE\n";
       for (int i = 0; i < 11; ++i) {
         const std::string x0 = std::to_string(2 * i), x1 = std::to_string(2 * i + 1);
         lines += x0 + " 2 " + x1 + " 2 " + x1 + " 3 " + x0 + " 3 0.001\n";
       }
       core_run(lines + "RETU\nSUPE\nBWIN 0 0 100 100\nXBOX 4\nRETU\n");
       return core_run("SUPE\nON\nSOLV\nRETU\n");
     },
     "+++THE NR. OF AREA-SINKS IN BOX NR    1,EXCEEDS THE MAXIMUMOF   10+++", [] { return !sblock_in_use(); }},
    // The tracing buffer of line elements takes 2000: the line-sinks (at
    // most 1500) and the zone sides together can pass it.
    {"tracing buffer of line elements",
     [] {
       std::string zones = "AQUI\nAUTO OFF\nPERM 10\nTHIC 10\nBASE 0\n";
       for (int z = 0; z < 6; ++z) {
         zones += "POLY\nINPU z" + std::to_string(z) + "\n";
         for (int i = 0; i < 100; ++i) {
           const PointDp p = PointDp(300.0 * z, 500.0) + std::polar(100.0, 2.0 * M_PI * i / 100);
           zones += xy(p) + "\n";
         }
         zones += "RETURN\nPERM " + std::to_string(300 * z) + " 500 5\n";
       }
       core_run(zones + "RETU\nWIND -200 -200 2000 2000\n");
       for (int i = 0; i < kLinesinkCapacity; ++i) {
         LinesinkEntry e;
         e.kind = kLinesinkGiven;
         e.z1 = PointSp(static_cast<float>(i), -100.0f);
         e.z2 = PointSp(static_cast<float>(i) + 0.5f, -100.0f);
         e.rate = 0.01f;
         EXPECT_TRUE(linesink_append(e));
       }
       EXPECT_GT(trace_count_line_elements(), kTraceLineCapacity);
       return core_run("TRAC\nCURS OFF\nSTAR\n");
     },
     "+++THERE IS NOT ENOUGH STORAGE AVAILBLE FOR PATHLINES FOR THIS PROBLEM;", [] { return true; }},
};

class HiddenTables : public ElementsTest, public ::testing::WithParamInterface<HiddenTable> {};

}  // namespace

TEST_P(HiddenTables, TheEntryPastTheCapacityIsRefusedWithAMessageOrTheTableIsSizedFromTheModel) {
  const HiddenTable& t = GetParam();
  const std::string out = t.fill();
  if (!t.refusal.empty()) {
    EXPECT_NE(out.find(t.refusal), std::string::npos) << out;
  }
  EXPECT_TRUE(t.holds());
}

INSTANTIATE_TEST_SUITE_P(EveryHiddenTable, HiddenTables, ::testing::ValuesIn(kTables));
