// The well-area element (warel) tables: capacities, the per-warel arrays,
// the boundary tables of the confined system being built, the side groups
// and the side coefficient store.  Only the modules of this folder include
// this header; the rest of the core calls the routines of warel/warel.h.
//
// A warel is one mode of one well on one leaky boundary b of a confined
// system (boundary b is the top of layer b and the bottom of layer b - 1):
// in layer b it adds  s (ln(omega (z - c)) + G0(omega |z - c|)),  in layer
// b - 1 the same with the sign reversed, the logarithm only when the well
// lies inside the boundary's polygon, the Bessel term G0 only inside the
// polygon and within the cut-off circle omega |z - c| < X.  Where a circle
// reaches its polygon's edge, side elements along the edge pieces inside
// the circle carry the jump of the Bessel term (value and flux).
#pragma once

#include <cstdint>
#include <vector>

#include "command/types.h"
#include "framework/capacities.h"
#include "records/record_layer.h"
#include "warel/bessel_functions.h"
#include "warel/bessel_table.h"

inline constexpr int kWarelMax = 1000;
inline constexpr int kWarelMaxBoundaries = 4;        // of one confined system
inline constexpr int kWarelMaxLeakyUnderClosed = 3;  // leaky boundaries below a closed top
inline constexpr int kWarelLayers = kModelMaxLayers;
inline constexpr int kWarelMaxVertices = 2000;  // of a warel polygon
inline constexpr int kWarelSidesPerLayer = 1000;
inline constexpr int kWarelMaxSides = 5000;  // side pieces of all layers
inline constexpr int kWarelMaxTerms = 25;    // near-field order N
inline constexpr int kWarelMaxFarTerms = 50;

// The orders, far radius and overspecification a run starts with.
inline constexpr int kWarelTermsStart = 10;
inline constexpr int kWarelFarTermsStart = 15;
inline constexpr double kWarelOverspecStart = 3.0;
inline constexpr double kWarelFarRadiusStart = 2.5;

struct WarelTables {
  int len = 0;
  int terms = kWarelTermsStart;          // N
  int far_terms = kWarelFarTermsStart;  // M
  double overspec = kWarelOverspecStart;
  double far_radius = kWarelFarRadiusStart;
  bool exact = false;
  double tolerance = 1.0e-5;
  BesselShape shape;  // cut-off X, powers m, n and a, b, shift
  BesselTables tables = bessel_published_tables();
  int layer_current = -1;

  PointDp center[kWarelMax + 1] = {};
  double discharge[kWarelMax + 1] = {};
  double radius[kWarelMax + 1] = {};
  int layer[kWarelMax + 1] = {};
  int boundary[kWarelMax + 1] = {};
  int polygon[kWarelMax + 1] = {};
  bool leaky_top[kWarelMax + 1] = {};
  double omega[kWarelMax + 1] = {};
  double strength[kWarelMax + 1] = {};
  double strength_2pi[kWarelMax + 1] = {};
  bool well_inside[kWarelMax + 1] = {};
  bool cut[kWarelMax + 1] = {};
  int32_t label[kWarelMax + 1][4] = {};

  // The confined system being built (index = boundary 1..6; auto 0 is the
  // AUTO choice of the resistance being entered).
  int bound_polygon[kWarelLayers + 1] = {-1, -1, -1, -1, -1, -1, -1};
  double bound_resistance[kWarelLayers + 1] = {-1, -1, -1, -1, -1, -1, -1};
  bool bound_auto[kWarelLayers + 1] = {true};
  double bound_entered[kWarelLayers + 1] = {};

  bool draw_on = false, draw_top = false, draw_bottom = false, draw_circles = false;

  // The confined systems made since the tables were last emptied or read,
  // with what their modes were computed from, so that the layer data can be
  // taken again before a solve (warel_retake_entry_data).  Each system
  // makes at least one warel or one Bessel well: the records are sized for
  // as many as both tables hold.
  struct System {
    bool exact = false;         // Bessel wells, else warels
    int first = 0, count = 0;   // warels (or Bessel wells) first .. first + count - 1
    int layer = 0, f = 0, nb = 0;
    bool closed_top = false;
    PointDp zw;
    double q = 0.0, rw = 0.0;
    double k[4] = {}, H[4] = {}, c[4] = {};  // per layer of the stack, from its first
  };
  static constexpr int kSystemsMax = kWarelMax + kBesselMaxWells;
  System systems[kSystemsMax + 1];
  int system_count = 0;

  // The systems (wells with their warels, numbered 1.. in warel order) the
  // front end does not hold, named for the next warel_clear, which keeps
  // them (keep_named false: it keeps none).  After that clear, while the
  // front end sends its systems again: each kept system with the number
  // of sent ones that stood before it, how many have been sent, and per
  // warel whether the clear kept it.  The sent systems take their places
  // around the kept ones, so that the same systems sent in the same order
  // stand under the numbers they had.
  bool keep_named = false;
  bool keep_system[kWarelMax + 1] = {};
  int kept_systems = 0, sent_systems = 0;
  int kept_before[kWarelMax + 1] = {};
  bool kept[kWarelMax + 1] = {};

  // Side groups, one per layer: the side pieces (common numbers 1..
  // side_total) attached to the layer, each pair of end points once.
  int side_total = 0;
  PointDp side_start[kWarelMaxSides + 1] = {};
  PointDp side_end[kWarelMaxSides + 1] = {};
  int side_count[kWarelLayers + 1] = {};
  int side_list[kWarelLayers + 1][kWarelSidesPerLayer + 1] = {};
};

// The one set of warel tables (read-only while a field evaluation runs).
WarelTables& warel_tables();
const WarelTables& warel_tables_view();

// ---------------------------------------------------------------------------
// Side coefficient store: per side g (1..S), N + 1 near-field A and N
// near-field B coefficients, M far-field ones, the two end strengths and
// their flags.  Sized for S, N and M at the last allocation.
// ---------------------------------------------------------------------------

struct WarelSideRecord {
  PointDp a[kWarelMaxTerms + 1];
  PointDp b[kWarelMaxTerms];
  PointDp f[kWarelMaxFarTerms];
  double end_lo = 0.0, end_hi = 0.0;
  bool flag_lo = false, flag_hi = false;
};

// 1-based positions of side g's first A, B and F coefficient.
int warel_near_a_offset(int g);
int warel_near_b_offset(int g);
int warel_far_offset(int g);

// Releases the store (status 0).
void warel_store_clear(int& status);
// (Re)allocates the store for the sides of all groups, zero-filled.  On
// failure: the two-line storage message, a non-zero status, the store
// released.
void warel_store_allocate(int& status);
// The store is allocated and sized for the current sides, N and M.  A TERM
// or FTER given since the last set-up leaves it sized for the old orders
// until the next set-up: it then adds nothing to the field.
bool warel_store_allocated();
// Side g's record (the store must be allocated for the current tables and
// hold side g).
void warel_store_load_side(int g, WarelSideRecord& record);
// Side g's coefficients where the store holds them (the same conditions):
// what the field functions read, with no copy.
struct WarelSideView {
  const PointDp* a;
  const PointDp* b;
  const PointDp* f;
  double end_lo, end_hi;
  bool flag_lo, flag_hi;
};
WarelSideView warel_store_side(int g);
// Kinds 1..3: adds (top) or subtracts `count` values into the real
// (part 1) or imaginary part of side g's A, B or F coefficients.
void warel_store_add_side(int kind, int g, const double* values, int count, int part, bool top);
// Kind 4: the end terms of side g from the end values of the piece being
// fitted: start value (when has_start), end value (when has_end).
void warel_store_add_ends(int g, bool has_start, double start_value, bool has_end, double end_value, bool top);
// The seven arrays on the solution file (kIoRead reads and re-allocates
// for the current groups, N and M; kIoWrite writes).
void warel_store_transfer(int unit, IoMode mode, int& error);

// ---------------------------------------------------------------------------
// Side groups.
// ---------------------------------------------------------------------------

// Empties the side groups (side pieces and per-layer lists).
void warel_side_groups_reset();
// Adds a piece to layer L's group unless the same end points are already
// in it; gives its common number.  False when a table is full.
bool warel_side_add(int layer, PointDp start, PointDp end, bool& is_new, int& g);

// The shaping of the warel term for the current cut-off and powers.
void warel_shape_bessel();
// Takes a new cut-off and powers (valid by bessel_shape_valid) and shapes
// the term for them at once. The warels already made keep the discharge
// each passes through its well's radius: a strength made for one shape and
// evaluated with another would draw another discharge, and the term would
// no longer vanish at its cut-off.
void warel_reshape(double cutoff, int m, int n);

// ---------------------------------------------------------------------------
// Creation and set-up.
// ---------------------------------------------------------------------------

struct WellModes;
// Appends the nb^2 warels of one well (boundaries f .. f + nb - 1, modes
// of `modes`); false with "+++MAXIMUM NUMBER OF BESSEL WELLS, ..." when
// they do not fit (nothing added).
bool warel_make_well(int layer, PointDp zw, double q, double rw, const int32_t* label, int f, int nb,
                     bool closed_top, const WellModes& modes);
// The confined system of nb leaky boundaries from f (resistances and
// polygons from the boundary tables; with a closed top the stack begins
// one layer above f): zone properties at the well, modes, then warels
// (or, in exact mode, Bessel wells).  False with a message when the system
// is not valid or does not fit.
bool warel_build_system(int layer, int f, int nb, bool closed_top, PointDp zw, double q, double rw,
                        const int32_t* label);
// The set-up of all warels (side groups, store, fits); `capacity` is the
// side of the square work array.  status 0, or non-zero after a message
// (the warels stay, without side elements).
void warel_setup(double* work, int capacity, int32_t* iwork, int half, int& status);
// Empties the warels (parameters kept) and removes the Bessel wells made
// from systems the front end sent, before it sends all of them again; the
// systems named by warel_keep_systems (those the front end does not hold,
// such as the ones typed in the WARE module) stay, with their records, and
// the systems sent take their numbers around them.
void warel_clear();
// The systems (1.. in warel order) the next warel_clear keeps.
void warel_keep_systems(const int* numbers, int n);
// The numbers of the systems the last warel_clear kept, as they stand now
// (up to `capacity` of them); their count.
int warel_kept_systems(int* numbers, int capacity);
// Forgets the records of the systems made of Bessel wells (`exact`) or of
// warels (their elements were removed or replaced).
void warel_systems_forget(bool exact);
