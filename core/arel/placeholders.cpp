// Stand-in for the family's check module until it is built: it answers as a
// missing module does.
#include "check/check.h"
#include "command/command_line.h"

void check_arel() { cmd_flags().illegal = true; }
