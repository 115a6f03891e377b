// The desktop front end's calls into the core, in one place.
//
// Each call reaches exactly one routine of the core.  They stand in for the
// front end's entries into the core (bridge/core_entry.h) that are not yet
// declared there; once they are, each body here becomes a one-line call of
// that entry and nothing else in gui/ changes.
#pragma once

#include <cstdint>
#include <string>

namespace aem::core {

// The interpreter: mode 1 (initialise) when `initialise`, else 2 (the
// start-up command file "Initaem.dat", then the loop) when `startup`, else
// 0 (the command loop on the console's pending input).
void RunMain(bool initialise, bool startup);
// The start-up grid and default grid file, run once after initialisation.
void StartupDefaults();
// The end of the run, once the window has closed: the channels' files take
// their names, the run's scratch files and their folder go.
void EndRun();
// Every signal that ends the program cleans the run's files up as SIGTERM
// does (command/ending_signals.h); those the window layer turned into a
// request to quit stay with it.
void CatchEndingSignals();
// Continues the TRACE module with the next line / starts it / continues the
// section input.
void TraceEntry();
void TraceStart();
void SectionEntry();
// Hands the command file's name to the core (bridge text, at most 256).
void SetInputLine(const int32_t* text, int n);

// The core's plot window, its setter (with the core's checks), the device
// restart (DRAWIN) and the plot-state reset (pen, line type, window).
void GetWindow(float& x1, float& y1, float& x2, float& y2);
void SetWindow(float x1, float y1, float x2, float y2);
void Drawin();
void PlotInit();
// The core's fit-window flag: its plot window follows the canvas.
bool GridWindowSynced();
// The console bell, silent while a command file runs.
void Bell();
// The SWITCH command's overwrite-without-asking setting.
bool GetOverwrite();
void SetOverwrite(bool on);
// The directory the core keeps for a path-prefix kind (1..5), empty when
// none; any other kind gives empty.
std::string FileKindDirectory(int kind);

// The core's layer state.
int CurrentLayer();
int CurrentTopFlag();
int LayerCount();
int MaxLayers();

// Draws the layout of the core's elements of a layer (markers and lines
// through the canvas calls).
void DrawLayout(int layer);

// Writes the core's own blocks of the model file (line-sinks and the
// variable-density settings) through gui_write_model_line.
void WriteModelBlocks();

}  // namespace aem::core
