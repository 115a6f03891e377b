/*
 * Forwards calls to the core's routines and keeps no state of its own. Most bodies pass their
 * arguments straight on; the few that do more adapt a value on the way, turning a switch into a
 * number, checking the range of a file kind or giving a flag as 1 or 0.
 */
#include "gui/core_calls.h"

#include "aquifer/zones.h"
#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "command/ending_signals.h"
#include "command/entries.h"
#include "command/files.h"
#include "elements/core_state.h"
#include "elements/elements.h"
#include "elements/linesinks.h"
#include "plot/plot.h"

namespace aem::core {

void RunMain(bool initialise, bool startup) { core_run_main(initialise, startup); }
void EndRun() { core_end_run(); }
void CatchEndingSignals() { catch_ending_signals(); }
void StartupDefaults() { core_startup_grid(); }
void TraceEntry() { entry_trace_resume(); }
void TraceStart() { entry_trace_start(); }
void SectionEntry() { entry_trace_section(); }
void SetInputLine(const int32_t* text, int n) { core_set_file_name(text, n); }

void GetWindow(float& x1, float& y1, float& x2, float& y2) { plot_window_canvas_get(x1, y1, x2, y2); }
void SetWindow(float x1, float y1, float x2, float y2) { plot_window_canvas_set(x1, y1, x2, y2); }
void Drawin() { DRAWIN(); }
void PlotInit() { plot_defaults_reset(); }
bool GridWindowSynced() { return grid_window_synced_get(); }
void Bell() { plot_bell(); }
bool GetOverwrite() { return switch_get_overwrite(); }
// The core's setter is given a number: -1 for on, 0 for off.
void SetOverwrite(bool on) { switch_set_overwrite(on ? -1 : 0); }

std::string FileKindDirectory(int kind) {
  // Valid kinds run from 1 through kPrefixHelp, both included. The test stands before file_prefix
  // so that a kind such as 0 does not reach it.
  if (kind < 1 || kind > kPrefixHelp) return {};
  return std::string(file_prefix(kind));
}

int CurrentLayer() { return layer_get_current(); }
int CurrentTopFlag() { return layer_get_leakage_boundary() ? 1 : 0; }
int LayerCount() { return aquifer_layer_count(); }
int MaxLayers() { return aquifer_max_layers(); }

void DrawLayout(int layer) { field_draw_layout(layer); }

void WriteModelBlocks() { linesink_model_block(); }

}  // namespace aem::core
