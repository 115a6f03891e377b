// The aquitard store: data points, look-ups, curves, fits against their
// closed form, the front end's transfer and the varel registration.
#include <cmath>
#include <string>

#include "aquifer/aquifer_fixture.h"
#include "command/main_menu.h"

namespace {

// Points go in through the helpers below and come back through the look-ups, with a fit between:
// the look-ups read the fitted surfaces, so a test that skips fit() has no values to compare.
// Point numbers run across all kinds in order of entry, starting at 1, and a refused point returns
// 0.
class Aquitards : public AquiferTest {
 protected:

  // The layer comes last so that it can default to 1. The place is the side or boundary the list
  // belongs to: RRES place 2 is read back as aquitard_resistance(1, 2, z), while LRES place 1 is
  // read back with boundary argument 2.
  static int point(int kind, int place, int zone, PointDp z, double value, int layer = 1) {
    return aquitard_store_point(kind, layer, place, zone, z, 0.0, value, nullptr, nullptr, 0, nullptr);
  }
  // Pairs are written value first, head second, and stored for layer 1, place 1. The local arrays
  // hold 16 pairs and nothing checks the list against that, so a longer one needs larger arrays.
  // An empty list passes n = 0 on to the store, which refuses it.
  static int pair_point(int kind, int zone, PointDp z, std::initializer_list<std::pair<double, double>> pairs) {
    double values[16], heads[16];
    int n = 0;
    for (auto [v, h] : pairs) {
      values[n] = v;
      heads[n++] = h;
    }
    return aquitard_store_point(kind, 1, 1, zone, z, 0.0, 0.0, values, heads, n, nullptr);
  }
  // Only lists holding a point numbered start or higher are solved, so the default 1 refits
  // everything. nmax caps the equations of one system; the result is 0 on success and 1 when the
  // cap is exceeded. The core's shared work array serves as scratch space.
  static int fit(int start = 1, int nmax = kMaxEquations) {
    int error = 0;
    aquitard_fit(core_work().dwork, kDoubleWorkLength, nmax, error, start);
    return error;
  }
};

// The surface is C + c1*|z - z1| + c2*|z - z2| with c1 + c2 = 0. At z1 only c2's term is left, C +
// 10*c2 = 100, and at z2 C + 10*c1 = 300. Adding them gives C = 200, hence c1 = 10 and c2 = -10,
// which are (a + b)/2 and (b - a)/(2d) with its sign reversed for the second point.
TEST_F(Aquitards, TwoPointFitsMatchTheirClosedForm) {
  const int zone = aquitard_add_zone(1, square(-10, -10, 40, "Z"));
  const PointDp z1(0, 0), z2(6, 8);  // 10 apart
  const double a = 100.0, b = 300.0, d = 10.0;
  const int r1 = point(kRres, 1, zone, z1, a), r2 = point(kRres, 1, zone, z2, b);
  // Each kind gets different values at the same two positions, so a look-up that read another
  // kind's list would fail.
  const int l1 = point(kLres, 1, zone, z1, 2 * a), l2 = point(kLres, 1, zone, z2, 2 * b);
  const int f1 = point(kFhea, 2, zone, z1, -a), f2 = point(kFhea, 2, zone, z2, -b);
  EXPECT_EQ(aquifer_layer_count(), 2);  // the LRES points below layer 1
  EXPECT_EQ(fit(), 0);
  struct Case {
    int i1, i2;
    double va, vb;
  } cases[] = {{r1, r2, a, b}, {l1, l2, 2 * a, 2 * b}, {f1, f2, -a, -b}};
  for (const Case& c : cases) {
    EXPECT_NEAR(aquitard_point_coefficient(c.i1), (c.vb - c.va) / (2 * d), 1e-12);
    EXPECT_NEAR(aquitard_point_coefficient(c.i2), (c.va - c.vb) / (2 * d), 1e-12);
    EXPECT_NEAR(aquitard_point_constant(c.i1), (c.va + c.vb) / 2, 1e-12);
  }
  EXPECT_NEAR(aquitard_resistance(1, 1, z1), a, 1e-10);
  EXPECT_NEAR(aquitard_resistance(1, 1, z2), b, 1e-10);
  EXPECT_NEAR(aquitard_leakage(1, 2, z1), 2 * a, 1e-10);
  // The boundary between layers 1 and 2 belongs to both, so asking from layer 2 reaches the data
  // stored under layer 1.
  EXPECT_NEAR(aquitard_leakage(2, 2, z2), 2 * b, 1e-10);
  EXPECT_NEAR(aquitard_head(1, 2, z1), -a, 1e-10);
  EXPECT_NEAR(aquitard_head(1, 2, z2), -b, 1e-10);
  // The wider tolerance allows for single precision, which carries about seven digits.
  EXPECT_NEAR(aquitard_resistance_sp(1, 1, PointSp(6, 8)), static_cast<float>(b), 1e-3);
  // Between the points the surface is the constant plus the distances.
  EXPECT_NEAR(aquitard_resistance(1, 1, PointDp(3, 4)), (a + b) / 2, 1e-10);
}

// Lists are separated by kind and place even within one zone. The two RRES lists share their
// positions but need the constants 2 and 200, so a constant common to both could not satisfy
// either set of points.
TEST_F(Aquitards, EveryListKeepsItsOwnConstant) {
  const int zone = aquitard_add_zone(1, square(-10, -10, 40, "Z"));
  point(kRres, 1, zone, {0, 0}, 1.0);
  point(kRres, 1, zone, {10, 0}, 3.0);
  point(kRres, 2, zone, {0, 0}, 100.0);
  point(kRres, 2, zone, {10, 0}, 300.0);
  point(kFhea, 1, zone, {5, 5}, 7.0);
  EXPECT_EQ(fit(), 0);
  EXPECT_NEAR(aquitard_resistance(1, 1, {0, 0}), 1.0, 1e-10);
  EXPECT_NEAR(aquitard_resistance(1, 1, {10, 0}), 3.0, 1e-10);
  EXPECT_NEAR(aquitard_resistance(1, 2, {0, 0}), 100.0, 1e-10);
  EXPECT_NEAR(aquitard_resistance(1, 2, {10, 0}), 300.0, 1e-10);
  // With one point the coefficients' zero sum forces its coefficient to 0, so the surface is the
  // flat constant 7 even far from the point.
  EXPECT_NEAR(aquitard_head(1, 1, {-5, 20}), 7.0, 1e-10);
}

TEST_F(Aquitards, CurvesOfHeadDependentPoints) {
  const int zone = aquitard_add_zone(1, square(0, 0, 10, "Z"));
  const int m = pair_point(kMres, zone, {5, 5}, {{10, 1}, {20, 2}, {40, 4}});
  const int h = pair_point(kMfhe, zone, {5, 5}, {{3.5, -1}});
  ASSERT_GT(m, 0);
  ASSERT_GT(h, 0);
  // Between pairs the curve is linear in the head: 1.5 lies halfway between heads 1 and 2 and
  // gives 15, and 3 lies halfway between 2 and 4 and gives 30. Below the first head and above the
  // last the end values hold, so 0 gives 10 and 9 gives 40.
  const struct {
    double head, value;
  } cases[] = {{0, 10}, {1, 10}, {1.5, 15}, {2, 20}, {3, 30}, {4, 40}, {9, 40}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(aquitard_mres_curve(m, c.head), c.value) << c.head;
  // A single pair has nothing to interpolate, so its value holds at every head.
  for (double head : {-5.0, -1.0, 0.0, 100.0}) EXPECT_DOUBLE_EQ(aquitard_mhead_curve(h, head), 3.5);
}

TEST_F(Aquitards, HeadDependentFitsUseTheCurvesAtTheCurrentHead) {
  // Without a solution the head is 0: the first values of the curves.
  const int zone = aquitard_add_zone(1, square(-20, -20, 40, "Z"));
  // Head 0 lies below the first head of each curve, so the fit sees plain values of 10 and 30 here
  // and 2 for the fixed head.
  pair_point(kMres, zone, {0, 0}, {{10, 1}, {20, 2}});
  pair_point(kMres, zone, {0, 10}, {{30, 1}});
  pair_point(kMfhe, zone, {0, 0}, {{2, 5}});
  EXPECT_EQ(fit(0), 0);
  EXPECT_NEAR(aquitard_mresistance(1, 1, {0, 0}), 10.0, 1e-10);
  EXPECT_NEAR(aquitard_mresistance(1, 1, {0, 10}), 30.0, 1e-10);
  // Halfway between the two points the distance terms cancel, leaving the constant (10 + 30)/2.
  EXPECT_NEAR(aquitard_mresistance(1, 1, {0, 5}), 20.0, 1e-10);
  EXPECT_NEAR(aquitard_mhead(1, 1, {7, 7}), 2.0, 1e-10);
}

// Two points of one list at the same position would give two identical rows in the fit's system,
// which then has no unique solution. The check is therefore made per list, and the same position
// is accepted at place 2.
TEST_F(Aquitards, PointsThatCannotBeFittedAreRefused) {
  const int zone = aquitard_add_zone(1, square(0, 0, 10, "Z"));
  EXPECT_GT(point(kRres, 1, zone, {1, 1}, 5.0), 0);
  // Empties the output collected so far, so that the next comparison sees the refusal's message
  // alone.
  core_output_take();
  EXPECT_EQ(point(kRres, 1, zone, {1, 1}, 6.0), 0);
  EXPECT_EQ(core_output_take(), "+++DATA POINT COINCIDES WITH DATA POINT NR      1; LAST ENTRY VOID +++\n");
  EXPECT_GT(point(kRres, 2, zone, {1, 1}, 6.0), 0);  // another list
  EXPECT_EQ(pair_point(kMres, zone, {2, 2}, {}), 0);
  EXPECT_EQ(core_output_take(), "+++NO PAIRS WERE ENTERED; LAST ENTRY VOID +++\n");
  EXPECT_EQ(point(kRres, 1, 7, {3, 3}, 1.0), 0);  // no such zone
  // Only the two accepted points count: a refusal takes up no slot.
  EXPECT_EQ(aquitard_data_count(), 2);
  EXPECT_EQ(aquitard_mres_total(), 0);
}

TEST_F(Aquitards, TablesCheckTheirCapacities) {
  const int p = square(0, 0, 10, "Z");
  // Zones may share a polygon, so one square is enough to fill the whole zone table.
  for (int g = 1; g <= kAtarMaxZones; ++g) ASSERT_EQ(aquitard_add_zone(1, p), g);
  core_output_take();
  EXPECT_EQ(aquitard_add_zone(1, p), 0);
  EXPECT_EQ(core_output_take(), "+++MAXIMUM NUMBER OF CONTOURS  300 EXCEEDED+++\n");
  double values[kAtarPairSlots], heads[kAtarPairSlots];
  for (int k = 0; k < kAtarPairSlots; ++k) {
    values[k] = k;
    heads[k] = k;
  }
  // Filling all but one pair slot lets the next point, with two pairs, fail on the pairs alone
  // while point slots are still plentiful. The fixed head curves have their own slots, which stay
  // untouched.
  ASSERT_GT(aquitard_store_point(kMres, 1, 1, 1, {0, 0}, 0, 0, values, heads, kAtarPairSlots - 1, nullptr), 0);
  EXPECT_EQ(aquitard_pair_room(kMres), 1);
  EXPECT_EQ(aquitard_store_point(kMres, 1, 1, 1, {1, 0}, 0, 0, values, heads, 2, nullptr), 0);
  EXPECT_EQ(core_output_take(), "+++NUMBER OF PAIRS EXCEEDS MAX. (5000); LAST ENTRY VOID +++\n");
  EXPECT_EQ(aquitard_pair_room(kMfhe), kAtarPairSlots);
  // The MRES point above is number 1, so the loop starts at 2. 1 + i % 300 stays within zones 1 to
  // 300, and the differing x keeps the points from coinciding. Most lie outside the square, which
  // the store does not check.
  for (int i = 2; i <= kAtarMaxPoints; ++i) ASSERT_EQ(point(kFhea, 1, 1 + i % 300, {double(i), 0}, 1.0), i);
  // A position not used before, so that the refusal can only come from the full table.
  EXPECT_EQ(point(kFhea, 1, 1, {-1, 0}, 1.0), 0);
  EXPECT_EQ(core_output_take(), "+++NUMBER OF DATA POINTS EXCEEDS MAX. (1000); LAST ENTRY VOID +++\n");
  EXPECT_EQ(aquitard_data_count(), kAtarMaxPoints);
}

// Each zone has a single point and so a flat surface, which makes the value show which zone
// answered.
TEST_F(Aquitards, LookUpsChooseTheSmallestZoneAndAnswerZeroElsewhere) {
  const int big = aquitard_add_zone(1, square(0, 0, 100, "BIG"));
  const int small = aquitard_add_zone(1, square(40, 40, 10, "SMALL"));
  const int twin = aquitard_add_zone(1, square(40, 40, 10, "TWIN"));
  point(kRres, 1, big, {10, 10}, 5.0);
  point(kRres, 1, small, {45, 45}, 7.0);
  point(kRres, 1, twin, {44, 44}, 9.0);
  EXPECT_EQ(fit(), 0);
  // The point lies in all three zones. The small one beats the big one, and of the two equal
  // squares the one entered first wins, giving 7 and not 9.
  EXPECT_NEAR(aquitard_resistance(1, 1, {45, 45}), 7.0, 1e-12);
  EXPECT_NEAR(aquitard_resistance(1, 1, {20, 20}), 5.0, 1e-12);
  EXPECT_EQ(aquitard_resistance(1, 1, {200, 20}), 0.0);
  // Repeated after a look-up outside every zone: the miss must not change the next answer.
  EXPECT_NEAR(aquitard_resistance(1, 1, {45, 45}), 7.0, 1e-12);
  EXPECT_EQ(aquitard_resistance(1, 2, {45, 45}), 0.0);  // the bottom has no data
  EXPECT_EQ(aquitard_resistance(2, 2, {45, 45}), 0.0);  // nor layer 2
  // LRES: boundary B - 1 must be a boundary in use.
  point(kLres, 1, big, {10, 10}, 50.0);
  EXPECT_EQ(fit(), 0);
  EXPECT_NEAR(aquitard_leakage(1, 2, {10, 10}), 50.0, 1e-12);
  EXPECT_EQ(aquitard_leakage(1, 1, {10, 10}), 0.0);
  EXPECT_EQ(aquitard_leakage(1, 3, {10, 10}), 0.0);
}

TEST_F(Aquitards, SinglePrecisionLookUpsOfAnEmptyStore) {
  EXPECT_EQ(aquitard_resistance_sp(1, 1, {0, 0}), 0.0f);
  EXPECT_EQ(aquitard_leakage_sp(1, 2, {0, 0}), 0.0f);
  EXPECT_EQ(aquitard_head_sp(1, 1, {0, 0}), 0.0f);
  EXPECT_TRUE(aquitard_no_zones());
}

TEST_F(Aquitards, FitMessagesAndListsWithoutNewPoints) {
  const int zone = aquitard_add_zone(1, square(-10, -10, 40, "Z"));
  // A zone without points adds no system: the messages below name only the list that has data.
  aquitard_add_zone(1, square(100, 100, 5, "EMPTY"));
  point(kRres, 1, zone, {0, 0}, 1.0);
  point(kRres, 1, zone, {10, 0}, 2.0);
  point(kRres, 1, zone, {0, 10}, 3.0);
  core_output_take();
  EXPECT_EQ(fit(), 0);
  // Three points and the list's constant make four equations.
  EXPECT_EQ(core_output_take(), "solving for rresistivity data points;      4 equations\n   0 ...\n");
  const double c1 = aquitard_point_coefficient(1);
  // Points older than the start keep their fit; a new FHEA point fits only
  // its own list.
  point(kFhea, 1, zone, {5, 5}, 9.0);
  // Plants a value that no fit would produce. If the RRES list were solved again, 123 would be
  // overwritten.
  aquitard_set_fit(1, 123.0, aquitard_point_constant(1));
  EXPECT_EQ(fit(4), 0);
  EXPECT_EQ(core_output_take(), "solving for fixed head data points;      2 equations\n   0 .\n");
  EXPECT_EQ(aquitard_point_coefficient(1), 123.0);
  aquitard_set_fit(1, c1, aquitard_point_constant(1));
  // The equation limit.
  EXPECT_EQ(fit(1, 3), 1);
  EXPECT_NE(core_output_take().find("+++maximum number of aquitard eqs,      3 exceeded+++"), std::string::npos);
}

TEST_F(Aquitards, ResetsAndSettings) {
  aquitard_tolerance() = 0.5;
  aquitard_lkup_set(true);
  aquitard_top_set(false);
  aquitard_set_layer(3);
  aquitard_add_zone(1, 0);
  // Clearing the store drops zones and data but leaves the settings alone; only aquitard_reset()
  // below puts those back to their defaults.
  aquitard_clear_store();
  EXPECT_EQ(aquitard_tolerance(), 0.5);
  EXPECT_TRUE(aquitard_lkup_flag());
  EXPECT_FALSE(aquitard_top_flag());
  EXPECT_EQ(aquitard_get_layer(), 3);
  EXPECT_EQ(aquitard_zone_count(), 0);
  aquitard_reset();
  EXPECT_EQ(aquitard_tolerance(), 1.0e-5);
  EXPECT_FALSE(aquitard_lkup_flag());
  EXPECT_TRUE(aquitard_top_flag());
  EXPECT_EQ(aquitard_get_layer(), -1);
}

TEST_F(Aquitards, FrontEndTransferRoundTrips) {
  const int p = square(0, 0, 10, "Z");
  const int zone = aquitard_add_zone(2, p);
  int32_t label[16];
  const std::string text = "[WELL7]         ";
  // The label travels as 16 integers, one character code each, padded with blanks.
  for (int k = 0; k < 16; ++k) label[k] = text[k];
  const double pv[2] = {5, 6}, ph[2] = {-1, 1};
  ASSERT_TRUE(aquitard_put_point(kRres, 2, 0, 0, zone, {1, 2}, 0.25, 40.0, nullptr, nullptr, 0, label));
  ASSERT_TRUE(aquitard_put_point(kRres, 1, 1, 0, zone, {3, 2}, 0.0, 41.0, nullptr, nullptr, 0, label));
  // For LRES the boundary argument says where the point goes, and the side is passed as 0. On the
  // way back the boundary arrives in the side variable, which is why side is 2 further down.
  ASSERT_TRUE(aquitard_put_point(kLres, 2, 0, 2, zone, {4, 4}, 0.0, 60.0, nullptr, nullptr, 0, label));
  ASSERT_TRUE(aquitard_put_point(kMres, 2, 1, 0, zone, {5, 5}, 0.0, 0.0, pv, ph, 2, label));
  // A head-dependent point without pairs has no curve, so it is refused here as in the store.
  EXPECT_FALSE(aquitard_put_point(kMfhe, 2, 1, 0, zone, {5, 5}, 0.0, 0.0, pv, ph, 0, label));
  EXPECT_EQ(aquitard_rres_total(), 2);
  EXPECT_EQ(aquitard_lres_total(), 1);
  EXPECT_EQ(aquitard_mres_total(), 1);
  EXPECT_EQ(aquitard_mfhe_total(), 0);
  EXPECT_EQ(aquitard_mres_npairs(1), 2);
  EXPECT_EQ(aquifer_layer_count(), 3);  // LRES at the bottom of layer 2

  // The first RRES point is the one of layer 1 (lists by layer and side).
  int layer = 0, side = -1, n = 1, npairs = 0, polygon = 0, length = 0;
  PointDp z;
  double delta = -1, value = 0, values[4], heads[4];
  int32_t back[16];
  // n selects a point within its kind across all lists, not by order of entry: the layer 1 point
  // was put second but comes back first.
  ASSERT_TRUE(aquitard_get_point(kRres, layer, side, n, z, delta, value, values, heads, npairs, polygon, back, length));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(z, PointDp(3, 2));
  EXPECT_EQ(value, 41.0);
  EXPECT_EQ(polygon, p);
  n = 2;
  ASSERT_TRUE(aquitard_get_point(kRres, layer, side, n, z, delta, value, values, heads, npairs, polygon, back, length));
  EXPECT_EQ(layer, 2);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(delta, 0.25);
  EXPECT_EQ(length, 16);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(back[k], text[k]) << k;
  n = 1;
  ASSERT_TRUE(aquitard_get_point(kLres, layer, side, n, z, delta, value, values, heads, npairs, polygon, back, length));
  EXPECT_EQ(layer, 2);
  EXPECT_EQ(side, 2);
  EXPECT_EQ(value, 60.0);
  n = 1;
  ASSERT_TRUE(aquitard_get_point(kMres, layer, side, n, z, delta, value, values, heads, npairs, polygon, back, length));
  EXPECT_EQ(npairs, 2);
  EXPECT_EQ(values[1], 6.0);
  EXPECT_EQ(heads[0], -1.0);
  // Only two RRES points are stored, so a third reports false.
  n = 3;
  EXPECT_FALSE(aquitard_get_point(kRres, layer, side, n, z, delta, value, values, heads, npairs, polygon, back, length));
  EXPECT_EQ(aquitard_max_points(), 1000);
  EXPECT_EQ(aquitard_max_zones(), 300);
  EXPECT_EQ(aquitard_max_polygon_nodes(), 100);
}

// The code 2 adds to RRES and 4 to LRES; the negative code takes the point back. The first flag
// opens a sequence, and a closing call without a point or polygon carries the last flag. No fit is
// called here, so the exact values afterwards show that the sequence fits its own points.
TEST_F(Aquitards, RegistrationAddsFitsAndTakesBackItsPoints) {
  const int a = square(0, 0, 10, "A");
  const int b = square(20, 0, 10, "B");
  aquitard_point_register({1, 1}, 10.0, 1, 1, a, 2, true, false);
  aquitard_point_register({9, 1}, 30.0, 1, 1, a, 2, false, false);
  aquitard_point_register({25, 5}, 70.0, 1, 1, b, 4, false, false);
  aquitard_point_register({}, 0.0, 1, 1, 0, 2, false, true);
  // Two points in polygon A share one zone, so three points make two zones.
  EXPECT_EQ(aquitard_zone_count(), 2);
  EXPECT_EQ(aquitard_rres_total(), 2);
  EXPECT_EQ(aquitard_lres_total(), 1);
  EXPECT_NEAR(aquitard_resistance(1, 1, {1, 1}), 10.0, 1e-10);
  EXPECT_NEAR(aquitard_resistance(1, 1, {9, 1}), 30.0, 1e-10);
  EXPECT_NEAR(aquitard_leakage(1, 2, {25, 5}), 70.0, 1e-10);
  // Taken back in the same sequence, newest first.
  aquitard_point_register({25, 5}, 0.0, 1, 1, b, -4, true, false);
  aquitard_point_register({9, 1}, 0.0, 1, 1, a, -2, false, false);
  aquitard_point_register({1, 1}, 0.0, 1, 1, a, -2, false, false);
  aquitard_point_register({}, 0.0, 1, 1, 0, -2, false, true);
  // The zones made by the registration must go as well as the points, or repeated registrations
  // would fill the zone table.
  EXPECT_EQ(aquitard_data_count(), 0);
  EXPECT_EQ(aquitard_zone_count(), 0);
  EXPECT_EQ(aquitard_rres_total(), 0);
  EXPECT_EQ(aquitard_lres_total(), 0);
}

}  // namespace

namespace {

// These tests feed ATAR command lines to the core and then inspect the store through the same
// functions as above.
class AquitardCommand : public Aquitards {
 protected:

};

TEST_F(AquitardCommand, LeakageDataGoToTheBoundaryOfTheSwitch) {
  square(0, 0, 10, "Z");
  // For layer 2 the lower boundary has the layer's own number. Layers 6 and 1 are the outer cases:
  // each choice points out of the stack, and the point lands on the nearest boundary between two
  // layers, 5 and 1.
  core_run("ATAR\nPOLY Z\nLAYE 6\nLKUP OFF\nLRES\n1 1 10\nLAYE 1\nLKUP ON\nLRES\n2 2 20\nLAYE 2\nLKUP OFF\nLRES\n3 3 30\nRETU\n");
  ASSERT_EQ(aquitard_lres_total(), 3);
  EXPECT_EQ(aquitard_point_side(1), 5);  // layer 6, lower boundary: boundary 5
  EXPECT_EQ(aquitard_point_side(2), 1);  // layer 1, upper boundary: boundary 1
  EXPECT_EQ(aquitard_point_side(3), 2);  // layer 2, lower boundary
  EXPECT_NEAR(aquitard_leakage(2, 3, {3, 3}), 30.0, 1e-10);
}

TEST_F(AquitardCommand, LeakageBelowTheLowestLayerPutsTheNextLayerInUse) {
  square(0, 0, 10, "Z");
  // LKUP is not given, so its reset state, off, sends the data to the lower boundary of layer 2.
  // That boundary needs a layer 3 beneath it.
  core_run("ATAR\nPOLY Z\nLAYE 2\nLRES\n1 1 10\nRETU\n");
  EXPECT_EQ(aquifer_layer_count(), 3);
}

TEST_F(AquitardCommand, LkupWithAnotherWordSwitchesItOffAndReports) {
  // Starts from on, so that the unknown word visibly changes the switch.
  aquitard_lkup_set(true);
  const std::string out = core_run("ATAR\nLKUP MAYBE\nRETU\n");
  EXPECT_FALSE(aquitard_lkup_flag());
  EXPECT_NE(out.find("LRESISTIVITY DATA WILL BE ENTERED AT THE LOWER BOUNDARY OF THE AQUIFER"), std::string::npos);
  EXPECT_NE(out.find("+++ ILLEGAL COMMAND IN AQUITARD +++"), std::string::npos);
}

TEST_F(AquitardCommand, ReturnFitsOnlyNewDataAndSolveRefitsAll) {
  square(0, 0, 10, "Z");
  core_run("ATAR\nPOLY Z\nRRES\n1 1 10\n9 9 30\nRETU\n");
  EXPECT_NEAR(aquitard_resistance(1, 1, {9, 9}), 30.0, 1e-10);
  // Wipes the first point's fit. The wiped constant must survive a RETU without new data and be
  // replaced by SOLV.
  aquitard_set_fit(1, 0.0, 0.0);
  // No new data: RETU fits nothing.
  std::string out = core_run("ATAR\nRETU\n");
  EXPECT_EQ(out.find("solving"), std::string::npos);
  EXPECT_EQ(aquitard_point_constant(1), 0.0);
  out = core_run("ATAR\nSOLV\n");
  EXPECT_NE(out.find("solving for rresistivity data points;      3 equations"), std::string::npos);
  EXPECT_NEAR(aquitard_resistance(1, 1, {1, 1}), 10.0, 1e-10);
}

}  // namespace
