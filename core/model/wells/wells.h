// Wells: point elements of one layer that extract water (a negative
// discharge injects).
//
//   kind 1  given      the discharge is given
//   kind 2  head       the head at the well is given; its discharge is an
//                      unknown of the solution
//   kind 3  transient  a discharge from a starting time on, after Theis,
//                      with a storage coefficient
//   kind 4             a further transient well at the place of the
//                      previous transient entry ("/" line); stored as kind 3
//   kind 5  multi-aquifer  a well screened in n adjacent layers; its total
//                      discharge is given, the discharge of each layer is
//                      an unknown
//
// The table holds 1500 entries, numbered from 1 in order of entry and never
// deleted one by one.  Every well takes one entry, a multi-aquifer well one
// per layer, in consecutive numbers from its top layer down.  Positions,
// radii and values are single precision (the table's own precision); the
// entered discharges of kinds 1, 3 and 5 are stored times the FACT factor.
// Discharges are volumes per time (extraction positive), radii lengths,
// heads elevations, times in the model's time unit.
//
// Failures are "+++" error lines through the message writer; a refused
// entry leaves the tables as they were.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/types.h"
#include "framework/capacities.h"
#include "records/record_layer.h"

inline constexpr int kWellCapacity = 1500;
inline constexpr int kWellLayers = kModelMaxLayers;

enum WellKind : int {
  kWellGiven = 1,
  kWellHead = 2,
  kWellTransient = 3,
  kWellTransientNext = 4,
  kWellMultiAquifer = 5,
};

// ---------------------------------------------------------------------------
// WELL command module
// ---------------------------------------------------------------------------

// WELL: the command module of the top-level interpreter; returns on RETURN.
void well_input();
// Parses the current (tokenized) line from token `position` on as one well
// of `kind` (1..5) in `layer` (kind 5: `layers` layers from `layer` down)
// and appends it; writes its own error lines.  Kinds 3 and 4 read a second
// line for the discharge, radius, starting time and storage coefficient.
void well_input_element(int layer, int layers, int kind, int position);

// One well as the command module and the front end hand it to the table.
struct WellEntry {
  int layer = 1;
  int layers = 1;        // kind 5: the number of layers from `layer` down
  int kind = kWellGiven;
  PointSp z;             // not read for kind 4
  float radius = 0.0f;   // not read for kind 4
  float value = 0.0f;    // discharge (kinds 1, 3, 4, 5) or head (kind 2)
  float start = 0.0f;    // starting time (kinds 3, 4)
  double storage = 0.0;  // storage coefficient (kinds 3, 4)
  bool has_label = false;
  char label[16];
};
// Appends the well after its checks; false, with the error line, when the
// layers reach outside 1..layers in use, the radius is not positive, a
// kind-4 entry does not follow a transient entry, or the table is full.
bool well_append(const WellEntry& entry);

// Settings of the WELL command: FACT, SBFA (R gives R * 0.5 times the far
// scale), SYIE and DRAW.
void well_factor_set(float factor);
void well_sbfar_set(float r);
void well_default_storage_set(double storage);
void well_draw_on_set(bool on);

// ---------------------------------------------------------------------------
// Reset, totals and the changed mark
// ---------------------------------------------------------------------------

// Empties the tables (RESET and the model reset): no entries, factor 1,
// far factors 400, labels blank, computed-head switch off, changed mark
// set; then the solution is out of date.
void well_reset();
// The front end's reset before it sends all its wells again: as
// well_reset, but the factor, the far factors, the computed-head switch and
// the changed mark stay.
void well_reset_tables();
// The Theis coefficient S/(4 k H) of every transient well from the
// conductivity and thickness of the aquifer as it stands at the well (its
// entry took them from the aquifer as it was then); the model is marked
// changed when any coefficient moves.
void well_retake_entry_data();
// The WELL module's settings back to their start values: module layer 1,
// drawing on, no default storage coefficient (the core-wide reset).
void well_module_reset();
int well_capacity();
// Wells of each kind over all layers (well_total_maq counts wells, not
// entries).
int well_total_given();
int well_total_head();
int well_total_transient();
int well_total_maq();
// The mark that the core changed the wells; the setter keeps the entry
// count of the moment beside it.
bool well_changed_get();
void well_changed_set(bool changed);
int well_changed_count();

// ---------------------------------------------------------------------------
// Front-end entries.  Labels travel as 16 character codes.  A refused
// entry writes its error line and returns false.
// ---------------------------------------------------------------------------

// Kind 1 (value = discharge), 2 (value = head) or 5 (value = total
// discharge over `layers` layers).
bool well_put(int layer, int layers, int kind, PointDp z, double radius, double value, const int32_t* label);
bool well_put_transient(int layer, PointDp z, double radius, double discharge, double start, double storage,
                        const int32_t* label);
// The n-th well of a kind counted layer by layer from layer 1 (n from 1 to
// the kind's total).  On return `layer` is its layer and `n` its number
// within the layer; discharges are given back without the factor; `label`
// receives 16 character codes and `length` 16.  A number outside the
// kind's total returns false with the outputs untouched.
bool well_get_given(int& layer, int& n, PointDp& z, double& radius, double& discharge, int32_t* label,
                    int& length);
bool well_get_head(int& layer, int& n, PointDp& z, double& radius, double& head, int32_t* label, int& length);
bool well_get_transient(int& layer, int& n, PointDp& z, double& radius, double& discharge, double& start,
                        double& storage, int32_t* label, int& length);
bool well_get_maq(int& layer, int& layers, int& n, PointDp& z, double& radius, double& discharge, int32_t* label,
                  int& length);

// ---------------------------------------------------------------------------
// Table access for the equation group, the file sections and the tracer.
// Entries are numbered 1..well_count(); list positions 1..count.
// ---------------------------------------------------------------------------

int well_count();
int well_count_given(int layer);
int well_list_given(int i, int layer);
int well_count_head(int layer);
int well_list_head(int i, int layer);
int well_count_transient(int layer);
int well_list_transient(int i, int layer);
// Multi-aquifer wells by top layer (their first entries), and the
// multi-aquifer entries that lie in a layer.
int well_count_maq(int layer);
int well_list_maq(int i, int layer);
int well_count_maq_layer(int layer);
int well_list_maq_layer(int i, int layer);
int well_maq_entries();

PointSp well_z(int k);
float well_radius(int k);
int well_layer(int k);
// Discharge of the entry (the solved value for kinds 2 and 5).
float well_discharge(int k);
void well_discharge_set(int k, float discharge);
// Specified head (kind 2) or starting time (kinds 3 and 4).
float well_value(int k);
double well_theis_coef(int k);
double well_storage(int k);
// The 16 characters of the entry's label.
std::string_view well_label(int k);
int well_maq_first(int k);
int well_maq_layers(int k);
float well_maq_discharge(int k);
// The head at a multi-aquifer well and the transmissivity of the entry's
// layer at that head, kept by the well equations between passes.
float well_maq_head(int k);
void well_maq_head_set(int k, float head);
float well_maq_transmissivity(int k);
void well_maq_transmissivity_set(int k, float transmissivity);
// Head source of the multi-aquifer wells: computed heads once a solution
// pass of the model as it stands was made (solve_passes_since_change),
// reference heads before.
bool well_maq_computed_heads();
void well_maq_computed_heads_set(bool on);

// The discharge factor and the superblocks' far radius a run starts with
// (and a reset returns to).
inline constexpr float kWellFactorStart = 1.0f;
inline constexpr float kWellSbfarStart = 400.0f;
float well_factor();
float well_dry_tolerance();
float well_default_radius();
double well_default_storage();
float well_sbfar();
float well_sbfar_scale();
bool well_draw_on();

// ---------------------------------------------------------------------------
// Influence functions (single precision at the interfaces).  W = Qx - iQy
// is the complex discharge, -dOmega/dz.
// ---------------------------------------------------------------------------

// 1/(2 pi): the factor of every well influence function.
inline constexpr float kWellStrengthScale = 0.15915494f;

// Complex potential of entry i with unit discharge: ln((z - zw)/rw)/(2 pi),
// 0 on and inside the well's radius.
PointSp well_omega_unit(PointSp z, int i);
// The stream function of a well jumps by its discharge across the branch
// cut of its logarithm, the ray from the well along -x.  The amount that
// makes the difference Psi(zb) - Psi(za) of entry i with unit discharge
// the stream function's change along the straight segment za-zb (the flow
// across the segment): minus the jump for a segment that crosses the cut
// from below to above, plus it from above to below, 0 otherwise (and when
// an end lies on or inside the radius).  A point on the cut itself belongs
// to the bank that the sign of its rounded offset from the well gives the
// logarithm, so that the sum matches the values the function takes.
double well_psi_cut_unit(PointSp za, PointSp zb, int i);
// The same, times the discharges, over the layer's given wells (the given
// group) or over its head-specified wells and multi-aquifer entries (the
// solved group), the points rounded as the wells' terms round them
// (Family::psi_cut).
double well_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
// Discharge function of a unit well at zw: -1/(2 pi (z - zw)), 0 strictly
// inside the radius.
PointSp well_discharge_unit(PointSp z, PointSp zw, float rw);
// Sums over the layer's given and transient wells (given) and over its
// head-specified wells and multi-aquifer entries with their current
// discharges (solved).
// Family::flow: the transient wells' terms (of the given group: the
// solved one has none), with no cuts, and the places where their stream
// function does not count their flow: the whole of a segment in a layer
// with a transient well that has started (its potential is real: the water
// it draws from storage has no stream function).
struct FlowPlaces;
PointDp well_transient_omega(int layer, PointDp z, StrengthGroup group);
PointDp well_transient_discharge(int layer, PointDp z, StrengthGroup group);
double well_transient_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
void well_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
// The sums of the layer's given wells (the transient ones with them) and of
// its solved wells: each term in single precision, their sum in double.
PointDp well_omega_given(int layer, PointSp z);
PointDp well_omega_solved(int layer, PointSp z);
// Their real parts, bit for bit, without the stream function's work (the
// heads).
double well_phi_given(int layer, PointSp z);
double well_phi_solved(int layer, PointSp z);
PointDp well_discharge_given(int layer, PointSp z);
PointDp well_discharge_solved(int layer, PointSp z);
// The transient wells of the layer alone at the model time (part of the
// given sums; the superblock's box sums add them directly).
PointSp well_omega_transient(int layer, PointSp z);
PointSp well_discharge_transient(int layer, PointSp z);
// The Theis well function W(u) = E1(u): the polynomial of Abramowitz and
// Stegun 5.1.53 up to u = 1 (absolute error below 2e-7), a continued
// fraction up to u = 50 (to the precision of the arithmetic), 0 beyond.
long double well_theis_function(long double u);
// Storage-weighted rate of change of the transient wells of the layer at
// the point and time: the sum of -Q S e^-u / (4 pi (t - t0)).
double well_transient_rate(int layer, PointDp z, double time);
// Markers at the wells of the layer (while DRAW is on).
void well_draw(int layer);
// The wells' records of the layout listing on a formatted unit (while DRAW
// is on): a header record with the kind's name and one point record each.
void well_layout_records(int layer, int unit);

// ---------------------------------------------------------------------------
// The whole well state as the solution file moves it (entries 1..count).
// ---------------------------------------------------------------------------

// The per-layer lists in the file's order of kinds.
enum WellFileList : int { kWellListGiven, kWellListHead, kWellListTransient, kWellListMaq, kWellListMaqLayer };
inline constexpr int kWellFileLists = 5;

// One kind's lists: per layer 1..6 the number of entries and their numbers
// in order of entry (index 0 unused).
struct WellLayerLists {
  int count[kWellLayers + 1] = {};
  int list[kWellLayers + 1][kWellCapacity + 1] = {};
};

struct WellFileState {
  int count = 0;
  int maq_entries = 0;
  float dry_tolerance = 0.0f;
  bool maq_computed_heads = false;
  WellLayerLists lists[kWellFileLists];
  PointSp z[kWellCapacity + 1];
  float discharge[kWellCapacity + 1] = {};
  float maq_discharge[kWellCapacity + 1] = {};
  int maq_layers[kWellCapacity + 1] = {};
  float maq_transmissivity[kWellCapacity + 1] = {};
  float maq_head[kWellCapacity + 1] = {};
  int maq_first[kWellCapacity + 1] = {};
  float radius[kWellCapacity + 1] = {};
  float value[kWellCapacity + 1] = {};
  int layer[kWellCapacity + 1] = {};
  double theis_coef[kWellCapacity + 1] = {};
  double storage[kWellCapacity + 1] = {};
  char label[kWellCapacity + 1][16];
  float default_radius = 0.0f;
  float sbfar = 0.0f;
  float sbfar_scale = 0.0f;
  float factor = kWellFactorStart;
  double default_storage = 0.0;
};
void well_file_state_get(WellFileState& state);
// The tables as they stand, read-only: the field sums gather a block of
// entries from its columns and lists without a call per entry.
const WellFileState& well_tables_view();
// The columns of the block kernels (well_kernels.h): the tables' positions
// and discharges, and the constants of the radii formed with them.
struct WellKernelColumns;
WellKernelColumns well_kernel_columns();
// Whether the layer holds a well or a multi-aquifer entry (Family::field_terms).
bool well_field_terms(int layer);
// Replaces the tables by `state` (a solution file read back).  False, with
// nothing changed, when the state breaks the tables' invariants (below).
// A following "/" entry does not continue a transient well of the state.
bool well_file_state_set(const WellFileState& state);

// ---------------------------------------------------------------------------
// The tables' invariants, which well_tables_check states as rules:
// - at most 1500 entries, the multi-aquifer entries among them;
// - every entry of a layer 1..6 and of a positive radius; its position,
//   discharges, value and Theis coefficient finite, its storage
//   coefficient not negative;
// - every entry in exactly one list of its layer (given, head, transient
//   or multi-aquifer layer), each list in order of entry: the lists of a
//   kind sum to its total and the kinds' totals to the count;
// - a multi-aquifer well (the list of first entries): its entries
//   consecutive from the first, one per layer from its top layer down,
//   each naming the first and the number of layers; they sum to the
//   multi-aquifer entries;
// - while the superblocks are in use, the near lists those of the grid's
//   boxes (element_boxes.h, near_box_tables_valid).
// ---------------------------------------------------------------------------
class TableCheck;
void well_tables_check(TableCheck& check);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void well_restart_io(IoMode mode, int unit, int& error);
void well_layout_io(IoMode mode, int unit, int& error, int layer);
