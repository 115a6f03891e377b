// The aquitard store: data points that describe, zone by zone, what lies on
// the upper or lower boundary of each aquifer layer, and the surfaces
// fitted through them.
//
// Kinds (the codes of the store, the ATAR command and the front end):
//   1 RRES  resistance at the top or bottom of a layer
//   2 LRES  resistance of the separating layer between layers b and b + 1
//   3 MRES  resistance as a function of the aquifer head (pairs)
//   4 FHEA  fixed head at the top or bottom of a layer
//   5 MFHE  head as a function of the aquifer head (pairs)
// Side 1 is the top of a layer, side 2 its bottom; LRES points belong to a
// separating boundary b = 1..5 instead.  Each data point lies in one list:
// its kind's list of (layer, side), or for LRES of its boundary.
//
// A zone is a polygon of the polygon store on a layer.  Inside a zone the
// data of one list form the surface
//   S(z) = C + sum_i c_i b_i(z),  b_i(z) = |z - z_i|,
// C and c_i from the fits; every list of a zone keeps its own constant C.
// A look-up answers the surface of the smallest zone containing the point
// among the zones with data in the list, 0 where no data apply.
#pragma once

#include <cstdint>
#include <string>

#include "command/types.h"
#include "framework/capacities.h"
#include "records/record_layer.h"

inline constexpr int kAtarMaxPoints = 1000;
inline constexpr int kAtarMaxZones = 300;
inline constexpr int kAtarMaxPolygonNodes = 100;
inline constexpr int kAtarPairSlots = 5000;

enum AtarKind : int { kRres = 1, kLres = 2, kMres = 3, kFhea = 4, kMfhe = 5 };

// ---------------------------------------------------------------------------
// Look-ups: layer L and boundary layer B; B = L is the top of layer L, any
// other B its bottom; LRES uses the boundary B - 1.  The single-precision
// forms answer 0 at once for an empty store.
// ---------------------------------------------------------------------------

double aquitard_resistance(int layer, int b, PointDp z);
float aquitard_resistance_sp(int layer, int b, PointSp z);
double aquitard_leakage(int layer, int b, PointDp z);
float aquitard_leakage_sp(int layer, int b, PointSp z);
double aquitard_head(int layer, int b, PointDp z);
float aquitard_head_sp(int layer, int b, PointSp z);
double aquitard_mresistance(int layer, int b, PointDp z);
double aquitard_mhead(int layer, int b, PointDp z);

// b_i(z), and 1.0 for the constant.
double aquitard_basis(PointDp z, int i);
double aquitard_basis_const(PointDp z);
// The resistance (MRES) or head (MFHE) of data point i at aquifer head h:
// the first value below the first separating head, the last above the
// last one, linear in between.
double aquitard_mres_curve(int i, double h);
double aquitard_mhead_curve(int i, double h);
bool aquitard_no_zones();

// The drawing switches: a top and a bottom one for each of the five kinds.
inline constexpr int kAquitardDrawSwitches = 10;

// Layout of one layer: zone polygons and data points of the kinds and
// sides whose drawing switch is on.
void aquitard_draw(int layer);
void aquitard_write_layout(int layer, int unit);
// Switch s = 0..9: RRES top, RRES bottom, LRES top, LRES bottom, MRES top,
// MRES bottom, FHEA top, FHEA bottom, MFHE top, MFHE bottom (for LRES the
// boundary above and below the layer).  All off at start; the resets keep
// them.
bool aquitard_draw_switch(int s);
void aquitard_draw_switch_set(int s, bool on);

// aquitard_reset: empty store, tolerance 1.0e-5, LRES entry at the lower
// boundary, other kinds at the top, module layer -1; solution out of date.
// aquitard_clear_store: the same but the tolerance, the two entry switches
// and the module layer stay (the front end sends its aquitards again).
void aquitard_reset();
void aquitard_clear_store();
// The module layer, which the front end reads as the aquitards' changed
// mark (non-zero: the core changed the data since the front end's last
// transfer).  Setting it also records the number of data points, which
// aquitard_changed_count returns.
void aquitard_set_layer(int layer);
int aquitard_get_layer();
int aquitard_changed_count();
double& aquitard_tolerance();
// LRES data at the upper boundary of the working layer (LKUP on), other
// kinds at its top (TOP) or bottom (BOTT).
bool aquitard_lkup_flag();
void aquitard_lkup_set(bool on);
bool aquitard_top_flag();
void aquitard_top_set(bool on);

// ---------------------------------------------------------------------------
// Store operations
// ---------------------------------------------------------------------------

int aquitard_data_count();
int aquitard_zone_count();
int aquitard_zone_polygon(int g);
int aquitard_zone_layer(int g);
// Appends a zone; its number, or 0 (with an error line) when 300 exist, the
// layer is outside 1..6 or the polygon is not stored.
int aquitard_add_zone(int layer, int polygon);
// Takes the newest zone back when it holds no data point.
void aquitard_drop_last_zone();
// Stores a data point of `kind` in zone `zone`: `place` is the side (1 top,
// anything else bottom) for RRES, MRES, FHEA and MFHE, the boundary for
// LRES; `value` the resistance (RRES, LRES) or head (FHEA); MRES and MFHE
// take their `npairs` pairs (value, separating head).  `label` is four
// packed integers or nullptr (blank).  The point's number, or 0 with an
// error line when 1000 points exist, the zone does not exist, another
// point of the zone and list lies at the same place, an MRES or MFHE point
// has no pairs or its pairs do not fit the pair table.  An LRES point at
// the bottom of `layer` puts the layer below in use.
int aquitard_store_point(int kind, int layer, int place, int zone, PointDp position, double delta, double value,
                         const double* values, const double* separating_heads, int npairs, const int32_t* label);
// Takes the newest data point back when it is of `kind` in the list of
// (layer, place).
void aquitard_drop_last_point(int kind, int layer, int place);
// Free slots of the pair table of MRES (kind 3) or MFHE (kind 5).
int aquitard_pair_room(int kind);

PointDp aquitard_point_position(int i);
int aquitard_point_zone(int i);
int aquitard_point_side(int i);
double aquitard_point_value(int i);
double aquitard_point_head(int i);
double aquitard_point_delta(int i);
double aquitard_point_coefficient(int i);
// The constant of the surface of point i's zone in point i's list.
double aquitard_point_constant(int i);
// The 16 characters of point i's label (blank outside the store).
std::string aquitard_point_label(int i);
// Stores the fit of point i: its coefficient and the constant of its list
// in its zone.
void aquitard_set_fit(int i, double coefficient, double constant);
// Data points of a list in list order: kind 1, 3, 4, 5 with (layer, side),
// kind 2 with the boundary in `layer` (side not read).
int aquitard_list_count(int kind, int layer, int side);
int aquitard_list_point(int kind, int layer, int side, int n);
// Builds the point list of every zone (all kinds, in point order).
void aquitard_build_zone_lists();
int aquitard_zone_points(int g);

// ---------------------------------------------------------------------------
// Front-end transfer
// ---------------------------------------------------------------------------

int aquitard_rres_total();
int aquitard_lres_total();
int aquitard_fhea_total();
int aquitard_mres_total();
int aquitard_mfhe_total();
// Pair count of the n-th MRES or MFHE point.
int aquitard_mres_npairs(int n);
int aquitard_mfhe_npairs(int n);
int aquitard_max_points();
int aquitard_max_zones();
int aquitard_max_polygon_nodes();
// The n-th data point of a kind, counted through its lists in the order
// layer 1 side 1, layer 1 side 2, ... (LRES: boundaries 1..5); n becomes
// its place in its list.  side is 1 for the top and 0 for the bottom (for
// LRES layer and side are the boundary); the label comes as 16 character
// codes.  False when there is no such point.
bool aquitard_get_point(int kind, int& layer, int& side, int& n, PointDp& position, double& delta, double& value,
                        double* values, double* separating_heads, int& npairs, int& polygon, int32_t* label,
                        int& label_length);
// The front end's data point: the label as 16 character codes.  False
// (with an error line) when the store refuses it.
bool aquitard_put_point(int kind, int layer, int side, int boundary, int zone, PointDp position, double delta,
                        double value, const double* values, const double* separating_heads, int npairs,
                        const int32_t* label);

// ---------------------------------------------------------------------------
// Fits
// ---------------------------------------------------------------------------

// Fits every list in the order RRES, FHEA, LRES, then MRES and MFHE per
// (layer, side).  Data points numbered from `start` on count as new: a
// list without a new point keeps its surfaces.  `work` is the solver's
// work array of `work_size` entries, `nmax` the largest number of
// equations; `error` is 1 after an exceeded limit or a failed system.
void aquitard_fit(double* work, int64_t work_size, int nmax, int& error, int start);
// aquitard_fit with the core's work array.
void aquitard_fit_driver(double* dwork, int nmax, int32_t* iwork, int length, int start);
void aquitard_fit_resistance(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start);
void aquitard_fit_leakage(int boundary, int nmax, double* work, int64_t work_size, int& error, int start);
void aquitard_fit_head(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start);
// The head-dependent kinds take the value of each point's curve at the
// current head in the layer at its position.
void aquitard_fit_mresistance(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start);
void aquitard_fit_mhead(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start);
// The multi-resistance and multi-head surfaces as the first pass of a
// changed model starts them (Family::linearisation_restart): fitted
// through the first pair of each point's curve, its value below every
// separating head given, without a line of output.  The passes then fit
// them at the heads they give; where the varels' law holds at two sets of
// heads, the same final model thus settles on the same one whatever the
// heads a solve before the change left in the surfaces.
void aquitard_head_dependent_restart();

// ---------------------------------------------------------------------------
// The ATAR command's companions
// ---------------------------------------------------------------------------

// One data point line of the current command line (and, for MRES and
// MFHE, its pair loop): x, y and, except for MRES and MFHE, the value.
void aquitard_point_input(int kind, int layer, int side, int boundary, double delta);
// The AQUITARD module's own settings back to their start values: layer 1,
// DELT 0, SUPP off, every drawing switch off (the core-wide reset).
void aquitard_module_reset();
// Registration of data points by the varel subsystem: a sequence of calls,
// `first` on the first, `finish` on the last; consecutive calls with one
// polygon share a zone.  Kind kAtarRegisterResistance adds an RRES point of
// (layer, place), kAtarRegisterLeaky an LRES point of boundary `place`;
// their negatives take back what the same sequence of adds stored, 0 or
// less with `finish` ends a take-back.  The finishing add refits the lists
// from the first point of the sequence.  The kinds are those of the varels
// whose points they are (varel_tables.h).
enum AtarRegisterKind : int { kAtarRegisterResistance = 2, kAtarRegisterLeaky = 4 };
void aquitard_point_register(PointDp position, double value, int layer, int place, int polygon, int kind,
                             bool first, bool finish);

// ---------------------------------------------------------------------------
// The whole aquitard store as the solution file moves it.  Side lists are
// indexed [list][layer][side] with the lists RRES, MRES, MFHE, FHEA
// (0..3) and sides 1 top, 2 bottom, from place 0; LRES lists by boundary
// 1..5.  kind_counts are kept in the order RRES, MRES, MFHE, LRES, FHEA.
// Pair tables: places 1..fill - 1 in use.
// ---------------------------------------------------------------------------

struct AtarFileState {
  double tolerance = 1.0e-5;
  int data_count = 0;
  int kind_counts[5] = {};
  int zone_count = 0;
  int side_list[4][kModelMaxLayers + 1][3][kAtarMaxPoints] = {};
  int side_count[4][kModelMaxLayers + 1][3] = {};
  int lres_list[kModelMaxBoundaries + 1][kAtarMaxPoints] = {};
  int lres_count[kModelMaxBoundaries + 1] = {};
  int zone_polygon[kAtarMaxZones + 1] = {};
  int zone_layer[kAtarMaxZones + 1] = {};
  double zone_const[kAtarMaxZones + 1] = {};
  int zone_npoints[kAtarMaxZones + 1] = {};
  int zone_first[kAtarMaxZones + 1] = {};
  int zone_pool[kAtarMaxPoints] = {};
  int point_zone[kAtarMaxPoints + 1] = {};
  int point_layer[kAtarMaxPoints + 1] = {};
  int point_kind[kAtarMaxPoints + 1] = {};
  int point_side[kAtarMaxPoints + 1] = {};
  PointDp point_pos[kAtarMaxPoints + 1];
  PointSp point_pos_sp[kAtarMaxPoints + 1];
  double point_value[kAtarMaxPoints + 1] = {};
  double point_head[kAtarMaxPoints + 1] = {};
  double point_coef[kAtarMaxPoints + 1] = {};
  double point_const[kAtarMaxPoints + 1] = {};
  double point_delta[kAtarMaxPoints + 1] = {};
  int32_t point_label[kAtarMaxPoints + 1][4] = {};
  struct Pairs {
    int first[kAtarMaxPoints + 1] = {};
    int npairs[kAtarMaxPoints + 1] = {};
    double value[kAtarPairSlots + 1] = {};
    double separating_head[kAtarPairSlots + 1] = {};
    int fill = 1;
  } mres, mfhe;
};
void aquitard_file_state_get(AtarFileState& state);
// Replaces the store by `state` (a solution file read back); the drawing
// switches, the entry switches and the module layer stay.  False, with
// nothing changed, when it breaks the store's invariants (below, but the
// last: the single-precision positions are made from the positions read).
bool aquitard_file_state_set(const AtarFileState& state);

// ---------------------------------------------------------------------------
// The store's invariants, which aquitard_tables_check states as rules:
// - at most 1000 data points and 300 zones; every zone of a layer 1..6 and
//   a polygon number of the polygon store, its point list inside the pool,
//   its constant finite;
// - every point of a stored zone and a kind 1..5, its position, values and
//   fit finite; the kind counts those of the points;
// - every point in exactly one list, that of its kind, layer and side (of
//   its boundary for LRES);
// - the pair fill marks within the pair tables, every MRES and MFHE
//   point's pairs below its table's mark, finite;
// - every point's single-precision position its position rounded.
// ---------------------------------------------------------------------------
class TableCheck;
void aquitard_tables_check(TableCheck& check);
// The deepest layer of a zone or a list of data points; the boundary
// between layers b and b + 1 of an LRES point counts as layer b + 1
// (Family::deepest_layer).
int aquitard_deepest_layer();

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
void aquitard_restart_io(IoMode mode, int unit, int& error);
