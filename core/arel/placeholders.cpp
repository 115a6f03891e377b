// Stand-in for the area-element check module until it is built: it
// answers as a missing module does, under the name the built routine will
// have.
#include "check/check.h"
#include "command/command_line.h"

void check_arel() { cmd_flags().illegal = true; }
