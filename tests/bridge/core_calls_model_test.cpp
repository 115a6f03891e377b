// A small model sent through the front end's stubs alone, read back through
// them and compared with the core's own routines; then solved by the
// interpreter in mode 0 on command lines of the console program.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "bridge_fixture.h"
#include "curvi/curvi.h"
#include "curvi/strings.h"
#include "density/density.h"
#include "density/density_table.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "numeric/numeric.h"
#include "plot/plot.h"
#include "positions/model_origin.h"
#include "varel/varel.h"
#include "varel/varel_elements.h"
#include "wells/wells.h"

namespace {

const PointDp kSquare[4] = {{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}};

// Sends one polygon "ZONE" (the square above) and returns its number.
int send_square() {
  const std::string key = "ZONE";
  int32_t codes[4];
  for (int i = 0; i < 4; ++i) codes[i] = key[i];
  EXPECT_TRUE(core_bn_add_polygon(kSquare, 4, codes, 4));
  core_poly_update_extents();
  return core_bn_polygon_count();
}

}  // namespace

TEST_F(BridgeTest, AquiferDataSentThroughTheStubsIsTheCoresOwn) {
  // The front end's order: the store emptied (layer defaults too), then the
  // defaults, the polygons, the zones and their entries.
  core_aquifer_points_reset();
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  double base = -1, k = -1, h = -1, n = -1;
  core_aquifer_defaults_get(1, base, k, h, n);
  EXPECT_EQ(base, 0.0);
  EXPECT_EQ(k, 10.0);
  EXPECT_EQ(h, 20.0);
  EXPECT_EQ(n, 0.3);
  EXPECT_EQ(k, aquifer_layer_default(kConductivity, 1));

  core_bn_clear_polygons();
  const int p = send_square();
  ASSERT_EQ(p, 1);
  PointDp back[kCoreMaxPolygonNodes];
  int32_t key[kCorePolygonKeyCapacity];
  int nv = 0, key_length = 0;
  core_bn_get_polygon(back, nv, key, key_length, p);
  ASSERT_EQ(nv, 4);
  EXPECT_EQ(text(key, key_length), "ZONE");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], bn_vertex(i + 1, p));
  EXPECT_EQ(core_bn_polygon_check({50.0, 50.0}, 4, kSquare), 1);
  EXPECT_EQ(core_bn_polygon_check({150.0, 50.0}, 4, kSquare), 0);

  const int zone = core_aquifer_zone_add(1, p);
  ASSERT_EQ(zone, 1);
  ASSERT_EQ(core_aquifer_add_data_point(kConductivity, 1, zone, 40.0, {50.0, 50.0}), 1);
  bool error = true;
  core_aquifer_check_boundaries(false, 0.0, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(core_aquifer_points_count(), 1);
  int kind = 0, layer = 0, polygon = 0;
  double value = 0.0;
  PointDp point;
  core_aquifer_point_get(kind, layer, polygon, 1, value, point);
  EXPECT_EQ(kind, kConductivity);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(polygon, p);
  EXPECT_EQ(value, 40.0);
  EXPECT_EQ(point, PointDp(50.0, 50.0));
  EXPECT_EQ(core_aquifer_point_layer(1), 1);
  EXPECT_EQ(core_aquifer_point_polygon(1), p);

  // Inside the zone its conductivity, outside the layer's.
  double kz = 0, hz = 0, bz = 0, nz = 0;
  core_zone_properties(1, {20.0, 20.0}, kz, hz, bz, nz);
  EXPECT_EQ(kz, 40.0);
  EXPECT_EQ(kz, zone_conductivity(1, {20.0, 20.0}));
  core_zone_properties(1, {-20.0, 20.0}, kz, hz, bz, nz);
  EXPECT_EQ(kz, 10.0);
  EXPECT_EQ(hz, 20.0);

  core_aquifer_reference_set(1, 25.0, {-2000.0, 0.0});
  double head = 0.0;
  PointDp ref;
  core_aquifer_reference_get(1, head, ref);
  EXPECT_EQ(head, 25.0);
  EXPECT_EQ(ref, PointDp(-2000.0, 0.0));
}

TEST_F(BridgeTest, WellsOfEveryKindComeBackAsTheCoreHoldsThem) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  ASSERT_TRUE(core_aquifer_defaults_set(2, -50.0, 5.0, 30.0, 0.3));
  core_well_reset();
  EXPECT_TRUE(core_well_put(1, 1, 1, {400.0, 0.0}, 0.2, 500.0, codes("[supply1]").data()));
  EXPECT_TRUE(core_well_put(1, 1, 2, {600.0, -200.0}, 0.25, 18.0, codes("[headwell]").data()));
  EXPECT_TRUE(core_well_put_theiss(2, {-100.0, 50.0}, 0.3, 250.0, 1.5, 1.0e-4, codes("[t1]").data()));
  EXPECT_TRUE(core_well_put(1, 2, 5, {0.0, 300.0}, 0.2, 800.0, codes("[maq]").data()));
  EXPECT_EQ(core_well_given_count(), well_total_given());
  EXPECT_EQ(core_well_given_count(), 1);
  EXPECT_EQ(core_well_head_count(), 1);
  EXPECT_EQ(core_well_theiss_count(), 1);
  EXPECT_EQ(core_well_multi_count(), 1);
  EXPECT_EQ(well_count(), 5);  // the multi-aquifer well once per layer

  int32_t label[16];
  int layer = 0, n = 1, length = 0, layers = 0;
  PointDp z;
  double radius = 0, q = 0, start = 0, s = 0, head = 0;
  ASSERT_TRUE(core_well_get_given(layer, n, z, radius, q, label, length));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(z, PointDp(400.0, 0.0));
  EXPECT_FLOAT_EQ(radius, 0.2);
  EXPECT_EQ(q, 500.0);
  ASSERT_EQ(length, 16);
  const int k_given = well_list_given(1, 1);
  EXPECT_EQ(text(label, 16), std::string(well_label(k_given)));

  n = 1;
  ASSERT_TRUE(core_well_get_head(layer, n, z, radius, head, label, length));
  EXPECT_EQ(head, 18.0);
  EXPECT_FLOAT_EQ(radius, 0.25);

  n = 1;
  ASSERT_TRUE(core_well_get_theiss(layer, n, z, radius, q, start, s, label, length));
  EXPECT_EQ(layer, 2);
  EXPECT_EQ(z, PointDp(-100.0, 50.0));
  EXPECT_EQ(q, 250.0);
  EXPECT_EQ(start, 1.5);
  EXPECT_EQ(s, 1.0e-4);

  n = 1;
  ASSERT_TRUE(core_well_get_multi(layer, layers, n, z, radius, q, label, length));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(layers, 2);
  EXPECT_EQ(q, 800.0);

  // The changed mark: set by the reset of the store's changes, cleared by
  // the front end after its transfer.
  core_well_changed_set(0);
  EXPECT_EQ(core_well_changed(), 0);
  core_well_changed_set(1);
  EXPECT_EQ(core_well_changed(), 1);
  EXPECT_EQ(core_well_max(), kCoreWellMax);
}

TEST_F(BridgeTest, DoubletsDensityAreaElementsVarelsAndAquitardsComeBack) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  core_bn_clear_polygons();
  const int p = send_square();

  core_doublet_reset();
  ASSERT_TRUE(core_doublet_add(1, {0.0, 0.0}, {100.0, 0.0}, 3, 2));
  EXPECT_EQ(core_doublet_count(), 1);
  int layer = 0, order = 0, overspec = 0;
  PointDp a, b;
  ASSERT_TRUE(core_doublet_get(1, layer, a, b, order, overspec));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(a, PointDp(0.0, 0.0));
  EXPECT_EQ(b, PointDp(100.0, 0.0));
  EXPECT_EQ(order, doublet_order(1));
  EXPECT_EQ(overspec, doublet_overspec(1));

  core_vden_clear();
  ASSERT_TRUE(core_vden_add_point(1, {10.0, 10.0}, 1010.0, 5.0, false));
  EXPECT_EQ(core_vden_point_count(), 1);
  PointDp xy;
  double density = 0.0, elevation = 0.0;
  bool off = true;
  ASSERT_TRUE(core_vden_get_point(1, layer, xy, density, elevation, off));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(xy, PointDp(10.0, 10.0));
  EXPECT_EQ(density, 1010.0);
  EXPECT_EQ(elevation, 5.0);
  EXPECT_FALSE(off);

  core_arel_clear();
  ASSERT_TRUE(core_arel_add_element(1, 1, 1, 0, {50.0, 50.0}, kSquare[0], kSquare[1], kSquare[2], kSquare[3], 0.3,
                                    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.001, codes("[arel1]").data()));
  core_arel_prepare(1);
  EXPECT_EQ(core_arel_given_count(), 1);
  EXPECT_EQ(core_arel_given_count(), arel_given_count());
  ArelBack e;
  ASSERT_TRUE(read_arel(1, 1, e));
  EXPECT_EQ(e.layer, 1);
  EXPECT_EQ(e.top, 1);
  EXPECT_FLOAT_EQ(e.strength, 0.001);
  EXPECT_EQ(e.control, PointDp(50.0, 50.0));
  PointDp quad;
  EXPECT_EQ(core_arel_quad_control_point(kSquare[0], kSquare[1], kSquare[2], kSquare[3], quad), 1);
  EXPECT_EQ(quad, PointDp(50.0, 50.0));
  EXPECT_EQ(core_arel_quad_control_point(kSquare[0], kSquare[0], kSquare[0], kSquare[0], quad), 0);

  core_varel_reset();
  const int q = core_varel_add_contour(1, p, 1, 1);
  ASSERT_GT(q, 0);
  double resistance = 0.0;
  ASSERT_TRUE(core_varel_add_element(1, 1, 1, 0, false, q, {30.0, 40.0}, false, 0.3, 0.0, resistance, 0.0, 0.002,
                                     codes("[v1]").data()));
  EXPECT_EQ(core_varel_given_count(), 1);
  EXPECT_EQ(core_varel_given_count(), varel_given_element_count());
  EXPECT_EQ(core_varel_storage_count(), varel_const_element_count());
  VarelElementView view;
  ASSERT_TRUE(core_varel_get_given(1, view));
  EXPECT_EQ(view.layer, 1);
  EXPECT_EQ(view.point, PointDp(30.0, 40.0));
  EXPECT_EQ(view.polygon, p);
  EXPECT_FALSE(core_varel_get_given(2, view));

  core_aquitard_points_reset();
  const int g = core_aquitard_zone_add(1, p);
  ASSERT_EQ(g, 1);
  ASSERT_TRUE(core_atard_add_element(1, 1, 1, 0, g, {50.0, 50.0}, 0.0, 100.0, nullptr, nullptr, 0,
                                     codes("[r1]").data()));
  EXPECT_EQ(core_aquitard_resistance_count(), 1);
  int side = 0, npairs = 0, polygon = 0, n = 1, length = 0;
  int32_t label[16];
  double delta = 0.0, value = 0.0;
  PointDp point;
  ASSERT_TRUE(core_atard_read_element(1, layer, side, n, point, delta, value, nullptr, nullptr, npairs, polygon, label,
                                      length));
  EXPECT_EQ(value, 100.0);
  EXPECT_EQ(polygon, p);
  EXPECT_EQ(side, 1);
  core_aquitard_fit(1);
  const PointDp inside(40.0, 60.0);
  const double r = core_atard_boundary_lookup(1, 1, inside, 0.0);
  EXPECT_EQ(r, aquitard_resistance_sp(1, 1, PointSp(40.0f, 60.0f)));
  EXPECT_NEAR(r, 100.0, 1.0e-3);  // one data point: the constant surface
}

// One head-specified well and a reference point in a confined aquifer of
// transmissivity T = kH: the discharge potential is
//   Phi = Q/(2 pi) ln r + C,  Phi = kH (h - H/2) above the top,
// so the well's discharge follows from the two heads alone:
//   Q = 2 pi (Phi_ref - Phi_w) / ln(r_ref / r_w).
TEST_F(BridgeTest, HeadWellSolvedInModeZeroMeetsTheClosedForm) {
  const double k = 10.0, thickness = 20.0, rw = 0.2, hw = 22.0, href = 25.0, rref = 2000.0;
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, k, thickness, 0.3));
  core_aquifer_reference_set(1, href, {-rref, 0.0});
  core_well_reset();
  ASSERT_TRUE(core_well_put(1, 1, 2, {0.0, 0.0}, rw, hw, codes("[w]").data()));
  core_invalidate_solution();

  const std::string out = core_run("SOLV\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  const double phi_w = k * thickness * (hw - 0.5 * thickness);
  const double phi_ref = k * thickness * (href - 0.5 * thickness);
  const double q = 2.0 * std::numbers::pi * (phi_ref - phi_w) / std::log(rref / rw);
  const int entry = well_list_head(1, 1);
  EXPECT_NEAR(std::fabs(well_discharge(entry)), q, 1.0e-4 * q);

  // A grid of heads through the interpreter; its name and range through the
  // stubs.
  EXPECT_EQ(core_grid_is_missing(), 1);
  core_run("WIND -500 -500 500 500\nGRID\nHEAD\nGRID 20\nRETU\n");
  EXPECT_EQ(core_grid_is_missing(), 0);
  EXPECT_EQ(core_grid_quantity_name(), "Hydraulic Head");
  double lo = 0.0, hi = 0.0;
  core_grid_range(lo, hi);
  float flo = 0.0f, fhi = 0.0f;
  grid_value_range_get(flo, fhi);
  EXPECT_EQ(lo, flo);
  EXPECT_EQ(hi, fhi);
  EXPECT_GE(lo, hw - 1.0e-4);  // the well's head is the lowest
  EXPECT_LT(hi, href);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  core_plot_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x1, -500.0f);
  EXPECT_EQ(y2, 500.0f);
}

// A reference point 55 km out sent first, as the desktop's model file sends
// it, leaves the model origin to the first element: the well at map
// coordinates is held near the origin, and the reference point comes back
// as it was sent.
TEST_F(BridgeTest, AFarReferencePointSentFirstLeavesTheOriginToTheWell) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  const PointDp reference(555000.5, 6000321.12), well(500123.45, 6000321.12);
  core_aquifer_reference_set(1, 25.0, reference);
  EXPECT_EQ(model_origin(), PointDp(560000, 6000000));
  core_well_reset();
  ASSERT_TRUE(core_well_put(1, 1, 2, well, 0.17, 22.0, codes("[w]").data()));
  EXPECT_EQ(model_origin(), PointDp(500000, 6000000));
  EXPECT_EQ(position_out(well_z(well_list_head(1, 1))), well);
  double head = 0.0;
  PointDp back;
  core_aquifer_reference_get(1, head, back);
  EXPECT_EQ(head, 25.0);
  EXPECT_EQ(back, reference);
}

// The local coordinate, its inverse, the polynomials and the dilogarithm
// through the complex stubs, against the core's routines and closed forms.
TEST_F(BridgeTest, ComplexStubsReturnTheCoresValuesInTheCallersPlace) {
  const PointDp z1(1.0, 1.0), z2(5.0, 4.0);
  PointDp r(7.0, 7.0);
  EXPECT_EQ(core_line_local_coord(r, 0.5 * (z1 + z2), z1, z2), &r);
  EXPECT_NEAR(std::abs(r), 0.0, 1e-15);
  core_line_local_coord(r, z2, z1, z2);
  EXPECT_NEAR(std::abs(r - PointDp(1.0, 0.0)), 0.0, 1e-15);
  const PointDp z(3.0, -2.0);
  core_line_local_coord(r, z, z1, z2);
  EXPECT_EQ(r, num_line_local(z, z1, z2));
  PointDp back;
  core_line_global_coord(back, r, z1, z2);
  EXPECT_NEAR(std::abs(back - z), 0.0, 1e-14);
  // No line: the result stays (0, 0).
  r = PointDp(7.0, 7.0);
  core_line_local_coord(r, z, z1, z1);
  EXPECT_EQ(r, PointDp(0.0, 0.0));

  const PointDp c[3] = {{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}};
  const PointDp i(0.0, 1.0);
  core_horner(r, 3, c, i);
  EXPECT_NEAR(std::abs(r - (1.0 + 2.0 * i + 3.0 * i * i)), 0.0, 1e-15);
  // d/dz (1/z + 2/z^2 + 3/z^3) = -1/z^2 - 4/z^3 - 9/z^4.
  const PointDp w(2.0, 1.0);
  core_horner_recip_dz(r, 3, c, w);
  EXPECT_NEAR(std::abs(r - (-1.0 / (w * w) - 4.0 / (w * w * w) - 9.0 / (w * w * w * w))), 0.0, 1e-14);

  core_dilog_init();
  core_dilog(r, {0.5, 0.0}, 10000);
  const double li2_half = std::numbers::pi * std::numbers::pi / 12.0 - 0.5 * std::log(2.0) * std::log(2.0);
  EXPECT_NEAR(r.real(), li2_half, 1e-12);
  EXPECT_NEAR(r.imag(), 0.0, 1e-15);

  // The series transforms: (1 + t)^(-1) = 1 - t + t^2 - ... and
  // log(1 + t/2) = t/2 - t^2/8 + t^3/24 - ...
  const double series[2] = {1.0, 1.0};
  double out[4] = {};
  core_series_transform_b(-1.0, 4, 2, series, out);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], k % 2 == 0 ? 1.0 : -1.0, 1e-15) << k;
  const double half[4] = {1.0, 0.5, 0.0, 0.0};
  core_series_transform_a(4, half, out);
  const double logarithm[4] = {0.0, 0.5, -0.125, 1.0 / 24.0};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], logarithm[k], 1e-15) << k;

  // The far field of a line element of constant strength a(1) = 1:
  //   sum_k out(k) zeta^(k-1) = -c zeta log((z - z1)/(z - z2)),
  // zeta = R/(z - zc), to the truncation of 20 terms at |zeta| = 0.1.
  const PointDp e1(-1.0, -0.5), e2(1.0, 0.5), centre(0.0, 0.0), factor(0.7, -0.2), one[1] = {{1.0, 0.0}};
  const double radius = 2.0;
  PointDp far[20], work[20];
  core_line_far_expansion(20, 1, one, factor, centre, e1, e2, far, radius, work);
  const PointDp point(12.0, 16.0), zeta = radius / (point - centre);
  PointDp sum(0.0, 0.0);
  for (int k = 19; k >= 0; --k) sum = sum * zeta + far[k];
  const PointDp exact = -factor * zeta * std::log((point - e1) / (point - e2));
  EXPECT_NEAR(std::abs(sum - exact), 0.0, 1e-15);
}

// The settings blocks of the model file leave out what a fresh run starts
// with, and take those values from the modules that set them: a reset
// model writes no block, and each setting moved off its module's start
// value brings its block back.
TEST_F(BridgeTest, SettingsAtTheModulesStartValuesWriteNoBlock) {
  curvi_settings_reset();
  EXPECT_EQ(bn_tolerance(), kBnToleranceStart);
  EXPECT_EQ(std::fabs(string_tolerance()), kStringToleranceStart);
  EXPECT_EQ(well_factor(), kWellFactorStart);
  EXPECT_EQ(well_sbfar(), kWellSbfarStart);
  ArelFileState arel;
  arel_file_state_get(arel);
  EXPECT_EQ(arel.far_factor, kArelFarFactorStart);
  EXPECT_EQ(curvi_sbfar(), kCurviSbfarStart);
  EXPECT_EQ(curvi_factor(), kCurviFactorStart);
  EXPECT_EQ(droot_radius(), kDrootRadiusStart);
  EXPECT_EQ(vden_table().accuracy, kVdenAccuracyStart);
  EXPECT_EQ(vden_table().max_iterations, kVdenIterationsStart);
  const double node = bn_node_factor(), side = bn_side_factor();
  bn_node_factor() = kBnNodeFactorStart;
  bn_side_factor() = kBnSideFactorStart;
  EXPECT_TRUE(core_module_settings_lines(false, false, false).empty());
  EXPECT_TRUE(core_module_final_lines().empty());
  bn_tolerance() = 2.0 * kBnToleranceStart;
  curvi_factor() = 2.0f * kCurviFactorStart;
  well_factor_set(2.0f * kWellFactorStart);
  const std::vector<std::string> settings = core_module_settings_lines(false, false, false);
  EXPECT_EQ(settings.front(), "polygon");
  EXPECT_NE(std::find(settings.begin(), settings.end(), "curel"), settings.end());
  EXPECT_EQ(core_module_final_lines().front(), "well");
  bn_node_factor() = node;
  bn_side_factor() = side;
}
