// The varel control-point check: at the control point of every varel, the
// condition it stands for beside what the solved model gives there.
//
//   given strength     specified strength = leakage of the given varels
//   resistance         head difference across the boundary = c q
//   multi-resistance   the same with the aquitard's fitted head and
//                      resistance at the point
//   leaky              head below - head above = c (mean leakage)
//   storage            dh/dt = net extraction / specific yield
//
// With variable density in a layer, the heads are taken at the elevation of
// the boundary and the head difference is corrected by the weight of the
// water column between the elevations (DENSCOR).
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "aquifer/aquifer.h"
#include "aquifer/aquitards.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "check/varel_check.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "density/density.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "varel/varel.h"
#include "varel/varel_tables.h"
#include "wells/wells.h"

namespace {

struct VarelControlState {
  VarelCheckRange range;
  bool restricted = false;
} g_control;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string e12(double v) { return fmt_e(v, 12, 4, 1); }
std::string d13(double v) { return fmt_d(v, 13, 5, 1); }

std::string label_of(int v) { return check_label(std::string_view(vt().label[v], 16)); }

const char* boundary_word(int b) { return b == 1 ? "top   " : "bottom"; }

// A condition row: left = right when the condition holds.
void compare(double left, double right) { check_error_note(kCheckVarels, left, right); }

// Whether list position p of a block is checked.
bool selected(int p) {
  return !g_control.restricted || (p >= g_control.range.first && p <= g_control.range.last);
}

// The parameter-estimation points of contour c: expected against computed
// head.  Entries and layers outside their tables are skipped.
void estimation_points(int c, bool leaky) {
  const VarelTables& t = vt();
  const int n = std::min(t.contour_pa_count[c], kVarelPaCapacity);
  for (int i = 1; i <= n; ++i) {
    const int e = t.jmlpaptr[c][i];
    if (e < 1 || e > t.pa_total) continue;
    const PointDp z = t.pa_point[e];
    const int layer = t.pa_layer[e];
    const double computed = layer >= 1 && layer <= kVarelLayers ? field_head_dp(layer, z) : 0.0;
    msg_put(1, std::string(leaky ? "LEAKAGE PARAMETER ESTIMATION POINT AT " : "RESISTIVITY PARAMETER ESTIMATION POINT AT ") +
                   d13(map_x(z.real())) + d13(map_y(z.imag())));
    msg_put(2, "IN LAYER " + fmt_i(layer, 4));
    msg_put(3, "EXPECTED HEAD= " + d13(t.pa_value[e]) + " COMPUTED HEAD= " + d13(computed));
    msg_write(kMsgOutput, 3);
  }
}

// Lists contour c's estimation points once per block; true when c has
// them (its varels then give no row).
bool estimation_contour(int c, int& last_listed, bool leaky) {
  if (!vt().extra_term_flag[c]) return false;
  if (c != last_listed) {
    estimation_points(c, leaky);
    last_listed = c;
  }
  return true;
}

void heading(const std::string& first, bool density) {
  msg_put(1, first);
  msg_put(2, density ? "   XCONTROL     YCONTROL FIDIFDENSCOR  LEAK*RESIS   LEAK"
                     : "   XCONTROL     YCONTROL     FIDIF     LEAK*RESIS   LEAK");
  msg_write(kMsgOutput, 2);
}

void resistance_row(float x, float y, float fidif, float resist_leak, float leak, int v) {
  msg_text(kMsgOutput, e12(map_x(x)) + e12(map_y(y)) + e13(fidif) + e13(resist_leak) + e13(leak) + " " + label_of(v));
  compare(fidif, resist_leak);
}

// The elevation of boundary b (1 top, 2 base) of the layer at z.
double boundary_elevation(int layer, PointDp z, int b) {
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(layer, z, k, thickness, base, porosity);
  return b == 1 ? base + thickness : base;
}

// The head at the control point for the resistance kinds: at the elevation
// of the boundary with density, with the density correction.
void boundary_head(int layer, int b, int v, PointDp z, bool density, double& head, double& denscor) {
  denscor = 0.0;
  if (!density) {
    head = field_head_dp(layer, z);
    return;
  }
  const double elevation = boundary_elevation(layer, z, b);
  head = field_head_at_elevation_dp(layer, z, elevation);
  denscor = varel_thickness_get(v) * 0.5 * vden_relative_density_at(layer, z.real(), z.imag(), elevation);
}

void given_part(int layers) {
  const VarelTables& t = vt();
  for (int L = 1; L <= layers; ++L) {
    if (g_control.restricted && L != g_control.range.layer) continue;
    for (int B = 1; B <= 2; ++B) {
      if (g_control.restricted && (g_control.range.kind != 1 || B != g_control.range.boundary)) continue;
      const int n = t.given_count[L][B];
      if (n == 0) continue;
      msg_put(1, std::string("GIVEN ELEMENTS ") + " LAYER= " + fmt_i(L, 4) + " BOUNDARY= " + boundary_word(B));
      msg_put(2, "   XCONTROL     YCONTROL    GIVEN STR.  COMPUTED STR.");
      msg_write(kMsgOutput, 2);
      for (int p = 1; p <= n; ++p) {
        if (!selected(p)) continue;
        const int v = t.jmlptrs[L][B][p];
        const PointDp z = varel_point_get(v);
        const float given = static_cast<float>(varel_given_strength_get(v));
        const float computed = static_cast<float>(varel_leakage_given(L, L + B - 1, z, 0.0));
        msg_text(kMsgOutput, e13(static_cast<float>(map_x(z.real()))) + e13(static_cast<float>(map_y(z.imag()))) + e13(given) +
                                 e13(computed));
        compare(given, computed);
      }
    }
  }
}

void resistance_part(int layers) {
  const VarelTables& t = vt();
  for (int L = 1; L <= layers; ++L) {
    if (g_control.restricted && L != g_control.range.layer) continue;
    const bool density = vden_layer_on(L);
    for (int B = 1; B <= 2; ++B) {
      if (g_control.restricted && (g_control.range.kind != 2 || B != g_control.range.boundary)) continue;
      const int n = t.resist_count[L][B];
      if (n == 0) continue;
      heading(std::string("RESISTIVITY ELEMENTS WITH GIVEN HEAD ") + " LAYER= " + fmt_i(L, 4) + " BOUNDARY= " +
                  boundary_word(B),
              density);
      int last_listed = 0;
      for (int p = 1; p <= n; ++p) {
        if (!selected(p)) continue;
        const int v = t.jmlptrr[L][B][p];
        if (estimation_contour(t.jmlcont[v], last_listed, false)) continue;
        const PointDp z = varel_point_get(v);
        double head = 0.0, denscor = 0.0;
        boundary_head(L, B, v, z, density, head, denscor);
        const float h = static_cast<float>(head), given = static_cast<float>(varel_head_get(v, 1));
        const float fidif = B == 1 ? h - given : given - h;
        const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
        const float leak = field_leakage_sp(L, L + B - 1, zs, 0.0f);
        const float resistance = static_cast<float>(varel_resistance_get(v, 1));
        resistance_row(zs.real(), zs.imag(), fidif - static_cast<float>(denscor), resistance * leak, leak, v);
      }
    }
  }
}

void multi_resistance_part(int layers) {
  const VarelTables& t = vt();
  for (int L = 1; L <= layers; ++L) {
    if (g_control.restricted && L != g_control.range.layer) continue;
    const bool density = vden_layer_on(L);
    for (int B = 1; B <= 2; ++B) {
      if (g_control.restricted && (g_control.range.kind != 3 || B != g_control.range.boundary)) continue;
      const int n = t.mresist_count[L][B];
      if (n == 0) continue;
      heading(std::string("MULTI-RESISTANCE ELEMENTS WITH GIVEN HEAD ") + " LAYER= " + fmt_i(L, 4) +
                  " BOUNDARY= " + boundary_word(B),
              density);
      for (int p = 1; p <= n; ++p) {
        if (!selected(p)) continue;
        const int v = t.jmlptrmr[L][B][p];
        const PointDp z = varel_point_get(v);
        double head = 0.0, denscor = 0.0;
        boundary_head(L, B, v, z, density, head, denscor);
        const double leak = field_leakage_dp(L, L + B - 1, z, 0.0);
        const double fitted_head = aquitard_mhead(L, L + B - 1, z);
        const double fitted_resistance = aquitard_mresistance(L, L + B - 1, z);
        const double fidif = B == 1 ? head - fitted_head : fitted_head - head;
        resistance_row(static_cast<float>(z.real()), static_cast<float>(z.imag()),
                       static_cast<float>(fidif - denscor), static_cast<float>(fitted_resistance * leak),
                       static_cast<float>(leak), v);
      }
    }
  }
}

void leaky_part(int layers) {
  const VarelTables& t = vt();
  for (int l = 2; l <= layers; ++l) {
    const int s = l - 1;
    if (s > kVarelSeparations) break;
    if (g_control.restricted && (g_control.range.kind != 4 || s != g_control.range.boundary)) continue;
    const int n = t.leaky_count[s];
    if (n == 0) continue;
    const bool upper_density = vden_layer_on(l - 1), lower_density = vden_layer_on(l);
    const bool density = upper_density || lower_density;
    heading("LEAKY ELEMENTS:  LAYER= " + fmt_i(l - 1, 4) + " BOUNDARY= " + "bottom", density);
    int last_listed = 0;
    for (int p = 1; p <= n; ++p) {
      if (!selected(p)) continue;
      const int v = t.jmlptrl[s][p];
      if (estimation_contour(t.jmlcont[v], last_listed, true)) continue;
      const PointDp z = varel_point_get(v);
      const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
      float upper = 0.0f, lower = 0.0f, denscor = 0.0f;
      if (density) {
        const double zb = boundary_elevation(l - 1, z, 2), zt = boundary_elevation(l, z, 1);
        upper = static_cast<float>(upper_density ? field_head_at_elevation_dp(l - 1, z, zb) : field_head_dp(l - 1, z));
        lower = static_cast<float>(lower_density ? field_head_at_elevation_dp(l, z, zt) : field_head_dp(l, z));
        denscor = static_cast<float>((zb - zt) * 0.5 *
                                     (vden_relative_density_at(l - 1, z.real(), z.imag(), zb) +
                                      vden_relative_density_at(l, z.real(), z.imag(), zt)));
      } else {
        upper = field_head_sp(l - 1, zs);
        lower = field_head_sp(l, zs);
      }
      const float leak = 0.5f * (field_leakage_sp(l - 1, l, zs, 0.0f) + field_leakage_sp(l, l, zs, 0.0f));
      const float resistance = static_cast<float>(varel_resistance_get(v, 1));
      resistance_row(zs.real(), zs.imag(), lower - upper - denscor, resistance * leak, leak, v);
    }
  }
}

// The storage part, two passes.  Step W reads the tables at W and W - 1:
// pass 1 only from W = 1 on, so nothing before step 0 is read; a step or
// record beyond the tables gives an empty line.  The head table holds at
// entry w the head at the end of step w (entry 0 the head the series
// starts from), so the head at the start of step W is entry W - 1; the
// rate of change over the step then stands beside the net extraction over
// the mean specific yield, which the solve makes equal.
void transient_part(int layers) {
  const VarelTables& t = vt();
  const int W = time_get_step();
  const double dt = time_get_step_length(), time = time_get_current();
  for (int pass = 1; pass <= 2; ++pass) {
    for (int L = 1; L <= layers; ++L) {
      if (g_control.restricted && (L != g_control.range.layer || g_control.range.kind != 6 ||
                                   g_control.range.boundary != 1))
        continue;
      if (vden_layer_on(L)) return;
      msg_put(1, "TRANSIENT ELEMENTS:  LAYER= " + fmt_i(L, 4));
      msg_put(2, pass == 1 ? "   XCONTROL     YCONTROL     DFI/DT   EXTRACTION/SPYIELD"
                           : "   XCONTROL     YCONTROL   G.EXTR.RATE SPECIFIC YIELD");
      msg_write(kMsgOutput, 2);
      int last_listed = 0;
      for (int j = 1; j <= t.storage_count[L]; ++j) {
        if (!selected(j)) continue;
        const int v = t.storage_list[L][j], X = t.storage_record[L][j];
        const bool estimation = estimation_contour(t.jmlcont[v], last_listed, false);
        const bool in_tables = X >= 1 && X <= kVarelRecordCapacity && W >= 0 && W <= kVarelStepCapacity;
        const PointDp z = varel_point_get(v);
        std::string row;
        if (pass == 1 && W > 0 && !estimation && in_tables && dt != 0.0) {
          const double dfidt = (field_head_dp(L, z) - t.storage_head[W - 1][X]) / dt;
          const double P = well_transient_rate(L, z, time - 0.5 * dt);
          const double extraction = ((t.storage_flux[W][X] + t.storage_flux[W - 1][X] - t.storage_rate[W][X] -
                                      t.storage_rate[W - 1][X] + P + P) *
                                     0.5) /
                                    ((t.storage_yield[W - 1][X] + t.storage_yield[W][X]) * 0.5);
          row = e13(map_x(z.real())) + e13(map_y(z.imag())) + e13(dfidt) + e13(extraction) + " " + label_of(v);
          compare(dfidt, extraction);
        } else if (pass == 2 && in_tables) {
          row = e13(map_x(z.real())) + e13(map_y(z.imag())) + e13(t.storage_rate[W][X]) + e13(t.storage_yield[W][X]) + " " +
                label_of(v);
        }
        msg_text(kMsgOutput, row);
      }
    }
  }
}

}  // namespace

VarelCheckRange& varel_check_range() { return g_control.range; }

void check_varel_control_reset() { g_control = VarelControlState{}; }

void check_varel_control(int& mode, int&, double&) {
  if (mode == 0) g_control.restricted = false;
  if (mode == 2) g_control.restricted = true;
  check_error_clear(kCheckVarels);
  if (vt().count == 0) return;
  msg_text(kMsgOutput, "CONTROL POINTS FOR VAREL ELEMENTS");
  const int layers = std::min(aquifer_layer_count(), kVarelLayers);
  given_part(layers);
  resistance_part(layers);
  multi_resistance_part(layers);
  leaky_part(layers);
  transient_part(layers);
}

void varel_check_control_entry(int& mode, int& unused, float& unused_real) {
  double widened = unused_real;
  check_varel_control(mode, unused, widened);
}

void check_varel_control_sweep(int& mode) {
  int cell = 0;
  float real = 0.0f;
  varel_check_control_entry(mode, cell, real);
}
