#include "gui/model/CoreCalls.h"

#include "aquifer/aquifer.h"
#include "aquifer/aquitards.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "arel/arel.h"
#include "command/entries.h"
#include "curvi/curvi.h"
#include "density/density.h"
#include "elements/core_state.h"
#include "elements/doublets.h"
#include "elements/droot.h"
#include "elements/elements.h"
#include "elements/given.h"
#include "elements/linesinks.h"
#include "elements/wells.h"
#include "numeric/numeric.h"
#include "plot/plot.h"
#include "solve/solve.h"
#include "varel/varel.h"
#include "varel/varel_elements.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace aem {

namespace {

// 0/1: a logical or a layer mark answers 1 when its low byte is not zero.
int ZeroOne(int32_t value) { return (value & 0xff) != 0 ? 1 : 0; }
int ZeroOne(bool value) { return value ? 1 : 0; }

}  // namespace

static_assert(kCoreMaxLayers == kAquiferMaxLayers);
static_assert(kCoreAquiferZonesMax == kAquiferMaxZones);
static_assert(kCoreAquiferPointsMax == kAquiferMaxEntries);
static_assert(kCoreMaxPolygons == kBnMaxPolygons);
static_assert(kCoreMaxPolygonNodes == kBnMaxVertices);
static_assert(kCorePolygonKeyCapacity == kBnKeyWidth);
static_assert(kCoreMaxAtardPolygons == kAtarMaxZones);
static_assert(kCoreAquitardPointsMax == kAtarMaxPoints);
static_assert(kCoreMaxAtardPolygonNodes == kAtarMaxPolygonNodes);

void core_draw_layout(int layer) { field_draw_layout(layer); }
void core_droot_draw(int layer) { droot_draw(layer); }
void core_given_draw(int layer) { given_draw(layer); }
void core_linesink_draw(int layer) { linesink_draw(layer); }
void core_map_draw() { map_draw(); }
void core_plot_window_get(float& x1, float& y1, float& x2, float& y2) { plot_window_get(x1, y1, x2, y2); }
void core_bessel_draw(int layer) { bessel_draw(layer); }
void core_curvi_draw(int layer) { curvi_draw_layout(layer); }
int core_current_layer() { return layer_get_current(); }
int core_layer_count() { return aquifer_layer_count(); }
int core_max_layers() { return aquifer_max_layers(); }
int core_leakage_boundary() { return ZeroOne(layer_get_leakage_boundary()); }
int core_grid_changed() { return ZeroOne(plot_cleared_get()); }
void core_plot_cleared_set(bool cleared) { plot_cleared_set(cleared); }
void core_invalidate_solution() { solve_reset(); }
void core_load_defaults() { grid_default_read(); }

int core_aquifer_add_data_point(int kind, int layer, int zone, double value, PointDp point) {
  return aquifer_put_entry(kind, layer, zone, value, point);
}
void core_aquifer_check_boundaries(bool shift, double base, bool& error) { aquifer_check_boundaries(shift, base, error); }
int core_aquifer_data_layer() { return ZeroOne(aquifer_points_get_layer()); }
void core_aquifer_defaults_get(int layer, double& base, double& permeability, double& thickness, double& porosity) {
  aquifer_get_layer_values(layer, base, permeability, thickness, porosity);
}
bool core_aquifer_defaults_set(int layer, double base, double permeability, double thickness, double porosity) {
  return aquifer_put_layer_values(layer, base, permeability, thickness, porosity);
}
int core_aquifer_layer() { return ZeroOne(aquifer_get_layer()); }
void core_aquifer_point_get(int& kind, int& layer, int& polygon, int n, double& value, PointDp& point) {
  aquifer_get_entry(kind, layer, polygon, n, value, point);
}
int core_aquifer_point_layer(int n) { return aquifer_get_entry_layer(n); }
int core_aquifer_point_polygon(int n) { return aquifer_get_entry_polygon(n); }
int core_aquifer_points_count() { return aquifer_entry_total(); }
int core_aquifer_points_max() { return aquifer_max_entries(); }
void core_aquifer_points_reset() { zone_clear_store(); }
void core_aquifer_reference_get(int layer, double& head, PointDp& point) { aquifer_get_reference(layer, head, point); }
void core_aquifer_reference_set(int layer, double head, PointDp point) { aquifer_put_reference(layer, head, point); }
int core_aquifer_zone_add(int layer, int polygon) { return aquifer_add_zone(layer, polygon); }
int core_aquifer_zones_max() { return aquifer_max_zones(); }
void core_set_aquifer_data_layer(int layer) { aquifer_points_set_layer(layer); }
void core_set_aquifer_layer(int layer) { aquifer_set_layer(layer); }
void core_zone_properties(int layer, PointDp point, double& permeability, double& thickness, double& base,
                          double& porosity) {
  zone_properties(layer, point, permeability, thickness, base, porosity);
}

bool core_bn_add_polygon(const PointDp* vertices, int n, const int32_t* key, int key_length) {
  return bn_add_polygon(vertices, n, key, key_length);
}
void core_bn_clear_polygons() { bn_clear(); }
void core_bn_get_polygon(PointDp* vertices, int& n, int32_t* key, int& key_length, int p) {
  bn_get_polygon(vertices, n, key, key_length, p);
}
int core_bn_polygon_check(PointDp point, int n, const PointDp* nodes) {
  return ZeroOne(bn_point_in_node_list(point, n, nodes));
}
int core_bn_polygon_count() { return bn_polygon_count(); }
int core_bn_polygon_query(PointDp point, PointDp a, PointDp b, PointDp& foot, double& distance, double tolerance) {
  return ZeroOne(linesink_point_near_segment(point, a, b, foot, distance, tolerance));
}
void core_bn_set_layer(int layer) { bn_set_layer(layer); }
int core_max_polygon_nodes() { return bn_max_vertices(); }
int core_max_polygons() { return bn_max_polygons(); }
void core_poly_update_extents() { poly_store_finish(); }
int core_polygon_geometry_layer() { return ZeroOne(bn_layer()); }

int core_aquitard_head_count() { return aquitard_fhea_total(); }
int core_aquitard_leaky_count() { return aquitard_lres_total(); }
int core_aquitard_mhead_count() { return aquitard_mfhe_total(); }
int core_aquitard_mhead_pairs(int n) { return aquitard_mfhe_npairs(n); }
int core_aquitard_mres_count() { return aquitard_mres_total(); }
int core_aquitard_mres_pairs(int n) { return aquitard_mres_npairs(n); }
int core_aquitard_points_max() { return aquitard_max_points(); }
void core_aquitard_points_reset() { aquitard_clear_store(); }
int core_aquitard_resistance_count() { return aquitard_rres_total(); }
int core_aquitard_zone_add(int layer, int polygon) { return aquitard_add_zone(layer, polygon); }
bool core_atard_add_element(int kind, int layer, int side, int boundary, int zone, PointDp point, double delta,
                            double value, const double* values, const double* separating_heads, int npairs,
                            const int32_t* label) {
  return aquitard_put_point(kind, layer, side, boundary, zone, point, delta, value, values, separating_heads, npairs,
                            label);
}
void core_atard_fit() { entry_aquitard_fit(1); }
int core_atard_layer() { return ZeroOne(aquitard_get_layer()); }
bool core_atard_read_element(int kind, int& layer, int& side, int& n, PointDp& point, double& delta, double& value,
                             double* values, double* separating_heads, int& npairs, int& polygon, int32_t* label,
                             int& label_length) {
  return aquitard_get_point(kind, layer, side, n, point, delta, value, values, separating_heads, npairs, polygon,
                            label, label_length);
}
int core_max_atard_polygon_nodes() { return aquitard_max_polygon_nodes(); }
int core_max_atard_polygons() { return aquitard_max_zones(); }
void core_set_atard_layer(int layer) { aquitard_set_layer(layer); }

int core_linesink_count() { return linesink_count_get(); }
void core_linesink_write_model() { linesink_model_block(); }
int core_given_pond_count() { return given_pond_count(); }
bool core_given_pond_get(int n, PointDp& centre, double& radius, double& rate) {
  return given_pond_get(n, centre, radius, rate);
}
void core_given_rain_get(double& rate, PointDp& centre, double& a, double& b, double& angle) {
  given_rain_get(rate, centre, a, b, angle);
}
void core_given_uniflow_get(int layer, double& q0, double& angle) { given_uniform_flow_get(layer, q0, angle); }

bool core_doublet_add(int layer, PointDp start, PointDp end, int order, int overspec) {
  return doublet_fe_add(layer, start, end, order, overspec);
}
int core_doublet_count() { return doublet_count_get(); }
void core_doublet_count_by_layer() { doublet_count_by_layer(); }
bool core_doublet_get(int n, int& layer, PointDp& start, PointDp& end, int& order, int& overspec) {
  return doublet_fe_get(n, layer, start, end, order, overspec);
}
int core_doublet_layer() { return ZeroOne(doublet_changed_get()); }
void core_doublet_reset() { doublet_clear(); }
void core_doublet_set_layer(int layer) { doublet_changed_set(layer != 0); }

bool core_well_get_given(int& layer, int& n, PointDp& point, double& radius, double& discharge, int32_t* label,
                         int& length) {
  return well_get_given(layer, n, point, radius, discharge, label, length);
}
bool core_well_get_head(int& layer, int& n, PointDp& point, double& radius, double& head, int32_t* label,
                        int& length) {
  return well_get_head(layer, n, point, radius, head, label, length);
}
bool core_well_get_multi(int& layer, int& layers, int& n, PointDp& point, double& radius, double& discharge,
                         int32_t* label, int& length) {
  return well_get_maq(layer, layers, n, point, radius, discharge, label, length);
}
bool core_well_get_theiss(int& layer, int& n, PointDp& point, double& radius, double& discharge, double& start,
                          double& storativity, int32_t* label, int& length) {
  return well_get_transient(layer, n, point, radius, discharge, start, storativity, label, length);
}
int core_well_given_count() { return well_total_given(); }
int core_well_head_count() { return well_total_head(); }
int core_well_multi_count() { return well_total_maq(); }
int core_well_theiss_count() { return well_total_transient(); }
int core_well_layer() { return ZeroOne(well_changed_get()); }
int core_well_max() { return well_capacity(); }
bool core_well_put(int layer, int layers, int kind, PointDp point, double radius, double value,
                   const int32_t* label) {
  return well_put(layer, layers, kind, point, radius, value, label);
}
bool core_well_put_theiss(int layer, PointDp point, double radius, double discharge, double start,
                          double storativity, const int32_t* label) {
  return well_put_transient(layer, point, radius, discharge, start, storativity, label);
}
void core_well_reset() { well_reset_tables(); }
void core_well_set_layer(int layer) { well_changed_set(layer != 0); }
int core_varel_layer() { return ZeroOne(varel_layer_get()); }
void core_varel_layer_set(int layer) { varel_layer_set(layer); }
int core_max_varel_polygon_nodes() { return varel_max_contour_nodes(); }
int core_warel_layer() { return ZeroOne(warel_layer_get()); }
void core_warel_layer_set(int layer) { warel_layer_set(layer); }

int core_varel_add_contour(int layer, int polygon, int boundary, int kind) {
  return varel_add_contour(layer, polygon, boundary, kind);
}
bool core_varel_send_element(int kind, int layer, int boundary, int separating, int atData, int contour,
                             PointDp point, int off, double porosity, double thickness, double& resistance, double,
                             double, double head, double, double strength, const int32_t* label) {
  return varel_add_element(kind, layer, boundary, separating, atData != 0, contour, point, off != 0, porosity,
                           thickness, resistance, head, strength, label);
}

namespace {

// What the read-back of every kind gives: the point, the switched-off
// flag, the polygon and the label.
void CopyCommon(const VarelElementView& v, PointDp& point, int& off, int& polygon, int32_t* label, int& length) {
  point = v.point;
  off = v.off;
  polygon = v.polygon;
  for (int k = 0; k < kCoreLabelCodes; ++k) label[k] = v.label[k];
  length = v.length;
}

}  // namespace

bool core_varel_get_given(int n, int& layer, int& top, PointDp& point, int& off, double& strength, int& polygon,
                          int32_t* label, int& length) {
  VarelElementView v;
  if (!varel_get_given_element(n, v)) return false;
  layer = v.layer;
  top = v.top;
  strength = v.strength;
  CopyCommon(v, point, off, polygon, label, length);
  return true;
}
bool core_varel_get_leaky(int n, int& separating, PointDp& point, int& atData, int& off, double& resistance,
                          double& porosity, int& polygon, int32_t* label, int& length) {
  VarelElementView v;
  if (!varel_get_leaky_element(n, v)) return false;
  separating = v.boundary;
  atData = v.at_data;
  resistance = v.resistance;
  porosity = v.porosity;
  CopyCommon(v, point, off, polygon, label, length);
  return true;
}
bool core_varel_get_mres(int n, int& layer, int& top, PointDp& point, int& off, double*, double& thickness,
                         int& polygon, int32_t* label, int& length) {
  VarelElementView v;
  if (!varel_get_mresist_element(n, v)) return false;
  layer = v.layer;
  top = v.top;
  thickness = v.thickness;
  CopyCommon(v, point, off, polygon, label, length);
  return true;
}
bool core_varel_get_resistance(int n, int& layer, int& top, PointDp& point, int& atData, int& off,
                               double& resistance, double& head, double& thickness, int& polygon, int32_t* label,
                               int& length) {
  VarelElementView v;
  if (!varel_get_resist_element(n, v)) return false;
  layer = v.layer;
  top = v.top;
  atData = v.at_data;
  resistance = v.resistance;
  head = v.head;
  thickness = v.thickness;
  CopyCommon(v, point, off, polygon, label, length);
  return true;
}
int core_varel_resistance_count() { return varel_resist_element_count(); }
int core_varel_leaky_count() { return varel_leaky_element_count(); }
int core_varel_given_count() { return varel_given_element_count(); }
int core_varel_storage_count() { return varel_const_element_count(); }
int core_varel_mres_count() { return varel_mresist_element_count(); }
void core_varel_prepare() { entry_varel_prepare(); }
void core_varel_reset() { varel_clear(); }
int core_max_varels() { return varel_max_elements(); }
int core_max_arels() { return arel_max_elements(); }
int core_max_varel_polygons() { return varel_max_contours(); }
int core_max_varel_sides_total() { return varel_max_sides(); }
int core_max_varel_sides() { return varel_max_nodes(); }

double core_atard_resistance_at(int layer, int second, PointDp point, double) {
  return aquitard_resistance_sp(layer, second, PointSp(static_cast<float>(point.real()), static_cast<float>(point.imag())));
}
double core_atard_leakage_lookup(int layer, int second, PointDp point, double) {
  return aquitard_leakage_sp(layer, second, PointSp(static_cast<float>(point.real()), static_cast<float>(point.imag())));
}

void core_warel_reset() {
  warel_clear();
  warel_boundary_set(1, 0, 0, 0.0);
}
void core_warel_put(bool first, int boundary, int polygon, double resistance) {
  warel_boundary_set(first ? 1 : 0, boundary, polygon, resistance);
}
bool core_warel_put_well(int layer, int firstBoundary, int confined, PointDp point, double strength, double radius,
                         const int32_t* label) {
  int32_t closedTop = confined != 0 ? 1 : 0;
  return warel_add_well(layer, firstBoundary, closedTop, point, strength, radius, label);
}
void core_warel_setup() { entry_warel_prepare(); }
int core_warel_count() { return warel_well_count(); }
bool core_warel_get(int i, int j, int& boundary, int& wellLayer, PointDp& point, double& strength, double& radius,
                    int& polygon) {
  return warel_get_boundary(i, j, boundary, wellLayer, point, strength, radius, polygon);
}
int core_warel_limit() { return warel_max_boundaries(); }

void core_arel_clear() { arel_clear(); }
int core_arel_given_count() { return arel_given_count(); }
int core_arel_leaky_count() { return arel_leaky_count(); }
int core_arel_mres_count() { return arel_mres_count(); }
int core_arel_resis_count() { return arel_resis_count(); }
void core_arel_prepare(int first) { arel_prepare(first); }
bool core_arel_send_element(int kind, int layer, int boundary, int separating, PointDp point,
                            const PointDp* corners, const double* values, const int32_t* label) {
  return arel_add_element(kind, layer, boundary, separating, point, corners[0], corners[1], corners[2], corners[3],
                          values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                          label);
}
bool core_arel_read_element(int kind, int n, int& layer, int& top, int& separating, PointDp& point,
                            PointDp* corners, double* values, int32_t* label, int& length) {
  int i = n;
  return arel_get_element(kind, layer, top, separating, i, point, corners[0], corners[1], corners[2], corners[3],
                          values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                          label, length);
}
int core_arel_quad_control_point(PointDp c1, PointDp c2, PointDp c3, PointDp c4, PointDp& control) {
  return ZeroOne(arel_quad_control_point(c1, c2, c3, c4, control));
}

int core_varel_storage_compute(PointDp z, double& d, PointDp* values, int n) {
  return varel_fill_multiples(z, d, values, n);
}
bool core_vden_add_point(int layer, PointDp point, double density, double elevation, bool off) {
  return vden_add_point(layer, point, density, elevation, off);
}
void core_vden_clear() { vden_clear(); }
bool core_vden_get_point(int n, int& layer, PointDp& point, double& density, double& elevation, bool& off) {
  return vden_get_point(n, layer, point, density, elevation, off);
}
int core_vden_layer() { return ZeroOne(vden_get_layer()); }
int core_vden_point_count() { return vden_point_count(); }
void core_vden_set_layer(int layer) { vden_set_layer(layer); }
void core_vden_solve() { entry_density_solve(); }
void core_vden_write_text() { vden_write_text(); }

PointDp* core_line_global_coord(PointDp& result, PointDp Z, PointDp z1, PointDp z2) {
  result = num_line_global(Z, z1, z2);
  return &result;
}
PointDp* core_line_local_coord(PointDp& result, PointDp z, PointDp z1, PointDp z2) {
  result = num_line_local(z, z1, z2);
  return &result;
}

}  // namespace aem
