// Density points: the table, its reset and clear, the front end's
// operations, the kernel, the density functions, the duplicate test and the
// model-file lines.
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/str_utils.h"
#include "density/density.h"
#include "density/density_table.h"
#include "draw/plot_window.h"
#include "framework/core_state.h"
#include "solve/solve.h"

namespace {

bool valid_layer(int layer) { return layer >= 1 && layer <= kVdenLayers; }

// The per-layer parameters and the settings of a reset; `settings` also
// restores the switches, tolerance, accuracy, iteration limit and layer
// cell (the reset, not the clear).
void clear_table(VdenTable& t, bool settings) {
  t.count = 0;
  for (bool& off : t.off) off = false;
  for (int l = 0; l < kVdenLayers; ++l) {
    // Zero counts are enough to empty the lists: entries left in layer_list are not reached, since
    // readers stop at layer_count.
    t.layer_count[l] = 0;
    t.ref_density[l] = 1000.0;
    t.needs_fit[l] = false;
    // The entered values use -1 as the mark for "not set", while the squares used by the kernel
    // get a neutral 1, so an evaluation before any input still works.
    t.hscale[l] = -1.0;
    t.hscale_sq[l] = 1.0;
    t.delta[l] = -1.0;
    t.delta_sq[l] = 1.0;
  }
  if (!settings) return;
  t.suspend = false;
  t.convection_plot = false;
  t.accuracy = kVdenAccuracyStart;
  t.tolerance = -1.0e-4;
  t.max_iterations = kVdenIterationsStart;
  t.layer_cell = -1;
}

VdenTable* make_table() {
  auto* t = new VdenTable();
  clear_table(*t, true);
  return t;
}

}  // namespace

VdenTable& vden_table() {
  // Allocated on first use and not freed, so references to the table stay valid until the process
  // ends.
  static VdenTable* table = make_table();
  return *table;
}

// Does not check the layer: callers must pass 1..kVdenLayers, as it is used directly as an index.
VdenLayerKernel vden_layer_kernel(int layer) {
  const VdenTable& t = vden_table();
  const int l = layer - 1;
  return {t.hscale_sq[l], t.delta_sq[l], t.delta[l], t.kernel_linear};
}

void vden_reset() {
  if (par_write_refused(__func__)) return;
  VdenTable& t = vden_table();
  clear_table(t, true);
  // No point is left: the density is that of a model that never had any
  // (every layer off, nu0 and the coefficients 0), whatever fits came
  // before.  The heads change with it: a module reset of the solution.
  for (int l = 0; l < kVdenLayers; ++l) {
    t.layer_active[l] = false;
    t.constant[l] = 0.0;
  }
  for (double& c : t.coef) c = 0.0;
  solve_invalidate();
}

void vden_start_values() {
  if (par_write_refused(__func__)) return;
  VdenTable& t = vden_table();
  // The fresh table also restores what clear_table leaves alone, such as kernel_linear and
  // farfield.
  t = VdenTable();
  clear_table(t, true);
}
void vden_clear() {
  if (par_write_refused(__func__)) return;
  clear_table(vden_table(), false);
}

// Both refusals come before the first write, so a rejected point leaves the table unchanged. A
// point stored as switched off still activates its layer and marks it for a fit.
bool vden_add_point(int layer, PointDp xy, double density, double z, bool off) {
  if (par_write_refused(__func__)) return false;
  VdenTable& t = vden_table();
  // The front end's layer indexes the per-layer lists.
  if (layer < 1 || layer > kVdenLayers) {
    msg_text(kMsgError, "+++ ILLEGAL OR MISSING PARAMETERS IN VARDENS +++");
    return false;
  }
  if (t.count >= kVdenMaxPoints) {
    msg_text(kMsgError, "+++maximum number of density points ( " + fmt_i(kVdenMaxPoints, 4) + " )exceeded+++");
    return false;
  }
  const int i = t.count++;
  const int l = layer - 1;
  t.x[i] = xy.real();
  t.y[i] = xy.imag();
  t.z[i] = z;
  t.density[i] = density;
  t.off[i] = off;
  // Taken with the reference density in force now: 1025 against 1000 stores 0.025.
  t.relative[i] = (density - t.ref_density[l]) / t.ref_density[l];
  // The list holds the 1-based number i + 1; readers subtract 1 again. Each list has room for
  // kVdenMaxPoints entries, so the total limit above also bounds it.
  t.layer_list[l][t.layer_count[l]++] = i + 1;
  t.layer_active[l] = true;
  t.needs_fit[l] = true;
  return true;
}

// Here n counts through the layer lists in layer order, not in order of storage. With 2 points in
// layer 1 and 3 in layer 2, n = 4 becomes 2 and gives the second point of layer 2. On false the
// outputs are untouched.
bool vden_get_point(int n, int& layer, PointDp& xy, double& density, double& z, bool& off) {
  const VdenTable& t = vden_table();
  if (n < 1) return false;
  for (int l = 0; l < kVdenLayers; ++l) {
    if (n > t.layer_count[l]) {
      n -= t.layer_count[l];
      continue;
    }
    const int i = t.layer_list[l][n - 1] - 1;
    layer = l + 1;
    xy = PointDp(t.x[i], t.y[i]);
    density = t.density[i];
    z = t.z[i];
    off = t.off[i];
    return true;
  }
  return false;
}

int vden_point_count() { return vden_table().count; }
int vden_get_layer() { return vden_table().layer_cell; }
void vden_set_layer(int value) {
  if (par_write_refused(__func__)) return;
  vden_table().layer_cell = value;
}
void vden_changed_set(bool changed) { vden_set_layer(changed ? layer_get_current() : 0); }

double vden_reference_density(int layer) { return valid_layer(layer) ? vden_table().ref_density[layer - 1] : 1000.0; }

double vden_kernel_horizontal(int layer, double x, double y, double xi, double yi) {
  const VdenLayerKernel p = vden_layer_kernel(layer);
  double h = p.hs * ((x - xi) * (x - xi) + (y - yi) * (y - yi));
  if (p.linear) h += p.dsq;
  // The floor applies before the vertical part is added, so the horizontal part stays positive
  // even directly above or below a point.
  return std::max(kVdenKernelFloor, h);
}

double vden_kernel(int layer, double x, double y, double z, double xi, double yi, double zi) {
  const VdenLayerKernel p = vden_layer_kernel(layer);
  const double o = vden_kernel_horizontal(layer, x, y, xi, yi) + (z - zi) * (z - zi);
  if (!p.cubic() || o > p.dsq) return std::sqrt(o);
  // Within the radius a cubic replaces the distance r = sqrt(o). It is R/3 at the point and meets
  // r with equal value and slope at r = R: for R = 3, r = 3 it gives 1 + (1/3 - 1/9) * 9 = 3.
  return p.R / 3.0 + (1.0 / p.R - std::sqrt(o) / (3.0 * p.dsq)) * o;
}

double vden_relative_density_at(int layer, double x, double y, double z) {
  if (!valid_layer(layer)) return 0.0;
  const VdenTable& t = vden_table();
  double nu = t.constant[layer - 1];
  // Switched-off points add nothing, whatever coefficient they still hold.
  vden_for_active(layer, [&](int i) { nu += t.coef[i] * vden_kernel(layer, x, y, z, t.x[i], t.y[i], t.z[i]); });
  return nu;
}

double vden_density_at(int layer, double x, double y, double z) {
  return (1.0 + vden_relative_density_at(layer, x, y, z)) * vden_reference_density(layer);
}

int vden_layer_active_points(int layer) {
  if (!valid_layer(layer)) return 0;
  int n = 0;
  vden_for_active(layer, [&](int) { ++n; });
  return n;
}

int vden_active_points() {
  int n = 0;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) n += vden_layer_active_points(layer);
  return n;
}

void vden_resolve_tolerance() {
  VdenTable& t = vden_table();
  // The scaled distance replaces the negative setting, so the conversion happens once and later
  // window changes do not alter it. This writes the table, so it belongs on the command thread.
  if (t.tolerance < 0.0) t.tolerance = plot_window_scaled(static_cast<float>(std::abs(t.tolerance)));
}

bool vden_is_duplicate(int layer, double x, double y, double z) {
  vden_resolve_tolerance();
  const VdenTable& t = vden_table();
  bool found = false;
  vden_for_active(layer, [&](int i) {
    const double dx = x - t.x[i], dy = y - t.y[i], dz = z - t.z[i];
    // The comparison is strict: a tolerance of zero finds no duplicate, even for coinciding
    // points. The visit cannot stop early, so the remaining points are still tested after a match.
    if (t.tolerance > std::sqrt(dx * dx + dy * dy + dz * dz)) found = true;
  });
  return found;
}

static_assert(kVdenCapacity == kVdenMaxPoints, "the density points' capacity is their table's");
