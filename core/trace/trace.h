// Pathline tracing and sections: the services the rest of the core calls.
#pragma once

#include <cstdint>

// TRAC, CURS, RESU: the TRACE module entered fresh or resumed.
void trace_input(float* swork, int grid_capacity, int32_t* iwork, int32_t* iwork_half2, int length);
void trace_resume(float* swork, int grid_capacity, int32_t* iwork, int32_t* iwork_half2, int length);
// SEC: the section module.
void section_input();
// The TRACE module in section mode.
void trace_section_entry(float* swork, int grid_capacity, int32_t* iwork, int32_t* iwork_half2, int length);

// The section module's settings and points as pathline files carry them:
// three point counts (kept equal), eight reals and one word of settings,
// and three point arrays.
inline constexpr int kSectionMaxPoints = 5000;
struct SectionState {
  int32_t counts[3];
  float settings[8];
  int32_t extra;
  float points[3][kSectionMaxPoints];
};
SectionState& section_state();
// Back to the start settings: counts 20, 20, 20 and the reals 1, -1, 0, 1,
// 0, 2, 1, 0, 0 (model reset).
void section_state_reset();

// Back to the TRACE settings at start (the model reset).
void trace_reset();
// The tracer's element counts: double-root elements, the first entry of the
// zone module's per-layer zone counts, and the curvilinear elements of all
// geometry strings.
int trace_droot_count();
int trace_zone_count();
int trace_curvi_count();
