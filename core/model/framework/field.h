// Field functions: the state of the flow at one point of one layer, summed
// over every element family.
//
// Omega = Phi + i Psi is the complex potential (Phi the discharge
// potential, Psi the stream function); W = Qx - iQy = -dOmega/dz the
// complex discharge.  "sp" and "dp" name the precision of the point (and of
// the result).  Each family's terms enter through the tables of field.cpp,
// one entry per family and sum, in a fixed order; a family contributes the
// elements of given strength (the known part of every equation) and those
// whose strengths the solution finds.
//
// With superblocks on, the wells, line-sinks, area elements and curvilinear
// elements are summed near the point's box only and the rest of them
// through the box's far-field expansion; the zone constants, the well-area
// elements and the doublets then take no part.
//
// The layer is passed on unchecked.  The functions write no messages.
//
// These are the field functions that the families, the aquifer and the
// solve call: doors into field/, which defines them above every family
// (tests/layers lets a lower folder call a name declared here).  What only
// the results, the dispatch and the front end call is in field/field.h.
//
// Threads.  Grid passes, the rows of a solve and the points of a check run
// these functions on several threads at once (command/parallel.h), and a
// node's value must be the same bits on any thread.  So a family's routines
// in the tables of field.cpp, and everything they call:
// - read the module tables and never write them (no strength, flag, counter
//   or "last value" of a table changes during an evaluation): every routine
//   that writes a table refuses inside a pass (par_write_refused), and the
//   run ends;
// - take per-element constants from the element's table, where they are
//   formed when its geometry or data are set (as LinesinkShape), or from
//   tables built before the pass (superblock expansions); nothing is filled
//   lazily on first use;
// - keep a cache keyed by a point only in `thread_local` storage that a
//   generation counter, raised where the data change, makes stale (the
//   zone look-ups, the polygon caches); it must return what recomputing
//   would;
// - keep what they derive from the tables alone (which families give a
//   layer terms) in `thread_local` storage only under the span in which
//   the tables hold still for the thread (command/parallel.h,
//   par_frozen_span), and derive it afresh outside one;
// - keep scratch space on the call's stack or in `thread_local` buffers,
//   never in a `static` or a module table;
// - write messages through the message writer as usual (inside a pass it
//   queues them for the end of the pass, in node order) and anything else
//   the user sees (plot words) through par_serial;
// - add their terms in a fixed order, the order of the tables.
#pragma once

#include <cstdint>
#include <vector>

#include "command/types.h"

// Total complex potential.  Each call raises the evaluation counter by one.
PointSp field_omega_sp(int layer, PointSp z);
PointDp field_omega_dp(int layer, PointDp z);
// Phi (real part) and Psi (imaginary part) of the total.
float field_omega_sp_fn(int layer, PointSp z);
double field_omega_dp_fn(int layer, PointDp z);
float field_omega_sp_a(int layer, PointSp z);

// Total complex discharge.
PointSp field_discharge_sp(int layer, PointSp z);
PointDp field_discharge_dp(int layer, PointDp z);

// The totals of every element summed directly, whatever the superblock
// switch: the field that a solve's rows take (a solve runs with superblocks
// off).  A check of a condition that compares the field at two points
// across an element a hair apart, or adds field_psi_cut to a difference of
// Psi, takes these: the series of two boxes meet with the truncation errors
// of both, and the far elements' logarithms take the branches of the boxes
// (a far element's cut runs along box borders, the infinity box's
// logarithm has its cut from the window's centre), of which field_psi_cut
// knows nothing.  Each call raises the evaluation counter by one.
PointDp field_omega_direct_dp(int layer, PointDp z);
PointDp field_discharge_direct_dp(int layer, PointDp z);

// The elements of given strength alone (zone constants included), whatever
// the superblock switch; they leave the evaluation counter alone.
PointSp field_omega_given_sp(int layer, PointSp z);
PointDp field_omega_given_dp(int layer, PointDp z);
PointDp field_discharge_given_dp(int layer, PointDp z);

// The head of the total potential (the variable-density conversion at the
// zone top where density is on in the layer).  The heads, and Phi of the
// function forms above, take the real part of the sums alone (the families'
// real-part routines, where they have them, leave out the stream
// function's work): the same bits as the real part of the complex total.
float field_head_sp(int layer, PointSp z);
double field_head_dp(int layer, PointDp z);
// The head at an elevation (variable density; the plain conversion where
// density is off).
double field_head_at_elevation_dp(int layer, PointDp z, double elevation);
// The stream function jumps across the branch cuts of the elements'
// logarithms (wells, line-sinks, ponds, area elements, varels, the
// discharge terms of curvilinear strings, canals, Bessel wells and
// well-area elements); the discharge is single-valued.  The amount that makes the difference Psi(zb) - Psi(za) of
// the total (of the given-strength group) the flow across the straight
// segment za-zb, whatever cuts the segment crosses: the sum of every
// family's share (Family::psi_cut).  A condition or a check that compares
// the stream function at two points adds it.
double field_psi_cut(int layer, PointDp za, PointDp zb);
double field_psi_cut_given(int layer, PointDp za, PointDp zb);
// The rest of what the stream function does not count: at the places that
// each family states (Family::flow: the lines of its elements that take in
// or give off water, the areas where it takes water from the layer or gives
// it), the flow that its terms of the group carry across the segment less
// the difference of their stream function with their cuts' jumps.
double field_flow_correction(int layer, PointDp za, PointDp zb, StrengthGroup group);
// The flow that the field carries across the straight segment za-zb, from
// its right to its left looking from za to zb: Psi(zb) - Psi(za) of the
// direct sums with field_psi_cut and both groups' field_flow_correction.
double field_flow_across(int layer, PointDp za, PointDp zb);

// For a family whose cuts are easier placed than measured (logarithms
// inside series and kernels whose branches depend on the point): the places
// where the segment za-zb may cross a cut, as parameters t of za + t (zb -
// za), each with the distance from the cut's line or circle within which a
// kernel may still take a point as on it.  A place where the stream
// function does not jump costs an evaluation and adds nothing.
struct PsiCutPlaces {
  PointDp za, zb;
  std::vector<double> t, reach;  // reach as a fraction of the segment
  // The ray origin + s direction, s >= 0; the whole line when `line`.
  void add_ray(PointDp origin, PointDp direction, double band, bool line = false);
  // The circle of radius r about the centre.
  void add_circle(PointDp centre, double r, double band);
};
// The amount that makes Psi(zb) - Psi(za) of the family the flow across
// the segment: minus the jumps of Im omega(layer, z) across the places,
// each found from the values just beyond the reach on either side (the
// places within reach of each other taken as one) less the flow that the
// family's discharge w(layer, z) carries between them (Simpson's rule).
double field_psi_jumps_at(int layer, const PsiCutPlaces& places, PointDp (*omega)(int layer, PointDp z),
                          PointDp (*w)(int layer, PointDp z));

// A point on (or within a few tolerances of) a side of a zone or a doublet
// of the layer: a point a few tolerances away that is off every side, where
// the potential and the zone look-up see the same side (the head is
// continuous across a side, the potential and the properties are not).
// Any other point: itself.  The head functions evaluate there.
PointDp field_off_side_point(int layer, PointDp z);
// The top of the saturated zone: the head, or the zone top where the head
// is above it (confined).
float field_sat_top_sp(int layer, PointSp z);
double field_sat_top_dp(int layer, PointDp z);

// The number of the calling thread's latest total-potential evaluation
// (modulo 2^32), taken before any family is called: kernels that cache per
// point compare it.  The numbers count the evaluations of all threads, so
// no two evaluations share one; on one thread it is the number of
// evaluations so far.
uint32_t solve_get_eval_count();

// ---------------------------------------------------------------------------
// Derived functions.  Boundary B of layer L: B = L is its upper boundary
// (the top of L), B = L + 1 its lower boundary.  Leakage is the vertical
// specific discharge through the boundary, positive upward.  The time is
// passed on to the families.
// ---------------------------------------------------------------------------

// Leakage of every family with areal sinks, and of the given-strength ones
// alone (the known part of the equations).
float field_leakage_sp(int layer, int boundary, PointSp z, float time);
double field_leakage_dp(int layer, int boundary, PointDp z, double time);
float field_leakage_given_sp(int layer, int boundary, PointSp z, float time);
double field_leakage_given_dp(int layer, int boundary, PointDp z, double time);
// Storage-weighted rate of change of the layer's head at the point and
// time, summed over the families whose elements change with time (the
// transient wells).
double field_transient_rate(int layer, PointDp z, double time);
// The measured-head surface of the layer.
double field_measured_head(int layer, PointDp z);
// The aquitard look-ups at boundary B of layer L: resistance (RRES),
// leakage resistance (LRES), fixed head (FHEA).  The time is not read.
double field_atar_a_dp(int layer, int boundary, PointDp z, double time);
float field_atar_a_sp(int layer, int boundary, PointSp z, float time);
double field_atar_b_dp(int layer, int boundary, PointDp z, double time);
float field_atar_b_sp(int layer, int boundary, PointSp z, float time);
double field_atar_c_dp(int layer, int boundary, PointDp z, double time);
// Zero for any layer and point (a potential to compare with).
double field_zero_omega(int layer, PointDp z);
float field_zero_omega_sp(int layer, PointSp z);
