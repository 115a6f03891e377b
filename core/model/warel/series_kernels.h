// Series kernels of the well-area elements and Bessel wells: polynomials
// along a straight side in its real local coordinate t, and logarithmic
// moments over the segment.  Pure functions (every work value is local).
//
// Several constants are the seven-significant-digit decimals of the
// exact fractions, as the element coefficients have always been formed:
// the kernels agree with the exact formulas to about 1e-7 relative.
#pragma once

#include "command/types.h"

// b(0..12) of p(t) = sum_k a_k ((t - z)(t - conj z))^k, a(0..6): the
// radial polynomial about z along the real axis.
void warel_radial_to_line(PointDp z, const double* a, double* b);
// I(z) = sum_k b_k z^(k+1)/(k+1) with the seven-digit reciprocals.
PointDp warel_poly_integral(PointDp z, const double* b);
// I(conj z) with the factors 360360/(k+1) and the common seven-digit
// factor 2.775003e-6.
PointDp warel_poly_integral_conj(PointDp z, const double* b);
// d(0..12): the polynomial part of the divided differences
// (I(t) - I(z))/(t - z) + (I(t) - I(conj z))/(t - conj z).
void warel_poly_divided_difference(PointDp z, const double* b, double* d);

// T(0..26): the integrals of s^j log(s - z) ds from lo to hi, each by the
// closed form with the seven-digit coefficients 1/((j+1)(m+1)); the raw
// kernel leaves T(0..25) negated (T(26) not), the table form undoes it.
void bessel_log_moments(PointDp* T, PointDp z, double lo, double hi);
void bessel_log_moment_table(PointDp* T, PointDp z, double lo, double hi);
// r(0..12): r_k = sum_{j=0..12-k} A_(k+j+1) T(j).
void bessel_moments_of_quotient(PointDp* r, const PointDp* A, const PointDp* T);
// r(0..13): r_k = sum_{i=0..13} A_i T(k+i).
void bessel_moments_of_product(PointDp* r, const PointDp* A, const PointDp* T);
// r(0..13): the coefficients of f(s + x), f = A(0..13).
void bessel_poly_shift(PointDp* r, double x, const PointDp* A);
