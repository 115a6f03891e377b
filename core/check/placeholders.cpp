// Stand-ins for the check modules, not built yet, of the tracer, the
// polygons, the superblocks, the aquitards and the element families of
// core/elements (each newer family keeps its stand-in in its own folder).
// Each answers as a missing module does: the illegal-command flag, which
// CHECK reports before its next banner.
#include "check/check.h"
#include "command/command_line.h"

namespace {
void missing_module() { cmd_flags().illegal = true; }
}  // namespace

void check_trace() { missing_module(); }
void check_polygon(int) { missing_module(); }
void check_superblock() { missing_module(); }
void check_aquitard() { missing_module(); }
void check_doublet() { missing_module(); }
void check_droot() { missing_module(); }
void check_linesink() { missing_module(); }
void check_well() { missing_module(); }
