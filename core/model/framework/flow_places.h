// The flow across a segment where an element's stream function does not
// count it.
//
// The difference Psi(zb) - Psi(za) of an element's complex potential is the
// flow its discharge carries across the straight segment za-zb (from the
// right of za -> zb to its left) only where Psi is a stream function all
// along the segment.  Three things break that:
//  - the branch cut of a logarithm, where Psi jumps while the discharge
//    does not (Family::psi_cut gives those jumps in closed form);
//  - the element's own line, where the segment crosses it: a line that
//    takes in or gives off water (a canal, a drain, a crack, a curvilinear
//    string) has a stream function that jumps across it by the water it
//    takes in between the crossing and its end;
//  - an area over which the element takes water from the layer or gives it
//    (rain, a pond, an area element, a varel contour, a transient well, the
//    Bessel wells and the well-area elements): the field has no stream
//    function there at all.
// A family states the last two as places along the segment
// (Family::flow): crossings, where the jump is found from the values just
// beyond a band either side of the line, and stretches, over which the
// flow is the integral of the discharge across the segment.  Places where
// the stream function is right after all cost evaluations and add nothing,
// so a family may state more than it needs.
//
// Positions along the segment are parameters t of za + t (zb - za), 0 at
// za and 1 at zb.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "command/types.h"

struct FlowPlaces {
  struct Crossing {
    double t = 0.0;
    double reach = 0.0;  // the band either side, in parameter units
    // The line ends there (its end lies on the segment): its discharge is
    // unbounded at the crossing.
    bool line_end = false;
  };

  PointDp za, zb;
  std::vector<Crossing> crossings;
  std::vector<std::pair<double, double>> stretches;
  // The relative accuracy to which the family's discharge can be
  // integrated: its evaluations' own (single_precision() for a family that
  // evaluates in single precision).
  double accuracy = 1.0e-10;
  void single_precision() { accuracy = 1.0e-6; }

  FlowPlaces(PointDp a, PointDp b) : za(a), zb(b) {}
  bool empty() const { return crossings.empty() && stretches.empty(); }

  // A crossing at t with a band of `reach` either side (parameter units);
  // one beyond the segment by more than its band is dropped.
  void add_crossing(double t, double reach, bool line_end = false);
  // Where the segment crosses the straight line from z1 to z2 (end points
  // included, each taken for an end of the line's element), with a band
  // `band` (a length) either side of it.  A segment that runs along the
  // line crosses it nowhere.
  void add_line(PointDp z1, PointDp z2, double band);
  // The stretch t0..t1 (clipped to the segment).
  void add_stretch(double t0, double t1);
  void add_whole() { add_stretch(0.0, 1.0); }
  // The part of the segment inside the polygon of the n vertices v (closed
  // by its last side), each piece widened by `band` (a length) at its ends,
  // and the crossings of its sides.
  void add_polygon(const PointDp* v, int n, double band);
  // The part of the segment inside the circle, widened by `band` at its
  // ends.
  void add_disc(PointDp centre, double radius, double band);
};

// The band within which a single-precision family may take a point for
// one on its line: its rounding of the segment's points and of the
// segment's length, with room.
double flow_band_sp(PointDp za, PointDp zb);
// The same for a family that evaluates in double precision.
double flow_band_dp(PointDp za, PointDp zb);

// The m quantities (one family's terms, or each unknown of a family) whose
// flow across the segment is wanted:
//  - psi(a, b, out): what their stream function counts from a to b on the
//    segment: Psi(b) - Psi(a) with the jumps of their cuts between
//    (Family::psi_cut) taken out;
//  - across(z, out): their discharge across the segment at z, the component
//    along the left normal of za -> zb.
using FlowPsi = std::function<void(PointDp a, PointDp b, double* out)>;
using FlowAcross = std::function<void(PointDp z, double* out)>;

// Adds to out[0..m-1] the amount that makes psi(za, zb) the flow that the
// quantities carry across the segment: over each place, the integral of
// the discharge across it less what psi counts there.  Crossings take a
// two-point rule either side of the line (their bands are a few roundings
// wide); stretches are split at the crossings inside them and integrated
// by Gauss-Kronrod rules, halved where a quantity's two rules differ, to a
// limit of `evaluations` calls of `across`.
void flow_correction(const FlowPlaces& places, int m, const FlowPsi& psi, const FlowAcross& across, double* out,
                     int evaluations = 4000);
// The same at once for the segments from za along za-zb that end at the
// parameters `ends` (ascending, each in (0, 1]; the places are those of
// the longest): out[k m .. k m + m - 1] receives the amounts of the
// segment from za to za + ends[k] (zb - za).  What the segments share is
// integrated once.
void flow_corrections(const FlowPlaces& places, int m, const FlowPsi& psi, const FlowAcross& across,
                      const std::vector<double>& ends, double* out, int evaluations = 4000);
