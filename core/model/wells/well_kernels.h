// The wells' field kernels over many wells at once: the terms of a block
// of wells at one point in vector registers (lane_math.h's logarithm and
// arc tangent), each variant (kernel_variants.h) with the bits of the
// scalar unit functions.
//
// Of a steady well of discharge q at offset dz = z - zw and radius rw:
//   Omega = q s [ln(|dz|^2 / rw^2)/2 + i arg dz],  W = -q s / dz,
// s = 1/(2 pi), both 0 within the radius (|dz| <= rw).
#pragma once

#include "command/types.h"

// The unit (q = 1) functions.
PointSp well_kernel_omega(PointSp dz, float rw);
PointSp well_kernel_discharge(PointSp dz, float rw);

// The columns the block sums read, entry k of each: positions, discharges,
// and the constants of the radii that the unit functions form at every
// point (1/rw, and the bounds of |dz|^2 in double precision within which
// the root of it is at most rw, or below rw: num_sqrt_at_most,
// num_sqrt_below), formed when a radius is set.
struct WellKernelColumns {
  const PointSp* z;
  const float* q;
  const float* inverse_radius;
  const double* at_most_radius;
  const double* below_radius;
};

// The sums of the wells' terms over the wells list[1..count] at z, in
// blocks of kWellKernelBlock: terms added into `sums` by list position.  A
// block of entries that follow each other reads the columns in place.
// well_phi_list adds the real parts of well_omega_list's terms alone (the
// same bits), without the arc tangents.
inline constexpr int kWellKernelBlock = 64;
struct KernelSums;
void well_omega_list(const int* list, int count, const WellKernelColumns& c, PointSp z, KernelSums& sums);
void well_phi_list(const int* list, int count, const WellKernelColumns& c, PointSp z, KernelSums& sums);
void well_discharge_list(const int* list, int count, const WellKernelColumns& c, PointSp z, KernelSums& sums);
