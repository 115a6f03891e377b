#include "gui/KeepAlive.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/TavroView.h"

namespace aem {

namespace {
using Clock = FramePacer::Clock;
FramePacer g_pacer;
KeepAliveFigures g_figures;
// The window's frame count after the entry's last frame: a count that has
// moved since means that someone else drew a frame.
int g_lastFrame = -1;
}  // namespace

void KeepWindowAlive() {
  ++g_figures.calls;
  // Work shorter than the busy box's delay draws nothing and takes no
  // events (they wait for the box, or for the end of the work).
  if (main_view->WaitBoxPending()) return;
  sre::SDLRenderer& renderer = main_view->Renderer();
  const Clock::time_point start = Clock::now();
  const bool played = renderer.playingEvents();
  if (!played) {
    if (renderer.getFrameNumber() != g_lastFrame) {
      g_lastFrame = renderer.getFrameNumber();
      g_pacer.Restart(start);
      return;
    }
    if (!g_pacer.Due(start)) return;
  }
  renderer.getAndProcessEvents();
  renderer.drawFrame();
  renderer.SetAppUpdated(true);
  const Clock::time_point end = Clock::now();
  g_pacer.Drawn(start, end);
  g_lastFrame = renderer.getFrameNumber();
  ++g_figures.frames;
  g_figures.frameSeconds += std::chrono::duration<double>(end - start).count();
}

KeepAliveFigures keep_alive_figures() { return g_figures; }

void DrawFramesUntilShown(const char* title, int most) {
  if (main_view == nullptr) return;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < most; ++i) {
    main_view->Renderer().drawFrame();
    ++g_figures.boxFrames;
    const ImGuiWindow* box = ImGui::GetCurrentContext() != nullptr ? ImGui::FindWindowByName(title) : nullptr;
    if (box != nullptr && box->Active && !box->Hidden) break;
  }
  g_figures.boxSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace aem
