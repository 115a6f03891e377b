// The window while the core computes a long command: the core's progress
// dots keep it alive, but a frame is drawn only once per interval that a
// person can see, whatever the number of dots.  The events that wait in
// the window's queue are processed while the command runs, the busy box
// shows in the frames drawn meanwhile, and a close of the window reaches
// the program before the command ends.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gl/view_fixture.h"
#include "gui/KeepAlive.h"
#include "gui/ProgramSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

bool DrawnInLastFrame(const char* title) {
  const ImGuiWindow* window = ImGui::FindWindowByName(title);
  return window != nullptr && window->Active && !window->Hidden;
}

// `rows` rows of 100 head line-sinks across a square of 4 km at map
// coordinates, with a reference point: each row makes a grid of heads
// longer by the same work.
std::string Rivers(int firstRow, int rows) {
  std::ostringstream m;
  m << "LINESINK\nHEAD\n";
  for (int r = firstRow; r < firstRow + rows; ++r) {
    const double y = 6001000.0 + 200.0 * r;
    for (int i = 0; i < 100; ++i) {
      const double x = 500000.0 + 40.0 * i;
      m << x << ' ' << y + (i % 2) * 15 << ' ' << x + 40 << ' ' << y + ((i + 1) % 2) * 15 << ' ' << 20 + 0.01 * i
        << '\n';
    }
  }
  m << "RETU\n";
  return m.str();
}

std::string WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return (std::filesystem::current_path() / name).string();
}

// What the frames drawn while a command runs saw.
struct Watch {
  int framesWhileRunning = 0;
  int boxFramesWhileRunning = 0;
  bool userEventWhileRunning = false;
  bool userEventSeen = false;
  bool quitWhileRunning = false;
  bool quitSeen = false;
};

}  // namespace

TEST(KeepAlive, ALongGridProcessesEventsShowsTheBusyBoxAndSeesACloseWhileItsFramesComeAtABoundedRate) {
  Frames(2);
  DismissMessages();
  ASSERT_EQ(View().QueuedMessageCount(), 0);
  const bool autoPlot = aem::program_settings.autoPlotAfterGrid;
  aem::program_settings.autoPlotAfterGrid = false;
  View().Console().RunLine(WriteFile("keep_alive_model.dat",
                                     "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n502000 6010000 25\nRETU\n" +
                                         Rivers(0, 3) + "WIND 500000 6000000 504000 6004000\nSOLV\n"));
  Frames(4);
  DismissMessages();

  sre::SDLRenderer& renderer = View().Renderer();
  Watch watch;
  const auto otherEvents = renderer.otherEventCallback;
  const auto quit = renderer.quitCallback;
  const Uint32 marker = SDL_RegisterEvents(1);
  renderer.otherEventCallback = [&](SDL_Event& event) {
    if (event.type != marker) return otherEvents(event);
    watch.userEventSeen = true;
    watch.userEventWhileRunning = View().Console().CoreRunning();
  };
  // The close is only watched: the busy box is modal, and the program's
  // own handler would ring the bell for it.
  renderer.quitCallback = [&] {
    watch.quitSeen = true;
    watch.quitWhileRunning = View().Console().CoreRunning();
  };
  View().afterFrame = [&] {
    if (!View().Console().CoreRunning()) return;
    ++watch.framesWhileRunning;
    if (DrawnInLastFrame("Please Wait")) ++watch.boxFramesWhileRunning;
  };

  // The grid of heads, as the Grid dialog queues it, run by the next
  // frame; its events wait in the queue until the core runs.  A grid so
  // quick that no frame was due while it ran is run again over a model with
  // more rows of line-sinks, until one is.
  aem::KeepAliveFigures before, after;
  double seconds = 0.0;
  int rows = 3;
  for (int attempt = 0; attempt < 5; ++attempt) {
    watch = Watch{};
    SDL_Event user{};
    user.type = marker;
    SDL_PushEvent(&user);
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    before = aem::keep_alive_figures();
    View().QueueCommand("GRID 299");
    const Clock::time_point start = Clock::now();
    renderer.drawFrame();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    after = aem::keep_alive_figures();
    Frames(3);
    if (after.frames - before.frames >= 2 || View().QueuedMessageCount() > 0) break;
    // Twice the rows, up to the 15 the line-sink table holds.
    const int more = std::min(rows, 15 - rows);
    if (more == 0) continue;
    View().Console().RunLine(WriteFile("keep_alive_more.dat", Rivers(rows, more) + "SOLV\n"));
    rows += more;
    Frames(4);
  }
  View().afterFrame = nullptr;
  renderer.otherEventCallback = otherEvents;
  renderer.quitCallback = quit;

  EXPECT_EQ(View().QueuedMessageCount(), 0) << View().FrontPopupText();
  const long kept = after.frames - before.frames, calls = after.calls - before.calls;
  ASSERT_GE(kept, 2) << "no frame was due while the grids ran (" << rows << " rows, the last " << seconds << " s)";
  // Every column of the grid calls the entry; its frames start an
  // interval apart at least.
  EXPECT_GE(calls, 300);
  const double interval = std::chrono::duration<double>(aem::FramePacer::kMinimum).count();
  EXPECT_LE(kept, 1 + static_cast<long>(seconds / interval)) << calls << " calls in " << seconds << " s";
  // The busy box is on screen in each of them, and the events that waited
  // were processed while the core ran.
  EXPECT_GE(watch.boxFramesWhileRunning, kept) << watch.framesWhileRunning << " frames while the grid ran";
  EXPECT_TRUE(watch.userEventSeen);
  EXPECT_TRUE(watch.userEventWhileRunning);
  EXPECT_TRUE(watch.quitSeen);
  EXPECT_TRUE(watch.quitWhileRunning);
  EXPECT_FALSE(View().ExitRequested());

  aem::program_settings.autoPlotAfterGrid = autoPlot;
  DismissMessages();
  View().NewModel();
}

// A command shorter than the busy box's delay (a solve of a few wells)
// draws no frame of its own while it runs: its cost is the core's.  A long
// one (a grid of many line-sinks) shows the box once the delay is over,
// not before, and the events that waited are taken then.
TEST(KeepAlive, AShortCommandDrawsNoFrameWhileItRunsAndALongOneShowsTheBusyBoxAfterItsDelay) {
  Frames(2);
  DismissMessages();
  View().NewModel();
  View().SetWaitBoxDelay(aem::TavroView::kWaitBoxDelay);
  const bool autoPlot = aem::program_settings.autoPlotAfterGrid;
  aem::program_settings.autoPlotAfterGrid = false;
  View().Console().RunLine(WriteFile("delay_wells.dat",
                                     "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n502000 6010000 25\nRETU\nWELL\nGIVE\n"
                                     "500100 6000100 500 0.2\n500900 6000300 300 0.2\nRETU\n"
                                     "WIND 500000 6000000 504000 6004000\n"));
  Frames(4);
  DismissMessages();
  int frames = 0;
  bool boxBeforeDelay = false;
  Clock::time_point start, firstBox{};
  View().afterFrame = [&] {
    if (!View().Console().CoreRunning()) return;
    ++frames;
    if (DrawnInLastFrame("Please Wait") && firstBox == Clock::time_point{}) {
      firstBox = Clock::now();
      boxBeforeDelay = firstBox - start < aem::TavroView::kWaitBoxDelay;
    }
  };
  start = Clock::now();
  View().QueueCommand("SOLV", true);
  View().Renderer().drawFrame();
  const double solveSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  // (A machine so loaded that the solve outlasts the delay may show the box.)
  EXPECT_TRUE(frames == 0 || solveSeconds > 0.4) << frames << " frames in " << solveSeconds << " s";
  Frames(3);
  View().Console().RunLine(WriteFile("delay_rivers.dat", Rivers(0, 15) + "SOLV\n"));
  Frames(4);
  DismissMessages();
  frames = 0;
  firstBox = {};
  start = Clock::now();
  View().QueueCommand("GRID 399");
  View().Renderer().drawFrame();
  const double gridSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  View().afterFrame = nullptr;
  Frames(3);
  aem::program_settings.autoPlotAfterGrid = autoPlot;
  View().SetWaitBoxDelay(std::chrono::milliseconds(0));
  // A grid that outlasts the delay by far shows the box.
  EXPECT_TRUE(gridSeconds < 1.0 || (firstBox != Clock::time_point{} && frames > 0)) << gridSeconds << " s";
  EXPECT_FALSE(boxBeforeDelay);
  EXPECT_EQ(View().QueuedMessageCount(), 0) << View().FrontPopupText();
  DismissMessages();
  View().NewModel();
}
