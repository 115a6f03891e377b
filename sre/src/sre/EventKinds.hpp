// Families of SDL event types that the window object treats alike.
#pragma once

#include <SDL.h>

namespace sre::detail {

// Axis, ball, hat, button down and up, device added and removed.
inline bool isJoystickEvent(Uint32 type) { return type >= SDL_JOYAXISMOTION && type <= SDL_JOYDEVICEREMOVED; }

// Axis, button down and up, device added, removed and remapped.
inline bool isControllerEvent(Uint32 type) {
  return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMAPPED;
}

// Finger down, up and motion.
inline bool isFingerEvent(Uint32 type) { return type >= SDL_FINGERDOWN && type <= SDL_FINGERMOTION; }

}  // namespace sre::detail
