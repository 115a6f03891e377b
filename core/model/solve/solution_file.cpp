#include "solve/solution_file.h"

#include <cstdint>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "framework/section_io.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "solve/solve.h"
#include "solve/superblock.h"

void io_solution_transfer(IoMode mode, int unit, int& error) {
  section_listing_part("time");
  time_header_transfer(mode, unit, error);
  for (const Family* f : family_solution_sections()) {
    if (error != 0) break;
    section_listing_part(f->name);
    if (f->restart_io) f->restart_io(mode, unit, error);
  }
  if (mode != kIoRead || error != 0) return;
  // A new model, whose expansions and zone doublets are those of the file,
  // and whose strengths are the file's solution.
  solve_solution_read();
  sblock_expansions_read();
  for (const Family* f : family_solution_read_order()) f->solution_read();
  // The walls' steps where a zone's thickness or base changes are those of
  // the mean heads at their crossings, which the solution gives.
  family_wall_steps_update();
  for (int round = 0; round < 3; ++round) family_wall_steps_take_heads();
}

namespace {
// The marks of the trailer's blocks, "TVS1", "TVS3" and "TVS4" in the
// order of the file's bytes.
constexpr int32_t kSettingsMark = 0x31535654;
constexpr int32_t kMarksMark = 0x33535654;
constexpr int32_t kConstantsMark = 0x34535654;

// Moves the mark word of a block of the trailer; true when the block
// follows.  Read back, padding or the end of the file in its place is a
// file written before the block existed: it holds none (false, no error).
bool trailer_block_begins(int32_t mark, IoMode mode, int unit, int& error) {
  if (error != 0) return false;
  int32_t word = mark;
  if (mode != kIoRead) {
    io_rec_xfer4b(word, unit, mode, error);
    return error == 0;
  }
  int status = 0;
  io_rec_xfer4b(word, unit, mode, status);
  return status == 0 && word == mark;
}

// The marks block: after every other block of the trailer, so that a file
// written before it existed ends before it, and reading such a file leaves
// the marks as they stand.
void io_solution_marks_transfer(IoMode mode, int unit, int& error) {
  if (!trailer_block_begins(kMarksMark, mode, unit, error)) return;
  section_listing_part("marks");
  family_trailer_marks_io(mode, unit, error);
}

// The layer constants in double precision, after the marks block: a file
// written before it existed holds them in single precision alone, and
// reads as it always did.
void io_solution_constants_transfer(IoMode mode, int unit, int& error) {
  if (!trailer_block_begins(kConstantsMark, mode, unit, error)) return;
  section_listing_part("constants");
  family_trailer_constants_io(mode, unit, error);
}
}  // namespace

void io_solution_settings_transfer(IoMode mode, int unit, int& error) {
  if (!trailer_block_begins(kSettingsMark, mode, unit, error)) return;
  section_listing_part("settings");
  family_trailer_settings_io(mode, unit, error);
}

void io_solution_trailer_transfer(IoMode mode, int unit, int& error, PointDp& origin) {
  io_solution_settings_transfer(mode, unit, error);
  section_listing_part("origin");
  if (mode == kIoWrite && error == 0) section_listing_add("origin", origin);
  model_origin_transfer(origin, mode, unit, error);
  section_listing_part("superblock switch");
  sblock_switch_transfer(mode, unit, error);
  io_solution_marks_transfer(mode, unit, error);
  io_solution_constants_transfer(mode, unit, error);
}

void io_layout_transfer(IoMode mode, int unit, int& error) {
  const int layer = layer_get_current();
  for (const Family* f : family_layout_sections()) {
    if (error != 0) break;
    if (f->layout_io) f->layout_io(mode, unit, error, layer);
  }
}
