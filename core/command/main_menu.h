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

#include <complex>
#include <cstdint>

// The commands of the main menu, numbered 1..64 over its four tables.
inline constexpr int kMainCommandCount = 64;

// Capacities fixed by the main program.
inline constexpr int kMaxEquations = 2500;
inline constexpr int kMatrixSide = 1251;      // 1251^2 <= the double work array
inline constexpr int kIntWorkHalf = 17503;
inline constexpr int kIntWorkLength = 2 * kIntWorkHalf;
inline constexpr int kSolveCapacity = 10000;
inline constexpr int kSolveCapacity2 = 5000;
inline constexpr int kDoubleWorkLength = 1565003;  // 0.25 * 2500^2 + 2500 + 3
inline constexpr int kBlockLength = 2501 * 10000;

// The core's work storage for the whole run, in the order the interpreter
// receives it.  `swork` is the single-precision view of the bytes of
// `dwork` (grids of up to 1769 x 1769 values); `iwork` holds two halves of
// 17503 used by TRACE.
struct CoreWork {
  double* dwork;                    // 1,565,003
  float* swork;                     // 3,130,006, same bytes
  int32_t* iwork;                   // 35,006
  std::complex<double>* cwork_a;    // 10,000
  int32_t* iwork_a;                 // 10,000
  double* dwork_a1;                 // 10,000
  double* dwork_a2;                 // 10,000
  double* dwork_a3;                 // 2,501
  int32_t* iwork_b;                 // 10,000
  std::complex<double>* cwork_b;    // 10,000
  int32_t* iwork_c;                 // 10,000
  double* dwork_b1;                 // 10,000
  double* dwork_b2;                 // 10,000
  double* dwork_b3;                 // 2,501
  int32_t* iwork_d;                 // 10,000
  int32_t* iwork_e;                 // 2,501
  int32_t* iwork_f;                 // 2,501
  int32_t* iwork_g;                 // 2,501
  float* block;                     // 2501 x 10000 four-byte values
  int32_t* iwork_h;                 // 10,000
  int32_t* iwork_i;                 // 10,001
};

// The work storage (allocated on first use, zero at start, never freed).
CoreWork& core_work();

enum MainEntryMode : int { kMainRun = 0, kMainInitialise = 1, kMainStartUp = 2 };
void cmd_main_entry(MainEntryMode mode);
void cmd_main_menu(CoreWork& work, MainEntryMode mode);

// The grid capacity: the integer part of 1251 * sqrt(2) = 1769.
int cmd_grid_capacity();

// Look-ups of token 1 in the four tables together (the command index) or in
// table 2, 3 or 4 alone (the word number).
int cmd_main_lookup();
int cmd_main_lookup_2();
int cmd_main_lookup_3();
int cmd_main_lookup_4();

// Build-configuration switches.
bool cfg_multi_resistance();
bool cfg_warel();
bool cfg_curvilinear_check();
bool cfg_extr_disabled();
int cfg_work_matrix_size();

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

// The core-wide reset: every module back to the state the initialisation
// (mode 1) leaves: the model reset (field_reset_all), then the settings
// that it keeps (the time and its steps, each command module's own
// settings, the plot settings, CHECK), the title "UNNAMED" and layer 1.
// The work storage is zero again (the grid values live there), SWITCH's
// overwrite switch is off and its prefixes empty; the logical units, the
// open files and the channels are the console session's and stay.
// The front end's "new model" and every unit-test fixture call it.
void core_reset();
