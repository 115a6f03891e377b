// The aquifer system: up to six layers with default properties, property
// zones (a polygon of the polygon store on a layer, with values of its own)
// and the look-ups every element family uses.
//
// Properties: k hydraulic conductivity, H thickness, b base elevation, n
// porosity.  Property entry kinds: 1 conductivity, 2 thickness, 3 base,
// 4 porosity.  Layers are 1..6; the separating boundary b lies between
// layers b and b + 1; a negative layer number -M in the boundary look-ups
// names the separating boundary above layer M.
//
// Two look-up rules:
//   zone rule   the values that zone_build_hierarchy put into the smallest
//               zone of the layer that contains the point (inherited from
//               the enclosing zone for kinds the zone has no entry of);
//   entry rule  the value of the entry of one kind whose zone is the
//               smallest one containing the point (the first of several
//               entries of that kind in one zone).
// Either gives the layer default where no zone of the layer contains the
// point.
//
// Conductivity and thickness are always positive: entries and defaults of
// zero or less are refused where they are made, and so are values outside
// the bounds below.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "framework/capacities.h"

inline constexpr int kAquiferMaxLayers = kModelMaxLayers;
inline constexpr int kAquiferMaxEntries = 4000;
inline constexpr int kAquiferMaxZones = 300;
inline constexpr int kAquiferMaxSides = 5000;

enum AquiferKind : int { kConductivity = 1, kThickness = 2, kBase = 3, kPorosity = 4 };

// The conductivities and thicknesses an entry may have.  Heads are taken
// from potentials in single precision too, through the critical potential
// k H^2 / 2 and the transmissivity k H; within these bounds both stay far
// inside the normal single-precision range for any pair, with room for
// heads and discharges of their size (a positive thickness of 1e-45 made
// k H^2 / 2 zero there).
inline constexpr double kAquiferMinConductivity = 1.0e-15;
inline constexpr double kAquiferMaxConductivity = 1.0e15;
inline constexpr double kAquiferMinThickness = 1.0e-6;
inline constexpr double kAquiferMaxThickness = 1.0e6;
// Whether a conductivity and a thickness can stand together in the tables:
// both positive and k H^2 / 2 and k H normal single-precision numbers.  A
// solution file's pairs must pass it.
bool aquifer_pair_is_sound(double k, double thickness);
// Whether a value of kind 1..4 can be entered: a conductivity or thickness
// positive and within its bounds (else false, with the error line that
// says why); the other kinds always.
bool aquifer_value_acceptable(int kind, double value);

// ---------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------

int aquifer_layer_count();
int aquifer_boundary_count();
int aquifer_max_layers();
// The layer clamped to 1..6 (with its error lines); the layers in use are
// raised to the result.
int aquifer_check_layer(int n);
// The current layer (framework/core_state.h) set to `layer`, which is
// returned as the layer actually used: a layer of 0 or less is refused with
// an error line (the current layer stays, 1 is returned); one above the
// layers in use is clamped to the last layer in use with a three-line error
// message.
int aquifer_layer_set_current(int layer);
// LAYE (I) of the element modules: the layer at token 2, brought into 1..6
// (raising the layers in use), becomes `module_layer` and the core-wide
// current layer; a failed read changes nothing.
void module_set_layer(int& module_layer);
// The grid elevation as set (field_set_grid_elevation,
// framework/core_state.h) and the switch (the result).  Without the switch
// the answer is the default top of the current layer, top = true, base =
// false.
bool field_grid_elevation_get(float& elevation, bool& top, bool& base);
// The boundary clamped to 1..5 (with its error lines); only a boundary of
// 1..5 raises the layers in use to n + 1.
int aquifer_check_boundary(int n);
// The layer clamped to 1..6 with its own error lines; the layers in use do
// not change.
int aquifer_clamp_layer(int n);
// The layer holding elevation z at (x, y): L inside layer L, 1 - L above
// the top of layer L (0 above the system, -(L - 1) in the separating
// boundary between layers L - 1 and L), 0 below the lowest base.
int aquifer_layer_of_elevation(float x, float y, float z);
float aquifer_layer_thickness(int layer);
float aquifer_layer_base(int layer);
// base(L) = base(L - 1) - H(L) - separating thickness(L - 1), L = 2..6.
void aquifer_stack_bases();
// Porosity of a separating boundary where no element gives one (the
// single-precision 0.3).
double aquifer_boundary_porosity_default();
double aquifer_boundary_thickness(int boundary);

// Layer defaults of one kind, double precision.  Setting refuses (false)
// a layer outside 1..6 and a conductivity or thickness of zero or less or
// outside its bounds (with an error line).
double aquifer_layer_default(int kind, int layer);
bool aquifer_set_layer_default(int kind, int layer, double value);
// Adds `shift` to the base of every layer in use.
void aquifer_shift_bases(double shift);
// Thickness of every separating boundary from the layer defaults.  The
// first negative one is set to 1.0 and its upper layer returned; 0 when
// all are sound.
int aquifer_compute_boundaries();

// ---------------------------------------------------------------------------
// Point look-ups
// ---------------------------------------------------------------------------

float zone_conductivity_sp(int layer, PointSp z);
double zone_conductivity(int layer, PointDp z);
float zone_base_sp(int layer, PointSp z);
float zone_base_sp2(int layer, PointSp z);
double zone_base(int layer, PointDp z);
double zone_thickness(int layer, PointDp z);
// Thickness of layer n >= 1, or of the separating boundary above layer M
// for n = -M (1.0 for n = -1).
float zone_thickness_any_sp(int n, PointSp z);
double zone_thickness_any(int n, PointDp z);
// Porosity of layer n >= 1; for n <= 0 the porosity of the separating
// boundary -n from the area, varel and well-area elements, else the
// boundary default.
float zone_porosity_sp(int n, PointSp z);
double zone_porosity(int n, PointDp z);
void zone_properties_sp(int layer, PointSp z, float& base, float& k, float& thickness, float& porosity);
void zone_properties(int layer, PointDp z, double& k, double& thickness, double& base, double& porosity);
float zone_top_sp(int layer, PointSp z);
double zone_top(int layer, PointDp z);
float zone_transmissivity_sp(int layer, float head, PointSp z);
double zone_transmissivity(int layer, PointDp z, double head);
// Discharge potential of a head and head of a potential with the zone-rule
// properties at the point (variable density where active in the layer).
float zone_potential_of_head_sp(int layer, float head, PointSp z);
double zone_potential_of_head(int layer, double head, PointDp z);
float zone_head_of_potential_sp(int layer, float potential, PointSp z);
double zone_head_of_potential(int layer, double potential, PointDp z);
// From the current solution: min(head - b, H) (0.01 where dry) and the
// water table b + that.
float zone_saturated_thickness_sp(int layer, PointSp z);
float zone_water_table_sp(int layer, PointSp z);

// ---------------------------------------------------------------------------
// Formulas with explicit properties.  With h = head - b and the critical
// potential 0.5 k H^2:
//   potential  0 for h <= 0; 0.5 k h^2 for 0 < h <= H; k H (h - 0.5 H) above
//   head       b for a potential <= 0; b + sqrt(2 Phi / k) up to the
//              critical potential; b + (Phi + 0.5 k H^2)/(k H) above.
// The double-precision head conversion stops the program (fatal-error
// call) when k H^2 / 2 is zero: no table reaches it, conductivity and
// thickness being held to their bounds at entry, to sound pairs in a
// solution file, and the doublets' side properties being taken from the
// zones when a doublet is made.
// ---------------------------------------------------------------------------

double aquifer_potential_of_head(double head, double k, double thickness, double base);
double aquifer_head_of_potential(double potential, double k, double thickness, double base);
float zone_potential_of_head_r4(float head, float k, float base, float thickness);
float zone_head_of_potential_r4(float potential, float k, float base, float thickness);
// k H above the top, k h between base and top, 0 below the base.
double aquifer_transmissivity(double head, double k, double thickness, double base);
float zone_transmissivity_r4(float head, float k, float base, float thickness);

// ---------------------------------------------------------------------------
// Zones and entries
// ---------------------------------------------------------------------------

int zone_count();
int zone_layer(int z);
int zone_polygon(int z);
int zone_level(int z);
int zone_parent(int z);
int zone_max_level();
int zone_side_total();
// Value of kind 1..4 that the hierarchy put into zone z.
double zone_value(int kind, int z);
PointDp zone_point(int z);
double zone_constant(int z);
void zone_constant_set(int z, double value);
double& zone_tolerance();
// Cached point-in-polygon answer for zone z.
bool zone_contains_point(PointDp z, int zone);
// First zone whose polygon is p; 0 when none.
int zone_of_polygon(int p);

// Appends a zone; its number, or 0 (with an error line) when 300 zones
// exist, the layer is outside 1..6, the polygon is not stored, or its
// sides would bring the sides of all zones past 5000 (the sides a
// solution file holds).
int aquifer_add_zone(int layer, int polygon);
// The error line of a zone whose sides pass that limit: the entry is void.
void zone_refuse_sides();
// Appends an entry and files it under its kind and layer; its number, or
// 0 (with an error line) when 4000 entries exist, the zone does not exist,
// the layer is outside 1..6 or a conductivity or thickness is not
// positive or not within its bounds.  Kinds other than 1..4 are stored
// without being filed.
int aquifer_put_entry(int kind, int layer, int zone, double value, PointDp point);
// An entry of the AQUIFER command: into the newest zone when it has this
// layer and polygon, else into a new zone.  Its number, or 0 (with an error
// line) when the entry or a needed zone does not fit or a conductivity or
// thickness is not positive or not within its bounds; nothing changes
// then.
int aquifer_add_entry(int kind, int layer, int polygon, double value, PointDp point);
int aquifer_entry_total();
void aquifer_get_entry(int& kind, int& layer, int& polygon, int i, double& value, PointDp& point);
PointDp aquifer_get_entry_point(int i);
int aquifer_get_entry_layer(int i);
int aquifer_get_entry_polygon(int i);
int aquifer_get_entry_zone(int i);
// Entries of one kind in one layer, in order of entry.
int aquifer_kind_layer_count(int kind, int layer);
int aquifer_kind_layer_entry(int kind, int layer, int n);
int aquifer_max_entries();
int aquifer_max_zones();
int aquifer_max_sides();

// The polygon that the next entries of the AQUIFER command attach to (0:
// none, entries set the layer defaults) and the POLY selections made since
// the last reset.
int zone_current_polygon();
void zone_set_current_polygon(int p);
int zone_selection_count();
void zone_set_selection_count(int n);
bool zone_no_selection();

// The layer the front end reads as the aquifer points' layer (-1 after the
// resets), non-zero while the core has changed the property entries since
// the front end's last transfer.  Setting it also records the number of
// entries, which aquifer_points_changed_count returns.
void aquifer_points_set_layer(int layer);
int aquifer_points_get_layer();
int aquifer_points_changed_count();

// Rebuilds the entry list of every zone (entries in entry order).
void zone_rebuild_entry_lists();
// Zone sides, nesting (parent, level) and values with inheritance.
void zone_build_hierarchy();
// What the zone doublets were last made from: a fingerprint of the zones
// and of the settings of the making, and the size of the doublet table
// just after.
struct ZoneDoubletMark {
  bool valid = false;
  uint64_t fingerprint = 0;
  long table_clears = 0;
  // The part of the fingerprint that the line elements across zone sides
  // give (zone_retake_cuts).
  uint64_t cuts_fingerprint = 0;
};

ZoneDoubletMark zone_doublet_mark();
void zone_doublet_mark_set(const ZoneDoubletMark& mark);
// The fingerprints of the mark: of the places where line elements cut the
// zone sides of each layer (aquifer/zone_cuts.h), and of the values the
// heads and the zone doublets are made from (the settings of the making,
// the layers' values, the entries and zones that the look-ups take, the
// walls across zone sides, and `cuts_fingerprint`).
uint64_t zone_cuts_fingerprint();
uint64_t zone_fingerprint(bool automatic, int order, int overspecification, uint64_t cuts_fingerprint);
// Properties on the two sides of the segment z1-z2 of a layer lying on
// zone boundaries (side 1 left of z1 -> z2): of the zone whose side it
// lies along, or of a smaller zone that overlaps it there (the zone the
// look-ups take); c1 and dc the zone constants there when measured-head
// solving is on.
void zone_boundary_properties(int layer, PointDp z1, PointDp z2, bool& not_on_boundary, double& k1,
                              double& h1, double& b1, double& k2, double& h2, double& b2, double& c1,
                              double& dc);
// Defaults, no entries, no zones, no selections, no measured heads; then
// the solution is marked out of date (the reset of the whole model).
void zone_reset();
// As zone_reset but the measured heads stay (AQUIFER's RESE: they stand on
// the polygons or on the whole layer, not on the zones, and only a solution
// file read or the polygons' own reset takes them).
void zone_reset_keeping_measured_heads();
// As zone_reset but the layers in use, the tolerance, the current polygon
// and the layer bases stay (the front end sends its aquifers again).
void zone_clear_store();
// The zones and their entries go, as the polygons they stand on have gone
// (the polygon store was emptied): the layers and their values stay, the
// current polygon and the selections return to the whole layer; with zones
// gone the model has changed and the zone doublets are made anew.
void zone_drop_zones();
// Forgets the cached point-in-polygon answer and the cached saturated
// thickness, water table and layer of an elevation.  The store calls it on
// every change of its own; the solver must call it whenever the solution
// changes.
void zone_caches_clear();

// ---------------------------------------------------------------------------
// The whole store as the solution file moves it: layers, defaults,
// separating boundaries, entries (1..entry_count), the per-layer entry
// lists of each kind, and zones (1..zone_count) with their entries (pool
// places zone_entry_first .. + zone_entry_count - 1), nesting and values.
// ---------------------------------------------------------------------------

struct AquiferFileState {
  int layers = 1;
  double global[5][kAquiferMaxLayers + 1] = {};
  double boundary_thickness[kAquiferMaxLayers] = {};
  int entry_count = 0;
  int entry_kind[kAquiferMaxEntries + 1] = {};
  int entry_layer[kAquiferMaxEntries + 1] = {};
  int entry_zone[kAquiferMaxEntries + 1] = {};
  double entry_value[kAquiferMaxEntries + 1] = {};
  PointDp entry_point[kAquiferMaxEntries + 1];
  char entry_label[kAquiferMaxEntries + 1][16];
  int kind_counts[5] = {};
  int count_by_layer[5][kAquiferMaxLayers + 1] = {};
  int list_by_layer[5][kAquiferMaxLayers + 1][kAquiferMaxEntries] = {};
  int zone_count = 0;
  int zone_layer[kAquiferMaxZones + 1] = {};
  int zone_polygon[kAquiferMaxZones + 1] = {};
  int zone_parent[kAquiferMaxZones + 1] = {};
  int zone_level[kAquiferMaxZones + 1] = {};
  int zone_entry_first[kAquiferMaxZones + 1] = {};
  int zone_entry_count[kAquiferMaxZones + 1] = {};
  int entry_pool[kAquiferMaxEntries] = {};
  double zone_value[kAquiferMaxZones + 1][5] = {};
  PointDp zone_point[kAquiferMaxZones + 1];
  double zone_constant[kAquiferMaxZones + 1] = {};
  int zone_max_level = 1;
  int zone_side_total = 0;
  double zone_tolerance = 1.0e-5;
};
void aquifer_file_state_get(AquiferFileState& state);
// Replaces the store by `state` (a solution file read back); the current
// polygon, the selections and the aquifer points' layer stay.  False, with
// nothing changed, when the state breaks the store's invariants (below, but
// the last two).
bool aquifer_file_state_set(const AquiferFileState& state);

// ---------------------------------------------------------------------------
// The store's invariants, which aquifer_tables_check states as rules (with
// those of the measured heads, mheads.h):
// - 1..6 layers; at most 4000 entries, 300 zones and 5000 zone sides;
// - every layer's and zone's conductivity and thickness, and every pair of
//   them that the entry rule can make, sound (aquifer_pair_is_sound);
//   bases, porosities, entry values and points, zone points and constants
//   finite;
// - every entry of a layer 1..6 and a stored zone, a conductivity or
//   thickness positive; every entry of the kinds 1..4 in exactly one list,
//   that of its kind and layer, in order of entry, the lists of a kind
//   summing to its count;
// - every zone of a layer 1..6 and a stored polygon, its parent another
//   stored zone (0: none, -1: its boundary crosses another's), its level
//   0..the largest (1..300), its entries inside the pool;
// - the look-up caches' generation raised between two checks whenever
//   what they hold changed (the store's values, entries and zones, the
//   vertices of the zones' polygons).
// ---------------------------------------------------------------------------
class TableCheck;
void aquifer_tables_check(TableCheck& check);
