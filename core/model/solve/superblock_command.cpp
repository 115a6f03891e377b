// SUPERBLOCK: the command module that sets the box window, the number of
// box columns, the number of expansion terms, the tolerance, drawing and
// the superblock switch.
#include <algorithm>
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "draw/plot_blocks.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "solve/superblock.h"

namespace {

constexpr const char* kSblockTable = "BWIN XBOX HELP DRAW TOL TERM SOLV ON OFF RETU $";
enum SblockWord { kBwin = 1, kXbox, kHelp, kDraw, kTol, kTerm, kSolv, kOn, kOff, kRetu };
static_assert(cmd_keyword_count(kSblockTable) == kRetu, "the keyword table and its words agree");
constexpr const char* kWindowTable = "WIND $";

// Kept for the life of the process.
struct SblockModule {
  // The first entry takes the plot window as the box window.
  bool first_entry = true;
  // Set by OFF, cleared by ON: RETURN then leaves without a grid.
  bool off_mark = false;
} g_module;

void banner() {
  msg_put(1, std::string("\\\\\\  Module=SUPERBLOCK;             Level=1          Routine=") + "INPUT  ///");
  msg_put(2, "<HELP><BWINDOW>[(X1,Y1,X2,Y2)/<WINDOW>]<XBOXES>(NX)<ON><OFF>");
  msg_put(3, "<DRAW>(<ON>/<OFF>)<SOLVE><TERMS>(N)<TOL>(TOLERANCE)<RETURN>");
  msg_write(kMsgMessage, 3);
}

void report_flags() {
  CmdFlags& f = cmd_flags();
  if (f.missing)
    msg_text(kMsgError, "+++ ILLEGAL OR MISSING PARAMETERS IN SUPERBLOCK +++");
  else if (f.illegal)
    msg_text(kMsgError, "+++ ILLEGAL COMMAND IN SUPERBLOCK +++");
  cmd_clear_flags();
}

// After a parameter read: true when it failed, marked as a missing
// parameter for the next pass's line.
bool parameter_failed() {
  CmdFlags& f = cmd_flags();
  if (!f.missing && !f.illegal) return false;
  f.missing = true;
  return true;
}

std::string pair(float x, float y) {
  const PointDp z = position_out(PointSp(x, y));
  return fmt_f(z.real(), 13, 5) + fmt_f(z.imag(), 13, 5);
}

void list_window() {
  float x1, y1, x2, y2;
  sblock_window_get(x1, y1, x2, y2);
  msg_put(1, "CURRENT BOX WINDOW: ");
  msg_put(2, "X1,Y1= " + pair(x1, y1));
  msg_put(3, "X2,Y2= " + pair(x2, y2));
  msg_write(kMsgOutput, 3);
}

void plot_window_as_box_window() {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  sblock_window_set(x1, y1, x2, y2);
}

// BWIN: lists the window, takes the plot window (WINDOW) or four values.
void box_window() {
  if (!cmd_token_exists(2)) {
    list_window();
    return;
  }
  char first = ' ';
  cmd_get_letter(first, 2);
  if (str_is_letter(first)) {
    int word = 0;
    cmd_match_keyword(kWindowTable, 2, word);
    if (!parameter_failed()) plot_window_as_box_window();
    return;
  }
  float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  cmd_get_window(w, 2);
  if (!parameter_failed()) sblock_window_set(w[0], w[1], w[2], w[3]);
}

// XBOX: a number of columns below 1 is refused as it is given, on or off
// alike: the columns in force stay, and RETURN (which leaves at once while
// the boxes are off) never has to find it out.
void columns() {
  int n = sblock_columns_requested();
  cmd_get_int(n, 2);
  if (parameter_failed()) return;
  if (n <= 0) {
    msg_text(kMsgError, "+++THE NUMBER OF BOXES MUST BE POSITIVE+++");
    return;
  }
  sblock_columns_set(n);
}

void drawing() {
  int word = 0;
  const bool on = cmd_get_onoff(word, 2);
  if (!parameter_failed()) sblock_draw_on_set(on);
}

void tolerance() {
  float value = sblock_tolerance();
  cmd_get_real(value, 2);
  if (!parameter_failed()) sblock_tolerance_set(value);
}

void terms() {
  int n = sblock_nterms();
  cmd_get_int(n, 2);
  if (parameter_failed()) return;
  // No terms would drop every far element from the sums.
  if (!sblock_nterms_set(n)) cmd_flags().missing = true;
}

// ON and OFF: the field functions' results change when they take to the
// expansions or leave them, which is a change of every result made before.
void switch_to(bool on) {
  const bool in_use = sblock_in_use();
  sblock_set_on(on);
  if (sblock_in_use() != in_use) solve_results_changed();
}

void solve_boxes() {
  gui_busy_begin();
  int error = 0;
  sblock_build_grid(error);
  sblock_init();
  gui_busy_end();
}

// RETURN: true when the module is left.
bool leave() {
  if (g_module.off_mark) return true;
  int error = 0;
  sblock_build_grid(error);
  // A new grid, number of terms or tolerance takes effect as the module is
  // left: the expansions it gave up are built again on it.
  if (error == 0 && sblock_rebuild_due()) {
    gui_busy_begin();
    sblock_init();
    gui_busy_end();
  }
  // A run that is ending leaves whatever the grid; nothing asks again.
  return error == 0 || gui_quit_requested();
}

// The box window and the number of columns as the module found them.
struct EntryBoxes {
  float window[4];
  int columns;
};

EntryBoxes entry_boxes() {
  EntryBoxes e;
  sblock_window_get(e.window[0], e.window[1], e.window[2], e.window[3]);
  e.columns = sblock_columns_requested();
  return e;
}

// Puts the boxes of `e` back; false when they are those refused already
// or cannot be laid out (no columns).
bool restore_entry_boxes(const EntryBoxes& e) {
  const EntryBoxes now = entry_boxes();
  if (e.columns <= 0 || (now.columns == e.columns && std::equal(e.window, e.window + 4, now.window))) return false;
  if (!sblock_window_set(e.window[0], e.window[1], e.window[2], e.window[3])) return false;
  sblock_columns_set(e.columns);
  return true;
}

}  // namespace

void sblock_input() {
  cmd_clear_flags();
  if (g_module.first_entry) {
    plot_window_as_box_window();
    g_module.first_entry = false;
  }
  const EntryBoxes entry = entry_boxes();
  bool first_pass = true;
  while (true) {
    if (!gui_is_one_shot()) gui_set_reentry_text("superblock#");
    report_flags();
    banner();
    msg_write(kMsgRead, 1);
    if (gui_is_one_shot() && !first_pass) return;
    first_pass = false;
    cmd_tokenize();
    if (cmd_flags().no_command || !cmd_token_exists(1)) {
      if (gui_quit_requested()) return;
      cmd_clear_flags();
      continue;
    }
    int word = 0;
    cmd_match_keyword(kSblockTable, 1, word);
    if (cmd_flags().illegal) continue;
    switch (word) {
      case kBwin: box_window(); break;
      case kXbox: columns(); break;
      case kHelp:
        cmd_put_file_name("TvSbIn.hlp");
        file_show_text(1);
        break;
      case kDraw: drawing(); break;
      case kTol: tolerance(); break;
      case kTerm: terms(); break;
      case kSolv: solve_boxes(); break;
      case kOn:
        g_module.off_mark = false;
        switch_to(true);
        break;
      case kOff:
        g_module.off_mark = true;
        switch_to(false);
        sblock_draw_on_set(false);
        break;
      case kRetu:
        if (leave()) return;
        // A command file cannot answer what the console asks for here (a
        // number of boxes, a window that fits): it leaves with the boxes
        // laid out as they were before SUPE, or, when those cannot be laid
        // out either, with the superblocks off as OFF leaves them, and its
        // next line runs at the level it was written for.
        if (cmd_lines_from_file() && !gui_quit_requested()) {
          if (restore_entry_boxes(entry)) {
            msg_text(kMsgError, "+++THE BOXES ARE KEPT AS THEY WERE BEFORE SUPERBLOCK+++");
            if (leave()) return;
          }
          msg_text(kMsgError, "+++NO BOXES CAN BE LAID OUT; THE SUPERBLOCKS ARE SWITCHED OFF+++");
          g_module.off_mark = true;
          switch_to(false);
          sblock_draw_on_set(false);
          return;
        }
        break;
      default: break;
    }
  }
}

void sblock_module_reset() {
  g_module = SblockModule{};
  sblock_start_values();
}
