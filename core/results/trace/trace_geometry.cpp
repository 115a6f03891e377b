// The band cut shared by line and curvilinear elements.
//
// The band is a stadium: two long sides at +-u beside the element and two
// half-discs of radius u around its ends.  A step that enters the band is
// cut where it meets the band's edge drawn at (1 - eps) u, one that leaves
// it where the edge drawn at (1 + eps) u lies: so the path slows down at
// an element and never jumps over it.
#include <algorithm>
#include <cmath>
#include <complex>

#include "framework/field.h"
#include "trace/trace.h"
#include "trace/trace_geometry.h"

float trace_normal_discharge(int layer, float x, float y, float angle) {
  const PointSp w = field_discharge_sp(layer, PointSp(x, y));
  return -(w * std::polar(1.0f, angle)).imag();
}

bool trace_same_sign(float a, float b) { return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f); }

bool trace_step_crosses(PointSp zs, PointSp ze, float& abscissa) {
  const float ys = zs.imag(), ye = ze.imag();
  if (ye == ys || ys * ye > 0.0f) return false;
  abscissa = zs.real() + (ze.real() - zs.real()) * std::fabs(ys / (ye - ys));
  return std::fabs(abscissa) <= 1.0f;
}

float trace_local_distance(PointSp z, float h) {
  if (z.real() > h) return std::abs(z - h);
  if (z.real() < -h) return std::abs(z + h);
  return std::fabs(z.imag());
}

void trace_band_cut(const BandStep& band, float scale_out, float x1, float y1, float z1, float& x2, float& y2,
                    float& z2) {
  const float h = band.half_length, u = band.u;
  const float b = trace_local_distance(band.zs, h), a = trace_local_distance(band.ze, h);
  if ((b <= u && a <= u) || (b >= u && a >= u)) return;
  const float s = std::hypot(x2 - x1, y2 - y1);
  if (s == 0.0f) return;
  const float min_step = trace_settings().min_step;
  const float eps = 0.01f * min_step;
  float e = min_step;
  if (band.start_on_element_rule && b == 0.0f) {
    e = (1.0f + eps) * u;
  } else {
    const bool entering = b > u;
    const float k = entering ? 1.0f - eps : 1.0f + eps;
    const PointSp dz = band.ze - band.zs;
    const float ys = band.zs.imag(), ye = band.ze.imag();
    bool side = false;
    // Across a long side the cut length is the distance along the step from
    // the start point to the side's line at +-k u, entering or leaving
    // alike, since the end point is set that far from the start.
    // sin phi of the step's direction in the frame; a sine that rounds to
    // zero means the step runs along the sides and does not meet them.
    const float length = std::abs(dz);
    const float sine = length > 0.0f ? dz.imag() / length : 0.0f;
    if (dz.imag() != 0.0f && sine != 0.0f) {
      const float x_upper = band.zs.real() + dz.real() * (k * u - ys) / dz.imag();
      const float x_lower = band.zs.real() + dz.real() * (-k * u - ys) / dz.imag();
      if (std::fabs(x_upper) <= h && ((b > u && ys > u) || (a > u && ye > u))) {
        e = std::fabs((ys - k * u) / sine);
        side = true;
      } else if (std::fabs(x_lower) <= h && ((b > u && ys < -u) || (a > u && ye < -u))) {
        e = std::fabs((ys + k * u) / sine);
        side = true;
      }
    }
    if (!side) {
      // A half-disc end: the circle of radius u about the end.
      const bool lower_end = (b <= u && std::abs(band.zs + h) <= u) || (a <= u && std::abs(band.ze + h) <= u);
      const PointSp c(lower_end ? -h : h, 0.0f);
      if (entering) {
        const float beta = std::arg((c - band.zs) / (band.ze - band.zs));
        const float proj = b * std::cos(beta);
        e = proj - std::sqrt(std::max(0.0f, proj * proj - b * b + u * u)) + eps * u;
      } else {
        const float alpha = std::arg((c - band.ze) / (band.zs - band.ze));
        const float proj = a * std::cos(alpha);
        e = length - proj + std::sqrt(std::max(0.0f, proj * proj - a * a + u * u)) + eps * u;
      }
    }
  }
  // A cut that comes out non-positive or not finite (rounding at a
  // grazing step) falls back on the minimum step, so that the path moves.
  float dn = e * scale_out;
  if (!(dn > 0.0f) || !std::isfinite(dn)) dn = min_step;
  dn = std::min(dn, min_step);
  const float f = dn / s;
  x2 = x1 + (x2 - x1) * f;
  y2 = y1 + (y2 - y1) * f;
  z2 = z1 + (z2 - z1) * f;
}
