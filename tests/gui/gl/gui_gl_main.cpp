// Entry of the tests that need the program's window: one main view, set up
// as the program sets it up, in a scratch working directory whose
// "Initaem.dat" sets the core's window.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gl/view_fixture.h"

namespace {
// Keeps every library loaded so far (the OpenGL driver among them) in
// memory until the process ends, so that leak reports at exit can still
// name the library that allocated (and its suppression can match).
void KeepLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::filesystem::path scratch = std::filesystem::temp_directory_path() / "gui_gl_tests_XXXXXX";
  std::string pattern = scratch.string();
  if (mkdtemp(pattern.data()) == nullptr) return 2;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  std::ofstream("Initaem.dat") << "wind 0 0 100 50\n";
  std::ofstream("settings.json") << R"({"initial app size": {"width": 400, "height": 300}, "testing": true})";

  int result = 1;
  main_view = new aem::TavroView;
  if (main_view->Setup() == 0) {
    KeepLoadedLibraries();
    // The tests watch the busy box's frames of short commands: it shows at
    // once (the test of its delay sets it again).
    main_view->SetWaitBoxDelay(std::chrono::milliseconds(0));
    result = RUN_ALL_TESTS();
  }
  delete main_view;
  main_view = nullptr;
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(pattern);
  return result;
}
