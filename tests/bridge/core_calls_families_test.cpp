// The element families sent through the front end's stubs: every table
// refuses the entry past its capacity, the well-area elements and varels
// meet their closed forms, every kind of area element, varel and aquitard
// point comes back, and the density fit runs through its entry.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "bridge_fixture.h"
#include "console/canvas.h"
#include "density/density.h"
#include "density/density_table.h"
#include "doublets/doublets.h"
#include "varel/varel_elements.h"
#include "varel/varel_tables.h"
#include "warel/bessel_functions.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"
#include "wells/wells.h"

namespace {

// A counter-clockwise square of side `side` with its lower left corner at
// `corner`, sent under `key`; its polygon number (0 when refused).
int send_square(PointDp corner, double side, const std::string& key) {
  const PointDp v[4] = {corner, corner + PointDp(side, 0.0), corner + PointDp(side, side),
                        corner + PointDp(0.0, side)};
  std::vector<int32_t> codes(key.begin(), key.end());
  return core_bn_add_polygon(v, 4, codes.data(), static_cast<int>(codes.size())) ? core_bn_polygon_count() : 0;
}

// Two confined layers: T1 = 5 * 20 = 100 above T2 = 20 * 10 = 200.
void two_layers() {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 5.0, 20.0, 0.3));
  ASSERT_TRUE(core_aquifer_defaults_set(2, -30.0, 20.0, 10.0, 0.3));
}

}  // namespace

// Each table takes as many entries as its capacity and refuses the next
// one with its module's "+++" message, its count unchanged.
TEST_F(BridgeTest, EveryFamilyRefusesTheEntryPastItsCapacity) {
  const auto blank = codes("");
  double resistance = 0.0;
  struct Family {
    const char* name;
    int capacity;
    std::function<void()> prepare;
    std::function<bool(int)> send;  // entry i = 1, 2, ...
    std::function<int()> count;
    const char* message;
  };
  const Family families[] = {
      {"polygons", kCoreMaxPolygons, [] {},
       [](int i) { return send_square({20.0 * i, 0.0}, 10.0, "P" + std::to_string(i)) != 0; },
       core_bn_polygon_count, "+++"},
      {"aquifer zones", kCoreAquiferZonesMax, [] { send_square({0.0, 0.0}, 10.0, "Z"); },
       [](int) { return core_aquifer_zone_add(1, 1) != 0; }, zone_count, "+++"},
      {"aquifer entries", kCoreAquiferPointsMax,
       [] {
         send_square({0.0, 0.0}, 10.0, "Z");
         core_aquifer_zone_add(1, 1);
       },
       [](int i) { return core_aquifer_add_data_point(1, 1, 1, 1.0 + i, {5.0, 5.0}) != 0; },
       core_aquifer_points_count, "+++"},
      {"aquitard zones", kCoreMaxAtardPolygons, [] { send_square({0.0, 0.0}, 10.0, "Z"); },
       [](int) { return core_aquitard_zone_add(1, 1) != 0; }, [] { return aquitard_zone_count(); }, "+++"},
      {"aquitard points", kCoreAquitardPointsMax,
       [] {
         send_square({0.0, 0.0}, 1.0e4, "Z");
         core_aquitard_zone_add(1, 1);
       },
       [&](int i) {
         return core_atard_add_element(1, 1, 1, 0, 1, {1.0 * i, 7.0}, 0.0, 100.0, nullptr, nullptr, 0,
                                       blank.data());
       },
       core_aquitard_resistance_count, "+++NUMBER OF DATA POINTS EXCEEDS MAX. (1000); LAST ENTRY VOID +++"},
      {"wells", kCoreWellMax, [] {},
       [&](int i) { return core_well_put(1, 1, 1, {1.0 * i, 0.0}, 0.2, 1.0, blank.data()); }, well_count,
       "+++MAXIMUM NUMBER OF WELLS ( 1500 ) EXCEEDED+++"},
      {"doublets", kDoubletCapacity, [] {},
       [](int i) { return core_doublet_add(1, {1.0 * i, 0.0}, {1.0 * i, 1.0}, 2, 2); }, core_doublet_count,
       "+++"},
      {"area elements", kCoreMaxArels, [] {},
       [&](int i) {
         const PointDp c(20.0 * i, 0.0);
         return core_arel_add_element(1, 1, 1, 0, c + PointDp(5.0, 5.0), c, c + 10.0, c + PointDp(10.0, 10.0),
                                      c + PointDp(0.0, 10.0), 0, 0, 0, 0, 0, 0, 0, 0.001, blank.data());
       },
       core_arel_given_count, "+++MAXIMUM NUMBER OF AREA ELEMENTS ( 3000) EXCEEDED+++"},
      {"varel contours", kCoreMaxVarelPolygons, [] { send_square({0.0, 0.0}, 10.0, "V"); },
       [](int) { return core_varel_add_contour(1, 1, 1, 1) != 0; }, [] { return vt().contour_total; },
       "+++MAXIMUM NUMBER OF CONTOURS  300 EXCEEDED+++"},
      {"varels", kCoreVarelMaxElements,
       [] {
         send_square({0.0, 0.0}, 100.0, "V");
         core_varel_add_contour(1, 1, 1, 1);
       },
       [&](int i) {
         const PointDp z(1.0 + 0.045 * ((i - 1) % 2000), 1.0 + 0.0001 * i);
         return core_varel_add_element(1, 1, 1, 0, false, 1, z, false, 0.0, 0.0, resistance, 0.0, 1.0,
                                       blank.data());
       },
       core_varel_given_count, "+++NUMBER OF ELEMENTS EXCEEDS MAX. (  2000); LAST ENTRY VOID +++"},
      {"density points", kVdenCapacity, [] {},
       [](int i) { return core_vden_add_point(1, {1.0 * i, 0.0}, 1010.0, -5.0, false); }, core_vden_point_count,
       "+++maximum number of density points ( 1000 )exceeded+++"},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    reset_all();
    ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
    f.prepare();
    const int before = f.count();
    for (int i = 1; i <= f.capacity - before; ++i) ASSERT_TRUE(f.send(i)) << i << core_output_take();
    ASSERT_EQ(f.count(), f.capacity);
    core_output_take();
    EXPECT_FALSE(f.send(f.capacity + 1));
    EXPECT_EQ(f.count(), f.capacity);
    EXPECT_NE(core_output_take().find(f.message), std::string::npos);
  }
}

// The two-aquifer well of the well-area element tests, sent as the front
// end sends it: a closed top, one leaky boundary of resistance c between
// layers of transmissivities T1 and T2, the well screened in layer 1.  Its
// heads, up to one constant, are
//   h1 = Q/(2 pi (T1 + T2)) (ln r - T2/T1 K0(r/lambda)),
//   h2 = Q/(2 pi (T1 + T2)) (ln r + K0(r/lambda)),
// with lambda^2 = c T1 T2/(T1 + T2).
TEST_F(BridgeTest, WellAreaElementsSentThroughTheStubsMeetTheTwoAquiferClosedForm) {
  const double T1 = 100.0, T2 = 200.0, c = 1000.0, Q = 100.0, rw = 0.1;
  const double lambda = std::sqrt(c * T1 * T2 / (T1 + T2));
  two_layers();
  const int p = send_square({-100.0 * lambda, -100.0 * lambda}, 200.0 * lambda, "WA");
  ASSERT_EQ(p, 1);
  warel_tables().shape.cutoff = 20.0;  // K0 itself to 5e-9 out to the reference point

  core_warel_reset();
  core_warel_put(true, 2, p, c);
  int32_t closed = 1;
  ASSERT_TRUE(core_warel_add_system(1, 2, closed, {0.0, 0.0}, Q, rw, codes("[wa]").data()));
  EXPECT_EQ(closed, -1);
  core_warel_setup();
  EXPECT_EQ(core_output_take().find("+++"), std::string::npos);
  EXPECT_EQ(core_warel_count(), 1);
  EXPECT_EQ(core_warel_limit(), kCoreWarelLimit);

  // The system reads back boundary by boundary: one boundary here.
  int boundary = 0, layer = 0, polygon = 0;
  PointDp point(9.0, 9.0);
  double discharge = 0.0, radius = 0.0;
  ASSERT_EQ(core_warel_check(1, 1, boundary, layer, point, discharge, radius, polygon), 1);
  EXPECT_EQ(boundary, 2);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(point, PointDp(0.0, 0.0));
  EXPECT_EQ(discharge, Q);
  EXPECT_EQ(radius, rw);
  EXPECT_EQ(polygon, p);
  EXPECT_EQ(core_warel_check(1, 2, boundary, layer, point, discharge, radius, polygon), 0);
  EXPECT_EQ(core_warel_check(2, 1, boundary, layer, point, discharge, radius, polygon), 0);

  // Model heads: the plain well in layer 1 plus the warels.
  auto head = [&](int l, PointDp z) {
    double phi = warel_potential(l, z).real();
    if (l == 1) phi += Q / (2.0 * std::numbers::pi) * std::log(std::abs(z));
    return phi / (l == 1 ? T1 : T2);
  };
  auto exact = [&](int l, double r) {
    const double k0 = bessel_k0(r / lambda);
    return Q / (2.0 * std::numbers::pi * (T1 + T2)) * (std::log(r) + (l == 1 ? -T2 / T1 * k0 : k0));
  };
  const PointDp dir = std::polar(1.0, 0.3), ref = 10.0 * lambda * dir;
  for (const double r : {rw, 1.0, 0.5 * lambda, 2.0 * lambda}) {
    for (const int l : {1, 2}) {
      const double model = head(l, r * dir) - head(l, ref);
      const double closed_form = exact(l, r) - exact(l, 10.0 * lambda);
      EXPECT_NEAR(model, closed_form, 1e-4 * std::fabs(closed_form)) << "layer " << l << " r " << r;
    }
  }

  // A new send starts from an empty table.
  core_warel_reset();
  EXPECT_EQ(core_warel_count(), 0);
  EXPECT_EQ(core_warel_check(1, 1, boundary, layer, point, discharge, radius, polygon), 0);
}

// A boundary outside 1..6 stores nothing; a system without a leaky
// boundary below its first, or from a boundary outside the stack, is
// refused with the module's message and leaves the table as it was.
TEST_F(BridgeTest, WellAreaElementSendsOutsideTheBoundariesAreRefused) {
  two_layers();
  const int p = send_square({-1.0e4, -1.0e4}, 2.0e4, "WA");
  core_warel_reset();
  core_warel_put(true, 2, p, 1000.0);
  int32_t closed = 1;
  ASSERT_TRUE(core_warel_add_system(1, 2, closed, {0.0, 0.0}, 100.0, 0.1, codes("").data()));
  core_output_take();

  struct Case {
    const char* name;
    std::function<void()> put;
    int first;
  };
  const Case cases[] = {
      {"every boundary forgotten, boundary 0 put", [&] { core_warel_put(true, 0, p, 1000.0); }, 2},
      {"every boundary forgotten, boundary 7 put", [&] { core_warel_put(true, 7, p, 1000.0); }, 2},
      {"first boundary 0", [&] { core_warel_put(true, 2, p, 1000.0); }, 0},
      {"first boundary 7", [&] { core_warel_put(true, 2, p, 1000.0); }, 7},
      {"resistance 0", [&] { core_warel_put(true, 2, p, 0.0); }, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.put();
    int32_t top = 1;
    EXPECT_FALSE(core_warel_add_system(1, k.first, top, {50.0, 0.0}, 100.0, 0.1, codes("").data()));
    EXPECT_NE(core_output_take().find("+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++"), std::string::npos);
    EXPECT_EQ(core_warel_count(), 1);
    EXPECT_EQ(warel_count(), 1);
  }
}

// The table holds 1000 warels: a system that would pass it is refused
// whole.
TEST_F(BridgeTest, WellAreaElementsPastTheTableAreRefused) {
  two_layers();
  const int p = send_square({-1.0e5, -1.0e5}, 2.0e5, "WA");
  core_warel_reset();
  core_warel_put(true, 2, p, 1000.0);
  for (int i = 1; i <= kWarelMax; ++i) {
    int32_t closed = 1;
    ASSERT_TRUE(core_warel_add_system(1, 2, closed, {10.0 * i, 0.0}, 100.0, 0.1, codes("").data())) << i;
  }
  ASSERT_EQ(core_warel_count(), kWarelMax);
  core_output_take();
  int32_t closed = 1;
  EXPECT_FALSE(core_warel_add_system(1, 2, closed, {-10.0, 0.0}, 100.0, 0.1, codes("").data()));
  EXPECT_NE(core_output_take().find("+++MAXIMUM NUMBER OF BESSEL WELLS,   1000 EXCEEDED+++"), std::string::npos);
  EXPECT_EQ(core_warel_count(), kWarelMax);
}

// With the exact setting (WARE, EXAC) the same send makes exact Bessel
// wells instead of warels: one per side of the leaky boundary.
TEST_F(BridgeTest, WellAreaSystemsBecomeBesselWellsInTheExactSetting) {
  two_layers();
  const int p = send_square({-1.0e4, -1.0e4}, 2.0e4, "BW");
  core_run("WARE\nEXAC\nRETU\n");
  core_warel_reset();
  core_warel_put(true, 2, p, 1000.0);
  int32_t closed = 1;
  ASSERT_TRUE(core_warel_add_system(1, 2, closed, {0.0, 0.0}, 100.0, 0.1, codes("").data()));
  EXPECT_EQ(bessel_well_count(), 2);  // the bottom of layer 1, the top of layer 2
  EXPECT_EQ(core_warel_count(), 0);
}

// The front end empties the warels and sends all of them again whenever
// one changed: in the exact setting each send replaces the Bessel wells of
// the last one, and a Bessel well entered by command stays.
TEST_F(BridgeTest, ResentWellAreaSystemsReplaceTheirBesselWells) {
  two_layers();
  const int p = send_square({-1.0e4, -1.0e4}, 2.0e4, "BW");
  core_run("WARE\nMANU\nLAMB 100\nBOUN\n0 0\n1000 0\n1000 1000\n0 1000\nGIVE\n500 500 100 0.2\nRETU\nRETU\n"
           "WARE\nEXAC\nRETU\n");
  ASSERT_EQ(bessel_well_count(), 1);
  const PointDp at(300.0, 200.0);
  double manual_only = 0.0, first_send = 0.0;
  for (int send = 1; send <= 3; ++send) {
    SCOPED_TRACE(send);
    core_warel_reset();
    if (send == 1) manual_only = bessel_potential(2, at).real();
    EXPECT_EQ(bessel_well_count(), 1);
    core_warel_put(true, 2, p, 1000.0);
    int32_t closed = 1;
    ASSERT_TRUE(core_warel_add_system(1, 2, closed, {0.0, 0.0}, 100.0, 0.1, codes("").data()));
    EXPECT_EQ(bessel_well_count(), 3);
    const double phi = bessel_potential(2, at).real();
    if (send == 1) first_send = phi;
    EXPECT_NE(phi, manual_only);
    EXPECT_NEAR(phi, first_send, 1e-12 * std::fabs(first_send));
  }
  EXPECT_EQ(core_output_take().find("+++"), std::string::npos);
}

// Given varels at (3, 5) and (7, 5) in a square of side 10 with strengths
// 1 and 3: the given solve spreads the contour strength P sigma over the
// perimeter P = 40 so that sigma = (s1 + s2)/2 = 2, and the two varel
// strengths are -/+ (s2 - s1) P/(2 d) with d = 4 their distance.
TEST_F(BridgeTest, VarelsOfEveryKindComeBackAndTheGivenSolveMeetsItsClosedForm) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  ASSERT_TRUE(core_aquifer_defaults_set(2, -50.0, 10.0, 20.0, 0.3));
  const int given_square = send_square({0.0, 0.0}, 10.0, "G");
  const int other_square = send_square({100.0, 0.0}, 10.0, "R");
  core_poly_update_extents();
  core_varel_reset();
  double r = 0.0;
  const int q = core_varel_add_contour(1, given_square, 1, 1);
  ASSERT_TRUE(core_varel_add_element(1, 1, 1, 0, false, q, {3.0, 5.0}, false, 0.0, 0.0, r, 0.0, 1.0,
                                     codes("[g1]").data()));
  ASSERT_TRUE(core_varel_add_element(1, 1, 1, 0, false, q, {7.0, 5.0}, false, 0.0, 0.0, r, 0.0, 3.0,
                                     codes("[g2]").data()));
  const int qr = core_varel_add_contour(1, other_square, 2, 2);
  r = 150.0;
  ASSERT_TRUE(core_varel_add_element(2, 1, 2, 0, false, qr, {104.0, 4.0}, false, 0.0, 2.5, r, 12.0, 0.0,
                                     codes("[r1]").data()));
  const int qm = core_varel_add_contour(1, other_square, 1, 3);
  ASSERT_TRUE(core_varel_add_element(3, 1, 1, 0, false, qm, {105.0, 6.0}, true, 0.0, 4.0, r, 0.0, 0.0,
                                     codes("[m1]").data()));
  const int ql = core_varel_add_contour(2, other_square, 1, 4);
  r = 80.0;
  ASSERT_TRUE(core_varel_add_element(4, 2, 1, 1, false, ql, {106.0, 3.0}, false, 0.25, 0.0, r, 0.0, 0.0,
                                     codes("[l1]").data()));
  EXPECT_EQ(core_varel_given_count(), 2);
  EXPECT_EQ(core_varel_resistance_count(), 1);
  EXPECT_EQ(core_varel_mres_count(), 1);
  EXPECT_EQ(core_varel_leaky_count(), 1);
  EXPECT_EQ(core_varel_storage_count(), 0);

  VarelElementView v;
  ASSERT_TRUE(core_varel_get_given(2, v));
  EXPECT_EQ(v.point, PointDp(7.0, 5.0));
  EXPECT_EQ(v.strength, 3.0);
  EXPECT_EQ(v.polygon, given_square);
  EXPECT_EQ(BridgeTest::text(v.label, v.length), std::string(16, ' ').replace(0, 4, "[g2]"));
  ASSERT_TRUE(core_varel_get_resistance(1, v));
  EXPECT_EQ(v.layer, 1);
  EXPECT_EQ(v.top, 0);
  EXPECT_EQ(v.resistance, 150.0);
  EXPECT_EQ(v.head, 12.0);
  EXPECT_EQ(v.thickness, 2.5);
  ASSERT_TRUE(core_varel_get_mres(1, v));
  EXPECT_EQ(v.top, 1);
  EXPECT_EQ(v.off, 1);
  EXPECT_EQ(v.thickness, 4.0);
  ASSERT_TRUE(core_varel_get_leaky(1, v));
  EXPECT_EQ(v.boundary, 1);
  EXPECT_EQ(v.resistance, 80.0);
  EXPECT_EQ(v.porosity, 0.25);
  EXPECT_EQ(v.polygon, other_square);

  core_output_take();
  core_varel_prepare();
  const std::string out = core_output_take();
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  const double P = 40.0, d = 4.0;
  EXPECT_NEAR(varel_strength_get(1), (3.0 - 1.0) * P / (2.0 * d), 1e-12);
  EXPECT_NEAR(varel_strength_get(2), -(3.0 - 1.0) * P / (2.0 * d), 1e-12);
  EXPECT_NEAR(varel_contour_strength_get(q), 2.0, 1e-12);

  // A constant-strength contour reads back after the given varels.
  const int qc = core_varel_add_contour(1, other_square, 1, -1);
  ASSERT_TRUE(core_varel_add_element(-1, 1, 1, 0, false, qc, {105.0, 5.0}, false, 0.0, 0.0, r, 0.0, 0.5,
                                     codes("").data()));
  EXPECT_EQ(core_varel_storage_count(), 1);
  ASSERT_TRUE(core_varel_get_given(3, v));
  EXPECT_EQ(v.strength, 0.5);
  EXPECT_FALSE(core_varel_get_given(4, v));
  // A contour holds one constant entry or points, not both.
  EXPECT_FALSE(core_varel_add_element(-1, 1, 1, 0, false, q, {5.0, 5.0}, false, 0.0, 0.0, r, 0.0, 0.5,
                                      codes("").data()));
  EXPECT_NE(core_output_take().find("+++ILLEGAL OR MISSING PARAMETERS IN VAREL+++"), std::string::npos);
  // values(k) = k z, d = 2 Re z.
  PointDp values[3];
  double twice = 0.0;
  EXPECT_EQ(core_varel_storage_compute({1.5, -2.0}, twice, values, 3), 2);
  EXPECT_EQ(twice, 3.0);
  EXPECT_EQ(values[2], PointDp(4.5, -6.0));
}

// Area elements and aquitard data points of every kind, read back through
// the stubs; the aquitard look-ups widen the core's single-precision
// values.
TEST_F(BridgeTest, AreaElementsAndAquitardPointsOfEveryKindComeBack) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  ASSERT_TRUE(core_aquifer_defaults_set(2, -50.0, 10.0, 20.0, 0.3));
  const PointDp a(0.0, 0.0), b(10.0, 0.0), c(10.0, 10.0), d(0.0, 10.0);
  const auto label = codes("");
  core_arel_clear();
  ASSERT_TRUE(core_arel_add_element(2, 1, 2, 0, {5, 5}, a, b, c, d, 0, 3.0, 200.0, 0, 0, 15.0, 0, 0, label.data()));
  ASSERT_TRUE(core_arel_add_element(3, 1, 1, 0, {5, 5}, a, b, c, d, 0, 4.0, 300.0, 30.0, 11.0, 16.0, 17.0, 0,
                                    label.data()));
  ASSERT_TRUE(core_arel_add_element(4, 2, 0, 1, {5, 5}, a, b, c, d, 0.2, 0, 400.0, 0, 0, 0, 0, 0, label.data()));
  core_arel_prepare(1);
  EXPECT_EQ(core_arel_given_count(), 0);
  EXPECT_EQ(core_arel_resis_count(), 1);
  EXPECT_EQ(core_arel_mres_count(), 1);
  EXPECT_EQ(core_arel_leaky_count(), 1);
  ArelBack e;
  ASSERT_TRUE(read_arel(2, 1, e));
  EXPECT_EQ(e.top, 0);
  EXPECT_EQ(e.resistance, 200.0);
  EXPECT_EQ(e.head, 15.0);
  EXPECT_EQ(e.thickness, 3.0);
  ASSERT_TRUE(read_arel(3, 1, e));
  EXPECT_EQ(e.top, 1);
  EXPECT_EQ(e.resistance2, 30.0);
  EXPECT_EQ(e.sep_head, 11.0);
  EXPECT_EQ(e.head2, 17.0);
  ASSERT_TRUE(read_arel(4, 1, e));
  EXPECT_EQ(e.boundary, 1);
  EXPECT_EQ(e.resistance, 400.0);
  EXPECT_FLOAT_EQ(e.porosity, 0.2);
  EXPECT_FALSE(read_arel(4, 2, e));

  // Aquitard points: one zone over the square, one point of each kind.
  core_bn_clear_polygons();
  const int p = send_square({0.0, 0.0}, 100.0, "AT");
  core_aquitard_points_reset();
  const int g = core_aquitard_zone_add(1, p);
  ASSERT_EQ(g, 1);
  const double values[2] = {100.0, 300.0}, heads[2] = {5.0, 9.0};
  ASSERT_TRUE(core_atard_add_element(1, 1, 1, 0, g, {50, 50}, 0.0, 250.0, nullptr, nullptr, 0, label.data()));
  ASSERT_TRUE(core_atard_add_element(2, 1, 0, 1, g, {50, 50}, 0.0, 40.0, nullptr, nullptr, 0, label.data()));
  ASSERT_TRUE(core_atard_add_element(3, 1, 1, 0, g, {50, 50}, 0.0, 0.0, values, heads, 2, label.data()));
  ASSERT_TRUE(core_atard_add_element(4, 1, 1, 0, g, {50, 50}, 0.0, 22.0, nullptr, nullptr, 0, label.data()));
  ASSERT_TRUE(core_atard_add_element(5, 1, 1, 0, g, {50, 50}, 0.0, 0.0, values, heads, 1, label.data()));
  EXPECT_EQ(core_aquitard_resistance_count(), 1);
  EXPECT_EQ(core_aquitard_leaky_count(), 1);
  EXPECT_EQ(core_aquitard_mres_count(), 1);
  EXPECT_EQ(core_aquitard_head_count(), 1);
  EXPECT_EQ(core_aquitard_mhead_count(), 1);
  EXPECT_EQ(core_aquitard_mres_pairs(1), 2);
  EXPECT_EQ(core_aquitard_mhead_pairs(1), 1);
  core_aquitard_fit(1);
  // One point per kind: the fitted surfaces are constants.
  const PointDp inside(30.0, 70.0);
  EXPECT_NEAR(core_atard_boundary_lookup(1, 1, inside, 0.0), 250.0, 1e-3);
  EXPECT_NEAR(core_aquitard_leakage_sp(1, 2, inside, 0.0), 40.0, 1e-3);
  EXPECT_EQ(core_aquitard_leakage_sp(1, 2, inside, 0.0), aquitard_leakage_sp(1, 2, PointSp(30.0f, 70.0f)));
}

// The density settings of the model file: the layers with points, each
// with its scale and radius, and the settings read as doubles written with
// the digits of the double (a tolerance computed in single precision, as
// the duplicate distance from the window's diagonal is, is a double that a
// single holds; its single's text would be read back as another double).
TEST_F(BridgeTest, DensityModelLinesListTheLayersWithPointsWithTheDigitsOfTheirDoubles) {
  core_run("AQUI\nLAYE 3\nRETU\n");
  console_model_lines().clear();
  vden_add_point(1, {0, 0}, 1000, 0, false);
  vden_add_point(3, {0, 0}, 1000, 0, false);
  VdenTable& t = vden_table();
  t.hscale[0] = 2.5;
  t.tolerance = static_cast<double>(0.05656854f);
  t.accuracy = 0.002;
  core_vden_write_text();
  const std::vector<std::string> expected = {
      "vdens",         "  dblepoint 0.05656854063272476", "  accuracy 0.002", "  layer  1", "  hscale 2.5",
      "  delta -1",    "  layer  3",                       "  hscale -1",      "  delta -1",  "  return"};
  EXPECT_EQ(console_model_lines(), expected);
  t.tolerance = -1.0e-4;
  t.accuracy = 0.005;
}

// The desktop sends its density points again after an edit: the layer's
// reference density, horizontal scale and additive constant typed in
// VARDENS stay (the desktop holds the points alone), and the points sent
// take their relative densities from that reference.
TEST_F(BridgeTest, DensityPointsSentAgainKeepTheLayersScalesAndReference) {
  VdenTable& t = vden_table();
  t.ref_density[0] = 1025.0;
  t.hscale[0] = 50.0;
  t.hscale_sq[0] = 2500.0;
  t.delta[0] = 2.0;
  t.delta_sq[0] = 4.0;
  ASSERT_TRUE(core_vden_add_point(1, {0.0, 0.0}, 1030.0, -10.0, false));
  core_vden_clear();
  EXPECT_EQ(core_vden_point_count(), 0);
  ASSERT_TRUE(core_vden_add_point(1, {0.0, 0.0}, 1030.0, -10.0, false));
  EXPECT_EQ(t.ref_density[0], 1025.0);
  EXPECT_EQ(t.hscale[0], 50.0);
  EXPECT_EQ(t.hscale_sq[0], 2500.0);
  EXPECT_EQ(t.delta[0], 2.0);
  EXPECT_EQ(t.delta_sq[0], 4.0);
  EXPECT_DOUBLE_EQ(t.relative[0], 5.0 / 1025.0);
  core_reset();
}

// Two density points fitted through the entry: the fitted density meets
// both points, and the model-file block names the layer.
TEST_F(BridgeTest, DensityPointsFittedThroughTheEntryMeetTheirDensities) {
  core_vden_clear();
  ASSERT_TRUE(core_vden_add_point(1, {0.0, 0.0}, 1020.0, -10.0, false));
  ASSERT_TRUE(core_vden_add_point(1, {30.0, 40.0}, 1005.0, -3.0, false));
  core_vden_solve();
  EXPECT_NEAR(vden_density_at(1, 0.0, 0.0, -10.0), 1020.0, 1e-9);
  EXPECT_NEAR(vden_density_at(1, 30.0, 40.0, -3.0), 1005.0, 1e-9);
  console_model_lines().clear();
  core_vden_write_text();
  const std::vector<std::string>& lines = console_model_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "vdens");
  EXPECT_EQ(lines[2], "  layer  1");
  EXPECT_EQ(lines.back(), "  return");
}
