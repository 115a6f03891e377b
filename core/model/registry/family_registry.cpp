// Every family of the model, one entry each: the routines through which
// the rest of the core reaches it (framework/family.h), and the one list of
// them all, in the order of the model reset.
//
// An entry points at its family's own routines; a routine a family does not
// have stays null and the dispatch skips it.  Adding a family is writing
// its entry here and its line in kFamilies; where the order of a service is
// part of what the system writes or computes, the family also takes its
// place in that service's list (families.cpp).
#include "framework/family.h"

#include <algorithm>

#include "aquifer/aquifer.h"
#include "aquifer/aquitards.h"
#include "aquifer/mheads.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "curvi/curvi.h"
#include "curvi/curvi_steps.h"
#include "curvi/strings.h"
#include "density/density.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "solve/element_boxes.h"
#include "solve/solve.h"
#include "solve/superblock.h"
#include "varel/varel.h"
#include "varel/varel_tables.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"
#include "wells/wells.h"

// ---------------------------------------------------------------------------
// The deepest layers the families' tables use (Family::deepest_layer)
// ---------------------------------------------------------------------------

namespace {

// The deepest layer of a uniform flow.
int given_deepest_layer() {
  int deepest = 0;
  // The scan covers every layer the program can hold, not just those in use. That lets
  // family_tables_check notice a flow below the model: with 2 layers in use and flows in layers 1
  // and 4, the result is 4, and the check fails.
  for (int l = 1; l <= aquifer_max_layers(); ++l) {
    // Fresh zeros for each turn keep a value of the layer above from being counted again, should
    // the call leave its arguments alone.
    double q0 = 0.0, angle = 0.0;
    given_uniform_flow_get(l, q0, angle);
    // Only the size of the flow decides; an angle stored with a zero q0 does not make the layer
    // count. The layers rise, so the last match is the deepest and no maximum is needed.
    if (q0 != 0.0) deepest = l;
  }
  return deepest;
}

// The deepest layer of a reference point (a layer without one holds the
// point (0, 0), the head 0 and the constant 0).
int ref_deepest_layer() {
  int deepest = 0;
  // Any one of the three values is enough. A point placed at (0, 0) with head 12 is still found
  // through its head, while one at (0, 0) with head 0 and constant 0 looks the same as a layer
  // without a point.
  for (int l = 1; l <= aquifer_max_layers(); ++l)
    if (ref_point(l) != PointSp() || ref_head_get(l) != 0.0f || ref_constant_get(l) != 0.0f) deepest = l;
  return deepest;
}

// The deepest layer of an element; a leaky one on the boundary between
// layers b and b + 1 uses b + 1.
int arel_deepest_layer() {
  return family_deepest_of(arel_count(), [](int n) {
    ArelEntry e;
    arel_element_entry(n, e);
    // A leaky element on boundary 2 reports layer 3, so it passes the layers rule of
    // family_tables_check only if at least 3 layers are in use. The varels count their leaky
    // boundary differently, see varel_deepest_layer.
    return e.kind == kArelLeaky ? e.boundary + 1 : e.layer;
  });
}

// The deepest layer a Bessel well acts in.
int bessel_deepest_layer() {
  const BesselTablesState& t = bessel_tables_view();
  // The view is captured by reference, so all wells are read from the same tables without copying
  // them.
  return family_deepest_of(t.count, [&t](int w) {
    int deepest = 0;
    // A well may act in several layers, each with its own flag. The loop runs on to the end and
    // the last flag set wins: flags in layers 1 and 3 give 3, and a well without flags gives 0.
    for (int l = 1; l <= kBesselLayers; ++l)
      if (t.well[w].in_layer[l]) deepest = l;
    return deepest;
  });
}

// The deepest layer of a contour, a varel's list, a constant entry, a
// storage list or an estimation point; a leaky varel on the boundary
// under layer s uses s (under the lowest layer in use it leaks through
// the aquifer's base, and the solution file carries it).
int varel_deepest_layer() {
  const VarelTables& t = vt();
  // The kind decides which array holds a contour's layer: a leaky contour is read from
  // contour_boundary, any other from jmlcontlay. A leaky contour on boundary 2 thus gives 2, where
  // a leaky area element on boundary 2 gives 3.
  int deepest = family_deepest_of(t.contour_total, [&t](int q) {
    return t.contour_kind[q] == kVarelLeaky ? t.contour_boundary[q] : t.jmlcontlay[q];
  });
  deepest = std::max(deepest, family_deepest_of(t.pa_total, [&t](int i) { return t.pa_layer[i]; }));
  // The lists are kept by layer, so their counts are enough and no entry is read. One storage
  // entry, or one entry of any listed kind at either value of b, marks the layer as used.
  for (int l = 1; l <= kVarelLayers; ++l) {
    bool used = t.storage_count[l] > 0;
    for (int b = 1; b <= 2; ++b)
      used = used || t.given_count[l][b] > 0 || t.resist_count[l][b] > 0 || t.mresist_count[l][b] > 0 ||
             t.const_count[l][b] > 0 || t.pa_count[l][b] > 0;
    // The maximum matters here: deepest already holds the result of the contours and estimation
    // points, and a plain assignment would lower it. With a contour in layer 4 and storage in
    // layer 2, the result stays 4.
    if (used) deepest = std::max(deepest, l);
  }
  // A separation counts with its own number, in keeping with the rule for leaky contours above;
  // adding 1 here would make a leaky varel under the lowest layer in use fail the layers check.
  for (int sep = 1; sep <= kVarelSeparations; ++sep)
    if (t.leaky_count[sep] > 0) deepest = std::max(deepest, sep);
  return deepest;
}

}  // namespace

// ---------------------------------------------------------------------------
// The aquifer stores: the layers with their zones and measured heads, the
// aquitard zones, the polygons
// ---------------------------------------------------------------------------

const Family kZoneFamily = {
    .name = "aquifer",
    .reset = zone_reset,
    .reset_settings = aquifer_module_reset,
    .layout_group = kLayoutZones,
    .draw = zone_draw,
    .changed_set =
        [](bool changed) {
          // This entry stands for two changed marks, that of the points and that of the aquifer
          // itself. Both get the flag, so field_set_changed_all leaves neither behind.
          aquifer_points_changed_set(changed);
          aquifer_changed_set(changed);
        },
    .restart_io = aquifer_restart_io,
    .grid_listing = zone_write_layout,
    .flow = FamilyFlow::stream_function(),
    .field_terms = [](int) { return mhead_solve_on() && zone_count() > 0; },
    .deepest_layer =
        [] {
          // The entry covers three stores, and each can reach deeper than the others. Zones down
          // to layer 2, entries down to 1 and measured-head groups down to 3 give 3.
          const int zones = family_deepest_of(zone_count(), zone_layer);
          const int entries = family_deepest_of(aquifer_entry_total(), aquifer_get_entry_layer);
          const int groups = family_deepest_of(mhead_group_count(), mhead_group_layer);
          return std::max({zones, entries, groups});
        },
    .tables_check = aquifer_tables_check,
    .polygons_gone =
        [] {
          // Both calls are needed, since the measured-head groups and the zones are dropped
          // separately. They run on the model reset and also when the polygon store alone is
          // emptied.
          mhead_drop_polygon_groups();
          zone_drop_zones();
        },
};

// The aquitard zones add no field of their own, but their layers count in the layers check. Their
// store is cleared whenever the polygon store is emptied. In this and every other entry the
// designated initialisers must follow the order in which Family declares its members, as C++
// requires.
const Family kAquitardFamily = {
    .name = "aquitard",
    .reset = aquitard_reset,
    .reset_settings = aquitard_module_reset,
    .layout_group = kLayoutAquitards,
    .draw = aquitard_draw,
    .changed_set = aquitard_changed_set,
    .restart_io = aquitard_restart_io,
    .grid_listing = aquitard_write_layout,
    .linearisation_restart = aquitard_head_dependent_restart,
    .flow = FamilyFlow::no_field(),
    .deepest_layer = aquitard_deepest_layer,
    .tables_check = aquitard_tables_check,
    .polygons_gone = aquitard_clear_store,
};

// The polygons belong to no layer: the draw routine ignores its argument, and without a
// deepest_layer they never add to the layers in use. The reset is the same bn_reset that
// family_polygon_store_reset calls before it tells the other families.
const Family kPolygonFamily = {
    .name = "polygon",
    .reset = bn_reset,
    .reset_settings = poly_module_reset,
    .layout_group = kLayoutPolygons,
    .draw = [](int) { bn_draw_all(); },
    .changed_set = bn_changed_set,
    .restart_io = poly_restart_io,
    .flow = FamilyFlow::no_field(),
    .tables_check = bn_tables_check,
};

// ---------------------------------------------------------------------------
// The older element families, each in a folder of its own: given flow,
// reference points, wells, line-sinks, double-root elements and doublets
// ---------------------------------------------------------------------------

const Family kGivenFamily = {
    .name = "given",
    .reset = given_reset,
    .reset_settings = given_module_reset,
    .layout_group = kLayoutGiven,
    .draw = given_draw,
    .restart_io = given_restart_io,
    .layout_io = given_layout_io,
    .psi_cut = given_psi_cut,
    .flow = FamilyFlow(given_group_omega, given_group_discharge, given_flow_places),
    .field_terms = given_field_terms,
    .deepest_layer = given_deepest_layer,
    .tables_check = given_tables_check,
};

// Nothing is drawn for this family, so it has no layout group and no place in kDraw. Its
// solution_taken and passes_begin_report routines are reached through lists in which it is the
// only entry. In field_terms the range test comes first, so the constant is read only for a layer
// from 1 to aquifer_max_layers(); any other layer answers true.
const Family kReferenceFamily = {
    .name = "reference",
    .reset = ref_reset,
    .reset_settings = ref_module_reset,
    .restart_io = ref_restart_io,
    .eq_group = ref_eq_group,
    .solution_taken = ref_zone_constants_take,
    .passes_begin_report = ref_report_missing,
    .flow = FamilyFlow::stream_function(),
    .field_terms =
        [](int layer) { return layer < 1 || layer > aquifer_max_layers() || ref_constant_get(layer) != 0.0; },
    .deepest_layer = ref_deepest_layer,
    .tables_check = ref_tables_check,
};

// The only entry whose flow is built with a fourth routine, well_transient_cut. The family comes
// first in kRetake, ahead of the doublets, whose zone sides are cut at the elements' lines.
// Restarting the linearisation just clears one flag.
const Family kWellFamily = {
    .name = "well",
    .reset = well_reset,
    .reset_settings = well_module_reset,
    .layout_group = kLayoutWells,
    .draw = well_draw,
    .changed_set = well_changed_set,
    .restart_io = well_restart_io,
    .layout_io = well_layout_io,
    .grid_listing = well_layout_records,
    .eq_group = well_eq_group,
    .box_assign = well_box_assign,
    .box_lists_clear = well_box_tables_clear,
    .box_fringe = well_box_fringe,
    .fringe_omega = well_fringe_omega,
    .fringe_discharge = well_fringe_discharge,
    .retake_entry_data = well_retake_entry_data,
    .linearisation_restart = [] { well_maq_computed_heads_set(false); },
    .psi_cut = well_psi_cut,
    .flow = FamilyFlow(well_transient_omega, well_transient_discharge, well_flow_places, well_transient_cut),
    .field_terms = well_field_terms,
    .deepest_layer = [] { return family_deepest_of(well_count(), well_layer); },
    .tables_check = well_tables_check,
};

// The only entry with line_ends, so family_line_ends reaches the line-sinks alone. The same
// routine serves kinked_lines, and a change to it therefore shows in both services.
const Family kLinesinkFamily = {
    .name = "line-sink",
    .reset = linesink_reset,
    .reset_settings = linesink_module_reset,
    .layout_group = kLayoutLinesinks,
    .draw = linesink_draw,
    .restart_io = linesink_restart_io,
    .layout_io = linesink_layout_io,
    .grid_listing = linesink_layout_records,
    .eq_group = linesink_eq_group,
    .box_assign = linesink_box_assign,
    .box_lists_clear = linesink_box_tables_clear,
    .box_fringe = linesink_box_fringe,
    .fringe_omega = linesink_fringe_omega,
    .fringe_discharge = linesink_fringe_discharge,
    .linearisation_restart = [] { linesink_nonlinear_take(false); },
    .psi_cut = linesink_psi_cut,
    .flow = FamilyFlow::stream_function(),
    .field_terms =
        [](int layer) {
          // A layer outside the valid range answers true before any count is read, so the counts
          // below are asked only for layers from 1 to aquifer_max_layers().
          if (layer < 1 || layer > aquifer_max_layers()) return true;
          // The loop relies on the kinds being consecutive numbers from kLinesinkGiven to
          // kLinesinkMultiResistance. A kind numbered outside that range would not be seen, and a
          // layer holding only that kind would answer false.
          for (int kind = kLinesinkGiven; kind <= kLinesinkMultiResistance; ++kind)
            if (linesink_count_of(kind, layer) > 0) return true;
          return false;
        },
    .kinked_lines = linesink_kinked_lines,
    .line_ends = linesink_kinked_lines,
    .deepest_layer = [] { return family_deepest_of(linesink_count_get(), linesink_layer); },
    .tables_check = linesink_tables_check,
};

// The field_terms answer ignores the layer: one element in layer 3 gives true for layer 1 as well.
// The three wall_steps routines are reached through the dispatch of the same names; the
// curvilinear entry is the only other one that has them.
const Family kDrootFamily = {
    .name = "double-root",
    .reset = droot_reset,
    .reset_settings = droot_module_reset,
    .layout_group = kLayoutDroot,
    .draw = droot_draw,
    .restart_io = droot_restart_io,
    .layout_io = droot_layout_io,
    .grid_listing = droot_layout_records,
    .eq_group = droot_eq_group,
    .psi_cut = droot_psi_cut,
    .flow = FamilyFlow(droot_group_omega, droot_group_discharge, droot_flow_places),
    .field_terms = [](int) { return droot_count() > 0; },
    .kinked_lines = droot_kinked_lines,
    .wall_steps_update = droot_steps_update,
    .wall_steps_take_heads = droot_steps_take_heads,
    .wall_steps = droot_wall_steps,
    .deepest_layer = [] { return family_deepest_of(droot_count(), [](int n) { return droot_element(n).layer; }); },
    .tables_check = droot_tables_check,
};

// Besides its own elements the family carries the zones' doublets: solution_read, zones_changed
// and retake_entry_data all lead to zone routines. It stands last in kRetake because the cuts must
// be taken at element lines that are already up to date. It is also the only entry with a
// duplicate test.
const Family kDoubletFamily = {
    .name = "doublet",
    .reset = doublet_reset,
    .reset_settings = doublet_module_reset,
    .layout_group = kLayoutDoublets,
    .draw = doublet_draw,
    .changed_set = doublet_changed_set,
    .restart_io = doublet_restart_io,
    .layout_io = doublet_layout_io,
    .grid_listing = doublet_layout_records,
    .eq_group = doublet_eq_group,
    .box_assign = doublet_box_assign,
    .box_expand = doublet_box_expand,
    .zero_strengths = doublet_zero_strengths,
    .solution_read = zone_doublets_read_back,
    .zones_changed = zone_doublets_changed,
    .retake_entry_data = zone_retake_cuts,
    .flow = FamilyFlow::stream_function(),
    .field_terms = [](int) { return doublet_count() > 0; },
    .duplicate = doublet_is_duplicate,
    .deepest_layer = [] { return family_deepest_of(doublet_count(), doublet_layer); },
    .tables_check = doublet_tables_check,
};

// ---------------------------------------------------------------------------
// The area elements
// ---------------------------------------------------------------------------

const Family kArelFamily = {
    .name = "area element",
    .reset = arel_reset,
    .reset_settings = arel_module_reset,
    .layout_group = kLayoutArel,
    .draw = arel_draw,
    .changed_set = arel_changed_set,
    .restart_io = arel_restart_io,
    .layout_io = arel_layout_io,
    .grid_listing = arel_write_layout,
    .eq_group = arel_eq_group,
    .box_assign = arel_box_assign,
    .box_expand = arel_box_expand,
    .box_lists_clear = arel_box_lists_clear,
    .box_fringe = arel_box_fringe,
    .fringe_omega = arel_fringe_omega,
    .fringe_discharge = arel_fringe_discharge,
    .linearisation_restart = arel_linearisation_restart,
    .boundary_porosity = arel_boundary_porosity,
    .psi_cut = arel_psi_cut,
    .flow = FamilyFlow(arel_group_omega, arel_group_discharge, arel_flow_places),
    .field_terms = [](int) { return arel_count() > 0; },
    .kinked_lines = arel_kinked_lines,
    .deepest_layer = arel_deepest_layer,
    .tables_check = arel_tables_check,
};

// ---------------------------------------------------------------------------
// The Bessel wells and the well-area elements
// ---------------------------------------------------------------------------

const Family kBesselFamily = {
    .name = "Bessel well",
    .reset = bessel_reset,
    .reset_settings = bessel_module_reset,
    .layout_group = kLayoutWarel,
    .draw = bessel_draw,
    .restart_io = bessel_restart_io,
    .layout_io = bessel_layout_io,
    .psi_cut = bessel_psi_cut,
    .flow = FamilyFlow(bessel_group_omega, bessel_group_discharge, bessel_flow_places),
    .field_terms = [](int) { return bessel_tables_view().count > 0; },
    .deepest_layer = bessel_deepest_layer,
    .tables_check = bessel_tables_check,
};

// The well-area elements both hold the polygons and are told when these go. While any element
// exists, polygons_held returns a text and family_polygon_store_held refuses the reset; a null
// pointer means that nothing is held.
const Family kWarelFamily = {
    .name = "well-area element",
    .reset = warel_reset,
    .reset_settings = warel_module_reset,
    .layout_group = kLayoutWarel,
    .draw = warel_draw,
    .changed_set = warel_changed_set,
    .restart_io = warel_restart_io,
    .grid_listing = warel_list_lines,
    .retake_entry_data = warel_retake_entry_data,
    .boundary_porosity = warel_boundary_porosity,
    .psi_cut = warel_psi_cut,
    .flow = FamilyFlow(warel_group_omega, warel_group_discharge, warel_flow_places),
    .field_terms =
        [](int layer) {
          const WarelTables& t = warel_tables_view();
          // The order of the tests guards the array: side_count is read only for a layer from 1 to
          // kWarelLayers. With no elements, layer 0 answers true at the range test, and layer 2
          // answers true only if it has sides.
          return t.len > 0 || layer < 1 || layer > kWarelLayers || t.side_count[layer] > 0;
        },
    .kinked_lines = warel_kinked_lines,
    .deepest_layer =
        [] {
          const WarelTables& t = warel_tables_view();
          return family_deepest_of(t.len, [&t](int n) { return t.layer[n]; });
        },
    .tables_check = warel_tables_check,
    .polygons_held = [] { return warel_count() > 0 ? "WELL-AREA ELEMENTS" : nullptr; },
    .polygons_gone = warel_module_polygon_forget,
};

// ---------------------------------------------------------------------------
// The solution state and the superblocks
// ---------------------------------------------------------------------------

const Family kSolutionFamily = {
    .name = "solution",
    .reset =
        [] {
          // Two separate calls, because the solve state and the coincidences are cleared apart
          // from each other. This reset runs in field_reset_all but not in
          // field_reset_file_sections, as the entry has no restart_io.
          solve_model_reset();
          solve_coincidence_clear();
        },
    .reset_settings = solve_settings_reset,
    .layout_group = kLayoutCoinciding,
    .draw = solve_draw_coinciding,
    .model_changed = solve_model_change,
    .flow = FamilyFlow::no_field(),
    .tables_check = solve_tables_check,
};

// The entry holds only the superblock's own services; the box routines belong to the element
// families and are walked through kBoxes. Its place differs by list: it is reset after most
// families, but its section of the solution file comes before those of the elements, whose box
// tables depend on it.
const Family kSuperblockFamily = {
    .name = "superblock",
    .reset = sblock_defaults,
    .reset_settings = sblock_module_reset,
    .layout_group = kLayoutSuperblock,
    .draw = [](int) { sblock_draw(); },
    .restart_io = sblock_restart_io,
    .flow = FamilyFlow::no_field(),
    .tables_check = sblock_tables_check,
};

// ---------------------------------------------------------------------------
// The curvilinear elements and the geometry strings
// ---------------------------------------------------------------------------

const Family kCurviFamily = {
    .name = "curvilinear element",
    .reset = curvi_reset,
    .reset_settings = curvi_settings_reset,
    .layout_group = kLayoutCurvi,
    .draw = curvi_draw_layout,
    .changed_set = curvi_changed_set,
    .restart_io = curvi_restart_io,
    .layout_io = curvi_layout_io,
    .grid_listing = curvi_listing_lines,
    .eq_group = curvi_eq_group,
    .box_assign = curvi_box_assign,
    .zero_strengths = curvi_zero_strengths,
    .linearisation_restart = [] { curvi_set_heads_solved(false); },
    .psi_cut = curvi_psi_cut,
    .flow = FamilyFlow(curvi_group_omega, curvi_group_discharge, curvi_flow_places),
    .field_terms = [](int) { return curvi_get_string_count() > 0; },
    .kinked_lines = curvi_kinked_lines,
    .wall_steps_update = curvi_steps_update,
    .wall_steps_take_heads = curvi_steps_take_heads,
    .wall_steps = curvi_wall_steps,
    .deepest_layer = [] { return family_deepest_of(curvi_get_string_count(), curvi_get_string_layer); },
    .tables_check = curvi_tables_check,
};

// Shares kLayoutCurvi with the curvilinear elements and follows them directly in kDraw, so the
// group is announced once for both. Drawing ignores the layer, yet each string's layer still
// counts in deepest_layer.
const Family kStringFamily = {
    .name = "string",
    .reset = string_reset,
    .reset_settings = string_settings_reset,
    .layout_group = kLayoutCurvi,
    .draw = [](int) { string_draw(); },
    .changed_set = string_changed_set,
    .restart_io = string_restart_io,
    .flow = FamilyFlow::no_field(),
    .deepest_layer = [] { return family_deepest_of(string_get_count(), string_get_layer); },
    .tables_check = string_tables_check,
};

// ---------------------------------------------------------------------------
// The varels
// ---------------------------------------------------------------------------

const Family kVarelFamily = {
    .name = "varel",
    .reset = varel_reset,
    .reset_settings = varel_module_reset,
    .layout_group = kLayoutVarel,
    .draw = varel_draw,
    .changed_set = varel_changed_set,
    .restart_io = varel_restart_io,
    .layout_io = varel_layout_io,
    .grid_listing = varel_list_lines,
    .eq_group = varel_eq_group,
    .zero_strengths = varel_zero_strengths,
    .retake_entry_data = varel_retake_entry_data,
    .linearisation_restart = varel_linearisation_restart,
    .boundary_porosity = varel_boundary_porosity_sp,
    .psi_cut = varel_psi_cut,
    .flow = FamilyFlow(varel_group_omega, varel_group_discharge, varel_flow_places),
    .field_terms = varel_field_terms,
    .kinked_lines = varel_kinked_lines,
    .deepest_layer = varel_deepest_layer,
    .tables_check = varel_tables_check,
    .polygons_held = [] { return varel_no_contours() ? nullptr : "VERTICAL AREA ELEMENTS"; },
};

// ---------------------------------------------------------------------------
// The variable density
// ---------------------------------------------------------------------------

namespace {
// The members are filled by position: the test whether a layer is on, then potential from head,
// then head from potential. The object needs static storage, since the entry below keeps its
// address for the whole run.
constexpr FamilyHeadRelation kDensityHeadRelation = {vden_layer_on, vden_potential_of_head, vden_head_of_potential};
}  // namespace

// This family changes how head and potential relate instead of adding a flow. Its head_relation
// must never be null: family_head_relation dereferences it without a test. Having no draw routine,
// it is absent from kDraw.
const Family kDensityFamily = {
    .name = "variable density",
    .reset = vden_reset,
    .reset_settings = vden_module_reset,
    .changed_set = vden_changed_set,
    .restart_io = vden_restart_io,
    .head_relation = &kDensityHeadRelation,
    .flow = FamilyFlow::no_field(),
    .deepest_layer =
        [] {
          return family_deepest_of(vden_point_count(), [](int n) {
            // The call fills all five variables, but only the layer is used. A point reported as
            // off still counts with its layer.
            int layer = 0;
            PointDp xy;
            double density = 0.0, z = 0.0;
            bool off = false;
            // A number for which no point is returned gives 0, which cannot raise the maximum.
            return vden_get_point(n, layer, xy, density, z, off) ? layer : 0;
          });
        },
    .tables_check = vden_tables_check,
};

// ---------------------------------------------------------------------------
// The list of every family
// ---------------------------------------------------------------------------

namespace {

// In the order of the model reset.
constexpr const Family* kFamilies[] = {
    &kZoneFamily,     &kAquitardFamily, &kPolygonFamily,  &kGivenFamily,      &kReferenceFamily, &kWellFamily,
    &kLinesinkFamily, &kArelFamily,     &kBesselFamily,   &kDrootFamily,      &kDoubletFamily,   &kSolutionFamily,
    &kCurviFamily,    &kStringFamily,   &kVarelFamily,    &kSuperblockFamily, &kWarelFamily,     &kDensityFamily,
};

}  // namespace

// The reset, changed-mark, box-expand and zero-strength orders are all this one list, so moving a
// line in kFamilies shifts the four together. It also settles which holder of the polygons is
// named first, and which family's fault family_tables_check reports when several have one.
FamilyList family_registry() { return kFamilies; }
