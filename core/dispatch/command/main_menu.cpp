/*
 * Reads command lines, turns the first word into a command index and hands it to cmd_perform, with
 * the resets and table checks that surround this loop. The flags of cmd_flags() are the shared
 * state: a look-up sets them, and the next pass of the loop reports and clears them.
 * Initialisation has to run before the loop, because it sets the units and registers the hook that
 * refreshes and checks the tables before a line is read.
 */
#include "command/main_menu.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "check/check.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/switch_command.h"
#include "curvi/curvi.h"
#include "curvi/curvi_far_tables.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "plot/map.h"
#include "plot/plot.h"
#include "registry/dispatch.h"
#include "trace/trace.h"
#include "trace/trace_engine.h"

namespace {

// The four keyword tables of the main menu with the offsets that turn a
// word number into the command index 1..64.
constexpr const char* kMainTables[4] = {
    "AQUI GIVE HELP WELL AREL SAVE WIND GRID PLOT READ SOLV VIEW LAYO CHEC REFE TITL SWIT ITER $",
    "LINE PAUS PAGE FIPL ZSOL CURS MAP LAYE DROO TRAC DOUB PSET SEC COMM MATR RETU COIN REIT $",
    "RESE FILE CURE WARE LKUP SUPE BOXS MLAR POLY UPPE ATAR DELE FONT STOP VARE STRI RESU LOGS $",
    "VDEN USA TIME TSTE NSTE TSOL TSAV FITW SD DUMP $",
};
// Word numbers count from 1 within a table, so GIVE is 2 + 0 = 2, LINE is 1 + 18 = 19 and DUMP is
// 10 + 54 = 64. A word inserted in a table shifts the index of every word after it, and
// cmd_perform must follow.
constexpr int kMainOffsets[4] = {0, 18, 36, 54};
static_assert(cmd_keyword_count(kMainTables[0]) == kMainOffsets[1] &&
                  kMainOffsets[1] + cmd_keyword_count(kMainTables[1]) == kMainOffsets[2] &&
                  kMainOffsets[2] + cmd_keyword_count(kMainTables[2]) == kMainOffsets[3] &&
                  kMainOffsets[3] + cmd_keyword_count(kMainTables[3]) == kMainCommandCount,
              "each table's words follow the offset of the table before");

// Looks token 1 up in tables `first`..4; returns the command index or 0.
int lookup_from(int first) {
  CmdFlags& f = cmd_flags();
  int word = 0;
  for (int t = first; t < 4; ++t) {
    // Cleared for each table, so that a miss in one does not count as a miss in the next. The
    // first table that matches wins.
    cmd_clear_flags();
    f.no_command = false;
    cmd_match_keyword(kMainTables[t], 1, word);
    if (!f.illegal) return word + kMainOffsets[t];
  }
  // After a miss in all the tables the illegal flag is still set. Callers must test the flags,
  // since the number returned here is no valid index.
  return word + kMainOffsets[3];
}

// The name of a model that has none yet; the title starts as it.
constexpr const char* kUnnamedModel = "UNNAMED";

// Before each command line: the tables formed from what the commands before
// it changed (curvi_far_tables.h), then the checks of every table.
void before_command_line() {
  curvi_far_tables_refresh();
  core_tables_check_after_command();
}

void initialise() {
  const int units[] = {unit_table(kUtInput), unit_table(kUtMessage), unit_table(kUtError),
                       unit_table(kUtOutput), -1};
  SETLU(units);
  cmd_put_file_name(kUnnamedModel);
  grid_title_set(cmd_file_name().view());
  aquifer_stack_bases();
  string_tolerance() = std::fabs(string_tolerance());
  // Widened before the multiplication, so that the square of the capacity is not formed in int.
  msg_text(kMsgMessage, "MAX. NR. OF EQUATIONS =  " + fmt_i(kMaxEquations, 6) + " MAX GRID = " +
                            fmt_i(static_cast<long long>(cmd_grid_capacity()) * cmd_grid_capacity(), 10));
  aquifer_layer_set_current(1);
  cmd_command_set_init();
  // Without this registration neither the refresh nor the checks would run before a read.
  msg_before_read(before_command_line);
}

void command_loop(CoreWork& work) {
  CmdFlags& f = cmd_flags();
  cmd_clear_flags();
  bool first_pass = true;
  while (true) {
    if (!gui_is_one_shot()) gui_set_reentry_text("");
    // The flags still hold the outcome of the previous line, so they are reported before they are
    // cleared. When both are set, only the missing parameter is reported.
    if (f.missing)
      msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN MAIN+++");
    else if (f.illegal)
      msg_text(kMsgError, "+++ILLEGAL COMMAND IN MAIN+++");
    cmd_clear_flags();
    // The console gets the menu line on every pass, an interactive front end from the second pass
    // on, and a one-shot front end not at all.
    if (!gui_is_present() || (!gui_is_one_shot() && !first_pass)) {
      msg_text(kMsgMessage, "\\\\\\ Main Menu; Layer=" + fmt_i(layer_get_current(), 4) +
                                " Level=0  Type <COMMAND> for Command Summary///");
    }
    msg_write(kMsgRead, 1);
    // A one-shot call leaves on its second pass, not straight after the command, so that an error
    // in the command has been reported above.
    if (gui_is_one_shot() && !first_pass) return;
    first_pass = false;
    cmd_tokenize();
    bool again = true;
    while (again) {
      again = false;
      // When cmd_perform sets `again`, the tokens in hand are looked up anew from the first table.
      const int index = lookup_from(0);
      if (f.missing || f.illegal || f.no_command) break;
      if (cmd_perform(index, work, again)) return;
    }
  }
}

}  // namespace

bool core_tables_check(TableFault& fault) {
  if (!family_tables_check(fault)) return false;
  // The parts above the model, as the model reset takes them.
  struct Part {
    const char* name;
    void (*tables_check)(TableCheck&);
  };
  static constexpr Part kParts[] = {{"plot", plot_tables_check}, {"map", map_tables_check}, {"trace", trace_tables_check}};
  for (const Part& part : kParts) {
    // A new checker for each part keeps the fault under that part's own name.
    TableCheck check;
    check.family(part.name);
    part.tables_check(check);
    if (!check.ok()) {
      fault = check.fault();
      return false;
    }
  }
  return true;
}

void core_tables_check_after_command() {
  // A run that is ending (a fatal stop unwinds the modules) is not checked
  // again: the fault is said once.
  if (!table_checks_on() || gui_quit_requested()) return;
  TableFault fault;
  if (core_tables_check(fault)) return;
  const std::string text = "+++INTERNAL FAULT: " + table_fault_text(fault) + "+++";
  std::fprintf(stderr, "%s\n", text.c_str());
  // Flushed first, because the fatal stop may unwind past this point.
  std::fflush(stderr);
  gui_fatal_error(text);
}

void cmd_model_reset() {
  field_reset_all();
  plot_window_reset();
  map_reset();
  trace_reset();
}

void core_reset() {
  core_work_clear();
  cmd_model_reset();
  family_settings_reset_all();
  plot_settings_reset();
  trace_module_reset();
  core_state_reset();
  check_reset();
  msg_progress_reset();
  msg_forget_put_back();
  cmd_command_set_init();
  cmd_set_usa_flag(true);
  switch_set_overwrite(0);
  // The bound takes kPrefixHelp as the last kind; a kind numbered above it would keep its prefix.
  for (int kind = 1; kind <= kPrefixHelp; ++kind) file_set_prefix(kind, "");
  zone_caches_clear();
  grid_title_set(kUnnamedModel);
  aquifer_layer_set_current(1);
  cmd_clear_flags();
}

void cmd_main_entry(MainEntryMode mode) { cmd_main_menu(core_work(), mode); }

// Only start-up and the plain loop mode reach command_loop; start-up switches the input first, so
// the loop's first read comes from that file.
void cmd_main_menu(CoreWork& work, MainEntryMode mode) {
  if (mode == kMainInitialise) {
    initialise();
    return;
  }
  if (mode == kMainStartUp) {
    gui_fit_window_to_canvas();
    switch_open_input("Initaem.dat");
  }
  command_loop(work);
}

int cmd_main_lookup() { return lookup_from(0); }

bool cfg_warel() { return true; }
