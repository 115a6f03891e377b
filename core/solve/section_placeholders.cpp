// Stand-ins for the file sections of modules that are not built yet: they
// move nothing.  Each module replaces its own when it is built.
#include "solve/file_sections.h"

void curvi_restart_io(int, int, int&) {}
void string_restart_io(int, int, int&) {}
void curvi_layout_io(int, int, int&, int) {}
