// The core's main program and its top-level command loop.
//
// The front end enters the core through cmd_main_entry with a mode
// (MainEntryMode): initialise the units, the title and the limits, then
// return; make the start-up file "Initaem.dat" the input and run the loop;
// run the command loop on the front end's pending input.  The loop reads a line, looks its first word up in four keyword tables and
// performs the command of the index 1..64 (command_set.cpp).  It returns to
// the front end after a command when the front end is one-shot, and after
// STOP and DUMP.
#pragma once

#include "bridge/main_entry_mode.h"
#include "command/table_check.h"
#include "command/work_storage.h"

// The commands of the main menu, numbered 1..64 over its four tables.
inline constexpr int kMainCommandCount = 64;

void cmd_main_entry(MainEntryMode mode);
void cmd_main_menu(CoreWork& work, MainEntryMode mode);

// The look-up of token 1 in the four tables together (the command index).
int cmd_main_lookup();

// Build-configuration switches.
bool cfg_warel();

// Performs the command of `index` (1..64).  Returns true when the
// interpreter must return to the front end (STOP, DUMP) and sets `again`
// when the current line must be looked up again without a new read.
bool cmd_perform(int index, CoreWork& work, bool& again);

// Ends the run as STOP does: ends a plot recording and closes and deletes
// the console's scratch files; then the channels' files are closed (they
// take their names) and every other file of the run (unit_end_run).
void cmd_end_run();

// Initialisation of the command set's own state (MATR toggle and the like).
void cmd_command_set_init();

// The tables of every module against their rules: the model's families
// (family_tables_check), then the parts above the model (the plot and grid
// blocks, the background map, the tracer's buffers): true when every rule
// holds, else false with the first fault.
bool core_tables_check(TableFault& fault);
// The check after a command while table checks are on (table_checks_on;
// the command loop runs it before each line it reads): a fault is an
// internal one, said on standard error and through the fatal stop, which
// ends the run.
void core_tables_check_after_command();

// The model reset (RESET, a READ that fails without a copy of the model to
// put back): every table of the model (field_reset_all), then the parts of
// the session that go with it above the model: the plot window and the
// grid's settings, the background map and the TRACE settings.
void cmd_model_reset();

// The core-wide reset: every module back to the state the initialisation
// (mode 1) leaves: the model reset (cmd_model_reset), then the settings
// that it keeps (the time and its steps, each command module's own
// settings, the plot settings, CHECK), the title "UNNAMED" and layer 1.
// The work storage is zero again (the grid values live there), SWITCH's
// overwrite switch is off and its prefixes empty; the logical units, the
// open files and the channels are the console session's and stay.
// The front end's "new model" and every unit-test fixture call it.
void core_reset();
