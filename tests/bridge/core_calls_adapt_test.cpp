// The stubs' adaptations (the run mode, 0/1, the limits) and the refusal of
// indices, layers and counts that the front end passes outside the tables.
#include <functional>

#include "aquifer/aquifer.h"
#include "arel/arel.h"
#include "bridge/to_core/core_calls_adapt.h"
#include "bridge_fixture.h"
#include "command/command_line.h"
#include "density/density.h"
#include "given/given.h"
#include "varel/varel.h"
#include "varel/varel_elements.h"
#include "varel/varel_tables.h"
#include "wells/wells.h"

TEST(BridgeRunMode, TheTwoFlagsChooseTheEntryMode) {
  EXPECT_EQ(core_run_mode(true, true), kMainInitialise);
  EXPECT_EQ(core_run_mode(true, false), kMainInitialise);
  EXPECT_EQ(core_run_mode(false, true), kMainStartUp);
  EXPECT_EQ(core_run_mode(false, false), kMainRun);
}

TEST(BridgeZeroOne, TheLowByteDecides) {
  struct Case {
    int32_t value;
    int expected;
  };
  for (const Case& c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{6, 1}, Case{255, 1}, Case{256, 0}})
    EXPECT_EQ(bridge_0_1(c.value), c.expected) << c.value;
  EXPECT_EQ(bridge_0_1(true), 1);
  EXPECT_EQ(bridge_0_1(false), 0);
}

// Every mark the front end sets (a module's layer word, which it reads as
// the module's changed mark, or a changed mark of its own) it reads back as
// 0/1: -1 and a layer answer 1, 0 answers 0.
TEST_F(BridgeTest, LayerMarksAnswerOneWhenSetAndZeroWhenCleared) {
  struct Mark {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const Mark marks[] = {
      {"aquifer data", core_set_aquifer_data_layer, core_aquifer_data_layer},
      {"aquifer", core_set_aquifer_layer, core_aquifer_layer},
      {"polygons", core_bn_set_layer, core_polygon_geometry_layer},
      {"aquitards", core_set_atard_layer, core_atard_layer},
      {"doublets", core_doublet_changed_set, core_doublet_changed},
      {"wells", core_well_changed_set, core_well_changed},
      {"varels", core_varel_layer_set, core_varel_layer},
      {"warels", core_warel_layer_set, core_warel_layer},
      {"density", core_vden_set_layer, core_vden_layer},
  };
  for (const Mark& m : marks) {
    for (const int value : {-1, 3, 1}) {
      m.set(value);
      EXPECT_EQ(m.get(), 1) << m.name << " " << value;
    }
    m.set(0);
    EXPECT_EQ(m.get(), 0) << m.name;
  }
}

// The front end reads one mark for the area elements and the vertical-area
// elements: a change of either raises it, and clearing it clears both.
TEST_F(BridgeTest, TheVarelMarkAnswersForTheAreaElementsToo) {
  core_varel_layer_set(0);
  EXPECT_EQ(core_varel_layer(), 0);
  arel_changed_set(true);
  EXPECT_EQ(core_varel_layer(), 1);
  EXPECT_EQ(varel_layer_get(), 0);  // the varels' own layer word stays
  core_varel_layer_set(0);
  EXPECT_EQ(core_varel_layer(), 0);
  EXPECT_FALSE(arel_changed_get());
  arel_reset();
  EXPECT_EQ(core_varel_layer(), 1);
  core_varel_layer_set(0);
  EXPECT_EQ(core_varel_layer(), 0);
}

TEST_F(BridgeTest, TheLimitsAreTheCoresCapacities) {
  struct Limit {
    const char* name;
    std::function<int()> stub;
    int constant;
    int core;
  };
  const Limit limits[] = {
      {"layers", core_max_layers, kCoreMaxLayers, kAquiferMaxLayers},
      {"aquifer zones", core_aquifer_zones_max, kCoreAquiferZonesMax, aquifer_max_zones()},
      {"aquifer points", core_aquifer_points_max, kCoreAquiferPointsMax, aquifer_max_entries()},
      {"polygons", core_max_polygons, kCoreMaxPolygons, kBnMaxPolygons},
      {"polygon nodes", core_max_polygon_nodes, kCoreMaxPolygonNodes, kBnMaxVertices},
      {"aquitard polygons", core_max_atard_polygons, kCoreMaxAtardPolygons, kAtarMaxZones},
      {"aquitard points", core_aquitard_points_max, kCoreAquitardPointsMax, kAtarMaxPoints},
      {"aquitard nodes", core_max_atard_polygon_nodes, kCoreMaxAtardPolygonNodes, kAtarMaxPolygonNodes},
      {"area elements", core_max_arels, kCoreMaxArels, 3000},
      {"varels", core_varel_max_elements, kCoreVarelMaxElements, varel_max_elements()},
      {"varel polygons", core_max_varel_polygons, kCoreMaxVarelPolygons, varel_max_contours()},
      {"varel polygon nodes", core_max_varel_polygon_nodes, kCoreMaxVarelPolygonNodes, varel_max_contour_nodes()},
      {"varel sides", core_max_varel_sides_total, kCoreMaxVarelSidesTotal, varel_max_sides()},
      {"varel points", core_varel_max_points, kCoreVarelMaxPoints, varel_max_nodes()},
      {"wells", core_well_max, kCoreWellMax, kWellCapacity},
      {"warels", core_warel_limit, kCoreWarelLimit, 4},
  };
  for (const Limit& l : limits) {
    EXPECT_EQ(l.stub(), l.constant) << l.name;
    EXPECT_EQ(l.constant, l.core) << l.name;
  }
}

// A read-back of an index that does not exist answers false or 0 and
// leaves its outputs as they were; nothing is written.
TEST_F(BridgeTest, ReadBacksRefuseIndicesOutsideTheTables) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  ASSERT_TRUE(core_well_put(1, 1, 1, {1.0, 2.0}, 0.2, 100.0, codes("[w]").data()));
  for (const int bad : {0, -1, 2, 1 << 30}) {
    SCOPED_TRACE(bad);
    int layer = 77, n = bad, length = 77, layers = 77, kind = 77, polygon = 77, side = 77, npairs = 77;
    PointDp z(9.0, 9.0), a(9.0, 9.0), b(9.0, 9.0);
    double v1 = 9.0, v2 = 9.0, v3 = 9.0, v4 = 9.0;
    int32_t label[16] = {};
    EXPECT_FALSE(core_well_get_given(layer, n, z, v1, v2, label, length));
    n = bad;
    EXPECT_FALSE(core_well_get_head(layer, n, z, v1, v2, label, length));
    n = bad;
    EXPECT_FALSE(core_well_get_theiss(layer, n, z, v1, v2, v3, v4, label, length));
    n = bad;
    EXPECT_FALSE(core_well_get_multi(layer, layers, n, z, v1, v2, label, length));
    EXPECT_EQ(layer, 77);
    EXPECT_EQ(z, PointDp(9.0, 9.0));
    EXPECT_EQ(v1, 9.0);

    core_aquifer_point_get(kind, layer, polygon, bad, v1, z);
    EXPECT_EQ(kind, 77);
    EXPECT_EQ(z, PointDp(9.0, 9.0));
    EXPECT_EQ(core_aquifer_point_layer(bad), 0);
    EXPECT_EQ(core_aquifer_point_polygon(bad), 0);

    PointDp vertices[kCoreMaxPolygonNodes];
    int32_t key[kCorePolygonKeyCapacity];
    int nv = 77, key_length = 77;
    core_bn_get_polygon(vertices, nv, key, key_length, bad);
    EXPECT_EQ(nv, 0);
    EXPECT_EQ(key_length, 0);

    n = bad;
    EXPECT_FALSE(core_atard_read_element(1, layer, side, n, z, v1, v2, nullptr, nullptr, npairs, polygon, label,
                                         length));
    EXPECT_EQ(core_aquitard_mres_pairs(bad), 0);
    EXPECT_EQ(core_aquitard_mhead_pairs(bad), 0);

    int order = 77, overspec = 77;
    EXPECT_FALSE(core_doublet_get(bad, layer, a, b, order, overspec));
    EXPECT_EQ(order, 77);
    EXPECT_FALSE(core_given_pond_get(bad, a, v1, v2));

    n = bad;
    int top = 77, boundary = 77;
    PointDp c1, c2, c3, c4;
    double p1, p2, p3, p4, p5, p6, p7, p8;
    EXPECT_FALSE(core_arel_read_element(1, layer, top, boundary, n, z, c1, c2, c3, c4, p1, p2, p3, p4, p5, p6, p7, p8,
                                        label, length));
    VarelElementView view;
    EXPECT_FALSE(core_varel_get_given(bad, view));
    EXPECT_FALSE(core_varel_get_resistance(bad, view));
    EXPECT_FALSE(core_varel_get_leaky(bad, view));
    EXPECT_FALSE(core_varel_get_mres(bad, view));
    EXPECT_EQ(core_warel_check(bad, 1, boundary, layer, z, v1, v2, polygon), 0);
    bool off = false;
    EXPECT_FALSE(core_vden_get_point(bad, layer, z, v1, v2, off));
    EXPECT_EQ(layer, 77);
  }
  // A layer outside the tables reads zero uniform flow and no reference.
  double q0 = 9.0, angle = 9.0, head = 9.0;
  PointDp ref(9.0, 9.0);
  for (const int bad : {0, 7, -3}) {
    core_given_uniflow_get(bad, q0, angle);
    EXPECT_EQ(q0, 0.0);
    EXPECT_EQ(angle, 0.0);
    core_aquifer_reference_get(bad, head, ref);
    EXPECT_EQ(head, 0.0);
  }
  // A path-prefix kind outside the kinds has no prefix.
  int32_t prefix[kCorePrefixCapacity];
  int length = 77;
  core_file_prefix(prefix, 9, length);
  EXPECT_EQ(length, 0);
  core_file_prefix(prefix, 0, length);
  EXPECT_EQ(length, 0);
}

// A send that the tables cannot take is refused with the module's "+++"
// message and leaves the counts as they were.
TEST_F(BridgeTest, SendsOutsideTheTablesAreRefusedAndChangeNothing) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 20.0, 0.3));
  const PointDp square[4] = {{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}};
  const int32_t key[1] = {'A'};
  ASSERT_TRUE(core_bn_add_polygon(square, 4, key, 1));
  core_output_take();

  struct Send {
    const char* name;
    std::function<bool()> send;
    std::function<int()> count;
  };
  double resistance = 0.0;
  const Send sends[] = {
      {"polygon of no nodes", [&] { return core_bn_add_polygon(square, 0, key, 1); }, core_bn_polygon_count},
      {"polygon of 101 nodes", [&] { return core_bn_add_polygon(square, 101, key, 1); }, core_bn_polygon_count},
      {"polygon without a key", [&] { return core_bn_add_polygon(square, 4, key, 0); }, core_bn_polygon_count},
      {"aquifer zone in layer 7", [] { return core_aquifer_zone_add(7, 1) != 0; }, zone_count},
      {"aquifer zone in layer 0", [] { return core_aquifer_zone_add(0, 1) != 0; }, zone_count},
      {"aquifer entry of no zone", [] { return core_aquifer_add_data_point(1, 1, 5, 3.0, {1.0, 1.0}) != 0; },
       core_aquifer_points_count},
      {"aquifer entry of zero conductivity",
       [] { return core_aquifer_add_data_point(1, 1, 1, 0.0, {1.0, 1.0}) != 0; }, core_aquifer_points_count},
      {"aquitard point of no zone",
       [] {
         return core_atard_add_element(1, 1, 1, 0, 3, {1.0, 1.0}, 0.0, 5.0, nullptr, nullptr, 0, codes("").data());
       },
       core_aquitard_resistance_count},
      {"well of kind 4", [] { return core_well_put(1, 1, 4, {1.0, 1.0}, 0.2, 1.0, codes("").data()); },
       well_count},
      {"well of no radius", [] { return core_well_put(1, 1, 1, {1.0, 1.0}, 0.0, 1.0, codes("").data()); },
       well_count},
      {"doublet of no length", [] { return core_doublet_add(1, {1.0, 1.0}, {1.0, 1.0}, 2, 2); },
       core_doublet_count},
      {"area element of kind 9",
       [&] {
         return core_arel_add_element(9, 1, 1, 0, {5.0, 5.0}, square[0], square[1], square[2], square[3], 0, 0, 0,
                                      0, 0, 0, 0, 0, codes("").data());
       },
       core_arel_given_count},
      {"area element of no area",
       [&] {
         return core_arel_add_element(1, 1, 1, 0, {0.0, 0.0}, square[0], square[0], square[0], square[0], 0, 0, 0,
                                      0, 0, 0, 0, 0, codes("").data());
       },
       core_arel_given_count},
      {"varel contour in layer 9", [] { return core_varel_add_contour(9, 1, 1, 1) != 0; },
       [] { return vt().contour_total; }},
      {"varel on no contour",
       [&] {
         return core_varel_add_element(1, 1, 1, 0, false, 4, {5.0, 5.0}, false, 0.3, 0, resistance, 0, 1.0,
                                       codes("").data());
       },
       core_varel_given_count},
      {"density point in layer 0", [] { return core_vden_add_point(0, {1.0, 1.0}, 1.0, 0.0, false); },
       core_vden_point_count},
      {"density point in layer 7", [] { return core_vden_add_point(7, {1.0, 1.0}, 1.0, 0.0, false); },
       core_vden_point_count},
  };
  for (const Send& s : sends) {
    SCOPED_TRACE(s.name);
    const int before = s.count();
    EXPECT_FALSE(s.send());
    EXPECT_EQ(s.count(), before);
    EXPECT_NE(core_output_take().find("+++"), std::string::npos);
  }
}

// A file name of more characters than the buffer holds is cut to 256; a
// negative length gives an empty name.
TEST_F(BridgeTest, TheFileNameKeepsItsCapacity) {
  int32_t long_name[300];
  for (int& c : long_name) c = 'a';
  core_set_file_name(long_name, 300);
  EXPECT_EQ(cmd_file_name().view().size(), static_cast<size_t>(kCoreFileNameCapacity));
  core_set_file_name(long_name, -4);
  EXPECT_EQ(cmd_file_name().view().size(), 0u);
}
