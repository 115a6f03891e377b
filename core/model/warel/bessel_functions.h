// Modified Bessel functions of real positive arguments and the shaped
// Bessel term of the well-area elements and the Bessel wells.
//
// I0, I1, K0 and K1 are accurate to about 1e-15 relative for every
// argument: power series up to x = 2 (K) or x = 30 (I), Steed's continued
// fraction for K beyond 2, the asymptotic series for I beyond 30.  The
// seven-term polynomials of the published tables (valid for x <= 2 only,
// K0(4) 50 % high) are kept as the coefficient tables that the solution
// file carries, not as the functions.
//
// The shaped term of a cut-off X and powers m != n (1..6):
//   G0(x) = K0(x) + a (x/2)^(2m) + b (x/2)^(2n) + shift,
// with a, b, shift chosen so that G0(X) = 0 and dG0/dx(X) = 0; its slope
// term G1 = -dG0/dx = K1(x) - m a (x/2)^(2m-1) - n b (x/2)^(2n-1), and
// the Laplacian of G0(omega r) divided by omega^2,
//   L(x) = K0(x) + m^2 a (x/2)^(2m-2) + n^2 b (x/2)^(2n-2),
// which is zero at x = X too.  All routines are pure: safe on any thread.
#pragma once

// The argument must be positive for K0 and K1 (K0(0) and K1(0) are
// infinite); I0 and I1 take any x >= 0.
double bessel_i0(double x);
double bessel_i1(double x);
double bessel_k0(double x);
double bessel_k1(double x);

// Coefficient tables of the published small-argument polynomials (entry k
// multiplies the k-th power of (x/3.75)^2 for I, of (x/2)^2 for K): the
// base tables, and their working copies with the shaping folded in at
// the powers 0, m and n.
inline constexpr int kBesselPolyLen = 7;
struct BesselTables {
  double i0[kBesselPolyLen];
  double i1[kBesselPolyLen];
  double k0_base[kBesselPolyLen];
  double k1_base[kBesselPolyLen];
  double k0_work[kBesselPolyLen];
  double k1_work[kBesselPolyLen];
};
// The published tables, working copies equal to the base.
BesselTables bessel_published_tables();

// The shaping of one family: cut-off, powers and the coefficients that
// bessel_shape derives from them.
struct BesselShape {
  double cutoff = 4.0;
  int m = 6;
  int n = 5;
  double a = 0.0;
  double b = 0.0;
  double shift = 0.0;
};

// The cut-off and powers bessel_shape accepts: X > 0, 1 <= m, n <= 6 and
// m != n (else the shaping divides by zero or leaves the tables).
bool bessel_shape_valid(double cutoff, int m, int n);
// Derives a, b and shift from the cut-off and the powers (which must be
// valid), and folds them into the working copies of `tables`.
void bessel_shape(BesselShape& shape, BesselTables& tables);

// G0, G1 and L of the shaped term (see above); x > 0.
double bessel_shaped_g0(const BesselShape& shape, double x);
double bessel_shaped_g1(const BesselShape& shape, double x);
double bessel_shaped_laplacian(const BesselShape& shape, double x);

// Refits the four tables of `tables` (I0 and I1/x in (x/3.75)^2, the
// working K0 and x K1 polynomials in (x/2)^2) to the accurate functions
// and the shaping of `shape` over 0 < x <= X by least squares, so that
//   P_K0(s) - ln(x/2) P_I0(t) = G0(x),  P_K1(s)/x + ln(x/2) x P_I1(t) = G1(x)
// hold to the accuracy a seven-term polynomial allows on that range
// (G0 within 2e-7 and x G1 within 4e-6 for X = 4, 1e-10 for X = 2).  The
// constant terms stay 1, 0.5 and 1, so the
// logarithmic singularities stay exact.  The base tables are not touched.
void bessel_fit_tables(const BesselShape& shape, BesselTables& tables);
// P_K0w(s) - ln(x/2) P_I0(t) and P_K1w(s)/x + ln(x/2) x P_I1(t) on the
// working tables (x/2 floored at 1e-50 in the logarithm).
double bessel_table_g0(const BesselTables& tables, double x);
double bessel_table_g1(const BesselTables& tables, double x);
