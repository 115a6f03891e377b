// The program's own event loop with minimal rendering and no input at all:
// what the view has queued is carried out, and the boxes it owes are shown
// and taken down, without a pointer move.  The only event of a run is a
// timer's, which ends a run that went idle with its work unfinished.
// And the events of one frame: keys tapped between two frames still act.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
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

namespace {

void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = SDL_GetWindowID(View().Renderer().getSDLWindow());
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = SDL_GetWindowID(View().Renderer().getSDLWindow());
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  SDL_PushEvent(&event);
}

}  // namespace

// Keys pressed and released between two frames (a short tap, or one made
// while a long frame was drawn) still act in the console's input field:
// Backspace takes the last character, and Enter sends the line.
TEST(FrameLoop, KeysTappedBetweenTwoFramesActInTheConsole) {
  aem::CommandConsole& console = View().Console();
  SDL_Window* window = View().Renderer().getSDLWindow();
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  DismissMessages();
  if (!View().ConsoleShown()) {  // F5 shows it
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F5, SDLK_F5);
    Frames(1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F5, SDLK_F5);
    Frames(2);
  }
  ImGui::SetWindowFocus("Command Console");  // as a click into the console gives it
  Frames(3);
  ASSERT_TRUE(console.HasFocus());
  PushText("* a tap of Enterx");
  Frames(2);
  for (const auto& [scancode, key] : {std::pair{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}, std::pair{SDL_SCANCODE_RETURN, SDLK_RETURN}}) {
    PushKey(SDL_KEYDOWN, scancode, key);
    PushKey(SDL_KEYUP, scancode, key);
    Frames(4);
  }
  const std::vector<std::string>& lines = console.Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("* a tap of Enter") == 0 && line.find("Enterx") == std::string::npos; }),
            lines.end());
}

// Which events of a frame wait for the next one: from the release of a key
// pressed in the same frame on; a release alone, or a press alone, waits
// for nothing.
TEST(FrameLoop, TheReleaseOfAKeyPressedInTheSameFrameWaits) {
  auto key = [](Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    return event;
  };
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  const SDL_Event aDown = key(SDL_KEYDOWN, SDL_SCANCODE_A), aUp = key(SDL_KEYUP, SDL_SCANCODE_A),
                  bDown = key(SDL_KEYDOWN, SDL_SCANCODE_B), bUp = key(SDL_KEYUP, SDL_SCANCODE_B);
  const struct {
    std::vector<SDL_Event> events;
    std::size_t cut;
  } cases[] = {
      {{}, 0},
      {{aDown, text}, 2},
      {{aUp, bDown, text}, 3},
      {{aDown, text, aUp, bDown}, 2},
      {{aDown, bDown, bUp, aUp}, 2},
      {{bUp, aDown, text, bDown, aUp}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(sre::detail::firstReleaseOfKeyPressedBefore(c.events), c.cut);
}
