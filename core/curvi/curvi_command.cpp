// CURE / SD: the curvilinear-element command module.
#include "command/command_line.h"
#include "curvi/curvi.h"

void curvi_input() { cmd_flags().illegal = true; }
