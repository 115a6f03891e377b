// Where the kernels of a curvilinear element change form.
//
// A regular element takes its Laurent series in 1/Z (Z the chord
// coordinate, curvi_elements.h) beyond the circle |Z| = kCurviFarRadius, a
// tip element its series in 1/chi (chi = 0 at the free end, 1 at the
// joint) beyond |chi| = kCurviTipFarRadius; inside, the closed form with
// its logarithm.  The two forms are one function, apart from the series'
// truncation, so the field steps across the circle by the tail the series
// leaves there: of the order of R^-(N + 1) of the element's own field for
// N terms, which the elements of a long wall (whose own fields are many
// times the flow beside it) multiply.  With 30 terms the tail is 2.5^-31 =
// 4.6e-13 at 2.5: below the rounding of the closed form itself, and far
// below the change of the field that the single-precision rounding of a
// position makes (at 1.3 the tail was 3e-4, steps of up to 4 % of the flow
// beside a wall of 6.25 m elements).
//
// Beyond the circle the series needs fewer terms: at |Z| = r the first m
// terms leave the tail they leave at the circle when r^-(m + 1) =
// R^-(N + 1).  The kernels sum only those (curvi_far_terms): the series
// steps by a term of that size where it drops one, on circles about the
// same centre.
//
// The routines only read the tables: safe on any number of threads.
#pragma once

#include "command/types.h"
#include "numeric/switch_places.h"

inline constexpr double kCurviFarRadius = 2.5;
// A tip's series converges beyond |chi| = 1 as a regular element's beyond
// |Z| = 1: the same radius leaves the same tail, and the two share the
// table of term counts.
inline constexpr double kCurviTipFarRadius = kCurviFarRadius;
// The far series' coefficients of every element and order, and of the
// tip's fixed bases.
inline constexpr int kCurviFarTerms = 30;

// True where a point of squared local modulus `norm` (|Z|^2 of a regular
// element, |chi|^2 of a tip) takes the far series; a coordinate that is not
// a number counts as far.
inline bool curvi_far_point(double norm) { return !(norm <= kCurviFarRadius * kCurviFarRadius); }

// The terms of a far series of n coefficients that a point of squared
// local modulus `norm` beyond the switch circle sums: the fewest that leave
// no more than the tail of kCurviFarTerms terms on that circle, at most n.
int curvi_far_terms(double norm, int n);

// The places where the kernels of element e change form, as circles in
// model coordinates: first the switch circle, then the circles where the
// series drops a term (outward); up to `capacity` of them.  Their number
// (0 for an element that is not set up).
int curvi_switch_places(int e, SwitchPlace* places, int capacity);
