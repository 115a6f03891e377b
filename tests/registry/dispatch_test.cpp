// The family-wide dispatch: the model reset, the changed marks, the layout
// drawing and the tracer's counts; the reference points and the given
// flow's read-back for the front end.
#include <cmath>
#include <string>

#include "aquifer/zones.h"
#include "arel/arel_tables.h"
#include "console/canvas.h"
#include "density/density_table.h"
#include "draw/plot_blocks.h"
#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "registry/dispatch.h"
#include "trace/trace.h"
#include "varel/varel_tables.h"
#include "warel/bessel_table.h"
#include "warel/warel_tables.h"
#include "wells/wells.h"

namespace {

using Dispatch = ElementsTest;

// Every family is first moved off the value expected after the reset, while the time and grid
// settings get values that must come through unchanged, so a reset that does too little or too
// much fails here.
TEST_F(Dispatch, ModelResetEmptiesTheFamiliesAndKeepsTheTimeSettings) {
  aquifer_check_layer(3);
  aquifer_layer_set_current(3);
  layer_set_leakage_boundary(false);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(0, 0), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(given_pond_add(PointSp(0, 0), 5.0f, 1.0f));
  ASSERT_TRUE(given_uniform_flow_set(2, 3.0f, 0.0f));
  ASSERT_TRUE(given_rain_set(0.01f, PointSp(1, 1), 3.0f, 4.0f, 10.0f));
  ref_point_set(2, PointSp(4, 4), 12.0f);
  ref_constant_set(2, 5.0f);
  time_set_current(8.0);
  time_set_step_length(2.0);
  time_set_step_count(4);
  field_set_grid_elevation(1.5f, false, false);
  // Empties the captured output, so the count below sees just what the reset itself writes.
  core_output_take();

  field_reset_all();
  // The boundary was switched off above. Putting it back must be reported exactly once, neither
  // silently nor repeatedly.
  EXPECT_EQ(occurrences(core_output_take(), "UPPER BOUNDARY SET OF THE AQUIFER FOR LEAKAGE COMPUTATION\n"), 1);
  EXPECT_EQ(layer_get_current(), 1);
  EXPECT_TRUE(layer_get_leakage_boundary());
  EXPECT_EQ(aquifer_layer_count(), 1);
  EXPECT_EQ(well_count(), 0);
  EXPECT_EQ(given_pond_count(), 0);
  // Starting at -1 makes a zero below proof that the getter wrote it.
  double q0 = -1, angle = -1;
  given_uniform_flow_get(2, q0, angle);
  EXPECT_EQ(q0, 0.0);
  double rate = -1, a = 0, b = 0;
  PointDp centre(9, 9);
  given_rain_get(rate, centre, a, b, angle);
  EXPECT_EQ(rate, 0.0);
  // The start value of a and b is 1, not 0, so clearing them with the rate would be wrong.
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_EQ(ref_head_get(2), 0.0f);
  EXPECT_EQ(ref_constant_get(2), 0.0f);
  EXPECT_EQ(ref_point(2), PointSp());
  // Compared exactly: a well, pond or rain term left in layer 1 would show up as a potential other
  // than zero.
  EXPECT_EQ(field_omega_dp(1, PointDp(3, 3)), PointDp(0, 0));
  EXPECT_EQ(time_get_current(), 8.0);
  EXPECT_EQ(time_get_step_length(), 2.0);
  EXPECT_EQ(time_get_step_count(), 4);
  EXPECT_TRUE(field_grid_elevation().set);
  EXPECT_EQ(field_grid_elevation().value, 1.5f);
}

// The core-wide reset also puts back what the model reset keeps: the
// settings of the command modules (SYSB above all), the time, the title.
TEST_F(Dispatch, CoreResetPutsBackTheSettingsTheModelResetKeeps) {
  core_run("AQUI\nLAYE 3\nSYSB -100\nRETU\nTITL KEPT\nTIME 5\n");
  // Shows that the command took effect. Without this, the check for -22 at the end could pass with
  // a reset that does nothing.
  ASSERT_EQ(aquifer_layer_default(kBase, 3), -100.0);
  well_draw_on_set(false);
  time_set_step_count(3);
  core_reset();
  EXPECT_EQ(time_get_current(), 0.0);
  EXPECT_EQ(time_get_step_count(), 0);
  char title[16];
  grid_title_get(title);
  // Just the seven characters of the name are compared, so nothing is assumed about what follows
  // them in the buffer.
  EXPECT_EQ(std::string(title, 7), "UNNAMED");
  EXPECT_EQ(layer_get_current(), 1);
  EXPECT_TRUE(well_draw_on());
  // RETURN shifts no SYSB: the stack keeps its defaults.
  core_run("AQUI\nLAYE 3\nRETU\n");
  // Had the -100 entered before the reset survived, it would appear here for layer 3.
  EXPECT_EQ(aquifer_layer_default(kBase, 3), -22.0);
  EXPECT_EQ(aquifer_layer_default(kBase, 1), 0.0);
}

// The same for the area elements, varels, well-area elements, Bessel wells,
// variable density and the tracer: what each model reset keeps goes back
// to its start value, and the tracer forgets the elements of the last run.
TEST_F(Dispatch, CoreResetPutsBackWhatTheFamiliesResetsKeep) {
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(0, 0), 0.3, 1.0, codes("").data()));
  // Fills the tracer from the one well, so that the empty buffers and zero count checked later are
  // the work of the reset.
  ASSERT_EQ(TRFILL(), 0);
  ASSERT_EQ(trace_point_count(), 1);
  // The references taken from here on are read again after the reset. The tables must therefore be
  // reset in place; if one were replaced by a new object, the checks would read the old one.
  ArelTables& a = arel_tables_mut();
  a.draw_switch[3] = true;
  a.sbfar = 50.0f;
  a.default_thickness[2] = 7.0f;
  a.default_porosity[4] = 0.1f;
  VarelTables& v = vt();
  v.settings.draw[8] = true;
  v.settings.sbfa_half = 4.0;
  vstate().default_porosity[1] = 0.2;
  WarelTables& w = warel_tables();
  w.shape.cutoff = 20.0;
  w.draw_circles = true;
  w.bound_polygon[2] = 5;
  w.bound_auto[0] = false;
  BesselTablesState& b = bessel_tables();
  b.shape.m = 3;
  b.manual_side = 2;
  b.omega_input = 0.5;
  VdenTable& d = vden_table();
  // The start value is read and then inverted, so the check holds whichever way the default is
  // set.
  const bool linear = d.kernel_linear;
  d.layer_active[2] = true;
  d.constant[2] = 0.3;
  d.kernel_linear = !linear;
  TraceSettings& t = trace_settings();
  t.max_step = 9.0f;
  t.cursor_on = false;

  core_reset();
  EXPECT_FALSE(trace_buffers_filled());
  EXPECT_EQ(trace_point_count(), 0);
  EXPECT_FALSE(a.draw_switch[3]);
  // Several start values are not zero (1 here, 4 for the Bessel-type cutoff's neighbour table, 6
  // for b.shape.m), so merely clearing the tables to zero would fail.
  EXPECT_EQ(a.sbfar, 1.0f);
  EXPECT_EQ(a.default_thickness[2], 1.0f);
  EXPECT_EQ(a.default_porosity[4], 0.3f);
  EXPECT_FALSE(v.settings.draw[8]);
  EXPECT_EQ(v.settings.sbfa_half, 1.0);
  EXPECT_EQ(vstate().default_porosity[1], 0.3);
  EXPECT_EQ(w.shape.cutoff, 4.0);
  EXPECT_FALSE(w.draw_circles);
  EXPECT_EQ(w.bound_polygon[2], -1);
  EXPECT_TRUE(w.bound_auto[0]);
  EXPECT_EQ(b.shape.m, 6);
  EXPECT_EQ(b.manual_side, 1);
  EXPECT_EQ(b.omega_input, 0.0);
  EXPECT_FALSE(d.layer_active[2]);
  EXPECT_EQ(d.constant[2], 0.0);
  EXPECT_EQ(d.kernel_linear, linear);
  EXPECT_EQ(t.max_step, 0.0f);
  EXPECT_TRUE(t.cursor_on);
}

TEST_F(Dispatch, ChangedMarksCarryTheWellCount) {
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(0, 0), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(1, 0), 0.3, 1.0, codes("").data()));
  // Clearing first ensures that the mark seen below comes from the second call and is not left
  // over from entering the wells.
  field_set_changed_all(false);
  EXPECT_FALSE(well_changed_get());
  field_set_changed_all(true);
  EXPECT_TRUE(well_changed_get());
  EXPECT_EQ(well_changed_count(), 2);
}

TEST_F(Dispatch, LayoutDrawsTheWellsAndPondsOfTheLayer) {
  Canvas& canvas = console_canvas();
  canvas.markers.clear();
  canvas.circles.clear();
  // With no elements in the model, a drawing must leave both lists empty.
  field_draw_layout(1);
  EXPECT_TRUE(canvas.markers.empty());
  EXPECT_TRUE(canvas.circles.empty());

  aquifer_check_layer(2);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(3, 4), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(well_put(2, 1, kWellGiven, PointDp(30, 40), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(given_pond_add(PointSp(-5, 6), 2.5f, 1.0f));
  field_draw_layout(1);
  ASSERT_EQ(canvas.markers.size(), 1u);
  // The two wells differ in both coordinates, so x = 3 identifies the well of layer 1, and y = 40
  // further down that of layer 2.
  EXPECT_EQ(canvas.markers[0].x, 3.0);
  ASSERT_EQ(canvas.circles.size(), 1u);
  EXPECT_EQ(canvas.circles[0].radius, 2.5f);
  // Ponds belong to layer 1 only.
  canvas.markers.clear();
  // Both lists are emptied between drawings, so that the counts below belong to layer 2 alone.
  canvas.circles.clear();
  field_draw_layout(2);
  ASSERT_EQ(canvas.markers.size(), 1u);
  EXPECT_EQ(canvas.markers[0].y, 40.0);
  EXPECT_TRUE(canvas.circles.empty());
}

TEST_F(Dispatch, SectionZonesDrawTheChosenCurvesOnly) {
  Canvas& canvas = console_canvas();
  for (auto& batch : canvas.batches) batch.clear();
  // Batch 0 is opened by hand to collect the section's lines, and closed again after the second
  // drawing because the canvas outlives this test.
  canvas.open[0] = true;
  // With all five curve switches off, the section from x = 0 to x = 100 must add no line.
  field_draw_section_zones(section_axis(), 1, 1, 0.0f, 0.0f, 100.0f, 0.0f, false, false, false, false, false);
  EXPECT_TRUE(canvas.batches[0].empty());
  // The top of layer 1 (base 0, thickness 10) is flat along the section.
  field_draw_section_zones(section_axis(), 1, 1, 0.0f, 0.0f, 100.0f, 0.0f, false, false, true, false, false);
  canvas.open[0] = false;
  ASSERT_FALSE(canvas.batches[0].empty());
  for (const CanvasLine& line : canvas.batches[0]) EXPECT_EQ(line.y1, line.y2);
  // Flatness alone would also fit the base at 0, so the height must differ from zero.
  EXPECT_NE(canvas.batches[0].front().y1, 0.0f);
}

TEST_F(Dispatch, TracerCountsTheWellEntries) {
  aquifer_check_layer(2);
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, PointDp(0, 0), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(well_put(2, 1, kWellHead, PointDp(1, 0), 0.3, 1.0, codes("").data()));
  // Wells count once per layer they occupy: two entries for the multi-aquifer well in layers 1 and
  // 2, plus one for the head well in layer 2, make 3.
  EXPECT_EQ(trace_count_point_elements(), 3);
  EXPECT_EQ(trace_count_line_elements(), 0);
  EXPECT_EQ(trace_count_curvi_elements(), 0);
}

TEST_F(Dispatch, ReferencePointEntryZeroesTheLayerConstant) {
  ref_constant_set(3, 4.5f);
  EXPECT_EQ(ref_layer_constant(3), PointDp(4.5, 0.0));
  // Entering a reference point replaces the constant 4.5 given before; the two do not stand side
  // by side for a layer.
  ref_point_set(3, PointSp(1, 2), 25.0f);
  EXPECT_EQ(ref_layer_constant(3), PointDp(0.0, 0.0));
  PointSp z;
  float head = 0;
  ref_point_get(3, z, head);
  EXPECT_EQ(z, PointSp(1, 2));
  EXPECT_EQ(head, 25.0f);
  EXPECT_EQ(ref_head_get_r8(3), 25.0);
  // Outside 1..6: ignored, zero.
  ref_point_set(7, PointSp(1, 1), 9.0f);
  ref_constant_set(0, 9.0f);
  EXPECT_EQ(ref_head_get(7), 0.0f);
  EXPECT_EQ(ref_layer_constant(0), PointDp());
  // Layer 5 is within range but was not given a constant, and reads zero as well.
  EXPECT_EQ(ref_layer_constant(5), PointDp());
}

TEST_F(Dispatch, ReferenceLinesFillConsecutiveLayers) {
  aquifer_check_layer(2);
  // Without a LAYE line the entries start at layer 1 and move up one layer per line, so the heads
  // 10, 20 and 30 go to layers 1, 2 and 3.
  core_run("REFE\n0 0 10\n5 5 20\n9 9 30\nRETU\n");
  EXPECT_EQ(ref_head_get(1), 10.0f);
  EXPECT_EQ(ref_point(2), PointSp(5, 5));
  EXPECT_EQ(ref_head_get(3), 30.0f);
  // Two layers were asked for at the start; the third reference line brings the count to 3.
  EXPECT_EQ(aquifer_layer_count(), 3);
  // Layer 6 is the last one, so the second line cannot move on to a seventh. It overwrites the
  // first, leaving head 61 at (2, 2).
  core_run("REFE\nLAYE 6\n1 1 60\n2 2 61\nRETU\n");
  EXPECT_EQ(ref_head_get(6), 61.0f);
  EXPECT_EQ(ref_point(6), PointSp(2, 2));
}

TEST_F(Dispatch, GivenFlowReadsBackForTheFrontEnd) {
  const std::string out = core_run(
      "GIVE\nLAYE 3\nUNIF 2.5 45\nRAIN 0.002 10 20 30 40 60\nPOND\n1 2 3 0.5\n4 5 6 -0.25\nRETU\n");
  // Error messages are framed by +++, so its absence means that every line was accepted.
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  double q0 = 0, angle = 0;
  given_uniform_flow_get(3, q0, angle);
  EXPECT_EQ(q0, 2.5);
  EXPECT_EQ(angle, 45.0);
  double rate = 0, a = 0, b = 0;
  PointDp centre;
  given_rain_get(rate, centre, a, b, angle);
  // 0.002 has no exact binary form, hence a tolerance here, whereas 2.5 and 45 above are compared
  // exactly.
  EXPECT_NEAR(rate, 0.002, 1e-9);
  EXPECT_EQ(centre, PointDp(10, 20));
  EXPECT_NEAR(a, 30.0, 1e-5);
  EXPECT_NEAR(b, 40.0, 1e-5);
  EXPECT_NEAR(angle, 60.0, 1e-4);
  ASSERT_EQ(given_pond_count(), 2);
  double radius = 0;
  // Ponds are numbered from 1, so 2 is the last one entered. Asking for 3, one past the count,
  // returns false.
  ASSERT_TRUE(given_pond_get(2, centre, radius, rate));
  EXPECT_EQ(centre, PointDp(4, 5));
  EXPECT_EQ(radius, 6.0);
  EXPECT_EQ(rate, -0.25);
  EXPECT_FALSE(given_pond_get(3, centre, radius, rate));
  // The uniform flow of the module layer only.
  EXPECT_NEAR(field_discharge_dp(3, PointDp(0, 0)).real(), 2.5 * std::cos(M_PI / 4), 1e-6);
  // The rain and ponds entered in the same run must add nothing to layer 2 either, so the
  // potential there is exactly zero.
  EXPECT_EQ(field_omega_dp(2, PointDp(7, 7)), PointDp(0, 0));
}

}  // namespace
