// Stand-ins for the aquifer modules until they are built.
#include "aquifer/aquifer.h"
#include "command/command_line.h"

void aquitard_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
