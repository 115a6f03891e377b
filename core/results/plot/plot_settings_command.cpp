// PSET: the plot-settings dialogue (DRAWSET).  Colour or black and white,
// the screen device, a palette, the page and text switches, manual colour,
// autoclear and the four code tables of the device layer.  The settings
// take effect at the next device start, except the tables and switches
// that the selections read directly.
#include <string>

#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "draw/plot_device.h"
#include "draw/plot_driver.h"
#include "plot/plot.h"

namespace {

constexpr const char* kMainTable =
    "COLO BW PRIN SCRE SING DUAL HELP PALE PMHI PMTY PLOT PAGE LDTY LCTY META LONG TEXT MANC DRIV MOUS $";
constexpr const char* kLastTable = "AUTO RETU $";
constexpr int kMainWords = 20;

enum Keyword : int {
  kColo = 1, kBw, kPrin, kScre, kSing, kDual, kHelp, kPale, kPmhi, kPmty, kPlot, kPage, kLdty, kLcty, kMeta,
  kLong, kText, kManc, kDriv, kMous, kAuto, kRetu,
};
static_assert(cmd_keyword_count(kMainTable) == kMainWords && kMous == kMainWords, "the keyword table and its words agree");
static_assert(kMainWords + cmd_keyword_count(kLastTable) == kRetu, "the keyword table and its words agree");

constexpr const char* kMissing = "+++ILLEGAL OR MISSING PARAMETERS IN DRAWSET+++";
constexpr const char* kIllegal = "+++ILLEGAL COMMAND IN DRAWSET+++";
constexpr int kMaxTextLines = 7;

struct DrawsetModule {
  int last_palette = 0;  // the last palette number given
} g_pset;

void banner() {
  msg_put(1, "\\\\\\  ROUTINE SET PLOT MODE" + std::string(43, ' ') + "///");
  msg_put(2, "<COLOR><BW><SINGLE><TEXT>(<ON>/<OFF>)[N]<DUAL><PRINTER><PLOTTER><SCREEN>");
  msg_put(3, "<PALETTE>(CODE)<PMHI>(CODE,TYPE)<PMTYPE>(CODE,TYPE)<HELP><PAGE>(<ON>/<OFF>)");
  msg_put(4, "<LONG>(<ON>/<OFF>)<META><RETURN><LDTYPE>(CODE,TYPE)<LCTYPE>(CODE,TYPE)");
  msg_put(5, "<MANCOLOR>(<ON>/<OFF>)<MOUSE>(<ON>/<OFF>)<DRIVER><AUTOCLEARPLOT>(<ON>/<OFF>)");
  msg_write(kMsgMessage, 5);
}

bool flag_set() {
  const CmdFlags& f = cmd_flags();
  return f.missing || f.illegal || f.no_command;
}

// The keyword of the line in the main table, then in "AUTO RETU"; 0 with
// the reader's flags set when there is none.
int match_keyword() {
  CmdFlags& f = cmd_flags();
  int word = 0;
  cmd_match_keyword(kMainTable, 1, word);
  if (f.no_command || f.missing) return 0;
  if (!f.illegal) return word;
  f.illegal = false;
  cmd_match_keyword(kLastTable, 1, word);
  if (flag_set()) return 0;
  return kMainWords + word;
}

void unsupported() { msg_text(kMsgError, "+++THIS COMMAND IS NO LONGER SUPPORTED+++"); }

// ON or OFF at word 2; a switch is changed only by a word that is one.
bool switch_word(bool& on) {
  int word = 0;
  const bool value = cmd_get_onoff(word, 2);
  if (flag_set()) return false;
  on = value;
  return true;
}

void set_switch(void (*set)(bool)) {
  bool on = false;
  if (switch_word(on)) set(on);
}

// The two numbers of PMHI, PMTY, LDTY and LCTY; codes address entries 1..10
// of a ten-entry table, so others are refused as bad parameters.
bool code_and_value(int& code, int& value) {
  code = cmd_token_int(2);
  value = cmd_token_int(3);
  if (flag_set()) return false;
  if (code < 1 || code > 10) {
    cmd_flags().missing = true;
    return false;
  }
  return true;
}

void codes_warning(int supported) {
  msg_text(kMsgError, "+++ONLY " + fmt_i(supported, 4) + " CODES SUPPORTED+++");
}

void palette() {
  // A missing or unreadable number uses the last one again (the flags are
  // still reported).
  int n = g_pset.last_palette;
  const int given = cmd_token_int(2);
  if (!cmd_flags().missing && !cmd_flags().illegal) n = given;
  if (n > 4) n = 4;
  // There is no palette below 1 (nor one before any was given).
  if (!plot_palette_select(n)) {
    cmd_flags().missing = true;
    return;
  }
  g_pset.last_palette = n;
}

void marker_height() {
  int code = 0, size = 0;
  if (!code_and_value(code, size)) return;
  if (code > 2) {
    codes_warning(2);
    return;
  }
  if (size < 1) {
    cmd_flags().missing = true;
    return;
  }
  if (size > 5) {
    msg_text(kMsgError, "+++ONLY 5 SIZES SUPPORTED+++");
    return;
  }
  plot_table_entry_set(kMarkerSizeTable, code, plot_size_value(size));
}

// PMTY, LDTY, LCTY: both limits are warnings; the entry is set.
void table_entry(int table, int supported, int limit) {
  int code = 0, type = 0;
  if (!code_and_value(code, type)) return;
  if (code > supported) codes_warning(supported);
  if (type > limit) msg_text(kMsgError, "+++MAX NUMBER OF TYPES (=" + std::to_string(limit) + ") EXCEEDED+++");
  plot_table_entry_set(table, code, type);
}

void text_area() {
  bool on = false;
  if (!switch_word(on)) return;
  if (!on) {
    plot_text_switch_set(false);
    return;
  }
  plot_text_switch_set(true);
  if (!cmd_token_exists(3)) return;
  int lines = cmd_token_int(3);
  if (flag_set()) return;
  if (lines > kMaxTextLines) {
    msg_text(kMsgError, "+++MAX NUMBER OF LINES (= " + fmt_i(kMaxTextLines, 2) + ") EXCEEDED; RESET TO MAX+++");
    lines = kMaxTextLines;
  }
  plot_text_lines_set(lines);
}

void perform(int keyword) {
  switch (keyword) {
    case kColo:
      plot_colour_switch_set(true);
      plot_device_name_set("DISPLAY2");
      break;
    case kBw:
      plot_colour_switch_set(false);
      plot_device_name_set("DISPLAY ");
      break;
    case kScre:
      plot_new_page_flag_set();
      plot_drv_reset();
      plot_device_name_set(plot_colour_switch_get() ? "DISPLAY2" : "DISPLAY ");
      break;
    case kPrin:
    case kSing:
    case kDual:
    case kPlot:
    case kMeta: unsupported(); break;
    case kHelp:
      cmd_put_file_name("DrawIBM.hlp");
      file_show_text(1);
      break;
    case kPale: palette(); break;
    case kPmhi: marker_height(); break;
    case kPmty: table_entry(kMarkerTypeTable, 2, 6); break;
    case kLdty: table_entry(kLineTypeTable, 4, 7); break;
    case kLcty: table_entry(kColourTable, 4, 7); break;
    case kPage: set_switch(plot_page_switch_set); break;
    case kLong: set_switch(plot_long_switch_set); break;
    case kText: text_area(); break;
    case kManc: set_switch(plot_manual_colour_set); break;
    case kMous: set_switch(plot_drv_mouse_set); break;
    case kAuto: set_switch(plot_autoclear_set); break;
    default: break;  // DRIV
  }
}

}  // namespace

void DRAWSET() {
  cmd_clear_flags();
  bool first_pass = true;
  while (module_next_line("pset#", kMissing, kIllegal, banner, first_pass)) {
    const int keyword = match_keyword();
    if (keyword == 0) continue;
    if (keyword == kRetu) {
      plot_device_record_write();
      return;
    }
    perform(keyword);
  }
}
