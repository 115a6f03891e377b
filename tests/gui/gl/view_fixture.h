// What the window tests share: the one view of the run and its frames.
#pragma once

#include "gui/CommandConsole.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"

inline aem::TavroView& View() { return *main_view; }

// Runs n frames of the program: the pending events, then the frame update
// and render.
inline void Frames(int n = 1) {
  for (int i = 0; i < n; ++i) {
    View().Renderer().getAndProcessEvents();
    View().Renderer().drawFrame();
  }
}
