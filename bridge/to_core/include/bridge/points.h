// The points that cross the bridge: x + iy in double precision, at map
// coordinates.  The core names the same type PointDp (command/types.h);
// the two declarations are of one type, which a translation unit that
// sees both checks.
#pragma once

#include <complex>

using PointDp = std::complex<double>;
