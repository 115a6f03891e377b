// Stand-ins for the check modules of families whose checks are not built
// yet.  A module answers as a missing module does: the illegal-command
// flag, which CHECK reports before its next banner.  A control-point check
// or summary writes nothing, as for a family without elements.
#include "check/check.h"
#include "command/command_line.h"

namespace {
void missing_module() { cmd_flags().illegal = true; }
}  // namespace

void check_trace() { missing_module(); }
void check_varel() { missing_module(); }
void check_string() { missing_module(); }
void check_vden() { missing_module(); }
void check_curvi() { missing_module(); }
void check_warel() { missing_module(); }

void check_curvi_control(int&) {}
void check_varel_control(int&, int&, double&) {}
void check_curvi_summary() {}
void check_bessel_summary() {}
void check_varel_summary() {}
