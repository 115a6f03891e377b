// POLYGON: the command module that enters polygons into the polygon store,
// selects one for the calling module and answers questions about them.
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
#include "framework/family.h"
#include "positions/model_origin.h"

namespace {

// Runs the POLYGON command loop: it takes a line, matches its first word against the keyword table
// and hands it to a helper, until RETU or the end of input. The helpers share the command reader's
// current line and its missing and illegal flags, so a token has to be read before its flags are
// tested. Nodes of a new polygon are gathered locally and reach the polygon store only when the
// list is complete. The caller gets its answer through `abandoned` and `polygon`.
constexpr const char* kPolyTable = "INPU SELE HELP DRAW COMM AREA XYAV RETU RESE TNOD TSID TOL $";
// Each word is the position of its keyword in the table, counted from 1. The assertion below
// compares just the number of entries, so a new keyword must be put at the same place in both.
enum PolyWord { kInpu = 1, kSele, kHelp, kDraw, kComm, kArea, kXyav, kRetu, kRese, kTnod, kTsid, kTol };
static_assert(cmd_keyword_count(kPolyTable) == kTol, "the keyword table and its words agree");

// Lives across calls of the module, unlike PolyCall, which starts afresh with each one.
struct PolyModule {
  bool draw_switch = false;
} g_poly;

// What one call of the module has done so far.
struct PolyCall {
  bool entered = false;   // a polygon was stored
  bool selected = false;  // SELE was used
};

constexpr const char* kMissing = "+++ILLEGAL OR MISSING PARAMETERS IN POLYGON+++";
constexpr const char* kIllegal = "+++ILLEGAL COMMAND IN POLYGON+++";

void report_flags() { module_report_flags(kMissing, kIllegal); }

void write_lines(int kind, const std::string& first, const std::string& second) {
  msg_put(1, first);
  msg_put(2, second);
  msg_write(kind, 2);
}

void banner(int level) {
  msg_put(1, "\\\\\\  Module=POLYGON           Level=" + fmt_i(level, 4) + "          Routine:" +
                 "INPUT             ///");
  msg_put(2, "<INPUT>(KEY)<SELECT>[+/-NR]<DRAW>(<ON>/<OFF>)<AREA>(POLYG.NR.)");
  msg_put(3, "<XYAVERAGE>(POLYG.NR)<HELP><COMMAND><RETURN><TNODE>(R)<TSIDE>(R)<TOL>(R)");
  msg_write(kMsgMessage, 3);
}

// Checks the key of INPU; false (with its message) when it is refused.
bool accept_key(std::string& key) {
  cmd_get_filename(2);
  if (cmd_flags().missing) return false;
  const FileNameBuffer& name = cmd_file_name();
  // Cuts the name to its trimmed length, so trailing padding does not count towards the width
  // limit.
  key.assign(name.text, str_trim_len(kFileNameLength, name.text));
  if (key.size() > static_cast<size_t>(kBnKeyWidth)) {
    msg_text(kMsgError, "+++MAXIMUM LENGTH OF KEY IS " + fmt_i(kBnKeyWidth, 5) + " CHARACTERS; ENTRY TRUNCATED+++");
    // A shortened key is still accepted and goes through the remaining tests in that form; two
    // long keys that agree in their first kBnKeyWidth characters therefore collide.
    key.resize(kBnKeyWidth);
  }
  if (str_is_number_char(key[0])) {
    msg_text(kMsgError, "+++THE FIRST CHARACTER OF A KEY MUST NOT BE A NUMBER, PLEASE RE-ENTER+++");
    return false;
  }
  // The copy serves the comparison alone: "arel" is refused as well, while an accepted key keeps
  // the case it came in.
  std::string upper = key;
  for (char& c : upper) c = str_to_upper(c);
  if (upper == "AREL") {
    msg_text(kMsgError, "+++THE POLYGON KEY \"AREL\" IS RESERVED FOR AREA-SINKS, PLEASE RE-ENTER+++");
    return false;
  }
  const int existing = bn_find_key(key);
  if (existing > 0) {
    write_lines(kMsgError, "+++THE KEY " + fmt_a(key, kBnKeyWidth) + " IS A DUPLICATE; ",
                "IT MATCHES WITH POLYGON NR " + fmt_i(existing, 8) + "+++");
    return false;
  }
  cmd_flags().illegal = false;
  // Both capacity tests run before any node is asked for, so the user does not type a list that
  // cannot be stored.
  if (bn_polygon_count() >= kBnMaxPolygons) {
    write_lines(kMsgError, "+++YOU WILL EXCEEED THE MAXIMUM NUMBER, = " + fmt_i(kBnMaxPolygons, 4) + " OF POLYGONS STORED;",
                "THE FINAL ENTRY IS VOID+++");
    return false;
  }
  if (bn_point_total() >= kBnMaxPoints) {
    write_lines(kMsgError, "+++YOU ARE ABOUT TO EXCEED THE MAXIMUM ALLOWABLE TOTAL NUMBER OF SIDES",
                "IN POLYGON; THE LAST ENTRY IS VOID+++");
    return false;
  }
  return true;
}

// INPU: the node list of a new polygon.  Returns true when the list ended
// with a command line that must be looked up at once.
bool input_polygon(int max_sides, bool& abandoned, PolyCall& call) {
  std::string key;
  if (!accept_key(key)) return false;
  // A limit of 0, a negative one, or one not below kBnMaxVertices means the full capacity; 10
  // stops the list after ten nodes, provided kBnMaxVertices is larger.
  const int limit = (max_sides > 0 && max_sides < kBnMaxVertices) ? max_sides : kBnMaxVertices;
  // Held here until the list ends, so every early return leaves the polygon store untouched.
  PointDp nodes[kBnMaxVertices];
  char labels[kBnMaxVertices][kBnLabelWidth];
  int n = 0;
  bool pending = false;
  while (true) {
    // Runs at the top of the pass so that flags left by a rejected node line are dealt with before
    // the next prompt.
    report_flags();
    msg_text(kMsgMessage, "(X,Y)[[LABEL]]<COMMAND>");
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (module_blank_line()) {
      // A blank or comment line asks again, unless the front end is ending
      // the run.
      cmd_flags().no_command = false;
      if (!gui_quit_requested()) continue;
      // Leaves the loop, not the function: if the run ends after three or more nodes, the polygon
      // is still stored.
      break;
    }
    char first = ' ';
    cmd_get_letter(first, 1);
    if (str_is_letter(first)) {
      // The line is a command, not a node. It stays tokenized, and poly_input matches it without
      // reading another.
      pending = true;
      break;
    }
    PointDp z;
    cmd_get_position_dp(z, 1);
    if (cmd_flags().missing || cmd_flags().illegal) continue;
    if (n >= limit) {
      write_lines(kMsgError, "+++THE NUMBER OF SIDES SPECIFIED EXCEEDS THE MAXIMUM OF " + fmt_i(limit, 4),
                  "THE POLYGON WILL NOT BE STORED+++");
      // Drops all nodes entered so far and returns to the command loop, which then reads a new
      // line.
      return false;
    }
    // The nodes gathered here are not in the store's total yet, so they are added to it.
    if (bn_point_total() + n >= kBnMaxPoints) {
      write_lines(kMsgError, "+++YOU ARE ABOUT TO EXCEED THE MAXIMUM ALLOWABLE TOTAL NUMBER OF SIDES",
                  "IN POLYGON; THE LAST ENTRY IS VOID+++");
      return false;
    }
    // Compares with the last two nodes, since going back to the one before last would fold the
    // side onto itself. With four nodes entered, a repeat of node 3 matches nodes[n - 2] and is
    // reported as 3.
    if (n >= 2 && (z == nodes[n - 1] || z == nodes[n - 2])) {
      const int same = z == nodes[n - 1] ? n : n - 1;
      write_lines(kMsgError,
                  "+++LAST NODE ENTERED, AT " + fmt_d(map_x(z.real()), 13, 5, 1) + fmt_d(map_y(z.imag()), 13, 5, 1) +
                      " COINCIDES ",
                  "   WITH NODE NUMBER " + fmt_i(same, 6) + "; PLEASE RE-ENTER+++");
      continue;
    }
    bool found = false;
    char label[kLabelLength];
    int32_t packed[4];
    cmd_get_label(found, label, packed);
    if (found)
      std::memcpy(labels[n], label, kBnLabelWidth);
    else
      std::memset(labels[n], ' ', kBnLabelWidth);
    nodes[n++] = z;
  }
  if (n <= 2) {
    msg_text(kMsgError, "+++NUMBER OF NODES IS <3; THE POLYGON WILL NOT BE STORED+++");
    abandoned = true;
    // The command that closed the short list is still carried out.
    return pending;
  }
  if (bn_store_polygon(nodes, labels, n, key) > 0) {
    abandoned = false;
    call.entered = true;
    bn_set_layer(-1);
  }
  return pending;
}

void select_polygon(bool& abandoned, int& polygon, PolyCall& call) {
  const int npoly = bn_polygon_count();
  if (npoly < 1) {
    msg_text(kMsgError, "+++THERE IS NO POLYGON TO CHOOSE FROM; YOU NEED TO ENTER ONE FIRST+++");
    return;
  }
  // Without a number the newest polygon is taken. With five polygons, 2 gives 2, -2 counts back to
  // 3, 9 is cut to 5, -5 or less becomes 1, and 0 leaves the newest.
  int selection = npoly;
  if (cmd_token_exists(2)) {
    const int k = cmd_token_int(2);
    // An unreadable number leaves `polygon`, `abandoned` and the earlier selection as they were.
    if (cmd_flags().missing || cmd_flags().illegal) return;
    if (k > npoly) {
      write_lines(kMsgError, "+++YOU HAVE SELECTED A POLYGON THAT DOES NOT EXIST; THE NUMBER OF POLYGONS",
                  "SELECTED SO FAR IS " + fmt_i(npoly, 6) + "; YOUR SELECTION IS SET TO THISNUMBER+++");
      selection = npoly;
    } else if (k >= 1) {
      selection = k;
    } else if (k < 0 && -k < npoly) {
      selection = npoly + k;
    } else if (k < 0) {
      write_lines(kMsgError, "+++YOU ARE ENTERING A BOUNDARY THAT DOES NOT EXIST; THERE ARE " + fmt_i(npoly, 4),
                  " BOUNDARIES IN TOTAL. YOUR ENTRY IS SET TO 1+++");
      selection = 1;
    }
  }
  abandoned = false;
  call.selected = true;
  polygon = selection;
  bn_set_selected_polygon(selection);
}

// AREA and XYAV: the polygon number at token 2, or 0 when it is missing or
// out of range (reported).
int polygon_number() {
  // Zero can serve as the failure value because polygon numbers start at 1.
  const int p = cmd_token_int(2);
  if (cmd_flags().missing || cmd_flags().illegal) return 0;
  if (p < 1 || p > bn_polygon_count()) {
    msg_text(kMsgOutput, "+++POLYGON NUMBER OUT OF RANGE; THERE ARE ONLY " + fmt_i(bn_polygon_count(), 4) + " POLYGONS+++");
    return 0;
  }
  return p;
}

void write_area() {
  const int p = polygon_number();
  if (p == 0) return;
  const float area = static_cast<float>(bn_signed_area(p));
  msg_text(kMsgOutput, " POLYGON NUMBER " + fmt_i(p, 4) + " AREA= " + fmt_e(area, 13, 5, 1));
}

void write_average() {
  const int p = polygon_number();
  if (p == 0) return;
  const PointDp c = bn_vertex_average(p);
  // The average of the corners can fall outside a polygon that is not convex, such as a U shape,
  // so the text says which case holds. The test uses model coordinates; just the printed values
  // are converted to map coordinates.
  const bool inside = bn_point_inside(c, p, bn_tolerance());
  msg_text(kMsgOutput, std::string(inside ? "POINT INSIDE POLYGON NR " : "POINT OUTSIDE POLYGON NR ") + fmt_i(p, 4) +
                           " X Y AVERAGE " + fmt_e(static_cast<float>(map_x(c.real())), 13, 5, 1) +
                           fmt_e(static_cast<float>(map_y(c.imag())), 13, 5, 1));
}

// TOL, TSID, TNOD: a value at token 2 sets the tolerance, none reports it.
void tolerance(double& value, const char* text) {
  if (!cmd_token_exists(2)) {
    msg_text(kMsgOutput, std::string(text) + fmt_d(value, 13, 5, 1));
    return;
  }
  // Read into a local first, so a missing or illegal number leaves the tolerance in force
  // unchanged.
  const double v = cmd_token_double(2);
  if (cmd_flags().missing || cmd_flags().illegal) return;
  value = v;
}

}  // namespace

bool poly_draw_switch() { return g_poly.draw_switch; }
void poly_draw_switch_set(bool on) { g_poly.draw_switch = on; }

void poly_input(int level, int /*flag*/, bool& abandoned, int& polygon, int max_sides) {
  // Stays true until a polygon is stored or selected, so a caller can tell a visit that produced
  // nothing.
  abandoned = true;
  PolyCall call;
  bool first_pass = true;
  bool pending = false;
  while (true) {
    // With a pending line the test stops before module_next_line, which would otherwise replace
    // the command that ended the node list.
    if (!pending && !module_next_line("poly#", kMissing, kIllegal, [level] { banner(level); }, first_pass)) {
      // Input ended without RETU: `polygon` and the store's selection are not updated, but the
      // store is still finished.
      poly_store_finish();
      return;
    }
    // Cleared before the command runs; otherwise the same line would be matched again on every
    // pass.
    pending = false;
    int word = 0;
    cmd_match_keyword(kPolyTable, 1, word);
    if (module_any_flag()) continue;
    switch (word) {
      case kInpu: pending = input_polygon(max_sides, abandoned, call); break;
      case kSele: select_polygon(abandoned, polygon, call); break;
      case kHelp:
        cmd_put_file_name("TvBnIn.hlp");
        file_show_text(kPrefixHelp);
        break;
      case kDraw: {
        int on_off = 0;
        g_poly.draw_switch = cmd_get_onoff(on_off, 2);
        break;
      }
      case kComm: break;
      case kArea: write_area(); break;
      case kXyav: write_average(); break;
      case kRetu:
        // A selection outranks an entry, whatever their order: SELE 2 followed by INPU returns 2,
        // while INPU alone returns the newest polygon.
        if (call.entered && !call.selected) polygon = bn_polygon_count();
        bn_set_selected_polygon(polygon);
        poly_store_finish();
        return;
      case kRese:
        // The question is asked as by every RESE, so that a command file's
        // answer line is taken as the answer; elements on the polygons
        // keep them, and a yes is then refused.  What this call entered or
        // selected goes with the store.
        if (cmd_confirm_unless(family_polygon_store_held)) {
          family_polygon_store_reset();
          call = PolyCall{};
          abandoned = true;
          polygon = 0;
        }
        break;
      // The bn_ functions return references into the polygon store, so `tolerance` changes the
      // setting in place.
      case kTnod: tolerance(bn_node_factor(), "TOLERANCES FOR NODES AS FRAC OF L OF SIDE:"); break;
      case kTsid: tolerance(bn_side_factor(), "TOLERANCES FOR SIDES AS FRAC OF L OF SIDE:"); break;
      case kTol: tolerance(bn_tolerance(), "TOLERANCES AS FRAC OF L OF SIDE:"); break;
      default: break;
    }
  }
}

// Turns the draw switch off and sets the TNOD and TSID factors; the value behind TOL is not set
// here.
void poly_module_reset() {
  g_poly = PolyModule{};
  bn_node_factor() = 1.0e-7;
  bn_side_factor() = 0.0;
}
