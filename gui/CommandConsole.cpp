#include "gui/CommandConsole.h"

#include <algorithm>
#include <utility>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "bridge/frontend.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/core_calls.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// The longest path that the displayed "switch" line carries whole; a
// longer one is shown by its file name (the core takes the full path
// through SendRunFileName).
constexpr std::size_t kShownPathLength = 72;
constexpr int kRunFileNameLength = 256;

bool FrameBeingDrawn() { return graphics_window != nullptr && graphics_window->IsRendering(); }

// The core rings its bell with the character 7 (after every grid): a bell,
// not text.  The window has no sound to give it, so the character is
// dropped, and with it a line that held nothing else; true for such a line.
constexpr char kBell = 7;
bool DropBells(std::string& text) {
  const bool any = !text.empty();
  std::erase(text, kBell);
  return any && text.empty();
}

// A module's prompt banner ("\\\ Main Menu; ...", "\\\  Module=WELL; ...").
bool IsPromptBanner(const std::string& text) { return text.starts_with("\\\\\\"); }

}  // namespace

std::string StringFromCoreInts(const int32_t* ints, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char>(ints[i] & 0xff));
  return text;
}

std::string TruncationMessage(const std::string& text, int capacity) {
  return "The text is limited to " + std::to_string(capacity) + " characters but has " +
         std::to_string(text.size()) + " characters:\n\n" + text + "\n\nand was truncated to:\n\n" +
         text.substr(0, static_cast<std::size_t>(std::max(capacity, 0)));
}

void ToCoreInts(const std::string& text, int32_t* ints, int& capacity) {
  const int n = std::min(static_cast<int>(text.size()), std::max(capacity, 0));
  for (int i = 0; i < n; ++i) ints[i] = static_cast<signed char>(text[i]);
  if (static_cast<int>(text.size()) <= capacity)
    capacity = static_cast<int>(text.size());
  else
    ShowMessage(TruncationMessage(text, capacity), "Error", false, true, true, nullptr);
}

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---------------------------------------------------------------------------
// Line sources

void CommandConsole::SetLineSource(int32_t source) {
  lineSource_ = source;
  scriptPosition_ = 0;
}

void CommandConsole::UpdateLineSource() {
  if (lineSource_ == kContextPath && scriptPosition_ >= contextLength_)
    SetLineSource(kUser);
  else if (lineSource_ == kUnwind && !coreRunning_)
    SetLineSource(kUser);
  else if (lineSource_ == kUser && (startupRun_ || resuming_))
    SetLineSource(kUnwind);
}

std::string CommandConsole::NextPiece(std::string_view text, int32_t length) {
  const int32_t end = std::min<int32_t>(length, static_cast<int32_t>(text.size()));
  int32_t stop = scriptPosition_;
  while (stop < end && text[stop] != '#') ++stop;
  std::string piece = scriptPosition_ < end ? std::string(text.substr(scriptPosition_, stop - scriptPosition_)) : "";
  scriptPosition_ = stop + 1;
  return piece;
}

bool CommandConsole::TakePendingLine(std::string& out) {
  if (!hasPendingLine_) {
    out.clear();
    return false;
  }
  out = std::move(pendingLine_);
  pendingLine_.clear();
  hasPendingLine_ = false;
  return true;
}

std::string CommandConsole::ReadLineForCore() {
  UpdateLineSource();
  if (lineSource_ == kContextPath) return NextPiece(contextPath_, contextLength_);
  if (lineSource_ == kUnwind) return NextPiece(kUnwindText, kUnwindLength);
  scrollToBottom_ = true;
  std::string line;
  if (TakePendingLine(line)) return line;
  const bool viewWaits = main_view != nullptr && main_view->WaitingForPopups();
  if (!runningFile_ && !FrameBeingDrawn() && !waitingForLine_ && !viewWaits && main_view != nullptr) {
    waitingForLine_ = true;
    main_view->RunEventSubLoop();
    // The loop also ends when the main loop was never started; the wait
    // is over either way.
    waitingForLine_ = false;
  }
  if (TakePendingLine(line)) return line;
  SetLineSource(kUnwind);
  return {};
}

void CommandConsole::GiveUpWait() {
  lineSubmitted_ = false;
  if (waitingForLine_) {
    if (main_view != nullptr) main_view->Renderer().stopEventSubLoop();
    waitingForLine_ = false;
  }
}

void CommandConsole::SetContext(std::string text) {
  contextLength_ = static_cast<int32_t>(text.size());
  contextPath_ = std::move(text);
}

// ---------------------------------------------------------------------------
// Output

void CommandConsole::AddLine(std::string text) {
  if (DropBells(text)) return;
  lines_.push_back(std::move(text));
  scrollToBottom_ = true;
}

void CommandConsole::AddCoreLine(std::string text) {
  if (quiet_ || lineSource_ != kUser || DropBells(text)) return;
  // The core prompts again without reading a line when a command file
  // ends: it takes "RET" for the missing line, which on the main level
  // only repeats the banner.  The console program shows its end-of-file
  // notice between the two; here the end of the file is the normal end of
  // Open, so the banner standing last is not repeated.  A line read in
  // between is echoed, so a banner that follows one always shows.
  if (IsPromptBanner(text) && !lines_.empty() && lines_.back() == text) {
    resumeMain_ = false;
    return;
  }
  AddLine(std::move(text));
  resumeMain_ = false;
}

void CommandConsole::AddErrorLine(std::string text) {
  if (DropBells(text)) return;
  AddLine(std::move(text));
  resumeMain_ = true;
}

void CommandConsole::PutChar(int code) {
  if (quiet_ || (code & 0xff) == kBell) return;
  // Code 13 ends a line as a line feed; the characters of the core's
  // output go onto the last entry of the history.
  if (code == 13) code = 10;
  if (lines_.empty()) lines_.emplace_back();
  lines_.back().push_back(static_cast<char>(code & 0xff));
  scrollToBottom_ = true;
}

void CommandConsole::SetSectionInput(bool on) {
  sectionInputPending_ = on;
  if (hasLastTraceCommand_) {
    lastTraceCommand_.clear();
    hasLastTraceCommand_ = false;
  }
}

void CommandConsole::SendRunFileName() {
  int32_t ints[kRunFileNameLength];
  int n = kRunFileNameLength;
  ToCoreInts(runFilePath_, ints, n);
  core::SetInputLine(ints, n);
}

// ---------------------------------------------------------------------------
// Running the core

void CommandConsole::RunCore(bool initialise, bool startup) {
  coreRunning_ = true;
  core::RunMain(initialise, startup);
  coreRunning_ = false;
}

void CommandConsole::AfterCore() {
  if (resumeMain_) {
    if (!waitingForLine_ && !coreRunning_) {
      pendingLine_.clear();
      hasPendingLine_ = true;
      if (!sectionInputPending_ && !traceActive_) {
        SetLineSource(kContextPath);
        resuming_ = true;
        RunCore(false, false);
        resuming_ = false;
      }
    }
    resumeMain_ = false;
  }
  scrollToBottom_ = true;
  if (lineSource_ == kContextPath) {
    if (scriptPosition_ >= contextLength_) SetLineSource(kUser);
  } else if (lineSource_ == kUnwind) {
    if (!coreRunning_) SetLineSource(kUser);
  } else if (startupRun_ || resuming_) {
    SetLineSource(kUnwind);
  }
}

void CommandConsole::InitCore() {
  if (model_container != nullptr) model_container->InitGlobalAquifer();
  SetLineSource(kUser);
  RunCore(true, false);
  RunSetUp(core::StartupDefaults);
  AfterCore();
}

void CommandConsole::RunSetUp(const std::function<void()>& setUp) {
  quiet_ = true;
  setUp();
  quiet_ = false;
}

void CommandConsole::StartupRun() {
  SetLineSource(kUser);
  startupRun_ = true;
  RunCore(false, true);
  startupRun_ = false;
  AfterCore();
  refocusInput_ = true;
}

bool CommandConsole::OwesFrames() const {
  if (waitingForLine_) return !hasFocus_;
  return !coreRunning_ && (lineSubmitted_ || hasDeferredTraceCommand_);
}

bool CommandConsole::Step() {
  bool ran = false;
  if (!coreRunning_ && hasDeferredTraceCommand_) {
    hasDeferredTraceCommand_ = false;
    RunTraceCommand(deferredTraceCommand_);
    ran = true;
  }
  if (!lineSubmitted_ || coreRunning_) return ran;
  coreRunning_ = true;
  lineSubmitted_ = false;
  if (main_view != nullptr && main_view->InInputMode() && model_container != nullptr) {
    model_container->PolygonsToTavro();
    model_container->ConsistencyPasses();
  }
  if (sectionInputPending_ || traceActive_) {
    SetLineSource(kUser);
    if (sectionInputPending_)
      core::SectionEntry();
    else
      core::TraceEntry();
    if (!sectionInputPending_ && !traceActive_) resumeMain_ = true;
  } else if (moduleInput_) {
    // The module-9 input reads its lines itself; nothing to enter.
  } else {
    SetLineSource(kContextPath);
    core::RunMain(false, false);
  }
  const bool ending = main_view != nullptr && main_view->IsQuitPending();
  if (!ending && model_container != nullptr && model_container->CoreChanged()) fe_refresh_all();
  if (main_view != nullptr) main_view->UpdateGridInfo();
  coreRunning_ = false;
  AfterCore();
  return true;
}

void CommandConsole::Submit(const std::string& line) {
  if (sectionMode_) {
    ShowMessage("Cannot run command '" + line + "' while in section mode.", "Error", false, true, true, nullptr);
    return;
  }
  const bool wasTracing = LeaveTraceForALine();
  pendingLine_ = line;
  hasPendingLine_ = true;
  SetLineSource(kUser);
  RunCore(false, false);
  AfterCore();
  if (main_view != nullptr) main_view->UpdateGridInfo();
  if (wasTracing) EnterTrace();
}

void CommandConsole::RunLine(const std::string& path) {
  // The core opens the file by the name SendRunFileName hands it, which
  // holds at most 256 characters: a longer path would open another file.
  if (path.size() > static_cast<std::size_t>(kRunFileNameLength)) {
    ShowMessage("The number of characters in the path plus file name exceeds " +
                    std::to_string(kRunFileNameLength) + " and cannot be read.\n",
                "Error", false, true, true, nullptr);
    return;
  }
  const bool wasTracing = LeaveTraceForALine();
  fileErrorCount_ = 0;
  const std::string shown =
      path.size() > kShownPathLength ? "[long path placeholder] " + FileNamePart(path) : path;
  pendingLine_ = ("switch " + shown).substr(0, 80);
  hasPendingLine_ = true;
  SetLineSource(kUser);
  runFilePath_ = path;
  runningFile_ = true;
  if (main_view != nullptr) main_view->BeginCalculating();
  RunCore(false, false);
  if (main_view != nullptr) main_view->EndCalculating();
  runningFile_ = false;
  if (fileErrorCount_ > 0) {
    ShowMessage(std::to_string(fileErrorCount_) + " error(s) occured while opening file:\n\n" + FileNamePart(path) +
                    "\n\nSee Command Console for details.\n",
                "Error", false, true, true, nullptr);
  }
  AfterCore();
  if (wasTracing) EnterTrace();
}

void CommandConsole::EnterTrace() {
  if (traceActive_) return;
  lineSubmitted_ = false;
  AddLine("trace");
  pendingLine_ = "start";
  hasPendingLine_ = true;
  SetLineSource(kUser);
  // The activation opens its cursor phase (its recording file in the middle
  // of a transfer), and the next lines belong to it.  The core marks the
  // module active only after a command of the cursor phase, and the first
  // prompt goes unanswered here: without the mark, the next typed line
  // would reach the main level and start a second activation over the
  // first one's open transfer.  The core clears the mark when it leaves.
  traceActive_ = true;
  coreRunning_ = true;
  core::TraceStart();
  coreRunning_ = false;
  AfterCore();
}

bool CommandConsole::LeaveTrace() {
  if (!traceActive_) return false;
  lineSubmitted_ = false;
  pendingLine_ = "return";
  hasPendingLine_ = true;
  SetLineSource(kUser);
  coreRunning_ = true;
  core::TraceEntry();
  coreRunning_ = false;
  resumeMain_ = true;
  AfterCore();
  return true;
}

bool CommandConsole::LeaveTraceForALine() {
  if (!traceActive_ || graphics_window == nullptr) return LeaveTrace();
  sre::MeshBatch results = graphics_window->TakeOverlayBatch();
  LeaveTrace();
  graphics_window->PutOverlayBatch(std::move(results));
  return true;
}

void CommandConsole::RunTraceCommand(const std::string& line) {
  if (coreRunning_) {
    lineSubmitted_ = false;
    GiveUpWait();
    deferredTraceCommand_ = line;
    hasDeferredTraceCommand_ = true;
    return;
  }
  EnterTrace();
  pendingLine_ = line;
  hasPendingLine_ = true;
  SetLineSource(kUser);
  coreRunning_ = true;
  core::TraceEntry();
  coreRunning_ = false;
  AfterCore();
}

void CommandConsole::RepeatTrace() {
  if (hasLastTraceCommand_) {
    RunTraceCommand(lastTraceCommand_);
    return;
  }
  ShowMessage(
      "No command in the TRACE module has been stored recently that can be repeated. Please enter a repeatable "
      "command in the TRACE module.",
      "Error", false, true, true, nullptr);
}

// ---------------------------------------------------------------------------
// The window

void CommandConsole::EnterLine(std::string text) {
  TrimTrailingBlanks(text);
  pendingLine_ = text;
  hasPendingLine_ = true;
  if (traceActive_) {
    lastTraceCommand_ = text;
    hasLastTraceCommand_ = true;
  } else {
    lastTraceCommand_.clear();
    hasLastTraceCommand_ = false;
  }
  input_.clear();
  if (coreRunning_)
    GiveUpWait();
  else
    lineSubmitted_ = true;
  refocusInput_ = true;
}

void CommandConsole::ShowWindow(const char* title, bool& open) {
  ImGuiIO& io = ImGui::GetIO();
  if (!open) {
    if (coreRunning_)
      GiveUpWait();
    else {
      hasFocus_ = false;
      io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    }
    return;
  }
  bool place = placeWindow_;
  const ImVec2 screen = io.DisplaySize;
  PlaceNextWindow(screen, EmSize(83.1f, 25.32f), place, ImVec2(1.0f, 1.0f));
  placeWindow_ = place;
  if (!ImGui::Begin(title, &open)) {
    ImGui::End();
    if (coreRunning_) GiveUpWait();
    return;
  }
  const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("ScrollingRegion", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(EmWidth(0.6f), EmHeight(0.08f)));
  for (const std::string& line : lines_) ImGui::TextUnformatted(line.c_str());
  ImGui::Dummy(ImVec2(0.0f, EmHeight(0.08f)));
  if (scrollToBottom_ || (autoScroll_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY())) ImGui::SetScrollHereY(1.0f);
  scrollToBottom_ = false;
  ImGui::PopStyleVar();
  ImGui::EndChild();

  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  if (ImGui::InputText("##input", &input_, ImGuiInputTextFlags_EnterReturnsTrue)) EnterLine(input_);
  ImGui::PopStyleVar();

  const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
  const bool mouseDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
  // A click into the console (its history, say) gives the input field the
  // keyboard again.  A click elsewhere takes the focus away at the end of
  // this frame and belongs to what it landed on: focusing the field now
  // would make it the active item in the next frame, and the button that
  // was pressed would never see its release.
  if (focused && mouseDown && !mouseWasDown_ && ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows))
    refocusInput_ = true;
  mouseWasDown_ = mouseDown;
  if (focused && !hasFocus_) {
    refocusInput_ = true;
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  } else if (!focused && hasFocus_) {
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  }
  hasFocus_ = focused;
  if (refocusInput_ || startupRun_) {
    if (hasFocus_ || startupRun_) ImGui::SetKeyboardFocusHere(-1);
    refocusInput_ = false;
  }
  if (!hasFocus_ && coreRunning_) GiveUpWait();
  CloseOnEscape(open);
  ImGui::End();
}

}  // namespace aem
