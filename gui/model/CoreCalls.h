// The element model's calls into the core.
//
// Each call reaches exactly one routine of the core and has the name, the
// arguments and the answer of the bridge's stub for that routine
// (bridge/core_calls.h), so that the model's code reads the same against
// either: where the bridge provides a stub, its declaration replaces the
// one here.  The calls live in namespace aem so that they never clash with
// the bridge's global stubs.
//
// Adaptations, as at the bridge: "0/1" answers 1 when the low byte of the
// core's logical or layer mark is not zero; "complex" sets the caller's
// result and returns a pointer to it.  Points are x + iy; labels and keys
// cross as character codes, one per integer; numbers count from 1.  The
// core checks every index, layer, kind and count it receives.
#pragma once

#include <cstdint>

#include "command/types.h"

namespace aem {

// Limits the core hands to the front end (each equals the core's capacity,
// checked where the calls are built).
inline constexpr int kCoreMaxLayers = 6;
inline constexpr int kCoreAquiferZonesMax = 300;
inline constexpr int kCoreAquiferPointsMax = 4000;
inline constexpr int kCoreMaxPolygons = 2500;
inline constexpr int kCoreMaxPolygonNodes = 100;
inline constexpr int kCoreMaxAtardPolygons = 300;
inline constexpr int kCoreAquitardPointsMax = 1000;
inline constexpr int kCoreMaxAtardPolygonNodes = 100;
inline constexpr int kCorePolygonKeyCapacity = 32;
// Label codes of an element (the core's label field).
inline constexpr int kCoreLabelCodes = 16;

// ---------------------------------------------------------------------------
// Drawing, layers and the solution

void core_draw_layout(int layer);
void core_droot_draw(int layer);
void core_given_draw(int layer);
void core_linesink_draw(int layer);
void core_map_draw();
// The core's window x1, y1, x2, y2.
void core_plot_window_get(float& x1, float& y1, float& x2, float& y2);
// The drawings of the families the front end does not hold as elements:
// Bessel wells and (until their family exists) curvilinear strings of the
// layer.
void core_bessel_draw(int layer);
void core_curvi_draw(int layer);
int core_current_layer();
int core_layer_count();
int core_max_layers();
// 0/1: leakage is reported at the upper boundary of the current layer.
int core_leakage_boundary();
// 0/1: the contour plot was cleared.
int core_grid_changed();
void core_plot_cleared_set(bool cleared);
void core_invalidate_solution();
// The core's work array reloaded from the default grid file (the aquitard
// fit reads it).
void core_load_defaults();

// ---------------------------------------------------------------------------
// Aquifer data.  Kinds 1 conductivity, 2 thickness, 3 base, 4 porosity.

int core_aquifer_add_data_point(int kind, int layer, int zone, double value, PointDp point);
void core_aquifer_check_boundaries(bool shift, double base, bool& error);
int core_aquifer_data_layer();
void core_aquifer_defaults_get(int layer, double& base, double& permeability, double& thickness, double& porosity);
bool core_aquifer_defaults_set(int layer, double base, double permeability, double thickness, double porosity);
int core_aquifer_layer();
void core_aquifer_point_get(int& kind, int& layer, int& polygon, int n, double& value, PointDp& point);
int core_aquifer_point_layer(int n);
int core_aquifer_point_polygon(int n);
int core_aquifer_points_count();
int core_aquifer_points_max();
void core_aquifer_points_reset();
void core_aquifer_reference_get(int layer, double& head, PointDp& point);
void core_aquifer_reference_set(int layer, double head, PointDp point);
int core_aquifer_zone_add(int layer, int polygon);
int core_aquifer_zones_max();
void core_set_aquifer_data_layer(int layer);
void core_set_aquifer_layer(int layer);
void core_zone_properties(int layer, PointDp point, double& permeability, double& thickness, double& base,
                          double& porosity);

// ---------------------------------------------------------------------------
// Polygon geometry

bool core_bn_add_polygon(const PointDp* vertices, int n, const int32_t* key, int key_length);
void core_bn_clear_polygons();
void core_bn_get_polygon(PointDp* vertices, int& n, int32_t* key, int& key_length, int p);
// 0/1: the point lies inside the closed node list.
int core_bn_polygon_check(PointDp point, int n, const PointDp* nodes);
int core_bn_polygon_count();
// 0/1: `point` projects strictly inside the segment a-b and lies below
// `tolerance` from it; then the foot and the distance.
int core_bn_polygon_query(PointDp point, PointDp a, PointDp b, PointDp& foot, double& distance, double tolerance);
void core_bn_set_layer(int layer);
int core_max_polygon_nodes();
int core_max_polygons();
void core_poly_update_extents();
// 0/1: the polygon store's layer mark.
int core_polygon_geometry_layer();

// ---------------------------------------------------------------------------
// Aquitards.  Kinds 1 resistance, 2 leaky, 3 multi-resistance, 4 fixed
// head, 5 multi-head.

int core_aquitard_head_count();
int core_aquitard_leaky_count();
int core_aquitard_mhead_count();
int core_aquitard_mhead_pairs(int n);
int core_aquitard_mres_count();
int core_aquitard_mres_pairs(int n);
int core_aquitard_points_max();
void core_aquitard_points_reset();
int core_aquitard_resistance_count();
int core_aquitard_zone_add(int layer, int polygon);
bool core_atard_add_element(int kind, int layer, int side, int boundary, int zone, PointDp point, double delta,
                            double value, const double* values, const double* separating_heads, int npairs,
                            const int32_t* label);
// The fit of the aquitard data of every zone.
void core_atard_fit();
int core_atard_layer();
bool core_atard_read_element(int kind, int& layer, int& side, int& n, PointDp& point, double& delta, double& value,
                             double* values, double* separating_heads, int& npairs, int& polygon, int32_t* label,
                             int& label_length);
int core_max_atard_polygon_nodes();
int core_max_atard_polygons();
void core_set_atard_layer(int layer);

// ---------------------------------------------------------------------------
// Line-sinks and given data

int core_linesink_count();
void core_linesink_write_model();
int core_given_pond_count();
bool core_given_pond_get(int n, PointDp& centre, double& radius, double& rate);
void core_given_rain_get(double& rate, PointDp& centre, double& a, double& b, double& angle);
void core_given_uniflow_get(int layer, double& q0, double& angle);

// ---------------------------------------------------------------------------
// Doublets

bool core_doublet_add(int layer, PointDp start, PointDp end, int order, int overspec);
int core_doublet_count();
void core_doublet_count_by_layer();
bool core_doublet_get(int n, int& layer, PointDp& start, PointDp& end, int& order, int& overspec);
int core_doublet_layer();
void core_doublet_reset();
void core_doublet_set_layer(int layer);

// ---------------------------------------------------------------------------
// Wells.  Read-backs: n counts the kind's wells layer by layer from layer 1
// and comes back as the number within the well's layer; false, outputs
// untouched, for an n outside the kind's total.

bool core_well_get_given(int& layer, int& n, PointDp& point, double& radius, double& discharge, int32_t* label,
                         int& length);
bool core_well_get_head(int& layer, int& n, PointDp& point, double& radius, double& head, int32_t* label,
                        int& length);
bool core_well_get_multi(int& layer, int& layers, int& n, PointDp& point, double& radius, double& discharge,
                         int32_t* label, int& length);
bool core_well_get_theiss(int& layer, int& n, PointDp& point, double& radius, double& discharge, double& start,
                          double& storativity, int32_t* label, int& length);
int core_well_given_count();
int core_well_head_count();
int core_well_multi_count();
int core_well_theiss_count();
// 0/1: the wells' changed mark.
int core_well_layer();
int core_well_max();
// Kind 1 given discharge, 2 head-specified, 5 multi-aquifer over `layers`
// layers; false with the error line when refused.
bool core_well_put(int layer, int layers, int kind, PointDp point, double radius, double value,
                   const int32_t* label);
bool core_well_put_theiss(int layer, PointDp point, double radius, double discharge, double start,
                          double storativity, const int32_t* label);
// Empties the well tables before the front end sends them again.
void core_well_reset();
void core_well_set_layer(int layer);

// ---------------------------------------------------------------------------
// Layer marks of the families of the other half of the model

int core_varel_layer();
void core_varel_layer_set(int layer);
int core_max_varel_polygon_nodes();
int core_warel_layer();
void core_warel_layer_set(int layer);

// ---------------------------------------------------------------------------
// Varels.  Kind codes: -1 a constant given varel (the core files it as a
// storage entry), 1 given, 2 resistance, 3 multi-resistance, 4 leaky.
// Boundary 1 is the top of the layer, 2 its bottom; a separating bed k lies
// between layers k and k + 1.

// Registers a contour of the polygon (its number among the core's
// polygons, from 1); its number, 0 with the error line when refused.
int core_varel_add_contour(int layer, int polygon, int boundary, int kind);
// One varel on a contour; with `atData` the core takes the resistance (and
// head) of kinds 2 and 4 from its aquitard data and writes the resistance
// back.  `value2`, `value3` and `value5` are the further value places the
// core does not read.  False with the error line when refused.
bool core_varel_send_element(int kind, int layer, int boundary, int separating, int atData, int contour,
                             PointDp point, int off, double porosity, double thickness, double& resistance,
                             double value2, double value3, double head, double value5, double strength,
                             const int32_t* label);
// The n-th varel of a kind (from 1, over all layers and positions; the
// given ones followed by the constant entries; the leaky ones over the
// separating beds).  False, outputs untouched, beyond the kind's count.
bool core_varel_get_given(int n, int& layer, int& top, PointDp& point, int& off, double& strength, int& polygon,
                          int32_t* label, int& length);
bool core_varel_get_leaky(int n, int& separating, PointDp& point, int& atData, int& off, double& resistance,
                          double& porosity, int& polygon, int32_t* label, int& length);
// The five multi-resistance values are not kept by the core's varels:
// `values` is left as it is.
bool core_varel_get_mres(int n, int& layer, int& top, PointDp& point, int& off, double* values, double& thickness,
                         int& polygon, int32_t* label, int& length);
bool core_varel_get_resistance(int n, int& layer, int& top, PointDp& point, int& atData, int& off,
                               double& resistance, double& head, double& thickness, int& polygon, int32_t* label,
                               int& length);
int core_varel_resistance_count();
int core_varel_leaky_count();
int core_varel_given_count();
int core_varel_storage_count();
int core_varel_mres_count();
// The set-up of the varel tables (they fill the varel store).
void core_varel_prepare();
// Forgets every varel and contour (the settings stay).
void core_varel_reset();
int core_max_varels();
int core_max_arels();
int core_max_varel_polygons();
int core_max_varel_sides_total();
int core_max_varel_sides();
// The aquitard data at the point (single precision in the core): the
// resistance of the "Resistance AT" data on the top of `layer` when
// `second` equals it, else on its bottom; the leakage resistance of the
// "Leaky AT" data on the separating bed `second` - 1.  0 without data.
double core_atard_resistance_at(int layer, int second, PointDp point, double time);
double core_atard_leakage_lookup(int layer, int second, PointDp point, double time);

// ---------------------------------------------------------------------------
// Well-area elements.  Boundary B is the top of layer B (the bottom of
// layer B - 1); a well's sequence of warels lies on consecutive boundaries.

// Empties the warel tables and the pending sequence.
void core_warel_reset();
// Boundary `boundary` of the pending sequence: its polygon (among the
// core's polygons, from 1) and resistance; `first` forgets the pending
// boundaries before.
void core_warel_put(bool first, int boundary, int polygon, double resistance);
// The pending sequence from `firstBoundary` down as the warels of the well;
// false with the core's message when refused.
bool core_warel_put_well(int layer, int firstBoundary, int confined, PointDp point, double strength, double radius,
                         const int32_t* label);
void core_warel_setup();
// The number of sequences (wells) in the core.
int core_warel_count();
// Warel j (from 1, the top one first) of sequence i: its boundary, the
// well's layer, point, strength and radius, and the polygon (from 1);
// false when there is none.
bool core_warel_get(int i, int j, int& boundary, int& wellLayer, PointDp& point, double& strength, double& radius,
                    int& polygon);
// The longest sequence the core takes (4).
int core_warel_limit();

// ---------------------------------------------------------------------------
// Area elements

void core_arel_clear();
int core_arel_given_count();
int core_arel_leaky_count();
int core_arel_mres_count();
int core_arel_resis_count();
void core_arel_prepare(int first);
// One area element: kind (1 given, 2 resistance, 3 multi-resistance, 4
// leaky), layer, boundary (1 top, 2 bottom), separating bed (leaky), the
// control point, the four corners and eight value places: 1 porosity,
// 2 thickness, 3 resistance, 4 and 5 further values, 6 head, 7 a further
// value, 8 given strength.  False when refused.
bool core_arel_send_element(int kind, int layer, int boundary, int separating, PointDp point,
                            const PointDp* corners, const double* values, const int32_t* label);
// The n-th area element of the kind (from 1): its layer, position (1 top,
// 0 bottom), separating bed (leaky), control point, corners (ordered
// counter-clockwise, longest side first) and the kind's value places.
bool core_arel_read_element(int kind, int n, int& layer, int& top, int& separating, PointDp& point,
                            PointDp* corners, double* values, int32_t* label, int& length);
// 0/1: the quadrilateral is usable; then its control point.
int core_arel_quad_control_point(PointDp c1, PointDp c2, PointDp c3, PointDp c4, PointDp& control);

// ---------------------------------------------------------------------------
// Varel storage and variable density

int core_varel_storage_compute(PointDp z, double& d, PointDp* values, int n);
bool core_vden_add_point(int layer, PointDp point, double density, double elevation, bool off);
void core_vden_clear();
bool core_vden_get_point(int n, int& layer, PointDp& point, double& density, double& elevation, bool& off);
int core_vden_layer();
int core_vden_point_count();
void core_vden_set_layer(int layer);
// The density fit of every layer.
void core_vden_solve();
void core_vden_write_text();

// ---------------------------------------------------------------------------
// Numerical routines

// complex: ((z2 - z1) Z + z1 + z2)/2.
PointDp* core_line_global_coord(PointDp& result, PointDp Z, PointDp z1, PointDp z2);
// complex: (2z - z1 - z2)/(z2 - z1).
PointDp* core_line_local_coord(PointDp& result, PointDp z, PointDp z1, PointDp z2);

}  // namespace aem
