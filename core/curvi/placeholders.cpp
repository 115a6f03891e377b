// Stand-ins for the curvilinear family's level-2 CHECK modules until they
// are built: each answers as a missing module does.
#include "check/check.h"
#include "command/command_line.h"

void check_curvi() { cmd_flags().illegal = true; }
void check_string() { cmd_flags().illegal = true; }
