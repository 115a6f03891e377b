// Point-sink series of the superblock: the local and the far form of one
// point sink about a box centre, which the wells' and the area elements'
// boxes both use.
#pragma once

#include "command/types.h"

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
