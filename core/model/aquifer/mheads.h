// Measured heads and zone constants.
//
// Measured heads are points where the head was observed, entered in groups
// (one per MHEA command), each group tied to the polygon and layer current
// at the time (polygon 0: the whole layer).  A fit gives the points of
// every polygon and layer (of all the groups made over it, which add their
// surfaces where it holds z) one radial-basis surface through their heads:
// one coefficient per point and a constant, the coefficients summing to
// zero,
//   S(z) = constant + sum_i coefficient_i phi_i(z),
//   phi_i(z) = sqrt(|z - z_i|^2 + s), s = 0 (the distance to point i).
// The first group of the polygon and layer carries the constant, the later
// ones 0.  Two points of one polygon and layer at one place are refused:
// they would make the fit singular.  Every change of the points is a
// change of the measured heads (solve_measured_heads_changed).
//
// Zone constants: one per property zone, set from the reference head of the
// zone's layer before every solution and, while the SOLV switch of the
// AQUIFER command is on, added to the discharge potential of every point
// inside the zone.  A zone's constant is the potential of the reference
// head with the zone's properties minus the same with the properties
// around it (its parent zone, or the layer defaults), so that the sum over
// nested zones is the potential difference of the innermost zone.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "framework/capacities.h"

inline constexpr int kMheadMaxPoints = 4000;
inline constexpr int kMheadMaxGroups = 100;

// ---------------------------------------------------------------------------
// Measured-head store
// ---------------------------------------------------------------------------

int mhead_count();
int mhead_group_count();
// Opens a new group for `polygon` in `layer`: its number, or 0 with an
// error line when 100 groups exist.
int mhead_group_open(int polygon, int layer);
// Takes the newest group back (with the points it holds).
void mhead_group_drop_last();
int mhead_group_points(int g);
int mhead_group_polygon(int g);
int mhead_group_layer(int g);
double mhead_group_constant(int g);
// Stores a point in group g (in the group's layer): its number, or 0 with
// an error line when 4000 points exist or a point of the groups of g's
// polygon and layer lies at the same place.  `label` is 16 characters or
// nullptr (blank).
int mhead_add_point(int g, PointDp z, double head, double delta, const char* label);
PointDp mhead_point(int i);
double mhead_coefficient(int i);
int mhead_point_group(int i);
// Points of a layer in order of entry.
int mhead_layer_count(int layer);
int mhead_layer_point(int layer, int n);
// Empties the store (the global reset and RESE of AQUIFER).
void mhead_clear();
// Takes back the groups tied to a polygon, with their points, when the
// polygon store is emptied; the groups of whole layers stay, in order.
void mhead_drop_polygon_groups();

// Fits the points of every polygon of every layer in use (the groups over
// it together): `work` is the solver's work array of `work_size` entries,
// `nmax` the largest number of equations.  A polygon's points with more
// unknowns than nmax are reported and not fitted (the later groups of its
// layer neither); `error` is set when any layer had a failure.
void mhead_fit(double* work, int64_t work_size, int nmax, bool& error);
void mhead_fit_layer(int layer, double* work, int64_t work_size, int nmax, bool& error);
// The measured-head surface of the layer at z: 0 without points, and 0
// outside the polygons of the layer's groups.
double mhead_surface(int layer, PointDp z);
double mhead_basis(PointDp z, int i);

// ---------------------------------------------------------------------------
// Zone constants
// ---------------------------------------------------------------------------

// The SOLV switch of the AQUIFER command (on at start).  Setting it to
// the other value is a change of the model (solve_model_changed).
bool mhead_solve_on();
// The measured heads as the AQUIFER lines that enter them again, one
// gui_write_model_line each, group by group (its layer, its polygon or
// GLOB, MHEA, each point after the DELT it was entered with), and SOLV OFF
// while the switch is off: the model file's block of them, which no
// element of the front end carries.
void mhead_model_block();
void mhead_solve_set(bool on);

void zone_constants_clear();
// Each zone's constant from the head of its layer's reference point, given
// by `reference_head` (the potential of that head with the zone's values
// less that with its parent's): before every solve (the reference point's
// Family::solution_taken).
void zone_constants_from_heads(double (*reference_head)(int layer));
// (sum of the constants of the zones of the layer containing z, 0) while
// SOLV is on, else (0, 0).  The second routine is an identical copy.
void zone_constants_potential(PointDp& value, int layer, PointDp z);
void zone_constants_potential2(PointDp& value, int layer, PointDp z);
// The constant of zone `zone` when z lies in its polygon, else 0.
double zone_constant_at(int zone, PointDp z);

// ---------------------------------------------------------------------------
// The whole measured-head store as the solution file moves it (points
// 1..count, groups 1..group_count).
// ---------------------------------------------------------------------------

// The tables of points and groups; the store keeps them with its switches
// and the file moves them with the SOLV switch.
struct MheadTables {
  int count = 0;
  int group_count = 0;
  int count_by_layer[kModelMaxLayers + 1] = {};
  int list_by_layer[kModelMaxLayers + 1][kMheadMaxPoints] = {};
  int point_group[kMheadMaxPoints + 1] = {};
  PointDp point[kMheadMaxPoints + 1];
  double head[kMheadMaxPoints + 1] = {};
  double delta[kMheadMaxPoints + 1] = {};
  char label[kMheadMaxPoints + 1][16];
  double coefficient[kMheadMaxPoints + 1] = {};
  int group_polygon[kMheadMaxGroups + 1] = {};
  int group_layer[kMheadMaxGroups + 1] = {};
  double group_constant[kMheadMaxGroups + 1] = {};
  int group_points[kMheadMaxGroups + 1] = {};
};

struct MheadFileState : MheadTables {
  bool solve_on = true;
};
void mhead_file_state_get(MheadFileState& state);
// Replaces the store by `state` (a solution file read back).  False, with
// nothing changed, when it breaks the store's invariants (below).
bool mhead_file_state_set(const MheadFileState& state);

// The store's invariants, which mhead_tables_check states as rules (the
// aquifer family's check runs it):
// - at most 4000 points and 100 groups; every point of a stored group,
//   its position, head, delta and coefficient finite;
// - every group of a layer 1..6 and of a polygon number of the polygon
//   store (0: the whole layer), its size the number of its points, its
//   constant finite;
// - every point in its group's layer's list, in order of entry: the lists
//   sum to the point count.
class TableCheck;
void mhead_tables_check(TableCheck& check);
