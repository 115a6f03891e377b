// Aquifer layers, property zones, the look-up rules and the conversions
// between head and discharge potential.
#include <cmath>
#include <string>

#include "aquifer/aquifer_fixture.h"

namespace {

// Builds small aquifers directly through the library calls and compares the values read back with
// figures worked out by hand. A test that needs zones draws polygons, hangs zones with their
// entries on them through zone(), then calls finish() once before the first look-up. Layers,
// polygons, zones and console text are shared global state, so the order of calls within a test
// matters. Many checks use exact equality, because the values are stored and returned without
// arithmetic.
class Zones : public AquiferTest {
 protected:
  // A zone on polygon p in layer 1 with entries (kind, value) at the
  // polygon's vertex mean.
  static int zone(int p, std::initializer_list<std::pair<int, double>> entries, int layer = 1) {
    // Zones are numbered from 1 in the order they are added, which the nesting test relies on when
    // it asks for zone_parent(2).
    const int z = aquifer_add_zone(layer, p);
    for (auto [kind, value] : entries) aquifer_put_entry(kind, layer, z, value, bn_vertex_average(p));
    return z;
  }
  // Call this after the last zone and entry of a test: both the entry lists and the nesting are
  // built from what is in the tables at that moment.
  static void finish() {
    zone_rebuild_entry_lists();
    zone_build_hierarchy();
  }
};

TEST_F(Zones, ResetRestoresTheLayerDefaults) {
  EXPECT_EQ(aquifer_layer_count(), 1);
  EXPECT_EQ(aquifer_max_layers(), 6);
  for (int l = 1; l <= 6; ++l) {
    EXPECT_EQ(aquifer_layer_default(kConductivity, l), 1.0);
    EXPECT_EQ(aquifer_layer_default(kThickness, l), 10.0);
    // Each layer is 10 thick with a boundary of 1 above the next, so bases fall by 11: 0, -11,
    // -22, down to -55 for layer 6.
    EXPECT_EQ(aquifer_layer_default(kBase, l), -11.0 * (l - 1));
    EXPECT_EQ(aquifer_layer_default(kPorosity, l), 0.3);
    // Boundaries lie between layers, so six layers have only five of them.
    if (l < 6) {
      EXPECT_EQ(aquifer_boundary_thickness(l), 1.0);
    }
  }
  // This is the single-precision 0.3 widened to double. The layer porosity above is the double
  // 0.3, and an exact comparison tells the two apart.
  EXPECT_EQ(aquifer_boundary_porosity_default(), 0.30000001192092896);
  EXPECT_EQ(zone_tolerance(), 1.0e-5);
  EXPECT_EQ(aquifer_points_get_layer(), -1);
}

// With layer 2 cut to 5, stacking starts from base 0 of layer 1: 0 - 1 - 5 = -6, then -6 - 1 - 10
// = -17, and three more steps of 11 bring layer 6 to -50. Changing a thickness alone does not move
// the bases; the stacking call does.
TEST_F(Zones, StackedBasesFollowThicknessesAndBoundaries) {
  ASSERT_TRUE(aquifer_set_layer_default(kThickness, 2, 5.0));
  aquifer_stack_bases();
  EXPECT_EQ(aquifer_layer_default(kBase, 2), -6.0);
  EXPECT_EQ(aquifer_layer_default(kBase, 3), -17.0);
  EXPECT_EQ(aquifer_layer_base(6), -50.0f);
}

TEST_F(Zones, PotentialAndHeadAtKnownValues) {
  struct Case {
    double head, k, h, b, potential;
  } cases[] = {
      {5, 1, 10, 0, 12.5},                // unconfined: 0.5 k h^2
      {15, 1, 10, 0, 100},                // confined: k H (h - H/2)
      {10, 1, 10, 0, 50},                 // at the top: the critical potential
      {-1, 1, 10, 0, 0},                  // dry
      {1, 2, 4, -3, 16},                  // h = 4 = H
      {0, 2, 4, -3, 9},                   // unconfined 0.5 * 2 * 3^2
      {7, 2, 4, -3, 2 * 4 * (10 - 2.0)},  // confined
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(aquifer_potential_of_head(c.head, c.k, c.h, c.b), c.potential) << c.head;
    // Mind the argument order: the _r4 functions take the base before the thickness, the
    // double-precision ones the thickness before the base.
    EXPECT_FLOAT_EQ(zone_potential_of_head_r4(static_cast<float>(c.head), static_cast<float>(c.k),
                                              static_cast<float>(c.b), static_cast<float>(c.h)),
                    static_cast<float>(c.potential));
    // Each head at or below the base has potential 0, so the way back cannot recover it and gives
    // the base: head -1 over base 0 returns as 0.
    const double back = c.potential > 0 ? c.head : c.b;
    EXPECT_NEAR(aquifer_head_of_potential(c.potential, c.k, c.h, c.b), back, 1e-12) << c.head;
    EXPECT_NEAR(zone_head_of_potential_r4(static_cast<float>(c.potential), static_cast<float>(c.k),
                                          static_cast<float>(c.b), static_cast<float>(c.h)),
                back, 1e-5);
  }
  EXPECT_EQ(aquifer_head_of_potential(-1.0, 1, 10, 0), 0.0);
}

// The sweep runs from 5 below the base (-4) to two thicknesses above the top (8), so it passes
// through dry, unconfined and confined states and across both changes of formula.
TEST_F(Zones, HeadPotentialRoundTripsInEveryState) {
  const double k = 3.5, h = 12.0, b = -4.0;
  for (double head = b - 5.0; head <= b + 3 * h; head += 0.37) {
    const double phi = aquifer_potential_of_head(head, k, h, b);
    const double back = aquifer_head_of_potential(phi, k, h, b);
    if (head <= b)
      EXPECT_EQ(back, b) << "dry " << head;
    else
      EXPECT_NEAR(back, head, 1e-12 * (1 + std::abs(head))) << head;
    // And the other way from the potential.
    if (phi > 0) {
      // The tolerance is relative to phi and would shrink to nothing at 0, hence the condition.
      EXPECT_NEAR(aquifer_potential_of_head(back, k, h, b), phi, 1e-9 * phi);
    }
  }
}

// Transmissivity is k times the wetted part of the layer, at most its full thickness. With k 2,
// thickness 4 and base 1, head 10 gives 2 * 4 = 8, head 3 gives 2 * (3 - 1) = 4, and head 0 lies
// under the base and gives 0.
TEST_F(Zones, TransmissivityBySaturatedThickness) {
  EXPECT_EQ(aquifer_transmissivity(10, 2, 4, 1), 8.0);
  EXPECT_EQ(aquifer_transmissivity(3, 2, 4, 1), 4.0);
  EXPECT_EQ(aquifer_transmissivity(0, 2, 4, 1), 0.0);
  EXPECT_EQ(zone_transmissivity_r4(3, 2, 1, 4), 4.0f);
  EXPECT_EQ(zone_transmissivity(1, PointDp(0, 0), 25.0), 10.0);
  EXPECT_EQ(zone_transmissivity_sp(1, 5.0f, PointSp(0, 0)), 5.0f);
}

// Only conductivity and thickness must be positive, as the head conversion divides by them; a
// negative base and a zero porosity are accepted. A refused default leaves the old value in place,
// and a refused zone entry returns 0 and is not counted.
TEST_F(Zones, ZeroConductivityOrThicknessIsRefusedAtEntry) {
  EXPECT_FALSE(aquifer_set_layer_default(kConductivity, 1, 0.0));
  EXPECT_FALSE(aquifer_set_layer_default(kThickness, 2, -3.0));
  EXPECT_TRUE(aquifer_set_layer_default(kBase, 2, -3.0));
  EXPECT_TRUE(aquifer_set_layer_default(kPorosity, 2, 0.0));
  EXPECT_EQ(aquifer_layer_default(kConductivity, 1), 1.0);
  EXPECT_EQ(aquifer_layer_default(kThickness, 2), 10.0);
  const int z = aquifer_add_zone(1, square(0, 0, 1, "Z"));
  EXPECT_EQ(aquifer_put_entry(kThickness, 1, z, 0.0, {0.5, 0.5}), 0);
  EXPECT_EQ(aquifer_put_entry(kConductivity, 1, z, -1.0, {0.5, 0.5}), 0);
  EXPECT_EQ(aquifer_entry_total(), 0);
  const std::string out = core_output_take();
  EXPECT_NE(out.find("+++CONDUCTIVITY AND THICKNESS MUST BE GREATER THAN ZERO; THE ENTRY IS VOID+++"),
            std::string::npos);
}

// The double-precision conversion answers with the base, here 2, and a message naming the property
// that is zero.
TEST_F(Zones, HeadConversionWithZeroPropertiesStopsWithItsMessage) {
  EXPECT_EQ(aquifer_head_of_potential(1.0, 0.0, 10.0, 2.0), 2.0);
  EXPECT_NE(core_output_take().find("hydraulic conductivity is zero"), std::string::npos);
  headless_console().reset_session();
  EXPECT_EQ(aquifer_head_of_potential(1.0, 1.0, 0.0, 2.0), 2.0);
  EXPECT_NE(core_output_take().find("thickness is zero"), std::string::npos);
  headless_console().reset_session();
  // The single-precision formula does not stop and gives no NaN.
  EXPECT_EQ(zone_head_of_potential_r4(1.0f, 0.0f, 2.0f, 10.0f), 2.0f);
}

TEST_F(Zones, TheSmallerOfNestedZonesWins) {
  const int big = square(0, 0, 100, "BIG");
  const int small = square(40, 40, 10, "SMALL");
  zone(big, {{kConductivity, 2.0}});
  zone(small, {{kConductivity, 5.0}});
  finish();
  EXPECT_EQ(zone_conductivity(1, {45, 45}), 5.0);
  EXPECT_EQ(zone_conductivity(1, {10, 10}), 2.0);
  EXPECT_EQ(zone_conductivity(1, {200, 10}), 1.0);
  EXPECT_EQ(zone_conductivity_sp(1, {45, 45}), 5.0f);
  double k = 0, h = 0, b = 0, n = 0;
  zone_properties(1, {45, 45}, k, h, b, n);
  EXPECT_EQ(k, 5.0);
  // Zones of another layer do not count.
  EXPECT_EQ(zone_conductivity(2, {45, 45}), 1.0);
  // Nesting is recorded as parent and level: the outermost zone has parent 0 and level 1, a zone
  // directly inside it level 2.
  EXPECT_EQ(zone_parent(2), 1);
  EXPECT_EQ(zone_level(2), 2);
  EXPECT_EQ(zone_parent(1), 0);
  EXPECT_EQ(zone_level(1), 1);
  EXPECT_EQ(zone_max_level(), 2);
  EXPECT_EQ(zone_side_total(), 8);
}

// Equal areas leave no smaller zone, so the order of definition decides, and all properties come
// from that same winner.
TEST_F(Zones, OfZonesWithEqualAreasTheFirstWins) {
  zone(square(40, 40, 10, "FIRST"), {{kConductivity, 5.0}, {kPorosity, 0.2}});
  zone(square(40, 40, 10, "SECOND"), {{kConductivity, 7.0}, {kPorosity, 0.1}});
  finish();
  EXPECT_EQ(zone_conductivity(1, {45, 45}), 5.0);
  double k = 0, h = 0, b = 0, n = 0;
  zone_properties(1, {45, 45}, k, h, b, n);
  EXPECT_EQ(k, 5.0);
  EXPECT_EQ(n, 0.2);
}

// Two look-up rules differ here. zone_properties takes the later of two entries of one kind in a
// zone (30) and lets an inner zone inherit what it lacks, while zone_thickness takes the first
// entry found (20). zone_top follows the former.
TEST_F(Zones, ZoneRuleInheritsAndEntryRuleTakesTheFirstEntry) {
  const int outer = square(0, 0, 100, "OUT");
  const int inner = square(20, 20, 10, "IN");
  zone(outer, {{kThickness, 20.0}, {kThickness, 30.0}});
  zone(inner, {{kConductivity, 4.0}});
  finish();
  double k = 0, h = 0, b = 0, n = 0;
  zone_properties(1, {25, 25}, k, h, b, n);
  EXPECT_EQ(k, 4.0);
  EXPECT_EQ(h, 30.0);  // the outer zone's value, inherited
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(n, 0.3);
  EXPECT_EQ(zone_thickness(1, {25, 25}), 20.0);  // the first thickness entry
  zone_properties(1, {50, 50}, k, h, b, n);
  EXPECT_EQ(h, 30.0);
  EXPECT_EQ(k, 1.0);
  EXPECT_EQ(zone_top(1, {25, 25}), 30.0);
  float bs = 0, ks = 0, hs = 0, ns = 0;
  // The single-precision version returns base, conductivity, thickness, porosity, an order unlike
  // the k, h, b, n of zone_properties; swapped arguments would still compile.
  zone_properties_sp(1, {25, 25}, bs, ks, hs, ns);
  EXPECT_EQ(bs, 0.0f);
  EXPECT_EQ(ks, 4.0f);
  EXPECT_EQ(hs, 30.0f);
  EXPECT_EQ(ns, 0.3f);
}

TEST_F(Zones, ConversionsUseTheZoneProperties) {
  const int p = square(0, 0, 10, "Z");
  zone(p, {{kConductivity, 2.0}, {kThickness, 4.0}, {kBase, -3.0}});
  finish();
  const PointDp in(5, 5), out(50, 50);
  // Head 7 stands 10 above the base of -3, beyond the thickness of 4, so the flow is confined: 2 *
  // 4 * (10 - 4 / 2) = 64.
  EXPECT_DOUBLE_EQ(zone_potential_of_head(1, 7.0, in), 64.0);
  EXPECT_DOUBLE_EQ(zone_head_of_potential(1, 64.0, in), 7.0);
  EXPECT_DOUBLE_EQ(zone_potential_of_head(1, 5.0, out), 12.5);
  // Head 0 stands 3 above the base, unconfined: 0.5 * 2 * 3 * 3 = 9.
  EXPECT_FLOAT_EQ(zone_potential_of_head_sp(1, 0.0f, PointSp(5, 5)), 9.0f);
  EXPECT_FLOAT_EQ(zone_head_of_potential_sp(1, 9.0f, PointSp(5, 5)), 0.0f);
  EXPECT_FLOAT_EQ(zone_head_of_potential_sp(1, -1.0f, PointSp(5, 5)), -3.0f);
}

TEST_F(Zones, ThicknessOfLayersAndSeparatingBoundaries) {
  // A negative number selects a separating boundary, a positive one a layer; thickness 1 against
  // 10 shows which was read.
  EXPECT_EQ(zone_thickness_any(-1, {0, 0}), 1.0);
  EXPECT_EQ(zone_thickness_any(-2, {0, 0}), 1.0);
  EXPECT_EQ(zone_thickness_any(1, {0, 0}), 10.0);
  EXPECT_EQ(zone_thickness_any_sp(-3, {0, 0}), 1.0f);
  EXPECT_EQ(zone_porosity_sp(0, {0, 0}), 0.3f);
  EXPECT_EQ(zone_porosity_sp(-2, {0, 0}), 0.3f);
  EXPECT_EQ(zone_porosity(1, {0, 0}), 0.3);
}

TEST_F(Zones, LayerOfAnElevation) {
  // Checking layer 2 also brings it into use. Layer 1 then spans 0 to 10, the boundary -1 to 0 and
  // layer 2 -11 to -1. A boundary is reported as a negative number, and points above or below
  // everything as 0. The shared elevations 0 and -1 go to the aquifer layers, not to the boundary.
  aquifer_check_layer(2);
  const struct {
    float z;
    int layer;
  } cases[] = {{5, 1}, {10.5f, 0}, {-0.5f, -1}, {-5, 2}, {-15, 0}, {0, 1}, {-1, 2}};
  for (const auto& c : cases) EXPECT_EQ(aquifer_layer_of_elevation(3, 4, c.z), c.layer) << c.z;
}

TEST_F(Zones, LayerChecksClampWithTheirMessages) {
  EXPECT_EQ(aquifer_check_layer(0), 1);
  EXPECT_EQ(core_output_take(), "+++layer number must be greater than 1; it is set to 1 now+++\n");
  EXPECT_EQ(aquifer_check_layer(9), 6);
  EXPECT_EQ(core_output_take(), "+++layer number must be less than    7\n   it is set to   6 now+++\n");
  // The check raises the layer count to the clamped number, so a too large layer brings all six
  // into use.
  EXPECT_EQ(aquifer_layer_count(), 6);
  zone_reset();
  EXPECT_EQ(aquifer_check_boundary(6), 5);
  EXPECT_EQ(core_output_take(), "+++seperating boundary number must be less than   6  ;it is set to   5 now+++\n");
  // Unlike the layer check, a boundary number that is too large leaves the count alone.
  EXPECT_EQ(aquifer_layer_count(), 1);
  EXPECT_EQ(aquifer_check_boundary(0), 1);
  EXPECT_EQ(core_output_take(), "+++seperating boundary number must be greater than 1; it is set to 1 now+++\n");
  EXPECT_EQ(aquifer_check_boundary(3), 3);
  EXPECT_EQ(core_output_take(), "");
  // Boundary 3 needs a layer beneath it, so the count becomes 4.
  EXPECT_EQ(aquifer_layer_count(), 4);
  EXPECT_EQ(aquifer_clamp_layer(0), 1);
  EXPECT_EQ(core_output_take(), "+++layer number must be greater than 1; it is set to 1now+++\n");
  EXPECT_EQ(aquifer_clamp_layer(7), 6);
  EXPECT_EQ(core_output_take(), "+++layer number must be less than   7; it is set to   6 now+++\n");
  // aquifer_clamp_layer only limits its argument: it returned 6, yet the count stays 4.
  EXPECT_EQ(aquifer_layer_count(), 4);
}

TEST_F(Zones, SeparatingBoundariesAreCheckedFromTheDefaults) {
  aquifer_check_layer(3);
  EXPECT_EQ(aquifer_compute_boundaries(), 0);
  EXPECT_EQ(aquifer_boundary_thickness(1), 1.0);
  ASSERT_TRUE(aquifer_set_layer_default(kBase, 2, -5.0));
  // The top of layer 2 is now -5 + 10 = 5, above the base 0 of layer 1. The call counts this one
  // misfit and keeps the earlier boundary thickness instead of storing -5.
  EXPECT_EQ(aquifer_compute_boundaries(), 1);
  EXPECT_EQ(aquifer_boundary_thickness(1), 1.0);
  aquifer_shift_bases(-100.0);
  // Only the three layers in use are shifted: -22 - 100 = -122, while layer 4 keeps its -33.
  EXPECT_EQ(aquifer_layer_default(kBase, 3), -122.0);
  EXPECT_EQ(aquifer_layer_default(kBase, 4), -33.0);
}

TEST_F(Zones, CachesFollowChangesOfPolygonsAndAquiferData) {
  const int p = square(0, 0, 10, "Z");
  zone(p, {{kConductivity, 5.0}});
  finish();
  // This look-up outside the polygon matters: it gives the cache an answer that the next steps
  // make stale.
  EXPECT_EQ(zone_conductivity(1, {15, 5}), 1.0);
  // Polygon 1 is replaced by a larger one: the cached answer for (15, 5)
  // must not survive.
  bn_reset();
  // The zone refers to its polygon by number, so the new square must receive the same one.
  // finish() is deliberately not repeated.
  ASSERT_EQ(square(0, 0, 20, "Z"), p);
  EXPECT_EQ(zone_conductivity(1, {15, 5}), 5.0);
  // The water table (dry without a solution: base + 0.01) follows the base.
  EXPECT_FLOAT_EQ(zone_water_table_sp(1, {50, 50}), 0.01f);
  EXPECT_FLOAT_EQ(zone_saturated_thickness_sp(1, {50, 50}), 0.01f);
  ASSERT_TRUE(aquifer_set_layer_default(kBase, 1, 7.0));
  EXPECT_FLOAT_EQ(zone_water_table_sp(1, {50, 50}), 7.01f);
  // The layer of an elevation follows the bases too.
  EXPECT_EQ(aquifer_layer_of_elevation(50, 50, 5), 0);
  ASSERT_TRUE(aquifer_set_layer_default(kBase, 1, 0.0));
  EXPECT_EQ(aquifer_layer_of_elevation(50, 50, 5), 1);
  // A new zone table after a reset is seen at once.
  zone_reset();
  EXPECT_EQ(zone_conductivity(1, {15, 5}), 1.0);
}

TEST_F(Zones, PropertiesOnBothSidesOfAZoneBoundary) {
  const int left = square(0, 0, 10, "LEFT");
  const int right = square(10, 0, 10, "RIGHT");
  const int zl = zone(left, {{kConductivity, 2.0}, {kThickness, 5.0}});
  const int zr = zone(right, {{kConductivity, 3.0}, {kBase, -2.0}});
  finish();
  // Starts as true so that the false expected below must have been written by the call.
  bool off = true;
  double k1 = 0, h1 = 0, b1 = 0, k2 = 0, h2 = 0, b2 = 0, c1 = 0, dc = 0;
  // Side 1 is to the left of the direction of travel. Going up along x = 10 that is LEFT, and
  // properties a zone does not set come from the defaults: b1 = 0 and h2 = 10.
  zone_boundary_properties(1, {10, 2}, {10, 8}, off, k1, h1, b1, k2, h2, b2, c1, dc);
  EXPECT_FALSE(off);
  EXPECT_EQ(k1, 2.0);
  EXPECT_EQ(h1, 5.0);
  EXPECT_EQ(b1, 0.0);
  EXPECT_EQ(k2, 3.0);
  EXPECT_EQ(h2, 10.0);
  EXPECT_EQ(b2, -2.0);
  zone_constant_set(zl, 4.0);
  zone_constant_set(zr, 9.0);
  zone_boundary_properties(1, {10, 2}, {10, 8}, off, k1, h1, b1, k2, h2, b2, c1, dc);
  EXPECT_EQ(c1, 4.0);
  // The jump is side 1 minus side 2: 4 - 9 = -5.
  EXPECT_EQ(dc, -5.0);
  // With this switch off, both the constant and its jump are reported as 0, though the zones still
  // hold theirs.
  mhead_solve_set(false);
  zone_boundary_properties(1, {10, 2}, {10, 8}, off, k1, h1, b1, k2, h2, b2, c1, dc);
  EXPECT_EQ(c1, 0.0);
  EXPECT_EQ(dc, 0.0);
  // A segment on the outer side of one zone: the other side by the entries.
  zone_boundary_properties(1, {0, 8}, {0, 2}, off, k1, h1, b1, k2, h2, b2, c1, dc);
  EXPECT_FALSE(off);
  EXPECT_EQ(k1, 2.0);
  EXPECT_EQ(k2, 1.0);
  // A segment through the interior lies on no zone side, which is what off reports.
  zone_boundary_properties(1, {3, 3}, {6, 6}, off, k1, h1, b1, k2, h2, b2, c1, dc);
  EXPECT_TRUE(off);
}

}  // namespace
