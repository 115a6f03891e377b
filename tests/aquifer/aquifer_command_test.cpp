// The AQUIFER command run through the command loop, and the front end's
// accessors of the aquifer.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "aquifer/aquifer_fixture.h"
#include "doublets/doublets.h"
#include "framework/core_state.h"
#include "given/reference.h"

namespace {

class AquiferCommand : public AquiferTest {};

TEST_F(AquiferCommand, WithoutAPolygonTheValuesAreLayerDefaults) {
  core_run("AQUI\nPERM 5\nTHIC 20\nBASE -3\nPORO 0.25\nLAYE 2\nPERM 7\nRETU\n");
  EXPECT_EQ(aquifer_layer_default(kConductivity, 1), 5.0);
  EXPECT_EQ(aquifer_layer_default(kThickness, 1), 20.0);
  EXPECT_EQ(aquifer_layer_default(kBase, 1), -3.0);
  EXPECT_EQ(aquifer_layer_default(kPorosity, 1), 0.25);
  EXPECT_EQ(aquifer_layer_default(kConductivity, 2), 7.0);
  EXPECT_EQ(aquifer_layer_count(), 2);
  EXPECT_EQ(aquifer_entry_total(), 0);
  EXPECT_EQ(zone_count(), 0);
}

TEST_F(AquiferCommand, ZonesWithSeveralEntriesAndNestedZones) {
  core_run(square_polygon_lines("BIG", 0, 0, 100) + square_polygon_lines("SMALL", 40, 40, 10) +
           "AQUI\nPOLY BIG\nPERM 50 50 2\nTHIC 50 50 20\nPORO 50 50 0.1\n"
           "POLY SMALL\nPERM 45 45 6\nRETU\n");
  EXPECT_EQ(zone_count(), 2);
  EXPECT_EQ(aquifer_entry_total(), 4);
  double k = 0, h = 0, b = 0, n = 0;
  zone_properties(1, {45, 45}, k, h, b, n);
  EXPECT_EQ(k, 6.0);   // the smaller polygon wins
  EXPECT_EQ(h, 20.0);  // inherited from the big zone
  EXPECT_EQ(n, 0.1);
  zone_properties(1, {10, 10}, k, h, b, n);
  EXPECT_EQ(k, 2.0);
  EXPECT_EQ(n, 0.1);  // the porosity belongs to the zone of its polygon
  zone_properties(1, {150, 10}, k, h, b, n);
  EXPECT_EQ(k, 1.0);
  EXPECT_EQ(zone_conductivity(1, {45, 45}), 6.0);
}

TEST_F(AquiferCommand, ChangingTheLayerNeverMovesAnExistingZone) {
  core_run(square_polygon_lines("Z", 0, 0, 10) + "AQUI\nPOLY Z\nPERM 5 5 3\nLAYE 2\nTHIC 5 5 7\nRETU\n");
  ASSERT_EQ(zone_count(), 2);
  EXPECT_EQ(zone_layer(1), 1);
  EXPECT_EQ(zone_layer(2), 2);
  EXPECT_EQ(zone_conductivity(1, {5, 5}), 3.0);
  EXPECT_EQ(zone_thickness(2, {5, 5}), 7.0);
  EXPECT_EQ(zone_thickness(1, {5, 5}), 10.0);
  EXPECT_EQ(layer_get_current(), 2);
}

TEST_F(AquiferCommand, TheZoneLimitCountsExistingZonesAndAResetClearsIt) {
  std::string lines = square_polygon_lines("Z", 0, 0, 10) + "AQUI\nPOLY Z\n";
  // Alternating layers open a zone with every entry.
  for (int k = 0; k < kAquiferMaxZones; ++k) lines += "LAYE " + std::to_string(1 + k % 2) + "\nPERM 5 5 2\n";
  // Many more selections than zones are no limit.
  for (int k = 0; k < 10; ++k) lines += "POLY Z\n";
  lines += "LAYE 3\nPERM 5 5 2\nPOLY Z\n";
  std::string out = core_run(lines + "RETU\n");
  EXPECT_EQ(zone_count(), kAquiferMaxZones);
  EXPECT_EQ(aquifer_entry_total(), kAquiferMaxZones);
  size_t first = out.find("+++MAXIMUM NUMBER OF CONTOURS  300 EXCEEDED+++");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find("+++MAXIMUM NUMBER OF CONTOURS  300 EXCEEDED+++", first + 1), std::string::npos);
  // The reset leaves one layer in use (no element stands below it) and
  // makes it the module's layer: the next zone is one of layer 1.
  out = core_run("AQUI\nRESE\nYES\nPOLY Z\nPERM 5 5 4\nRETU\n");
  EXPECT_EQ(out.find("CONTOURS"), std::string::npos);
  EXPECT_EQ(aquifer_layer_count(), 1);
  EXPECT_EQ(layer_get_current(), 1);
  EXPECT_EQ(zone_count(), 1);
  EXPECT_EQ(zone_layer(1), 1);
  EXPECT_EQ(zone_conductivity(1, {5, 5}), 4.0);
}

// A zone's polygon counts its sides once for every zone it bounds; the
// sides of all zones are what a solution file holds, at most 5000.  The
// zone that would pass them is refused when its entry opens it, and the
// entry is void.
TEST_F(AquiferCommand, TheZoneThatPassesTheSideLimitIsRefusedAtItsEntry) {
  std::vector<PointDp> circle;
  for (int i = 0; i < 100; ++i) circle.push_back(std::polar(20.0, 2.0 * M_PI * i / 100));
  polygon(circle, "C");
  std::string lines = "AQUI\nAUTO OFF\n";
  for (int l = 6; l >= 1; --l) lines += "LAYE " + std::to_string(l) + "\nBASE " + std::to_string(-20 * (l - 1)) + "\n";
  // Alternating layers open a zone with every entry: fifty of 100 sides.
  lines += "POLY C\n";
  for (int k = 0; k < 51; ++k) lines += "LAYE " + std::to_string(1 + k % 6) + "\nPERM 0 0 " + std::to_string(k + 1) + "\n";
  const std::string out = core_run(lines + "RETU\n");
  EXPECT_EQ(occurrences(out, "+++THE MAXIMUM NUMBER OF SIDES, 5000 HAS BEEN EXCEEDED; THE ENTRY IS VOID+++"), 1) << out;
  EXPECT_EQ(zone_count(), 50);
  EXPECT_EQ(zone_side_total(), 5000);
  EXPECT_EQ(aquifer_entry_total(), 50);
}

// Zone boundaries with more sides than the doublet table holds: the
// doublets stop where the table is full, said once for the zone whose
// boundary they stop on (with its polygon), not once for every side left.
TEST_F(AquiferCommand, DoubletsPastTheirTableAreReportedOnceNamingTheZone) {
  // Thirty-one zones of 100 sides, one per polygon, over the six layers;
  // the doublets go layer by layer: layers 1 to 5 take 2600, layer 6 the
  // zones 6, 12, 18, 24 and, full after 400 more, zone 30.
  std::string lines;
  for (int n = 0; n < 31; ++n) {
    std::vector<PointDp> circle;
    for (int i = 0; i < 100; ++i) circle.push_back(PointDp(100.0 * n, 0.0) + std::polar(20.0, 2.0 * M_PI * i / 100));
    polygon(circle, "z" + std::to_string(n));
  }
  lines = "AQUI\nAUTO ON\n";
  for (int l = 6; l >= 1; --l) lines += "LAYE " + std::to_string(l) + "\nBASE " + std::to_string(-20 * (l - 1)) + "\n";
  for (int n = 0; n < 31; ++n)
    lines += "LAYE " + std::to_string(1 + n % 6) + "\nPOLY z" + std::to_string(n) + "\nPERM " + std::to_string(100 * n) +
             " 0 5\n";
  const std::string out = core_run(lines + "RETU\n");
  EXPECT_EQ(doublet_count(), kDoubletCapacity);
  // One message of three lines, framed once: nothing else.
  EXPECT_EQ(occurrences(out, "+++"), 2) << out;
  EXPECT_NE(out.find("+++MAXIMUM NUMBER OF DOUBLETS, 3000, REACHED ON AQUIFER ZONE  30;\n"
                     "THE OTHER SIDES OF ITS POLYGON z29\n"
                     "AND THE LATER ZONES HAVE NO DOUBLETS+++\n"),
            std::string::npos)
      << out;
}

TEST_F(AquiferCommand, SystemBaseMovesTheStackEveryReturn) {
  core_run("AQUI\nLAYE 3\nSYSB -100\nRETU\n");
  EXPECT_EQ(aquifer_layer_default(kBase, 1), -78.0);
  EXPECT_EQ(aquifer_layer_default(kBase, 2), -89.0);
  EXPECT_EQ(aquifer_layer_default(kBase, 3), -100.0);
  core_run("AQUI\nRETU\n");
  EXPECT_EQ(aquifer_layer_default(kBase, 3), -100.0);
  EXPECT_EQ(aquifer_layer_default(kBase, 1), -78.0);
}

TEST_F(AquiferCommand, MeasuredHeadsAreFittedOnReturn) {
  const std::string out =
      core_run(square_polygon_lines("Z", 0, 0, 20) + "AQUI\nPOLY Z\nMHEA\n5 5 1\n15 5 3 [EAST]\nRETU\n");
  EXPECT_NE(out.find("solving for measured head data points;      3 equations"), std::string::npos);
  ASSERT_EQ(mhead_count(), 2);
  EXPECT_NEAR(mhead_group_constant(1), 2.0, 1e-12);
  EXPECT_NEAR(mhead_coefficient(1), 0.1, 1e-12);
  EXPECT_NEAR(mhead_coefficient(2), -0.1, 1e-12);
  EXPECT_NEAR(mhead_surface(1, {5, 5}), 1.0, 1e-12);
  EXPECT_NEAR(mhead_surface(1, {15, 5}), 3.0, 1e-12);
}

TEST_F(AquiferCommand, AnEmptyMeasuredHeadGroupIsRemovedAndTheCommandCarriedOut) {
  const std::string out = core_run(square_polygon_lines("Z", 0, 0, 20) + "AQUI\nPOLY Z\nMHEA\nRETU\nLAYE 4\n");
  EXPECT_NE(out.find("+++NO POINTS WERE ENTERED, PROCESSING ABORTED+++"), std::string::npos);
  EXPECT_EQ(mhead_group_count(), 0);
  // RETU left the module: LAYE 4 went to the main menu, whose LAYE keeps
  // to the layers in use (the module's LAYE would have added layers).
  EXPECT_NE(out.find("+++YOU ARE ATTEMPTING TO SET THE NUMBER OF LAYERS BEYOND THE NUMBER"), std::string::npos);
  EXPECT_EQ(aquifer_layer_count(), 1);
}

// The module's reset takes the zones and their entries; the measured heads
// stand on the polygon (or the whole layer) and stay until a solution file
// is read or the polygons are reset.  The reset of the whole model empties
// them with everything else.
TEST_F(AquiferCommand, ResetOfTheModuleKeepsTheMeasuredHeadsAndTheModelsResetClearsThem) {
  core_run(square_polygon_lines("Z", 0, 0, 20) + "AQUI\nPOLY Z\nPERM 5 5 3\nMHEA\n5 5 1\nGLOB\nMHEA\n30 30 2\nRETU\n");
  ASSERT_EQ(mhead_count(), 2);
  ASSERT_EQ(mhead_group_count(), 2);
  ASSERT_EQ(zone_count(), 1);
  core_run("AQUI\nRESE\nY\nRETU\n");
  EXPECT_EQ(zone_count(), 0);
  EXPECT_EQ(mhead_count(), 2);
  EXPECT_EQ(mhead_group_count(), 2);
  // After the reset MHEA needs a polygon again.
  EXPECT_NE(core_run("AQUI\nMHEA\nRETU\n").find("+++PLEASE ENTER A POLYGON FIRST"), std::string::npos);
  core_run("RESE\nY\n");
  EXPECT_EQ(mhead_count(), 0);
  EXPECT_EQ(mhead_group_count(), 0);
}

TEST_F(AquiferCommand, FrontEndAccessorsRoundTrip) {
  ASSERT_TRUE(aquifer_put_layer_values(3, -20.5, 2.5, 7.0, 0.15));
  EXPECT_EQ(aquifer_layer_count(), 3);
  double base = 0, k = 0, h = 0, n = 0;
  aquifer_get_layer_values(3, base, k, h, n);
  EXPECT_EQ(base, -20.5);
  EXPECT_EQ(k, 2.5);
  EXPECT_EQ(h, 7.0);
  EXPECT_EQ(n, 0.15);
  EXPECT_FALSE(aquifer_put_layer_values(2, 0, 0.0, 7.0, 0.1));
  aquifer_get_layer_values(2, base, k, h, n);
  EXPECT_EQ(k, 1.0);

  const int p = square(0, 0, 10, "Z");
  const int z = aquifer_add_zone(2, p);
  ASSERT_EQ(z, 1);
  EXPECT_EQ(aquifer_put_entry(kThickness, 2, z, 4.5, {3, 4}), 1);
  EXPECT_EQ(aquifer_put_entry(7, 2, z, 1.0, {3, 4}), 2);  // stored, not filed
  EXPECT_EQ(aquifer_entry_total(), 2);
  int kind = 0, layer = 0, polygon = 0;
  double value = 0;
  PointDp point;
  aquifer_get_entry(kind, layer, polygon, 1, value, point);
  EXPECT_EQ(kind, kThickness);
  EXPECT_EQ(layer, 2);
  EXPECT_EQ(polygon, p);
  EXPECT_EQ(value, 4.5);
  EXPECT_EQ(point, PointDp(3, 4));
  EXPECT_EQ(aquifer_get_entry_point(1), PointDp(3, 4));
  EXPECT_EQ(aquifer_get_entry_layer(2), 2);
  EXPECT_EQ(aquifer_get_entry_polygon(2), p);
  EXPECT_EQ(aquifer_kind_layer_count(kThickness, 2), 1);
  EXPECT_EQ(aquifer_max_entries(), 4000);
  EXPECT_EQ(aquifer_max_zones(), 300);
  EXPECT_EQ(aquifer_max_sides(), 5000);
  bool error = true;
  aquifer_check_boundaries(false, 0.0, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(zone_thickness(2, {5, 5}), 4.5);

  ref_point_put_front(2, 12.3, {100.25, -7.5});
  double head = 0;
  ref_point_get_front(2, head, point);
  EXPECT_EQ(head, static_cast<double>(12.3f));
  EXPECT_EQ(point, PointDp(100.25, -7.5));
  EXPECT_EQ(ref_head_get(2), 12.3f);
  aquifer_points_set_layer(0);
  EXPECT_EQ(aquifer_points_get_layer(), 0);
  aquifer_set_layer(5);
  EXPECT_EQ(aquifer_get_layer(), 5);
}

TEST_F(AquiferCommand, FrontEndBoundaryCheckReportsANegativeBoundary) {
  ASSERT_TRUE(aquifer_put_layer_values(1, 0.0, 1.0, 10.0, 0.3));
  ASSERT_TRUE(aquifer_put_layer_values(2, -5.0, 1.0, 10.0, 0.3));
  core_output_take();
  bool error = false;
  aquifer_check_boundaries(false, 0.0, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(core_output_take(),
            "NEGATIVE THICKNESS OF SEPARATING BOUNDARY FOUND BETWEEN\n"
            "AQUIFER    1 WITH BASE AT   0.00000E+00 AND\n"
            "AQUIFER    2 WITH BASE AT  -5.00000E+00 AND THICKNESS   1.00000E+01\n");
  EXPECT_EQ(aquifer_boundary_thickness(1), 1.0);
}

}  // namespace
