// The density section: the whole density table, fitted coefficients
// included, so that a model read back needs no new fit.  It is the last
// section of the solution file and the whole of a VDEN density data file.
// 340 + 76 n bytes for n points.
//
// Reading goes into an image of the table that replaces the table only
// when the whole section was read and the image holds the table's
// invariants (density.h): n at most 1000, every list entry a point number
// 1..n, and reference densities above 0 (they divide every relative
// density).
#include "command/table_check.h"
#include "density/density.h"
#include "density/density_table.h"
#include "framework/section_io.h"

namespace {

VdenTable& image() {
  static VdenTable* table = new VdenTable();
  return *table;
}

// The rules of density.h, of the table and of a solution file's alike.
bool consistent(const VdenTable& t, TableCheck& c) {
  if (!c.rule(table_count_fits(t.count, kVdenMaxPoints), "count", t.count, "within the table")) return false;
  for (int i = 0; i < t.count; ++i)
    if (!c.rule(table_finite(t.x[i]) && table_finite(t.y[i]) && table_finite(t.z[i]) && table_finite(t.density[i]) &&
                    table_finite(t.relative[i]) && table_finite(t.coef[i]),
                "density", i + 1, "a finite point, density and coefficient"))
      return false;
  bool listed[kVdenMaxPoints + 1] = {};
  for (int l = 0; l < kVdenLayers; ++l) {
    const int n = t.layer_count[l];
    if (!c.rule(n >= 0 && n <= t.count, "layer_count", l + 1, "a count within the point count")) return false;
    int previous = 0;
    for (int k = 0; k < n; ++k) {
      const int i = t.layer_list[l][k];
      if (!c.rule(i > previous && i <= t.count && !listed[i], "layer_list", l + 1, k + 1,
                  "a stored point of one layer, in order of entry"))
        return false;
      listed[i] = true;
      previous = i;
    }
    if (!c.rule(t.ref_density[l] > 0.0 && std::isfinite(t.ref_density[l]), "ref_density", l + 1, "positive") ||
        !c.rule(table_finite(t.hscale_sq[l]) && table_finite(t.delta_sq[l]) && table_finite(t.constant[l]),
                "hscale_sq", l + 1, "finite kernel parameters"))
      return false;
  }
  return true;
}

// The section's items into the table; entries beyond n keep their values.
void commit(const VdenTable& from, VdenTable& to) {
  const int n = from.count;
  to.count = n;
  for (int l = 0; l < kVdenLayers; ++l) {
    to.layer_count[l] = from.layer_count[l];
    for (int k = 0; k < n; ++k) to.layer_list[l][k] = from.layer_list[l][k];
    to.ref_density[l] = from.ref_density[l];
    to.hscale[l] = from.hscale[l];
    to.hscale_sq[l] = from.hscale_sq[l];
    to.delta[l] = from.delta[l];
    to.delta_sq[l] = from.delta_sq[l];
    to.constant[l] = from.constant[l];
  }
  for (int i = 0; i < n; ++i) {
    to.off[i] = from.off[i];
    to.density[i] = from.density[i];
    to.relative[i] = from.relative[i];
    to.x[i] = from.x[i];
    to.y[i] = from.y[i];
    to.z[i] = from.z[i];
    to.coef[i] = from.coef[i];
  }
  to.kernel_linear = from.kernel_linear;
  to.max_iterations = from.max_iterations;
  to.accuracy = from.accuracy;
  to.tolerance = from.tolerance;
}

}  // namespace

void vden_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  VdenTable& live = vden_table();
  VdenTable& t = s.reading() ? image() : live;
  s.i4("count", t.count);
  if (!section_count_ok_std(s, t.count, kVdenMaxPoints, "+++NUMBER OF DENSITY POINTS READ FROM RESTART FILE IS ", 5,
                            kIoRefused))
    return;
  const int n = t.count;
  s.i4s("layer_count", t.layer_count, kVdenLayers);
  s.l4s("off", t.off, n);
  for (auto& list : t.layer_list) s.i4s("list", list, n);
  s.l4("kernel_linear", t.kernel_linear);
  s.r8s("ref_density", t.ref_density, kVdenLayers);
  s.r8s("density", t.density, n);
  s.r8s("relative", t.relative, n);
  s.r8s("x", t.x, n);
  s.r8s("y", t.y, n);
  s.r8s("z", t.z, n);
  s.r8s("coef", t.coef, n);
  s.r8s("hscale", t.hscale, kVdenLayers);
  s.r8s("hscale_sq", t.hscale_sq, kVdenLayers);
  s.r8s("delta", t.delta, kVdenLayers);
  s.r8s("delta_sq", t.delta_sq, kVdenLayers);
  s.r8s("constant", t.constant, kVdenLayers);
  s.i4("max_iterations", t.max_iterations);
  s.r8("accuracy", t.accuracy);
  s.r8("tolerance", t.tolerance);
  if (!s.ok()) return;
  if (s.reading()) {
    TableCheck check;
    if (!consistent(t, check)) {
      section_inconsistent(s, "VARDENS");
      return;
    }
    commit(t, live);
  }
  // Variable density is on in the layers that hold points, and only
  // there: a layer of the model before the read that had points is not.
  if (s.reading())
    for (int l = 0; l < kVdenLayers; ++l) live.layer_active[l] = live.layer_count[l] > 0;
}

void vden_tables_check(TableCheck& check) { consistent(vden_table(), check); }
