// Stand-ins for the check modules of families whose checks are not built
// yet.  Each answers as a missing module does: the illegal-command flag,
// which CHECK reports before its next banner.
#include "check/check.h"
#include "command/command_line.h"

namespace {
void missing_module() { cmd_flags().illegal = true; }
}  // namespace

void check_trace() { missing_module(); }
void check_polygon(int) { missing_module(); }
void check_superblock() { missing_module(); }
void check_string() { missing_module(); }
void check_curvi() { missing_module(); }
void check_aquitard() { missing_module(); }
void check_doublet() { missing_module(); }
void check_droot() { missing_module(); }
void check_linesink() { missing_module(); }
void check_arel() { missing_module(); }
void check_well() { missing_module(); }

void check_control_sweep() { missing_module(); }
void check_summary_sweep() { missing_module(); }
