// The console program serves the core's curvilinear store accessors from
// its headless store.
#include "bridge/cu_store.h"
#include "console/cu_storage.h"

namespace {
// Answers each curvilinear accessor of the bridge with one get or set on the matching table of the
// single headless store. That store is created on first use and lives until the program ends, so
// all accessors share the same state. Entries with one index go to an array, those with a row as
// well go to a table of rows, and a selector, where there is one, chooses between two twin tables.
// Range checks, growth and the report of exhausted memory all sit in the store's get and set.
aem::CUStorage_c& store() { return aem::cu_storage(); }
}  // namespace

// An index that is negative or past the end reads as 0, which cannot be told from a stored 0.
double fe_cu_get_chord_length(int i) { return store().chord_length.get(i); }
// False means that the index was negative or that memory ran out; only the second is also reported
// to the user. Writing entry 4 of an empty table makes it 5 long, with entries 0 to 3 reading as
// 0.
bool fe_cu_set_chord_length(int i, double v) { return store().chord_length.set(i, v); }
double fe_cu_get_slope(int i) { return store().slope.get(i); }
// Each table grows on its own: writing entry 7 here does not lengthen the chord lengths, whose
// entry 7 reads as 0 until it is written itself.
bool fe_cu_set_slope(int i, double v) { return store().slope.set(i, v); }
double fe_cu_get_arc_parameter(int i) { return store().arc_parameter.get(i); }
bool fe_cu_set_arc_parameter(int i, double v) { return store().arc_parameter.set(i, v); }
// Complex values are returned by copy, so a later write that moves the array in memory does not
// disturb a value already read.
CuComplex fe_cu_get_gamma(int i) { return store().gamma.get(i); }
bool fe_cu_set_gamma(int i, CuComplex v) { return store().gamma.set(i, v); }
CuComplex fe_cu_get_arc_point(int i) { return store().arc_point.get(i); }
bool fe_cu_set_arc_point(int i, CuComplex v) { return store().arc_point.set(i, v); }
double fe_cu_get_real_param(int i) { return store().real_param.get(i); }
bool fe_cu_set_real_param(int i, double v) { return store().real_param.set(i, v); }
CuComplex fe_cu_get_complex_param(int i) { return store().complex_param.get(i); }
bool fe_cu_set_complex_param(int i, CuComplex v) { return store().complex_param.set(i, v); }
CuComplex fe_cu_get_node_z(int i) { return store().node_z.get(i); }
bool fe_cu_set_node_z(int i, CuComplex v) { return store().node_z.set(i, v); }
double fe_cu_get_string_discharge(int i) { return store().string_discharge.get(i); }
bool fe_cu_set_string_discharge(int i, double v) { return store().string_discharge.set(i, v); }
CuComplex fe_cu_get_sd_z(int i) { return store().sd_z.get(i); }
bool fe_cu_set_sd_z(int i, CuComplex v) { return store().sd_z.set(i, v); }
double fe_cu_get_sd_arclength(int i) { return store().sd_arclength.get(i); }
bool fe_cu_set_sd_arclength(int i, double v) { return store().sd_arclength.set(i, v); }
double fe_cu_get_sd_width(int i) { return store().sd_width.get(i); }
bool fe_cu_set_sd_width(int i, double v) { return store().sd_width.set(i, v); }
double fe_cu_get_sd_porosity(int i) { return store().sd_porosity.get(i); }
bool fe_cu_set_sd_porosity(int i, double v) { return store().sd_porosity.set(i, v); }
double fe_cu_get_sd_transmissivity(int i) { return store().sd_transmissivity.get(i); }
bool fe_cu_set_sd_transmissivity(int i, double v) { return store().sd_transmissivity.set(i, v); }
double fe_cu_get_sd_discharge(int i) { return store().sd_discharge.get(i); }
bool fe_cu_set_sd_discharge(int i, double v) { return store().sd_discharge.set(i, v); }
double fe_cu_get_sd_head(int i) { return store().sd_head.get(i); }
bool fe_cu_set_sd_head(int i, double v) { return store().sd_head.set(i, v); }
// Only the sd_ group has this table; the cp_ group has a computed head instead.
double fe_cu_get_sd_reserve(int i) { return store().sd_reserve.get(i); }
bool fe_cu_set_sd_reserve(int i, double v) { return store().sd_reserve.set(i, v); }
double fe_cu_get_sd_separating_head(int i) { return store().sd_separating_head.get(i); }
bool fe_cu_set_sd_separating_head(int i, double v) { return store().sd_separating_head.set(i, v); }
CuComplex fe_cu_get_cp_z(int i) { return store().cp_z.get(i); }
bool fe_cu_set_cp_z(int i, CuComplex v) { return store().cp_z.set(i, v); }
double fe_cu_get_cp_arclength(int i) { return store().cp_arclength.get(i); }
bool fe_cu_set_cp_arclength(int i, double v) { return store().cp_arclength.set(i, v); }
double fe_cu_get_cp_width(int i) { return store().cp_width.get(i); }
bool fe_cu_set_cp_width(int i, double v) { return store().cp_width.set(i, v); }
double fe_cu_get_cp_porosity(int i) { return store().cp_porosity.get(i); }
bool fe_cu_set_cp_porosity(int i, double v) { return store().cp_porosity.set(i, v); }
double fe_cu_get_cp_transmissivity(int i) { return store().cp_transmissivity.get(i); }
bool fe_cu_set_cp_transmissivity(int i, double v) { return store().cp_transmissivity.set(i, v); }
double fe_cu_get_cp_discharge(int i) { return store().cp_discharge.get(i); }
bool fe_cu_set_cp_discharge(int i, double v) { return store().cp_discharge.set(i, v); }
double fe_cu_get_cp_head(int i) { return store().cp_head.get(i); }
bool fe_cu_set_cp_head(int i, double v) { return store().cp_head.set(i, v); }
// Kept apart from cp_head: setting one leaves the other as it was.
double fe_cu_get_cp_computed_head(int i) { return store().cp_computed_head.get(i); }
bool fe_cu_set_cp_computed_head(int i, double v) { return store().cp_computed_head.set(i, v); }
double fe_cu_get_cp_separating_head(int i) { return store().cp_separating_head.get(i); }
bool fe_cu_set_cp_separating_head(int i, double v) { return store().cp_separating_head.set(i, v); }
// The selector stands between row and entry in the call but is no index: it is used up in choosing
// the table. So (3, 1, 8) reads row 3, entry 8 of rcoef_a1, and (3, 2, 8) the same place in
// rcoef_a2. Any selector other than 1 means the second table.
double fe_cu_get_rcoef_a(int row, int sel, int e) {
  return sel == 1 ? store().rcoef_a1.get(row, e) : store().rcoef_a2.get(row, e);
}
// Must choose as the getter does, or values would be read from the other twin. Rows are grown
// before the entry is looked at, so a negative entry returns false although the table may have
// gained empty rows; these still read as 0.
bool fe_cu_set_rcoef_a(int row, int sel, int e, double v) {
  return sel == 1 ? store().rcoef_a1.set(row, e, v) : store().rcoef_a2.set(row, e, v);
}
double fe_cu_get_rcoef_b(int row, int sel, int e) {
  return sel == 1 ? store().rcoef_b1.get(row, e) : store().rcoef_b2.get(row, e);
}
bool fe_cu_set_rcoef_b(int row, int sel, int e, double v) {
  return sel == 1 ? store().rcoef_b1.set(row, e, v) : store().rcoef_b2.set(row, e, v);
}
// Rows differ in length, since each row is an array that grows by itself. An entry missing from a
// short row reads as 0+0i even where its neighbours hold it.
CuComplex fe_cu_get_cseries_a(int row, int sel, int e) {
  return sel == 1 ? store().cseries_a1.get(row, e) : store().cseries_a2.get(row, e);
}
bool fe_cu_set_cseries_a(int row, int sel, int e, CuComplex v) {
  return sel == 1 ? store().cseries_a1.set(row, e, v) : store().cseries_a2.set(row, e, v);
}
CuComplex fe_cu_get_cseries_b(int row, int sel, int e) {
  return sel == 1 ? store().cseries_b1.get(row, e) : store().cseries_b2.get(row, e);
}
bool fe_cu_set_cseries_b(int row, int sel, int e, CuComplex v) {
  return sel == 1 ? store().cseries_b1.set(row, e, v) : store().cseries_b2.set(row, e, v);
}
CuComplex fe_cu_get_cseries_c(int row, int sel, int e) {
  return sel == 1 ? store().cseries_c1.get(row, e) : store().cseries_c2.get(row, e);
}
bool fe_cu_set_cseries_c(int row, int sel, int e, CuComplex v) {
  return sel == 1 ? store().cseries_c1.set(row, e, v) : store().cseries_c2.set(row, e, v);
}
CuComplex fe_cu_get_cseries_d(int row, int sel, int e) {
  return sel == 1 ? store().cseries_d1.get(row, e) : store().cseries_d2.get(row, e);
}
bool fe_cu_set_cseries_d(int row, int sel, int e, CuComplex v) {
  return sel == 1 ? store().cseries_d1.set(row, e, v) : store().cseries_d2.set(row, e, v);
}
// No selector here: the order takes the place of the row, so all entries of one order lie together
// in one array.
double fe_cu_get_strength_table(int order, int e) { return store().strength_table.get(order, e); }
bool fe_cu_set_strength_table(int order, int e, double v) { return store().strength_table.set(order, e, v); }
// The selector comes first here, before the node, unlike in the resistance accessors below. Both
// are ints, so a swapped pair would compile: (2, 1) is node 1 of the second table, while (1, 2) is
// node 2 of the first.
double fe_cu_get_node_strength(int sel, int node) {
  return sel == 1 ? store().node_strength1.get(node) : store().node_strength2.get(node);
}
bool fe_cu_set_node_strength(int sel, int node, double v) {
  return sel == 1 ? store().node_strength1.set(node, v) : store().node_strength2.set(node, v);
}
// The index comes first and the selector second. With i = 6, selector 1 reads entry 6 of
// sd_resistance1 and selector 2 entry 6 of sd_resistance2.
double fe_cu_get_sd_resistance(int i, int sel) {
  return sel == 1 ? store().sd_resistance1.get(i) : store().sd_resistance2.get(i);
}
bool fe_cu_set_sd_resistance(int i, int sel, double v) {
  return sel == 1 ? store().sd_resistance1.set(i, v) : store().sd_resistance2.set(i, v);
}
double fe_cu_get_cp_resistance(int i, int sel) {
  return sel == 1 ? store().cp_resistance1.get(i) : store().cp_resistance2.get(i);
}
// The two resistances of one point are separate writes to separate arrays, so the first may
// succeed and the second fail; each result has to be checked.
bool fe_cu_set_cp_resistance(int i, int sel, double v) {
  return sel == 1 ? store().cp_resistance1.set(i, v) : store().cp_resistance2.set(i, v);
}
