// SDL events as the window system hands them over, for the tests of the
// rendering layer and of the desktop program.
#pragma once

#include <SDL.h>

// A press (SDL_KEYDOWN) or release of `key` in the window `window`.
inline SDL_Event test_key_event(Uint32 type, SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
                                Uint32 window = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = window;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = key;
  return event;
}

// A single press (SDL_MOUSEBUTTONDOWN) or release of the left button, or a
// motion (SDL_MOUSEMOTION), at the point (x, y) of the window `window`.
inline SDL_Event test_pointer_event(Uint32 type, int x, int y, Uint32 window = 0) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
    return event;
  }
  event.button.windowID = window;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return event;
}
