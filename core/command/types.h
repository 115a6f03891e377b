// Value types shared by the whole core.
#pragma once

#include <complex>

// A point of the plane, x + iy, in single or double precision.
using PointSp = std::complex<float>;
using PointDp = std::complex<double>;
