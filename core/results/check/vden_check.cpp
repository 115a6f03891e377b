// VDEN in CHECK: the variable-density check.  The fitted density against
// the measured one at the data points of a layer, head and discharge
// potential converted into each other with the density correction, the
// three-dimensional specific discharge at a point, the elevation at which a
// streamline continues across a zone boundary, and a summary per layer.
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "density/density.h"
#include "density/density_table.h"
#include "framework/core_state.h"
#include "positions/model_origin.h"

namespace {

constexpr CheckModuleText kText = {"check#vdens#", "+++ILLEGAL OR MISSING PARAMETERS IN VARDENS-CHECK+++",
                                   "+++ILLEGAL COMMAND IN VARDENS-CHECK++", "TvVqChck.hlp", nullptr,
                                   "SUMM POTH HTPO SJUM"};
constexpr const char* kTable = "SUMM LAYE RANG CONT POTH HTPO SDIS SJUM HELP RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum Word { kSumm = 1, kLaye, kRang, kCont, kPoth, kHtpo, kSdis, kSjum, kHelp, kRetu };

struct VdenCheck {
  int layer = 1;
  int first = 1, last = 1;
  bool range_set = false;
  double x = 0.0, y = 0.0, z = 0.0;  // the last point
  double potential = 0.0, head = 0.0;
} g_vden;

std::string d13(double v) { return fmt_d(v, 13, 5, 1); }
std::string e13(double v) { return fmt_e(v, 13, 5, 1); }

// The number of points in the list of a layer (switched-off ones too).
int listed_points(int layer) { return layer >= 1 && layer <= kVdenLayers ? vden_table().layer_count[layer - 1] : 0; }

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_vden.layer, 4) + "   Level=2    Routine=VARDENS CHECK     ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<RANGE>(DATAPT1,DATAPT2)<CONTROL><RETURN>");
  msg_put(3, "<HELP><HTPO>(X,Y,Z,HEAD)<POTH>(X,Y,Z,POTENTIAL)");
  msg_write(kMsgMessage, 3);
}

void summary() {
  const VdenTable& t = vden_table();
  const int active = vden_active_points();
  msg_put(1, "TOTAL   NUMBER OF DATA POINTS                : " + fmt_i(active, 6));
  msg_put(2, "MAXIMUM NUMBER OF DATA POINTS                : " + fmt_i(kVdenMaxPoints + active - t.count, 6));
  msg_write(kMsgOutput, 2);
  for (int l = 1; l <= std::min(aquifer_layer_count(), kVdenLayers); ++l) {
    msg_put(1, "LAYER NUMBER                             : " + std::string(3, ' ') + fmt_i(l, 3));
    msg_put(2, "SCALE FACTOR OF HORIZONTAL COORDINATES   : " + std::string(3, ' ') +
                   e13(static_cast<float>(t.hscale[l - 1])));
    msg_put(3, "DELTA                                    : " + std::string(3, ' ') +
                   e13(static_cast<float>(t.delta[l - 1])));
    msg_put(4, "NUMBER OF DATA POINTS                    : " + fmt_i(vden_layer_active_points(l), 6));
    msg_write(kMsgOutput, 4);
  }
}

void layer_command() {
  const int n = cmd_token_int(2);
  if (check_read_failed()) return;
  g_vden.layer = aquifer_layer_set_current(aquifer_check_layer(n));
}

void range_command() {
  int value = g_vden.first;
  cmd_get_int(value, 2);
  if (!cmd_flags().missing) g_vden.first = value;
  if (check_read_failed()) return;
  value = g_vden.last;
  cmd_get_int(value, 3);
  if (!cmd_flags().missing) g_vden.last = value;
  if (check_read_failed()) return;
  g_vden.first = std::max(g_vden.first, 1);  // list positions start at 1
  const int n = listed_points(g_vden.layer);
  if (g_vden.first > n) {
    msg_text(kMsgError, "+++STARTING ADDRESS (=" + fmt_i(g_vden.first, 4) + ") OUT OF RANGE; THERE ARE " +
                            fmt_i(n, 4) + " MEASUREMENTS+++");
    g_vden.first = n;
    if (n == 0) {
      g_vden.range_set = false;
      return;
    }
  }
  if (g_vden.last > n) {
    msg_text(kMsgError, "+++END ADDRESS (=" + fmt_i(g_vden.last, 4) + " OUT OF RANGE; THERE ARE " + fmt_i(n, 4) +
                            " MEASUREMENTS+++");
    g_vden.last = n;
  }
  g_vden.range_set = true;
}

void control() {
  const VdenTable& t = vden_table();
  const int L = g_vden.layer, n = listed_points(L);
  int first = g_vden.first, last = g_vden.last;
  if (!g_vden.range_set) {
    if (n == 0) {
      msg_text(kMsgError, "+++THERE ARE NO MEASUREMENTS IN LAYER " + fmt_i(L, 4) + " +++");
      return;
    }
    first = 1;
    last = n;
  }
  msg_put(1, "VARDENS-CONTROL:");
  msg_put(2, "     X            Y            Z           DENSITY  MEASURED DENS.");
  msg_write(kMsgOutput, 2);
  // A range set in another layer ends at this layer's points.
  for (int p = std::max(first, 1); p <= std::min(last, n); ++p) {
    const int i = t.layer_list[L - 1][p - 1] - 1;
    if (i < 0 || i >= t.count || t.off[i]) continue;
    g_vden.x = t.x[i];
    g_vden.y = t.y[i];
    g_vden.z = t.z[i];
    msg_text(kMsgOutput, d13(map_x(t.x[i])) + d13(map_y(t.y[i])) + d13(t.z[i]) + d13(vden_density_at(L, t.x[i], t.y[i], t.z[i])) +
                             d13(t.density[i]));
  }
}

// Reads X, Y, Z (and with `value` the fourth number) as the readers do:
// a missing number keeps the stored one, an unreadable one and every later
// one become 0.  Answers the layer that holds the point, 0 when the point
// lies in no layer (above the system, below its base or in a separating
// boundary), where nothing is evaluated: the missing-parameter line
// reports it.
int point_layer(double* value) {
  double x = map_x(g_vden.x), y = map_y(g_vden.y);
  cmd_get_double(x, 2);
  cmd_get_double(y, 3);
  const PointDp point = position_query(PointDp(x, y));
  g_vden.x = point.real();
  g_vden.y = point.imag();
  cmd_get_double(g_vden.z, 4);
  if (value != nullptr) cmd_get_double(*value, 5);
  const int layer = aquifer_layer_of_elevation(static_cast<float>(g_vden.x), static_cast<float>(g_vden.y),
                                               static_cast<float>(g_vden.z));
  if (layer < 1 || layer > std::min(aquifer_layer_count(), kVdenLayers)) {
    cmd_flags().missing = true;
    return 0;
  }
  return layer;
}

void zone(int layer, double& k, double& thickness, double& base) {
  double porosity = 0.0;
  zone_properties(layer, PointDp(g_vden.x, g_vden.y), k, thickness, base, porosity);
}

std::string layer_line(const char* head, int layer, bool double_xy) {
  const auto sp = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  const double x = map_x(double_xy ? g_vden.x : sp(g_vden.x)), y = map_y(double_xy ? g_vden.y : sp(g_vden.y));
  return head + fmt_i(layer, 4) + "  " + d13(x) + d13(y) + d13(sp(g_vden.z));
}

// POTH (to_head) and HTPO: the head of a potential or the potential of a
// head at the point, with the zone properties there.
void convert(bool to_head) {
  const int layer = point_layer(to_head ? &g_vden.potential : &g_vden.head);
  if (layer == 0) return;
  double k = 0.0, thickness = 0.0, base = 0.0;
  zone(layer, k, thickness, base);
  if (to_head)
    g_vden.head = vden_head_of_potential(layer, g_vden.x, g_vden.y, g_vden.z, g_vden.potential, k, thickness, base);
  else
    g_vden.potential = vden_potential_of_head(layer, g_vden.x, g_vden.y, g_vden.z, g_vden.head, k, thickness, base);
  // POTH shows X and Y as single-precision copies, HTPO as read.
  msg_put(1, layer_line("LAYER, X,Y,Z        : ", layer, !to_head));
  msg_put(2, "HEAD    , POTENTIAL : " + std::string(6, ' ') + d13(g_vden.head) + d13(g_vden.potential));
  msg_write(kMsgOutput, 2);
}

void specific_discharge() {
  const int layer = point_layer(nullptr);
  if (layer == 0) return;
  double qx = 0.0, qy = 0.0, qz = 0.0;
  vden_discharge_3d(layer, g_vden.x, g_vden.y, g_vden.z, qx, qy, qz);
  msg_put(1, "LAYER, X ,Y ,Z      : " + fmt_i(layer, 4) + "  " + d13(map_x(g_vden.x)) + d13(map_y(g_vden.y)) + d13(g_vden.z));
  msg_put(2, "       QX,QY,QZ     : " + std::string(4, ' ') + d13(qx) + d13(qy) + d13(qz));
  msg_write(kMsgOutput, 2);
}

void streamline_jump() {
  float v[10];
  for (int i = 0; i < 10; ++i) v[i] = cmd_token_real(i + 2);
  if (check_read_failed()) return;
  const PointDp point = position_query(PointDp(cmd_token_double(2), cmd_token_double(3)));
  const float x = static_cast<float>(point.real()), y = static_cast<float>(point.imag()), zin = v[2], angle = v[3];
  const float kin = v[4], bin = v[5], tin = v[6], kout = v[7], bout = v[8], tout = v[9];
  const float a = angle * 3.1415927f / 180.0f;
  float zout = 0.0f;
  bool turn_back = false, no_root = false;
  vden_streamline_jump_sp(g_vden.layer, x, y, zin, x, y, zout, std::cos(a), std::sin(a), bin, bout, tin - bin,
                          tout - bout, kin, kout, turn_back, no_root);
  if (turn_back) msg_text(kMsgOutput, " STREAMLINE TURNS BACK ON ITSELF ");
  if (no_root) msg_text(kMsgOutput, " COULD NOT FIND A ROOT; STREAMLINE TERMINATES ");
  msg_put(1, "X,Y,ZIN,ZOUT           : " + e13(map_x(x)) + e13(map_y(y)) + e13(zin) + e13(zout));
  msg_put(2, "KAPPAIN ,BASEIN ,TOPIN : " + e13(kin) + e13(bin) + e13(tin));
  msg_put(3, "KAPPAOUT,BASEOUT,TOPOUT: " + e13(kout) + e13(bout) + e13(tout));
  msg_write(kMsgOutput, 3);
}

bool run(int word) {
  switch (word) {
    case kSumm: summary(); break;
    case kLaye: layer_command(); break;
    case kRang: range_command(); break;
    case kCont: control(); break;
    case kPoth: convert(true); break;
    case kHtpo: convert(false); break;
    case kSdis: specific_discharge(); break;
    case kSjum: streamline_jump(); break;
    case kHelp: check_help(kText.help_file); break;
    default: return false;  // RETU
  }
  return true;
}

}  // namespace

void check_vden_reset() { g_vden = VdenCheck{}; }

void check_vden() {
  g_vden.layer = layer_get_current();
  check_module_loop(kText, nullptr, kTable, banner, run);
}
