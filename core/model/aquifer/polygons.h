// The polygon store ("bn module"): every closed polygon of the core.
//
// Zones, aquitard zones, varels, well-area elements, the POLYGON command
// and the front end keep polygon numbers, never coordinates: this module
// holds the vertices and answers side lengths, angles, areas, keys,
// point-in-polygon tests, crossings and intersections.
//
// Numbering: polygons 1..bn_polygon_count(), vertices 1..n, points of the
// point table 1..250000.  Routines taking a vertex or side number wrap it
// once cyclically (n + 1 is vertex 1, 0 is vertex n) unless said otherwise.
// A stored polygon runs counter-clockwise (its signed area is not negative).
//
// A polygon is named by its key: one word of 1 to 32 characters without
// blanks.  The key "AREL" is reserved for area-element polygons.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/types.h"
#include "records/record_layer.h"

inline constexpr int kBnMaxPolygons = 2500;
inline constexpr int kBnMaxVertices = 100;
inline constexpr int kBnMaxPoints = kBnMaxPolygons * kBnMaxVertices;
inline constexpr int kBnKeyCapacity = 82500;
inline constexpr int kBnKeyWidth = 32;
inline constexpr int kBnLabelWidth = 16;
// Side lists: sides in all groups together, and groups.
inline constexpr int kBnSideListCapacity = 5000;
inline constexpr int kBnSideListGroups = 6;

// ---------------------------------------------------------------------------
// Store management
// ---------------------------------------------------------------------------

// Empties the store; the tolerances return to 1.0e-8 (double) and 0.001
// (single), the store's layer to -1; the solution is marked out of date.
void bn_reset();
// As bn_reset, but the tolerances, the areas and the store's layer stay
// (the front end empties the store this way before it sends it again).
void bn_clear();

// Stores a polygon of n vertices with its key and optional 16-character
// labels (nullptr: blank labels), sets it up (counter-clockwise order, side
// lengths, angles, tolerances, area, extents) and returns its number.
// Refused with a "+++" error line, returning 0, when the store already
// holds 2500 polygons, when n is outside 1..100, when the point table
// would overflow, or when the key is empty, holds a blank or is longer than
// 32 characters.
int bn_store_polygon(const PointDp* vertices, const char (*labels)[kBnLabelWidth], int n,
                     std::string_view key);
// Front-end form of bn_store_polygon: the key as bridge text (low byte of
// each integer), and the vertices' labels as 16 codes each (nullptr: blank
// labels).  False when refused.
bool bn_add_polygon(const PointDp* vertices, int n, const int32_t* key, int key_length,
                    const int32_t* labels = nullptr);
// Takes the last polygon and its key back (its points stay used).
void bn_delete_last();
// Recomputes the set-up of polygon p from its points (order, side
// lengths, perimeter, angles, tolerances).
void bn_setup_polygon(int p);
// Signed area of p from its points and side lengths; positive for
// counter-clockwise order, 0 without vertices.
double bn_signed_area(int p);
// Copies the vertices of p (n of them) and its key, one character per
// integer, with the key's length.
void bn_get_polygon(PointDp* vertices, int& n, int32_t* key, int& key_length, int p);
// The area and the extents of every polygon, brought up to date (the
// finish step of the POLYGON command and of the front end's transfer).
void poly_store_finish();

int bn_polygon_count();
int bn_max_polygons();
int bn_max_vertices();
// Points of the point table in use.
int bn_point_total();
// The store's layer, which the front end reads as its changed mark
// (non-zero: the core changed the polygons since the front end's last
// transfer; -1 after the reset).  Setting it also records the number of
// polygons, which bn_changed_count returns.
int bn_layer();
void bn_set_layer(int layer);
int bn_changed_count();
void bn_set_selected_polygon(int p);

// Tolerances: the geometric tolerance (1.0e-8 after a reset), the node and
// side factors (1.0e-7 and 0.0 at start, never reset) and the single-
// precision tolerance (0.001 after a reset).
double& bn_tolerance();
double& bn_node_factor();
double& bn_side_factor();

// A counter raised by every change of the store; caches keyed by polygon
// compare it.
long bn_change_serial();

// ---------------------------------------------------------------------------
// Accessors (read-only; p must be a stored polygon)
// ---------------------------------------------------------------------------

int bn_vertex_count(int p);
PointDp bn_vertex(int n, int p);
// Any n > count gives vertex 1; n is not wrapped below 1 (n < 1 also gives
// vertex 1 here, never a point outside the polygon).
PointSp bn_vertex_sp(int n, int p);
// The 16-character label of vertex n (not wrapped; blank outside 1..count).
std::string_view bn_vertex_label(int n, int p);
double bn_side_length(int n, int p);
double bn_vertex_angle(int n, int p);
double bn_perimeter(int p);
double bn_area(int p);
// Minimum x, minimum y, maximum x, maximum y of the vertices.
void bn_extents(int p, double* box);
PointDp bn_vertex_average(int p);
// 1 when n = count + 1, else n.
int bn_vertex_wrap(int n, int p);
// The point at distance d from vertex n along the direction between its
// two sides (inward at a convex vertex).
PointDp bn_bisector_point(int n, int p, double d);

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

// Blanks the first min(l, 32) characters of `buffer`, copies the key of p
// into it and returns its length (0 when p has no key).
int bn_polygon_key(int l, char* buffer, int p);
// Looks token `token` of the command line up among the keys: found, the
// polygon number (reader flags cleared); not found, the illegal flag stays
// set and the result is 0 when characters 2 to 4 of the token are "inf"
// (the infinite outer region), -1 otherwise.
void bn_read_polygon_key(int token, int& polygon);
// The same look-up for a key given as text; 0 when not found.
int bn_find_key(std::string_view key);

// ---------------------------------------------------------------------------
// Drawing and layout records
// ---------------------------------------------------------------------------

void bn_draw_polygon(int p);
void bn_draw_open(int p);
// Every polygon, when the POLYGON module's drawing switch is on.
void bn_draw_all();
// The drawing switch of the POLYGON module (DRAW ON/OFF), off at start.
bool poly_draw_switch();
void poly_draw_switch_set(bool on);
// The POLYGON module's settings back to their start values: drawing off,
// node factor 1.0e-7, side factor 0 (the core-wide reset).
void poly_module_reset();
// Layout records of p on a formatted unit: a header ("polygon", the key,
// the count n + 1) and one record per vertex with vertex 1 repeated.
void bn_write_polygon(int p, int unit);

// ---------------------------------------------------------------------------
// Point-in-polygon tests
// ---------------------------------------------------------------------------

// Argument-sum test against store polygon p.  `tol` is a vertex tolerance
// in local units: a point within tol * L / 2 of an end of a side of length
// L counts as inside.  Points on a side count as inside.  A polygon without
// vertices contains no point.
bool bn_point_inside(PointDp z, int p, double tol);
// Whether z lies beyond polygon p's box by more than half_sides times the
// box's width and height together (and a margin for rounding): farther
// than that many half-lengths of any side from every side.
bool bn_beyond_box(PointDp z, int p, double half_sides);
// True when z lies outside p by the argument sum shifted 10 tol inward.
bool bn_point_outside(PointDp z, int p, double tol);
// The test on an explicit double-precision node list (tolerance
// bn_tolerance, strict comparisons); an empty list contains no point.
bool bn_point_in_node_list(PointDp z, int n, const PointDp* nodes);
// The test on an explicit single-precision vertex list (the store's
// single-precision tolerance); false for n <= 0.
bool bn_point_in_vertex_list(PointSp z, int n, const PointSp* vertices);
// Ray-crossing tests in 18 directions; a point on a side is outside when
// on_side is non-zero, inside otherwise.  An undecidable point is reported
// (two error lines) and answers false.
bool lfbnbnind(PointDp z, int p, int on_side);
bool lfbninside(PointSp z, int n, const PointSp* vertices, int on_side);
// Centre (mean of the vertices), smallest distance from it to a side line
// and largest distance to a vertex; n < 1 gives centre 0 and leaves the
// radii.
void bn_vertex_list_circle(PointSp& centre, float& inner, float& outer, int n,
                           const PointSp* vertices);

// ---------------------------------------------------------------------------
// Caches of the varel kernels: whether a control point lies on a vertex or
// a side of a polygon.  The solver primes them per control point and
// releases them after the row.
// ---------------------------------------------------------------------------

bool bn_vertex_cache_match(PointDp z, int n, int p);
bool bn_vertex_cache_flag(PointDp z, int p);
void bn_side_cache_store(PointDp z, int n, int p);
bool bn_side_cache_match(PointDp z, int n, int p);
bool bn_side_cache_flag(PointDp z, int p);
void bn_vertex_cache_clear();
void bn_side_cache_clear();
// Marks (and pins) every vertex within the polygon's node tolerance of z
// and every side within its side tolerance (a distance) of z.
void bn_cache_prime(PointDp z);
void bn_cache_release();
// The first side i of polygon p whose start lies within tol of z1 and end
// within tol of z2: stores c in its side cache.  None: p = count + 1.
void bn_side_cache_find(PointDp c, PointDp z1, PointDp z2, int& side, int& p, double tol);
bool bn_side_cache_lookup(PointDp c, PointDp z1, PointDp z2, int& side, int& p, double tol);

// ---------------------------------------------------------------------------
// Two-polygon operations, crossings and side lists
// ---------------------------------------------------------------------------

// Intersection of polygons a and b, one piece per call: start with
// bn_isect_reset and m = 1, add 1 to m after each call, stop when done;
// each call with found true leaves one closed piece.
void bn_isect_reset();
void bn_intersect(int& m, int a, int b, bool& found, bool& done);
int bn_isect_vertex_count();
PointDp bn_isect_vertex(int n);
void bn_draw_isect();
// Code 1: "+++intersecting polygon could not be determined+++"; any other
// code: a blank error line.
void bn_isect_report(int code);
bool bn_in_run(int k, int n, int s, int e);
// Vertex i of a equals vertex i of b for every i (or either has none).
bool bn_vertices_all_equal(int a, int b);
// Polygon a lies within polygon b; `crossing` when their boundaries cross.
bool bn_polygon_within(int a, int b, bool& crossing);
// Segment p-q crosses segment r-s away from the ends of both.
bool bn_segments_cross(PointDp p, PointDp q, PointDp r, PointDp s, PointDp& x);
bool bn_segment_crosses_polygon(PointDp p, PointDp q, int poly);
// Crossing of segment a-b with the boundary of poly; c is the vertex before
// a and d the vertex after b on the traced polygon (they decide crossings
// exactly at a or b).  Tracing rule over all sides (nearest to a) and for
// side i alone; entry rule for side i alone and over all sides.
bool bn_boundary_crossing(PointDp a, PointDp b, PointDp c, PointDp d, PointDp& x, int& j, int poly);
bool bn_side_crossing(PointDp a, PointDp b, PointDp c, PointDp d, int i, int poly, PointDp& x);
bool bn_side_crossing_at(PointDp a, PointDp b, PointDp c, PointDp d, int i, int poly, PointDp& x);
bool bn_nearest_side_crossing(PointDp a, PointDp b, PointDp c, PointDp d, PointDp& x, int& j,
                              int poly);
// The side of poly along which segment p-q runs for more than the
// tolerance: true with i, the overlap in length units and the polygon's
// signed area; false with i = count + 1.
bool bn_segment_on_side(PointDp p, PointDp q, int& i, int poly, bool& same, bool& opposite,
                        double& overlap, double& area);

// Side lists: up to 5000 sides in up to 6 groups, filled in increasing
// group order.
void bn_sidelist_reset(int groups);
// Adds a side to group g unless the group holds it already (is_new false,
// n its number).  A full table refuses the side with an error line and
// returns false (n = 0).
bool bn_sidelist_add(PointDp start, PointDp end, bool& is_new, int& n, int g);
PointDp bn_sidelist_end(int n, int g);
int bn_sidelist_index(int n, int g);
int bn_sidelist_count(int g);
int bn_sidelist_total();
// The places where polygon `other` meets side i of polygon p away from the
// side's ends: the vertices of `other` that lie on the side (within the
// tolerance), and the points where its sides cross it.  Each place is its
// local coordinate along the side (-1 at the start, +1 at the end) with its
// point: the vertex itself, or a crossing point that is the same whichever
// of the two polygons asks.  Appended to place and point from `count` on,
// at most up to `capacity`; the new count.
int bn_side_meetings(int i, int p, int other, double* place, PointDp* point, int count, int capacity);
// Zeroes the six side-group counts (bn_reset and bn_clear do).
void bn_sidelist_clear_counts();

// ---------------------------------------------------------------------------
// The whole polygon store as the solution file moves it: polygons
// 1..count with the point-table numbers of their vertices (from place 0),
// points 1..point_count, the keys (key_length characters, each key ended by
// a blank) and the side lists (groups 1..groups; table[g][1..counts[g]]
// numbers of the common side table 1..5000).
// ---------------------------------------------------------------------------

// The start values of the tolerances: the geometric tolerance (a reset
// returns to it), the node and side factors (never reset).
inline constexpr double kBnToleranceStart = 1.0e-8;
inline constexpr double kBnNodeFactorStart = 1.0e-7;
inline constexpr double kBnSideFactorStart = 0.0;

// The store's own tables.
struct BnStoreFileState {
  int count = 0;
  int point_count = 0;
  double tolerance = kBnToleranceStart;
  float tolerance_sp = 0.001f;
  int vertex_counts[kBnMaxPolygons + 1] = {};
  int vertex_index[kBnMaxPolygons + 1][kBnMaxVertices] = {};
  double perimeters[kBnMaxPolygons + 1] = {};
  double areas[kBnMaxPolygons + 1] = {};
  double extents[kBnMaxPolygons + 1][4] = {};
  PointDp points[kBnMaxPoints + 1];
  char labels[kBnMaxPoints + 1][kBnLabelWidth];
  double side_lengths[kBnMaxPoints + 1] = {};
  double vertex_angles[kBnMaxPoints + 1] = {};
  int key_length = 0;
  char key_text[kBnKeyCapacity];
};
// The side lists.
struct BnSideListFileState {
  int groups = 0;
  int side_counts[kBnSideListGroups + 1] = {};
  PointDp side_starts[kBnSideListCapacity + 1];
  PointDp side_ends[kBnSideListCapacity + 1];
  int side_table[kBnSideListGroups + 1][kBnSideListCapacity + 1] = {};
};
struct BnFileState : BnStoreFileState, BnSideListFileState {};
// The store's tables in use (polygons 0..count, points 0..point_count, the
// key's characters) and the side lists into `state`; the places past the
// counts are left as they were.
void bn_file_state_get(BnFileState& state);
// Replaces the store by `state` (a solution file read back), the tables up
// to its counts; the node and side factors, the store's layer and the
// selection stay, the caches are emptied and the node and side tolerances
// follow from the perimeters.
// False, with nothing changed, when it breaks the store's invariants
// (below, but the two of the set-up).
bool bn_file_state_set(const BnFileState& state);
void bn_sidelist_file_get(BnFileState& state);
// The side lists of `state` alone; with `check_only` nothing is stored.
bool bn_sidelist_file_set(const BnFileState& state, bool check_only);

// ---------------------------------------------------------------------------
// The store's invariants, which bn_tables_check states as rules:
// - at most 2500 polygons, 250000 points and 82500 key characters;
// - every polygon of 0..100 vertices, each a point of the point table,
//   finite with its side length and angle; its perimeter and area finite;
// - the keys one word of 1 to 32 characters per polygon, each ended by a
//   blank;
// - the set-up: every polygon counter-clockwise, its node and side
//   tolerances finite, not negative;
// - the side lists: 0..6 groups, their sides numbers of the common table
//   of 5000, together within it (bn_sidelist_tables_check).
// ---------------------------------------------------------------------------
class TableCheck;
void bn_tables_check(TableCheck& check);
void bn_sidelist_tables_check(TableCheck& check);

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
void poly_restart_io(IoMode mode, int unit, int& error);
