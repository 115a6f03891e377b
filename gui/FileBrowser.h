// A small file dialog for Dear ImGui: a listing of one directory (its
// folders first, then the files that pass the type filters), a line to
// type a file name into, and the calls the view uses: open, title,
// filters, size, starting directory, draw once per frame, and the chosen
// directory and file name.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace aem {

struct BrowserEntry {
  std::string name;
  bool isDirectory = false;
};

// The entries of `directory`: ".." first (unless at the root), then the
// folders, then the regular files whose extension is one of `filters`
// (".*" passes every file; no filter passes every file), each group sorted
// by name.  An unreadable directory gives ".." alone.
std::vector<BrowserEntry> ListDirectory(const std::filesystem::path& directory,
                                        const std::vector<std::string>& filters);
// Whether `name` passes the filters (extensions compared exactly, so that
// ".dat" and ".DAT" are two filters).
bool PassesFilters(const std::string& name, const std::vector<std::string>& filters);
// `name` with the extension of `filter` appended when the name has none
// (".dat" and "model" give "model.dat"); a name with an extension, and
// every name under the filter ".*" (all files) or no filter, stay as they
// are.
std::string WithFilterExtension(const std::string& name, const std::string& filter);

class FileBrowser {
 public:
  // `saving`: the browser of a file to write (the save browser); a chosen
  // name without an extension takes the current filter's.  Both browsers
  // take a typed name: the save browser a new file's, the open browser a
  // file's that the listing does not show.
  explicit FileBrowser(bool saving = false) : saving_(saving) {}

  void SetTitle(std::string title) { title_ = std::move(title); }
  void SetTypeFilters(std::vector<std::string> filters) { filters_ = std::move(filters); }
  void SetWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetPwd(const std::filesystem::path& directory);
  void Open() { openRequested_ = true; }
  bool IsOpened() const { return opened_; }
  void ClearSelected() { selected_.clear(); hasSelected_ = false; }
  void ClearInputName() { typed_.clear(); }
  // Draws the dialog (a modal popup) while it is open.
  void Display();
  bool HasSelected() const { return hasSelected_; }
  const std::filesystem::path& GetPwd() const { return pwd_; }
  // The chosen file's name (empty when only a directory was chosen).
  const std::string& GetSelected() const { return selected_; }
  // Chooses `name` in the current directory.
  void Choose(const std::string& name);
  // The name in the name field, as typed or as picked from the listing.
  void SetInputName(std::string name) { typed_ = std::move(name); }
  const std::string& GetInputName() const { return typed_; }
  // The current type filter (".*" when there are none).
  std::string CurrentFilter() const { return filters_.empty() ? std::string(".*") : filters_[filterIndex_]; }
  void SelectFilter(int index);
  // What OK and Enter in the name field do: an empty name does nothing; the
  // name of a folder (relative to the current directory, or absolute)
  // enters it; any other name is chosen, with the filter's extension
  // added in the save browser when it has none.
  void Confirm();
  // A click on entry `entry` of the listing as it stands, the second of a
  // double-click or not: a folder is entered by a single click, a file's
  // name goes into the name field, and a double-click on a file chooses
  // it.  A double-click counts only when both its clicks fall on the same
  // entry of the same listing: its second click on another entry, or on a
  // listing that its first click brought (a folder entered), is not taken.
  void ClickEntry(int entry, bool doubleClick);
  const std::vector<BrowserEntry>& Entries() const { return entries_; }
  // Where each entry of the listing was drawn in the last frame (min x,
  // min y, max x, max y, in the window's pixels).
  const std::vector<std::array<float, 4>>& EntryRects() const { return entryRects_; }

 private:
  void Refresh();
  bool TakeClick(int entry, bool doubleClick);

  bool saving_;
  std::string title_ = "File";
  std::vector<std::string> filters_;
  int width_ = 700, height_ = 450;
  std::filesystem::path pwd_ = std::filesystem::current_path();
  std::vector<BrowserEntry> entries_;
  std::string typed_;
  std::string selected_;
  bool hasSelected_ = false;
  bool openRequested_ = false;
  bool opened_ = false;
  int filterIndex_ = 0;
  bool focusName_ = false;  // the name field takes the keyboard in the next frame
  // Each listing has its number; the last click taken, on which entry of
  // which listing (-1: none that a click can pair with).
  long listing_ = 0;
  long lastClickListing_ = -1;
  int lastClick_ = -1;
  std::vector<std::array<float, 4>> entryRects_;
};

}  // namespace aem
