// Opening a model file through the program by a path that the core's
// command line would split: blanks, brackets and commas in the folder's and
// the file's names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/frontend.h"
#include "command/main_menu.h"
#include "elements/linesinks.h"
#include "gl/view_fixture.h"

TEST(OpenModelFile, AFileIsOpenedByAPathWithBlanksBracketsAndCommas) {
  const std::filesystem::path folder = std::filesystem::current_path() / "my models (old), v2";
  std::filesystem::create_directories(folder);
  for (const char* name : {"valley (1),v2.tav", "a=b.dat"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << "LINESINK\nHEAD\n1200 -800 1200 -400 15 [r1]\n1200 -400 1200 0 15.2 [r2]\nRETU\n";
    core_reset();
    ASSERT_EQ(linesink_count_get(), 0);
    View().OpenModelFile(file.string());
    DismissMessages();
    EXPECT_EQ(linesink_count_get(), 2);
    EXPECT_EQ(View().WindowTitle(), std::string("TAVRO (Input Mode) -- ") + name);
  }
  core_reset();
  std::filesystem::remove_all(folder);
}
