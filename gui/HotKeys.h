// The hot keys of the main view: which action a key event asks for.
//
// Only key-down events act.  While a modal popup is open every key but F8
// only rings the bell.  Ctrl and Shift mean either of the left and right
// keys.  The table needs no window: the view performs the action.
#pragma once

#include <SDL_keycode.h>

namespace aem {

enum class KeyAction {
  none,
  bell,              // a key while a modal popup is open
  stop_program,      // Shift+Backspace, window hidden or recording
  log_stop_attempt,  // Shift+Backspace otherwise
  input_tools,       // F1
  results_tools,     // F2
  console,           // F5
  shortcuts,         // F6
  demo_window,       // Shift+F6
  basemap,           // F7
  menu_bar,          // Shift+F7
  capture_frame,     // F8, also under a modal popup
  hide_windows,      // F12
  hide_windows_all,  // Shift+F12: the menu bar too
  escape,            // sets the view's Escape flag for this frame
  pan_left,          // Ctrl+arrows: the camera moves a fifth of its speed
  pan_right,
  pan_up,
  pan_down,
  zoom_in,   // Ctrl+"=": the visible area 6 % smaller
  zoom_out,  // Ctrl+"-": 6 % larger
};

// `stopAllowed`: the window is hidden or events are recorded, so that
// Shift+Backspace may end the program.
KeyAction HotKeyAction(bool keyDown, SDL_Keycode key, bool ctrl, bool shift, bool modalPopupOpen, bool stopAllowed);

}  // namespace aem
