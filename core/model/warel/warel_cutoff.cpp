// How far the cut-off of the shaped Bessel term leaves the heads of a
// well's layers from those of the full term K0.
#include <algorithm>
#include <cmath>

#include "aquifer/zones.h"
#include "warel/bessel_functions.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

// G0(x) - K0(x): the power terms and the shift inside the cut-off, minus
// the whole of K0 beyond it.
double shaped_minus_full(const BesselShape& shape, double x) {
  if (x >= shape.cutoff) return -bessel_k0(x);
  const double h2 = 0.25 * x * x;
  return shape.a * std::pow(h2, shape.m) + shape.b * std::pow(h2, shape.n) + shape.shift;
}

}  // namespace

double warel_cutoff_head_error(int layer, PointDp well) {
  const WarelTables& t = warel_tables_view();
  double largest_range = 0.0;
  for (int j = 1; j <= t.len; ++j)
    if (t.center[j] == well && t.omega[j] > 0.0) largest_range = std::max(largest_range, t.shape.cutoff / t.omega[j]);
  if (!(largest_range > 0.0)) return 0.0;
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(layer, well, k, thickness, base, porosity);
  const double transmissivity = k * thickness;
  if (!(transmissivity > 0.0)) return 0.0;
  // The warels of the well on the layer's top (boundary = layer) add their
  // term, those on its base (boundary = layer + 1) take it away; the error
  // of the sum is sampled from the well out to twice the widest circle.
  constexpr int kSamples = 400;
  double largest = 0.0;
  for (int i = 0; i <= kSamples; ++i) {
    const double r = (i == 0 ? 1.0e-6 : static_cast<double>(i) / kSamples * 2.0) * largest_range;
    double sum = 0.0;
    for (int j = 1; j <= t.len; ++j) {
      if (t.center[j] != well) continue;
      const double sign = t.boundary[j] == layer ? 1.0 : t.boundary[j] == layer + 1 ? -1.0 : 0.0;
      if (sign != 0.0) sum += sign * t.strength[j] * shaped_minus_full(t.shape, t.omega[j] * r);
    }
    largest = std::max(largest, std::fabs(sum));
  }
  return largest / transmissivity;
}
