// Stand-in for the check module of the tracer, not built yet: it answers
// as a missing module does, with the illegal-command flag, which CHECK
// reports before its next banner.  (Each newer family keeps the stand-ins
// of its check in its own folder.)
#include "check/check.h"
#include "command/command_line.h"

void check_trace() { cmd_flags().illegal = true; }
