// The family-wide dispatch: the services that walk every family of the
// registry (registry/families.cpp), defined beside this header
// (dispatch.cpp) and called from above the model (the command set, the
// results, the bridge).  What the model's own folders call of the
// registry is declared in framework/family.h.  A family's own services
// are in its folder's header, the field functions in framework/field.h,
// the core's state in framework/core_state.h.
#pragma once

#include "command/types.h"

struct SectionAxis;

// ---------------------------------------------------------------------------
// Family-wide dispatch
// ---------------------------------------------------------------------------

// Draws every family's elements of the layer, from the base pen back to it.
void field_draw_layout(int layer);
// The zone curves of a vertical section (the arguments of
// zone_section_curves), drawn with the base pen.
void field_draw_section_zones(const SectionAxis& axis, int lowest, int first, float x1, float y1, float x2, float y2,
                              bool base, bool entered_base, bool top, bool water_table, bool reverse);
// The model's part of the model reset (the whole of it: cmd_model_reset):
// current layer 1, leakage at the upper boundary (with its line), no model
// origin, then the reset of every family and of the solution state.  The
// time settings, the transient-save name and the grid elevation stay.
void field_reset_all();
// The reset of the families that the solution file holds, and of nothing
// else: the current layer, the leakage boundary, the window, the map and
// the trace settings stay, and nothing is written.  It empties the tables
// before a copy of the model is read back into them.
void field_reset_file_sections();
// Every family's own settings back to their start values, which the model
// reset keeps (a part of the core-wide reset, core_reset).
void family_settings_reset_all();
// Passes the flag to the changed mark of every module whose tables the
// front end mirrors (after a solution file was read).
void field_set_changed_all(bool changed);
// The data that the families fixed at the entry of their elements from
// other modules' data, taken again from the model as it stands (before
// every solve).
void field_retake_entry_data();
