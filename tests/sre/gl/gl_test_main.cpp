// Entry of the tests that need a window and an OpenGL context: one window
// (with its renderer) for the whole run, in a scratch working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "gl/gl_fixture.h"

namespace {
sre::SDLRenderer* sharedWindow = nullptr;
}

sre::SDLRenderer& testWindow() { return *sharedWindow; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // No sound device is needed; SDL's dummy driver keeps start-up quick.
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  std::filesystem::path scratch = std::filesystem::temp_directory_path() / "sre_gl_tests_XXXXXX";
  std::string pattern = scratch.string();
  if (mkdtemp(pattern.data()) == nullptr) return 2;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(pattern);

  int result;
  {
    sre::SDLRenderer window;
    window.setWindowSize({kTestWindowWidth, kTestWindowHeight});
    window.init().withWindowFlags(0x2022).build();
    ImGui::GetIO().IniFilename = nullptr;  // tests that want a layout file name one
    sharedWindow = &window;
    result = RUN_ALL_TESTS();
    sharedWindow = nullptr;
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(pattern);
  return result;
}
