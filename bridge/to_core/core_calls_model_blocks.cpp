// Blocks of the desktop's model file that the core's tables alone can
// write: the double-root elements and the density settings.  Each block is
// written so that the file, run in a fresh session, leaves the tables as
// they stand: every setting that an element took at its entry is set again
// before that element, and the settings in force at the end after the
// elements.
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "aquifer/aquifer.h"
#include "bridge/core_calls.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/str_utils.h"
#include "density/density.h"
#include "density/density_table.h"
#include "droot/droot.h"
#include "model_text.h"
#include "positions/model_origin.h"

namespace {

// ---------------------------------------------------------------------------
// Double-root elements

bool delta_usable(float delta) { return delta > 0.0f && delta < 1.0f; }

// A DELT that gives `pole` at RAD `radius`, or 0 when none does: the
// single nearest to 1 - pole / radius and its neighbours.
float delta_for(float pole, float radius) {
  if (!(radius > 0.0f)) return 0.0f;
  const float guess = static_cast<float>(1.0 - static_cast<double>(pole) / radius);
  float candidate = guess;
  for (int step = 0; step < 3; ++step) candidate = std::nextafter(candidate, -1.0f);
  for (int step = 0; step < 7; ++step, candidate = std::nextafter(candidate, 2.0f))
    if (delta_usable(candidate) && droot_pole_radius(radius, candidate) == pole) return candidate;
  return 0.0f;
}

// The RAD and DELT to enter an element whose pole radius is `pole` with,
// given those in force: the ones in force when they give it; else DELT
// alone at the RAD in force, at the start's or at the final one; else RAD
// twice the pole radius at DELT 0.5, which gives it exactly.
void entry_settings(float pole, float final_radius, float& radius, float& delta) {
  if (droot_pole_radius(radius, delta) == pole) return;
  for (const float r : {radius, kDrootRadiusStart, final_radius}) {
    if (const float d = delta_for(pole, r); d != 0.0f) {
      radius = r;
      delta = d;
      return;
    }
  }
  radius = 2.0f * pole;
  delta = 0.5f;
}

void model_line(std::string_view head, double value) {
  const double numbers[1] = {value};
  gui_write_model_line(str_model_line(head, numbers));
}

}  // namespace

void core_droot_write_model() {
  const int count = droot_count();
  if (count == 0) return;
  constexpr const char* kKindWord[kDrootKinds + 1] = {"", "crack", "canal", "leak", "drain", "imperm"};
  gui_write_model_line("droot");
  // TOL acts on every element at the solve: the final one.
  model_line("  tol", droot_tol());
  float radius = kDrootRadiusStart, delta = kDrootDeltaStart;
  // The elements without poles first: POLE cannot set the number of poles
  // back to 0 without an error line.  The module's return sorts them by
  // layer and kind again, keeping their order within each group (so that
  // an element without poles entered after one with poles of its layer and
  // kind comes before it).  Each element with poles takes its CONT (POLE
  // checks its poles against the module's count of control points) and
  // its POLE; each takes the RAD and DELT that placed its poles.
  for (const bool poles : {false, true}) {
    for (int n = 1; n <= count; ++n) {
      const DrootElement& e = droot_element(n);
      if ((e.npole > 0) != poles) continue;
      gui_write_model_line("  layer " + std::to_string(e.layer));
      if (poles) {
        gui_write_model_line("  cont " + std::to_string(e.ncp));
        gui_write_model_line("  pole " + std::to_string(e.npole) + " " + std::to_string(e.order));
      }
      const float before_radius = radius, before_delta = delta;
      entry_settings(e.pole_radius, droot_radius(), radius, delta);
      if (radius != before_radius) model_line("  rad", radius);
      if (delta != before_delta) model_line("  delt", delta);
      gui_write_model_line(std::string("  ") + kKindWord[e.kind]);
      // The ends at map coordinates, with the digits the table keeps.
      const PointDp z1 = position_out(e.z1), z2 = position_out(e.z2);
      double numbers[7] = {z1.real(), z1.imag(), z2.real(), z2.imag()};
      std::size_t used = 4;
      switch (e.kind) {
        case kDrootCrack:
        case kDrootLeakyWall:
          numbers[used++] = e.kind == kDrootCrack ? e.transmissivity : e.resistance;
          numbers[used++] = e.width;
          numbers[used++] = e.porosity;
          break;
        case kDrootCanal: numbers[used++] = e.head; break;
        default: break;
      }
      const std::string_view label = str_trimmed(std::string_view(e.label, sizeof e.label));
      std::string tail = std::to_string(e.ncp);
      if (!label.empty() && label.front() == '[') tail += " " + str_label_written(label);
      gui_write_model_line(str_model_line("   ", std::span<const double>(numbers, used), tail));
    }
  }
  // RAD maps every element at the solve: the final one, after them.
  if (droot_radius() != radius) model_line("  rad", droot_radius());
  gui_write_model_line("  return");
}

void core_vden_write_text() {
  const VdenTable& t = vden_table();
  gui_write_model_line("vdens");
  // DBLE, ACCU, MAXI and the tolerances are read as doubles.
  gui_write_model_line("  dblepoint " + model_double_text(t.tolerance));
  if (t.accuracy != kVdenAccuracyStart) gui_write_model_line("  accuracy " + model_double_text(t.accuracy));
  if (t.max_iterations != kVdenIterationsStart) gui_write_model_line("  maxiter " + std::to_string(t.max_iterations));
  if (!t.kernel_linear) gui_write_model_line("  cubic");
  if (t.farfield) gui_write_model_line("  farcor on");
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    const int l = layer - 1;
    if (t.layer_count[l] == 0) continue;
    gui_write_model_line("  layer" + fmt_i(layer, 3));
    gui_write_model_line("  hscale " + model_double_text(t.hscale[l]));
    gui_write_model_line("  delta " + model_double_text(t.delta[l]));
  }
  gui_write_model_line("  return");
}
