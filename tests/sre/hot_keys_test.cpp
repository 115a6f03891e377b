/*
 * Checks key names, the events that count as hot key combinations, and the wait that fills up a
 * frame period. The combination test writes the window's list of held keys through TestAccess and
 * then asks about one hand-built event, so list and event can be varied separately.
 */
#include <gtest/gtest.h>

#include "sre/SDLRenderer.hpp"
#include "test_access.h"

using sre::SDLRenderer;
using sre::TestAccess;

namespace {
// Modifier flags stay zero, so a test has to express a held Ctrl or Shift through the window's key
// list.
SDL_Event key(Uint32 type, SDL_Keycode code) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = code;
  return e;
}
}  // namespace

TEST(HotKeys, NamesOfTheHotKeys) {
  EXPECT_EQ(sre::HotKeyName(SDLK_F1), "(F1)");
  EXPECT_EQ(sre::HotKeyName(SDLK_F12), "(F12)");
  EXPECT_EQ(sre::HotKeyName(SDLK_BACKSPACE), "(BACKSPACE)");
  EXPECT_EQ(sre::HotKeyName(SDLK_ESCAPE), "(ESCAPE)");
  EXPECT_EQ(sre::HotKeyName(SDLK_LEFT), "(LEFT)");
  EXPECT_EQ(sre::HotKeyName(SDLK_RSHIFT), "(RSHIFT)");
  EXPECT_EQ(sre::HotKeyName(SDLK_LCTRL), "(LCTRL)");
  EXPECT_EQ(sre::HotKeyName(SDLK_a), "");
}

TEST(HotKeys, CombinationsThatPassAnImGuiKeyboardGrab) {
  SDLRenderer window;
  auto held = [&](std::vector<SDL_Keycode> keys) { TestAccess::keysPressed(window) = std::move(keys); };
  auto combo = [&](SDL_Event e) { return TestAccess::isHotKeyCombo(window, e); };

  held({});
  EXPECT_TRUE(combo(key(SDL_KEYDOWN, SDLK_F8)));
  EXPECT_TRUE(combo(key(SDL_KEYUP, SDLK_ESCAPE)));
  EXPECT_FALSE(combo(key(SDL_KEYDOWN, SDLK_BACKSPACE)));
  EXPECT_FALSE(combo(key(SDL_KEYDOWN, SDLK_EQUALS)));

  held({SDLK_RSHIFT});
  EXPECT_TRUE(combo(key(SDL_KEYDOWN, SDLK_BACKSPACE)));
  EXPECT_FALSE(combo(key(SDL_KEYDOWN, SDLK_a)));

  held({SDLK_LCTRL, SDLK_EQUALS});
  EXPECT_TRUE(combo(key(SDL_KEYDOWN, SDLK_EQUALS)));
  // Equals alone in the list is not enough; the Ctrl key beside it made the same event pass above.
  held({SDLK_EQUALS});
  EXPECT_FALSE(combo(key(SDL_KEYDOWN, SDLK_EQUALS)));

  held({SDLK_RCTRL, SDLK_LEFT});  // panning: any event passes, window events too
  SDL_Event windowEvent{};
  windowEvent.type = SDL_WINDOWEVENT;
  EXPECT_TRUE(combo(windowEvent));
  held({SDLK_LEFT});
  EXPECT_FALSE(combo(windowEvent));
}

TEST(FrameTiming, EachPassIsPaddedToTheFramePeriod) {
  const float period = 1.0f / 60.0f;
  // The remainder is 16.67 - 5 = 11.67 ms, giving 11 without the flag and 12 with it. A full
  // period of 16.67 ms gives 16, so the plain form drops the fraction.
  EXPECT_EQ(sre::detail::frameWaitMilliseconds(period, 0.005f, false), 11);
  EXPECT_EQ(sre::detail::frameWaitMilliseconds(period, 0.005f, true), 12);
  EXPECT_EQ(sre::detail::frameWaitMilliseconds(period, 0.0f, false), 16);
}
