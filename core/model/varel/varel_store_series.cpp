/*
 * Evaluates and fills series directly on runs of coefficients borrowed from the varel store. Each
 * function asks the store for the entries it needs and hands the pointer to a numerical routine,
 * so no coefficients are copied here. A null run stops the work before anything is computed: the
 * evaluators then give zero, the fillers return 0.
 */
#include "varel/varel_store_series.h"

#include "bridge/varel_store.h"
#include "numeric/numeric.h"

namespace {

using Complex = std::complex<double>;

void horner(int table, Complex& result, int n, int p, int i, Complex z, bool reciprocal) {
  // Set first, so that an empty series and a null run both give zero.
  result = Complex{};
  if (n < 1) return;
  // c[0] is column p: p = 5 and n = 3 read columns 5 to 7.
  const Complex* c = varel_store_row_run(table, i, p, p + n - 1);
  if (!c) return;
  result = reciprocal ? num_horner_z_recip_dz(n, c, z) : num_horner_z(n, c, z);
}

}  // namespace

void varel_store_horner_33(Complex& result, int n, int p, int i, Complex z) { horner(33, result, n, p, i, z, false); }
void varel_store_horner_41(Complex& result, int n, int p, int i, Complex z) { horner(41, result, n, p, i, z, false); }
void varel_store_horner_42(Complex& result, int n, int p, int i, Complex z) { horner(42, result, n, p, i, z, false); }
void varel_store_horner_48(Complex& result, int n, int p, int i, Complex z) { horner(48, result, n, p, i, z, false); }
void varel_store_horner_recip_33(Complex& result, int n, int p, int i, Complex z) { horner(33, result, n, p, i, z, true); }
void varel_store_horner_recip_48(Complex& result, int n, int p, int i, Complex z) { horner(48, result, n, p, i, z, true); }

int varel_store_far_expansion_47_48(int k0, int i, int nf, int np, Complex c, Complex zc, Complex z1, Complex z2,
                                    double r, Complex* w) {
  // An empty request counts as success and touches neither row.
  if (nf < 1 || np < 1) return 1;
  Complex* poly = varel_store_row_run(47, i, k0, k0 + np - 1);
  if (!poly) return 0;
  Complex* far = varel_store_row_run(48, i, k0, k0 + nf - 1);
  if (!far) return 0;
  // The far row's growth cannot move the polynomial row: they are rows of
  // two different tables.
  num_line_far_expansion(nf, np, poly, c, zc, z1, z2, far, r, w);
  return 1;
}

int varel_store_transform_38(double alpha, int m, int n, const double* a) {
  if (m < 1) return 1;
  double* out = varel_store_real_run(38, 1, m);
  if (!out) return 0;
  num_series_power(alpha, m, n, a, out);
  return 1;
}

int varel_store_transform_39_40(int m) {
  if (m < 1) return 1;
  double* out = varel_store_real_run(40, 1, m);
  const double* in = varel_store_real_run(39, 1, m);
  // Checked together, so the logarithm needs both runs before it writes.
  if (!out || !in) return 0;
  num_series_log(m, in, out);
  return 1;
}
