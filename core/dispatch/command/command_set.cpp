// The top-level command set: what each command index 1..64 of the main
// menu does.  Most commands hand over to the module that owns them; the
// solve sequences, the time commands, COIN, TITL and the stop commands are
// carried out here.
#include <cassert>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "arel/arel.h"
#include "bridge/gui.h"
#include "check/check.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/io_command.h"
#include "command/main_menu.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/switch_channels.h"
#include "command/switch_command.h"
#include "command/units.h"
#include "curvi/curvi.h"
#include "density/density.h"
#include "doublets/doublets.h"
#include "draw/grid_default.h"
#include "droot/droot.h"
#include "field/field.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "plot/plot.h"
#include "records/record_layer.h"
#include "registry/dispatch.h"
#include "solve/solve.h"
#include "trace/density_convection.h"
#include "trace/trace.h"
#include "varel/varel.h"
#include "warel/warel.h"
#include "wells/wells.h"

namespace {

enum Command : int {
  kAqui = 1, kGive, kHelp, kWell, kArel, kSave, kWind, kGrid, kPlot, kRead, kSolv, kView, kLayo,
  kChec, kRefe, kTitl, kSwit, kIter,
  kLine, kPaus, kPage, kFipl, kZsol, kCurs, kMap, kLaye, kDroo, kTrac, kDoub, kPset, kSec, kComm,
  kMatr, kRetu, kCoin, kReit,
  kRese, kFile, kCure, kWare, kLkup, kSupe, kBoxs, kMlar, kPoly, kUppe, kAtar, kDele, kFont, kStop,
  kVare, kStri, kResu, kLogs,
  kVden, kUsa, kTime, kTste, kNste, kTsol, kTsav, kFitw, kSd, kDump,
};
static_assert(kDump == kMainCommandCount, "one command per word of the main menu's tables");

// State of the command set for the whole run.
struct CommandSetState {
  bool matr = false;
  int grid_cell = 0;   // the integer cell handed to the grid module
  int polygon = 0;     // the polygon number the POLYGON module hands back
} g_set;

void help_file(const char* name) {
  cmd_put_file_name(name);
  file_show_text(1);
}

// A layer stack whose layers overlap (a layer put in use by REFERENCE or an
// element module's LAYE keeps its start geometry, which the AQUIFER module
// never checked) is refused with the AQUIFER module's message before
// anything of the solution changes; the model has no valid solution.
bool layer_stack_solvable() {
  if (aquifer_check_stack()) return true;
  msg_put(1, "+++ERROR OCCURRED IN ATTEMPTING TO OBTAIN A SOLUTION");
  msg_put(2, "PROCESS ABORTED.+++");
  msg_write(kMsgError, 2);
  // The strengths are those of the model before its layers changed.
  solve_mark_aborted();
  return false;
}

// The busy-bracketed part of every solve sequence around the solution
// calls; `solve` runs between saving and restoring the superblock flag.
template <typename Solve>
void solve_bracket(Solve solve) {
  gui_noop_trace();
  cmd_sync_with_front_end();
  if (!layer_stack_solvable()) return;
  field_retake_entry_data();
  gui_busy_begin();
  const bool superblocks = sblock_get_on();
  solve();
  sblock_set_on(superblocks);
  if (superblocks) sblock_init();
  plot_bell();
  gui_clear_contour_batch();
  grid_invalidate();
  gui_busy_end();
  gui_begin_model_update();
}

void solve_sequence(CoreWork& work, bool first_solve, bool set_step) {
  solve_bracket([&] {
    sblock_switch_off();
    if (set_step) time_set_step(0);
    solve_run(work, first_solve);
    solve_iterate(work, first_solve);
  });
}

void zero_start_solve(CoreWork& work) {
  // The strengths are zeroed only for a model that can be solved.
  if (!layer_stack_solvable()) return;
  solve_pass_counter_set(0);
  solve_reset();
  for (const Family* f : family_zero_strength_order())
    if (f->zero_strengths) f->zero_strengths();
  solve_sequence(work, false, false);
}

// Each time step reads the TSOL line as the first one did: a line without
// an accuracy asks for one at every step, and one step's answer is never
// read as the next step's line.  A step whose question a command file
// leaves unanswered (or answers with a line refused) ends the command:
// the file's next lines are commands, not the later steps' answers.
void transient_solve(CoreWork& work) {
  std::string line;
  for (int i = 1; cmd_token_exists(i); ++i) line += std::string(cmd_token(i)) + " ";
  const int given_up = cmd_questions_given_up();
  solve_bracket([&] {
    const int steps = time_get_step_count();
    for (int k = 1; k <= steps && cmd_questions_given_up() == given_up; ++k) {
      if (k > 1) {
        cmd_set_input_line(line);
        cmd_tokenize();
      }
      time_advance_step(k);
      sblock_switch_off();
      solve_run(work, false);
      solve_iterate(work, false);
    }
  });
}

void trace_command(CoreWork& work) {
  const int cap = cmd_grid_capacity();
  if (gui_get_trace_repeat())
    trace_resume(work.swork, cap, work.iwork, work.iwork + kIntWorkHalf, kIntWorkLength);
  else
    trace_input(work.swork, cap, work.iwork, work.iwork + kIntWorkHalf, kIntWorkLength);
}

// TIME, TSTE: a double at token 2 sets the value, none reports it.
void time_value(const char* text, void (*set)(double), double (*get)()) {
  double value = 0.0;
  if (cmd_token_exists(2)) {
    cmd_get_double(value, 2);
    if (cmd_flags().missing || cmd_flags().illegal) return;
    set(value);
  } else {
    value = get();
  }
  msg_text(kMsgOutput, std::string(text) + fmt_f(value, 13, 5) + "  UNITS");
}

void step_count() {
  int count = 0;
  if (cmd_token_exists(2)) {
    cmd_get_int(count, 2);
    if (cmd_flags().missing || cmd_flags().illegal || !varel_step_count_allowed(count)) return;
    time_set_step_count(count);
  } else {
    count = time_get_step_count();
  }
  msg_text(kMsgOutput, "CURRENT NUMBER OF TIMESTEPS IS " + fmt_i(count, 6));
}

void coincide_command() {
  if (!cmd_token_exists(2)) {
    if (!solve_coincidence_check_get()) {
      msg_text(kMsgMessage, "CHECKING OF COINCIDING CONTROL POINTS IS DISABLED");
    } else if (solve_check_distance_get() < 0) {
      msg_put(1, "THE DISTANCE FOR CHECKING COINCIDING CONTROL POINTS WILL BE COMPUTED ");
      msg_put(2, "AS " + fmt_e(solve_check_factor_get(), 13, 5, 1) +
                     " TIMES THE LENGTH OF THE DIAGONAL OF THE CURRENT WINDOW");
      msg_write(kMsgMessage, 2);
    } else {
      msg_text(kMsgMessage, "DISTANCE FOR CHECKING OF COINCIDING CONTROL POINTS IS " +
                                fmt_e(std::fabs(solve_check_distance_get()), 13, 5, 1));
    }
    return;
  }
  if (str_is_letter(cmd_token(2)[0])) {
    // ON or OFF; any other word (NAN, INF, a typing error) is refused and
    // leaves the check as it was.
    int word = 0;
    cmd_match_keyword("ON OFF $CHEC $", 2, word);
    if (cmd_flags().illegal || cmd_flags().missing || (word != 1 && word != 2)) {
      cmd_flags().illegal = true;
      return;
    }
    if (word == 1)
      solve_coincidence_check_on();
    else
      solve_coincidence_check_off();
    return;
  }
  // An unreadable number leaves the stored distance as it was.
  double distance = solve_check_distance_get();
  cmd_get_double(distance, 2);
  if (cmd_flags().missing || cmd_flags().illegal) return;
  // A distance is not negative, but for -1 (taken from the window): any
  // other negative one would switch the check off without a word.
  if (!(distance >= 0.0 || distance == -1.0) || !std::isfinite(distance)) {
    cmd_flags().missing = true;
    return;
  }
  solve_check_distance_set(distance);
  if (!cmd_token_exists(3)) return;
  int word = 0;
  cmd_match_keyword("CHEC $", 3, word);
  if (cmd_flags().missing || cmd_flags().illegal || cmd_flags().no_command) return;
  // The check runs now whatever changed and records its own outcome (the
  // next solve checks again only after a change): the model itself does
  // not change, so the solution, a grid and the superblock expansions stay.
  solve_check_coincidence();
}

void title_command() {
  msg_put(1, "ENTER TITLE OF LESS THAN 17 CHARACTERS, INCLUDING BLANKS");
  msg_put(2, "PRESS ENTER FOR DISPLAY OF CURRENT TITLE");
  msg_write(kMsgMessage, 2);
  msg_write(kMsgRead, 1);
  cmd_put_file_name("");
  const char* line = cmd_input_line();
  int length = str_trim_len(kLineLength, line);
  if (length == 0) {
    grid_title_print();
    return;
  }
  if (length > 16) {
    msg_text(kMsgError, "++++TITLE MUST BE LESS THAN 17 CHARACTERS; HAS BEEN TRUNCATED+++");
    length = 16;
  }
  cmd_put_file_name(std::string_view(line, length));
  grid_title_set(std::string_view(cmd_file_name().text, kFileNameLength));
}

void reset_command() {
  if (!cmd_confirm()) return;
  gui_set_canvas_setting(0);
  gui_clear_contour_batch();
  cmd_model_reset();
  plot_window_apply();
  gui_set_canvas_setting(-1);
  gui_refresh_all();
}

void fit_window_command() {
  int word = 0;
  const bool on = cmd_get_onoff(word, 2);
  const CmdFlags& f = cmd_flags();
  if (!f.missing && !f.illegal && !f.no_command) {
    grid_fit_window_set(on);
    return;
  }
  cmd_clear_flags();
  gui_fit_window_to_canvas();
  plot_window_print();
}

bool stop_command() {
  fiplot_close();
  file_console_close();
  gui_request_stop();
  return true;
}

}  // namespace

void cmd_command_set_init() { g_set = CommandSetState{}; }

void cmd_end_run() {
  fiplot_close();
  trace_end_run();
  file_console_close();
  // The channels' files (also one a channel left for the console, which
  // stays on its unit) are whole at the end of the run: they take their
  // names, and a write of one that failed is reported.  A module's file
  // still being written on a temporary unit is not whole (unit_end_run).
  for (int unit = 0; unit <= kUnitMax; ++unit) {
    bool temporary = false;
    for (int i = 0; i < kTempUnitCount; ++i)
      temporary = temporary || (unit == unit_table(kUtTemp + i) && unit_table_flag(kUtTempInUse + i));
    if (unit_is_open(unit) && !temporary && !file_unit_is_console(unit)) switch_close_channel_unit(unit);
  }
  unit_end_run();
}

bool cmd_perform(int index, CoreWork& work, bool& again) {
  // The look-up hands on only the index of a word it found.
  assert(index >= 1 && index <= kMainCommandCount);
  CmdFlags& f = cmd_flags();
  const int cap = cmd_grid_capacity();
  switch (index) {
    case kAqui: aquifer_input(work.dwork, kMatrixSide, work.iwork, kIntWorkHalf); break;
    case kGive: given_input(); break;
    case kHelp: help_file("TvMnIn.hlp"); break;
    case kWell: well_input(); break;
    case kArel: arel_input(); break;
    case kSave: io_command(work.swork, cap, kIoWrite); break;
    case kWind: plot_window_input(); break;
    case kGrid: grid_input(work.swork, g_set.grid_cell, cap, field_grid_functions()); break;
    case kPlot:
      // The values of the grid, as the grid's files take them: a fit or a
      // set-up since GRID may have used the work storage that holds them.
      cmd_sync_with_front_end();
      plot_contour_input(work.swork, work.iwork);
      DRAWIN();
      plot_contours_draw(work.swork, work.iwork);
      plot_defaults_reset();
      break;
    case kRead: io_command(work.swork, cap, kIoRead); break;
    case kSolv: solve_sequence(work, true, true); break;
    case kView: plot_view_input(); break;
    case kLayo:
      DRAWIN();
      map_draw();
      field_draw_layout(layer_get_current());
      msg_read_line();
      plot_defaults_reset();
      break;
    case kChec: check_input(); break;
    case kRefe: {
      bool hand_back = false;
      reference_input(hand_back);
      again = hand_back;
      break;
    }
    case kTitl: title_command(); break;
    case kSwit: SWITCH(); break;
    case kIter:
      if (!solve_iteration_line_refused()) solve_sequence(work, false, true);
      break;
    case kLine: linesink_input(); break;
    case kPaus: gui_show_error("The pause command has been disabled"); break;
    case kPage: plot_new_page(); break;
    case kFipl: fiplot_input(); break;
    case kZsol:
      if (!solve_iteration_line_refused()) zero_start_solve(work);
      break;
    case kCurs:
    case kTrac:
    case kResu: trace_command(work); break;
    case kMap: map_input(); break;
    case kLaye: {
      int layer = 0;
      cmd_get_int(layer, 2);
      if (!f.missing && !f.illegal) aquifer_layer_set_current(layer);
      break;
    }
    case kDroo: droot_input(); break;
    case kDoub: doublet_input(); break;
    case kPset: DRAWSET(); break;
    case kSec: section_input(); break;
    case kComm: help_file("TvCmd.hlp"); break;
    case kMatr: g_set.matr = !g_set.matr; break;
    case kRetu: break;
    case kCoin: coincide_command(); break;
    case kReit:
      if (solve_iteration_line_refused()) break;
      solve_pass_counter_set(-1);
      solve_sequence(work, false, true);
      break;
    case kRese: reset_command(); break;
    case kFile:
      cmd_get_filename(2);
      if (!f.missing && !f.illegal) file_show_text(0);
      break;
    case kCure:
    case kSd: curvi_input(); break;
    case kWare:
      if (cfg_warel())
        warel_input(work.dwork, kMaxEquations, work.iwork, kIntWorkHalf);
      else
        f.illegal = true;
      break;
    case kLkup:
    case kUppe: {
      int word = 0;
      layer_set_leakage_boundary(cmd_get_onoff(word, 2));
      break;
    }
    case kSupe: sblock_input(); break;
    case kBoxs:
      if (sblock_get_on()) {
        gui_busy_begin();
        sblock_init();
        gui_busy_end();
      } else {
        msg_text(kMsgError, "+++YOU MUST ENTER THE BOX PARAMETERS PRIOR TO ENTERING THIS COMMAND+++");
      }
      break;
    case kMlar:
    case kVare: varel_input(work.dwork, kMaxEquations, work.iwork, kIntWorkHalf); break;
    case kPoly: {
      bool abandoned = false;
      poly_input(1, 0, abandoned, g_set.polygon, 0);
      break;
    }
    case kAtar: aquitard_input(work.dwork, kMaxEquations, work.iwork, kIntWorkHalf); break;
    case kDele: gui_console_clear(); break;
    case kFont: gui_font_unsupported(); break;
    case kStop: return stop_command();
    case kStri: string_input(); break;
    case kLogs: {
      int size = 0;
      cmd_get_int(size, 2);
      if (!f.missing && !f.illegal) gui_logs_unsupported();
      break;
    }
    case kVden: vden_input(kMaxEquations, vden_path_listing); break;
    case kUsa: {
      int word = 0;
      cmd_set_usa_flag(cmd_get_onoff(word, 2));
      break;
    }
    case kTime: time_value("CURRENT TIME IS ", time_set_model, time_get_current); break;
    case kTste: time_value("CURRENT TIMESTEP IS ", time_set_step_length, time_get_step_length); break;
    case kNste: step_count(); break;
    case kTsol:
      if (!solve_iteration_line_refused()) transient_solve(work);
      break;
    case kTsav:
      cmd_get_filename(2);
      if (!f.missing && !f.illegal) time_set_save_name(cmd_file_name().length, cmd_file_name().view());
      break;
    case kFitw: fit_window_command(); break;
    case kDump: {
      std::string text = "Testing Dump Model from Fortran";
      text.resize(200, ' ');
      gui_fatal_error(text);
      return stop_command();
    }
    default: f.illegal = true; break;
  }
  return false;
}
