// Pathline tracing and sections: the services the rest of the core calls.
//
//   trace_engine.h  the pathline engine: settings, velocity, stepping, the
//                   element buffers and crossings, listings
//   trace_store.h   the pathline recording, the streamline store and the
//                   pathline and section streamline files
//
// The engine works in single precision on positions (x, y, z).  It runs on
// one thread (the command thread); it calls the field functions, which may
// fan out over several threads internally.
#pragma once

#include <cstdint>

#include "framework/capacities.h"
#include "trace/trace_engine.h"

struct SectionAxis;

// TRAC, CURS, RESU: the TRACE module entered fresh or resumed.  `grid` is
// the grid value storage of grid_capacity^2 singles (it holds the
// streamline store while TRACE runs; the grid itself is put aside in
// "TVDFLT.GRD" and read back); `plan_x` and `plan_y` are two work arrays of
// `length / 2` entries each (the plan coordinates of the streamline).
void trace_input(float* grid, int grid_capacity, int32_t* plan_x, int32_t* plan_y, int length);
void trace_resume(float* grid, int grid_capacity, int32_t* plan_x, int32_t* plan_y, int length);
// The TRACE module in section mode.
void trace_section_entry(float* grid, int grid_capacity, int32_t* plan_x, int32_t* plan_y, int length);
// SEC: the section module.
void section_input();

// ---------------------------------------------------------------------------
// Section state: the section's settings and points, shared by SECTION, the
// section view of TRACE and the pathline files.
// ---------------------------------------------------------------------------

inline constexpr int kSectionMaxPoints = 5000;
inline constexpr int kSectionLayers = kModelMaxLayers;
// The settings words: VFAC, the section line RX1S, RY1S, RX2S, RY2S, its
// length and its direction cosine and sine.
enum SectionSetting : int {
  kSectionVfac = 0, kSectionX1, kSectionY1, kSectionX2, kSectionY2, kSectionLength, kSectionCos, kSectionSin,
};
// Three point counts (kept equal), eight reals and one word (the section
// mode flag, -1 true), and three point arrays: abscissa, baseline and
// distance.  This is the section point record of the files.
struct SectionState {
  int32_t counts[3];
  float settings[8];
  int32_t extra;
  float points[3][kSectionMaxPoints];
};
SectionState& section_state();
// Back to the start settings: counts 20, 20, 20 and the reals 1, -1, 0, 1,
// 0, 2, 1, 0, mode off (model reset).
void section_state_reset();
// The number of section points, the abscissa of point i (1..n) and the
// vertical exaggeration.
int section_point_count();
float section_abscissa(int i);
float section_vfac();
// The section's points as the aquifer's section curves take them.
SectionAxis section_axis();
bool section_mode_get();
void section_mode_set(bool on);
// The per-layer curves of the section (the computed quantity, or the
// saturated top in the TRACE section view, and the base): point i (1..n)
// of layer (1..6).
float& section_curve(int i, int layer);
float& section_curve_base(int i, int layer);

// ---------------------------------------------------------------------------
// The model reset and the tracer's element counts
// ---------------------------------------------------------------------------

// Back to the TRACE settings after reset (the model reset).
void trace_reset();
// The end of the run: a pathline recording still open (a command file, or
// the desktop's console, that ended the run within an activation) is
// finished as at the end of a cursor phase, so that it takes its name
// whole, and every file of the activation is released.
void trace_end_run();
// What the model reset keeps, back to its start (the core-wide reset
// only): the four step lengths 0 and the cursor switch on, the window
// slots and the streamline section, the element buffers empty, the TRACE,
// SECTION and TRANSPORT modules' own values, no recording.
void trace_module_reset();
// The tracer's element counts: double-root elements, the sides of the
// aquifer property polygons (what the tracer's line buffer takes from the
// zones), and the curvilinear elements of all strings.
int trace_droot_count();
int trace_zone_count();
int trace_curvi_count();
// The elements the tracer's buffers take, summed over the families that
// give them (trace_buffers.cpp): point elements (wells), line elements
// (line-sinks, double-root elements and zone edges) and curvilinear
// elements.
int trace_count_point_elements();
int trace_count_line_elements();
int trace_count_curvi_elements();
