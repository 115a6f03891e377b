// Stand-ins for the file sections of modules that are not built yet: they
// move nothing.  Each module replaces its own when it is built.
#include "solve/file_sections.h"

void arel_restart_io(int, int, int&) {}
void bessel_restart_io(int, int, int&) {}
void warel_restart_io(int, int, int&) {}
void vden_restart_io(int, int, int&) {}
void arel_layout_io(int, int, int&, int) {}
void bessel_layout_io(int, int, int&, int) {}
void varel_layout_io(int, int, int&, int) {}
