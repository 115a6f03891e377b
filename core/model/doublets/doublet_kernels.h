// The doublets' potential summed over a layer at one point, in vector registers where
// they can be: the local coordinates of a block of doublets, and the far
// series of those beyond the far circle, a doublet in each lane; the closed
// form of those within it one at a time (doublet_functions.cpp).  Each
// doublet's term is the one doublet_omega_one gives, bit for bit, in every
// variant (kernel_variants.h), and the sum adds the terms in the doublets'
// order, as one doublet at a time does.
#pragma once

#include "command/types.h"
#include "doublets/doublets.h"

// The settings a sum reads once: FAR^2, MINT and TERM (1 - FAR^2), and TOLE.
struct DoubletSumSettings {
  double far_r2;
  double min_terms;
  double scaled_terms;
  double tolerance;
};

// F(Z) of doublet n (order m) within the far circle by the closed form
// (doublet_functions.cpp).
PointDp doublet_near_integral(int n, int m, PointDp Z, double tolerance);

// F'(Z) of doublet n (order m) within the far circle by the closed form,
// and the discharge of doublet geometry g from F' (doublet_functions.cpp).
PointDp doublet_near_integral_dz(int n, int m, PointDp Z, double tolerance);
PointDp doublet_discharge_of(const DoubletGeometry& g, PointDp dF);

// The sum of Omega over the layer's doublets with strength
// (doublet_omega_sum), those without adding zeros that change no sum.
PointDp doublet_omega_block_sum(int layer, PointDp z, const DoubletSumSettings& s);
// The sum of the discharge over the layer's doublets with strength
// (doublet_discharge_sum): each doublet's term as one doublet at a time
// gives it, bit for bit, added in the doublets' order.
PointDp doublet_discharge_block_sum(int layer, PointDp z, const DoubletSumSettings& s);

// The far series of the unit coefficients 1..6 in powers of U = W^2, W =
// 1/Z: the terms of coefficient h (T(h-1) along the element) are those of
// W^k with k of h's parity, the others being zero, so that
//   F_h(Z) = W^s_h sum_j far(h, s_h + 2j) U^j,  s_h = 2 - h mod 2,
// and its derivative -W^(s_h + 1) sum_j (s_h + 2j) far(h, s_h + 2j) U^j.
// Formed from the Chebyshev tables when the rows are set up, then only read.
inline constexpr int kDoubletUnitTerms = kDoubletFarTerms / 2 + 1;
struct DoubletUnitSeries {
  double potential[kDoubletMaxOrder][kDoubletUnitTerms];
  double derivative[kDoubletMaxOrder][kDoubletUnitTerms];
};
// The unit series from the Chebyshev tables of orders 1..6 (built first).
void doublet_unit_series_build(DoubletUnitSeries& series);

// What the unit columns at a point read once: the sum's settings, FAR and
// the unit series.
struct DoubletUnitSettings {
  DoubletSumSettings sum;
  double far_distance;
  const DoubletUnitSeries* series;
};

// The unit potentials (discharge false: F_h / (2 pi i)) or unit discharges
// (i F_h' / (pi (z2 - z1))) of coefficients 1..order of doublets
// list[0..m-1] (m <= 64) at z into out[j][0..order-1]: the local
// coordinates of the block side by side, the far series of the doublets
// beyond FAR a doublet in each lane (lanes of like term counts together),
// the closed form of the others one at a time.  Each term to rounding as
// doublet_omega_unit and doublet_discharge_unit give it, and the same bits
// in every variant.
void doublet_unit_block(const int* list, int m, PointDp z, bool discharge, const DoubletUnitSettings& s,
                        PointDp (*out)[kDoubletMaxOrder]);
