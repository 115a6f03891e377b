// Reference-point tables and the REFERENCE command module.
#include "given/reference.h"

#include <cmath>
#include <limits>

#include "aquifer/aquifer.h"
#include "aquifer/mheads.h"
#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/table_check.h"
#include "framework/capacities.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

constexpr int kLayers = kModelMaxLayers;

struct ReferenceTables {
  float head[kLayers + 1] = {};
  PointSp z[kLayers + 1] = {};
  double constant[kLayers + 1] = {};
  // A point entered while the model origin was provisional (or none was
  // fixed): held at map coordinates in double precision and counted from
  // the origin in force wherever it is read, so that an origin the model's
  // elements choose later takes it along.
  bool pending[kLayers + 1] = {};
  PointDp map[kLayers + 1] = {};
} g_ref;

struct ReferenceModule {
  int layer = 1;
} g_module;

bool valid(int layer) { return layer >= 1 && layer <= kLayers; }

// The point of a layer 1..6 counted from the origin in force.
PointSp point_of(int layer) {
  if (!g_ref.pending[layer]) return g_ref.z[layer];
  const PointDp z = position_query(g_ref.map[layer]);
  return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag()));
}

void banner() {
  msg_put(1, "\\\\\\  Module=REFERENCE;      Layer=  " + fmt_i(g_module.layer, 4) +
                 "  Level=1    Routine=INPUT        ///");
  msg_put(2, "(XREF,YREF,HEADREF)<HELP><LAYER>(I)");
  msg_write(kMsgMessage, 2);
}

// A reference-point line: the point and head of the module layer; the next
// layer becomes the module layer, so that consecutive lines fill
// consecutive layers.
void enter_point() {
  PointDp map;
  cmd_get_xy(map, 1);
  const float head = cmd_token_real(3);
  if (module_parameter_failed()) return;
  if (!position_within_limit(map)) {
    cmd_flags().illegal = true;
    module_parameter_failed();
    return;
  }
  if (g_module.layer > aquifer_layer_count()) g_module.layer = aquifer_check_layer(g_module.layer);
  if (!ref_point_enter_map(g_module.layer, map, head)) {
    cmd_flags().illegal = true;
    module_parameter_failed();
    return;
  }
  aquifer_changed_set(true);
  if (g_module.layer < kLayers) g_module.layer = aquifer_clamp_layer(g_module.layer + 1);
}

}  // namespace

PointDp ref_layer_constant(int layer) { return PointDp(ref_constant_get(layer), 0.0); }

void ref_tables_check(TableCheck& c) {
  for (int l = 1; l <= kLayers; ++l)
    if (!c.rule(table_finite(g_ref.head[l]) && table_finite(point_of(l)) && table_finite(g_ref.constant[l]), "head", l,
                "a finite point, head and constant"))
      return;
}

void ref_reset() {
  if (par_write_refused(__func__)) return;
  g_ref = ReferenceTables{};
  aquifer_changed_set(true);
}

float ref_head_get(int layer) { return valid(layer) ? g_ref.head[layer] : 0.0f; }
double ref_head_get_r8(int layer) { return ref_head_get(layer); }
PointSp ref_point(int layer) { return valid(layer) ? point_of(layer) : PointSp(); }
double ref_constant_get(int layer) { return valid(layer) ? g_ref.constant[layer] : 0.0; }

void ref_constant_set(int layer, double constant) {
  if (par_write_refused(__func__)) return;
  if (valid(layer)) g_ref.constant[layer] = constant;
}

void ref_point_set(int layer, PointSp point, float head) {
  if (par_write_refused(__func__)) return;
  if (!valid(layer)) return;
  g_ref.z[layer] = point;
  g_ref.head[layer] = head;
  g_ref.constant[layer] = 0.0;
  g_ref.pending[layer] = false;
}

void ref_point_enter(int layer, PointSp point, float head) {
  if (par_write_refused(__func__)) return;
  if (!valid(layer)) return;
  if (g_ref.constant[layer] != 0.0) solve_mark_unsolved(kUnsolvedReference);
  ref_point_set(layer, point, head);
  solve_mark_changed();
  // The constant set to 0 is fixed again from the new reference head before
  // the next solve's passes: they would otherwise linearise their
  // conditions about potentials off by the whole constant (a doublet's rows
  // with both sides dry there made the system singular).
  solve_restart();
}

bool ref_point_enter_map(int layer, PointDp map, float head) {
  if (par_write_refused(__func__)) return false;
  bool held = false;
  const PointSp z = ref_point_from_map(map, head, held);
  if (!held) return false;
  ref_point_enter(layer, z, head);
  if (valid(layer) && model_origin_provisional() && z != PointSp()) {
    g_ref.pending[layer] = true;
    g_ref.map[layer] = map;
  }
  return true;
}

void ref_constants_meet_reference() {
  constexpr double kRoundings = 64.0;
  constexpr double kSingle = std::numeric_limits<float>::epsilon();
  if (par_write_refused(__func__)) return;
  for (int layer = 1; layer <= aquifer_layer_count() && layer <= kLayers; ++layer) {
    // The point as the solve's reference row takes it, and the sums of the
    // row (every element directly, as a solve runs).
    const PointDp z(point_of(layer));
    const double held = g_ref.constant[layer];
    const double others = field_omega_direct_dp(layer, z).real() - held;
    const double potential = zone_potential_of_head(layer, g_ref.head[layer], z);
    const double constant = potential - others;
    // The strengths' rounding moves the sum by a few roundings of single
    // precision of its terms; a larger move is no rounding.
    const double scale = std::fmax(std::fabs(held), std::fmax(std::fabs(others), std::fabs(potential)));
    if (std::isfinite(constant) && std::fabs(constant - held) <= kRoundings * kSingle * scale)
      g_ref.constant[layer] = constant;
  }
}

// The data of a layer for which none was entered are those of the reset:
// the point (0,0) and the head 0.  The solution holds the layer's head
// there all the same, since every layer in use has its reference row.
void ref_report_missing(int layers) {
  for (int layer = 1; layer <= layers && layer <= kLayers; ++layer) {
    if (point_of(layer) != PointSp() || g_ref.head[layer] != 0.0f) continue;
    const PointDp origin = model_origin();
    if (origin == PointDp()) {
      msg_text(kMsgMessage, "+++LAYER " + fmt_i(layer, 4) + " HAS NO REFERENCE POINT; ITS HEAD IS HELD AT 0 AT (0,0)+++");
      continue;
    }
    msg_put(1, "+++LAYER " + fmt_i(layer, 4) + " HAS NO REFERENCE POINT; ITS HEAD IS HELD AT 0 AT");
    msg_put(2, "THE MODEL ORIGIN (" + fmt_e(origin.real(), 13, 5, 1) + "," + fmt_e(origin.imag(), 13, 5, 1) + ")+++");
    msg_write(kMsgMessage, 2);
  }
}

PointSp ref_point_from_map(PointDp map, float head, bool& held) {
  held = true;
  if (map == PointDp() && head == 0.0f) return PointSp();
  return position_in_provisional(map, held);
}

PointDp ref_point_to_map(PointSp point, float head) {
  if (point == PointSp() && head == 0.0f) return PointDp();
  return position_out(point);
}

void ref_point_get(int layer, PointSp& point, float& head) {
  point = ref_point(layer);
  head = ref_head_get(layer);
}

void reference_input(bool& hand_back) {
  hand_back = false;
  module_enter(g_module.layer);
  bool first_pass = true;
  while (module_next_line("reference#", "REFERENCE", banner, first_pass)) {
    if (cmd_flags().no_command) continue;
    char first = ' ';
    cmd_get_letter(first, 1);
    if (!str_is_letter(first)) {
      enter_point();
      continue;
    }
    int word = 0;
    cmd_match_keyword("LAYE RETU $", 1, word);
    if (cmd_flags().no_command) continue;
    if (cmd_flags().illegal) {
      // Any other command belongs to the top level.
      cmd_flags().illegal = false;
      hand_back = true;
      return;
    }
    if (word == 2) return;
    module_set_layer(g_module.layer);
  }
}

void ref_module_reset() {
  if (par_write_refused(__func__)) return;
  g_module = ReferenceModule{};
}

void ref_point_put_front(int layer, double head, PointDp point) {
  if (par_write_refused(__func__)) return;
  ref_point_enter(layer, PointSp(static_cast<float>(point.real()), static_cast<float>(point.imag())),
                  static_cast<float>(head));
}

void ref_point_get_front(int layer, double& head, PointDp& point) {
  PointSp z;
  float h = 0.0f;
  ref_point_get(layer, z, h);
  head = h;
  point = PointDp(z.real(), z.imag());
}

void ref_zone_constants_take() {
  // The constants solved from here count from the origin in force: the
  // next element keeps it (model_origin_settle).
  model_origin_settle();
  zone_constants_from_heads([](int layer) { return static_cast<double>(ref_head_get(layer)); });
}
