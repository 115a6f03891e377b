#include "command/files.h"

#include "command/command_line.h"

// Placeholder until the file routines are built: the listing is refused.
void file_show_text(int) { cmd_flags().illegal = true; }
