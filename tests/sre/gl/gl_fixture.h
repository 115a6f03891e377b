// What the tests that need OpenGL share: the one window of the run and
// access to the private parts of the layer that they check.
#pragma once

#include <vector>

#include <SDL.h>

#include "sre/SDLRenderer.hpp"

inline constexpr int kTestWindowWidth = 160;
inline constexpr int kTestWindowHeight = 120;

// The window (and renderer) of the test run.
sre::SDLRenderer& testWindow();

#include <GL/glew.h>
#include <imgui.h>

#include "sre/Color.hpp"
#include "sre/RenderPass.hpp"

// A pass into the window that clears to `color` within the camera's
// viewport, without GUI, finished.
inline sre::RenderPass clearedPass(sre::Color color, glm::vec2 offset = {0, 0}, glm::vec2 size = {1, 1}) {
  sre::Camera camera;
  camera.setViewport(offset, size);
  sre::RenderPass pass =
      sre::RenderPass::create().withCamera(camera).withClearColor(true, color).withGUI(false).build();
  pass.finish();
  return pass;
}

// Drops what SDL has queued, so that a test starts from no pending events,
// and lets the application have mouse and keyboard (an ImGui window of an
// earlier test may have taken them).
inline void dropPendingEvents() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ImGui::GetIO().WantCaptureMouse = false;
  ImGui::GetIO().WantCaptureKeyboard = false;
}
