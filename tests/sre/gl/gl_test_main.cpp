// Entry of the tests that need a window and an OpenGL context: one window
// (with its renderer) for the whole run, in a scratch working directory.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "gl/gl_fixture.h"

namespace {
sre::SDLRenderer* sharedWindow = nullptr;

// Keeps every library loaded so far (the OpenGL driver among them) in
// memory until the process ends, so that leak reports at exit can still
// name the library that allocated.
void keepLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}
}  // namespace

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
    keepLoadedLibraries();
    sharedWindow = &window;
    result = RUN_ALL_TESTS();
    sharedWindow = nullptr;
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(pattern);
  return result;
}
