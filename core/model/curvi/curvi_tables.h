// The curvilinear tables: every datum of the curvilinear strings, their
// elements, nodes, string data points (SD), control points, strengths and
// coefficient pools, reached through the accessors below.
//
// Integer bookkeeping (counts, pool pointers, element links, flags, the
// per-layer-and-kind lists) and two tables of reals are fixed-capacity
// tables of the core.  Every other real or complex table is an array of the
// front end's curvilinear store (bridge/cu_store.h): the core keeps no copy.
//
// Index conventions.  Strings are numbered 1..string count in the order of
// their creation.  Nodes and elements share one index space 1..2500: node i
// is the start of element i, element i runs from node i to node i + 1, and
// a string of m elements occupies m + 1 indices (the last is its end node
// only).  Kinds: 1 leaky, 2 impermeable, 3 crack, 4 drain, 5 discharge-
// specified drain, 6 head, 7 given, 8 left discharge, 9 resistance, 10
// multi-resistance.  Pool positions are numbered from 1.  Of a pair
// (IMU forms, resistances, node strengths) flag 1 selects the first table
// and any other value the second.
//
// Reads never change anything and never fail: an index outside a core table
// reads 0, a store entry never written reads 0.  Writes return true when
// the value was stored.  A write outside a table's capacity, or a count or
// pool total beyond its capacity, is refused with the error line
// "+++ERROR DURING ALLOCATION OF MEMORY FOR 'CURVILINEAR ELEMENTS+++" and
// the table keeps its state.
#pragma once

#include <cstdint>
#include <string>

#include "command/types.h"
#include "framework/capacities.h"

inline constexpr int kCurviMaxStrings = 250;
inline constexpr int kCurviMaxNodes = 2500;
inline constexpr int kCurviMaxSd = 5000;
inline constexpr int kCurviMaxCp = 110000;
// The control points of one element.
inline constexpr int kCurviMaxElementPoints = 100;
inline constexpr int kCurviLayers = kModelMaxLayers;
inline constexpr int kCurviKinds = 10;
// Orders of an element: the coefficient generation admits 12 and so do the
// per-order tables (12 rows per element, so that no order reaches into
// another element's entries).
inline constexpr int kCurviMaxDof = 12;
inline constexpr int kCurviRealRows = 4;
inline constexpr int kCurviRealPool = 500000;
inline constexpr int kCurviComplexPool = 1000000;
inline constexpr int kCurviKeyLength = 32;
// The run copied for one evaluation (coefficients of one element or order).
inline constexpr int kCurviWork = 100;
// Superblock tables that only the solution file carries.
inline constexpr int kCurviSbEntries = 10;
inline constexpr int kCurviSbBoxes = kModelMaxSuperblockBoxes + 1;

enum CurviKind : int {
  kCurviLeaky = 1, kCurviImpermeable, kCurviCrack, kCurviDrain, kCurviQDrain,
  kCurviHead, kCurviGiven, kCurviLeftDischarge, kCurviResistance, kCurviMultiResistance
};

inline constexpr const char* kCurviAllocMessage = "+++ERROR DURING ALLOCATION OF MEMORY FOR 'CURVILINEAR ELEMENTS+++";

// The core's tables, one struct.
struct CurviTables {
  int string_count = 0;
  int real_param_total = 0;
  int complex_param_total = 0;

  int string_real_param_ptr[kCurviMaxStrings + 1] = {};
  int string_complex_param_ptr[kCurviMaxStrings + 1] = {};
  int string_geometry[kCurviMaxStrings + 1] = {};
  int string_node_count[kCurviMaxStrings + 1] = {};
  int string_element_count[kCurviMaxStrings + 1] = {};
  int string_layer[kCurviMaxStrings + 1] = {};
  int string_sink_type[kCurviMaxStrings + 1] = {};
  bool string_open_flag[kCurviMaxStrings + 1] = {};
  bool string_flag[kCurviMaxStrings + 1][3] = {};
  int string_first_element[kCurviMaxStrings + 1] = {};
  bool string_q_unknown[kCurviMaxStrings + 1] = {};
  int string_q_element[kCurviMaxStrings + 1] = {};
  int string_first_sd[kCurviMaxStrings + 1] = {};
  int string_sd_count[kCurviMaxStrings + 1] = {};
  int string_first_cp[kCurviMaxStrings + 1] = {};
  int string_cp_count[kCurviMaxStrings + 1] = {};
  char string_key[kCurviMaxStrings + 1][kCurviKeyLength] = {};

  int layer_kind_count[kCurviLayers + 1][kCurviKinds + 1] = {};
  int layer_kind_strings[kCurviMaxStrings + 1][kCurviLayers + 1][kCurviKinds + 1] = {};

  // Per element or node, 1..kCurviMaxNodes.
  int element_dof[kCurviMaxNodes + 1] = {};
  double element_overspec[kCurviMaxNodes + 1] = {};
  bool element_tip[kCurviMaxNodes + 1] = {};
  bool element_straight[kCurviMaxNodes + 1] = {};
  int element_prev[kCurviMaxNodes + 1] = {};
  int element_next[kCurviMaxNodes + 1] = {};
  int element_string[kCurviMaxNodes + 1] = {};
  int near_ptr[kCurviMaxNodes + 1] = {}, near_count[kCurviMaxNodes + 1] = {};
  int corr_ptr[kCurviMaxNodes + 1] = {}, corr_count[kCurviMaxNodes + 1] = {};
  int far_ptr[kCurviMaxNodes + 1] = {}, far_count[kCurviMaxNodes + 1] = {};
  int order_near_ptr[kCurviMaxDof + 1][kCurviMaxNodes + 1] = {};
  int order_near_count[kCurviMaxDof + 1][kCurviMaxNodes + 1] = {};
  int order_corr_ptr[kCurviMaxDof + 1][kCurviMaxNodes + 1] = {};
  int order_corr_count[kCurviMaxDof + 1][kCurviMaxNodes + 1] = {};
  int order_far_ptr[kCurviMaxDof + 1][kCurviMaxNodes + 1] = {};
  int order_far_count[kCurviMaxDof + 1][kCurviMaxNodes + 1] = {};
  double element_arclength[kCurviMaxNodes + 1] = {};
  bool node_unknown[3][kCurviMaxNodes + 1] = {};

  int sd_element[kCurviMaxSd + 1] = {};
  int cp_element[kCurviMaxCp + 1] = {};

  // Carried by the solution file only; 32-bit entries, so that no value is
  // wrapped on its way through the file.
  int jcusbptr[kCurviSbEntries + 1][kCurviSbBoxes + 1] = {};
  int mcusbtot[kCurviSbBoxes + 1] = {};
  int mcusb[kCurviSbBoxes + 1][kCurviLayers + 1] = {};
  int jcusbptrfar[kCurviMaxNodes + 1] = {};
};

const CurviTables& curvi_tables();

// A count that every write of the tables, the core's and the store's, raises
// before it writes: a table formed from them (curvi_far_tables.h) holds them
// while the count is the one it was formed at.
std::uint64_t curvi_tables_generation();

// ---------------------------------------------------------------------------
// Core tables
// ---------------------------------------------------------------------------

inline bool curvi_string_index_ok(int s) { return s >= 1 && s <= kCurviMaxStrings; }
inline bool curvi_node_index_ok(int n) { return n >= 1 && n <= kCurviMaxNodes; }

inline int curvi_get_string_count() { return curvi_tables().string_count; }
inline int curvi_get_real_param_total() { return curvi_tables().real_param_total; }
inline int curvi_get_complex_param_total() { return curvi_tables().complex_param_total; }
// Refused above 250, 500000 and 1000000 (and below 0).
bool curvi_set_string_count(int n);
bool curvi_set_real_param_total(int n);
bool curvi_set_complex_param_total(int n);

#define CURVI_STRING_TABLE(type, name)                                                                     \
  inline type curvi_get_##name(int s) { return curvi_string_index_ok(s) ? curvi_tables().name[s] : type{}; } \
  bool curvi_set_##name(int s, type value);
#define CURVI_NODE_TABLE(type, name)                                                                     \
  inline type curvi_get_##name(int e) { return curvi_node_index_ok(e) ? curvi_tables().name[e] : type{}; } \
  bool curvi_set_##name(int e, type value);
#define CURVI_ORDER_TABLE(name)                                                              \
  inline int curvi_get_##name(int o, int e) {                                                \
    return o >= 1 && o <= kCurviMaxDof && curvi_node_index_ok(e) ? curvi_tables().name[o][e] : 0; \
  }                                                                                          \
  bool curvi_set_##name(int o, int e, int value);

CURVI_STRING_TABLE(int, string_real_param_ptr)
CURVI_STRING_TABLE(int, string_complex_param_ptr)
CURVI_STRING_TABLE(int, string_geometry)
CURVI_STRING_TABLE(int, string_node_count)
CURVI_STRING_TABLE(int, string_element_count)
CURVI_STRING_TABLE(int, string_layer)
CURVI_STRING_TABLE(int, string_sink_type)
CURVI_STRING_TABLE(bool, string_open_flag)
CURVI_STRING_TABLE(int, string_first_element)
CURVI_STRING_TABLE(bool, string_q_unknown)
CURVI_STRING_TABLE(int, string_q_element)
CURVI_STRING_TABLE(int, string_first_sd)
CURVI_STRING_TABLE(int, string_sd_count)
CURVI_STRING_TABLE(int, string_first_cp)
CURVI_STRING_TABLE(int, string_cp_count)

CURVI_NODE_TABLE(int, element_dof)
CURVI_NODE_TABLE(double, element_overspec)
CURVI_NODE_TABLE(bool, element_tip)
CURVI_NODE_TABLE(bool, element_straight)
CURVI_NODE_TABLE(int, element_prev)
CURVI_NODE_TABLE(int, element_next)
CURVI_NODE_TABLE(int, element_string)
CURVI_NODE_TABLE(int, near_ptr)
CURVI_NODE_TABLE(int, near_count)
CURVI_NODE_TABLE(int, corr_ptr)
CURVI_NODE_TABLE(int, corr_count)
CURVI_NODE_TABLE(int, far_ptr)
CURVI_NODE_TABLE(int, far_count)
CURVI_NODE_TABLE(double, element_arclength)
CURVI_NODE_TABLE(int, jcusbptrfar)

CURVI_ORDER_TABLE(order_near_ptr)
CURVI_ORDER_TABLE(order_near_count)
CURVI_ORDER_TABLE(order_corr_ptr)
CURVI_ORDER_TABLE(order_corr_count)
CURVI_ORDER_TABLE(order_far_ptr)
CURVI_ORDER_TABLE(order_far_count)

#undef CURVI_STRING_TABLE
#undef CURVI_NODE_TABLE
#undef CURVI_ORDER_TABLE

// Switch 1 (doublet form) and 2 (discharge term) of a string.
inline bool curvi_get_string_flag(int s, int which) {
  return curvi_string_index_ok(s) && (which == 1 || which == 2) ? curvi_tables().string_flag[s][which] : false;
}
bool curvi_set_string_flag(int s, int which, bool value);
// The string's key, 32 characters blank-padded.
std::string curvi_get_string_key(int s);
bool curvi_set_string_key(int s, const std::string& key);

inline int curvi_get_layer_kind_count(int layer, int kind) {
  return layer >= 1 && layer <= kCurviLayers && kind >= 1 && kind <= kCurviKinds
             ? curvi_tables().layer_kind_count[layer][kind] : 0;
}
bool curvi_set_layer_kind_count(int layer, int kind, int value);
inline int curvi_get_layer_kind_strings(int slot, int layer, int kind) {
  return slot >= 1 && slot <= kCurviMaxStrings && layer >= 1 && layer <= kCurviLayers && kind >= 1 &&
                 kind <= kCurviKinds ? curvi_tables().layer_kind_strings[slot][layer][kind] : 0;
}
bool curvi_set_layer_kind_strings(int slot, int layer, int kind, int value);

// Unknown 1 or 2 of node n.
inline bool curvi_get_node_unknown(int which, int n) {
  return (which == 1 || which == 2) && curvi_node_index_ok(n) ? curvi_tables().node_unknown[which][n] : false;
}
bool curvi_set_node_unknown(int which, int n, bool value);

inline int curvi_get_sd_element(int sd) {
  return sd >= 1 && sd <= kCurviMaxSd ? curvi_tables().sd_element[sd] : 0;
}
bool curvi_set_sd_element(int sd, int e);
inline int curvi_get_cp_element(int cp) {
  return cp >= 1 && cp <= kCurviMaxCp ? curvi_tables().cp_element[cp] : 0;
}
bool curvi_set_cp_element(int cp, int e);

// The superblock tables (and jcusbptrfar above), carried by the solution
// file only: their setters report a value above 32767 through the tables'
// range message, "+++Maximum size for variable "name" exceeded+++" by the
// fatal-error call, and store it all the same (true).
int curvi_get_jcusbptr(int entry, int box);
bool curvi_set_jcusbptr(int entry, int box, int value);
int curvi_get_mcusbtot(int box);
bool curvi_set_mcusbtot(int box, int value);
int curvi_get_mcusb(int box, int layer);
bool curvi_set_mcusb(int box, int layer, int value);

// ---------------------------------------------------------------------------
// Store tables (the front end's arrays)
// ---------------------------------------------------------------------------

double curvi_get_chord_length(int e);
bool curvi_set_chord_length(int e, double v);
double curvi_get_slope(int e);
bool curvi_set_slope(int e, double v);
double curvi_get_arc_parameter(int e);
bool curvi_set_arc_parameter(int e, double v);
PointDp curvi_get_gamma(int e);
bool curvi_set_gamma(int e, PointDp v);
PointDp curvi_get_arc_point(int e);
bool curvi_set_arc_point(int e, PointDp v);
double curvi_get_rcoef_a(int row, int flag, int e);
bool curvi_set_rcoef_a(int row, int flag, int e, double v);
double curvi_get_rcoef_b(int row, int flag, int e);
bool curvi_set_rcoef_b(int row, int flag, int e, double v);
PointDp curvi_get_cseries_a(int term, int flag, int e);
PointDp curvi_get_cseries_b(int term, int flag, int e);
PointDp curvi_get_cseries_c(int term, int flag, int e);
PointDp curvi_get_cseries_d(int term, int flag, int e);
bool curvi_set_cseries_a_one(int term, int flag, int e, PointDp v);
bool curvi_set_cseries_b_one(int term, int flag, int e, PointDp v);
bool curvi_set_cseries_c_one(int term, int flag, int e, PointDp v);
bool curvi_set_cseries_d_one(int term, int flag, int e, PointDp v);
double curvi_get_strength_table(int order, int e);
bool curvi_set_strength_table(int order, int e, double v);
double curvi_get_real_param(int position);
bool curvi_set_real_param(int position, double v);
PointDp curvi_get_complex_param(int position);
bool curvi_set_complex_param(int position, PointDp v);
// Refused for a node above 2500.
PointDp curvi_get_node_z(int n);
bool curvi_set_node_z(int n, PointDp v);
double curvi_get_node_strength(int flag, int n);
bool curvi_set_node_strength(int flag, int n, double v);
double curvi_get_string_discharge(int s);
bool curvi_set_string_discharge(int s, double v);

// String data points; the position is refused above SD 5000.
PointDp curvi_get_sd_z(int sd);
bool curvi_set_sd_z(int sd, PointDp v);
double curvi_get_sd_arclength(int sd);
bool curvi_set_sd_arclength(int sd, double v);
double curvi_get_sd_resistance(int sd, int flag);
bool curvi_set_sd_resistance(int sd, int flag, double v);
double curvi_get_sd_width(int sd);
bool curvi_set_sd_width(int sd, double v);
double curvi_get_sd_porosity(int sd);
bool curvi_set_sd_porosity(int sd, double v);
double curvi_get_sd_transmissivity(int sd);
bool curvi_set_sd_transmissivity(int sd, double v);
double curvi_get_sd_discharge(int sd);
bool curvi_set_sd_discharge(int sd, double v);
double curvi_get_sd_head(int sd);
bool curvi_set_sd_head(int sd, double v);
double curvi_get_sd_reserve(int sd);
bool curvi_set_sd_reserve(int sd, double v);
double curvi_get_sd_separating_head(int sd);
bool curvi_set_sd_separating_head(int sd, double v);

// Control points; the position is refused above 110000.
PointDp curvi_get_cp_z(int cp);
bool curvi_set_cp_z(int cp, PointDp v);
double curvi_get_cp_arclength(int cp);
bool curvi_set_cp_arclength(int cp, double v);
double curvi_get_cp_resistance(int cp, int flag);
bool curvi_set_cp_resistance(int cp, int flag, double v);
double curvi_get_cp_width(int cp);
bool curvi_set_cp_width(int cp, double v);
double curvi_get_cp_porosity(int cp);
bool curvi_set_cp_porosity(int cp, double v);
double curvi_get_cp_transmissivity(int cp);
bool curvi_set_cp_transmissivity(int cp, double v);
double curvi_get_cp_discharge(int cp);
bool curvi_set_cp_discharge(int cp, double v);
double curvi_get_cp_head(int cp);
bool curvi_set_cp_head(int cp, double v);
double curvi_get_cp_computed_head(int cp);
bool curvi_set_cp_computed_head(int cp, double v);
double curvi_get_cp_separating_head(int cp);
bool curvi_set_cp_separating_head(int cp, double v);

// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------
//
// A fill copies n consecutive entries into dest[0..n-1]: rows 1..n of a
// coefficient table (flag and element fixed), or pool positions
// start..start+n-1.  A capacity below n is an internal fault: it is
// reported ("+++ERROR WHILE USING MEMORY FOR CURVILINEAR ELEMENTS+++"),
// nothing is copied and the result is false.  A store writes the run and
// stops at the first write that fails.
bool curvi_fill_rcoef_a(int n, int flag, int e, double* dest, int capacity);
bool curvi_fill_rcoef_b(int n, int flag, int e, double* dest, int capacity);
bool curvi_fill_cseries_a(int n, int flag, int e, PointDp* dest, int capacity);
bool curvi_fill_cseries_b(int n, int flag, int e, PointDp* dest, int capacity);
bool curvi_fill_cseries_c(int n, int flag, int e, PointDp* dest, int capacity);
bool curvi_fill_cseries_d(int n, int flag, int e, PointDp* dest, int capacity);
bool curvi_fill_real_param(int n, int start, double* dest, int capacity);
bool curvi_fill_complex_param(int n, int start, PointDp* dest, int capacity);
bool curvi_store_rcoef_a(int n, int flag, int e, const double* values);
bool curvi_store_rcoef_b(int n, int flag, int e, const double* values);
bool curvi_store_cseries_a(int n, int flag, int e, const PointDp* values);
bool curvi_store_cseries_b(int n, int flag, int e, const PointDp* values);
bool curvi_store_cseries_c(int n, int flag, int e, const PointDp* values);
bool curvi_store_cseries_d(int n, int flag, int e, const PointDp* values);
bool curvi_store_real_param(int n, int start, const double* values);
bool curvi_store_complex_param(int n, int start, const PointDp* values);

// Capacities for the front end's limit checks.
int curvi_max_sd();
int curvi_max_strings();
int curvi_max_nodes();

// Empties the counts (string count, pool totals, per-layer-and-kind counts);
// the other tables keep their contents until they are overwritten.
void curvi_tables_clear_counts();

// ---------------------------------------------------------------------------
// The tables' invariants, which curvi_tables_check states as rules:
// - at most 250 strings, the pools' totals within their capacities;
// - every string of a layer 1..6 and a kind 1..10; its nodes, data points
//   and control points each after those of the string before, within their
//   tables (2500, 5000, 110000), one node more than elements (none before
//   its first element is built); its parameters within the pools' totals;
// - every element of a string naming it, of 0..12 degrees of freedom, its
//   nodes finite;
// - every string in exactly one list, that of its layer and kind, the lists
//   summing to the string count.
// ---------------------------------------------------------------------------
class TableCheck;
void curvi_tables_check(TableCheck& check);
