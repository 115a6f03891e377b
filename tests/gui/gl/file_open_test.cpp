// Opening a model file through the program by a path that the core's
// command line would split: blanks, brackets and commas in the folder's and
// the file's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/frontend.h"
#include "command/main_menu.h"
#include "gl/view_fixture.h"
#include "gui/ProgramSettings.h"
#include "gui/SolveGridPlot.h"
#include "linesinks/linesinks.h"

TEST(OpenModelFile, AFileIsOpenedByAPathWithBlanksBracketsAndCommas) {
  const std::filesystem::path folder = std::filesystem::current_path() / "my models (old), v2";
  std::filesystem::create_directories(folder);
  for (const char* name : {"valley (1),v2.tav", "a=b.dat"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << "LINESINK\nHEAD\n1200 -800 1200 -400 15 [r1]\n1200 -400 1200 0 15.2 [r2]\nRETU\n";
    core_reset();
    ASSERT_EQ(linesink_count_get(), 0);
    View().OpenModelFile(file.string());
    DismissMessages();
    EXPECT_EQ(linesink_count_get(), 2);
    EXPECT_EQ(View().WindowTitle(), std::string("TAVRO (Input Mode) -- ") + name);
  }
  core_reset();
  std::filesystem::remove_all(folder);
}

// While the console runs a command file the program is not interactive:
// every message of the file shows in the console, the iteration limit's
// warning among them, as it does for a solve from the Solve dialog or the
// Shortcuts window afterwards.
TEST(OpenModelFile, TheIterationLimitsWarningShowsForTheFileAndForTheSolveDialog) {
  constexpr const char* kWarning = "+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++";
  const std::filesystem::path file = std::filesystem::current_path() / "lens.tav";
  // A lens of lower permeability in uniform flow: its doublets need more
  // passes than one.
  std::ofstream(file) << "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY\nINPU lens\n0 400\n0 700\n400 700\n400 400\nRETURN\n"
                         "PERM 200 550 2\nRETU\nGIVE\nUNIF 0.5 0\nRETU\nREFE\n-2000 0 25\nRETU\nSOLV\nITER 0.0000001 1\n";
  Frames(2);
  core_reset();
  auto warnings = [] {
    const std::vector<std::string>& lines = View().Console().Lines();
    return std::count(lines.begin(), lines.end(), std::string(kWarning));
  };
  View().Console().ClearHistory();
  View().OpenModelFile(file.string());
  DismissMessages();
  EXPECT_EQ(warnings(), 1);
  // The banners of the modules the file went through show too.
  const std::vector<std::string>& lines = View().Console().Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.starts_with("<LAYER>(NUMBER)<POLYGON>(KEY)"); }),
            lines.end());

  using aem::dialog_values;
  using aem::program_settings;
  const aem::ProgramSettings settings = program_settings;
  program_settings.autoGridAfterSolve = false;
  program_settings.autoToggleResultsMode = false;
  const aem::DialogValues values = dialog_values;
  dialog_values.solutionAccuracy = 1e-7f;
  dialog_values.maxIterations = 1;
  dialog_values.resetMatrix = false;
  View().Console().ClearHistory();
  aem::RunSolve();
  Frames(3);
  DismissMessages();
  EXPECT_EQ(warnings(), 1);
  program_settings = settings;
  dialog_values = values;
  core_reset();
  std::filesystem::remove(file);
}
