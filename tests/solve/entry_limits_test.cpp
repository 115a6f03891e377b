// What the entry routines accept, a solution file holds and READ takes
// back: each family filled up to the limit that READ checks (the count it
// refuses above), entered the way a user enters it.  The next entry is
// refused at entry with the family's message, and the model at the limit
// goes through SAVE and READ whole.  A limit that READ applies but entry
// does not would let SAVE write a file that no READ can open.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "density/density.h"
#include "density/density_table.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "given/given.h"
#include "linesinks/linesinks.h"
#include "registry/dispatch.h"
#include "sections_fixture.h"
#include "wells/wells.h"

namespace {

// A polygon of `vertices` nodes on a circle of radius 20 about its place n,
// entered with its key z<n>.
std::string polygon(int n, int vertices) {
  const double x = 100.0 * (n % 20), y = 100.0 * (n / 20);
  std::string text = "POLY\nINPU z" + std::to_string(n) + "\n";
  for (int i = 0; i < vertices; ++i) {
    const double a = 2.0 * M_PI * i / vertices;
    text += std::to_string(x + 20.0 * std::cos(a)) + " " + std::to_string(y + 20.0 * std::sin(a)) + "\n";
  }
  return text + "RETURN\n";
}

// That polygon in the AQUIFER module with an entry of kind PERM at its
// centre: a zone of its own.
std::string zone_with_polygon(int n, int vertices) {
  return polygon(n, vertices) + "PERM " + std::to_string(100 * (n % 20)) + " " + std::to_string(100 * (n / 20)) +
         " 5\n";
}

// Point n of a grid of points 0.01 apart inside polygon z0: "x y".
std::string spot(int n) { return std::to_string(0.01 * (n % 100)) + " " + std::to_string(0.01 * (n / 100)); }

// Without the zone-boundary doublets, which a model at these limits could
// not all have.
std::string aquifer(const std::string& body) { return "AQUI\nAUTO OFF\nPERM 10\nTHIC 10\nBASE 0\n" + body + "RETU\n"; }

// `zones` zones of polygon z0 of `vertices` sides, with their entries in
// the six layers in turn: an entry in another layer than the newest zone's
// opens a zone, and zones of one polygon are nested at once.
void zones_of_one_polygon(int vertices, int zones) {
  std::string body = polygon(0, vertices) + "POLY z0\n";
  for (int l = 6; l >= 1; --l) body += "LAYE " + std::to_string(l) + "\nBASE " + std::to_string(-20 * (l - 1)) + "\n";
  for (int n = 0; n < zones; ++n) body += "LAYE " + std::to_string(1 + n % 6) + "\nPERM 0 0 5\n";
  core_run(aquifer(body));
}

// One more zone of polygon 1, opened by the routine that opens a zone for
// the command and for the front end alike: the output of its refusal.
std::string one_more_zone() {
  aquifer_add_zone(1, 1);
  return core_output_take();
}

LinesinkEntry linesink(int n) {
  LinesinkEntry e;
  e.kind = kLinesinkGiven;
  e.z1 = PointSp(10.0f * n, 0.0f);
  e.z2 = PointSp(10.0f * n, 5.0f);
  e.rate = 0.01f;
  std::fill(std::begin(e.label), std::end(e.label), ' ');
  return e;
}

DrootEntry droot(int n) {
  DrootEntry e;
  e.kind = kDrootCanal;
  e.z1 = PointSp(100.0f * n, -50.0f);
  e.z2 = PointSp(100.0f * n, 50.0f);
  e.ncp = 3;
  e.value = 13.0f;
  return e;
}

struct LimitCase {
  const char* family;
  int read_limit;                       // the count READ refuses above
  std::function<int()> fill;            // enters that many; the count stored
  std::function<std::string()> beyond;  // one more: the output of its entry
  const char* refusal;                  // the family's message for it
  std::function<int()> count;           // the count in the tables
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.family; }

const LimitCase kCases[] = {
    {"aquifer zone sides", 5000,
     [] {
       zones_of_one_polygon(100, 50);
       return zone_side_total();
     },
     one_more_zone, "+++THE MAXIMUM NUMBER OF SIDES, 5000 HAS BEEN EXCEEDED; THE ENTRY IS VOID+++", zone_side_total},
    {"aquifer zones", 300,
     [] {
       zones_of_one_polygon(3, 300);
       return zone_count();
     },
     one_more_zone, "+++MAXIMUM NUMBER OF CONTOURS  300 EXCEEDED+++", zone_count},
    {"aquifer entries", 4000,
     [] {
       std::string body = zone_with_polygon(0, 3);
       for (int n = 1; n < 4000; ++n) body += "THIC 0 0 " + std::to_string(5 + n % 7) + "\n";
       core_run(aquifer(body));
       return aquifer_entry_total();
     },
     [] { return core_run(aquifer("POLY z0\nPERM 0 0 3\n")); },
     "+++MAXIMUM NUMBER OF AQUIFER ENTRIES (4000); LAST ENTRY VOID +++", aquifer_entry_total},
    {"measured heads", kMheadMaxPoints,
     [] {
       std::string body = polygon(0, 3) + "POLY z0\nMHEA\n";
       for (int n = 0; n < kMheadMaxPoints; ++n) body += spot(n) + " " + std::to_string(20 + n % 3) + "\n";
       core_run(aquifer(body + "GLOB\n"));
       return mhead_count();
     },
     [] { return core_run(aquifer("POLY z0\nMHEA\n-1 -1 20\nGLOB\n")); },
     "+++NUMBER OF DATA POINTS EXCEEDS MAX. (4000); LAST ENTRY VOID +++", mhead_count},
    {"measured-head groups", kMheadMaxGroups,
     [] {
       std::string body = polygon(0, 3) + "POLY z0\n";
       // A keyword ends a group's points.
       for (int n = 0; n < kMheadMaxGroups; ++n) body += "MHEA\n" + spot(n) + " " + std::to_string(20 + n % 3) + "\nGLOB\nPOLY z0\n";
       core_run(aquifer(body));
       return mhead_group_count();
     },
     [] { return core_run(aquifer("POLY z0\nMHEA\n-1 -1 20\nGLOB\n")); },
     "+++MAXIMUM NUMBER OF MEASURED-HEAD GROUPS ( 100) EXCEEDED+++", mhead_group_count},
    {"aquitard data points", kAtarMaxPoints,
     [] {
       std::string body = polygon(0, 3) + "AQUI\nLAYE 2\nPERM 10\nTHIC 10\nBASE -20\nRETU\nATAR\nPOLY z0\nRRES\n";
       for (int n = 0; n < kAtarMaxPoints; ++n) body += spot(n) + " " + std::to_string(100 + n) + "\n";
       core_run(body + "RETU\nRETU\n");
       return aquitard_data_count();
     },
     [] { return core_run("ATAR\nPOLY z0\nRRES\n-1 -1 50\nRETU\nRETU\n"); },
     "+++NUMBER OF DATA POINTS EXCEEDS MAX. (1000); LAST ENTRY VOID +++", aquitard_data_count},
    {"polygons", kBnMaxPolygons,
     [] {
       for (int n = 0; n < kBnMaxPolygons; ++n) {
         const PointDp at(10.0 * (n % 50), 10.0 * (n / 50));
         const PointDp corners[] = {at, at + PointDp(5, 0), at + PointDp(0, 5)};
         bn_store_polygon(corners, nullptr, 3, "p" + std::to_string(n));
       }
       poly_store_finish();
       return bn_polygon_count();
     },
     [] { return core_run("POLY\nINPU last\n0 -50\n5 -50\n0 -45\nRETURN\n"); },
     "+++YOU WILL EXCEEED THE MAXIMUM NUMBER, = 2500 OF POLYGONS STORED;", bn_polygon_count},
    {"density points", kVdenMaxPoints,
     [] {
       for (int n = 0; n < kVdenMaxPoints; ++n) vden_add_point(1, {10.0 * (n % 40), 10.0 * (n / 40)}, 1000.0, 5.0, false);
       return vden_point_count();
     },
     [] {
       vden_add_point(1, {-50, -50}, 1000.0, 5.0, false);
       return core_output_take();
     },
     "+++maximum number of density points ( 1000 )exceeded+++", vden_point_count},
    {"wells", kWellCapacity,
     [] {
       for (int n = 0; n < kWellCapacity; ++n) well_put(1, 1, kWellGiven, {10.0 * n, 0.0}, 0.2, 1.0, nullptr);
       return well_count();
     },
     [] { return core_run("WELL\nGIVE\n0 -50 10 0.2\nRETU\nRETU\n"); }, "+++MAXIMUM NUMBER OF WELLS ( 1500 ) EXCEEDED+++",
     well_count},
    {"line-sinks", kLinesinkCapacity,
     [] {
       for (int n = 0; n < kLinesinkCapacity; ++n) linesink_append(linesink(n));
       return linesink_count_get();
     },
     [] { return core_run("LINE\nGIVE\n0 -50 0 -60 0.1\nRETU\nRETU\n"); },
     "+++MAXIMUM NUMBER OF LINE-SINKS, 1500 EXCEEDED+++", linesink_count_get},
    {"doublets", kDoubletCapacity,
     [] {
       for (int n = 0; n < kDoubletCapacity; ++n) doublet_fe_add(1, {10.0 * n, 0.0}, {10.0 * n, 5.0}, 2, 1);
       return doublet_count();
     },
     [] { return core_run("DOUB\nELEM\n0 -50 0 -60\nRETU\nRETU\n"); }, "+++max.number of elements,   3000 exceeded+++",
     doublet_count},
    {"ponds", kGivenMaxPonds,
     [] {
       for (int n = 0; n < kGivenMaxPonds; ++n) given_pond_add({100.0f * n, 500.0f}, 10.0f, 0.01f);
       return given_pond_count();
     },
     [] { return core_run("GIVE\nPOND\n0 -500 10 0.01\nRETU\nRETU\n"); }, "+++MAX. NUMBER OF PONDS,   20 EXCEEDED+++",
     given_pond_count},
    {"double-root elements", kDrootCapacity,
     [] {
       for (int n = 0; n < kDrootCapacity; ++n) droot_append(droot(n));
       droot_sort_and_index();  // as the module's RETU does
       return droot_count();
     },
     [] {
       droot_append(droot(kDrootCapacity));
       return core_output_take();
     },
     "+++MAXIMUM NUMBER (  10) OF DOUBLE ROOT ELEMENTS EXCEEDED;", droot_count},
};

class EntryLimits : public SectionsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EntryLimits, TheEntryLimitIsTheReadLimitAndAFullModelReadsBack) {
  const LimitCase& c = GetParam();
  core_run("REFE\n-5000 0 20\nRETU\n");
  ASSERT_EQ(c.fill(), c.read_limit);
  core_output_take();
  const std::string refused = c.beyond();
  EXPECT_NE(refused.find(c.refusal), std::string::npos) << refused;
  ASSERT_EQ(c.count(), c.read_limit);

  const std::string saved = save("full.sol");
  ASSERT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;
  field_reset_all();
  ASSERT_EQ(c.count(), 0);
  const std::string out = read("full.sol");
  EXPECT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  EXPECT_EQ(c.count(), c.read_limit);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, EntryLimits, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           std::string name;
                           for (const char* p = info.param.family; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

// Every real of a solution file is a finite number (READ refuses any
// other as damage).  The rain's file holds the squares of its semi-axes:
// axes whose squares pass the single-precision range are refused at entry
// (beyond the bound of the commands, 1e15, as any number is), and the
// largest the commands take reads back.
TEST_F(SectionsTest, RainAxesAreRefusedWhereTheFileCouldNotHoldTheirSquares) {
  core_run("REFE\n-5000 0 20\nRETU\n");
  for (const char* axes : {"1e20 1e20", "1e18 1e18"}) {
    const std::string out = core_run(std::string("GIVE\nRAIN 0.001 0 0 ") + axes + "\nRETU\n");
    EXPECT_NE(out.find("+++ILLEGAL OR MISSING PARAMETERS IN GIVEN+++"), std::string::npos) << out;
  }
  std::string out = core_run("GIVE\nRAIN 0.001 0 0 1e15 1e15\nRETU\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  save("rain.sol");
  field_reset_all();
  out = read("rain.sol");
  EXPECT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  double rate = 0, a = 0, b = 0, angle = 0;
  PointDp centre;
  given_rain_get(rate, centre, a, b, angle);
  EXPECT_NEAR(a, 1e15, 1e9);
}

}  // namespace
