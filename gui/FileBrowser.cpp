#include "gui/FileBrowser.h"

#include <algorithm>
#include <system_error>

#include <imgui.h>
#include <imgui_stdlib.h>

namespace aem {

namespace fs = std::filesystem;

bool PassesFilters(const std::string& name, const std::vector<std::string>& filters) {
  if (filters.empty()) return true;
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  for (const std::string& f : filters)
    if (f == ".*" || f == extension) return true;
  return false;
}

std::string WithFilterExtension(const std::string& name, const std::string& filter) {
  if (filter.size() < 2 || filter[0] != '.' || filter == ".*") return name;
  // The extension is that of the last part of the name: "runs.v2/model"
  // has none.  A leading dot alone (".model") makes no extension.
  if (fs::path(name).filename().has_extension()) return name;
  return name + filter;
}

std::vector<BrowserEntry> ListDirectory(const fs::path& directory, const std::vector<std::string>& filters) {
  std::vector<BrowserEntry> folders, files;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code kind;
    if (it->is_directory(kind))
      folders.push_back({name, true});
    else if (it->is_regular_file(kind) && PassesFilters(name, filters))
      files.push_back({name, false});
  }
  auto byName = [](const BrowserEntry& a, const BrowserEntry& b) { return a.name < b.name; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  std::vector<BrowserEntry> entries;
  if (directory.has_relative_path()) entries.push_back({"..", true});
  entries.insert(entries.end(), folders.begin(), folders.end());
  entries.insert(entries.end(), files.begin(), files.end());
  return entries;
}

void FileBrowser::SetPwd(const fs::path& directory) {
  std::error_code error;
  fs::path absolute = fs::absolute(directory, error);
  if (error || !fs::is_directory(absolute, error)) absolute = fs::current_path(error);
  pwd_ = absolute.lexically_normal();
  // A folder's path with a separator at its end ("/data/models/", which a
  // folder joined with an empty prefix gives) has itself for its parent:
  // ".." would stay there.  The separator goes, but the root's.
  if (!pwd_.has_filename() && pwd_.has_relative_path()) pwd_ = pwd_.parent_path();
  Refresh();
}

void FileBrowser::Refresh() {
  entries_ = ListDirectory(pwd_, {CurrentFilter()});
  // A new listing: no click made before it pairs with a click on it.
  ++listing_;
  lastClick_ = -1;
}

bool FileBrowser::TakeClick(int entry, bool doubleClick) {
  const bool pairs = lastClick_ == entry && lastClickListing_ == listing_;
  if (doubleClick && !pairs) {
    // The second click of a double-click whose first click fell elsewhere
    // (on the folder it entered, whose listing put this entry under the
    // pointer): the user named nothing here.  The click after it starts
    // afresh.
    lastClick_ = -1;
    return false;
  }
  lastClick_ = doubleClick ? -1 : entry;
  lastClickListing_ = listing_;
  return true;
}

void FileBrowser::ClickEntry(int entry, bool doubleClick) {
  if (entry < 0 || entry >= static_cast<int>(entries_.size())) return;
  if (!TakeClick(entry, doubleClick)) return;
  const BrowserEntry e = entries_[entry];
  if (e.isDirectory) {
    // A folder is entered by its first click; the second click of a
    // double-click on it is the listing's, not taken (above).
    if (doubleClick) return;
    SetPwd(e.name == ".." ? pwd_.parent_path() : pwd_ / e.name);
    focusName_ = true;
    return;
  }
  typed_ = e.name;
  if (doubleClick) Confirm();
}

void FileBrowser::SelectFilter(int index) {
  if (index < 0 || index >= static_cast<int>(filters_.size())) return;
  filterIndex_ = index;
  Refresh();
}

void FileBrowser::Confirm() {
  if (typed_.empty()) return;
  const fs::path target = pwd_ / typed_;
  std::error_code error;
  if (fs::is_directory(target, error)) {
    typed_.clear();
    SetPwd(target);
    focusName_ = true;
    return;
  }
  Choose(saving_ ? WithFilterExtension(typed_, CurrentFilter()) : typed_);
}

void FileBrowser::Choose(const std::string& name) {
  selected_ = name;
  hasSelected_ = true;
  opened_ = false;
}

void FileBrowser::Display() {
  const std::string id = title_ + "##filebrowser";
  if (openRequested_) {
    openRequested_ = false;
    opened_ = true;
    filterIndex_ = 0;
    Refresh();
    ImGui::OpenPopup(id.c_str());
  }
  if (!opened_) return;
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width_), static_cast<float>(height_)), ImGuiCond_Appearing);
  bool open = true;
  if (!ImGui::BeginPopupModal(id.c_str(), &open)) {
    opened_ = false;
    return;
  }
  ImGui::TextUnformatted(pwd_.string().c_str());
  const float footer = 2.0f * ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("listing", ImVec2(0, -footer), true);
  // A click acts after the listing is drawn: entering a folder lists
  // another one.
  int clicked = -1;
  bool doubleClicked = false;
  entryRects_.clear();
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const BrowserEntry& e = entries_[i];
    const std::string label = (e.isDirectory ? "[D] " : "    ") + e.name + "##" + std::to_string(i);
    if (ImGui::Selectable(label.c_str(), !e.isDirectory && e.name == typed_, ImGuiSelectableFlags_AllowDoubleClick)) {
      clicked = i;
      doubleClicked = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    }
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    entryRects_.push_back({min.x, min.y, max.x, max.y});
  }
  ImGui::EndChild();
  if (clicked >= 0) ClickEntry(clicked, doubleClicked);

  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
  // The name field has the keyboard when the browser opens and after it
  // enters a folder, so that a name can be typed at once; Enter there is OK.
  if (ImGui::IsWindowAppearing() || focusName_) ImGui::SetKeyboardFocusHere();
  focusName_ = false;
  const bool entered = ImGui::InputText("##name", &typed_, ImGuiInputTextFlags_EnterReturnsTrue);
  if (!filters_.empty()) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginCombo("##filter", filters_[filterIndex_].c_str())) {
      for (int i = 0; i < static_cast<int>(filters_.size()); ++i)
        if (ImGui::Selectable(filters_[i].c_str(), i == filterIndex_)) SelectFilter(i);
      ImGui::EndCombo();
    }
  }
  if (ImGui::Button("OK") || entered) Confirm();
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) opened_ = false;
  if (!opened_ || !open) {
    opened_ = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace aem
