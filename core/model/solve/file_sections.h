// The sections of the solution and layout files, one per module, in the
// order the files hold them.  Each section moves its module's tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every
// count it reads against its table before it uses it; a failed check sets
// `error` (with the module's own message where it has one).
#pragma once

#include "records/record_layer.h"

// Solution-file sections.
void aquifer_restart_io(IoMode mode, int unit, int& error);
void aquitard_restart_io(IoMode mode, int unit, int& error);
void poly_restart_io(IoMode mode, int unit, int& error);
void sblock_restart_io(IoMode mode, int unit, int& error);
void ref_restart_io(IoMode mode, int unit, int& error);
void given_restart_io(IoMode mode, int unit, int& error);
void well_restart_io(IoMode mode, int unit, int& error);
void linesink_restart_io(IoMode mode, int unit, int& error);
void arel_restart_io(IoMode mode, int unit, int& error);
void bessel_restart_io(IoMode mode, int unit, int& error);
void droot_restart_io(IoMode mode, int unit, int& error);
void doublet_restart_io(IoMode mode, int unit, int& error);
void curvi_restart_io(IoMode mode, int unit, int& error);
void string_restart_io(IoMode mode, int unit, int& error);
void warel_restart_io(IoMode mode, int unit, int& error);
// The varels' section, with the core's work storage (varel_restart_transfer).
void varel_restart_io(IoMode mode, int unit, int& error);
void vden_restart_io(IoMode mode, int unit, int& error);

// Settings of the solution that no section carries, moved in the block
// after the grid (io_solution_settings_transfer, solution_file.h): the
// double-root elements' RAD and TOL, read back through their setters (a
// value they refuse is the module's inconsistency message).
void droot_settings_io(IoMode mode, int unit, int& error);
// The marks of the equation groups that no section carries, moved in the
// marks block of the trailer (io_solution_trailer_transfer): whether the
// resistance line-sinks' conditions take the computed heads (the switch
// a pass sets and the first solve after a change of the model clears).
void linesink_marks_io(IoMode mode, int unit, int& error);
// The heads at the double-root walls' crossings of zone sides that the
// steps in force were made of (the last pass of a solve took them): read
// back, the steps are those of the run that saved the file, not of the
// heads of its final solution.  An element count or a count of crossings
// that does not fit is the module's inconsistency message, nothing taken.
void droot_steps_heads_io(IoMode mode, int unit, int& error);
// The layer constants of the layers in use in double precision, in the
// constants block of the trailer, after the marks block: the reference
// section holds them in single precision (its layout as it always was), and
// each read here must round to the one read there (else the module's
// inconsistency message, nothing taken).
void ref_constants_io(IoMode mode, int unit, int& error);
// The families' parts of the trailer's settings block, of its marks block
// and of its constants block (solution_file.h), in the order of the file:
// the registry, which knows every family, moves them.
void family_trailer_settings_io(IoMode mode, int unit, int& error);
void family_trailer_marks_io(IoMode mode, int unit, int& error);
void family_trailer_constants_io(IoMode mode, int unit, int& error);

// Layout-file sections: the drawing records of one layer.
void given_layout_io(IoMode mode, int unit, int& error, int layer);
void well_layout_io(IoMode mode, int unit, int& error, int layer);
void linesink_layout_io(IoMode mode, int unit, int& error, int layer);
void arel_layout_io(IoMode mode, int unit, int& error, int layer);
void bessel_layout_io(IoMode mode, int unit, int& error, int layer);
void droot_layout_io(IoMode mode, int unit, int& error, int layer);
void doublet_layout_io(IoMode mode, int unit, int& error, int layer);
void curvi_layout_io(IoMode mode, int unit, int& error, int layer);
void varel_layout_io(IoMode mode, int unit, int& error, int layer);
