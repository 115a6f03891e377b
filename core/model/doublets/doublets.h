// Doublets: straight line elements of one layer across which the discharge
// potential jumps.  The jump varies along the element as a Chebyshev series
// mu(X) = c_1 T0(X) + ... + c_m T(m-1)(X) in the local coordinate X (-1 at
// the first end point, +1 at the second); the coefficients c_h are unknowns
// of the solution.  Doublets lie on the boundaries of aquifer property zones,
// where they make the head continuous although conductivity, thickness or
// base differ on the two sides.
//
// The table holds 3000 doublets of all layers together, numbered 1..count in
// order of entry.  Each doublet has an order m (1..6 coefficients), an
// overspecification v (1..4) and m x v control points (at most 24).  Every
// entry is checked on its way in: the order and overspecification are
// clamped to their ranges with an error line, an element whose end points
// coincide is refused, a full table is refused; a refused entry leaves the
// table as it was.
//
// Points are complex positions z = x + iy; Omega = Phi + i Psi is the
// complex potential and W = Qx - iQy = -dOmega/dz the complex discharge.
// The potential of a doublet is higher on its left side (seen from its first
// end point towards its second) by mu.
#pragma once

#include "command/types.h"
#include "framework/capacities.h"
#include "records/record_layer.h"

inline constexpr int kDoubletCapacity = 3000;
inline constexpr int kDoubletMaxOrder = 6;
inline constexpr int kDoubletMaxOverspec = 4;
inline constexpr int kDoubletMaxControlPoints = kDoubletMaxOrder * kDoubletMaxOverspec;
// Coefficients of the far-field series kept per doublet: the number of
// terms used at a point never exceeds it.
inline constexpr int kDoubletFarTerms = 200;
inline constexpr int kDoubletLayers = kModelMaxLayers;

// The eight properties on the two sides of a doublet (left: Im Z > 0).
struct DoubletSideProps {
  double k_plus = 0.0;   // conductivity on the left
  double h_plus = 0.0;   // thickness on the left
  double b_plus = 0.0;   // base on the left
  double k_minus = 0.0;  // the same on the right
  double h_minus = 0.0;
  double b_minus = 0.0;
  double c_plus = 0.0;   // measured-head zone constant on the left
  double dc = 0.0;       // that constant on the left minus on the right
};

// ---------------------------------------------------------------------------
// DOUBLET command module
// ---------------------------------------------------------------------------

// DOUB: the command module of the top-level interpreter; returns on RETURN
// (or after one pass when the front end runs it one command at a time).
void doublet_input();
// ELEM's step for one doublet: reads (x1, y1) from the current line, asks
// for (x2, y2) on a new line and appends the doublet with the given
// settings; writes "+++illegal or missing parameters in dbinput+++" for
// missing or unreadable coordinates and for coinciding end points.
void dbinput(int layer, int order, int overspec, int control_points);

// The settings that the module gives new doublets: order O,
// overspecification V and control points C = O x V.  Until CONT is used C
// follows O x V; after it, the requested count R is a target that ORDE,
// OVER and CONT meet by choosing the free one of O and V (max(1, R div x)),
// with the messages "+++ CONTROLPOINTS CANNOT BE SET LOWER THAN ORDER +++"
// (R below O: V becomes 1) and "+++ CONTROLPOINTS NOT EQUAL TO ORDER *
// OVERSPEC +++" (the values chosen).  O is kept within 1..6, V within 1..4
// and R at most 24, each with an error line when a value is lowered.
struct DoubletElementSettings {
  int order = 6;            // O
  int overspec = 4;         // V
  int control = 24;         // C
  int requested = 24;       // R, the last CONT
  int last_overspec = 4;    // LV, the last OVER
  bool order_given = false;
  bool overspec_given = false;
  bool control_given = false;
};
// The module's settings; they live for the run (no reset touches them).
const DoubletElementSettings& doublet_module_settings();
// ORDE n, OVER n and CONT n applied to a set of settings.
void doublet_settings_order(DoubletElementSettings& settings, int order);
void doublet_settings_overspec(DoubletElementSettings& settings, int overspec);
void doublet_reconcile_controls(DoubletElementSettings& settings, int control);

// ---------------------------------------------------------------------------
// Table operations
// ---------------------------------------------------------------------------

// A doublet's potential from its line integral F: F / (2 pi i), as the
// complex division gives it for a divisor with no real part, without its
// call (the same bits in the functions, the kernels and the rows).
[[gnu::always_inline]] inline PointDp doublet_potential_of(double fx, double fy) {
  constexpr double d = 2.0 * 3.14159265358979323846;
  return {(fx * 0.0 + fy) / d, (fy * 0.0 - fx) / d};
}

// Appends one doublet from `start` to `end` in `layer` with order a,
// overspecification b and ab control points (the zone rebuild and the ELEM
// step).  A duplicate of a stored doublet (same layer, same end points in
// either order) is skipped without a message.  Refused with an error line: a full table
// ("+++max.number of elements,   3000 exceeded+++"), coinciding or
// non-finite end points, a layer outside 1..6.  An order outside 1..6 or
// an overspecification outside 1..4 is clamped, with one error line per
// distinct request until the next reset; the control points are then a x b.
// The new doublet has zero strength; the changed word becomes -1 and the
// solution is marked changed.  Returns true when the doublet was stored.
bool doublet_add_element(PointDp start, PointDp end, int layer, int a, int b, int ab);
// The front end's entry: as doublet_add_element with order x
// overspecification control points (duplicates are stored; the front end
// keeps its own list unique).  The changed word is left alone.
bool doublet_fe_add(int layer, PointDp start, PointDp end, int order, int overspec);
// The front end's read-back of doublet n (1..count); false with the outputs
// untouched for any other n.
bool doublet_fe_get(int n, int& layer, PointDp& start, PointDp& end, int& order, int& overspec);
int doublet_count_get();
// The changed word: -1 after the core changed the table, 0 once the front
// end has read it.  The setter also keeps the count of the moment.
int doublet_changed_get();
void doublet_changed_set(bool changed);
int doublet_changed_count();

// Empties the table and puts back the function settings after reset
// (tolerance 1.0e-8, far-field distance 2.0, 200 terms; MINT stays); the
// changed word becomes -1; the solution is out of date.
void doublet_reset();
// The DOUBLET module's settings back to their start values, and the least
// number of far-field terms 5 again (the core-wide reset).
void doublet_module_reset();
// The settings of the doublet functions as one value (tolerance, far-field
// distance, TERM, MINT, the spare setting), so that a making of the zone
// doublets that the zones did not ask for puts back what the user set.
struct DoubletFunctionSettings {
  double tolerance = 0.0;
  double far_distance = 0.0;
  int far_terms = 0;
  int min_terms = 0;
  double spare = 0.0;
};
DoubletFunctionSettings doublet_function_settings_get();
void doublet_function_settings_put(const DoubletFunctionSettings& settings);
// Empties the table; settings and changed word stay (the front end's sync).
void doublet_clear();
// Doublet n (1..count) as entered by hand (the ELEM step) rather than made
// along the zone sides; a doublet stored otherwise, or read from a solution
// file, counts as made.
void doublet_set_by_hand(int n);
bool doublet_by_hand(int n);
// How often the table was emptied so far (by any reset, clear or read):
// doublets leave the table only so, and one that is still the same number
// holds every doublet made since.
long doublet_table_clears();
// Rebuilds the doublet count of each layer in use.
void doublet_count_by_layer();
int doublet_count_in_layer(int layer);
// Coefficients and series of doublet n / of every doublet set to zero.
void doublet_zero_element(int n);
void doublet_zero_strengths();
// True when a stored doublet of the layer has the end points p and q, in
// either order (equal as printed to 16 digits): a doublet in another layer
// on the same side is no duplicate (Family::duplicate).
bool doublet_is_duplicate(int layer, PointDp p, PointDp q);

// Moves and draws along the doublets of the layer.
void doublet_draw(int layer);
// The layout records of the doublets of the layer on a formatted unit: a
// header ("doublet" "" -2) and the two end points of each.
void doublet_layout_records(int layer, int unit);

int doublet_max_elements();

// ---------------------------------------------------------------------------
// Access to doublet n (1..count), for the functions, the equations and the
// file sections.  Numbers outside 1..count are the caller's fault.
// ---------------------------------------------------------------------------

int doublet_count();
PointDp doublet_z1(int n);
PointDp doublet_z2(int n);
double doublet_length(int n);
int doublet_order(int n);
int doublet_overspec(int n);
int doublet_ncp(int n);
int doublet_layer(int n);
// Coefficient h (1..order) of doublet n.
double doublet_coef(int n, int h);
void doublet_coef_set(int n, int h, double value);
// Control point j (1..ncp) of doublet n.
PointDp doublet_control_point(int n, int j);
void doublet_control_point_set(int n, int j, PointDp z);
const DoubletSideProps& doublet_side_props(int n);
void doublet_side_props_set(int n, const DoubletSideProps& props);

// What the field functions read of doublet n, formed wherever its end
// points are set (entry, a solution file): the end points, the direction
// z2 - z1, 1/|z2 - z1|^2 and the layer and order, so that the local
// coordinate needs no division and one doublet's values lie together.
struct DoubletGeometry {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  double dx = 0.0, dy = 0.0;
  double inverse_d2 = 0.0;
  int layer = 0;
  int order = 0;
};
// Entries 1..count of the table (entry 0 unused).
const DoubletGeometry* doublet_geometry_table();
// Z = (2z - z1 - z2) conj(z2 - z1) / |z2 - z1|^2 from the doublet's geometry.
inline PointDp doublet_local(const DoubletGeometry& g, PointDp z) {
  const double nx = 2.0 * z.real() - g.x1 - g.x2;
  const double ny = 2.0 * z.imag() - g.y1 - g.y2;
  return {(nx * g.dx + ny * g.dy) * g.inverse_d2, (ny * g.dx - nx * g.dy) * g.inverse_d2};
}

// ---------------------------------------------------------------------------
// Settings of the doublet functions
// ---------------------------------------------------------------------------

// TOLE: end-point tolerance of the local coordinate (positive).
double doublet_tolerance();
bool doublet_tolerance_set(double tolerance);
// FAR: the dimensionless distance |Z| beyond which the far-field series is
// used (greater than 1, where the series converges).
double doublet_far_distance();
bool doublet_far_distance_set(double distance);
// TERM and MINT: the far-field term count falls from MINT + TERM just
// beyond FAR to MINT far away.  Each is 0..200; a larger value is lowered
// to 200 with an error line; a negative one is refused (false).
int doublet_far_term_count();
bool doublet_far_term_count_set(int terms);
int doublet_min_terms();
bool doublet_min_terms_set(int terms);
// The spare setting that travels in the solution file (1.0e-5 after reset).
double doublet_spare_setting();

// ---------------------------------------------------------------------------
// Doublet functions
// ---------------------------------------------------------------------------

// Number of far-field terms at local coordinate Z (|Z| > FAR):
// trunc(MINT + TERM (1 - FAR^2)/(1 - |Z|^2)), at most 200.
int doublet_far_terms(PointDp Z);
// The terms a series takes at Z of those: doublet_far_terms_needed.
int doublet_far_terms_served(PointDp Z);
// The far-field terms the functions take of the `terms` that TERM and MINT
// give at a local point of squared modulus r2 beyond FAR (> 1): no more
// than the series needs there.  The k-th term of a coefficient's series is
// at most 2 |Z|^-k, and the smallest leading term of an element of order
// 6 is 0.1 |Z|^-6; past 5 + 43 (r2 + 1)/(r2 - 1) terms (from log r2 >=
// 2 (r2 - 1)/(r2 + 1)) what is left lies below 1e-18 of it, far below the
// rounding of the sum.  Just beyond FAR = 2 this is 77 of the 200 terms
// the settings ask for; from |Z| = 4 on the settings' count is the less.
// The same bits wherever a series is summed (the functions, the kernels,
// the rows): a division and an addition, no fused form.
[[gnu::always_inline]] inline int doublet_far_terms_needed(int terms, double r2) {
  const double needed = (43.0 * (r2 + 1.0)) / (r2 - 1.0) + 5.0;
  return needed < terms ? static_cast<int>(needed) + 1 : terms;
}
// Complex potential and discharge at z of coefficient h (1..order) of
// doublet n with unit value.
PointDp doublet_omega_unit(int n, int h, PointDp z);
PointDp doublet_discharge_unit(int n, int h, PointDp z);
// Re T(h-1)(Z) at the local coordinate of z: the unit jump.
double doublet_jump_unit(int n, int h, PointDp z);
// The jump mu of doublet n at the local coordinate of z.
double doublet_jump_at_point(int n, PointDp z);
// The complex potential at z of doublet n from its series, as the sums add
// it (the equations remove a doublet's own term from the total with it).
PointDp doublet_omega_one(int n, PointDp z);
// Sums over the doublets of the layer with their solved coefficients.
PointDp doublet_omega_sum(int layer, PointDp z);
PointDp doublet_discharge_sum(int layer, PointDp z);
// The superblock's forms: zero, the doublets have no boxes (the field
// functions sum them directly while superblocks are on).  The box
// assignment and expansion have nothing to do.
PointSp doublet_omega_box(int box, int layer, PointSp z);
PointSp doublet_discharge_box(int box, int layer, PointSp z);
void doublet_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                        PointDp* work, PointDp* coefficients, int& error);
void doublet_box_expand();
// Rebuilds the power, polynomial-part and far-field series of every doublet
// from its coefficients (after every solution).
void doublet_build_series();
// The far-field terms of doublet n beyond the first `kept` (those a
// solution file carries, TERM of them) from its coefficients, as the solve
// built them: near FAR the functions use up to MINT + TERM.
void doublet_far_series_complete(int n, int kept);
// Builds the Chebyshev table rows that doublet n's order needs.
void doublet_tables_for(int n);

// ---------------------------------------------------------------------------
// Within the family
// ---------------------------------------------------------------------------

// An order outside 1..6 / an overspecification outside 1..4 clamped into
// its range, with an error line when it was outside.
int doublet_clamp_order(int order);
int doublet_clamp_overspec(int overspec);
// Doublet n's series: P (order values), Q (order - 1 values), FAR (200).
const double* doublet_series_p(int n);
const double* doublet_series_q(int n);
const double* doublet_series_far(int n);
// False while every coefficient of doublet n is zero.
bool doublet_has_strength(int n);

// ---------------------------------------------------------------------------
// One doublet as the solution file moves it
// ---------------------------------------------------------------------------

struct DoubletRecord {
  DoubletSideProps side;
  PointDp z1, z2;
  double length = 0.0;
  int order = 1;
  int overspec = 1;
  int layer = 1;
  double coef[kDoubletMaxOrder] = {};
  double series_p[kDoubletMaxOrder] = {};
  double series_q[kDoubletMaxOrder] = {};
  double series_far[kDoubletFarTerms] = {};
  int ncp = 0;
  PointDp control[kDoubletMaxControlPoints];
};
void doublet_record_get(int n, DoubletRecord& record);
// Empties the table for a solution file being read; the settings stay.
void doublet_restore_begin();
// Stores `record` as doublet n = count + 1 of the table being read, exactly
// as saved (series included).  False, with nothing stored, when the table
// is full or the record breaks what an entry keeps: order 1..6,
// overspecification 1..4, 1..24 control points, a layer 1..6, distinct
// finite end points, finite control points and side properties.  The
// length is taken from the end points.
bool doublet_restore_record(const DoubletRecord& record);
void doublet_spare_setting_set(double value);

// ---------------------------------------------------------------------------
// The table's invariants, which doublet_tables_check states as rules:
// - at most 3000 doublets, each of a layer 1..6, an order 1..6, an
//   overspecification 1..4 and 1..24 control points, its end points finite
//   and apart, its length theirs, its control points, side properties,
//   coefficients and series finite, and marked as having strength exactly
//   when a coefficient is not zero (the sums skip it otherwise), its
//   geometry that of its end points, layer and order;
// - a positive end-point tolerance, a far distance beyond the unit circle,
//   term counts of 0..200.
// ---------------------------------------------------------------------------
class TableCheck;
void doublet_tables_check(TableCheck& check);

// ---------------------------------------------------------------------------
// The zone doublets (zone_doublets.cpp)
// ---------------------------------------------------------------------------

// Doublets along every zone polygon of the layers in use, one per piece of
// a side: a side is cut where another zone of its layer meets it away from
// its ends (a vertex on it, a side across it), and a piece two zones share
// has one doublet.  When the doublet table fills up, one error line names
// the zone whose boundary it stopped on; that zone's remaining sides and
// the later zones have no doublets.
void zone_make_doublets(int order, int overspecification);
// The zone doublets after the AQUIFER input (RETU and the front end's
// finish): made anew only when the zones, their values, the layers, the
// AUTO switch, the order or the overspecification changed since they were
// last made, or the doublet table was emptied since (doublets added by
// hand stay).  So leaving the module without a change keeps the solution.  Doublets made
// anew start from zero strengths: when any doublet was lost or made, the
// solution is marked as not solved for the zones (solve.h) until the next
// solve.  With AUTO off nothing is made.
void zone_doublets_update(bool automatic, int order, int overspecification);
// The zone doublets in the doublet table count as made from the present
// zones (a solution file read back brings both).
void zone_doublets_taken_as_made(bool automatic, int order, int overspecification);
// At each solve (Family::retake_entry_data): where the places at which
// line elements cut the zone sides (aquifer/zone_cuts.h) are no longer
// those the zone doublets were made with (a line-sink entered, moved or
// taken away), the doublets are updated as zone_doublets_update does with
// the front end's settings; else nothing changes.
void zone_retake_cuts();
// The zones changed (Family::zones_changed): zone_doublets_update with the
// front end's settings.
void zone_doublets_changed();
// A solution file was read (Family::solution_read): the doublets it brought
// count as made from the zones it brought (zone_doublets_taken_as_made with
// the front end's settings).
void zone_doublets_read_back();
// Doublet elements along the sides of p in layer l (order a,
// overspecification b), each side cut into pieces where the
// polygons others[0 .. n_others - 1] meet it (bn_side_meetings), one
// doublet per piece; a piece that another polygon's side already carries
// is not made twice (the doublet table's duplicate test).  False when the
// table is full before a piece's turn.  The side is cut as well where it
// crosses one of the segments cuts[2k]-cuts[2k+1], k < n_cuts (the walls
// across zone sides), unless the crossing lies within a thousandth of the
// side's length of the side's end or of another point it is cut at: it is
// taken to be there.  So is it at each of cut_points[0 .. n_cut_points - 1]
// that lies on the side (within the tolerance) (the line elements across
// zone sides, aquifer/zone_cuts.h).
bool bn_polygon_to_met_doublets(int p, int l, int a, int b, const int* others, int n_others,
                                const PointDp* cuts = nullptr, int n_cuts = 0, const PointDp* cut_points = nullptr,
                                int n_cut_points = 0);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void doublet_restart_io(IoMode mode, int unit, int& error);
void doublet_layout_io(IoMode mode, int unit, int& error, int layer);
