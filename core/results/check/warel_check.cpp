// WARE in CHECK: the well-area element check.  Lists the well-area
// elements that a well generated, with their boundary, omega, coefficient
// and leakage, and summarises the capacities, the counts and the defaults
// of the well-area element input.  EXAC enters the Bessel-well check.
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "check/warel_check.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

constexpr CheckModuleText kText = {"check#warel#", "+++ILLEGAL OR MISSING PARAMETERS IN WELL AREA-ELEMENT CHECK+++",
                                   "+++ILLEGAL COMMAND IN WELL AREA-ELEMENT CHECK++", "TvWaChck.hlp", nullptr,
                                   "SUMM TOL EXAC"};
constexpr const char* kTable = "SUMM WELL HELP LAYE TOL EXAC RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum Word { kSumm = 1, kWell, kHelp, kLaye, kTol, kExac, kRetu };

// Shared by every nesting level.
struct WarelCheck {
  int layer = 1;  // set on every entry
  PointDp point;
  double tolerance = 0.1;
  double cumulative_leakage = 0.0;
} g_warel;

std::string d13(double v) { return fmt_d(v, 13, 5, 1); }

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_warel.layer, 4) + " Level=2 Routine= Well Area Element Check///");
  msg_put(2, "<SUMMARY><WELL>(X,Y)<HELP><LAYER>(NR)<TOL>(DELTA)<EXACT><RETURN>");
  msg_write(kMsgMessage, 2);
}

// What the cut-off leaves of the heads of the well at `well` in each of its
// layers, said where it exceeds the single precision of the head there.
// `heading`, when not empty, goes before the first line.
void cutoff_lines(PointDp well, double radius, const std::string& heading = std::string()) {
  const WarelTables& t = warel_tables_view();
  bool said = false;
  for (int L = 1; L <= std::min(aquifer_layer_count(), kWarelLayers); ++L) {
    const double error = warel_cutoff_head_error(L, well);
    const double head = field_head_dp(L, well + PointDp(radius, 0.0));
    const double single = std::ldexp(std::max(1.0, std::isfinite(head) ? std::fabs(head) : 1.0), -23);
    if (!(error > single)) continue;
    if (!said && !heading.empty()) msg_text(kMsgOutput, heading);
    msg_text(kMsgOutput, "CUT-OFF R0=" + d13(t.shape.cutoff) + " SHIFTS THE HEADS OF LAYER" + fmt_i(L, 4) +
                             " BY UP TO" + d13(error));
    said = true;
  }
}

void summary() {
  const WarelTables& t = warel_tables_view();
  msg_put(1, "WELL-AREA ELEMENT SUMMARY: ");
  msg_put(2, "MAXIMUM NUMBER OF ELEMENTS                  = " + fmt_i(kWarelMax, 6));
  msg_put(3, "MAXIMUM NUMBER OF SIDES PER POLYGON BOUNDARY= " + fmt_i(kWarelMaxVertices, 6));
  msg_put(4, "MAXIMUM TOTAL NUMBER OF SIDES PER LAYER     = " + fmt_i(kWarelSidesPerLayer, 6));
  msg_put(5, "MAXIMUM ORDER OF APPROXIMATING POLYNOMIAL   = " + fmt_i(kWarelMaxTerms, 6));
  msg_put(6, "MAXIMUM ORDER OF THE FAR-FIELD EXPANSION    = " + fmt_i(kWarelMaxFarTerms, 6));
  msg_write(kMsgOutput, 6);
  msg_text(kMsgOutput, "THE TOTAL NUMBER OF WELL-AREA ELEMENTS IS: " + fmt_i(t.len, 6));
  for (int L = 1; L <= std::min(aquifer_layer_count(), kWarelLayers); ++L)
    msg_text(kMsgOutput,
             "THE TOTAL NUMBER OF SIDES IN LAYER " + fmt_i(L, 4) + " IS " + fmt_i(t.side_count[L], 6));
  msg_text(kMsgOutput, "DEFAULT VALUES:");
  msg_text(kMsgOutput, "R0= " + d13(t.shape.cutoff) + " POWER M =" + fmt_i(t.shape.m, 6) + " POWER N =" +
                           fmt_i(t.shape.n, 6));
  msg_text(kMsgOutput, "ORDER= " + fmt_i(t.terms, 4) + " TERMS IN FAR-FIELD= " + fmt_i(t.far_terms, 4));
  msg_text(kMsgOutput, "OVERSPECIFICATION FACTOR= " + d13(t.overspec) + " FAR-FIELD RADIUS= " + d13(t.far_radius));
  // Each well once, at its first warel.
  for (int k = 1; k <= t.len; ++k) {
    bool first = true;
    for (int j = 1; j < k && first; ++j) first = t.center[j] != t.center[k];
    if (!first) continue;
    const PointDp z = t.center[k];
    cutoff_lines(z, t.radius[k], "THE WELL AT" + d13(map_x(z.real())) + d13(map_y(z.imag())) + ":");
  }
}

// The warels of the well at the point: those of the module layer whose
// well lies closer than the tolerance.  A heading starts at each new well
// position, and the cumulative leakage with it.
void well() {
  cmd_get_query_point_dp(g_warel.point, 2);
  const WarelTables& t = warel_tables_view();
  PointDp previous(1.0e50, 1.0e50);
  double previous_radius = 0.0;
  bool listed = false;
  for (int k = 1; k <= t.len; ++k) {
    if (t.layer[k] != g_warel.layer || !(std::abs(g_warel.point - t.center[k]) < g_warel.tolerance)) continue;
    if (t.center[k] != previous) {
      // The cut-off's shift of the heads closes the block of each well.
      if (listed) cutoff_lines(previous, previous_radius);
      msg_put(1, "The following warels were generated by the well of discharge");
      msg_put(2, d13(t.discharge[k]) + " located at " + d13(map_x(t.center[k].real())) + d13(map_y(t.center[k].imag())));
      msg_write(kMsgOutput, 2);
      g_warel.cumulative_leakage = 0.0;
    }
    const double leakage = t.strength_2pi[k];
    msg_text(kMsgOutput, "boundary nr " + fmt_i(t.boundary[k], 4) + " omega= " + d13(t.omega[k]) + ", lambda= " +
                             d13(1.0 / t.omega[k]));
    msg_text(kMsgOutput, "coefficient= " + d13(t.strength[k]) + " total leakage (+up)= " + d13(leakage));
    char key[32];
    bn_polygon_key(32, key, t.polygon[k]);
    msg_text(kMsgOutput, "bounding polygon is " + fmt_i(t.polygon[k], 6) + " key is " + std::string(key, 32));
    g_warel.cumulative_leakage += t.boundary[k] <= t.layer[k] ? -leakage : leakage;
    msg_text(kMsgOutput, "cumulative leakage " + d13(g_warel.cumulative_leakage));
    previous = t.center[k];
    previous_radius = t.radius[k];
    listed = true;
  }
  if (!listed) msg_text(kMsgOutput, "no WARELS found for this well, reset tolerance");
  if (listed) cutoff_lines(previous, previous_radius);
}

bool run(int word) {
  switch (word) {
    case kSumm: summary(); break;
    case kWell: well(); break;
    case kHelp: check_help(kText.help_file); break;
    case kLaye: {
      const int n = cmd_token_int(2);
      if (!check_read_failed()) g_warel.layer = aquifer_check_layer(n);
      break;
    }
    case kTol: cmd_get_double(g_warel.tolerance, 2); break;
    case kExac:
      if (check_level() >= kCheckWarelMaxLevel) {
        cmd_flags().illegal = true;
        break;
      }
      check_bessel();
      break;
    default: return false;  // RETU
  }
  return true;
}

}  // namespace

void check_warel_reset() {
  g_warel = WarelCheck{};
  check_bessel_reset();
}

void check_warel() {
  g_warel.layer = layer_get_current();
  check_module_loop(kText, nullptr, kTable, banner, run);
}
