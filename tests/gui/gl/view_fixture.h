// What the window tests share: the one view of the run, its frames, and
// clicks on the window.
#pragma once

#include <SDL.h>
#include <stb_image.h>

#include <memory>
#include <string>

#include "gui/CommandConsole.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "support/sdl_events.h"

inline aem::TavroView& View() { return *main_view; }

// Runs n frames of the program: the pending events, then the frame update
// and render.
inline void Frames(int n = 1) {
  for (int i = 0; i < n; ++i) {
    View().Renderer().getAndProcessEvents();
    View().Renderer().drawFrame();
  }
}

// A press (SDL_MOUSEBUTTONDOWN) or release of the left button at a point
// of the program's window.
inline SDL_Event LeftButtonEvent(Uint32 type, int x, int y) {
  return test_pointer_event(type, x, y, SDL_GetWindowID(View().Renderer().getSDLWindow()));
}

// A left click in the middle of a screen rectangle (min x, min y, max x,
// max y, pixels from the top left), through the window's event queue.
inline void ClickRectangle(const float* rect) {
  SDL_Window* window = View().Renderer().getSDLWindow();
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  const int x = static_cast<int>((rect[0] + rect[2]) / 2), y = static_cast<int>((rect[1] + rect[3]) / 2);
  SDL_WarpMouseInWindow(window, x, y);
  Frames(2);
  SDL_Event press = LeftButtonEvent(SDL_MOUSEBUTTONDOWN, x, y);
  SDL_PushEvent(&press);
  Frames(2);
  SDL_Event release = LeftButtonEvent(SDL_MOUSEBUTTONUP, x, y);
  SDL_PushEvent(&release);
  Frames(3);
}

// Answers the message boxes that are queued with OK, one after the other.
inline void DismissMessages() {
  for (int guard = 0; View().QueuedMessageCount() > 0 && guard < 10; ++guard) {
    Frames(2);
    ClickRectangle(View().messageOkButton);
  }
}

// Project > Open of a model file; over a model that is not empty the
// "Open Model" question is answered: Yes replaces the model, No adds the
// file to it.
inline void OpenModel(const std::string& path, bool replace) {
  View().OpenModelFile(path);
  if (View().QueuedQuestionCount() == 0) return;
  Frames(3);
  ClickRectangle(View().questionButtons[replace ? 0 : 1]);
  Frames(2);
}

// The next frame, captured, written as "<prefix><n>.png" and read back as
// RGBA rows from the top; empty when no frame was captured.
struct CapturedImage {
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  int width = 0, height = 0;
  const unsigned char* At(int x, int y) const { return pixels.get() + 4 * (static_cast<std::size_t>(y) * width + x); }
};

inline CapturedImage CaptureFrame(const std::string& prefix) {
  CapturedImage image;
  const int before = View().Renderer().numCapturedImages();
  View().RequestFrameCapture();
  Frames(3);
  if (View().Renderer().numCapturedImages() != before + 1) return image;
  View().Renderer().writeCapturedImages(prefix);
  int channels = 0;
  image.pixels.reset(stbi_load((prefix + std::to_string(before + 1) + ".png").c_str(), &image.width, &image.height,
                               &channels, 4));
  return image;
}
