// The program's own event loop with minimal rendering and no input at all:
// what the view has queued is carried out, and the boxes it owes are shown
// and taken down, without a pointer move.  The only event of a run is a
// timer's, which ends a run that went idle with its work unfinished.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gl/view_fixture.h"
#include "gui/SolveGridPlot.h"

using aem::GraphicsWindow;

namespace {

// Whether the last drawn frame drew the window (or box) of this title.
bool DrawnInLastFrame(const char* title) {
  const ImGuiWindow* window = ImGui::FindWindowByName(title);
  return window != nullptr && window->Active;
}

Uint32 PushTimeout(Uint32, void*) {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
  return 0;
}

// Runs the program's event loop: its first frame (drawn for the click
// that started the work) calls `start`, as a button or the file browser
// does while the frame is drawn; then the loop runs without any input
// until `done` holds after a drawn frame (true), or until the timer's
// event comes after `milliseconds` (false).
bool RunLoopUntil(const std::function<void()>& start, const std::function<bool()>& done, Uint32 milliseconds) {
  sre::SDLRenderer& renderer = View().Renderer();
  bool started = false, reached = false, timedOut = false;
  const auto otherEvents = renderer.otherEventCallback;
  renderer.otherEventCallback = [&](SDL_Event& event) {
    if (event.type != SDL_USEREVENT || reached) return;
    timedOut = true;
    renderer.stopEventLoop();
  };
  View().afterFrame = [&] {
    if (!started) {
      started = true;
      start();
      return;
    }
    if (reached || timedOut || !done()) return;
    reached = true;
    renderer.stopEventLoop();
  };
  const SDL_TimerID timer = SDL_AddTimer(milliseconds, PushTimeout, nullptr);
  renderer.SetAppUpdated(true);
  View().StartEventLoop();
  SDL_RemoveTimer(timer);
  View().afterFrame = nullptr;
  renderer.otherEventCallback = otherEvents;
  return reached;
}

constexpr Uint32 kTimeout = 20000;

}  // namespace

TEST(FrameLoop, ASolveWhoseQueuedWorkEndsWithoutInputFinishesAndTakesTheBusyBoxDown) {
  // A model solved once, then given a second head line-sink over its
  // first: the next solve fails at once, without the progress dots that
  // keep the window alive, and leaves the core at its prompt.
  std::ofstream("river_twice.dat") << "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
                                      "LINESINK\nHEAD\n0 -100 0 100 15\nRETU\nWIND -500 -1000 1500 1000\nSOLV\n"
                                      "LINESINK\nHEAD\n0 -100 0 100 15\nRETU\n";
  Frames(2);  // the start-up frame, with its start-up file, lies behind
  View().Console().RunLine((std::filesystem::current_path() / "river_twice.dat").string());
  DismissMessages();
  aem::dialog_values = aem::DialogValues{};
  aem::program_settings.autoGridAfterSolve = true;
  // The Solve button: the solve and its grid run as two queued lines under
  // the busy box; the solve leaves the core at its prompt, in a wait that
  // the console (which does not have the keyboard) gives up at its next
  // drawn frame, and the failure is reported in a box.
  const bool finished = RunLoopUntil(
      [] { aem::RunSolve(); },
      [] {
        return !View().BatchRunning() && !View().IsCalculating() && !View().Console().CoreRunning() &&
               !DrawnInLastFrame("Please Wait") && DrawnInLastFrame("Error");
      },
      kTimeout);
  EXPECT_TRUE(finished) << "queue running " << View().BatchRunning() << ", busy box " << View().IsCalculating()
                        << ", console waiting " << View().Console().WaitingForLine() << ", boxes "
                        << View().QueuedMessageCount();
  DismissMessages();
  if (View().InResultsMode()) View().PerformKeyAction(aem::KeyAction::input_tools);
  View().NewModel();  // the line-sinks would spoil the solves that follow
}

TEST(FrameLoop, TheBoxOwedAfterABasemapThatFailsShowsWithoutInputAndTheLoadingBoxGoes) {
  // An image without its world file: "Loading Basemap..." shows, then the
  // load is refused in an "Error" box that waits for the user.
  std::vector<unsigned char> pixels(8 * 8 * 4, 200);
  ASSERT_NE(stbi_write_png("lonely.png", 8, 8, 4, pixels.data(), 8 * 4), 0);
  std::filesystem::remove("lonely.pgw");
  DismissMessages();
  ASSERT_EQ(View().QueuedMessageCount(), 0);
  const std::string image = (std::filesystem::current_path() / "lonely.png").string();
  const bool shown = RunLoopUntil([&] { View().ChooseFile(image, aem::TavroView::kLoadBasemap); },
                                  [] { return DrawnInLastFrame("Error") && !DrawnInLastFrame("Please Wait"); },
                                  kTimeout);
  EXPECT_TRUE(shown) << "boxes queued " << View().QueuedMessageCount() << ", front "
                     << View().FrontPopupTitle();
  EXPECT_EQ(View().QueuedMessageCount(), 1);
  EXPECT_NE(View().FrontPopupText().find("lonely.pgw"), std::string::npos) << View().FrontPopupText();
  DismissMessages();
}
