// Calls into the core for the element families: line-sinks, given data, doublets, wells,
// area elements, varels, well-area elements and density points.
#include <algorithm>

#include "aquifer/mheads.h"
#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "bridge/core_calls.h"
#include "core_calls_adapt.h"
#include "density/density.h"
#include "density/density_table.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "given/given.h"
#include "linesinks/linesinks.h"
#include "solve/superblock.h"
#include "varel/varel.h"
#include "varel/varel_elements.h"
#include "varel/varel_tables.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"
#include "wells/wells.h"

// Carries the element families' data between callers and the core's tables: adding, counting,
// reading back, clearing and marking as changed. Each family keeps to one pair of conversions for
// its points: wells and area elements go in and out by the sp pair, doublets, varels, well-area
// elements and density points by the dp pair. A read converts its point in place, and where the
// core reports success or failure, only after success. The assertions tie the bridge's published
// capacities to the core's at compile time, so that neither side can be changed alone.
static_assert(kCoreMaxArels == kArelCapacity);
static_assert(kCoreVarelMaxElements == kVarelCapacity);
static_assert(kCoreMaxVarelPolygons == kVarelContourCapacity);
static_assert(kCoreMaxVarelPolygonNodes == kVarelPolygonSides);
static_assert(kCoreMaxVarelSidesTotal == kVarelSideCapacity);
static_assert(kCoreVarelMaxPoints == kVarelNodeCapacity);
static_assert(kCoreWellMax == kWellCapacity);
static_assert(kCoreWarelLimit == kWarelMaxBoundaries);

int core_linesink_count() { return linesink_count_get(); }
void core_linesink_write_model() { linesink_model_block(); }
void core_varel_estimation_write_model() { varel_estimation_model_block(); }
void core_mhead_write_model() { mhead_model_block(); }
int core_varel_estimation_point_count() { return varel_estimation_point_count(); }
int core_varel_estimation_varel_count() { return varel_estimation_varel_count(); }
// The span is split into a pointer and an int count for the core; the ranks are only read and need
// to live no longer than the caller's array does during the call.
void core_varel_keep_estimation(std::span<const int> ranks) {
  varel_keep_estimation_varels(ranks.data(), static_cast<int>(ranks.size()));
}
void core_varel_follow_polygons(std::span<const int> new_numbers) {
  varel_follow_polygons(new_numbers.data(), static_cast<int>(new_numbers.size()));
}
int core_droot_count() { return droot_count(); }
void core_given_draw(int layer) { given_draw(layer); }
int core_given_pond_count() { return given_pond_count(); }
// The early return matters: after a failed read, centre holds no pond's position, and converting
// it would shift whatever the caller had there. The other readers with a bool result follow the
// same pattern.
bool core_given_pond_get(int n, PointDp& centre, double& radius, double& rate) {
  if (!given_pond_get(n, centre, radius, rate)) return false;
  bridge_out_sp(centre);
  return true;
}
// Unlike the pond reader this one has no result to test, so the centre is converted on every call.
// The caller should pass a fresh variable and not convert it again.
void core_given_rain_get(double& rate, PointDp& centre, double& a, double& b, double& angle) {
  given_rain_get(rate, centre, a, b, angle);
  bridge_out_sp(centre);
}
void core_given_uniflow_get(int layer, double& q0, double& angle) { given_uniform_flow_get(layer, q0, angle); }

bool core_doublet_add(int layer, PointDp start, PointDp end, int order, int overspec) {
  return doublet_fe_add(layer, bridge_in_dp(start), bridge_in_dp(end), order, overspec);
}
int core_doublet_count() { return doublet_count_get(); }
void core_doublet_count_by_layer() { doublet_count_by_layer(); }
bool core_doublet_get(int n, int& layer, PointDp& start, PointDp& end, int& order, int& overspec) {
  if (!doublet_fe_get(n, layer, start, end, order, overspec)) return false;
  bridge_out_dp(start);
  bridge_out_dp(end);
  return true;
}
int core_doublet_changed() { return bridge_0_1(doublet_changed_get()); }
void core_doublet_reset() { doublet_clear(); }
// The int becomes a bool, so a nonzero value of either sign sets the mark: 2 and -1 both count as
// changed, and only 0 clears it.
void core_doublet_changed_set(int changed) { doublet_changed_set(changed != 0); }

bool core_well_get_given(int& layer, int& n, PointDp& point, double& radius, double& discharge, int32_t* label,
                         int& length) {
  if (!well_get_given(layer, n, point, radius, discharge, label, length)) return false;
  bridge_out_sp(point);
  return true;
}
bool core_well_get_head(int& layer, int& n, PointDp& point, double& radius, double& head, int32_t* label,
                        int& length) {
  if (!well_get_head(layer, n, point, radius, head, label, length)) return false;
  bridge_out_sp(point);
  return true;
}
// Differs from the other well readers in returning layers beside layer. As there, point is the one
// output that needs conversion; radius and discharge are handed on as the core gives them.
bool core_well_get_multi(int& layer, int& layers, int& n, PointDp& point, double& radius, double& discharge,
                         int32_t* label, int& length) {
  if (!well_get_maq(layer, layers, n, point, radius, discharge, label, length)) return false;
  bridge_out_sp(point);
  return true;
}
bool core_well_get_theiss(int& layer, int& n, PointDp& point, double& radius, double& discharge, double& start,
                          double& storativity, int32_t* label, int& length) {
  if (!well_get_transient(layer, n, point, radius, discharge, start, storativity, label, length)) return false;
  bridge_out_sp(point);
  return true;
}
int core_well_given_count() { return well_total_given(); }
int core_well_head_count() { return well_total_head(); }
int core_well_changed() { return bridge_0_1(well_changed_get()); }
int core_well_max() { return well_capacity(); }
int core_well_multi_count() { return well_total_maq(); }
// The point goes in by bridge_in_sp, the counterpart of the bridge_out_sp in the well readers.
// Changing one without the other would make a well move each time it is read and put back.
bool core_well_put(int layer, int layers, int kind, PointDp point, double radius, double value,
                   const int32_t* label) {
  return well_put(layer, layers, kind, bridge_in_sp(point), radius, value, label);
}
bool core_well_put_theiss(int layer, PointDp point, double radius, double discharge, double start,
                          double storativity, const int32_t* label) {
  return well_put_transient(layer, bridge_in_sp(point), radius, discharge, start, storativity, label);
}
void core_well_reset() { well_reset_tables(); }
void core_well_changed_set(int changed) { well_changed_set(changed != 0); }
int core_well_theiss_count() { return well_total_transient(); }

// The control point and all four corners are converted whatever the kind, so the caller fills all
// five points in map coordinates. The core's bool is returned unchanged and tells whether the
// element was taken.
bool core_arel_add_element(int kind, int layer, int side, int boundary, PointDp control, PointDp c1, PointDp c2,
                           PointDp c3, PointDp c4, double porosity, double thickness, double resistance,
                           double resistance2, double sep_head, double head, double head2, double strength,
                           const int32_t* label) {
  return arel_add_element(kind, layer, side, boundary, bridge_in_sp(control), bridge_in_sp(c1), bridge_in_sp(c2),
                          bridge_in_sp(c3), bridge_in_sp(c4), porosity, thickness, resistance, resistance2, sep_head,
                          head, head2, strength, label);
}
void core_arel_clear() { arel_clear(); }
int core_arel_given_count() { return arel_given_count(); }
int core_arel_leaky_count() { return arel_leaky_count(); }
int core_arel_mres_count() { return arel_mres_count(); }
void core_arel_prepare(int first) { arel_prepare(first); }
// Corners and control stay in the caller's coordinates: nothing is converted in either direction.
// The control point found here can therefore go straight to core_arel_add_element, which does the
// conversion itself.
int core_arel_quad_control_point(PointDp c1, PointDp c2, PointDp c3, PointDp c4, PointDp& control) {
  return bridge_0_1(arel_quad_control_point(c1, c2, c3, c4, control));
}
bool core_arel_read_element(int kind, int& layer, int& top, int& boundary, int& n, PointDp& control, PointDp& c1,
                            PointDp& c2, PointDp& c3, PointDp& c4, double& porosity, double& thickness,
                            double& resistance, double& resistance2, double& sep_head, double& head, double& head2,
                            double& strength, int32_t* label, int& length) {
  if (!arel_get_element(kind, layer, top, boundary, n, control, c1, c2, c3, c4, porosity, thickness, resistance,
                        resistance2, sep_head, head, head2, strength, label, length))
    return false;
  // The loop lists every point the element returns. A point added to the signature must be added
  // here too, or it would reach the caller in model coordinates while the rest are in map
  // coordinates.
  for (PointDp* z : {&control, &c1, &c2, &c3, &c4}) bridge_out_sp(*z);
  return true;
}
int core_arel_resis_count() { return arel_resis_count(); }
int core_max_arels() { return arel_max_elements(); }

int core_max_varel_polygon_nodes() { return varel_max_contour_nodes(); }
int core_max_varel_polygons() { return varel_max_contours(); }
int core_max_varel_sides_total() { return varel_max_sides(); }
int core_varel_add_contour(int layer, int polygon, int boundary, int kind) {
  return varel_add_contour(layer, polygon, boundary, kind);
}
// Among the numbers only resistance is passed by reference, so the caller must supply a variable
// and should expect that its value may differ afterwards.
bool core_varel_add_element(int kind, int layer, int boundary, int separating, bool at_data, int q, PointDp point,
                            bool off, double porosity, double thickness, double& resistance, double head,
                            double strength, const int32_t* label) {
  return varel_add_element(kind, layer, boundary, separating, at_data, q, bridge_in_dp(point), off, porosity,
                           thickness, resistance, head, strength, label);
}
namespace {

// Shared tail of the four varel readers: it converts the view's point only when the core found the
// element and hands the same answer on, so a failed read leaves out.point alone.
bool varel_view_out(bool got, VarelElementView& out) {
  if (got) bridge_out_dp(out.point);
  return got;
}

}  // namespace

// The core call is itself an argument, so it has finished filling out before the body of
// varel_view_out starts. Since out is passed by reference, the helper sees the filled view and not
// an earlier copy.
bool core_varel_get_given(int i, VarelElementView& out) { return varel_view_out(varel_get_given_element(i, out), out); }
bool core_varel_get_leaky(int i, VarelElementView& out) { return varel_view_out(varel_get_leaky_element(i, out), out); }
bool core_varel_get_mres(int i, VarelElementView& out) { return varel_view_out(varel_get_mresist_element(i, out), out); }
bool core_varel_get_resistance(int i, VarelElementView& out) {
  return varel_view_out(varel_get_resist_element(i, out), out);
}
int core_varel_given_count() { return varel_given_element_count(); }
// The front end reads one mark of the area elements and the vertical-area
// elements: the varels' layer word or the area elements' changed mark.
int core_varel_layer() { return bridge_0_1(varel_layer_get()) | (arel_changed_get() ? 1 : 0); }
// Counterpart of core_varel_layer, which joins two marks into one. Zero has to clear both: with
// the varel word at 0 and the area elements' mark set, the reader gives 1, and clearing the varel
// word alone would leave it at 1. A nonzero value goes to the varel word only and leaves the area
// elements' mark as it is.
void core_varel_layer_set(int layer) {
  varel_layer_set(layer);
  if (layer == 0) arel_changed_set(false);
}
int core_varel_leaky_count() { return varel_leaky_element_count(); }
int core_varel_max_elements() { return varel_max_elements(); }
int core_varel_max_points() { return varel_max_nodes(); }
int core_varel_mres_count() { return varel_mresist_element_count(); }
void core_varel_reset() { varel_clear_ordinary(); }
int core_varel_resistance_count() { return varel_resist_element_count(); }
// The caller owns values and must provide room for n entries. The point z is passed without
// conversion, unlike the one in core_varel_add_element.
int core_varel_storage_compute(PointDp z, double& d, PointDp* values, int n) {
  return varel_fill_multiples(z, d, values, n);
}
int core_varel_storage_count() { return varel_const_element_count(); }

void core_bessel_draw(int layer) { bessel_draw(layer); }
int core_bessel_well_count() { return bessel_well_count(); }
bool core_superblocks_on() { return sblock_get_on(); }

// closed_top is a reference handed through to the core, so it needs a variable of the caller's
// even when the value is of no further interest.
bool core_warel_add_system(int layer, int f, int32_t& closed_top, PointDp point, double discharge, double radius,
                           const int32_t* label) {
  return warel_add_well(layer, f, closed_top, bridge_in_dp(point), discharge, radius, label);
}
// Gives 0 or 1 in place of a bool. On 0 the point is not converted, and the outputs should not be
// used.
int core_warel_check(int n, int m, int& boundary, int& layer, PointDp& point, double& discharge, double& radius,
                     int& polygon) {
  if (!warel_get_boundary(n, m, boundary, layer, point, discharge, radius, polygon)) return 0;
  bridge_out_dp(point);
  return 1;
}
int core_warel_count() { return warel_well_count(); }
int core_warel_layer() { return bridge_0_1(warel_layer_get()); }
void core_warel_layer_set(int layer) { warel_layer_set(layer); }
int core_warel_limit() { return warel_max_boundaries(); }
void core_warel_put(bool first, int boundary, int polygon, double resistance) {
  warel_boundary_set(first ? 1 : 0, boundary, polygon, resistance);
}
void core_warel_reset() { warel_clear(); }
void core_warel_keep_systems(std::span<const int> systems) {
  warel_keep_systems(systems.data(), static_cast<int>(systems.size()));
}
std::vector<int> core_warel_kept_systems() {
  // One entry more than there are wells keeps the buffer from being empty: with no wells it still
  // has one element, so data() points at real storage.
  std::vector<int> numbers(static_cast<std::size_t>(warel_well_count()) + 1, 0);
  // The core fills the buffer and returns how many numbers it holds, and the vector is cut to
  // that. With 3 wells and 2 kept, 4 entries are allocated and 2 remain. The cast to size_t relies
  // on a count that is not negative.
  numbers.resize(static_cast<std::size_t>(warel_kept_systems(numbers.data(), static_cast<int>(numbers.size()))));
  return numbers;
}

bool core_vden_add_point(int layer, PointDp point, double density, double elevation, bool off) {
  return vden_add_point(layer, bridge_in_dp(point), density, elevation, off);
}
void core_vden_clear() {
  // The desktop holds the density points alone: the layers' reference
  // density, horizontal scale and additive constant that VARDENS set stay
  // as they are when it sends its points again (the clear would take them
  // back to their defaults, and an edit in the window would change the
  // model's densities).
  VdenTable& t = vden_table();
  // One row for each field and one column for each layer. The squared values are saved with their
  // bases, so each pair still agrees after the restore without being computed again.
  double kept[5][kVdenLayers];
  // These point into the table itself and not at copies, so the same list serves for saving and
  // for putting back. A further per-layer setting to be kept needs an entry here and a higher 5 in
  // both arrays and both loops.
  double* const fields[5] = {t.ref_density, t.hscale, t.hscale_sq, t.delta, t.delta_sq};
  // Saving must come before vden_clear, which overwrites these arrays with defaults; the second
  // loop then writes the saved rows over those defaults.
  for (int f = 0; f < 5; ++f) std::copy(fields[f], fields[f] + kVdenLayers, kept[f]);
  vden_clear();
  for (int f = 0; f < 5; ++f) std::copy(kept[f], kept[f] + kVdenLayers, fields[f]);
}
bool core_vden_get_point(int n, int& layer, PointDp& point, double& density, double& elevation, bool& off) {
  if (!vden_get_point(n, layer, point, density, elevation, off)) return false;
  bridge_out_dp(point);
  return true;
}
int core_vden_layer() { return bridge_0_1(vden_get_layer()); }
int core_vden_point_count() { return vden_point_count(); }
void core_vden_set_layer(int layer) { vden_set_layer(layer); }
