// AQUITARD: the command module of the aquitard zones and their data
// points, with the data-point line reader and the registration of data
// points by the varel subsystem.
#include <string>

#include "aquifer/aquifer.h"
#include "aquifer/aquitards.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/work_storage.h"
#include "framework/core_state.h"
#include "positions/model_origin.h"

namespace {

// Reads aquitard zones and their data points from command lines and starts the fit that uses them.
// The main loop takes one keyword at a time; a data-point keyword enters a loop of its own, which
// ends at the next command word and leaves that line to the main loop. Points read there go to the
// newest zone, so a polygon must come first. Layer, delta and suppress are kept between commands
// in g_atar. Points can also arrive by calls to aquitard_point_register, which keeps its progress
// in g_registration.
constexpr const char* kAtarTable =
    "RRES LRES POLY DELT HELP RETU RESE LAYE COMM FHEA DRAW TOP BOTT LKUP MRES MFHE SUPP SOLV $";
// The order must follow kAtarTable word for word, since a match is the word's place in the table;
// the assertion below compares only the counts.
enum AtarWord {
  kWRres = 1, kWLres, kWPoly, kWDelt, kWHelp, kWRetu, kWRese, kWLaye, kWComm, kWFhea, kWDraw, kWTop, kWBott,
  kWLkup, kWMres, kWMfhe, kWSupp, kWSolv
};
static_assert(cmd_keyword_count(kAtarTable) == kWSolv, "the keyword table and its words agree");
constexpr const char* kDrawKinds = "RRES LRES MRES FHEA MFHE OFF ON $";
// Kinds 1..5 each have a top and a bottom switch; OFF and ON follow.
enum DrawWord { kDrawOff = 6, kDrawOn };
static_assert(cmd_keyword_count(kDrawKinds) == kDrawOn && 2 * (kDrawOff - 1) == kAquitardDrawSwitches,
              "the keyword table and its words agree");
constexpr const char* kDrawSides = "TOP BOTT ALL $";
enum DrawSide { kSideTop = 1, kSideBottom, kSideAll };
static_assert(cmd_keyword_count(kDrawSides) == kSideAll, "the keyword table and its words agree");

// State of the module kept from one ATAR command to the next.
struct AtarModule {
  int layer = 1;
  // Shown in the prompts only; create_zone sets it.
  int level = 0;
  float delta = 0.0f;
  bool suppress = false;
} g_atar;

// Where the data of the current pass go.
struct Placement {
  const char* lres_name;
  // The place of LRES points; the other kinds are stored by side.
  int boundary;
  const char* side_name;
  int side;
};

// The registration of the varel subsystem's data points.
struct Registration {
  // Number of points stored before the sequence began; its fit starts at the next one.
  int start = 0;
  bool has_polygon = false;
  int polygon = 0;
  int zone = 0;
} g_registration;

constexpr const char* kMissing = "+++ ILLEGAL OR MISSING PARAMETERS IN AQUITARD +++";
constexpr const char* kIllegal = "+++ ILLEGAL COMMAND IN AQUITARD +++";

bool any_flag() { return module_any_flag(); }
bool blank_line() { return module_blank_line(); }
void report_flags() { module_report_flags(kMissing, kIllegal); }

Placement placement() {
  const int layer = g_atar.layer;
  Placement p{};
  // With LKUP on, layer 3 gives boundary 2. With it off, layer 3 gives boundary 3, or 2 when it is
  // the deepest layer allowed. Layer 1 with LKUP on has no lower number to take and gets 1.
  if (aquitard_lkup_flag()) {
    p.lres_name = "top";
    p.boundary = layer == 1 ? 1 : layer - 1;
  } else {
    p.lres_name = "bot";
    p.boundary = layer < aquifer_max_layers() ? layer : layer - 1;
  }
  p.side_name = aquitard_top_flag() ? "top" : "bot";
  p.side = aquitard_top_flag() ? 1 : 2;
  return p;
}

void banner() {
  msg_put(1, "\\\\\\  Module=AQUITARD ; Layer= " + fmt_i(g_atar.layer, 4) + "  Level= " + fmt_i(g_atar.level, 4) +
                 "      Routin" + "e:INPUT      ///");
  msg_put(2, "<RRESISTIVITY><LRESISTIVITY><FHEAD><MRES><MFHEAD><POLYGON>[/KEY]'<HELP>");
  msg_put(3, "<DELTA>(D)<LAYER>(NR)<TOP><BOTTOM><LKUP>(<ON>/<OFF>)<RETURN><RESET>");
  msg_put(4, "<DRAW>[<RRES>/<LRES>/<MRES>/<MFHEAD>/<FHEAD>/<ON>/<OFF>]");
  msg_put(5, "[<TOP>/<BOT>/<ALL>][<ON>/<OFF>]<SUPPRESS>(<ON>/<OFF>)<SOLVE>");
  msg_write(kMsgMessage, 5);
}

// DELT: the delta at token 2; an unreadable value leaves it.
void read_delta() {
  const float delta = cmd_token_real(2);
  if (!any_flag()) g_atar.delta = delta;
}

void refresh_front_end() {
  gui_refresh_atards();
  aquitard_set_layer(-1);
}

// Each refusal returns before aquitard_add_zone, so a failed POLY adds no zone and later points
// still go to the newest one there was.
void create_zone() {
  refresh_front_end();
  if (aquitard_zone_count() >= kAtarMaxZones) {
    g_atar.level = 4;
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF CONTOURS " + fmt_i(kAtarMaxZones, 4) + " EXCEEDED+++");
    return;
  }
  int polygon = 0;
  if (cmd_token_exists(2)) {
    g_atar.level = 4;
    bn_read_polygon_key(2, polygon);
    if (cmd_flags().illegal) {
      // The key is fetched through the file-name buffer to be quoted at its full width, which
      // replaces the name held there.
      cmd_get_filename(2);
      msg_text(kMsgError, "+++POLYGON WITH KEY " + std::string(cmd_file_name().text, kBnKeyWidth) + " NOT FOUND+++");
      return;
    }
  } else {
    g_atar.level = 2;
    bool abandoned = true;
    poly_input(2, 0, abandoned, polygon, kAtarMaxPolygonNodes);
    if (abandoned) return;
  }
  // Tested after both ways of getting a polygon, since one found by key may have more sides than
  // an aquitard zone takes.
  if (bn_vertex_count(polygon) > kAtarMaxPolygonNodes) {
    msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF SIDES, " + fmt_i(kAtarMaxPolygonNodes, 4) + " HAS BEEN EXCEEDED; THE " +
                            "ENTRY IS VOID+++");
    return;
  }
  aquitard_add_zone(g_atar.layer, polygon);
}

struct KindText {
  const char* routine;
  const char* form;
};

// The MRES and MFHE forms ask for a position alone, because their values follow as pairs in
// pair_loop. The default case serves kMfhe.
KindText kind_text(int kind) {
  switch (kind) {
    case kRres: return {"RESIST. FOR RESIS. ELMTS.///", "(X,Y,RESISTIVITY)[[LABEL]]<COMMAND>"};
    case kLres: return {"RESIST. FOR LEAKY ELMTS. ///", "(X,Y,RESISTIVITY)[[LABEL]]<COMMAND>"};
    case kMres: return {"RES.FOR MULTI-RES. ELMTS.///", "(X,Y)[[LABEL]]<COMMAND>"};
    case kFhea: return {"HEAD FOR RESIST. ELMTS.  ///", "(X,Y,HEAD)[[LABEL]]<COMMAND>"};
    default: return {"HEAD FOR MULTI-RES.ELMTS.///", "(X,Y)[[LABEL]]<COMMAND>"};
  }
}

// The data-point loop of a kind.  Returns true when it ended with a line
// that the main loop carries out at once.
bool data_point_loop(int kind) {
  while (true) {
    // Done on every pass, so that the point stored by the pass before reaches the front end ahead
    // of the next prompt.
    refresh_front_end();
    if (aquitard_no_zones()) {
      msg_text(kMsgError, "+++PLEASE ENTER A POLYGON FIRST, THEN RE-ISSUE THIS COMMAND+++");
      return false;
    }
    const Placement p = placement();
    const KindText text = kind_text(kind);
    msg_put(1, std::string("\\\\\\Module=AQUITARD ;") + (kind == kLres ? p.lres_name : p.side_name) + " Layer=" +
                   fmt_i(g_atar.layer, 2) + " Level=" + fmt_i(g_atar.level, 2) + " Routine: " + text.routine);
    msg_put(2, text.form);
    msg_write(kMsgMessage, 2);
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (blank_line()) {
      // A blank or comment line is no error here: its flag is taken back and the loop reads on,
      // unless the front end is ending the run.
      cmd_flags().no_command = false;
      if (gui_quit_requested()) return false;
      continue;
    }
    char first = ' ';
    cmd_get_letter(first, 1);
    if (str_is_letter(first)) {
      int word = 0;
      cmd_match_keyword(kAtarTable, 1, word);
      // DELT is the one command carried out inside the loop, so that delta can change from point
      // to point. Any other word, even one that matches nothing, goes back to the main loop, which
      // matches the same line again.
      if (!any_flag() && word == kWDelt) {
        read_delta();
        continue;
      }
      return true;
    }
    aquitard_point_input(kind, g_atar.layer, p.side, p.boundary, g_atar.delta);
  }
}

// The pair loop of an MRES or MFHE point: pairs until RETURN.
int pair_loop(int kind, int side, int layer, double* values, double* separating_heads, int room) {
  int n = 0;
  while (true) {
    // Flags raised by the previous line are reported here, so a pass that gives up with a flag set
    // needs no message of its own.
    report_flags();
    msg_put(1, std::string("\\\\\\Module=AQUITARD;") + (side == 1 ? "top" : "bot") + " Layer=" + fmt_i(layer, 2) +
                   " Level=" + fmt_i(3, 2) + " Routine: " +
                   (kind == kMres ? "MULTI-RESISTANCE INPUT   ///" : "MULTI-RESISTANCE HEAD INP///"));
    msg_put(2, kind == kMres ? "(RESISTIVITY,SEPARATING HEAD)[[LABEL]]<RETURN>" : "(HEAD,SEPARATING HEAD)[[LABEL]]<RETURN>");
    msg_write(kMsgMessage, 2);
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (blank_line()) {
      cmd_flags().no_command = false;
      if (gui_quit_requested()) return n;
      continue;
    }
    char first = ' ';
    cmd_get_letter(first, 1);
    if (str_is_letter(first)) {
      int word = 0;
      // The table holds RETU alone. Another word raises a flag and brings the prompt back, and the
      // pairs read so far stay.
      cmd_match_keyword("RETU $", 1, word);
      if (!any_flag()) return n;
      continue;
    }
    const double value = cmd_token_double(1);
    const double separating_head = cmd_token_double(2);
    if (any_flag()) continue;
    // Tested after the line is read, so that RETU still ends a full loop. With room for 2, a third
    // pair is dropped and n stays 2.
    if (n >= room) {
      msg_text(kMsgError, "+++NUMBER OF PAIRS EXCEEDS MAX. (" + fmt_i(kAtarPairSlots, 4) + "); LAST ENTRY VOID +++");
      continue;
    }
    values[n] = value;
    separating_heads[n] = separating_head;
    ++n;
  }
}

void report_draw_switches() {
  // The index is the switch number: two messages for each kind in the order of kDrawKinds, top
  // before bottom. A new kind needs its pair here and a higher count in the loops over 10.
  static const char* const kMessages[10] = {
      "DRAWING OF RRESISTIVITY POLYGONS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF RRESISTIVITY POLYGONS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF LRESISTIVITY POLYGONS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF LRESISTIVITY POLYGONS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF MULTI-RESISTIVITY POLYGONS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF MULTI-RESISTIVITY POLYGONS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF FIXED-HEAD POLYGONS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF FIXED-HEAD POLYGONS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF MULTI-RESISTIVITY POLYGONS FOR HEAD ON TOP ENABLED",
      "DRAWING OF MULTI-RESISTIVITY POLYGONS FOR HEAD ON BOTTOM ENABLED",
  };
  bool any = false;
  for (int s = 0; s < 10; ++s) {
    if (!aquitard_draw_switch(s)) continue;
    msg_text(kMsgMessage, kMessages[s]);
    any = true;
  }
  if (!any) msg_text(kMsgMessage, "DISPLAY OF AQUITARD POLYGONS DISABLED");
}

void draw_command() {
  // DRAW without a parameter changes nothing and only reports the switches.
  if (cmd_token_exists(2)) {
    int word = 0;
    cmd_match_keyword(kDrawKinds, 2, word);
    if (any_flag()) return;
    if (word == kDrawOff || word == kDrawOn) {
      for (int s = 0; s < kAquitardDrawSwitches; ++s) aquitard_draw_switch_set(s, word == kDrawOn);
    } else {
      int which = 0;
      cmd_match_keyword(kDrawSides, 3, which);
      if (any_flag()) return;
      int on_off = 0;
      const bool on = cmd_get_onoff(on_off, 4);
      if (!any_flag()) {
        // MRES is word 3, so its top is switch 4 and its bottom switch 5. TOP leaves 5 alone, BOTT
        // leaves 4 alone, and ALL sets both.
        const int top = 2 * (word - 1), bottom = top + 1;
        if (which != kSideBottom) aquitard_draw_switch_set(top, on);
        if (which != kSideTop) aquitard_draw_switch_set(bottom, on);
      }
    }
  }
  report_draw_switches();
}

void lkup_command() {
  if (cmd_token_exists(2)) {
    int word = 0;
    aquitard_lkup_set(cmd_get_onoff(word, 2));
  }
  msg_text(kMsgMessage, std::string(aquitard_lkup_flag() ? "LRESISTIVITY DATA WILL BE ENTERED AT THE UPPER BOUNDARY "
                                                         : "LRESISTIVITY DATA WILL BE ENTERED AT THE LOWER BOUNDARY ") +
                            "OF THE AQUIFER");
}

void change_layer() {
  int layer = 0;
  cmd_get_int(layer, 2);
  if (any_flag()) return;
  // The layer goes to the module and to the model's current layer alike, because the next ATAR
  // command starts from the current one.
  g_atar.layer = aquifer_check_layer(layer);
  aquifer_layer_set_current(g_atar.layer);
}

}  // namespace

void aquitard_point_input(int kind, int layer, int side, int boundary, double delta) {
  if (blank_line()) return;
  if (aquitard_data_count() >= kAtarMaxPoints) {
    msg_text(kMsgError, "+++NUMBER OF DATA POINTS EXCEEDS MAX. (" + fmt_i(kAtarMaxPoints, 4) + "); LAST ENTRY VOID +++");
    return;
  }
  // The number of the next token to read. Each reader moves it on, so the label is looked for
  // after the value, or directly after the position for the kinds that have pairs.
  int p = 1;
  PointDp position;
  cmd_next_position_dp(position, p);
  double value = 0.0;
  if (kind != kMres && kind != kMfhe) value = cmd_next_double(p);
  if (cmd_flags().missing || cmd_flags().illegal) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN AQUITARD+++");
    // The message has been given, so the flags are cleared before the caller reads on; nothing has
    // been stored.
    cmd_clear_flags();
    return;
  }
  bool found = false;
  char label[kLabelLength];
  int32_t packed[4] = {0x20202020, 0x20202020, 0x20202020, 0x20202020};
  // Must come before pair_loop, which tokenizes further lines in place of this one. Without a
  // label the preset words are stored.
  if (cmd_token_exists(p)) cmd_get_label(found, label, packed);
  // Static storage is shared by successive points: only the first npairs places belong to this
  // one, and those beyond may still hold pairs of an earlier point.
  static double values[kAtarPairSlots];
  static double separating_heads[kAtarPairSlots];
  int npairs = 0;
  if (kind == kMres || kind == kMfhe)
    npairs = pair_loop(kind, side, layer, values, separating_heads, aquitard_pair_room(kind));
  // Place has two meanings: a boundary number for LRES, and side 1 (top) or 2 (bottom) for the
  // other kinds.
  const int place = kind == kLres ? boundary : side;
  aquitard_store_point(kind, layer, place, aquitard_zone_count(), position, delta, value, values, separating_heads,
                       npairs, packed);
}

// A sequence opens with first, goes on point by point and closes with finish, which fits from the
// first point added: with 12 points stored before it, the fit starts at 13. A negative kind takes
// a point back instead, and then finish does nothing.
void aquitard_point_register(PointDp position, double value, int layer, int place, int polygon, int kind,
                             bool first, bool finish) {
  Registration& r = g_registration;
  // The sign only tells adding from taking back, so both signs must give the same store kind;
  // otherwise the drop would look under another kind than the one stored.
  const int store_kind = (kind == kAtarRegisterResistance || kind == -kAtarRegisterResistance) ? kRres : kLres;
  if (kind > 0) {
    if (finish) {
      // These calls bring no work arrays, unlike aquitard_input, so the fit borrows the core's
      // shared ones.
      CoreWork& work = core_work();
      aquitard_fit_driver(work.dwork, kMaxEquations, work.iwork, kIntWorkHalf, r.start + 1);
      refresh_front_end();
      return;
    }
    if (first) {
      r.start = aquitard_data_count();
      // Forgets the polygon of the sequence before, so that the first point opens a new zone even
      // on that same polygon.
      r.has_polygon = false;
    }
    // A zone lasts as long as the polygon stays the same: polygons 8, 8, 9, 8 open three zones.
    if (!r.has_polygon || polygon != r.polygon) {
      r.zone = aquitard_add_zone(layer, polygon);
      r.polygon = polygon;
      r.has_polygon = true;
    }
    // Kinds other than 2 and 4 only open the zone. Zone 0 means that none was added, and further
    // points on that polygon are passed over without another try.
    if (r.zone == 0 || (kind != 2 && kind != 4)) return;
    aquitard_store_point(store_kind, layer, place, r.zone, position, 0.0, value, nullptr, nullptr, 0, nullptr);
    return;
  }
  if (finish) return;
  if (kind != -2 && kind != -4) return;
  // Take back the newest point when it is the one this sequence added, and
  // its zone once the zone holds no point any more.
  aquitard_drop_last_point(store_kind, layer, place);
  const int g = aquitard_zone_count();
  if (g >= 1 && aquitard_zone_polygon(g) == polygon) aquitard_drop_last_zone();
}

void aquitard_input(double* dwork, int equations, int32_t* iwork, int half) {
  // The points numbered above this count are new; after a reset every
  // point entered is.
  int start_count = aquitard_data_count();
  // Each command starts on the model's current layer, not on the one the last ATAR command ended
  // with.
  g_atar.layer = layer_get_current();
  cmd_clear_flags();
  bool first_pass = true;
  bool pending = false;
  while (true) {
    // A pending line was read by a data-point loop and still stands in the tokens, so no new line
    // is read over it.
    if (!pending && !module_next_line("atard#", kMissing, kIllegal, banner, first_pass)) return;
    pending = false;
    int word = 0;
    cmd_match_keyword(kAtarTable, 1, word);
    if (any_flag()) continue;
    switch (word) {
      case kWRres: pending = data_point_loop(kRres); break;
      case kWLres: pending = data_point_loop(kLres); break;
      case kWFhea: pending = data_point_loop(kFhea); break;
      case kWMres: pending = data_point_loop(kMres); break;
      case kWMfhe: pending = data_point_loop(kMfhe); break;
      case kWPoly: create_zone(); break;
      case kWDelt: read_delta(); break;
      case kWHelp:
        cmd_put_file_name("TvAtIn.hlp");
        file_show_text(kPrefixHelp);
        break;
      case kWRetu:
        // With 12 points on entry and 15 now, the fit starts at point 13. If the count is
        // unchanged, RETU leaves without a fit.
        if (!g_atar.suppress && aquitard_data_count() != start_count)
          aquitard_fit_driver(dwork, equations, iwork, half, start_count + 1);
        return;
      case kWRese:
        if (cmd_confirm()) {
          aquitard_reset();
          start_count = 0;
        }
        break;
      case kWLaye: change_layer(); break;
      case kWComm: break;
      case kWDraw: draw_command(); break;
      case kWTop: aquitard_top_set(true); break;
      case kWBott: aquitard_top_set(false); break;
      case kWLkup: lkup_command(); break;
      case kWSupp: {
        int on_off = 0;
        g_atar.suppress = cmd_get_onoff(on_off, 2);
        break;
      }
      case kWSolv:
        // Starts at point 1, whatever was there on entry, and SUPPRESS does not hold it back. Like
        // RETU, it ends the module.
        aquitard_fit_driver(dwork, equations, iwork, half, 1);
        return;
      default: break;
    }
  }
}

void aquitard_module_reset() {
  g_atar = AtarModule{};
  g_registration = Registration{};
  // The switches are kept outside g_atar, so assigning a fresh AtarModule does not clear them.
  for (int s = 0; s < 10; ++s) aquitard_draw_switch_set(s, false);
}
