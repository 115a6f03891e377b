// The families' parts of the solution file's trailer, in the order of the
// file: the double-root elements' settings in the settings block; the
// line-sinks' marks, then the heads of the double-root walls' steps, in the
// marks block; the reference points' layer constants in double precision in
// the constants block.
#include "droot/droot.h"
#include "framework/family.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"

void family_trailer_settings_io(IoMode mode, int unit, int& error) { droot_settings_io(mode, unit, error); }

void family_trailer_marks_io(IoMode mode, int unit, int& error) {
  linesink_marks_io(mode, unit, error);
  droot_steps_heads_io(mode, unit, error);
}

void family_trailer_constants_io(IoMode mode, int unit, int& error) { ref_constants_io(mode, unit, error); }
