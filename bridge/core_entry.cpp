/*
 * Passes the front end's entries straight to the core's command routines; when both start flags
 * are set, `initialise` wins over `startup`.
 */
#include "bridge/core_entry.h"

#include "command/command_line.h"
#include "command/entries.h"
#include "command/main_menu.h"

void core_run_main(bool initialise, bool startup) {
  cmd_main_entry(initialise ? 1 : (startup ? 2 : 0));
}

void core_set_input_line(const int32_t* text, int n) { cmd_set_file_name(text, n); }

void core_startup_grid() { grid_default_write_computed(); }

void core_end_run() { cmd_end_run(); }
