/*
 * Feeds HotKeyAction plain values and compares the KeyAction it returns, with no window or event
 * queue. The arguments are key down, key code, Ctrl, Shift, a modal popup being open, and a hidden
 * or recording run. The first test walks a table with both flags false; the others change key down
 * or one of the flags. No state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "gui/HotKeys.h"

using aem::HotKeyAction;
using aem::KeyAction;

TEST(HotKeys, EachKeyAndModifierAsksForItsAction) {
  // Rows that expect none matter as much as the others: the left arrow and the equals key act only
  // with Ctrl, and plain Backspace does nothing.
  const struct {
    SDL_Keycode key;
    bool ctrl, shift;
    KeyAction action;
  } cases[] = {
      {SDLK_F1, false, false, KeyAction::input_tools},   {SDLK_F2, false, false, KeyAction::results_tools},
      {SDLK_F3, false, false, KeyAction::none},          {SDLK_F4, false, false, KeyAction::none},
      {SDLK_F5, false, false, KeyAction::console},       {SDLK_F6, false, false, KeyAction::shortcuts},
      {SDLK_F6, false, true, KeyAction::demo_window},    {SDLK_F7, false, false, KeyAction::basemap},
      {SDLK_F7, false, true, KeyAction::menu_bar},       {SDLK_F8, false, false, KeyAction::capture_frame},
      {SDLK_F9, false, false, KeyAction::none},          {SDLK_F10, false, false, KeyAction::none},
      {SDLK_F11, false, false, KeyAction::none},         {SDLK_F12, false, false, KeyAction::hide_windows},
      {SDLK_F12, false, true, KeyAction::hide_windows_all}, {SDLK_ESCAPE, false, false, KeyAction::escape},
      {SDLK_LEFT, true, false, KeyAction::pan_left},     {SDLK_RIGHT, true, false, KeyAction::pan_right},
      {SDLK_UP, true, false, KeyAction::pan_up},         {SDLK_DOWN, true, false, KeyAction::pan_down},
      {SDLK_LEFT, false, false, KeyAction::none},        {SDLK_EQUALS, true, false, KeyAction::zoom_in},
      {SDLK_MINUS, true, false, KeyAction::zoom_out},    {SDLK_EQUALS, false, false, KeyAction::none},
      {SDLK_BACKSPACE, false, false, KeyAction::none},   {SDLK_a, true, true, KeyAction::none},
  };
  // EXPECT lets the loop go on after a wrong row, and the message names the key and modifiers,
  // since the line number is the same for every row.
  for (const auto& c : cases)
    EXPECT_EQ(HotKeyAction(true, c.key, c.ctrl, c.shift, false, false), c.action)
        << "key " << c.key << " ctrl " << c.ctrl << " shift " << c.shift;
}

// The second call releases F8 under a popup, so the exception F8 has there must not override the
// rule for releases.
TEST(HotKeys, OnlyKeyDownActs) {
  EXPECT_EQ(HotKeyAction(false, SDLK_F1, false, false, false, false), KeyAction::none);
  EXPECT_EQ(HotKeyAction(false, SDLK_F8, false, false, true, false), KeyAction::none);
}

TEST(HotKeys, UnderAModalPopupEveryKeyButF8RingsTheBell) {
  EXPECT_EQ(HotKeyAction(true, SDLK_F1, false, false, true, false), KeyAction::bell);
  EXPECT_EQ(HotKeyAction(true, SDLK_ESCAPE, false, false, true, false), KeyAction::bell);
  EXPECT_EQ(HotKeyAction(true, SDLK_F8, false, false, true, false), KeyAction::capture_frame);
  // The release of the key rings nothing more.
  EXPECT_EQ(HotKeyAction(false, SDLK_F1, false, false, true, false), KeyAction::none);
}

// Only the last flag differs between the two calls. In an ordinary run the keys are not ignored
// but give an action of their own, which logs the attempt.
TEST(HotKeys, ShiftBackspaceStopsOnlyAHiddenOrRecordingRun) {
  EXPECT_EQ(HotKeyAction(true, SDLK_BACKSPACE, false, true, false, true), KeyAction::stop_program);
  EXPECT_EQ(HotKeyAction(true, SDLK_BACKSPACE, false, true, false, false), KeyAction::log_stop_attempt);
}
