// The doublet table: entry checks, duplicates, capacity, clamping, resets,
// counts by layer, the front end's entries, series and layout records.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "command/table_check.h"
#include "command/units.h"
#include "doublets/doublet_fixture.h"
#include "numeric/numeric.h"

namespace {

class DoubletTable : public DoubletTest {};

TEST_F(DoubletTable, ADoubletEnteredTwiceOrReversedIsStoredOnce) {
  EXPECT_TRUE(doublet_add_element({0, 0}, {10, 0}, 1, 6, 4, 24));
  EXPECT_FALSE(doublet_add_element({0, 0}, {10, 0}, 1, 6, 4, 24));
  EXPECT_FALSE(doublet_add_element({10, 0}, {0, 0}, 1, 6, 4, 24));
  // Equal as printed to 16 digits (0.1 + 0.2 prints as 0.3); a difference
  // that shows in the printed digits is another doublet.
  EXPECT_FALSE(doublet_add_element({0, 0.1 + 0.2}, {10, 0}, 1, 6, 4, 24) &&
               doublet_add_element({0, 0.3}, {10, 0}, 1, 6, 4, 24));
  EXPECT_TRUE(doublet_add_element({0, 0}, {10, 1e-13}, 1, 6, 4, 24));
  EXPECT_TRUE(doublet_add_element({0, 0}, {10.000000000001, 0}, 1, 6, 4, 24));
  EXPECT_EQ(doublet_count(), 4);
  EXPECT_EQ(core_output_take(), "");
  EXPECT_TRUE(doublet_is_duplicate(1, {10, 0}, {0, 0}));
  EXPECT_FALSE(doublet_is_duplicate(1, {10, 0}, {0, 1}));
  // The same side in another layer is another doublet.
  EXPECT_FALSE(doublet_is_duplicate(2, {10, 0}, {0, 0}));
  EXPECT_TRUE(doublet_add_element({10, 0}, {0, 0}, 2, 6, 4, 24));
  EXPECT_EQ(doublet_count(), 5);
}

TEST_F(DoubletTable, DegenerateEntriesAreRefusedAndTheTableKept) {
  ASSERT_TRUE(doublet_add_element({0, 0}, {1, 0}, 1, 2, 2, 4));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    PointDp a, b;
    int layer;
  } cases[] = {{{5, 5}, {5, 5}, 1}, {{nan, 0}, {1, 1}, 1}, {{0, 0}, {inf, 1}, 1}, {{2, 2}, {3, 3}, 0},
               {{2, 2}, {3, 3}, 7}};
  for (const Case& c : cases) {
    EXPECT_FALSE(doublet_add_element(c.a, c.b, c.layer, 6, 4, 24));
    EXPECT_FALSE(doublet_fe_add(c.layer, c.a, c.b, 6, 4));
    EXPECT_EQ(core_output_take(), "+++ILLEGAL OR MISSING PARAMETERS IN DOUBLET+++\n"
                                  "+++ILLEGAL OR MISSING PARAMETERS IN DOUBLET+++\n");
  }
  EXPECT_EQ(doublet_count(), 1);
}

TEST_F(DoubletTable, AFullTableRefusesEveryEntryWithItsMessage) {
  for (int i = 0; i < kDoubletCapacity; ++i) ASSERT_TRUE(doublet_add_element({0.0 + i, 0}, {0.0 + i, 1}, 1, 1, 1, 1));
  EXPECT_EQ(doublet_count(), 3000);
  EXPECT_FALSE(doublet_add_element({-1, 0}, {-1, 1}, 1, 1, 1, 1));
  EXPECT_FALSE(doublet_fe_add(1, {-1, 0}, {-1, 1}, 1, 1));
  EXPECT_EQ(core_output_take(), "+++max.number of elements,   3000 exceeded+++\n"
                                "+++max.number of elements,   3000 exceeded+++\n");
  EXPECT_EQ(doublet_count(), 3000);
  EXPECT_EQ(doublet_z1(3000), PointDp(2999, 0));
}

TEST_F(DoubletTable, OrderAndOverspecificationBeyondTheStorageAreClampedOncePerRequest) {
  // A zone rebuild asks with the same values for every side.
  EXPECT_TRUE(doublet_add_element({0, 0}, {1, 0}, 1, 8, 5, 40));
  EXPECT_TRUE(doublet_add_element({1, 0}, {1, 1}, 1, 8, 5, 40));
  EXPECT_EQ(core_output_take(), "+++ORDER OF DOUBLETS MUST BE 1 TO  6; IT IS SET TO  6+++\n"
                                "+++OVERSPECIFICATION OF DOUBLETS MUST BE 1 TO  4; IT IS SET TO  4+++\n");
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(doublet_order(n), 6);
    EXPECT_EQ(doublet_overspec(n), 4);
    EXPECT_EQ(doublet_ncp(n), 24);
  }
  EXPECT_TRUE(doublet_fe_add(1, {2, 0}, {3, 0}, 0, 9));
  EXPECT_EQ(core_output_take(), "+++ORDER OF DOUBLETS MUST BE 1 TO  6; IT IS SET TO  1+++\n"
                                "+++OVERSPECIFICATION OF DOUBLETS MUST BE 1 TO  4; IT IS SET TO  4+++\n");
  EXPECT_EQ(doublet_ncp(3), 4);
  // In range: the control points as asked.
  EXPECT_TRUE(doublet_add_element({5, 0}, {6, 0}, 1, 3, 2, 6));
  EXPECT_EQ(doublet_ncp(4), 6);
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(DoubletTable, ResetClearAndCounts) {
  ASSERT_TRUE(doublet_tolerance_set(1e-3));
  ASSERT_TRUE(doublet_far_distance_set(3.0));
  doublet_add_element({0, 0}, {1, 0}, 1, 2, 2, 4);
  doublet_add_element({0, 0}, {0, 1}, 3, 2, 2, 4);
  doublet_add_element({0, 1}, {1, 1}, 3, 2, 2, 4);
  EXPECT_EQ(doublet_changed_get(), -1);
  doublet_changed_set(false);
  EXPECT_EQ(doublet_changed_get(), 0);
  EXPECT_EQ(doublet_changed_count(), 3);

  aquifer_check_layer(3);
  doublet_count_by_layer();
  EXPECT_EQ(doublet_count_in_layer(1), 1);
  EXPECT_EQ(doublet_count_in_layer(2), 0);
  EXPECT_EQ(doublet_count_in_layer(3), 2);

  doublet_clear();
  EXPECT_EQ(doublet_count(), 0);
  EXPECT_EQ(doublet_count_in_layer(3), 0);
  EXPECT_EQ(doublet_tolerance(), 1e-3);
  EXPECT_EQ(doublet_changed_get(), 0);

  doublet_add_element({0, 0}, {1, 0}, 1, 2, 2, 4);
  doublet_reset();
  EXPECT_EQ(doublet_count(), 0);
  EXPECT_EQ(doublet_tolerance(), 1e-8);
  EXPECT_EQ(doublet_far_distance(), 2.0);
  EXPECT_EQ(doublet_far_term_count(), 200);
  EXPECT_EQ(doublet_spare_setting(), 1e-5);
  EXPECT_EQ(doublet_changed_get(), -1);
  zone_reset();
}

// Every way of emptying the table leaves each slot that entries, a restored
// record or a coefficient written past the count held as an empty slot:
// no coefficient, series or strength, two control points, not by hand.
// Emptied once more with fewer doublets, the slots of the first filling
// stay so.
TEST_F(DoubletTable, EmptyingClearsEverySlotWrittenSinceTheLastEmptying) {
  void (*const emptyings[])() = {doublet_clear, doublet_reset, doublet_restore_begin};
  const auto expect_empty_slots = [](int last) {
    for (int n = 1; n <= last; ++n) {
      SCOPED_TRACE(n);
      EXPECT_FALSE(doublet_has_strength(n));
      EXPECT_EQ(doublet_ncp(n), 2);
      EXPECT_FALSE(doublet_by_hand(n));
      for (int h = 1; h <= kDoubletMaxOrder; ++h) ASSERT_EQ(doublet_coef(n, h), 0.0);
      for (int k = 0; k < kDoubletMaxOrder; ++k) ASSERT_EQ(doublet_series_p(n)[k] + doublet_series_q(n)[k], 0.0);
      for (int k = 0; k < kDoubletFarTerms; ++k) ASSERT_EQ(doublet_series_far(n)[k], 0.0);
    }
  };
  for (auto empty : emptyings) {
    for (int k = 0; k < 6; ++k) doublet({10.0 * k, 0}, {10.0 * k + 5, 1}, {1.0, -0.5, 0.25});
    doublet_set_by_hand(4);
    DoubletRecord record;
    doublet_record_get(2, record);
    record.z1 = {0, 50};
    record.z2 = {5, 50};
    doublet_restore_record(record);
    // Past the count: the slot is written all the same.
    doublet_coef_set(9, 2, 3.0);
    EXPECT_EQ(doublet_count(), 7);
    empty();
    EXPECT_EQ(doublet_count(), 0);
    expect_empty_slots(9);
    doublet({0, 0}, {1, 0}, {2.0});
    empty();
    expect_empty_slots(9);
  }
}

TEST_F(DoubletTable, SettingsOutsideTheirRangeAreRefusedOrLowered) {
  EXPECT_FALSE(doublet_tolerance_set(0.0));
  EXPECT_FALSE(doublet_tolerance_set(-1e-6));
  EXPECT_FALSE(doublet_far_distance_set(1.0));
  EXPECT_FALSE(doublet_far_distance_set(0.5));
  EXPECT_FALSE(doublet_far_term_count_set(-1));
  EXPECT_FALSE(doublet_min_terms_set(-3));
  EXPECT_EQ(doublet_tolerance(), 1e-8);
  EXPECT_EQ(doublet_far_distance(), 2.0);
  EXPECT_TRUE(doublet_far_term_count_set(500));
  EXPECT_EQ(doublet_far_term_count(), 200);
  EXPECT_TRUE(doublet_min_terms_set(201));
  EXPECT_EQ(doublet_min_terms(), 200);
  EXPECT_EQ(core_output_take(), "+++NUMBER OF TERMS IN FAR-FIELD EXPANSION LIMITED TO  200+++\n"
                                "+++MINIMUM NUMBER OF TERMS IN FAR-FIELD EXPANSION LIMITED TO  200+++\n");
  // Even with the largest settings no more terms are read than are kept.
  EXPECT_EQ(doublet_far_terms({2.0 + 1e-9, 0.0}), kDoubletFarTerms);
  EXPECT_EQ(doublet_far_terms({1e9, 0.0}), kDoubletFarTerms);
}

TEST_F(DoubletTable, FrontEndEntriesTakeTheirValuesAndLeaveTheChangedWord) {
  doublet_changed_set(false);
  ASSERT_TRUE(doublet_fe_add(2, {1, 2}, {3, 4}, 5, 3));
  ASSERT_TRUE(doublet_fe_add(2, {1, 2}, {3, 4}, 5, 3));  // the front end's list is its own
  EXPECT_EQ(doublet_count_get(), 2);
  EXPECT_EQ(doublet_changed_get(), 0);
  int layer = 0, order = 0, overspec = 0;
  PointDp a, b;
  ASSERT_TRUE(doublet_fe_get(1, layer, a, b, order, overspec));
  EXPECT_EQ(layer, 2);
  EXPECT_EQ(a, PointDp(1, 2));
  EXPECT_EQ(b, PointDp(3, 4));
  EXPECT_EQ(order, 5);
  EXPECT_EQ(overspec, 3);
  EXPECT_EQ(doublet_ncp(1), 15);
  EXPECT_DOUBLE_EQ(doublet_length(1), std::sqrt(8.0));
  layer = -7;
  EXPECT_FALSE(doublet_fe_get(3, layer, a, b, order, overspec));
  EXPECT_FALSE(doublet_fe_get(0, layer, a, b, order, overspec));
  EXPECT_EQ(layer, -7);
}

TEST_F(DoubletTable, SeriesFollowTheCoefficientsAndZeroWithThem) {
  const int n = doublet({0, 0}, {2, 0}, {0.5, -1.0, 0.25});
  // P: mu(X) = 0.5 - X + 0.25 (2 X^2 - 1) = 0.25 - X + 0.5 X^2.
  EXPECT_NEAR(doublet_series_p(n)[0], 0.25, 1e-15);
  EXPECT_NEAR(doublet_series_p(n)[1], -1.0, 1e-15);
  EXPECT_NEAR(doublet_series_p(n)[2], 0.5, 1e-15);
  // FAR(k) = -integral X^(k-1) mu(X) dX: k = 1 gives -(0.5 + 0.5/3 ... ).
  EXPECT_NEAR(doublet_series_far(n)[0], -(2 * 0.25 + 0.5 * 2.0 / 3.0), 1e-14);
  EXPECT_NEAR(doublet_series_far(n)[1], -(-1.0 * 2.0 / 3.0), 1e-14);
  EXPECT_TRUE(doublet_has_strength(n));
  doublet_zero_element(n);
  EXPECT_FALSE(doublet_has_strength(n));
  for (int k = 0; k < kDoubletFarTerms; ++k) ASSERT_EQ(doublet_series_far(n)[k], 0.0);
  EXPECT_EQ(doublet_coef(n, 1), 0.0);
}

// The field functions read each doublet's geometry from a table of their
// own: at entry and after a solution file brought the doublets back, the end
// points are the local coordinates -1 and +1, the middle 0, and a sum over a
// layer adds exactly the terms of its doublets one by one.  The file brings
// them back in reverse, so that no doublet keeps the place it had.
TEST_F(DoubletTable, TheFieldGeometryFollowsTheEndPointsAtEntryAndOnRestore) {
  const struct Case {
    PointDp z1, z2;
    int layer;
  } cases[] = {{{0, 0}, {2, 0}, 1},         {{-3.5, 7.25}, {1e3, -4e2}, 1}, {{1e5, 1e5}, {1e5, 1e5 + 0.01}, 1},
               {{10, 20}, {-30, -40}, 2},   {{0.3, 0.1}, {0.1, 0.3}, 2}};
  for (const Case& c : cases) doublet(c.z1, c.z2, {1.0, 0.5, -0.25}, c.layer);
  const PointDp probes[] = {{0.7, 0.2}, {-50, 30}, {1e5 + 0.02, 1e5}, {1e4, -1e4}};
  // Doublet n is case n - 1, or case 5 - n once restored in reverse.
  const auto check_table = [&](const char* when, bool reversed) {
    SCOPED_TRACE(when);
    ASSERT_EQ(doublet_count(), 5);
    for (int n = 1; n <= 5; ++n) {
      const Case& c = cases[reversed ? 5 - n : n - 1];
      // Rounding of the positions, in lengths of the doublet.
      const double e = 1e-14 * (1.0 + std::max(std::abs(c.z1), std::abs(c.z2)) / std::abs(c.z2 - c.z1));
      EXPECT_NEAR(doublet_jump_unit(n, 2, c.z1), -1.0, e) << n;
      EXPECT_NEAR(doublet_jump_unit(n, 2, c.z2), 1.0, e) << n;
      EXPECT_NEAR(doublet_jump_unit(n, 2, 0.5 * (c.z1 + c.z2)), 0.0, e) << n;
    }
    for (PointDp z : probes)
      for (int layer = 1; layer <= 2; ++layer) {
        PointDp one;
        for (int n = 1; n <= 5; ++n)
          if (doublet_layer(n) == layer) one += doublet_omega_one(n, z);
        EXPECT_EQ(doublet_omega_sum(layer, z), one) << layer;
      }
    TableCheck check;
    doublet_tables_check(check);
    EXPECT_TRUE(check.ok()) << check.fault().rule;
  };
  check_table("entered", false);
  DoubletRecord records[5];
  for (int n = 1; n <= 5; ++n) doublet_record_get(n, records[n - 1]);
  doublet_restore_begin();
  EXPECT_EQ(doublet_count(), 0);
  for (int k = 4; k >= 0; --k) ASSERT_TRUE(doublet_restore_record(records[k]));
  check_table("restored", true);
}

TEST_F(DoubletTable, LayoutRecordsCarryTheLabelAndBothEndPoints) {
  doublet_add_element({1.5, -2}, {3, 4.25}, 2, 2, 2, 4);
  doublet_add_element({0, 0}, {1, 1}, 1, 2, 2, 4);
  const std::string name = ::testing::TempDir() + "doublet_layout.txt";
  ASSERT_EQ(unit_open(31, name, UnitForm::formatted, UnitStatus::replace), 0);
  doublet_layout_records(2, 31);
  unit_rewind(31);
  std::string line;
  std::string text;
  while (unit_read_text(31, line) == 0) text += line + "\n";
  unit_close(31, true);
  EXPECT_EQ(text,
            "\"doublet\" \"\"       -2\n"
            "  1.500000000000000E+00 -2.000000000000000E+00\n"
            "  3.000000000000000E+00  4.250000000000000E+00\n");
}

}  // namespace
