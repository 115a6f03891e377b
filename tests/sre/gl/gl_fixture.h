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
