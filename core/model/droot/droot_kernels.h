// The double-root elements' far field over a layer's elements at once.
//
// Far from an element without poles and steps (|w| >= 4, w its local
// coordinate), its potential and discharge are its series in 1/Z, and 1/Z
// and dZ/dz are series in u = 1/w^2 (droot_influence.cpp).  The sums over a
// layer take those elements side by side in vector registers: the local
// coordinate, the reciprocal and the series, each lane with its own number
// of terms (the tail of a shorter series is skipped by selection), from a
// table of each layer's constants that the tables' changes rebuild (the
// entry's sort, the solve's coefficients, the radius, a solution file read
// back, the walls' steps).  The field functions only read the table.
//
// Every operation is the one the element-by-element form takes, so that
// the terms have its bits; every vector variant (kernel_variants.h) gives
// the same bits.
#pragma once

#include "droot/droot.h"

// Lanes of a layer's table: the capacity, rounded up to whole vectors.
inline constexpr int kDrootLanes = 12;
static_assert(kDrootLanes >= kDrootCapacity && kDrootLanes % 4 == 0);

// Where the far series hold: |2z - z1 - z2|^2 >= kDrootFarReach2 |z2 - z1|^2.
inline constexpr double kDrootFarReach2 = 16.0;

// The far series' coefficients (droot_influence.cpp): S(u) for 1/Z, D(u)
// for dZ/dz; 4, 6 or kDrootFarTerms terms of them by |u|.
inline constexpr int kDrootFarTerms = 10;
inline constexpr double kDrootFarS[kDrootFarTerms] = {
    1.0 / 2,     1.0 / 8,      2.0 / 32,      5.0 / 128,      14.0 / 512,
    42.0 / 2048, 132.0 / 8192, 429.0 / 32768, 1430.0 / 131072, 4862.0 / 524288};
inline constexpr double kDrootFarD[kDrootFarTerms] = {
    2.0 / 4,       6.0 / 16,       20.0 / 64,       70.0 / 256,        252.0 / 1024,
    924.0 / 4096,  3432.0 / 16384, 12870.0 / 65536, 48620.0 / 262144, 184756.0 / 1048576};
// The number of terms at |u| = modulus_u.
[[gnu::always_inline]] inline int droot_far_term_count(double modulus_u) {
  return modulus_u < 1.0e-3 ? 4 : modulus_u < 1.0e-2 ? 6 : kDrootFarTerms;
}

struct DrootLayerTable {
  int count = 0;                    // the layer's elements
  int number[kDrootLanes] = {};     // their numbers, in the order of the sums
  int max_poly = 0;                 // the most series terms of a lane in line
  // Per lane: the end points, z2 - z1 in double and its squared modulus;
  // 1 where the far series go in line (no canal, poles or steps), 1 for a
  // wall (Omega = -i F); 2 RAD/(z2 - z1); 1/RAD; a_k and k a_k (0 beyond
  // the element's terms).  Unused lanes go in line nowhere.
  alignas(64) double z1x[kDrootLanes], z1y[kDrootLanes], z2x[kDrootLanes], z2y[kDrootLanes];
  alignas(64) double dx[kDrootLanes], dy[kDrootLanes], nd[kDrootLanes];
  alignas(64) double in_line[kDrootLanes], wall[kDrootLanes];
  alignas(64) double gx[kDrootLanes], gy[kDrootLanes], inverse_rad[kDrootLanes];
  alignas(64) double a[kDrootMaxPolyTerms][kDrootLanes], ka[kDrootMaxPolyTerms][kDrootLanes];
};

// The table of layer 1..kDrootLayers (an empty one for any other).
const DrootLayerTable& droot_layer_table(int layer);
// Rebuilds every layer's table from the tables as they are (not within a
// parallel pass: refused there).
void droot_layer_tables_update();

// The terms of the layer's lanes at z: Omega (discharge false) or W of each
// element in line far from z in double precision (to be rounded to single
// precision, as the element's own term), into re, im; done[j] 1 for those
// lanes, 0 for the others (to be taken one by one).
void droot_far_terms(const DrootLayerTable& t, PointSp z, bool discharge, double* re, double* im, double* done);
