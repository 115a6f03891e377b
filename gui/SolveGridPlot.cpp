/*
 * Connects the solve, grid and contour windows with the computing core. The windows edit the
 * shared dialog_values in place, and ApplyOkClose receives the function that acts on them:
 * RunSolve, RunGrid or DrawContours. Solving and gridding go out as command lines through
 * main_view, with a grid following a solve when the program settings ask for it, while contours
 * are plotted by direct calls to the core. UpdateGridInfo brings the grid's range and name back
 * for the plot window to show.
 */
#include "gui/SolveGridPlot.h"

#include <cstdio>
#include <sstream>

#include <imgui.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/CommandConsole.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/ProgramSettings.h"
#include "gui/TavroView.h"

namespace aem {

// The one set of entries behind all three windows. The fields write into it as they are edited, so
// a run uses what was entered last, even if the window was never confirmed.
DialogValues dialog_values;

// Row order is the order of the radio buttons within a tab, not the order of the numbers, so look
// rows up by value and never by position. The two numbers of a row have no fixed offset either: 0
// goes with 1, but 15 with 13. The tab text must match an entry of kTabs exactly, or the row
// appears in no tab.
const GridType kGridTypes[19] = {
    {0, "General", "Hydraulic Head (fi)", 1},
    {1, "General", "Potential (Phi)", 2},
    {2, "General", "Stream Function (Psi)", 3},
    {3, "General", "Ground Elevation (Surface)", 4},
    {4, "General", "Base Elevation", 5},
    {5, "Layer Leak", "Leakage between Layers", 6},
    {9, "Layer Leak", "Error in Leakage between Layers", 10},
    {7, "Layer Leak", "Resistance between Layers (L-Resistance)", 8},
    {8, "Surface Leak", "Specified Head at Surface (fistar)", 9},
    {6, "Surface Leak", "Resistance to Leakage (R-Resistance)", 7},
    {10, "Surface Leak", "Measured Hydraulic Head", 11},
    {11, "Surface Leak", "Error In Hydraulic Head", 12},
    {17, "M-Res", "Multi-Resistance", 18},
    {18, "M-Res", "Multi-Head", 19},
    {15, "VD", "Water Density", 13},
    {16, "VD", "Freshwater Head", 14},
    {12, "VD", "Specific discharge in x-direction (qx)", 15},
    {13, "VD", "Specific discharge in y-direction (qy)", 16},
    {14, "VD", "Specific discharge in z-direction (qz)", 17},
};

namespace {

// Tabs in display order. ShowGridDialog also compares these names with "General" and "VD" to
// choose which tabs it fills up.
constexpr const char* kTabs[] = {"General", "Layer Leak", "Surface Leak", "M-Res", "VD"};

// Returns true only when the core reported no error. `report` controls the message about a failed
// solve and the console lines; the other refusals show their message in either case.
bool PlotContours(bool report) {
  DialogValues& v = dialog_values;
  if (main_view != nullptr && main_view->Console().SectionMode()) {
    ShowError("Contour plots cannot be generated while in section mode.");
    return false;
  }
  int count = v.numberOfContours;
  // Working copies, widened to double. They go to the core and then into the report, so plotting
  // leaves the dialog's own entries alone.
  double start = v.contourStart, increment = v.contourIncrement, end = v.contourEnd;
  const bool automatic = v.contourLevelMode == 0;
  // 0 accompanies automatic levels; with specified levels it is 1 to 3, telling the core how many
  // of start, increment and end to use.
  const int given = automatic ? 0 : GivenContourValues(v.hasIncrement, v.hasEnd);
  if (automatic && v.numberOfContours < 1) {
    ShowError("The number of contours may not be less than 1.");
    return false;
  }
  // The core makes no grid after a solve that failed: the grid it keeps
  // is of the model before that solve, and its contours would show a
  // model that no longer solves as if it were the current one.
  if (core_solution_aborted()) {
    if (report) ShowError("The last solve did not succeed: the grid is of an earlier model and is not contoured.");
    return false;
  }
  bool error = false;
  core_drawin();
  core_plot_contours(automatic, count, start, increment, end, error, given);
  // Called before the error is examined, so it follows a failed plot as well.
  core_plot_init();
  if (error) {
    ShowError("Missing grid parameters for attempted plot.");
    return false;
  }
  if (report && main_view != nullptr) {
    for (const std::string& line : ContourReport(start, end, count)) main_view->Console().AddLine(line);
    main_view->Console().RequestScroll();
  }
  return true;
}

}  // namespace

// Gives 0 for an index that is not in the table; RunGrid passes the result to the core without a
// further check.
int GridKindOfIndex(int index) {
  for (const GridType& t : kGridTypes)
    if (t.index == index) return t.kind;
  return 0;
}

// -1 means not found. It occurs nowhere in the table, so it cannot be mistaken for an entry.
int GridIndexOfKind(int kind) {
  for (const GridType& t : kGridTypes)
    if (t.kind == kind) return t.index;
  return -1;
}

// With reset, 1e-6 and 100 this gives "zsolve 1e-06 100"; without reset the line starts with
// "iterate". The accuracy is written with at most six significant digits.
std::string SolveCommandLine(bool resetMatrix, float accuracy, int iterations) {
  std::ostringstream line;
  line << (resetMatrix ? "zsolve " : "iterate ") << accuracy << ' ' << iterations;
  return line.str();
}

std::string GridCommandLine(int gridSize) { return "grid " + std::to_string(gridSize); }

int GivenContourValues(bool hasIncrement, bool hasEnd) {
  // The values count in order, so an end without an increment is ignored: start alone is 1, start
  // and increment 2, all three 3.
  if (!hasIncrement) return 1;
  return hasEnd ? 3 : 2;
}

std::vector<std::string> ContourReport(double lowest, double highest, int count) {
  char buffer[200];
  std::vector<std::string> lines;
  // Five decimals in exponent form: 12.5 reads 1.25000e+01.
  std::snprintf(buffer, sizeof buffer, "Lowest level plotted was %.5le", lowest);
  lines.emplace_back(buffer);
  std::snprintf(buffer, sizeof buffer, "Highest level plotted was %.5le", highest);
  lines.emplace_back(buffer);
  std::snprintf(buffer, sizeof buffer, "Number of contours plotted was %d", count);
  lines.emplace_back(buffer);
  return lines;
}

// True says only that the request was passed on, not that the equations were solved. This is why
// PlotContours asks the core whether the last solve was aborted.
bool RunSolve() {
  const DialogValues& v = dialog_values;
  if (main_view != nullptr)
    main_view->QueueCommand(SolveCommandLine(v.resetMatrix, v.solutionAccuracy, v.maxIterations), true);
  // Comes after the solve has been queued, so that the grid line stands behind it and grids the
  // new solution.
  if (program_settings.autoGridAfterSolve) RunGrid();
  if (program_settings.autoToggleResultsMode && main_view != nullptr) main_view->ResultsModeAfterSolve();
  return true;
}

bool RunGrid() {
  // The command line carries only the size, so the type has to be handed to the core separately,
  // ahead of the line.
  core_grid_quantity_select(GridKindOfIndex(dialog_values.gridTypeIndex));
  if (main_view != nullptr) main_view->QueueCommand(GridCommandLine(dialog_values.gridSize));
  return true;
}

bool DrawContours() { return PlotContours(true); }
bool DrawContoursQuiet() { return PlotContours(false); }

void UpdateGridInfo() {
  DialogValues& v = dialog_values;
  // Without a grid the old minimum and maximum stay in place, while the name below is refreshed
  // regardless.
  if (!core_grid_is_missing()) {
    double lo = 0.0, hi = 0.0;
    core_grid_range(lo, hi);
    v.gridMin = static_cast<float>(lo);
    v.gridMax = static_cast<float>(hi);
  }
  v.gridTypeName = core_grid_quantity_name();
}

// ---------------------------------------------------------------------------
// The windows

void ShowSolveDialog(bool& open) {
  DialogValues& v = dialog_values;
  if (BeginMenuBarDialog("Solve Equations", open, 42.4f, 12.0f, v.placeSolve)) {
    const float field = 0.27f * ContentWidth();
    ImGui::SetNextItemWidth(field);
    ImGui::InputFloat("Solution Accuracy", &v.solutionAccuracy, 0.0f, 0.0f, "%9.3le");
    ImGui::SetNextItemWidth(field);
    ImGui::InputInt("Maximum Number of Iterations", &v.maxIterations, 1, 100);
    // Applied right after the field, which accepts zero and negative entries, so that a solve
    // started further down in the same frame gets the corrected number.
    v.maxIterations = AtLeastOne(v.maxIterations);
    ImGui::Separator();
    ImGui::Checkbox("Reset Matrix Before Solving", &v.resetMatrix);
    ImGui::Separator();
    ApplyOkClose(open, RunSolve);
    CloseOnEscape(open);
  }
  // Stands outside the condition because ImGui needs End for every Begin, even when the window is
  // collapsed and its contents are skipped.
  ImGui::End();
}

void ShowGridDialog(bool& open) {
  DialogValues& v = dialog_values;
  if (BeginMenuBarDialog("Grid Size and Type", open, 47.7f, 53.5f, v.placeGrid)) {
    ImGui::SetNextItemWidth(EmWidth(11.1f));
    FocusOnAppear();
    ImGui::InputInt("Grid Size", &v.gridSize, 1, 100);
    v.gridSize = AtLeastOne(v.gridSize);
    ImGui::Separator();
    // The shorter tabs are filled to the height of "General".
    static float generalBottom = 0.0f;
    if (ImGui::BeginTabBar("Grid Types")) {
      for (const char* tab : kTabs) {
        // True only for the tab being shown; EndTabItem may be called only in that case, hence the
        // early continue.
        if (!ImGui::BeginTabItem(tab)) continue;
        for (const GridType& t : kGridTypes)
          if (std::string(t.tab) == tab && ImGui::RadioButton(t.label, v.gridTypeIndex == t.index))
            v.gridTypeIndex = t.index;
        const std::string name = tab;
        if (name == "General") {
          // Remembered across frames. Until "General" has been drawn once it is 0, and no tab is
          // filled.
          generalBottom = ImGui::GetCursorPosY();
        } else if (name != "VD" && ImGui::GetCursorPosY() < generalBottom) {
          // ImGui adds the item spacing after the filler, so it is taken off here. With a bottom
          // of 200, the cursor at 120 and a spacing of 4, the filler is 76 high and the cursor
          // ends at 200.
          ImGui::Dummy(ImVec2(0.0f, generalBottom - ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y));
        }
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }
    ImGui::Separator();
    ApplyOkClose(open, RunGrid);
    CloseOnEscape(open);
  }
  ImGui::End();
}

void ShowPlotDialog(bool& open) {
  DialogValues& v = dialog_values;
  if (BeginMenuBarDialog("Plot Contours", open, 55.1f, 101.1f, v.placePlot)) {
    ImGui::Text("Grid of Type: %s", v.gridTypeName.c_str());
    std::ostringstream min, max;
    min << "Min: " << std::right << v.gridMin << ",";
    max << "Max: " << std::right << v.gridMax;
    ImGui::TextUnformatted(min.str().c_str());
    ImGui::SameLine();
    ImGui::TextUnformatted(max.str().c_str());
    FocusOnAppear();
    ImGui::Separator();
    // Read from the core in each frame and written back on a click, so no second copy can drift
    // from the core's setting.
    bool autoClear = core_plot_auto_clear_get();
    if (ImGui::Checkbox("Auto-Clear Plot Contours", &autoClear)) core_plot_auto_clear_set(autoClear);
    ImGui::SameLine();
    if (ImGui::Button("Clear Plot Contours") && graphics_window != nullptr) graphics_window->ClearContourBatch(false);
    ImGui::Separator();

    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float half = ImGui::GetContentRegionAvail().x / 2.0f - 1.75f * spacing;
    const float height = EmHeight(7.5f);
    if (ImGui::BeginChild("Default", ImVec2(half, height), true)) {
      if (ImGui::RadioButton("Use Default Levels", v.contourLevelMode == 0)) {
        v.contourLevelMode = 0;
        // Gives the focus to the next widget, which is the number field below: the mode was just
        // set, so the field is drawn in this same frame.
        ImGui::SetKeyboardFocusHere();
      }
      if (v.contourLevelMode == 0) {
        ImGui::Indent();
        ImGui::SetNextItemWidth(EmWidth(11.1f));
        ImGui::InputInt("##Number of Contours", &v.numberOfContours, 1, 100);
        v.numberOfContours = AtLeastOne(v.numberOfContours);
        ImGui::Unindent();
      }
    }
    // Like End, EndChild is required whatever BeginChild returned.
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("Values", ImVec2(half + 3.0f * spacing, height), true)) {
      if (ImGui::RadioButton("Specify Contour Values", v.contourLevelMode == 1)) {
        v.contourLevelMode = 1;
        ImGui::SetKeyboardFocusHere();
      }
      if (v.contourLevelMode == 1) {
        ImGui::Indent();
        const float field = 0.4f * ContentWidth();
        ImGui::SetNextItemWidth(field);
        ImGui::InputFloat("Start Value", &v.contourStart, 0.0f, 0.0f, "%.3f");
        // Checkbox returns true on every change; the second operand, read after the change, leaves
        // only the switch to on. The focus thus jumps to the new field once and not in each frame.
        const bool incrementTurnedOn = ImGui::Checkbox("Increment", &v.hasIncrement) && v.hasIncrement;
        if (v.hasIncrement) {
          if (incrementTurnedOn) ImGui::SetKeyboardFocusHere();
          ImGui::SameLine();
          ImGui::SetNextItemWidth(field);
          ImGui::InputFloat("##Increment", &v.contourIncrement, 0.0f, 0.0f, "%.3f");
        }
        const bool endTurnedOn = ImGui::Checkbox("End Value", &v.hasEnd) && v.hasEnd;
        // Also catches an increment switched off while the end value is still on. Clearing the
        // flag keeps the message from returning in every frame.
        if (v.hasEnd && !v.hasIncrement) {
          ShowError("End value cannot be specified without an increment.");
          v.hasEnd = false;
        }
        if (v.hasEnd) {
          if (endTurnedOn) ImGui::SetKeyboardFocusHere();
          ImGui::SameLine();
          ImGui::SetNextItemWidth(field);
          ImGui::InputFloat("##End", &v.contourEnd, 0.0f, 0.0f, "%.3f");
        }
        ImGui::Unindent();
      }
    }
    ImGui::EndChild();
    ImGui::Separator();
    ApplyOkClose(open, DrawContours);
    CloseOnEscape(open);
  }
  ImGui::End();
}

}  // namespace aem
