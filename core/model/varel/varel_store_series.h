// Series over the varel store's rows, computed in place on the runs of
// entries that the store hands out (bridge/varel_store.h): the store lives
// in the front end, the numerical library in the core.
#pragma once

#include <complex>

// Series over a stored row: row i grown to column p + n - 1, then the n
// coefficients from column p evaluated at z: the polynomial
// c(p) + c(p+1) z + ... (num_horner_z), or the derivative d/dz of
// c(p)/z + c(p+1)/z^2 + ... (num_horner_z_recip_dz).  0 when the row cannot
// grow.
void varel_store_horner_33(std::complex<double>& result, int n, int p, int i, std::complex<double> z);
void varel_store_horner_41(std::complex<double>& result, int n, int p, int i, std::complex<double> z);
void varel_store_horner_42(std::complex<double>& result, int n, int p, int i, std::complex<double> z);
void varel_store_horner_48(std::complex<double>& result, int n, int p, int i, std::complex<double> z);
void varel_store_horner_recip_33(std::complex<double>& result, int n, int p, int i, std::complex<double> z);
void varel_store_horner_recip_48(std::complex<double>& result, int n, int p, int i, std::complex<double> z);
// Row i of table 48 filled from column k0 with nf far-field terms of the np
// coefficients of row i of table 47 from column k0 (num_line_far_expansion
// with the factor c, centre zc, ends z1, z2, radius r and the scratch w of
// max(nf, nf + np - 3) entries); both rows are grown first.  1, or 0 when a
// row cannot grow (nothing is computed then).
int varel_store_far_expansion_47_48(int k0, int i, int nf, int np, std::complex<double> c,
                                    std::complex<double> zc, std::complex<double> z1, std::complex<double> z2,
                                    double r, std::complex<double>* w);
// Entries 1..m of table 38: the m coefficients of (1 + a(2) t + ... +
// a(n) t^(n-1))^alpha (num_series_power; a(1) is not read).
int varel_store_transform_38(double alpha, int m, int n, const double* a);
// Entries 1..m of table 40: the coefficients of the logarithm of the series
// whose coefficients stand in entries 1..m of table 39 (num_series_log).
int varel_store_transform_39_40(int m);
