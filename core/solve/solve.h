// Solution of the system: the services the rest of the core calls.
#pragma once

#include "command/main_menu.h"
#include "command/types.h"

// SAVE (mode 41) and READ (mode 73).
void io_command(float* swork, int grid_capacity, int mode);

// Builds and solves the global system; then iterates and reports.
void solve_run(CoreWork& work, bool first_solve);
void solve_iterate(CoreWork& work, bool first_solve);
// Full reset of the solution state.
void solve_reset();
void solve_mark_changed();

// The distance below which two control points coincide (-1: computed from
// the window) and its factor of the window diagonal.
double& solve_coincide_distance();
double solve_coincide_factor();
void solve_coincidence_check(CoreWork& work);
bool solve_coincidence_check_on();
void solve_coincidence_set_on();
void solve_coincidence_set_off();
// The coincidence mode word: REIT sets it to -1, ZSOL to 0.
void solve_set_coincidence_mode(int mode);
int solve_coincidence_mode();

// Superblocks.
void sblock_input();
bool sblock_get_on();
void sblock_switch_off();
void sblock_set_on(bool on);
void sblock_init();

// Marks the current solution as out of date (every element module calls it
// when its data are cleared).
void solve_invalidate();
// A transfer routine of a binary file: moves `size` items of `data`
// through the record layer in `mode` (41 write, 73 read) on `unit`.
using IoTransferRoutine = void (*)(float* data, int size, int mode, int unit, int& error);
// Opens the file named in the file-name buffer (with the prefix of
// `prefix_kind`) on a temporary unit, runs `routine` inside one record
// stream and closes the file; `error` receives the status.
void io_transfer_file(IoTransferRoutine routine, float* data, int size, int mode, int& error, int prefix_kind);

// Markers at the coinciding control points of the layer found by the last
// check (while the layer's conflict flag is set).
void solve_draw_coinciding(int layer);

// Superblock services of the field functions: the box that holds a point
// (the infinity box when none does), the far-field potential and discharge
// of a box, the drawing of the box grid and the defaults (model reset).
int sblock_box_of_point(PointSp z);
PointSp sblock_omega_far(int box, int layer, PointSp z);
PointSp sblock_discharge_far(int box, int layer, PointSp z);
void sblock_draw();
void sblock_defaults();
