// The shell in the program's window: toolkits and modes, hot keys, the
// Solve, Grid and Plot steps with the core, the Cross and Trace tools, the
// basemap and the new model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "bridge/frontend.h"
#include "command/main_menu.h"
#include "draw/plot_blocks.h"
#include "gl/view_fixture.h"
#include "gui/BasicTools.h"
#include "gui/SolveGridPlot.h"
#include "linesinks/linesinks.h"
#include "plot/plot.h"
#include "sre/Mesh.hpp"

using aem::GraphicsWindow;
using aem::KeyAction;

namespace {

std::string WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return (std::filesystem::current_path() / name).string();
}

std::vector<std::string> Names(const aem::Toolkit_c* kit) {
  std::vector<std::string> names;
  for (const aem::Tool_c* tool : kit->Tools()) names.push_back(tool->ShortName());
  return names;
}

struct Window {
  float x1, y1, x2, y2;
};
Window CanvasWindow() {
  Window w{};
  graphics_window->Window().GetWindow(w.x1, w.y1, w.x2, w.y2);
  return w;
}

// One well in uniform conditions, not yet solved.
constexpr const char* kWellModel =
    "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
    "WELL\nGIVE\n400 0 500 0.2 [W1]\nRETU\nWIND -500 -1000 1500 1000\n";

// What the contour batch holds, counted in vertices.
std::size_t ContourVertices() {
  const sre::MeshBatch& contours = graphics_window->BatchOf(GraphicsWindow::kContour);
  std::size_t n = 0;
  for (int i = 0; i < contours.itemCount(); ++i) n += contours.itemVertices(i).size();
  return n;
}

void BackToInputMode() {
  if (View().InResultsMode()) View().PerformKeyAction(KeyAction::input_tools);
  if (!View().InputToolsShown()) View().PerformKeyAction(KeyAction::input_tools);
}

}  // namespace

TEST(Toolkits, TheInputAndResultToolkitsHoldTheirToolsInButtonOrder) {
  EXPECT_EQ(Names(View().InputToolkit()),
            (std::vector<std::string>{"##1", "##2", "+WL", "WL", "+P", "P", "+AQ", "AQ", "##3", "##4", "+VA", "VA",
                                      "+S", "S", "+SD", "SD", "Z", "E"}));
  EXPECT_EQ(Names(View().ResultToolkit()), (std::vector<std::string>{"CR", "##8", "TR", "##9", "Z", "##10"}));
  EXPECT_EQ(View().InputToolkit()->Name(), "Input");
  EXPECT_EQ(View().ResultToolkit()->Name(), "Result");
}

TEST(Modes, F2SwitchesToResultsModeAndF1BackToInputMode) {
  BackToInputMode();
  ASSERT_TRUE(View().InInputMode());
  ASSERT_TRUE(View().InputToolsShown());
  View().PerformKeyAction(KeyAction::results_tools);
  EXPECT_TRUE(View().InResultsMode());
  EXPECT_FALSE(View().InputToolsShown());
  EXPECT_TRUE(View().ResultToolsShown());
  EXPECT_EQ(graphics_window->ColorScheme(), 0);  // black
  EXPECT_EQ(View().WindowTitle().rfind("TAVRO (Results Mode) -- ", 0), 0u) << View().WindowTitle();
  // Again in Results Mode: only the Result toolkit window goes.
  View().PerformKeyAction(KeyAction::results_tools);
  EXPECT_TRUE(View().InResultsMode());
  EXPECT_FALSE(View().ResultToolsShown());
  Frames(1);
  View().PerformKeyAction(KeyAction::input_tools);
  EXPECT_TRUE(View().InInputMode());
  EXPECT_TRUE(View().InputToolsShown());
  EXPECT_EQ(graphics_window->ColorScheme(), 17);  // grey
  EXPECT_EQ(View().WindowTitle().rfind("TAVRO (Input Mode) -- ", 0), 0u);
  Frames(1);
}

TEST(Modes, InputModeIsRefusedInSectionMode) {
  View().PerformKeyAction(KeyAction::results_tools);
  ASSERT_TRUE(View().InResultsMode());
  View().Console().SetSectionMode(true);
  const int before = View().QueuedMessageCount();
  View().PerformKeyAction(KeyAction::input_tools);
  EXPECT_TRUE(View().InResultsMode());
  EXPECT_EQ(View().QueuedMessageCount(), before + 1);
  View().Console().SetSectionMode(false);
  DismissMessages();
  BackToInputMode();
  EXPECT_TRUE(View().InInputMode());
}

TEST(HotKeys, CtrlEqualsShowsSixPercentLessAndCtrlRightPansAFifthOfTheSpeed) {
  View().Console().EnterLine("wind 0 0 100 50");
  Frames(2);
  const Window before = CanvasWindow();
  View().PerformKeyAction(KeyAction::zoom_in);
  Frames(1);
  const Window zoomed = CanvasWindow();
  EXPECT_NEAR(zoomed.y2 - zoomed.y1, 0.94f * (before.y2 - before.y1), 1e-3f * (before.y2 - before.y1));
  EXPECT_NEAR((zoomed.x1 + zoomed.x2) / 2, (before.x1 + before.x2) / 2, 1e-3f * (before.x2 - before.x1));
  View().PerformKeyAction(KeyAction::pan_right);
  Frames(1);
  const Window panned = CanvasWindow();
  // The camera's speed is a fortieth of the visible width.
  const float width = zoomed.x2 - zoomed.x1;
  EXPECT_NEAR(panned.x1 - zoomed.x1, width / 200.0f, 1e-3f * width);
  EXPECT_NEAR(panned.x2 - panned.x1, width, 1e-3f * width);
  EXPECT_NEAR(panned.y1, zoomed.y1, 1e-3f * width);
}

TEST(HotKeys, F12HidesTheWindowsAndTheDialogsAndShiftF7TheMenuBar) {
  aem::program_settings.solveDialogOpen = aem::program_settings.plotDialogOpen = true;
  View().PerformKeyAction(KeyAction::console);
  Frames(1);
  View().PerformKeyAction(KeyAction::hide_windows);
  EXPECT_FALSE(View().ConsoleShown());
  EXPECT_FALSE(View().InputToolsShown());
  EXPECT_FALSE(View().ShortcutsShown());
  EXPECT_FALSE(aem::program_settings.solveDialogOpen);
  EXPECT_FALSE(aem::program_settings.plotDialogOpen);
  EXPECT_TRUE(View().MainMenuBarShown());
  View().PerformKeyAction(KeyAction::menu_bar);
  EXPECT_FALSE(View().MainMenuBarShown());
  View().PerformKeyAction(KeyAction::menu_bar);
  EXPECT_TRUE(View().MainMenuBarShown());
  BackToInputMode();
}

TEST(SolveGridPlot, SolveQueuesTheSolveAndTheGridAndTheNextFrameRunsThem) {
  View().Console().RunLine(WriteFile("well_unsolved.dat", kWellModel));
  aem::dialog_values = aem::DialogValues{};
  aem::dialog_values.gridSize = 25;
  aem::program_settings.autoGridAfterSolve = true;
  aem::program_settings.autoToggleResultsMode = true;
  grid_invalidate();
  ASSERT_TRUE(core_grid_is_missing());
  aem::RunSolve();
  // The mode follows at once; the lines run with the next frame.
  EXPECT_TRUE(View().InResultsMode());
  EXPECT_TRUE(View().ResultToolsShown());
  EXPECT_TRUE(core_grid_is_missing());
  graphics_window->ClearContourBatch(true);
  Frames(2);
  ASSERT_FALSE(core_grid_is_missing());
  // The new grid was contoured without a command.
  EXPECT_GT(graphics_window->BatchOf(GraphicsWindow::kContour).itemCount(), 0);
  EXPECT_FALSE(View().PlotPending());
  EXPECT_EQ(grid_nx(), 26);  // 25 increments
  EXPECT_EQ(aem::dialog_values.gridTypeName, "Hydraulic Head");
  // The head is lowest at the pumping well: the grid's minimum lies below
  // the reference head, its maximum near the far field.
  EXPECT_LT(aem::dialog_values.gridMin, aem::dialog_values.gridMax);
  EXPECT_LT(aem::dialog_values.gridMin, 25.0f);
  BackToInputMode();
}

TEST(SolveGridPlot, TheGridKindIsSelectedInTheCoreAtOnce) {
  aem::dialog_values.gridTypeIndex = 15;  // "Water Density"
  aem::RunGrid();
  EXPECT_EQ(core_grid_quantity_name(), "Density");
  aem::dialog_values.gridTypeIndex = 0;
  aem::RunGrid();
  EXPECT_EQ(core_grid_quantity_name(), "Hydraulic Head");
  Frames(2);  // both queued grid lines run
  EXPECT_FALSE(core_grid_is_missing());
}

TEST(SolveGridPlot, ANewGridIsContouredByTheNextFrameAndAPlotReportsItsLevels) {
  ASSERT_FALSE(core_grid_is_missing());
  graphics_window->ClearContourBatch(true);
  grid_serial_advance();  // as the GRID command leaves them
  core_plot_cleared_set(true);
  View().NoteNewGrid();
  EXPECT_TRUE(View().PlotPending());
  EXPECT_FALSE(core_grid_changed());
  Frames(1);
  EXPECT_FALSE(View().PlotPending());
  EXPECT_GT(graphics_window->BatchOf(GraphicsWindow::kContour).itemCount(), 0);

  aem::dialog_values.contourLevelMode = 0;
  aem::dialog_values.numberOfContours = 10;
  ASSERT_TRUE(aem::DrawContours());
  const std::vector<std::string>& lines = View().Console().Lines();
  ASSERT_GE(lines.size(), 3u);
  double lowest = 0, highest = 0;
  int count = 0;
  ASSERT_EQ(std::sscanf(lines[lines.size() - 3].c_str(), "Lowest level plotted was %le", &lowest), 1);
  ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(), "Highest level plotted was %le", &highest), 1);
  ASSERT_EQ(std::sscanf(lines[lines.size() - 1].c_str(), "Number of contours plotted was %d", &count), 1);
  aem::UpdateGridInfo();
  EXPECT_GE(lowest, aem::dialog_values.gridMin - 1e-4);
  EXPECT_LE(highest, aem::dialog_values.gridMax + 1e-4);
  EXPECT_LT(lowest, highest);
  EXPECT_GE(count, 2);
  EXPECT_LE(count, 20);

  // Given values: start, increment and end give the levels between them.
  aem::dialog_values.contourLevelMode = 1;
  aem::dialog_values.contourStart = 20.0f;
  aem::dialog_values.hasIncrement = true;
  aem::dialog_values.contourIncrement = 0.5f;
  aem::dialog_values.hasEnd = true;
  aem::dialog_values.contourEnd = 22.0f;
  ASSERT_TRUE(aem::DrawContours());
  EXPECT_EQ(View().Console().Lines().back(), "Number of contours plotted was 5");
  aem::dialog_values = aem::DialogValues{};
}

TEST(SolveGridPlot, AContourPlotIsRefusedInSectionModeAndWithoutAGrid) {
  const int before = View().QueuedMessageCount();
  View().Console().SetSectionMode(true);
  EXPECT_FALSE(aem::DrawContours());
  View().Console().SetSectionMode(false);
  grid_invalidate();
  const std::size_t lines = View().Console().Lines().size();
  EXPECT_FALSE(aem::DrawContours());
  EXPECT_EQ(View().Console().Lines().size(), lines);  // no report
  EXPECT_EQ(View().QueuedMessageCount(), before + 2);
  DismissMessages();
}

TEST(SolveGridPlot, AFailedSolveIsNotGriddedAndTheCoresReasonsShowInOneBox) {
  // Two head line-sinks on one another: the solve is aborted.
  View().Console().RunLine(WriteFile("twin_linesinks.dat",
                                     "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
                                     "LINESINK\nHEAD\n0 -100 0 100 15\n0 -100 0 100 15\nRETU\n"
                                     "WIND -500 -1000 1500 1000\n"));
  DismissMessages();
  aem::dialog_values = aem::DialogValues{};
  aem::program_settings.autoGridAfterSolve = true;
  grid_invalidate();
  graphics_window->ClearContourBatch(true);
  const std::size_t lines = View().Console().Lines().size();
  std::ostringstream out;
  std::streambuf* const standardOutput = std::cout.rdbuf(out.rdbuf());
  aem::RunSolve();
  Frames(2);
  std::cout.rdbuf(standardOutput);
  // No grid was asked for, and nothing was contoured.
  EXPECT_TRUE(core_grid_is_missing());
  EXPECT_EQ(graphics_window->BatchOf(GraphicsWindow::kContour).itemCount(), 0);
  const std::vector<std::string>& history = View().Console().Lines();
  for (std::size_t i = lines; i < history.size(); ++i) EXPECT_NE(history[i].rfind("grid ", 0), 0u) << history[i];
  // One box with the core's own lines, not a flood collapsed into one
  // line, and no developer's note on standard output.
  ASSERT_EQ(View().QueuedMessageCount(), 1);
  EXPECT_EQ(View().FrontPopupTitle(), "Error");
  const std::string& text = View().FrontPopupText();
  for (const char* expected :
       {"The solve did not succeed: no grid was made and no contours were drawn.",
        "CONFLICTING BOUNDARY CONDITIONS AT COINCIDING CONTROL POINTS; SOLUTION INVALID",
        "+++ERROR OCCURRED IN ATTEMPTING TO OBTAIN A SOLUTION PROCESS ABORTED.+++", "See the Command Console"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
  EXPECT_EQ(text.find("Multiple errors"), std::string::npos);
  EXPECT_EQ(out.str().find("DEVELOPER ATTENTION"), std::string::npos) << out.str();
  DismissMessages();
  BackToInputMode();
  View().NewModel();  // the line-sinks would spoil the solves that follow
}

TEST(SolveGridPlot, TheAutomaticPlotContoursOnlyAGridThatTheCoreDidNotContourSinceItWasMade) {
  struct Case {
    const char* what;
    const char* lines;
    bool automatic;
  };
  const Case cases[] = {
      {"a grid the file contours itself", "GRID\nGRID 20\nRETU\nPLOT\nD 2\n", false},
      {"a grid whose contours the file clears", "GRID\nGRID 20\nRETU\nPLOT\nD 2\nPLOT\nC\n", false},
      {"a grid without a plot", "GRID\nGRID 20\nRETU\n", true},
      {"a grid made after the file's plot", "GRID\nGRID 20\nRETU\nPLOT\nD 2\nGRID\nGRID 30\nRETU\n", true},
      {"a grid read after the file's plot",
       "SWITCH\nOVER ON\nRETU\nGRID\nGRID 20\nRETU\nSAVE\nG\nplotted.grd\nPLOT\nD 2\nREAD\nG\nplotted.grd\n", true},
  };
  aem::program_settings.autoPlotAfterGrid = true;
  ASSERT_TRUE(core_plot_auto_clear_get());  // a plot replaces the one before it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View().NewModel();
    Frames(2);
    View().Console().RunLine(WriteFile("plotted.dat", std::string(kWellModel) + "SOLV\n" + c.lines));
    const std::size_t drawnByTheFile = ContourVertices();
    Frames(2);
    const std::size_t shown = ContourVertices();
    // The automatic plot: the default levels of the present grid.
    graphics_window->ClearContourBatch(true);
    ASSERT_TRUE(aem::DrawContoursQuiet());
    const std::size_t defaultLevels = ContourVertices();
    ASSERT_GT(defaultLevels, 0u);
    if (c.automatic) {
      EXPECT_EQ(shown, defaultLevels);
    } else {
      EXPECT_EQ(shown, drawnByTheFile);
      EXPECT_NE(shown, defaultLevels);  // two levels, not the default ones
    }
  }
  View().NewModel();
  Frames(2);
}

TEST(SolveGridPlot, ASolveThatFailsTakesTheContoursOfTheModelBeforeItFromTheCanvas) {
  // A solved and contoured model gets a second head line-sink over its
  // first, typed or from a file: the canvas keeps its contours until the
  // solve, which fails, whether typed, from the Solve dialog or in a file.
  const std::string twins = "LINESINK\nHEAD\n0 -100 0 100 15\n0 -100 0 100 15\nRETU\n";
  enum class Way { typed, dialog, file };
  for (const Way way : {Way::typed, Way::dialog, Way::file}) {
    SCOPED_TRACE(way == Way::typed ? "typed" : way == Way::dialog ? "Solve dialog" : "file");
    View().NewModel();
    Frames(2);
    View().Console().RunLine(
        WriteFile("solved.dat", std::string(kWellModel) + "SOLV\nGRID\nHEAD\nGRID 20\nRETU\nPLOT\nD 5\n"));
    Frames(2);
    ASSERT_GT(ContourVertices(), 0u);
    if (way == Way::file) {
      View().Console().RunLine(WriteFile("twins.dat", twins + "SOLV\n"));
    } else {
      View().Console().RunLine(WriteFile("twins.dat", twins));
      Frames(2);
      ASSERT_GT(ContourVertices(), 0u);
      if (way == Way::typed) {
        View().Console().EnterLine("solve");
      } else {
        aem::program_settings.autoGridAfterSolve = true;
        aem::RunSolve();
      }
    }
    Frames(2);
    ASSERT_TRUE(core_solution_aborted());
    EXPECT_EQ(ContourVertices(), 0u);
    DismissMessages();
    // Nor does the Plot dialog contour the grid of the model before.
    EXPECT_FALSE(aem::DrawContours());
    EXPECT_EQ(ContourVertices(), 0u);
    ASSERT_EQ(View().QueuedMessageCount(), 1);
    EXPECT_NE(View().FrontPopupText().find("is not contoured"), std::string::npos) << View().FrontPopupText();
    DismissMessages();
    BackToInputMode();
  }
  View().NewModel();
  Frames(2);
}

TEST(SolveGridPlot, AFloodOfBoxesBecomesOneBoxThatKeepsTheirTextsFirstAndLast) {
  // Up to fourteen texts are listed whole; of more, the first ten and the
  // last four, where a run of errors draws its conclusion.
  for (const int count : {7, 14, 20}) {
    for (int i = 1; i <= count; ++i) aem::ShowError("  reason " + std::to_string(i) + ".  ");
    Frames(1);
    ASSERT_EQ(View().QueuedMessageCount(), 1);
    const std::string& text = View().FrontPopupText();
    EXPECT_EQ(text.rfind("Multiple errors occured.\n", 0), 0u) << text;
    for (int i = 1; i <= count; ++i) {
      const bool listed = count <= 14 || i <= 10 || i > count - 4;
      EXPECT_EQ(text.find("\nreason " + std::to_string(i) + ".\n") != std::string::npos ||
                    text.ends_with("\nreason " + std::to_string(i) + "."),
                listed)
          << i << " of " << count << ":\n" << text;
    }
    EXPECT_EQ(text.find("... 6 more ...") != std::string::npos, count == 20) << text;
    DismissMessages();
  }
}

TEST(Tools, TheCrossToolsPickedPointReachesTheCoreAndIsMarkedForGood) {
  View().PerformKeyAction(KeyAction::results_tools);
  ASSERT_TRUE(View().InResultsMode());
  aem::Toolkit_c* kit = View().ResultToolkit();
  ASSERT_TRUE(kit->SelectByName("CR"));
  graphics_window->ClearOverlayBatch();
  EXPECT_FALSE(fe_tool_has_point());
  EXPECT_TRUE(kit->LeftPress(120.0f, -40.0f));
  EXPECT_TRUE(fe_tool_has_point());
  float x = 0, y = 0;
  fe_request_coordinate(x, y);
  EXPECT_EQ(x, 120.0f);
  EXPECT_EQ(y, -40.0f);
  EXPECT_GT(graphics_window->BatchOf(GraphicsWindow::kOverlay).itemCount(), 0);
  fe_clear_picked_point();
  EXPECT_FALSE(fe_tool_has_point());
  // Leaving Results Mode switches the tool off; the mark stays.
  BackToInputMode();
  EXPECT_EQ(kit->CurrentTool(), nullptr);
  EXPECT_GT(graphics_window->BatchOf(GraphicsWindow::kOverlay).itemCount(), 0);
}

TEST(Tools, TheTraceToolStartsAPathlineAtItsPickedPoint) {
  View().Console().RunLine(WriteFile("well_traced.dat", std::string(kWellModel) + "SOLV\n"));
  View().Console().EnterLine("wind -500 -1000 1500 1000");
  Frames(2);
  View().PerformKeyAction(KeyAction::results_tools);
  ASSERT_TRUE(View().InResultsMode());
  aem::Toolkit_c* kit = View().ResultToolkit();
  ASSERT_TRUE(kit->SelectByName("TR"));
  aem::Tool_c* trace = kit->CurrentTool();
  EXPECT_TRUE(trace->optionsOpen);  // the "Trace Elevation" window
  graphics_window->ClearOverlayBatch();
  // Upstream of the pumping well, half way up the aquifer.
  static_cast<aem::TraceTool_c*>(trace)->elevation = 10.0f;
  EXPECT_TRUE(kit->LeftPress(0.0f, 0.0f));
  Frames(2);
  // In plan view the pathline joins the overlay batch, with the pick mark.
  const sre::MeshBatch& paths = graphics_window->BatchOf(GraphicsWindow::kOverlay);
  std::string history;
  for (const std::string& line : View().Console().Lines()) history += line + "\n";
  ASSERT_GT(paths.itemCount(), 0) << history;
  // The pathline heads for the well at (400, 0).
  double nearest = 1e30;
  for (int i = 0; i < paths.itemCount(); ++i)
    for (const glm::vec3& v : paths.itemVertices(i)) nearest = std::min(nearest, std::hypot(v.x - 400.0, v.y));
  EXPECT_LT(nearest, 50.0);
  kit->DeactivateCurrent();
  BackToInputMode();
}

TEST(Tools, AGridWhileAPathlineWaitsLeavesTheNextTypedTraceCommandWorkingAndKeepsTheNewGrid) {
  Frames(2);  // the start-up frame, with its start-up file, lies behind
  View().Console().RunLine(
      WriteFile("well_grid_traced.dat", std::string(kWellModel) + "SOLV\nGRID\nHEAD\nGRID 20\nRETU\n"));
  DismissMessages();
  Frames(2);
  ASSERT_EQ(grid_nx(), 21);
  View().PerformKeyAction(KeyAction::results_tools);
  aem::Toolkit_c* kit = View().ResultToolkit();
  ASSERT_TRUE(kit->SelectByName("TR"));
  static_cast<aem::TraceTool_c*>(kit->CurrentTool())->elevation = 10.0f;
  ASSERT_TRUE(kit->LeftPress(0.0f, 0.0f));
  Frames(2);
  ASSERT_TRUE(View().Console().TraceActive());
  const sre::MeshBatch& results = graphics_window->BatchOf(GraphicsWindow::kOverlay);
  const std::vector<glm::vec3> pathline = results.itemCount() > 0 ? results.itemVertices(0) : std::vector<glm::vec3>();
  ASSERT_GT(pathline.size(), 2u);
  // Grid (the Shortcuts button or the Grid dialog) while TRACE waits for
  // its next point: TRACE is left, the grid made, TRACE entered again; the
  // pathline stays drawn.
  aem::dialog_values.gridSize = 30;
  aem::RunGrid();
  Frames(2);
  EXPECT_EQ(grid_nx(), 31);
  EXPECT_TRUE(View().Console().TraceActive());
  ASSERT_GT(results.itemCount(), 0);
  EXPECT_EQ(results.itemVertices(0), pathline);
  const std::size_t mark = View().Console().Lines().size();
  View().Console().EnterLine("coor");
  Frames(1);
  View().Console().EnterLine("head");
  Frames(1);
  std::string answers;
  const std::vector<std::string>& lines = View().Console().Lines();
  for (std::size_t i = mark; i < lines.size(); ++i) answers += lines[i] + "\n";
  EXPECT_NE(answers.find("CURSOR POSITION (X,Y):"), std::string::npos) << answers;
  EXPECT_NE(answers.find("LAYER,X,Y,HEAD:"), std::string::npos) << answers;
  for (const char* refused : {"BUFFERED IO", "ERROR IN SAVING", "ILLEGAL COMMAND IN TRACE"})
    EXPECT_EQ(answers.find(refused), std::string::npos) << answers;
  // Leaving TRACE hands the grid back from its scratch file: the one just
  // computed.
  View().Console().LeaveTrace();
  EXPECT_FALSE(View().Console().TraceActive());
  EXPECT_EQ(grid_nx(), 31);
  kit->DeactivateCurrent();
  BackToInputMode();
}

TEST(Tools, TheEditToolIsSelectedByItsNameAndAPressWithoutElementsChangesNothing) {
  ASSERT_TRUE(View().InInputMode());
  aem::Toolkit_c* kit = View().InputToolkit();
  ASSERT_TRUE(kit->SelectByName("E"));
  EXPECT_TRUE(kit->LeftPress(0.0f, 0.0f));
  EXPECT_TRUE(kit->LeftRelease(0.0f, 0.0f));
  EXPECT_EQ(View().QueuedMessageCount(), 0);
  kit->DeactivateCurrent();
}

TEST(Frames, AFrameDrawnWhileACoreCommandRunsLeavesTheQueuedLinesForAfterIt) {
  View().Console().RunLine(WriteFile("well_busy.dat", kWellModel));
  // The solve opens the core's busy box, which draws frames while the
  // command runs; one of them queues a line as a Shortcuts button would.
  int nestedFrames = 0;
  float nestedX1 = 0.0f;
  View().afterFrame = [&] {
    if (!View().Console().CoreRunning()) return;
    if (nestedFrames++ == 0) View().QueueCommand("wind 1 1 2 2");
    float y1, x2, y2;
    plot_window_get(nestedX1, y1, x2, y2);
  };
  View().Console().Submit("solv");
  View().afterFrame = nullptr;
  ASSERT_GE(nestedFrames, 2);
  EXPECT_EQ(nestedX1, -500.0f);  // the queued line did not run inside the command
  Frames(1);
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1.0f);
  EXPECT_EQ(x2, 2.0f);
}

TEST(Basemap, AGeoreferencedImageLiesUnderTheCanvasAtItsWorldPlace) {
  // A red image of 100 x 50 pixels of 2 x 2 world units, the upper-left
  // pixel centred at (1001, 2999): it spans x 1000..1200, y 2900..3000.
  std::vector<unsigned char> red(100 * 50 * 4);
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 1] = 0, red[i + 2] = 0, red[i + 3] = 255;
  ASSERT_NE(stbi_write_png("map.png", 100, 50, 4, red.data(), 100 * 4), 0);
  WriteFile("map.pgw", "2.0\n0.0\n0.0\n-2.0\n1001.0\n2999.0\n");
  std::string error;
  ASSERT_TRUE(View().LoadBasemap("map.png", error)) << error;
  Frames(2);
  const Window w = CanvasWindow();
  EXPECT_LE(w.x1, 1000.0f + 0.01f);
  EXPECT_GE(w.x2, 1200.0f - 0.01f);
  EXPECT_LE(w.y1, 2900.0f + 0.01f);
  EXPECT_GE(w.y2, 3000.0f - 0.01f);
  const aem::MeshPlacement& own = View().BasemapOwnPlacement();
  EXPECT_FLOAT_EQ(own.location[0], 1100.0f);
  EXPECT_FLOAT_EQ(own.location[1], 2950.0f);
  EXPECT_FLOAT_EQ(own.location[2], -0.3f);
  EXPECT_FLOAT_EQ(own.scaling[0], 100.0f);
  EXPECT_FLOAT_EQ(own.scaling[1], 50.0f);

  // On screen: the image's red, at the Input Mode brightness of 80 %.
  View().PerformKeyAction(KeyAction::hide_windows);
  const CapturedImage shot = CaptureFrame("basemap_shot");
  ASSERT_NE(shot.pixels, nullptr);
  const unsigned char* centre = shot.At(shot.width / 2, shot.height / 2);
  EXPECT_NEAR(centre[0], 204, 6);
  EXPECT_LT(centre[1], 10);
  EXPECT_LT(centre[2], 10);

  // Scale 2 and a shift of 10 in x: the centre goes to (2x + 10, 2y), the
  // size doubles.
  aem::program_settings.basemapScale = 2.0f;
  aem::program_settings.basemapOffset[0] = 10.0f;
  ASSERT_TRUE(View().PlaceBasemapMesh());
  const glm::vec3 location = View().BasemapMesh()->getLocation();
  EXPECT_FLOAT_EQ(location.x, 2.0f * 1100.0f + 10.0f);
  EXPECT_FLOAT_EQ(location.y, 2.0f * 2950.0f);
  aem::program_settings.basemapScale = 1.0f;
  aem::program_settings.basemapOffset[0] = 0.0f;
  View().PlaceBasemapMesh();
  BackToInputMode();
}

TEST(Basemap, ARefusedImageLeavesThePreviousBasemap) {
  ASSERT_TRUE(View().BasemapLoaded());
  const std::shared_ptr<sre::Mesh> mesh = View().BasemapMesh();
  std::string error;
  WriteFile("nomap.png", "");
  std::filesystem::remove("nomap.pgw");
  EXPECT_FALSE(View().LoadBasemap("nomap.png", error));
  EXPECT_NE(error.find("A '.pgw' file specifying pixel dimensions"), std::string::npos) << error;
  WriteFile("rotated.png", "");
  WriteFile("rotated.pgw", "2 0 0.1 -2 0 0\n");
  EXPECT_FALSE(View().LoadBasemap("rotated.png", error));
  EXPECT_EQ(error, "A non-zero rotation is specified in the basemap .pgw file, which is not supported by TAVRO.");
  WriteFile("garbled.png", "not an image");
  WriteFile("garbled.pgw", "2 0 0 -2 0 0\n");
  EXPECT_FALSE(View().LoadBasemap("garbled.png", error));
  EXPECT_EQ(error, "The file 'garbled.png' could not be read as an image.\n");
  EXPECT_FALSE(View().LoadBasemap("missing_folder/none.png", error));
  EXPECT_EQ(error.rfind("The file 'none.png' could not be opened from\n\nmissing_folder\n", 0), 0u) << error;
  EXPECT_EQ(View().BasemapMesh(), mesh);
  Frames(2);
}

TEST(NewModel, AnsweringYesResetsTheCoreAndTheCanvasAndTitlesANewFile) {
  View().Console().RunLine(
      WriteFile("river_new.dat", "LINESINK\nHEAD\n1200 -800 1200 -400 15 [r1]\nRETU\nWIND -100 -900 1300 100\n"));
  ASSERT_GE(linesink_count_get(), 1);
  OpenModel("river_new.dat", false);
  EXPECT_EQ(View().WindowTitle(), "TAVRO (Input Mode) -- river_new.dat");
  ASSERT_TRUE(View().MainMenuBarShown());
  EXPECT_EQ(View().AskYesNo("Start a new model?", "New Model"), 2);
  Frames(3);
  ClickRectangle(View().questionButtons[0]);
  Frames(2);
  EXPECT_EQ(linesink_count_get(), 0);
  EXPECT_EQ(View().WindowTitle(), "TAVRO (Input Mode) -- New File");
  EXPECT_TRUE(View().ModelPath().empty());
  EXPECT_EQ(graphics_window->BatchOf(GraphicsWindow::kContour).itemCount(), 0);
  // The canvas shows the core's window after the reset.
  float cx1, cy1, cx2, cy2;
  plot_window_get(cx1, cy1, cx2, cy2);
  const Window w = CanvasWindow();
  EXPECT_LE(w.x1, cx1 + 1e-3f * (cx2 - cx1));
  EXPECT_GE(w.x2, cx2 - 1e-3f * (cx2 - cx1));
}

