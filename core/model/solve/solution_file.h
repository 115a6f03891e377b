// The solution and layout files: a header of five time values and one
// section per module in a fixed order (the aquifer first, since it fixes
// the number of layers the later sections use; the superblock before the
// families, since it fixes their box tables).
#pragma once

#include "command/types.h"
#include "records/record_layer.h"

// Moves the header and every section.  A failure under READ leaves a
// half-read model, which the caller resets at once or puts back from its
// copy, so that it is never used.
void io_solution_transfer(IoMode mode, int unit, int& error);
// The block of settings that the sections do not carry (the double-root
// elements' RAD and TOL), behind a mark word, after everything else the
// stream holds: the sections and the grid block (or the complete grid).
// A file written before the block existed ends there, with the zero
// padding of its last record or with its end: reading it leaves those
// settings as they stand, and a reader that does not know the block stops
// before it.  Nothing is moved when `error` is set.
void io_solution_settings_transfer(IoMode mode, int unit, int& error);
// What follows the sections and the grid block of every solution stream:
// the settings block, the model origin (moved through `origin`, which the
// caller takes once the whole stream was read) and the superblock switch
// block (sblock_switch_transfer), then the marks block of the equation
// groups that no section carries (linesink_marks_io, and the heads the
// walls' steps at zone sides were made of, droot_steps_heads_io), and last
// the constants block (the layer constants in double precision,
// ref_constants_io).  Nothing is moved when `error` is set.
void io_solution_trailer_transfer(IoMode mode, int unit, int& error, PointDp& origin);
// Writes the drawing records of the current layer's elements.
void io_layout_transfer(IoMode mode, int unit, int& error);
