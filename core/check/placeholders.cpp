// Stand-ins for the check modules until they are built.
#include "check/check.h"
#include "command/command_line.h"

void check_input() { cmd_flags().illegal = true; }
bool check_stored_message(std::string&) { return false; }
