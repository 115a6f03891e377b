// The Solve, Grid and Plot dialogs of the Utilities menu.
//
// Solve and Grid do not run the core themselves: their command lines go to
// the view's command queue, which the next frame runs through the console.
// Solve writes "iterate " (or "zsolve " to reset the matrix first) with the
// accuracy and the number of iterations, and with "automatically grid after
// solve" the grid step follows; Grid selects the quantity in the core at
// once and queues "grid " with the grid size.  The contour plot is drawn at
// once by the core's contour routine, and a new grid makes the view draw it
// without a report when "automatically plot after grid" is on.
#pragma once

#include <string>
#include <vector>

namespace aem {

// What the dialogs keep for the life of the program.
struct DialogValues {
  float solutionAccuracy = 0.05f;
  int maxIterations = 3;  // at least 1
  bool resetMatrix = false;
  int gridSize = 100;     // at least 1
  int gridTypeIndex = 0;  // 0..18, see kGridTypes
  int numberOfContours = 50;  // at least 1
  int contourLevelMode = 0;   // 0 default levels, 1 given values
  float contourStart = 0.0f;
  float contourIncrement = 0.0f;
  float contourEnd = 0.0f;
  bool hasIncrement = false;
  bool hasEnd = false;
  // The current grid, from the core.
  float gridMin = 0.0f;
  float gridMax = 0.0f;
  std::string gridTypeName = "None";
  // Placement flags: the next frame puts the dialog at its home position.
  bool placeSolve = false;
  bool placeGrid = false;
  bool placePlot = false;
};

extern DialogValues dialog_values;

// A grid type of the Grid dialog: its index, tab, radio-button label and
// the core's kind code.
struct GridType {
  int index;
  const char* tab;
  const char* label;
  int kind;
};
// In the order in which the dialog shows them.
extern const GridType kGridTypes[19];

// The core's kind code of grid type `index`; 0 outside 0..18.
int GridKindOfIndex(int index);
// The grid type of the core's kind code; -1 for a code outside 1..19.
int GridIndexOfKind(int kind);
// The solve line: "zsolve " or "iterate ", the accuracy as a stream writes
// a float (0.05), a blank and the number of iterations.
std::string SolveCommandLine(bool resetMatrix, float accuracy, int iterations);
std::string GridCommandLine(int gridSize);
// Integer fields of the dialogs hold at least 1.
inline int AtLeastOne(int value) { return value < 1 ? 1 : value; }
// Values given to the core with "Specify Contour Values": the start alone,
// with the increment, or with increment and end (the end alone never
// counts).
int GivenContourValues(bool hasIncrement, bool hasEnd);
// The report of a plot: lowest and highest level and number of contours.
std::vector<std::string> ContourReport(double lowest, double highest, int count);

// Queues the solve line and its automatic follow-ups; true.
bool RunSolve();
// Selects the grid quantity in the core and queues the grid line; true.
bool RunGrid();
// Draws the contours of the current grid with the dialog's levels and
// reports them in the console; false after an error (shown in a box).
bool DrawContours();
// The same without the report (the automatic plot after a new grid).
bool DrawContoursQuiet();
// The current grid's range and quantity name, from the core.
void UpdateGridInfo();

// The dialogs, drawn every frame while `open` is set.
void ShowSolveDialog(bool& open);
void ShowGridDialog(bool& open);
void ShowPlotDialog(bool& open);

}  // namespace aem
