// Area elements: the services the rest of the core calls.
#pragma once

#include "command/types.h"

// AREL: the area-element command module.
void arel_input();

// Layout-list records of the layer's elements of this family on a text unit.
void arel_write_layout(int layer, int unit);
// Porosity of the leaky area element of separating boundary -n (n <= 0)
// whose polygon contains the point; 0 when there is none.
float arel_boundary_porosity(int n, PointSp z);

// The area elements' terms of the field functions in a layer: complex
// potential and discharge W = Qx - iQy of the elements of given and of
// solved strength, and of the elements near superblock box `box`.
PointSp arel_omega_given(int layer, PointSp z);
PointSp arel_omega_solved(int layer, PointSp z);
PointSp arel_discharge_given(int layer, PointSp z);
PointSp arel_discharge_solved(int layer, PointSp z);
PointSp arel_omega_box(int box, int layer, PointSp z);
PointSp arel_discharge_box(int box, int layer, PointSp z);
// The superblock's box routine of the area elements (the contract of
// SblockBoxRoutine, solve/superblock.h) and the preparation of their
// expansions, called once before the builder's layer loop.
void arel_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work, PointDp* coefficients, int& error);
void arel_box_expand();
void arel_reset();
void arel_draw(int layer);
// The sum of the strengths of the given (and of the solved) area elements
// at the top (boundary = layer) or the bottom of the layer that contain
// the point; neither reads its fourth argument.
float arel_rate_given(int layer, int boundary, PointSp z, float time);
float arel_rate_solved(int layer, int boundary, PointSp z, float unused);

// ---------------------------------------------------------------------------
// Point-sink box expansions of the superblock
// ---------------------------------------------------------------------------

// Both stand for f(z) = q ln(z - zs) + a and write the coefficients of one
// series form about the box centre zc; the caller keeps zs away from the
// box (its near-and-far test), so zs never equals zc.
//
// Local form (an ordinary box, w = (z - zc)/scale): f = c(1) + c(2) w + ...
// + c(n) w^(n-1); c(1) = f(zc).  Writes c[0..n-1].
void sblock_local_expansion_point(int n, PointDp q, PointDp a, PointDp zc, PointDp zs, PointDp* c, double scale);
// Far form (the infinity box, w = scale/(z - zc)): f = c(1) ln(z - zc) +
// c(2) + c(3) w + ... ; writes c[0..n], one inverse power more than a box
// keeps (the caller adds the first n).
void sblock_far_expansion_point(int n, PointDp q, PointDp a, PointDp zc, PointDp zs, PointDp* c, double scale);
