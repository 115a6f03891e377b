// The doublets' potential summed over a layer at one point, in vector registers where
// they can be: the local coordinates of a block of doublets, and the far
// series of those beyond the far circle, a doublet in each lane; the closed
// form of those within it one at a time (doublet_functions.cpp).  Each
// doublet's term is the one doublet_omega_one gives, bit for bit, in every
// variant (kernel_variants.h), and the sum adds the terms in the doublets'
// order, as one doublet at a time does.
#pragma once

#include "command/types.h"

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

// The sum of Omega over the layer's doublets (doublet_omega_sum).
PointDp doublet_omega_block_sum(int layer, PointDp z, const DoubletSumSettings& s);
