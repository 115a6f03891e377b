// Steps of curvilinear walls at zone sides.
//
// Where a leaky or impermeable string crosses the side of an aquifer zone
// across which the transmissivity changes from T1 to T2, the head on either
// bank is continuous across the side, so that the wall's potential jump
// must change there in the ratio T2/T1 (framework/wall_zones.h).  A string's
// strength is continuous from element to element, its neighbours sharing
// the value of each node; at a node that lies on such a side the element
// after the node takes the node's value times T2/T1 instead, while the
// slope goes on.  The zone side is cut at the node (Family::kinked_lines),
// and the zone doublets' strengths step there by as much the other way
// (the step rows of the zone doublets), so that the flow stays finite.  A
// node on a zone's corner steps in the same way, the doublets of both
// sides stepping at the corner.
//
// An element (straight or an arc) that sides cross between its nodes
// steps at each crossing: beyond it, along the element's chord or its arc,
// the element's strength carries a step of its own (as a function of the
// element coordinate zeta, real on the element), the step of the jump as
// the crossings before it left it.
// Where the side crosses near square the jump's even part about the
// crossing changes in the ratio there and its odd part goes on (the heads
// on each bank are continuous across the side, and so is the flow along
// the wall); at an angle its value changes in the ratio and its slope goes
// on, and where the part beyond the crossing is the longer, the jump far
// from the crossing is T2/T1 times the element's strength.  The element's
// node bases are mixed (curvi_crossing_mix) so that its strength with the
// steps has each node's value and slope at that node: the neighbours still
// share them.  The side is cut at the crossing, and the zone doublets step
// there as at a node.  A zone's vertex between nodes steps as a crossing,
// the doublets of both sides stepping there; at a corner the crossing is
// taken at the lesser angle of the two sides.
//
// A tip element crossed once between its nodes steps on the part between
// its free end and the crossing (the joint keeps its value and slope): the
// strength's value changes there in the ratio and its slope goes on, the
// step falling to zero at the free end as the strength does; not at a
// crossing nearer the free end than kCurviTipEndPiece of the tip.
//
// A crossing near a tip's free end, a tip crossed twice, more crossings
// on an element than it steps at, and crossings beyond the table's
// capacity take no step; the solve says so for each such wall.
//
// The table is made before every solve from the strings and zones as they
// are; the routines that read it are safe to call from any number of
// threads while it does not change.
#pragma once

#include "command/types.h"
#include "curvi/curvi_tables.h"

// At most this many steps in all; beyond, the further crossings take none
// (the solve says so).
inline constexpr int kCurviMaxSteps = 200;
// A tip steps at no crossing nearer its free end than this share of it.
inline constexpr double kCurviTipEndPiece = 0.22;
// An element steps at no more crossings between its nodes than this.
inline constexpr int kCurviElementCrossings = 8;
// The far series of a crossing's step: at most this many terms, the 97
// that leave 1e-17 where it takes over (curvi_steps.cpp) and a margin.
inline constexpr int kCurviStepFarTerms = 100;

struct CurviStep {
  PointDp at;          // the point on the zone side (a node put onto the side, or the crossing)
  int string = 0;
  int node = 0;        // the node the step is at; 0 for a crossing between nodes
  int element = 0;     // the element crossed between its nodes; 0 for a step at a node
  double ratio = 1.0;  // T after the step / T before it, along the string
  double length = 0.0; // the shorter of the two elements' chords (the element's chord)
  // A step at a node before a tip: the element before the node takes the
  // node's value over the ratio (the tip the value itself), so that the
  // jump changes there by 1 - 1/ratio of it, not by ratio - 1.
  bool backward = false;
  // A crossing of a tip element: x is chi there (0 at the free end), the
  // step lives between the free end and the crossing, and the ratio is that
  // of the free end's side to the joint's.
  bool tip = false;
  // A crossing between nodes: its element coordinate zeta = x, and whether
  // the side crosses near square (the jump's even part steps there).
  double x = 0.0;
  bool curvature = false;
  double sine = 1.0;  // of the angle between the element and the side there
  // The crossing in the element's chord coordinate, and the bulge of the
  // arc beyond it off its chord, in halves of that chord (0 when straight).
  PointDp start;
  double bulge = 0.0;
  // The element's node bases mixed (curvi_crossing_mix), and the bases
  // each order o adds (order_mix[o]); `mixed` false where the mix is
  // singular (the bases stay as they are).
  bool mixed = false;
  double mix[4][4] = {};
  double order_mix[kCurviMaxDof + 1][4] = {};
};

// Makes the table from the strings and zones as they are.
void curvi_steps_update();
// No steps, and no heads (the model reset).
void curvi_steps_clear();
// Where the thickness or base changes across the side, a step's ratio is
// that of the transmissivities at the mean head of the wall's banks there
// (framework/wall_zones.h): each pass of a solve takes those heads from the
// field of the last (and the steps anew), once for each pass number `pass`
// (0: each call); the updates between passes keep them.
void curvi_steps_take_heads(int pass = 0);
int curvi_step_count();
const CurviStep& curvi_step(int k);  // k = 1..count
// The factor of the value of node m on element e, which starts at m: the
// ratio of a step there, else 1.
double curvi_step_factor(int e);
// The factor of the value of its end node on element e: one over the ratio
// of a step there where a tip follows (`backward`), else 1.
double curvi_step_end_factor(int e);
// The first step of the crossings between the nodes of element e
// (1..count; the others follow it), or 0.
int curvi_crossing_step(int e);
// Per element 0..kCurviMaxNodes, 0 where it has no crossing step (else the
// first of those made for it, which curvi_crossing_step confirms).
const int* curvi_crossing_firsts();
// Element e with a crossing step mixes its four node bases (start value,
// start slope, end value, end slope: curvi_fill_rcoef_a/b), so that the
// strength of each node unknown, with its step beyond the crossing, has the
// unknown's value or slope at its node and none at the others: mix[j][k]
// is the coefficient of basis k in unknown j's strength.  An order's
// strength (n coefficients p of zeta) adds the bases c[k], so that with
// its step it ends as it would without one.  False where e has no such
// step.
// The mix is made with the step.
bool curvi_crossing_mix(int e, double mix[4][4]);
// Order o's strength on element e as power coefficients of zeta (p holds
// kCurviWork), the node bases its crossing step adds among them (c, zero
// without one); the number of coefficients (0: none).
int curvi_order_strength(int e, int o, double* p, double c[4]);
// The weight of the rows of control point cp of a wall (1 but near a
// crossing at an angle).
double curvi_step_row_weight(int cp);
// The four node bases of element e (start value, start slope, end value,
// end slope) as power coefficients of zeta.
void curvi_node_bases(int e, double basis[4][4]);
// For a strength on element e with crossing steps, given as the n power
// coefficients p of zeta: the size of its step k (the table's) at its
// crossing (what the zone doublets' step rows take), and the steps'
// strength, complex potential and discharge at z.  Zero where e has no
// such step.
double curvi_crossing_share(int e, int k, const double* p, int n);
double curvi_crossing_strength(int e, const double* p, int n, PointDp z);
PointDp curvi_crossing_potential(int e, const double* p, int n, PointDp z);
PointDp curvi_crossing_discharge(int e, const double* p, int n, PointDp z);
// The same for a strength sqrt(chi) P(chi) on tip element e with a crossing
// step (P: n coefficients in chi, in the sign of the tip's own Phi): the
// change of the wall's jump along the string at the crossing, the step's
// strength sqrt(chi) G(chi) at z (zero beyond the crossing), and its Phi
// or, with `derivative`, dPhi/dchi at z.
double curvi_tip_crossing_share(int e, const double* p, int n);
double curvi_tip_crossing_strength(int e, const double* p, int n, PointDp z);
PointDp curvi_tip_crossing_phi(int e, const double* p, int n, PointDp z, bool derivative);
// The step fields of every strength of a stepped element that the field
// functions and the rows take (its whole strength, each order's, each node
// unknown's), made anew where the table or the strengths changed since
// they were made: the steps' strengths in their parts' coordinates and
// the moments of their far series, which do not depend on the point.  The
// table's update and curvi_far_tables_refresh call it; the field functions
// only read them (a strength they do not find is stepped as it comes, to
// the same numbers).
void curvi_step_fields_refresh();
// Raised by every change of the steps' table.
std::uint64_t curvi_steps_generation();
// Adds to the first `count` coefficients of 1/Z of regular element e's far
// series (its chord coordinate Z, far[j] that of Z^-(j+1)) the far series
// of its whole strength's crossing steps, re-expanded about the middle of
// its chord: the steps' parts lie on the element, so the sum converges
// beyond its chord as the element's own.  False where the element has no
// crossing step or its steps' fields are not made for its strength.
bool curvi_crossing_far_terms(int e, PointDp* far, int count);
// The same of any strength of regular element e with crossing steps (n
// power coefficients p of zeta: a node unknown's or an order's, as
// curvi_node_unknown_strength and curvi_order_strength give them), and of
// a strength sqrt(chi) P(chi) of tip element e with a crossing step (P: n
// coefficients, as the tip's Phi takes them): its steps' far series added
// to the first `count` real coefficients of chi^-(j+1) of the tip's own
// series (far[j]).  False where the element has no such step.
bool curvi_crossing_far_terms_of(int e, const double* p, int n, PointDp* far, int count);
bool curvi_tip_crossing_far_terms(int e, const double* p, int n, double* far, int count);
// The strength of node unknown (m, k) on element e as the crossing terms
// take it: on a regular element its node basis with the step's mix
// (power coefficients of zeta), on a tip sqrt(chi) P(chi) with P in p;
// false where (m, k) is not one of e's unknowns.
bool curvi_node_unknown_strength(int e, int m, int k, double p[4]);
// Where the rows of control point cp hold: the point itself, or, where a
// crossing step of its element lies on it, the point moved off the step by a
// fiftieth of the spacing of the element's control points towards its start
// (the terms that cancel at the step are each unbounded there).
PointDp curvi_step_row_point(int cp);
// True when string s crosses a zone side where it cannot step (more often
// on one element than it steps at, at a tip or a zone's corner, where no
// zone doublet ends, beyond the table): `at` the first such place.
bool curvi_step_missing(int s, PointDp& at);
// The crossings of zone sides between the nodes of wall element e of the
// layer at which it can step: an element with at most
// kCurviElementCrossings crossings (along its chord or its arc; a tip with
// one, not within kCurviTipEndPiece of its free end), on a side or a
// zone's vertex, and apart; `at` the points, `t` = (zeta + 1)/2 there
// (on a straight element the fraction of the chord), in order along it, up
// to `capacity`.  Their number; 0 where the element cannot step at each.
int curvi_crossings_steppable(int layer, int e, PointDp* at, double* t, int capacity);
// True where a side that node m is put onto (at `at`, within the reach of
// aquifer/zone_cuts.h) crosses the element before or after it, within a
// thousandth of that element's chord of `at`, where the element steps:
// the node does not step there too.
bool curvi_crossing_at_node(int layer, int m, PointDp at);

// The lines of the layer's curvilinear strings across which the potential
// is not smooth, each handed to `take` (Family::kinked_lines): the chords
// of every kind but the walls, and where a wall steps at a zone side a
// short line at the step (curvi_steps.cpp says where).
void curvi_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context);
// The steps of the layer's walls at their nodes on zone sides and where
// sides cross them between their nodes, each handed to `take` with the
// length of its wall (Family::wall_steps).
void curvi_wall_steps(int layer, void (*take)(PointDp at, double length, void* context), void* context);
