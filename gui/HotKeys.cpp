/*
 * Maps one key event and the state passed in to an action through a single switch; it keeps no
 * state and performs nothing itself.
 */
#include "gui/HotKeys.h"

namespace aem {

KeyAction HotKeyAction(bool keyDown, SDL_Keycode key, bool ctrl, bool shift, bool modalPopupOpen, bool stopAllowed) {
  // This test precedes the key-down test, yet only a press rings: F5 under a popup gives bell when
  // pressed and none when released. F8 passes on to the switch.
  if (modalPopupOpen && key != SDLK_F8) return keyDown ? KeyAction::bell : KeyAction::none;
  if (!keyDown) return KeyAction::none;
  switch (key) {
    case SDLK_BACKSPACE:
      if (!shift) return KeyAction::none;
      // A refused stop still returns an action of its own, so the caller can tell it from an
      // unused key.
      return stopAllowed ? KeyAction::stop_program : KeyAction::log_stop_attempt;
    case SDLK_F1: return KeyAction::input_tools;
    case SDLK_F2: return KeyAction::results_tools;
    case SDLK_F5: return KeyAction::console;
    case SDLK_F6: return shift ? KeyAction::demo_window : KeyAction::shortcuts;
    case SDLK_F7: return shift ? KeyAction::menu_bar : KeyAction::basemap;
    case SDLK_F8: return KeyAction::capture_frame;
    case SDLK_F12: return shift ? KeyAction::hide_windows_all : KeyAction::hide_windows;
    case SDLK_ESCAPE: return KeyAction::escape;
    case SDLK_LEFT: return ctrl ? KeyAction::pan_left : KeyAction::none;
    case SDLK_RIGHT: return ctrl ? KeyAction::pan_right : KeyAction::none;
    case SDLK_UP: return ctrl ? KeyAction::pan_up : KeyAction::none;
    case SDLK_DOWN: return ctrl ? KeyAction::pan_down : KeyAction::none;
    case SDLK_EQUALS: return ctrl ? KeyAction::zoom_in : KeyAction::none;
    case SDLK_MINUS: return ctrl ? KeyAction::zoom_out : KeyAction::none;
    default: return KeyAction::none;  // F3, F4, F9, F10, F11 and the rest
  }
}

}  // namespace aem
