// AQUIFER: the command module of the layers, their default properties,
// the property zones, the measured heads and the zone-boundary doublets.
#include <cstring>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "positions/model_origin.h"

namespace {

constexpr const char* kAquiferTable =
    "LAYE POLY BASE PERM THIC PORO HELP RETU RESE SYSB GLOB MHEA DELT SOLV COMM ORDE OVER AUTO $";
enum AquiferWord {
  kLaye = 1, kPoly, kBase_, kPerm, kThic, kPoro, kHelp, kRetu, kRese, kSysb, kGlob, kMhea, kDelt, kSolv,
  kComm, kOrde, kOver, kAuto
};
static_assert(cmd_keyword_count(kAquiferTable) == kAuto, "the keyword table and its words agree");

// State of the module kept from one AQUI command to the next.
struct AquiferModule {
  double delta = 0.0;
  double sysbase = 0.0;
  bool sysbase_on = false;
  bool fit_pending = false;
  int order = 0;
  int overspec = 0;
} g_module;

constexpr const char* kMissing = "+++ ILLEGAL OR MISSING PARAMETERS IN AQUIFER +++";
constexpr const char* kIllegal = "+++ ILLEGAL COMMAND IN AQUIFER +++";

bool any_flag() { return module_any_flag(); }

void banner() {
  msg_put(1, "\\\\\\  MODULE=AQUIFER; LAYER=" + fmt_i(aquifer_get_layer(), 4) + "    LEVEL=1    ROUTINE=" +
                 "INPUT             ///");
  msg_put(2, "<LAYER>(NUMBER)<POLYGON>(KEY)<PERMEABILITY>(X,Y,K)<THICKNESS>(X,Y,H)");
  msg_put(3, "<BASE>(X,Y,B)<SYSBASE>(ELEVATION)<POROSITY>(X,Y,N)<MHEAD><DELTA><HELP>");
  msg_put(4, "<ORDER>(N)<OVERSPEC>(N)<AUTO>(<ON>/<OFF>)<SOLVE>(<ON>/<OFF>)<RESET><RETURN>");
  msg_write(kMsgMessage, 4);
}

void change_layer() {
  int layer = 0;
  cmd_get_int(layer, 2);
  if (any_flag()) return;
  layer = aquifer_check_layer(layer);
  aquifer_set_layer(layer);
  aquifer_layer_set_current(layer);
}

// RESE: the zones and their entries go and the layers take their reset
// values, but the layers that the families' tables use stay in use
// (Family::deepest_layer): a solution file carries the layers in use
// alone, so that an element or a layer's data below them would be lost or
// make the file one that READ refuses.  The current layer stays among the
// layers in use.  The automatic doublets go with the zones they stood on
// (RETU would remake them from none): they keep no layer in use.  The
// measured heads stay: they stand on polygons or layers, not on zones.
void reset_zones() {
  zone_reset_keeping_measured_heads();
  family_zones_changed();
  const int deepest = family_deepest_layer();
  if (deepest > aquifer_layer_count()) {
    aquifer_check_layer(deepest);
    msg_put(1, "+++ELEMENTS STAND IN LAYERS UP TO " + fmt_i(deepest, 4) + ": THESE LAYERS STAY IN USE,");
    msg_put(2, "WITH THE DEFAULT PROPERTIES+++");
    msg_write(kMsgError, 2);
  }
  const int in_use = aquifer_layer_count();
  if (layer_get_current() > in_use) aquifer_layer_set_current(in_use);
  aquifer_set_layer(layer_get_current());
}

void undo_selection() { zone_set_selection_count(zone_selection_count() - 1); }

void select_polygon() {
  if (zone_count() >= kAquiferMaxZones) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF CONTOURS " + fmt_i(kAquiferMaxZones, 4) + " EXCEEDED+++");
    return;
  }
  zone_set_selection_count(zone_selection_count() + 1);
  int polygon = 0;
  if (!cmd_token_exists(2)) {
    bool abandoned = true;
    poly_input(2, -1, abandoned, polygon, kAquiferMaxSides);
    if (abandoned) {
      undo_selection();
      return;
    }
  } else {
    bn_read_polygon_key(2, polygon);
    if (cmd_flags().illegal && polygon != 0) {
      std::string key(cmd_token(2).substr(0, kBnKeyWidth));
      key.resize(kBnKeyWidth, ' ');
      msg_text(kMsgError, "+++POLYGON WITH KEY " + key + " NOT FOUND+++");
      undo_selection();
      cmd_flags().missing = true;
      return;
    }
  }
  if (bn_vertex_count(polygon) > kAquiferMaxSides) {
    zone_refuse_sides();
    undo_selection();
    return;
  }
  zone_set_current_polygon(polygon);
}

// BASE, PERM, THIC, PORO: a layer default without a polygon, an entry of
// the selected polygon's zone otherwise.
void property_entry(int kind) {
  const int layer = aquifer_get_layer();
  if (zone_current_polygon() == 0) {
    const double value = cmd_token_double(2);
    if (any_flag()) return;
    aquifer_set_layer_default(kind, layer, value);
    return;
  }
  PointDp point;
  cmd_get_position_keep(point, 2);
  const double value = cmd_token_double(4);
  if (any_flag()) return;
  aquifer_add_entry(kind, layer, zone_current_polygon(), value, point);
}

// ORDE or OVER: the integer read goes to the front end; a line whose
// integer is missing or unreadable is refused and leaves the setting in
// force (the value last given would be 0 in a session that never gave one,
// and RETU would make every zone's doublets of order 1).
void setting(int& last, void (*put)(int)) {
  const int value = cmd_token_int(2);
  if (any_flag()) return;
  last = value;
  put(value);
}

// One measured-head point line of the current command line into group g.
bool store_point(int g, double delta) {
  int p = 1;
  PointDp z;
  cmd_next_position_dp(z, p);
  const double head = cmd_next_double(p);
  if (cmd_flags().missing || cmd_flags().illegal) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN AQUIFER+++");
    cmd_clear_flags();
    return false;
  }
  bool found = false;
  char label[kLabelLength];
  int32_t packed[4];
  if (cmd_token_exists(p)) cmd_get_label(found, label, packed);
  return mhead_add_point(g, z, head, delta, found ? label : nullptr) > 0;
}

// MHEA: a group of measured-head points.  Returns true when the loop ended
// with a command line that the main loop handles at once.
bool measured_heads() {
  if (zone_no_selection()) {
    msg_text(kMsgError, "+++PLEASE ENTER A POLYGON FIRST, THEN RE-ISSUE THIS COMMAND+++");
    return false;
  }
  const int g = mhead_group_open(zone_current_polygon(), aquifer_get_layer());
  if (g == 0) return false;
  while (true) {
    msg_put(1, "\\\\\\  Module=AQUIFER; Layer=" + fmt_i(aquifer_get_layer(), 4) + "    Level=1    Routine=" +
                   "measured head     ///");
    msg_put(2, "(X,Y,HEAD)[DELTA][[LABEL]]<COMMAND>");
    msg_write(kMsgMessage, 2);
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (module_blank_line()) {
      // A blank or comment line: nothing to store, unless the front end is
      // ending the run.
      cmd_flags().no_command = false;
      g_module.fit_pending = true;
      if (gui_quit_requested()) return false;
      continue;
    }
    char first = ' ';
    cmd_get_letter(first, 1);
    if (cmd_flags().illegal) return false;
    if (str_is_letter(first)) {
      int word = 0;
      cmd_match_keyword(kAquiferTable, 1, word);
      if (!any_flag() && word == kDelt) {
        const double delta = cmd_token_double(2);
        if (!any_flag()) g_module.delta = delta;
        cmd_clear_flags();
        continue;
      }
      if (mhead_group_points(g) == 0) {
        msg_text(kMsgError, "+++NO POINTS WERE ENTERED, PROCESSING ABORTED+++");
        mhead_group_drop_last();
      }
      return true;
    }
    store_point(g, g_module.delta);
    g_module.fit_pending = true;
  }
}

// RETU: false when a negative separating boundary keeps the module open.
bool finish_input(double* dwork, int nmax) {
  bool error = false;
  aquifer_check_boundaries(g_module.sysbase_on, g_module.sysbase, error);
  if (error) return false;
  if (g_module.fit_pending) aquifer_fit_call(dwork, nmax);
  return true;
}

}  // namespace

void aquifer_input(double* dwork, int matrix_side, int32_t*, int) {
  cmd_clear_flags();
  aquifer_set_layer(layer_get_current());
  bool first_pass = true;
  bool pending = false;
  while (true) {
    if (!pending && !module_next_line("aqui#", kMissing, kIllegal, banner, first_pass)) return;
    pending = false;
    int word = 0;
    cmd_match_keyword(kAquiferTable, 1, word);
    if (any_flag()) continue;
    switch (word) {
      case kLaye: change_layer(); break;
      case kPoly: select_polygon(); break;
      case kBase_: property_entry(kBase); break;
      case kPerm: property_entry(kConductivity); break;
      case kThic: property_entry(kThickness); break;
      case kPoro: property_entry(kPorosity); break;
      case kHelp:
        cmd_put_file_name("TvAqIn.hlp");
        file_show_text(kPrefixHelp);
        break;
      case kRetu:
        if (finish_input(dwork, matrix_side)) return;
        break;
      case kRese:
        if (cmd_confirm()) reset_zones();
        break;
      case kSysb: {
        const double elevation = cmd_token_double(2);
        if (any_flag()) break;
        g_module.sysbase = elevation;
        g_module.sysbase_on = true;
        break;
      }
      case kGlob: zone_set_current_polygon(0); break;
      case kMhea: pending = measured_heads(); break;
      case kDelt: {
        const double delta = cmd_token_double(2);
        if (!any_flag()) g_module.delta = delta;
        break;
      }
      case kSolv: {
        int on_off = 0;
        const bool on = cmd_get_onoff(on_off, 2);
        if (!any_flag()) mhead_solve_set(on);
        break;
      }
      case kComm: break;
      case kOrde: setting(g_module.order, gui_set_aquifer_order); break;
      case kOver: setting(g_module.overspec, gui_set_aquifer_overspec); break;
      case kAuto: {
        int on_off = 0;
        const bool on = cmd_get_onoff(on_off, 2);
        if (!any_flag()) gui_set_aquifer_auto(on);
        break;
      }
      default: break;
    }
  }
}

void aquifer_module_reset() {
  g_module = AquiferModule{};
  aquifer_set_layer(1);
  mhead_solve_set(true);
}
