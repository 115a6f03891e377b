// Convection of density points in uniform flow (exact: every step moves a
// point by the velocity times the step), the points that leave the
// aquifer, the listing, and the pathline stops put back afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/units.h"
#include "density/density_fixture.h"
#include "framework/core_state.h"
#include "given/reference.h"
#include "trace/density_convection.h"

namespace {

constexpr int kUnit = 78;

class DensityConvection : public DensityTest {
 protected:
  void SetUp() override {
    DensityTest::SetUp();
    // Uniform flow of 1 along x in a confined layer (k = 1, H = 10, base 0).
    core_run("GIVE\nUNIF 1\nRETU\n");
    // The head falls by 1 / (1 * 10) = 0.1 per unit length towards this point, so upstream of it
    // the head stays above 30 and the layer, with its top at 10, stays confined.
    ref_point_set(1, {1000.0f, 0.0f}, 30.0f);
    core_run("SOLV\n");
  }
  // Takes the expected velocity from the discharge at the point divided by the porosity n there,
  // so the tests hold no porosity of their own.
  static void velocity(double x, double y, double z, double& vx, double& vy) {
    double k, h, b, n, qz;
    zone_properties(1, PointDp(x, y), k, h, b, n);
    vden_discharge_3d(1, x, y, z, vx, vy, qz);
    vx /= n;
    vy /= n;
  }
};

TEST_F(DensityConvection, UniformFlowMovesEachPointByVelocityTimesTime) {
  vden_add_point(1, {0, 0}, 1010, 5, false);
  vden_add_point(1, {100, 50}, 1020, 3, false);
  vden_add_point(1, {-60, 20}, 1030, 15, false);  // above the top: outside
  vden_add_point(1, {-80, 10}, 1030, 4, true);    // switched off: stays
  TraceStopSettings& stops = trace_stop_settings();
  // Sets recognisable values to look for after the run. The variable stops is a reference to the
  // live settings, so the comparison needs the copy in before.
  stops.velocity_on = true;
  stops.velocity = 0.25f;
  stops.time = 7.0f;
  const TraceStopSettings before = stops;
  double vx, vy;
  velocity(0, 0, 5, vx, vy);
  ASSERT_GT(vx, 0.0);
  time_set_current(50.0);
  // Cleared by hand so that the check after the run shows that moving the points asks for a new
  // fit.
  vden_table().needs_fit[0] = false;
  vden_path_listing(1, 50.0, 250.0, 0);
  const VdenTable& t = vden_table();
  // The time runs from 50 to 250, so a point moves 200 times the velocity; the flow is uniform, so
  // the velocity at the first point serves the second as well.
  EXPECT_NEAR(t.x[0], 200 * vx, 1e-5 * 200 * vx);
  EXPECT_NEAR(t.y[0], 200 * vy, 1e-4);
  EXPECT_EQ(t.z[0], 5.0);
  EXPECT_NEAR(t.x[1], 100 + 200 * vx, 1e-5 * 200 * vx);
  EXPECT_FALSE(t.off[0]);
  // The point at z = 15 is switched off and keeps its place; with the one that was off from the
  // start, two of the four remain active.
  EXPECT_TRUE(t.off[2]);
  EXPECT_EQ(t.x[2], -60.0);
  EXPECT_EQ(t.x[3], -80.0);
  EXPECT_EQ(vden_layer_active_points(1), 2);
  EXPECT_EQ(time_get_current_sp(), 250.0f);
  EXPECT_TRUE(t.needs_fit[0]);
  EXPECT_EQ(stops.velocity_on, before.velocity_on);
  EXPECT_EQ(stops.velocity, before.velocity);
  EXPECT_EQ(stops.time_on, before.time_on);
  EXPECT_EQ(stops.time, before.time);
  // Two steps in time move the points as one.
  vden_path_listing(1, 250.0, 400.0, 0);
  // The second run starts where the first ended: 200 + 150 = 350 times the velocity from x = 0.
  EXPECT_NEAR(t.x[0], 350 * vx, 1e-5 * 350 * vx);
}

TEST_F(DensityConvection, TheListingHoldsTheActivePointsAtTheEndTime) {
  vden_add_point(1, {0, 0}, 1010, 5, false);
  vden_add_point(1, {10, 0}, 1020, 5, true);
  // The process number in the name keeps test processes that run side by side off each other's
  // file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tavro_conv_" + std::to_string(::getpid()) + ".txt")).string();
  unit_open(kUnit, path, UnitForm::formatted, UnitStatus::replace);
  vden_path_listing(1, 0.0, 100.0, kUnit);
  unit_close(kUnit);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Removed before the assertions, so a failed one leaves no file behind.
  std::filesystem::remove(path);
  // A heading, one line for the active point and a closing line of one blank; the switched-off
  // point gets no line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "      TIME          X            Y            Z           DENS");
  EXPECT_EQ(lines[1].substr(0, 13), "  1.00000E+02");
  // Columns are 13 wide, so 39 to 64 hold z and the density; x and y are passed over.
  EXPECT_EQ(lines[1].substr(39, 26), "  5.00000E+00  1.01000E+03");
  EXPECT_EQ(lines[2], " ");
}

// With no point to move, the time must still go to 10 and the layer must still be marked for a
// fit.
TEST_F(DensityConvection, ALayerWithEveryPointOffStillAdvancesTheTime) {
  vden_add_point(1, {0, 0}, 1010, 5, true);
  vden_path_listing(1, 0.0, 10.0, 0);
  EXPECT_EQ(vden_table().x[0], 0.0);
  EXPECT_EQ(time_get_current_sp(), 10.0f);
  EXPECT_TRUE(vden_table().needs_fit[0]);
}

}  // namespace
