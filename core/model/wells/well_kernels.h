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

// The sums of the wells' terms over the wells list[1..count] at z, from
// the columns of positions zw, radii rw and discharges q (entry k of each),
// in blocks of kWellKernelBlock: terms added into `sums` by list position.
// A block of entries that follow each other reads the columns in place.
inline constexpr int kWellKernelBlock = 64;
struct KernelSums;
void well_omega_list(const int* list, int count, const PointSp* zw, const float* rw, const float* q, PointSp z,
                     KernelSums& sums);
void well_discharge_list(const int* list, int count, const PointSp* zw, const float* rw, const float* q, PointSp z,
                         KernelSums& sums);
