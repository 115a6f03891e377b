// Value types shared by the whole core.
#pragma once

#include <complex>

// A point of the plane, x + iy, in single or double precision.
using PointSp = std::complex<float>;
using PointDp = std::complex<double>;

// A point rounded to single precision, part by part.
inline PointSp point_sp(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }
// A single-precision point or value in double precision, exactly.
inline PointDp point_dp(PointSp z) { return PointDp(z.real(), z.imag()); }

// The two groups of elements that the field functions and the equations
// tell apart: those of given strength (the known part of every equation)
// and those whose strengths the solution finds.
enum class StrengthGroup { given, solved };
