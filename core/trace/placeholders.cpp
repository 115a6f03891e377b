// Stand-ins for the trace modules until they are built.
#include "command/command_line.h"
#include "trace/trace.h"
#include "trace/trace_store.h"

void trace_input(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void trace_resume(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void section_input() { cmd_flags().illegal = true; }
void trace_section_entry(float*, int, int32_t*, int32_t*, int) {}
void trace_section_draw(int, int, bool, bool, bool) {}
