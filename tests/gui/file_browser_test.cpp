#include <gtest/gtest.h>
#include <unistd.h>

#include <imgui.h>

#include <algorithm>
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

// A Dear ImGui context of its own, without a window: frames are drawn into
// nothing, and typed characters and the Enter key are fed to its input.
class HeadlessImGui {
 public:
  static constexpr int kEnter = 13;
  HeadlessImGui() : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1000.0f, 700.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.KeyMap[ImGuiKey_Enter] = kEnter;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~HeadlessImGui() {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
  }
  void Frames(aem::FileBrowser& browser, int n = 1) {
    for (int i = 0; i < n; ++i) {
      ImGui::NewFrame();
      browser.Display();
      ImGui::Render();
    }
  }
  void Type(aem::FileBrowser& browser, const std::string& text) {
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    Frames(browser);
  }
  // A click of the left button on entry `name` of the listing where the
  // next frame draws it: pointer there, button down, a frame, up,
  // a frame.  Two clicks one after the other are a double-click (within
  // Dear ImGui's time and distance).
  bool Click(aem::FileBrowser& browser, const std::string& name) {
    Frames(browser);  // the listing as the user sees it now
    const auto& entries = browser.Entries();
    const auto& rects = browser.EntryRects();
    for (std::size_t i = 0; i < entries.size() && i < rects.size(); ++i) {
      if (entries[i].name != name) continue;
      return ClickAt(browser, (rects[i][0] + rects[i][2]) / 2, (rects[i][1] + rects[i][3]) / 2);
    }
    return false;
  }
  bool ClickAt(aem::FileBrowser& browser, float x, float y) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = true;
    Frames(browser);
    io.MouseDown[0] = false;
    Frames(browser);
    return true;
  }
  // Time passes without input (longer than a double-click's time).
  void Pause(aem::FileBrowser& browser) {
    for (int i = 0; i < 40; ++i) Frames(browser);
  }
  void PressEnter(aem::FileBrowser& browser) {
    ImGui::GetIO().KeysDown[kEnter] = true;
    Frames(browser);
    ImGui::GetIO().KeysDown[kEnter] = false;
    Frames(browser);
  }

 private:
  ImGuiContext* previous_;
  ImGuiContext* context_;
};

// A folder of this process alone (test runs may go on side by side),
// removed at the end.
struct ScratchFolder {
  fs::path path;
  explicit ScratchFolder(const std::string& name)
      : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() { fs::remove_all(path); }
};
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

TEST(FileBrowserListing, TheOpenBrowsersFirstFilterListsTheShippedExample) {
  // Project > Open starts on its first filter, ".dat".
  const std::vector<std::string> names = Names(aem::ListDirectory(TAVRO_EXAMPLES_DIR, {".dat"}));
  EXPECT_NE(std::find(names.begin(), names.end(), "river_valley.dat"), names.end());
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

TEST(FileBrowserSave, ANameWithoutAnExtensionTakesTheCurrentFilters) {
  struct Case {
    const char* name;
    const char* filter;
    const char* chosen;
  } cases[] = {
      {"model", ".dat", "model.dat"},
      {"model", ".DAT", "model.DAT"},
      {"valley (1),v2", ".dat", "valley (1),v2.dat"},
      {"model.dat", ".dat", "model.dat"},
      {"model.txt", ".dat", "model.txt"},  // an extension of its own is kept
      {"model.v2", ".dat", "model.v2"},
      {"runs.v2/model", ".dat", "runs.v2/model.dat"},  // the dot is in the folder's name
      {".model", ".dat", ".model.dat"},
      {"model", ".*", "model"},  // all files: no extension is added
      {"model", "", "model"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aem::WithFilterExtension(c.name, c.filter), c.chosen) << c.name << " with " << c.filter;
}

TEST(FileBrowserSave, ConfirmingATypedNameAddsTheSelectedFiltersExtensionOnlyWhenSaving) {
  ScratchFolder folder("gui_browser_save");
  aem::FileBrowser save(true);
  save.SetTypeFilters({".dat", ".DAT", ".*"});
  save.SetPwd(folder.path);
  save.SetInputName("model");
  save.Confirm();
  ASSERT_TRUE(save.HasSelected());
  EXPECT_EQ(save.GetSelected(), "model.dat");

  save.ClearSelected();
  save.SelectFilter(2);  // ".*"
  save.Confirm();
  EXPECT_EQ(save.GetSelected(), "model");

  // A file saved as "model.dat" is what the open browser lists under ".dat".
  std::ofstream(folder.path / "model.dat") << "x";
  EXPECT_EQ(Names(aem::ListDirectory(folder.path, {".dat"})), (std::vector<std::string>{"/..", "model.dat"}));

  aem::FileBrowser open(false);
  open.SetTypeFilters({".dat", ".DAT", ".*"});
  open.SetPwd(folder.path);
  open.SetInputName("model");
  open.Confirm();
  EXPECT_EQ(open.GetSelected(), "model");  // opening takes the name as it is
}

TEST(FileBrowserSave, AnEmptyNameChoosesNothingAndAFoldersNameEntersIt) {
  ScratchFolder folder("gui_browser_folder");
  fs::create_directories(folder.path / "my models");
  aem::FileBrowser save(true);
  save.SetTypeFilters({".dat", ".DAT", ".*"});
  save.SetPwd(folder.path);
  save.Confirm();
  EXPECT_FALSE(save.HasSelected());
  save.SetInputName("my models");
  save.Confirm();
  EXPECT_FALSE(save.HasSelected());
  EXPECT_EQ(save.GetPwd(), (folder.path / "my models").lexically_normal());
  EXPECT_EQ(save.GetInputName(), "");
}

// The open browser takes a name typed into its name field (the field has
// the keyboard when the browser opens) and Enter chooses it, even when the
// listing does not show the file: here its extension is not the filter's,
// and its name holds blanks, a comma and brackets.
TEST(FileBrowserOpen, ANameTypedIntoTheNameFieldIsChosenWithEnter) {
  ScratchFolder folder("gui_browser_open");
  const fs::path models = folder.path / "my models";
  fs::create_directories(models);
  const std::string name = "valley (1),v2.tav";
  std::ofstream(models / name) << "x";
  std::ofstream(models / "other.dat") << "x";

  HeadlessImGui imgui;
  aem::FileBrowser browser(false);
  browser.SetTitle("Open");
  browser.SetTypeFilters({".dat", ".DAT", ".*"});
  browser.SetPwd(models);
  browser.Open();
  imgui.Frames(browser, 3);
  ASSERT_TRUE(browser.IsOpened());
  // The folder's name first: Enter enters it, and the field keeps the
  // keyboard for the file's name.
  browser.SetPwd(folder.path);
  imgui.Type(browser, "my models");
  imgui.PressEnter(browser);
  EXPECT_FALSE(browser.HasSelected());
  EXPECT_EQ(browser.GetPwd(), models.lexically_normal());
  imgui.Frames(browser, 2);
  imgui.Type(browser, name);
  EXPECT_EQ(browser.GetInputName(), name);
  imgui.PressEnter(browser);
  ASSERT_TRUE(browser.HasSelected());
  EXPECT_EQ(browser.GetSelected(), name);
  EXPECT_FALSE(browser.IsOpened());
  EXPECT_TRUE(fs::is_regular_file(browser.GetPwd() / browser.GetSelected()));
}

TEST(FileBrowserSave, ANameTypedIntoTheSaveBrowserIsChosenWithTheFiltersExtension) {
  ScratchFolder folder("gui_browser_typed_save");
  HeadlessImGui imgui;
  aem::FileBrowser browser(true);
  browser.SetTitle("Save As");
  browser.SetTypeFilters({".dat", ".DAT", ".*"});
  browser.SetPwd(folder.path);
  browser.Open();
  imgui.Frames(browser, 3);
  imgui.Type(browser, "my model");
  imgui.PressEnter(browser);
  ASSERT_TRUE(browser.HasSelected());
  EXPECT_EQ(browser.GetSelected(), "my model.dat");
}

// The clicks of a user in the listing of the save and the open browser, in
// a folder that holds the folder "my models" with "two wells.dat" in it:
// whatever lands under the pointer after a folder is entered, no file is
// chosen that the user did not double-click on, or name and confirm.
// A browser opened on a folder named with a separator at its end (the
// working folder joined with an empty prefix, as Project > Open opens it):
// its first click on ".." goes up one folder, and the next one more.
TEST(FileBrowserClicks, TheFirstClickOnDotDotOfAFolderNamedWithASeparatorAtItsEndGoesUp) {
  ScratchFolder folder("gui_browser_up");
  const fs::path models = folder.path / "my models";
  fs::create_directories(models);
  HeadlessImGui imgui;
  aem::FileBrowser browser(false);
  browser.SetTitle("Open");
  browser.SetTypeFilters({".dat", ".DAT", ".*"});
  browser.SetPwd(models / "");
  EXPECT_EQ(browser.GetPwd(), models);
  browser.Open();
  imgui.Frames(browser, 3);
  ASSERT_TRUE(imgui.Click(browser, ".."));
  EXPECT_EQ(browser.GetPwd(), folder.path);
  imgui.Pause(browser);
  ASSERT_TRUE(imgui.Click(browser, ".."));
  EXPECT_EQ(browser.GetPwd(), folder.path.parent_path());
  // The root keeps its separator, and has no "..".
  browser.SetPwd("/");
  EXPECT_EQ(browser.GetPwd(), fs::path("/"));
  EXPECT_NE(Names(browser.Entries()).front(), "/..");
}

TEST(FileBrowserClicks, ADoubleClickCountsOnlyWhenBothClicksFallOnTheSameEntryOfTheSameListing) {
  ScratchFolder folder("gui_browser_clicks");
  const fs::path models = folder.path / "my models";
  fs::create_directories(models);
  std::ofstream(models / "two wells.dat") << "x";
  std::ofstream(models / "a pond.dat") << "x";
  // The row of "[D] my models" in the folder's listing is the row of a file
  // in the listing of "my models" (both next after ".."): the second click
  // of a double-click on the folder falls on that file.
  ASSERT_EQ(Names(aem::ListDirectory(folder.path, {".dat"}))[1], "/my models");
  ASSERT_EQ(Names(aem::ListDirectory(models, {".dat"}))[1], "a pond.dat");
  enum Step { click, doubleClick, pause };
  struct Case {
    const char* what;
    bool saving;
    std::vector<std::pair<Step, const char*>> steps;
    const char* chosen;  // nullptr: nothing chosen
    fs::path pwd;
    const char* name;  // in the name field at the end, when nothing was chosen
  };
  const Case cases[] = {
      {"save: a double-click on a folder enters it and chooses nothing", true,
       {{doubleClick, "my models"}}, nullptr, models, ""},
      {"open: a double-click on a folder enters it and chooses nothing", false,
       {{doubleClick, "my models"}}, nullptr, models, ""},
      {"save: a double-click on a folder, then on the file beneath", true,
       {{doubleClick, "my models"}, {pause, ""}, {doubleClick, "two wells.dat"}}, "two wells.dat", models, ""},
      {"open: a double-click on a file chooses it", false,
       {{click, "my models"}, {pause, ""}, {doubleClick, "two wells.dat"}}, "two wells.dat", models, ""},
      {"open: a click that enters a folder, then at once a click on a file elsewhere: it is named", false,
       {{click, "my models"}, {click, "two wells.dat"}}, nullptr, models, "two wells.dat"},
      {"save: the same, then a click on another file: it is named", true,
       {{click, "my models"}, {click, "a pond.dat"}, {pause, ""}, {click, "two wells.dat"}}, nullptr, models,
       "two wells.dat"},
      {"open: a single click names a file and chooses nothing", false,
       {{click, "my models"}, {pause, ""}, {click, "a pond.dat"}}, nullptr, models, "a pond.dat"},
      {"open: two quick clicks on two files are no double-click", false,
       {{click, "my models"}, {pause, ""}, {click, "a pond.dat"}, {click, "two wells.dat"}}, nullptr, models,
       "two wells.dat"},
      {"save: a double-click on \"..\" goes up one folder, not two", true,
       {{doubleClick, "my models"}, {pause, ""}, {doubleClick, ".."}}, nullptr, folder.path, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessImGui imgui;
    aem::FileBrowser browser(c.saving);
    browser.SetTitle(c.saving ? "Save As" : "Open");
    browser.SetTypeFilters({".dat", ".DAT", ".*"});
    browser.SetPwd(folder.path);
    browser.Open();
    imgui.Frames(browser, 3);
    for (const auto& [step, name] : c.steps) {
      switch (step) {
        case click: ASSERT_TRUE(imgui.Click(browser, name)) << name; break;
        case doubleClick:
          ASSERT_TRUE(imgui.Click(browser, name)) << name;
          // The second click where the first one was: the pointer has not
          // moved, whatever the listing shows there now.
          imgui.ClickAt(browser, ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y);
          break;
        case pause: imgui.Pause(browser); break;
      }
    }
    if (c.chosen == nullptr) {
      EXPECT_FALSE(browser.HasSelected()) << browser.GetSelected();
      EXPECT_TRUE(browser.IsOpened());
      EXPECT_EQ(browser.GetInputName(), c.name);
    } else {
      ASSERT_TRUE(browser.HasSelected());
      EXPECT_EQ(browser.GetSelected(), c.chosen);
      EXPECT_FALSE(browser.IsOpened());
    }
    EXPECT_EQ(browser.GetPwd(), c.pwd.lexically_normal());
  }
}
