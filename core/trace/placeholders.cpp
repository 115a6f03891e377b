// Stand-ins for the trace modules until they are built.
#include "command/command_line.h"
#include "trace/trace.h"

void trace_input(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void trace_resume(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void section_input() { cmd_flags().illegal = true; }
void trace_section_entry(float*, int, int32_t*, int32_t*, int) {}
SectionState& section_state() {
  static SectionState state{};
  return state;
}
void section_state_reset() {
  SectionState& s = section_state();
  for (int32_t& c : s.counts) c = 20;
  const float settings[8] = {1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f};
  for (int i = 0; i < 8; ++i) s.settings[i] = settings[i];
  s.extra = 0;
}

void trace_reset() {}
int trace_droot_count() { return 0; }
int trace_zone_count() { return 0; }
int trace_curvi_count() { return 0; }
