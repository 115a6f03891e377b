// Settings and requests of the front end that live outside the main view:
// the automatic steps after a solve, the basemap's brightness and
// transformation, the tool-dialog switches of the Settings menu and the
// open flags of the Utilities dialogs.  One object, `program_settings`,
// for the life of the program.
#pragma once

namespace aem {

struct ProgramSettings {
  // "automatically grid after solve" / "automatically plot after grid"
  // ("settings.json" and Settings > Advanced).
  bool autoGridAfterSolve = true;
  bool autoPlotAfterGrid = true;
  // Settings > "Auto-Toggle Results Mode": a solve switches to Results Mode.
  bool autoToggleResultsMode = true;
  // Basemap brightness of Input Mode and of Results Mode, in percent.
  int inputBrightness = 80;
  int resultsBrightness = 40;
  // The basemap's transformation: scale factor, then the translation.
  float basemapScale = 1.0f;
  float basemapOffset[3] = {0.0f, 0.0f, 0.0f};
  // Settings > Wells and Curvilinear Strings: whether the element tools
  // show their dialogs.
  bool showWellToolDialog = true;
  bool showStringToolDialog = true;
  bool showMoveStringToolDialog = true;
  bool showDataPointToolDialog = true;
  // Open flags of the Utilities menu's windows.
  bool solveDialogOpen = false;
  bool gridDialogOpen = false;
  bool plotDialogOpen = false;
  bool transformBasemapOpen = false;
  // A request to open the "Aquifer Inhomogeneity Settings" window.
  bool aquiferSettingsRequested = false;
};

extern ProgramSettings program_settings;

}  // namespace aem
