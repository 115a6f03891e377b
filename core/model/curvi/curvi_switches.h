// Where the kernels of a curvilinear element change form.
//
// A regular element takes its Laurent series in 1/Z (Z the chord
// coordinate, curvi_elements.h) beyond the circle |Z| = kCurviFarRadius, a
// tip element its series in 1/chi (chi = 0 at the free end, 1 at the
// joint) beyond |chi| = kCurviTipFarRadius; inside, the closed form with
// its logarithm.  The two forms are one function, apart from the series'
// truncation and the rounding of each, so the field steps across the
// circle by the tail the series leaves there and by what the closed form
// loses: its correction polynomial and its logarithm term each grow as
// |Z|^d (d the degree of the element's strength in Z: 15 for a straight
// element of 12 orders, 30 for an arc, 14.5 for a tip) while their sum
// falls as 1/|Z|, so that it carries the rounding of terms |Z|^(d + 1)
// times its size.  At 2.5 that cost the orders of degree 15 steps of 2e-5
// of their own size (a tip's), 1e-6 (a straight element's) and 4e-2 (an
// arc's), up to 0.6 % of the flow beside a tip; at 1.5 it is (1.5/2.5)^d
// of that.  The series is made as long as the tail it leaves there is no
// more than that of kCurviFarTerms terms at kCurviTailRadius (2.5^-31 =
// 4.6e-13, below the rounding of the closed form itself): 70 terms at 1.5.
// The coefficient generation stores the first kCurviFarTerms of each
// series; a point that needs more takes the rest from the near
// coefficients (curvi_series.h).  A far series of the old length, 1.3 and
// 30 terms, stepped by 4 % of the flow beside a wall of 6.25 m elements.
//
// Beyond the circle the series needs fewer terms: at |Z| = r the first m
// terms leave the tail they leave at the circle when r^-(m + 1) =
// R^-(N + 1), R = kCurviTailRadius, N = kCurviFarTerms.  The kernels sum
// only those (curvi_far_terms): the series steps by a term of that size
// where it drops one, on circles about the same centre.
//
// The routines only read the tables: safe on any number of threads.
#pragma once

#include <bit>
#include <cstdint>

#include "command/types.h"
#include "numeric/switch_places.h"

inline constexpr double kCurviFarRadius = 1.5;
// A tip's series converges beyond |chi| = 1 as a regular element's beyond
// |Z| = 1: the same radius leaves the same tail, and the two share the
// table of term counts.
inline constexpr double kCurviTipFarRadius = kCurviFarRadius;
// The far series' coefficients of every element and order, and of the
// tip's fixed bases, that the tables hold.
inline constexpr int kCurviFarTerms = 30;
// The radius at which kCurviFarTerms terms leave the tail every far series
// leaves where it takes over.
inline constexpr double kCurviTailRadius = 2.5;
// The fewest terms m of a series in 1/r that leave no more than the tail
// of `terms` terms at `tail_radius`: r^-(m + 1) <= tail_radius^-(terms + 1).
constexpr int curvi_terms_for_tail(double radius, double tail_radius, int terms) {
  double tail = 1.0;
  for (int k = 0; k <= terms; ++k) tail /= tail_radius;
  int m = 0;
  for (double left = 1.0 / radius; left > tail; left /= radius) ++m;
  return m;
}
// The terms a far series sums at its switch circle: the fewest m with
// kCurviFarRadius^-(m + 1) <= kCurviTailRadius^-(kCurviFarTerms + 1).
inline constexpr int kCurviLongFarTerms = curvi_terms_for_tail(kCurviFarRadius, kCurviTailRadius, kCurviFarTerms);

// True where a point of squared local modulus `norm` (|Z|^2 of a regular
// element, |chi|^2 of a tip) takes the far series; a coordinate that is not
// a number counts as far.
inline bool curvi_far_point(double norm) { return !(norm <= kCurviFarRadius * kCurviFarRadius); }

// The terms of a far series that a point of squared local modulus `norm`
// beyond the switch circle sums: the fewest that leave no more than the
// tail of kCurviFarTerms terms at kCurviTailRadius, at most
// kCurviLongFarTerms.
//
// The count is looked up from `norm` itself: least[m] is the least norm
// whose ratio |Z|^2 / R^2 (as the division rounds it) reaches the one at
// which m terms suffice, least[0] the least that reaches 1; first[e] the
// terms at the top of binary exponent e of the norm, below which every
// least[m] of fewer terms exceeds it.  The table is formed before main and
// only read.
struct CurviTermTable {
  static constexpr int kExponents = 1025;
  double least[kCurviLongFarTerms + 1];
  int first[kExponents];
};
extern const CurviTermTable curvi_term_table;

inline int curvi_far_terms(double norm) {
  const CurviTermTable& t = curvi_term_table;
  // A point that is not a number takes every term (its sum is no number
  // either way).
  if (!(norm >= t.least[0])) return kCurviLongFarTerms;
  const int e = static_cast<int>(std::bit_cast<std::uint64_t>(norm) >> 52) - 1023;
  int m = t.first[e < CurviTermTable::kExponents ? e : CurviTermTable::kExponents - 1];
  while (m < kCurviLongFarTerms && t.least[m] > norm) ++m;
  return m;
}

// The places where the kernels of element e change form, as circles in
// model coordinates: first the switch circle, then the circles where the
// series drops a term (outward); up to `capacity` of them.  Their number
// (0 for an element that is not set up).
int curvi_switch_places(int e, SwitchPlace* places, int capacity);
