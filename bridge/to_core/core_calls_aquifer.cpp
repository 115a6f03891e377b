// Calls into the core for the aquifer data, the polygon store and the aquitards.
#include "aquifer/aquifer.h"
#include "bridge/core_calls.h"
#include "core_calls_adapt.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"

// The sizes the front end works with must equal the core's own, and a change on one side alone
// stops the build here. core_bn_add_polygon relies on this: it sizes its buffer by
// kCoreMaxPolygonNodes and hands it to the core's store.
static_assert(kCoreAquiferZonesMax == kAquiferMaxZones);
static_assert(kCoreAquiferPointsMax == kAquiferMaxEntries);
static_assert(kCoreMaxPolygons == kBnMaxPolygons);
static_assert(kCoreMaxPolygonNodes == kBnMaxVertices);
static_assert(kCorePolygonKeyCapacity == kBnKeyWidth);
static_assert(kCoreMaxAtardPolygons == kAtarMaxZones);
static_assert(kCoreAquitardPointsMax == kAtarMaxPoints);
static_assert(kCoreMaxAtardPolygonNodes == kAtarMaxPolygonNodes);

// The point goes in from map to model coordinates in double precision; core_aquifer_point_get
// makes the opposite step on the way out.
int core_aquifer_add_data_point(int kind, int layer, int zone, double value, PointDp point) {
  return aquifer_put_entry(kind, layer, zone, value, bridge_in_dp(point));
}
void core_aquifer_check_boundaries(bool shift, double base, bool& error) { aquifer_check_boundaries(shift, base, error); }
// The answer is folded to 0 or 1, so a caller cannot read a layer number from it.
int core_aquifer_data_layer() { return bridge_0_1(aquifer_points_get_layer()); }
void core_aquifer_defaults_get(int layer, double& base, double& permeability, double& thickness, double& porosity) {
  aquifer_get_layer_values(layer, base, permeability, thickness, porosity);
}
bool core_aquifer_defaults_set(int layer, double base, double permeability, double thickness, double porosity) {
  return aquifer_put_layer_values(layer, base, permeability, thickness, porosity);
}
int core_aquifer_layer() { return bridge_0_1(aquifer_get_layer()); }
void core_aquifer_point_get(int& kind, int& layer, int& polygon, int n, double& value, PointDp& point) {
  // Entries count from 1. Any other number returns before an output is written, so the caller's
  // variables keep their values and bridge_out_dp does not shift a point that was never read.
  if (n < 1 || n > aquifer_entry_total()) return;
  aquifer_get_entry(kind, layer, polygon, n, value, point);
  bridge_out_dp(point);
}
int core_aquifer_point_layer(int n) { return aquifer_get_entry_layer(n); }
int core_aquifer_point_polygon(int n) { return aquifer_get_entry_polygon(n); }
int core_aquifer_points_count() { return aquifer_entry_total(); }
int core_aquifer_points_max() { return aquifer_max_entries(); }
void core_aquifer_points_reset() { zone_clear_store(); }
void core_aquifer_reference_get(int layer, double& head, PointDp& point) {
  ref_point_get_front(layer, head, point);
  // The map point is worked out from the single-precision point and head together; the head handed
  // to the caller keeps its double value.
  point = ref_point_to_map(bridge_single(point), static_cast<float>(head));
}
void core_aquifer_reference_set(int layer, double head, PointDp point) {
  // A layer outside 1..6 stores nothing, and so fixes no origin.
  if (layer < 1 || layer > kCoreMaxLayers) return;
  // A point single precision cannot hold is entered as (0, 0), as always.
  if (!ref_point_enter_map(layer, point, static_cast<float>(head))) ref_point_put_front(layer, head, PointDp());
}
int core_aquifer_zone_add(int layer, int polygon) { return aquifer_add_zone(layer, polygon); }
int core_aquifer_zones_max() { return aquifer_max_zones(); }
void core_set_aquifer_data_layer(int layer) { aquifer_points_set_layer(layer); }
void core_set_aquifer_layer(int layer) { aquifer_set_layer(layer); }
void core_zone_properties(int layer, PointDp point, double& permeability, double& thickness, double& base,
                          double& porosity) {
  // A look-up enters nothing into a table, so the point goes through bridge_query and not through
  // bridge_in_dp.
  zone_properties(layer, bridge_query(point), permeability, thickness, base, porosity);
}

// The vertices are const, so they are converted into a local copy. A count outside
// 1..kCoreMaxPolygonNodes skips the copy, which would overrun the buffer or be empty, and the
// core's own answer to that count is returned.
bool core_bn_add_polygon(const PointDp* vertices, int n, const int32_t* key, int key_length, const int32_t* labels) {
  PointDp model[kCoreMaxPolygonNodes];
  if (n < 1 || n > kCoreMaxPolygonNodes) return bn_add_polygon(vertices, n, key, key_length, labels);
  for (int i = 0; i < n; ++i) model[i] = bridge_in_dp(vertices[i]);
  return bn_add_polygon(model, n, key, key_length, labels);
}
void core_bn_clear_polygons() { bn_clear(); }
// The caller gives the polygon first, the core's routine takes the vertex first. `label` must have
// room for 16 cells: a text of 3 characters fills cells 0 to 2 and blanks fill 3 to 15, a longer
// text is cut at 16, and no terminator is written.
void core_bn_get_vertex_label(int p, int n, int32_t* label) {
  const std::string_view text = bn_vertex_label(n, p);
  for (int c = 0; c < 16; ++c) label[c] = c < static_cast<int>(text.size()) ? text[c] : ' ';
}
void core_bn_get_polygon(PointDp* vertices, int& n, int32_t* key, int& key_length, int p) {
  bn_get_polygon(vertices, n, key, key_length, p);
  // The core sets the vertices in model coordinates; they are turned into map coordinates in
  // place, as many as `n` says after the read.
  for (int i = 0; i < n; ++i) bridge_out_dp(vertices[i]);
}
// Neither the point nor the nodes are converted: the test depends only on how they lie to each
// other, so both must come in the same coordinates.
int core_bn_polygon_check(PointDp point, int n, const PointDp* nodes) {
  return bridge_0_1(bn_point_in_node_list(point, n, nodes));
}
int core_bn_polygon_count() { return bn_polygon_count(); }
// As in the polygon check, the points stay in the caller's coordinates, and `foot` is handed back
// without conversion.
int core_bn_polygon_query(PointDp point, PointDp a, PointDp b, PointDp& foot, double& distance, double tolerance) {
  return bridge_0_1(linesink_point_near_segment(point, a, b, foot, distance, tolerance));
}
void core_bn_set_layer(int layer) { bn_set_layer(layer); }
int core_max_polygon_nodes() { return bn_max_vertices(); }
int core_max_polygons() { return bn_max_polygons(); }
void core_poly_update_extents() { poly_store_finish(); }
int core_polygon_geometry_layer() { return bridge_0_1(bn_layer()); }

int core_aquitard_head_count() { return aquitard_fhea_total(); }
// The look-ups read no fourth value; the core keeps the look-up in single
// precision.
double core_aquitard_leakage_sp(int layer, int boundary, PointDp point, double) {
  // The origin is taken off in double precision before the point is narrowed. With an origin at
  // 5000000, a map x of 5000000.3 becomes 0.3; narrowed first it would be 5000000.5, as singles of
  // that size lie 0.5 apart, and the look-up would be 0.2 off.
  return aquitard_leakage_sp(layer, boundary, bridge_single(bridge_query(point)));
}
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
  // Only the point is a position to convert; the other arguments pass through as given.
  return aquitard_put_point(kind, layer, side, boundary, zone, bridge_in_dp(point), delta, value, values,
                            separating_heads, npairs, label);
}
double core_atard_boundary_lookup(int layer, int boundary, PointDp point, double) {
  // Shifted first and narrowed second, for the same reason as in core_aquitard_leakage_sp.
  return aquitard_resistance_sp(layer, boundary, bridge_single(bridge_query(point)));
}
int core_atard_layer() { return bridge_0_1(aquitard_get_layer()); }
bool core_atard_read_element(int kind, int& layer, int& side, int& n, PointDp& point, double& delta, double& value,
                             double* values, double* separating_heads, int& npairs, int& polygon, int32_t* label,
                             int& label_length) {
  // On failure the point is left unconverted, so the caller may use it as a map point only after
  // an answer of true.
  if (!aquitard_get_point(kind, layer, side, n, point, delta, value, values, separating_heads, npairs, polygon, label,
                          label_length))
    return false;
  bridge_out_dp(point);
  return true;
}
int core_max_atard_polygon_nodes() { return aquitard_max_polygon_nodes(); }
int core_max_atard_polygons() { return aquitard_max_zones(); }
void core_set_atard_layer(int layer) { aquitard_set_layer(layer); }
