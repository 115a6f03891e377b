#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "bridge/frontend.h"
#include "command/main_menu.h"
#include "gl/view_fixture.h"
#include "linesinks/linesinks.h"

using aem::GraphicsWindow;

namespace {

std::string History() {
  std::string all;
  for (const std::string& line : View().Console().Lines()) all += line + "\n";
  return all;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return (std::filesystem::current_path() / name).string();
}

// A model whose contours the core draws: one well in uniform conditions,
// solved, gridded over a window and contoured.
constexpr const char* kWellModel =
    "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
    "WELL\nGIVE\n400 0 500 0.2 [W1]\nRETU\nSOLV\n"
    "WIND -500 -1000 1500 1000\nGRID\nHEAD\nGRID 20\nRETU\nPLOT\nD 10\n";

}  // namespace

TEST(ProgramStart, TheStartUpFileRanAndTheCameraShowsTheCoresWholeWindow) {
  Frames(2);
  EXPECT_TRUE(View().FirstFrameDone());
  EXPECT_EQ(View().WindowTitle().rfind("TAVRO (", 0), 0u);
  float cx1, cy1, cx2, cy2, x1, y1, x2, y2;
  core_plot_window_get(cx1, cy1, cx2, cy2);
  graphics_window->Window().GetWindow(x1, y1, x2, y2);
  // The whole core window is visible, and one of its sides fits exactly.
  const float tol = 1e-3f * (cx2 - cx1);
  EXPECT_LE(x1, cx1 + tol);
  EXPECT_GE(x2, cx2 - tol);
  EXPECT_LE(y1, cy1 + tol);
  EXPECT_GE(y2, cy2 - tol);
  EXPECT_TRUE(std::abs((x2 - x1) - (cx2 - cx1)) < tol || std::abs((y2 - y1) - (cy2 - cy1)) < tol);
  // World units per pixel: the visible height over the drawable height.
  const glm::ivec2 size = View().Renderer().getWindowSizeInPixels();
  EXPECT_NEAR(graphics_window->PixelSize(), (y2 - y1) / size.y, 1e-4 * (y2 - y1) / size.y);
  // The default grid of the empty model, computed at start, is set-up:
  // its columns' progress dots do not show.
  EXPECT_EQ(History().find("...."), std::string::npos) << History();
}

TEST(Console, ANewModelShowsNothingOfTheCoresResetAndItsDefaultGrid) {
  const std::string before = History();
  View().NewModel();
  Frames(2);
  EXPECT_EQ(History(), before);
}

TEST(Console, TheMainMenuBannerShowsOnceAtTheEndOfACommandFile) {
  // The file ends on the main level, after a comment, as the example does:
  // the core takes "RET" for the missing line and prompts again.
  const std::string path = WriteFile("short_run.dat", "AQUI\nPERM 10\nRETU\n* The run ends here.\n");
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed switch" : "Project > Open");
    const std::size_t mark = View().Console().Lines().size();
    if (typed) {
      View().Console().EnterLine("switch " + path);
    } else {
      OpenModel(path, true);
    }
    Frames(2);
    const std::vector<std::string>& lines = View().Console().Lines();
    ASSERT_GT(lines.size(), mark + 2);
    EXPECT_EQ(lines.back().rfind("\\\\\\ Main Menu;", 0), 0u) << lines.back();
    EXPECT_EQ(lines[lines.size() - 2], "* The run ends here.");
    for (std::size_t i = mark + 1; i < lines.size(); ++i) {
      if (lines[i].starts_with("\\\\\\")) {
        EXPECT_NE(lines[i], lines[i - 1]) << "line " << i - mark;
      }
    }
  }
  View().NewModel();
  Frames(2);
}

TEST(Console, ATypedCommandReachesTheCoreAndItsAnswerShows) {
  View().Console().EnterLine("wind 0 0 100 50");
  Frames(1);
  View().Console().EnterLine("wind");
  Frames(1);
  const std::string history = History();
  EXPECT_NE(history.find("WINDOW"), std::string::npos) << history;
  float x1, y1, x2, y2;
  core_plot_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x2, 100.0f);
  EXPECT_EQ(y2, 50.0f);
}

TEST(Console, TheModuleTheUserIsInIsReenteredByItsContextPath) {
  View().Console().EnterLine("well");
  Frames(1);
  EXPECT_EQ(View().Console().ContextPath(), "well#");
  EXPECT_EQ(View().Console().LineSource(), aem::CommandConsole::kUser);
  View().Console().EnterLine("ret");
  Frames(1);
  EXPECT_EQ(View().Console().ContextPath(), "");
}

TEST(Canvas, TheCoresWellAndContoursLandInTheBatchesWithTheirPensAndWorldCoordinates) {
  View().OpenModelFile(WriteFile("well_model.dat", kWellModel));
  Frames(2);
  EXPECT_EQ(View().WindowTitle(), "TAVRO (Input Mode) -- well_model.dat");
  const sre::MeshBatch& contours = graphics_window->BatchOf(GraphicsWindow::kContour);
  ASSERT_GT(contours.itemCount(), 0) << History();
  int vertices = 0;
  for (int i = 0; i < contours.itemCount(); ++i) {
    EXPECT_FLOAT_EQ(contours.itemLineWidth(i), 2.0f);  // width code 2, "Medium"
    for (const glm::vec3& v : contours.itemVertices(i)) {
      ++vertices;
      EXPECT_GE(v.x, -500.0f - 1e-2f);
      EXPECT_LE(v.x, 1500.0f + 1e-2f);
      EXPECT_GE(v.y, -1000.0f - 1e-2f);
      EXPECT_LE(v.y, 1000.0f + 1e-2f);
      EXPECT_FLOAT_EQ(v.z, aem::Pen::DepthOffset(3));  // line style 1
    }
  }
  EXPECT_GT(vertices, 100);
  // Heads fall towards the well: the closed contours nearest to it circle
  // (400, 0); some contour vertex lies within 100 of it.
  double nearest = 1e30;
  for (int i = 0; i < contours.itemCount(); ++i)
    for (const glm::vec3& v : contours.itemVertices(i)) nearest = std::min(nearest, std::hypot(v.x - 400.0, v.y));
  EXPECT_LT(nearest, 100.0);

  // The well's layout marker is drawn into the main batch every frame, at
  // the well, at the normal level.
  const sre::MeshBatch& main = graphics_window->BatchOf(GraphicsWindow::kMain);
  const double pixel = graphics_window->PixelSize();
  bool atWell = false;
  for (int i = 0; i < main.itemCount(); ++i)
    for (const glm::vec3& v : main.itemVertices(i))
      if (std::hypot(v.x - 400.0, v.y) < 10.0 * pixel && v.z == 0.0f) atWell = true;
  EXPECT_TRUE(atWell);
}

TEST(Canvas, ACapturedFrameShowsTheContoursOnTheBackground) {
  View().Console().EnterLine("wind -500 -1000 1500 1000");
  Frames(1);
  View().HotKey(static_cast<int>(::HotKey::hide_windows));
  ASSERT_GT(graphics_window->BatchOf(GraphicsWindow::kContour).itemCount(), 0);
  const CapturedImage image = CaptureFrame("shot");
  ASSERT_NE(image.pixels, nullptr);
  const int w = image.width, h = image.height;
  // Below the menu bar: grey background, and contour pixels that are not.
  auto pixel = [&](int x, int y) { return image.At(x, y); };
  const unsigned char* corner = pixel(2, h - 3);
  EXPECT_NEAR(corner[0], 150, 3);
  EXPECT_NEAR(corner[1], 150, 3);
  int drawn = 0;
  for (int y = h / 10; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (std::abs(pixel(x, y)[0] - 150) > 40 || std::abs(pixel(x, y)[2] - 150) > 40) ++drawn;
  EXPECT_GT(drawn, 100);
}

TEST(ModelFile, AModelSavedAndOpenedAgainIsTheSameModel) {
  View().Console().RunLine(WriteFile("river.dat",
                                     "LINESINK\nHEAD\n1200 -800 1200 -400 15 [r1]\n1200 -400 1200 0 15.2 [r2]\n"
                                     "RETU\nWIND -100 -900 1300 100\n"));
  const int count = linesink_count_get();
  ASSERT_GE(count, 2);
  std::filesystem::remove("saved1.dat");
  std::filesystem::remove("saved2.dat");
  View().SaveModelFile("saved1.dat", false);
  const std::string first = ReadFile("saved1.dat");
  EXPECT_NE(first.find("linesink"), std::string::npos) << first;
  // The window lines follow the first line (the core back at its main
  // level), ahead of the layers' aquifers, so that running the file
  // restores the window and the core's following of the canvas.
  EXPECT_EQ(first.rfind("  return\nwindow ", 0), 0u) << first;
  EXPECT_NE(first.find("\nfitwindow\naquifer\n  layer 1\n"), std::string::npos) << first;
  EXPECT_TRUE(first.ends_with("\nswitch\n  end\n")) << first;
  EXPECT_EQ(View().WindowTitle(), "TAVRO (Input Mode) -- saved1.dat");

  core_reset();
  ASSERT_EQ(linesink_count_get(), 0);
  View().OpenModelFile("saved1.dat");
  EXPECT_EQ(linesink_count_get(), count);
  View().SaveModelFile("saved2.dat", false);
  EXPECT_EQ(ReadFile("saved2.dat"), first);
}

// Project > Open runs the chosen file by its whole path, whatever the path
// holds: blanks, commas and brackets split the line the console shows into
// several words, and the file opened is still the one chosen.
TEST(ModelFile, AModelWhosePathHoldsBlanksCommasAndBracketsOpens) {
  std::filesystem::create_directories("my models");
  const std::string relative = "my models/valley (1),v2.tav";
  std::ofstream(relative) << "LINESINK\nHEAD\n1200 -800 1200 -400 15 [r1]\n1200 -400 1200 0 15.2 [r2]\n"
                             "1200 0 1200 400 15.4 [r3]\nRETU\n";
  const std::string absolute = (std::filesystem::current_path() / relative).string();
  for (const std::string& path : {relative, absolute}) {
    SCOPED_TRACE(path);
    core_reset();
    ASSERT_EQ(linesink_count_get(), 0);
    View().Console().ClearHistory();
    View().OpenModelFile(path);
    EXPECT_EQ(linesink_count_get(), 3);
    const std::string history = History();
    EXPECT_EQ(history.find("DOES NOT EXIST"), std::string::npos) << history;
    EXPECT_EQ(history.find("ILLEGAL COMMAND IN SWITCH"), std::string::npos) << history;
  }
}

TEST(Questions, AYesNoQuestionIsAnsweredThroughTheQuestionDialog) {
  View().HotKey(static_cast<int>(::HotKey::hide_windows));
  // Outside the main loop nothing waits: the answer comes in a later frame.
  EXPECT_EQ(View().AskYesNo("Please press a button...", "Test question"), 2);
  EXPECT_EQ(View().QueuedQuestionCount(), 1);
  Frames(3);
  const float* yes = View().questionButtons[0];
  ASSERT_GT(yes[2], yes[0]);
  ClickRectangle(yes);
  EXPECT_EQ(View().QueuedQuestionCount(), 0);
  EXPECT_EQ(View().AnsweredTitle(), "Test question");
  EXPECT_EQ(View().LastAnswer(), 0);
}

TEST(Questions, MessageBoxTitlesAreMadeUniqueInTheQueue) {
  EXPECT_EQ(View().UniqueBoxTitle("Error"), "Error");
  View().ShowUserMessage("first", "Error", false, false, true, nullptr);
  View().ShowUserMessage("second", "Error", false, false, true, nullptr);
  View().ShowUserMessage("third", "Error", false, false, true, nullptr);
  EXPECT_EQ(View().QueuedMessageCount(), 3);
  EXPECT_EQ(View().UniqueBoxTitle("Error"), "Error #4");
  EXPECT_EQ(View().UniqueBoxTitle("Error #2 free"), "Error #2 free");
  DismissMessages();
  EXPECT_EQ(View().QueuedMessageCount(), 0);
}

// A model at map coordinates typed into the console of a new model: the
// plot window and grid that the program placed around (0, 0) at its start
// are taken along to the origin the reference point fixes, without a word
// (they are not positions of the model), and the head is the one of the
// closed form, as the console program gives it: a well of Q = 100 in a
// confined layer of T = 200, h = 30 + Q / (2 pi T) ln(r / r_ref).
TEST(Console, AModelAtMapCoordinatesIsTakenWithoutAWordOfTheStartUpWindow) {
  View().NewModel();
  Frames(2);
  View().Console().ClearHistory();
  for (const char* line : {"refe", "498000 6000000 30", "retu"}) {
    View().Console().EnterLine(line);
    Frames(1);
  }
  View().Console().RunLine(WriteFile("map_well.dat",
                                     "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nWELL\nGIVE\n498100 6000050 100 0.2\nRETU\n"
                                     "SOLV\nCHECK\nHEAD 498300 6000100\nRETU\n"));
  Frames(2);
  const std::string history = History();
  EXPECT_EQ(history.find("+++POSITIONS"), std::string::npos) << history;
  const std::size_t at = history.find("\n  1  4.98300E+05  6.00010E+06");
  ASSERT_NE(at, std::string::npos) << history;
  const double head = std::stod(history.substr(at + 30, 13));
  const double expected =
      30.0 + 100.0 / (2.0 * M_PI * 200.0) * std::log(std::hypot(200.0, 50.0) / std::hypot(100.0, 50.0));
  EXPECT_NEAR(head, expected, 1.0e-4) << history;
  View().NewModel();
  Frames(2);
}

// The program's window shrunk and grown again: the collapsed console is
// inside the window's edges, where the user can click its title bar.
TEST(Console, ACollapsedConsoleStaysInsideAWindowShrunkAndGrown) {
  SDL_Window* window = View().Renderer().getSDLWindow();
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  ImGui::SetWindowCollapsed("Command Console", true);
  Frames(3);
  const auto inside = [](int w, int h) {
    const ImGuiWindow* console = ImGui::FindWindowByName("Command Console");
    if (console == nullptr) return testing::AssertionFailure() << "no console";
    if (!console->Collapsed) return testing::AssertionFailure() << "the console is not collapsed";
    // What shows of a collapsed window: its title bar.
    if (console->Pos.x < 0 || console->Pos.y < 0 || console->Pos.x >= w ||
        console->Pos.y + console->TitleBarHeight() > h + 0.5f)
      return testing::AssertionFailure() << "console at " << console->Pos.x << "," << console->Pos.y << " size "
                                         << console->Size.x << "x" << console->Size.y << " in " << w << "x" << h;
    return testing::AssertionSuccess();
  };
  ASSERT_TRUE(inside(width, height));
  for (const auto& [w, h] : {std::pair{width / 2, height / 2}, std::pair{width, height}}) {
    SDL_SetWindowSize(window, w, h);
    Frames(4);
    int shown = 0, shownHeight = 0;
    SDL_GetWindowSize(window, &shown, &shownHeight);
    EXPECT_TRUE(inside(shown, shownHeight));
  }
  ImGui::SetWindowCollapsed("Command Console", false);
  Frames(2);
}
