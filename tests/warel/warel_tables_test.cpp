// The warel tables: creation order, capacity, wells read back, listing
// lines and the side store.
#include <cstdio>
#include <fstream>
#include <string>

#include "command/units.h"
#include "warel/well_modes.h"
#include "warel_fixture.h"

namespace {

// Creates wells through warel_make_well with these hand-set modes, or through warel_add_well,
// which takes none and works from the layers and boundaries, then reads the results back from the
// shared tables. Boundaries are set before the well that uses them, since their polygons are
// copied into its warels. The side store follows its own order: list the sides, allocate, add
// coefficients, load. The fixture resets the core around each test, so the counts start from zero.
WellModes two_modes() {
  WellModes m;
  m.count = 2;
  m.omega[0] = 0.01;
  m.omega[1] = 0.002;
  m.top[0][0] = 10;
  m.top[0][1] = 20;
  m.top[1][0] = 30;
  m.top[1][1] = 40;
  return m;
}

using WarelTableTest = WarelTest;

TEST_F(WarelTableTest, TwoBoundariesMakeFourWarelsByBoundaryThenMode) {
  const WellModes m = two_modes();
  warel_boundary_set(1, 1, 7, 100.0);
  warel_boundary_set(0, 2, 8, 200.0);
  // The arguments after the label are the first boundary and the number of boundaries. Two
  // boundaries times two modes give four warels, stored from index 1.
  ASSERT_TRUE(warel_make_well(1, PointDp(1, 2), 50.0, 0.3, nullptr, 1, 2, false, m));
  const WarelTables& t = warel_tables_view();
  ASSERT_EQ(t.len, 4);
  const int boundary[] = {1, 1, 2, 2};
  const double omega[] = {0.01, 0.002, 0.01, 0.002};
  const double strength_row[] = {10, 20, 30, 40};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(t.boundary[j], boundary[j - 1]);
    EXPECT_EQ(t.omega[j], omega[j - 1]);
    EXPECT_EQ(t.polygon[j], boundary[j - 1] == 1 ? 7 : 8);
    EXPECT_EQ(t.leaky_top[j], j <= 2);
    const double x = omega[j - 1] * 0.3;
    // The row of top is picked by boundary and the column by mode. The discharge of 50 does not
    // enter the expected strength. For the first warel x = 0.01 * 0.3 = 0.003, where x K1(x) is
    // close to 1, so the strength is about -10/(2 pi) = -1.59.
    EXPECT_NEAR(t.strength[j], -strength_row[j - 1] / (6.283185307179586 * x * bessel_k1(x)),
                1e-9 * std::fabs(t.strength[j]));
  }
  EXPECT_EQ(warel_well_count(), 1);
}

TEST_F(WarelTableTest, AWellThatWouldPassTheCapacityIsRefusedWhole) {
  WellModes one;
  one.count = 1;
  one.omega[0] = 0.01;
  one.top[0][0] = 1.0;
  // One boundary and one mode make one warel per well, and the differing x keeps the wells
  // distinct. This leaves a single free place, while the next well needs four.
  for (int i = 0; i < kWarelMax - 1; ++i)
    ASSERT_TRUE(warel_make_well(1, PointDp(i, 0), 1.0, 0.3, nullptr, 1, 1, false, one));
  // Empties the pending output, so the message found below comes from the refused call.
  core_output_take();
  EXPECT_FALSE(warel_make_well(1, PointDp(0, 5), 1.0, 0.3, nullptr, 1, 2, false, two_modes()));
  EXPECT_NE(core_output_take().find("+++MAXIMUM NUMBER OF BESSEL WELLS,   1000 EXCEEDED+++"), std::string::npos);
  // Unchanged counts show that the refused well did not use the one place that was left.
  EXPECT_EQ(warel_count(), kWarelMax - 1);
  EXPECT_EQ(warel_well_count(), kWarelMax - 1);
}

TEST_F(WarelTableTest, WellsAreReadBackBoundaryByBoundary) {
  const WellModes m = two_modes();
  warel_boundary_set(1, 1, 7, 100.0);
  warel_boundary_set(0, 2, 8, 200.0);
  ASSERT_TRUE(warel_make_well(1, PointDp(1, 2), 50.0, 0.3, nullptr, 1, 2, false, m));
  // The same well again counts as the same well.
  ASSERT_TRUE(warel_make_well(1, PointDp(1, 2), 50.0, 0.3, nullptr, 1, 2, false, m));
  // This well starts at boundary 2 and has just that one, so its first boundary in the read-back
  // is number 2 and asking for a second one fails.
  ASSERT_TRUE(warel_make_well(2, PointDp(5, 5), 20.0, 0.2, nullptr, 2, 1, false, m));
  EXPECT_EQ(warel_well_count(), 2);
  int b = 0, layer = 0, polygon = 0;
  PointDp z;
  double q = 0, r = 0;
  // The first two arguments are the well and the position among that well's own boundaries; b
  // returns the boundary's number in the system.
  ASSERT_TRUE(warel_get_boundary(1, 2, b, layer, z, q, r, polygon));
  EXPECT_EQ(b, 2);
  EXPECT_EQ(polygon, 8);
  EXPECT_EQ(q, 50.0);
  ASSERT_TRUE(warel_get_boundary(2, 1, b, layer, z, q, r, polygon));
  EXPECT_EQ(layer, 2);
  EXPECT_EQ(z, PointDp(5, 5));
  EXPECT_FALSE(warel_get_boundary(2, 2, b, layer, z, q, r, polygon));
  EXPECT_FALSE(warel_get_boundary(3, 1, b, layer, z, q, r, polygon));
}

TEST_F(WarelTableTest, FrontEndSystemEndsBeforeTheFirstClosedBoundaryOrAtSix) {
  two_layers();
  for (int l = 3; l <= 6; ++l) ASSERT_TRUE(aquifer_put_layer_values(l, -30.0 * l, 10.0, 10.0, 0.3));
  const int p = square(1e5);
  warel_boundary_set(1, 1, p, 100.0);
  for (int b = 2; b <= 6; ++b) warel_boundary_set(0, b, p, 100.0 * b);
  int32_t closed = 0;
  int32_t label[16];
  for (int& c : label) c = ' ';
  // Boundaries 3..6 under a leaky top: four aquifers, 16 warels.
  ASSERT_TRUE(warel_add_well(3, 3, closed, PointDp(), 10.0, 0.3, label));
  EXPECT_EQ(warel_count(), 16);
  // A resistance of 0 at boundary 5 ends the system at 4.
  warel_boundary_set(0, 5, p, 0.0);
  // Boundaries 3 and 4 remain, giving two boundaries times two modes, 4 more warels. The 16 made
  // earlier stay as they were.
  ASSERT_TRUE(warel_add_well(3, 3, closed, PointDp(100, 0), 10.0, 0.3, label));
  EXPECT_EQ(warel_count(), 16 + 4);
  // A closed top at boundary 1 would need a layer 0: refused.
  closed = 7;
  core_output_take();
  EXPECT_FALSE(warel_add_well(1, 1, closed, PointDp(), 10.0, 0.3, label));
  // A nonzero closed flag comes back as -1 even though the well is refused.
  EXPECT_EQ(closed, -1);
  EXPECT_NE(core_output_take().find("+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++"), std::string::npos);
  EXPECT_EQ(warel_count(), 20);
}

TEST_F(WarelTableTest, ListingWritesOnePointPerWellAndNothingWhenDrawingIsOff) {
  const WellModes m = two_modes();
  warel_boundary_set(1, 1, 7, 100.0);
  warel_boundary_set(0, 2, 8, 200.0);
  ASSERT_TRUE(warel_make_well(1, PointDp(10, 20), 50.0, 0.3, nullptr, 1, 2, false, m));
  const char* path = "warel_list_test.txt";
  // Each call replaces the file and closes the unit before reading, so a listing holds the output
  // of that call alone.
  auto listing = [&]() {
    const int unit = 61;
    unit_open(unit, path, UnitForm::formatted, UnitStatus::replace);
    warel_list_lines(1, unit);
    unit_close(unit);
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(listing(), "");
  WarelTables& t = warel_tables();
  t.draw_on = t.draw_top = true;
  // The well has four warels but is listed as one point, with its coordinates in D-exponent form.
  EXPECT_EQ(listing(), "\"Warel point\" \"given\" 1\n  1.000000000000000D+01  2.000000000000000D+01\n");
  std::remove(path);
}

TEST_F(WarelTableTest, SideStoreAddsSubtractsAndStartsFromZero) {
  WarelTables& t = warel_tables();
  bool is_new = false;
  int g1 = 0, g2 = 0;
  ASSERT_TRUE(warel_side_add(1, PointDp(0, 0), PointDp(1, 0), is_new, g1));
  EXPECT_TRUE(is_new);
  ASSERT_TRUE(warel_side_add(1, PointDp(1, 0), PointDp(1, 1), is_new, g2));
  // The same end points again give no new side: is_new turns false, the count stays at 2 and g1 is
  // still usable for loading below.
  ASSERT_TRUE(warel_side_add(1, PointDp(0, 0), PointDp(1, 0), is_new, g1));
  EXPECT_FALSE(is_new);
  EXPECT_EQ(t.side_count[1], 2);
  int status = 1;
  warel_store_allocate(status);
  ASSERT_EQ(status, 0);
  const double v[] = {1.0, 2.0};
  warel_store_add_side(1, g2, v, 2, 1, true);
  // The fifth argument picks the real (1) or imaginary (2) part and the last one adds or
  // subtracts. The first call therefore puts +1 and +2 in the real parts of a, the second -1 and
  // -2 in the imaginary parts of f.
  warel_store_add_side(3, g2, v, 2, 2, false);
  // Subtracting 0.5 from a zeroed end term leaves -0.5 at the low end. The high end is passed with
  // its flag off, and that flag must stay off.
  warel_store_add_ends(g2, true, 0.5, false, 9.0, false);
  WarelSideRecord r;
  warel_store_load_side(g2, r);
  EXPECT_EQ(r.a[0], PointDp(1.0, 0.0));
  EXPECT_EQ(r.a[1], PointDp(2.0, 0.0));
  EXPECT_EQ(r.f[0], PointDp(0.0, -1.0));
  EXPECT_EQ(r.f[1], PointDp(0.0, -2.0));
  EXPECT_TRUE(r.flag_lo);
  EXPECT_EQ(r.end_lo, -0.5);
  EXPECT_FALSE(r.flag_hi);
  // The other side still reads zero, so what was added to g2 did not spill into it.
  warel_store_load_side(g1, r);
  EXPECT_EQ(r.a[0], PointDp());
  // A second allocation starts again from zero.
  warel_store_allocate(status);
  warel_store_load_side(g2, r);
  EXPECT_EQ(r.a[0], PointDp());
  EXPECT_FALSE(r.flag_lo);
  // The offsets fit sides packed one after another and counted from 1, with terms + 1 places per
  // side for a, terms for b and far_terms for the far field.
  EXPECT_EQ(warel_near_a_offset(2), t.terms + 2);
  EXPECT_EQ(warel_near_b_offset(2), t.terms + 1);
  EXPECT_EQ(warel_far_offset(2), t.far_terms + 1);
}

}  // namespace
