// Stand-ins for the trace modules until they are built.
#include "command/command_line.h"
#include "trace/trace.h"

void trace_input(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void trace_resume(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void section_input() { cmd_flags().illegal = true; }
void trace_section_entry(float*, int, int32_t*, int32_t*, int) {}
int section_point_count() { return 20; }
float section_abscissa(int i) { return static_cast<float>(i - 1); }
float section_vfac() { return 1.0f; }
