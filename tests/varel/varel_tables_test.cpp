// The varel tables: the front end's store and its headless twin, the
// guarded setters, the capacities of every table, reading back, the layer
// word and the points the kernels cannot take.
#include <cstring>
#include <string>

#include "bridge/varel_store.h"
#include "console/ml_storage.h"
#include "varel_fixture.h"

namespace {

// A store built with step 10 sizes its tables in tens, and access through At, even a read, extends
// the used count to cover the index. Reading entry 7 of a new table therefore gives 8 used entries
// (0 to 7) in a capacity of 10.
TEST(VarelStore, TablesGrowInStepsAndAnswerTheFillValue) {
  headless::MLStorage store(10);
  headless::InfArray<double>* real = store.real(1);
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(real->At(7), 0.0);
  EXPECT_EQ(real->used(), 8);
  EXPECT_EQ(real->capacity(), 10);
  // Index 25 needs 26 entries, which rounds up to three steps of 10. The entries skipped on the
  // way must read as 0, not as leftover memory.
  real->At(25) = 4.5;
  EXPECT_EQ(real->capacity(), 30);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(real->At(i), 0.0);
  EXPECT_EQ(real->At(25), 4.5);
  // A read below the used count changes nothing.
  const int used = real->used();
  (void)real->At(3);
  EXPECT_EQ(real->used(), used);

  headless::InfArray<std::complex<double>>* complex = store.complex(12);
  ASSERT_NE(complex, nullptr);
  complex->At(3) = {1.0, 2.0};
  EXPECT_EQ(complex->At(0), std::complex<double>());
  EXPECT_EQ(complex->At(3), std::complex<double>(1.0, 2.0));
  // Table 1 was handed out above as a real table. Asking for it as a complex one answers null, so
  // a caller has to ask for the right kind.
  EXPECT_EQ(store.complex(1), nullptr);

  // A row read creates rows 0..3 and row 3's entries up to the column.
  headless::RowTable* rows = store.rows(33);
  ASSERT_NE(rows, nullptr);
  headless::InfArray<std::complex<double>>* row = rows->Row(3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->At(5), std::complex<double>());
  EXPECT_EQ(rows->used(), 4);
  EXPECT_EQ(row->capacity(), 10);
  row->At(2) = {7.0, 0.0};
  rows->Row(40);  // growing the table of rows keeps the rows
  // Row 3 is fetched again after the growth instead of being read through the earlier pointer; the
  // check covers the row's contents, not the lifetime of that pointer.
  EXPECT_EQ(rows->Row(3)->At(2), std::complex<double>(7.0, 0.0));
}

TEST_F(VarelTest, StoreAccessorsReadComponentsAndKeepEntriesAfterAClear) {
  const int q = contour(1, square(0, 0, 10, "S"), 1, kVarelResistance);
  ASSERT_TRUE(resistance(q, {3, 4}, 150.0, 12.0));
  varel_resistance_set(1, 2, 9.0);
  EXPECT_EQ(varel_resistance_get(1, 1), 150.0);
  EXPECT_EQ(varel_resistance_get(1, 2), 9.0);
  // Component 7 is not refused: it answers with the value of component 2.
  EXPECT_EQ(varel_resistance_get(1, 7), 9.0);
  EXPECT_EQ(varel_store_get_28(50), 0.0);  // never written: the fill value
  varel_clear();
  EXPECT_EQ(vt().count, 0);
  // Clearing sets the count back to 0 but leaves the stored point behind, so the count, not the
  // contents, tells which entries are in use.
  EXPECT_EQ(varel_point_get(1), PointDp(3, 4));
}

TEST_F(VarelTest, GuardedSettersReportValuesAbove32767AndStoreThem) {
  core_output_take();
  EXPECT_EQ(table_index_guard(32767, "jmlcont"), 32767);
  EXPECT_EQ(core_output_take(), "");
  // The guard reports but does not clip: 32768, one above the signed 16-bit maximum, comes back
  // unchanged.
  EXPECT_EQ(table_index_guard(32768, "jmlcont"), 32768);
  EXPECT_NE(core_output_take().find("+++Maximum size for variable \"jmlcont\" exceeded+++"), std::string::npos);
}

TEST_F(VarelTest, EveryTableRefusesAnEntryPastItsCapacity) {
  const int poly = square(0, 0, 100, "S");
  // All contours share one polygon, so the contour table is the one that fills up. Numbers run
  // from 1, which leaves 0 free to mean a refusal.
  for (int i = 1; i <= kVarelContourCapacity; ++i) ASSERT_EQ(contour(1, poly, 1, -1), i);
  core_output_take();
  EXPECT_EQ(contour(1, poly, 1, -1), 0);
  EXPECT_EQ(core_output_take(), "+++MAXIMUM NUMBER OF CONTOURS  300 EXCEEDED+++\n");
  EXPECT_EQ(vt().contour_total, kVarelContourCapacity);

  // One constant entry goes into each contour, at the same point.
  for (int i = 1; i <= kVarelConstCapacity; ++i) ASSERT_TRUE(constant(i, {50, 50}, 1.0));
  core_output_take();
  EXPECT_FALSE(constant(1, {50, 50}, 1.0));
  EXPECT_EQ(core_output_take(), "+++NUMBER OF ELEMENTS EXCEEDS MAX. (   300); LAST ENTRY VOID +++\n");
  EXPECT_EQ(vt().const_total, kVarelConstCapacity);
}

TEST_F(VarelTest, TheVarelTableRefusesItsTwoThousandAndFirstVarel) {
  // 2000 points on 20 contours of 100 points: 8000 nodes.
  for (int c = 0; c < 20; ++c) {
    const int q = contour(1, square(200.0 * c, 0, 100, "S" + std::to_string(c)), 1, kVarelGiven);
    // The points form a 10 by 10 grid with spacing 9, each shifted by 0.1 i. The last, i = 99,
    // lies at x = 5 + 81 + 9.9 = 95.9 and y = 5 + 81 = 86 from the square's corner, so all are
    // distinct and strictly inside.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(given(q, {200.0 * c + 5 + 9 * (i % 10) + 0.1 * i, 5.0 + 9 * (i / 10)}, 1.0));
  }
  core_output_take();
  // Contour 20 spans x from 3800 to 3900, and y = 97 is above its highest grid row at 86. The
  // point would be acceptable by position, which leaves the full table as the reason for the
  // refusal.
  EXPECT_FALSE(given(20, {3850, 97}, 1.0));
  EXPECT_EQ(core_output_take(), "+++NUMBER OF ELEMENTS EXCEEDS MAX. (  2000); LAST ENTRY VOID +++\n");
  EXPECT_EQ(vt().count, kVarelCapacity);
  EXPECT_EQ(vt().given_count[1][1], kVarelCapacity);
}

// A refused element changes nothing: wrong places, degenerate points.
TEST_F(VarelTest, RefusedElementsLeaveTheTablesAsTheyWere) {
  const int q = contour(1, square(0, 0, 10, "S"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {3, 3}, 1.0));
  struct Case {
    const char* name;
    bool ok;
  };
  // The calls run in order while this array is initialised, so every attempt has been made before
  // the counts are checked below.
  const Case cases[] = {
      {"point repeated", given(q, {3, 3}, 2.0)},
      {"point on a side", given(q, {5, 0}, 2.0)},
      {"point on the line of a side, outside", given(q, {12, 0}, 2.0)},
      {"unknown contour", given(7, {4, 4}, 2.0)},
      {"layer 7", given(q, {4, 4}, 2.0, 7, 1)},
      {"boundary 3", given(q, {4, 4}, 2.0, 1, 3)},
      {"leaky without a separating boundary", leaky(q, {4, 4}, 10.0, 1, 1, 0)},
      {"leaky below boundary 5", leaky(q, {4, 4}, 10.0, 6, 2, 6)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.ok) << c.name;
  EXPECT_EQ(vt().count, 1);
  EXPECT_EQ(vt().given_total, 1);
  EXPECT_EQ(vt().given_count[1][1], 1);
  // Layer 0 and polygon 99 are refused with contour number 0, and the total stays at 1.
  EXPECT_EQ(contour(0, 1, 1, kVarelGiven), 0);
  EXPECT_EQ(contour(3, 99, 1, kVarelGiven), 0);
  EXPECT_EQ(contour(1, 1, 1, kVarelLeaky), 0);  // boundary 0
  EXPECT_EQ(vt().contour_total, 1);
}

TEST_F(VarelTest, FrontEndReadBackFollowsLayerBoundaryAndListOrder) {
  const int top1 = contour(1, square(0, 0, 10, "A"), 1, kVarelResistance);
  ASSERT_TRUE(resistance(top1, {2, 2}, 100, 5, 1, 1));
  ASSERT_TRUE(resistance(top1, {7, 7}, 200, 6, 1, 1));
  const int bottom2 = contour(2, square(20, 0, 10, "B"), 2, kVarelResistance);
  ASSERT_TRUE(resistance(bottom2, {25, 5}, 300, 7, 2, 2, 3.0));
  EXPECT_EQ(varel_resist_element_count(), 3);
  VarelElementView e;
  ASSERT_TRUE(varel_get_resist_element(3, e));
  EXPECT_EQ(e.layer, 2);
  EXPECT_EQ(e.top, 0);
  EXPECT_EQ(e.point, PointDp(25, 5));
  EXPECT_EQ(e.resistance, 300);
  EXPECT_EQ(e.head, 7);
  EXPECT_EQ(e.thickness, 3.0);
  EXPECT_EQ(e.polygon, vt().jmlbnptrcont[bottom2]);
  EXPECT_FALSE(varel_get_resist_element(4, e));

  // A leaky contour of layer 3 at boundary 1 lies on separating boundary 2.
  const int lk = contour(3, square(40, 0, 10, "L"), 1, kVarelLeaky);
  // The separating boundary is layer + boundary - 2: 3 + 1 - 2 = 2 here and 3 + 2 - 2 = 3 for the
  // next contour. Layer 1 at boundary 1 would give 0, which is refused.
  EXPECT_EQ(vt().contour_boundary[lk], 2);
  EXPECT_EQ(vt().contour_boundary[contour(3, square(60, 0, 10, "M"), 2, kVarelLeaky)], 3);
  ASSERT_TRUE(leaky(lk, {45, 5}, 50, 3, 1, 2, 0.25));
  ASSERT_TRUE(varel_get_leaky_element(1, e));
  EXPECT_EQ(e.boundary, 2);
  EXPECT_EQ(e.porosity, 0.25);

  // Given varels first, then the constant entries in layer order.
  const int g = contour(1, square(80, 0, 10, "G"), 1, kVarelGiven);
  ASSERT_TRUE(given(g, {82, 3}, 0.5));
  const int c = contour(1, square(100, 0, 10, "C"), 1, -1);
  ASSERT_TRUE(constant(c, {105, 5}, 0.75));
  EXPECT_EQ(varel_given_element_count() + varel_const_element_count(), 2);
  // Given varels and constant entries share one numbering from 1, so with one given varel the
  // first constant entry is element 2.
  ASSERT_TRUE(varel_get_given_element(varel_given_element_count() + 1, e));
  EXPECT_EQ(e.strength, 0.75);
  EXPECT_EQ(e.point, PointDp(105, 5));
  EXPECT_EQ(e.polygon, vt().jmlbnptrcont[c]);

  double d = 0.0;
  PointDp A[3];
  // The last of the three slots holds three times the point, 3 (1, 2) = (3, 6); the result and d
  // both come out as 2.
  EXPECT_EQ(varel_fill_multiples({1, 2}, d, A, 3), 2);
  EXPECT_EQ(A[2], PointDp(3, 6));
  EXPECT_EQ(d, 2.0);
}

TEST_F(VarelTest, LayerWordCarriesTheChangedMarkAndTheCountsOfItsMoment) {
  EXPECT_EQ(varel_layer_get(), -1);  // after a reset
  varel_layer_set(0);
  EXPECT_EQ(varel_layer_get(), 0);
  const int q = contour(1, square(0, 0, 10, "S"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {4, 4}, 1.0));
  varel_changed_set(true);
  // Marking a change replaces the stored layer 0 with -1, the same value the word has after a
  // reset.
  EXPECT_EQ(varel_layer_get(), -1);
  EXPECT_EQ(vt().layer_count_mark, 1);
}

}  // namespace
