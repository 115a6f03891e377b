#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/FileBrowser.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> Names(const std::vector<aem::BrowserEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back((e.isDirectory ? "/" : "") + e.name);
  return names;
}
}  // namespace

TEST(FileBrowserListing, FoldersComeFirstThenTheFilesThatPassTheFiltersEachSorted) {
  // A folder of this process alone: test runs may go on side by side.
  const fs::path dir = fs::temp_directory_path() / ("gui_browser_listing_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "zeta");
  fs::create_directories(dir / "alpha");
  for (const char* name : {"b.dat", "a.DAT", "c.txt", "map.png", "noext"}) std::ofstream(dir / name) << "x";

  EXPECT_EQ(Names(aem::ListDirectory(dir, {".dat", ".DAT"})),
            (std::vector<std::string>{"/..", "/alpha", "/zeta", "a.DAT", "b.dat"}));
  EXPECT_EQ(Names(aem::ListDirectory(dir, {".png"})), (std::vector<std::string>{"/..", "/alpha", "/zeta", "map.png"}));
  EXPECT_EQ(Names(aem::ListDirectory(dir, {".*"})),
            (std::vector<std::string>{"/..", "/alpha", "/zeta", "a.DAT", "b.dat", "c.txt", "map.png", "noext"}));
  EXPECT_EQ(Names(aem::ListDirectory(dir / "missing", {".*"})), (std::vector<std::string>{"/.."}));
  fs::remove_all(dir);
}

TEST(FileBrowserListing, FiltersCompareExtensionsExactly) {
  EXPECT_TRUE(aem::PassesFilters("m.dat", {".dat"}));
  EXPECT_FALSE(aem::PassesFilters("m.DAT", {".dat"}));
  EXPECT_FALSE(aem::PassesFilters("m.dat.bak", {".dat"}));
  EXPECT_TRUE(aem::PassesFilters("anything", {}));
}

TEST(FileBrowser, AChoiceIsTheDirectoryAndTheFileName) {
  aem::FileBrowser browser(true);
  browser.SetPwd(fs::temp_directory_path());
  EXPECT_FALSE(browser.HasSelected());
  browser.Choose("new.dat");
  EXPECT_TRUE(browser.HasSelected());
  EXPECT_EQ(browser.GetSelected(), "new.dat");
  EXPECT_EQ(browser.GetPwd(), fs::temp_directory_path().lexically_normal());
  browser.ClearSelected();
  EXPECT_FALSE(browser.HasSelected());
}
