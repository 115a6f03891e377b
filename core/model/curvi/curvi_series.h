// The far series of a curvilinear element's strength from its near
// coefficients.
//
// A regular element's strength P(zeta) (n real power coefficients of the
// element coordinate zeta = Z + gamma (Z^2 - 1)) is Q(Z) = P(zeta(Z)) along
// its chord, a polynomial of 2n - 1 coefficients; its far series is
// sum over s of f_s Z^-s with f_s = -(integral over [-1, 1] of Q(t) t^(s-1)).
// A tip's strength sqrt(chi) P(chi) (n coefficients of chi) has the far
// series sum over s of e_s chi^-s with e_s = -(integral over [0, 1] of
// sqrt(t) P(t) t^(s-1)) = -sum P(d) 2/(2(s + d) + 1).  The coefficient
// generation stores the first kCurviFarTerms of them; the kernels take the
// further ones from here where a point needs more (curvi_switches.h).
//
// Pure functions: safe on any number of threads.
#pragma once

#include "command/types.h"

// Q (2n - 1 coefficients, n at most 16) of the near coefficients P.
void curvi_near_in_chord(int n, const double* P, PointDp gamma, PointDp* Q);

// f_s for s = first..last of the chord polynomial Q of `degree` into
// far[s - first].
void curvi_regular_far_terms(int degree, const PointDp* Q, int first, int last, PointDp* far);

// A regular element's far series past its first `held` terms: f_s for
// s = held + 1..last from its first n near coefficients P (at most 16, an
// element's 4 node bases and its orders; more are not taken) in the chord
// of bulge gamma, into far[held..last - 1].  The kernels, the rows' terms
// and the far tables extend the series the generation stored so, bit for
// bit alike.
void curvi_regular_far_extend(int n, const double* P, PointDp gamma, int held, int last, PointDp* far);

// e_s for s = first..last of the tip polynomial P of n coefficients into
// far[s - first].
void curvi_tip_far_terms(int n, const double* P, int first, int last, double* far);
