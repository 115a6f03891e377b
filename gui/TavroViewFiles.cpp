// The view's services for files and for talking to the user: opening and
// saving model files, the file browsers' results, the command queue of the
// dialogs, and the queue of modal message boxes and yes/no questions.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <imgui.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/FileBrowser.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

constexpr std::size_t kMaxChosenPath = 256;
constexpr int kMaxQueuedMessages = 5;
// The most texts one box lists: the first ones and, as a run of errors
// ends with its conclusion (the solve aborted, say), the last ones; the
// console holds them all.
constexpr std::size_t kListedFirstTexts = 10;
constexpr std::size_t kListedLastTexts = 4;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The texts of several messages, one a line, without the blanks around
// each.
std::string ListedTexts(const std::vector<std::string>& texts) {
  const std::size_t n = texts.size();
  const bool cut = n > kListedFirstTexts + kListedLastTexts;
  std::string list;
  for (std::size_t i = 0; i < n; ++i) {
    if (cut && i == kListedFirstTexts) {
      list += "\n... " + std::to_string(n - kListedFirstTexts - kListedLastTexts) + " more ...";
      i = n - kListedLastTexts;
    }
    list += "\n" + Trimmed(texts[i]);
  }
  return list;
}

std::string Formatted(const char* format, const std::string& path) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, path.c_str());
  return buffer;
}

}  // namespace

void ShowMessage(const std::string& text, const std::string& title, bool atFront, bool wait, bool showOk,
                 const bool* keepOpen) {
  if (main_view != nullptr) {
    main_view->ShowUserMessage(text, title, atFront, wait, showOk, keepOpen);
    return;
  }
  std::cerr << title << ": " << text << "\n";
}

int AskYesNo(const std::string& text, const std::string& title) {
  return main_view != nullptr ? main_view->AskYesNo(text, title) : 2;
}

void FatalError(const std::string& text) {
  std::cout << text << "\n";
  std::cout.flush();
  if (main_view == nullptr) return;
  const Settings& s = main_view->CurrentSettings();
  if (!s.hidden || main_view->ShowErrorsWhenHidden()) ShowMessage(text + "\n\nStopping program.\n", "Error", false, false, true, nullptr);
  main_view->SetErrorFlag(1);
  main_view->RequestQuit();
}

// ---------------------------------------------------------------------------
// Commands and files

void TavroView::QueueCommand(const std::string& line, bool solves) {
  commandQueue_.push_back({line, solves});
  commandQueuePending_ = true;
}

void TavroView::RunQueuedCommands() {
  commandQueuePending_ = false;
  const bool busyBox = commandQueue_.size() >= 2;
  if (busyBox) BeginCalculating();
  runningQueue_ = 1;
  queueErrors_.clear();
  // A solve that was aborted, or that wrote error lines, stops the queue:
  // what was queued behind it (its grid) would grid strengths that solve
  // no model.
  bool aborted = false, solveErrors = false, dropped = false;
  // Lines queued while one runs are run too.
  while (!commandQueue_.empty()) {
    const QueuedCommand command = commandQueue_.front();
    commandQueue_.erase(commandQueue_.begin());
    if (aborted || solveErrors) {
      dropped = true;
      continue;
    }
    const std::size_t errors = queueErrors_.size();
    console_.Submit(command.line);
    if (!command.solves) continue;
    aborted = core_solution_aborted();
    solveErrors = queueErrors_.size() > errors;
  }
  runningQueue_ = 0;
  if (busyBox) EndCalculating();
  if (queueErrors_.empty() && !aborted) return;
  std::string text;
  if (aborted || solveErrors) {
    text = aborted ? "The solve did not succeed" : "The solve reported errors";
    text += dropped ? ": no grid was made and no contours were drawn.\n\n" : ".\n\n";
  }
  if (!queueErrors_.empty()) text += "The core reported:\n" + ListedTexts(queueErrors_) + "\n\n";
  text += "See the Command Console for details.";
  queueErrors_.clear();
  if (!settings_.hidden) ShowError(text);
}

void TavroView::ShowCoreError(const std::string& text) {
  if (runningQueue_ != 0) {
    queueErrors_.push_back(text);
    return;
  }
  if (!settings_.hidden) ShowError(text);
}

void TavroView::SetWindowTitle(const std::string& path) {
  modelPath_ = path.substr(0, 299);
  const char* mode = InResultsMode() ? "TAVRO (Results Mode)" : "TAVRO (Input Mode)";
  const std::string name = modelPath_.empty() ? "New File" : FileNamePart(modelPath_);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%s -- %s", mode, name.c_str());
  title_ = buffer;
  renderer_.setWindowTitle(title_);
}

void TavroView::OpenModelFile(const std::string& path) {
  // A model file holds no reset: run over a model, its elements are
  // entered a second time (a well opened twice doubles its drawdown).
  if (model_container != nullptr && !model_container->ModelIsEmpty()) {
    openPathAsked_ = path;
    const int answer = AskYesNo("The current model is not empty. Replace it with the model in '" +
                                    FileNamePart(path) +
                                    "'?\n\nYes: start from an empty model, as Project > New does, then open the "
                                    "file.\nNo: add the file's commands to the current model.",
                                kOpenModelQuestionTitle);
    if (answer != 2) OpenAnswered(answer);
    return;
  }
  RunModelFile(path);
}

void TavroView::OpenAnswered(int answer) {
  const std::string path = std::move(openPathAsked_);
  openPathAsked_.clear();
  if (answer == 0) NewModel();
  RunModelFile(path);
}

void TavroView::RunModelFile(const std::string& path) {
  ForgetResultsActivity();
  console_.RunLine(path);
  SetWindowTitle(path);
  noteSavedPending_ = true;
}

void TavroView::SaveModelFile(const std::string& path, bool selectedOnly) {
  if (std::FILE* existing = std::fopen(path.c_str(), "r")) {
    std::fclose(existing);
    if (!core_switch_replace_get()) {
      const std::string text = settings_.testing
                                   ? std::string("The file already exists. Would you like to overwrite it?")
                                   : Formatted("The file '%s' already exists. Would you like to overwrite it?", path);
      if (AskYesNo(text, "Overwrite File?") != 0) return;
    }
  }
  // What the file cannot carry is named before it is written.
  if (const std::string leftOut = model_container->LeftOutOfModelFile(selectedOnly); !leftOut.empty())
    ShowMessage("The model file cannot carry these elements of the model; '" + FileNamePart(path) +
                    "' is written without them:\n\n" + leftOut,
                "Warning", false, true, true, nullptr);
  if (WriteModel(path, selectedOnly)) SetWindowTitle(path);
}

bool TavroView::WriteModel(const std::string& path, bool selectedOnly) {
  // The model is staged beside the file and takes its place only once it is
  // whole (ArrayContainer_c::Write): a write that fails leaves the old file
  // as it was.  Where the file cannot be made, nothing is written and one box
  // says so.  The model's report lines name the file itself.
  const int boxes = QueuedMessageCount();
  if (selectedOnly ? model_container->WriteSelected(path, path) : model_container->WriteModelFile(path, path)) {
    if (!selectedOnly) {
      noteSavedPending_ = false;
      savedModelText_ = model_container->WrittenModelText();
    }
    return true;
  }
  // A file that could not be opened has said so already.
  if (QueuedMessageCount() == boxes) ShowError(Formatted("Could not overwrite '%s'.", path));
  return false;
}

void TavroView::OpenFileBrowser(const char* title, int kind) {
  currentBrowser_ = kind == 1 ? saveBrowser_ : openBrowser_;
  requestedAction_ = kind == 0 ? kOpenModel : kind == 5 ? kLoadBasemap : kSaveModel;
  if (std::string(title) == "Save As (Selected)") requestedAction_ = kSaveSelected;
  if (kind == 5)
    currentBrowser_->SetTypeFilters({".png", ".PNG"});
  else
    currentBrowser_->SetTypeFilters({".dat", ".DAT", ".*"});
  currentBrowser_->ClearSelected();
  currentBrowser_->ClearInputName();
  currentBrowser_->Open();
  currentBrowser_->SetTitle(title);
  const ImVec2 size = EmSize(44.4f, 24.6f);
  currentBrowser_->SetWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
  currentBrowser_->SetPwd(std::filesystem::current_path() / core_file_prefix_directory(FileDialogPrefixKind(kind)));
}

void TavroView::ShowFileBrowser() {
  if (!currentBrowser_) return;
  currentBrowser_->Display();
  if (!currentBrowser_->HasSelected()) return;
  const std::filesystem::path dir = currentBrowser_->GetPwd();
  const std::string file = currentBrowser_->GetSelected();
  ChooseFile((file.empty() ? dir : dir / file).string(), requestedAction_);
  requestedAction_ = kNoAction;
  currentBrowser_->ClearSelected();
}

void TavroView::ChooseFile(const std::string& path, FileAction action) {
  chosenPath_ = path;
  if (chosenPath_.size() > kMaxChosenPath) {
    ShowError("The number of characters in the path plus file name exceeds " + std::to_string(kMaxChosenPath) +
              " and cannot be read.\n");
    chosenPath_.clear();
  }
  pendingAction_ = chosenPath_.empty() ? kNoAction : action;
}

void TavroView::HandleFileDialogResult() {
  if (pendingAction_ == kNoAction) return;
  const FileAction action = pendingAction_;
  pendingAction_ = kNoAction;
  switch (action) {
    case kOpenModel: OpenModelFile(chosenPath_); break;
    case kSaveModel: SaveModelFile(chosenPath_, false); break;
    case kSaveSelected: SaveModelFile(chosenPath_, true); break;
    case kLoadBasemap: {
      std::string error;
      if (LoadBasemap(chosenPath_, error))
        showBasemap_ = true;
      else
        ShowError(error);
      break;
    }
    case kNoAction: break;
  }
}

// ---------------------------------------------------------------------------
// Message boxes and questions

bool TavroView::IsBoxTitleFree(const std::string& title) const {
  for (const Message& m : messages_)
    if (m.title == title) return false;
  return true;
}

std::string TavroView::UniqueBoxTitle(const std::string& title) const {
  if (IsBoxTitleFree(title)) return title;
  std::string candidate = title + " #2";
  for (int k = 3; !IsBoxTitleFree(candidate) && k < 256; ++k) candidate.back() = static_cast<char>('0' + k);
  return candidate;
}

const std::string& TavroView::FrontPopupTitle() const {
  static const std::string none;
  if (!messages_.empty()) return messages_.front().title;
  if (!questions_.empty()) return questions_.front().title;
  return none;
}

const std::string& TavroView::FrontPopupText() const {
  static const std::string none;
  if (!messages_.empty()) return messages_.front().text;
  if (!questions_.empty()) return questions_.front().text;
  return none;
}

void TavroView::StartPopupWait() {
  if ((graphics_window != nullptr && graphics_window->IsRendering()) || waitingForPopups_ || console_.WaitingForLine())
    return;
  waitingForPopups_ = true;
  RunEventSubLoop();
  waitingForPopups_ = false;
}

void TavroView::ShowUserMessage(const std::string& text, const std::string& title, bool atFront, bool wait,
                                bool showOk, const bool* keepOpen) {
  if (quitPending_) return;
  // Under the busy box nothing waits for the user: the box shows once the
  // work is done.
  if (pleaseWaitShown_) wait = false;
  Message m{text, UniqueBoxTitle(title), showOk, keepOpen, true};
  if (atFront)
    messages_.push_front(m);
  else
    messages_.push_back(m);
  if (!questionShowing_) messageShowing_ = true;
  if (wait) StartPopupWait();
}

int TavroView::AskYesNo(const std::string& text, const std::string& title) {
  const std::string unique = UniqueBoxTitle(title);
  questions_.push_front({text, unique, 2, true});
  if (!messageShowing_) questionShowing_ = true;
  lastAnswer_ = 2;
  answeredTitle_ = unique;
  StartPopupWait();
  if (answeredTitle_ == title && lastAnswer_ != 2) {
    const int answer = lastAnswer_;
    lastAnswer_ = 2;
    answeredTitle_.clear();
    return answer;
  }
  return 2;
}

void TavroView::ShowPendingPopups() {
  bool closed = false;
  if (!questionShowing_ && !messages_.empty()) {
    if (static_cast<int>(messages_.size()) > kMaxQueuedMessages) {
      // A flood of boxes becomes one box that lists their texts; the
      // program goes on, so that nothing unsaved is lost to it.
      std::vector<std::string> texts;
      for (const Message& m : messages_)
        if (m.keepOpen == nullptr) texts.push_back(m.text);
      messages_.clear();
      messages_.push_back({"Multiple errors occured.\n" + ListedTexts(texts), "Error", true, nullptr, true});
    }
    Message& front = messages_.front();
    if (front.needsOpening) {
      OpenPopupByName(front.title.c_str());
      front.needsOpening = false;
    }
    messageShowing_ = true;
    if (MessagePopup(front.title.c_str(), front.text.c_str(), front.showOk, front.keepOpen, messageOkButton)) {
      messages_.pop_front();
      messageShowing_ = false;
      if (!messages_.empty()) messages_.front().needsOpening = true;
      closed = true;
    }
  }
  if (!messageShowing_ && !questions_.empty()) {
    Question& front = questions_.front();
    if (front.needsOpening) {
      OpenPopupByName(front.title.c_str());
      front.needsOpening = false;
    }
    questionShowing_ = true;
    const int answer = YesNoPopup(front.title.c_str(), front.text.c_str(), questionButtons);
    lastAnswer_ = answer;
    answeredTitle_ = front.title;
    if (answer != 2) {
      questions_.pop_front();
      questionShowing_ = false;
      if (!questions_.empty()) questions_.front().needsOpening = true;
      closed = true;
    }
  }
  if (messages_.empty() && questions_.empty() && closed) {
    if (waitingForPopups_) renderer_.stopEventSubLoop();
    console_.SetRefocusInput();
  }
  // A box taken down is still drawn in this frame: the next one shows what
  // lies under it, or opens the next box.
  if (closed) RequestFrames();
}

}  // namespace aem
