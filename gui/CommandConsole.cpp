#include "gui/CommandConsole.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "bridge/frontend.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// The longest path that the core opens whole (it takes the full path
// through SendRunFileName).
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

// The syntax lines that follow a banner ("<HELP><LAYER>(I)...",
// "(XW,YW,Q),[RADIUS][[LABEL]]<COMMAND>").
bool IsSyntaxLine(const std::string& text) { return text.starts_with('<') || text.starts_with('('); }

// The core's yes/no questions end in this text.
bool IsQuestion(const std::string& text) { return text.find("PLEASE ANSWER YES OR NO") != std::string::npos; }

// Takes the last character (all its UTF-8 bytes) off the text.
void RemoveLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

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
  if (hasPendingLine_) {
    out = std::move(pendingLine_);
    pendingLine_.clear();
    hasPendingLine_ = false;
    return true;
  }
  // The typed lines wait while a dialog's line, a file or the TRACE tools
  // run the core: they run afterwards, in their order.
  if (!ownRun_ && !runningFile_ && !typed_.empty()) {
    out = std::move(typed_.front());
    typed_.pop_front();
    return true;
  }
  out.clear();
  return false;
}

std::string CommandConsole::ReadLineForCore() {
  std::string line = NextLineForCore();
  // What the core writes from now on belongs to its next prompt.
  newPrompt_ = true;
  return line;
}

std::string CommandConsole::NextLineForCore() {
  UpdateLineSource();
  if (lineSource_ == kContextPath) {
    std::string piece = NextPiece(contextPath_, contextLength_);
    // Re-entered to show the prompt of the module the user is in: the
    // prompt that follows the last piece is shown.
    if (resuming_ && scriptPosition_ >= contextLength_) SetLineSource(kUser);
    return piece;
  }
  if (lineSource_ == kUnwind) return NextPiece(kUnwindText, kUnwindLength);
  scrollToBottom_ = true;
  std::string line;
  // A grid the last command made is contoured by the frames that follow it
  // before a line typed ahead runs: the user who types the line once the
  // grid shows meets the same order.  Taken at once, the line could change
  // the model under the automatic plot (whose contours would then warn of
  // a model changed since the grid) or draw its own plot before it.
  const bool contoursFirst = !hasPendingLine_ && !typed_.empty() && main_view != nullptr && main_view->ContoursOwed();
  if (!contoursFirst && TakePendingLine(line)) return line;
  const bool viewWaits = main_view != nullptr && main_view->WaitingForPopups();
  if (!ownRun_ && !runningFile_ && !FrameBeingDrawn() && !waitingForLine_ && !viewWaits && main_view != nullptr) {
    waitingForLine_ = true;
    main_view->RunEventSubLoop();
    // The loop also ends when the main loop was never started; the wait
    // is over either way.
    waitingForLine_ = false;
  }
  if (TakePendingLine(line)) return line;
  return BeginUnwind();
}

std::string CommandConsole::BeginUnwind() {
  SetLineSource(kUnwind);
  if (promptKind_ == kModulePrompt) return NextPiece(kUnwindText, kUnwindLength);
  if (promptKind_ == kQuestionPrompt) return "no";
  return {};
}

void CommandConsole::NotePromptLine(const std::string& text) {
  if (newPrompt_) {
    promptKind_ = kTextPrompt;
    newPrompt_ = false;
  }
  if (IsPromptBanner(text))
    promptKind_ = kModulePrompt;
  else if (IsQuestion(text))
    promptKind_ = kQuestionPrompt;
  else if (promptKind_ == kModulePrompt && !IsSyntaxLine(text))
    promptKind_ = kTextPrompt;
}

void CommandConsole::GiveUpWait() {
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
  NotePromptLine(text);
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
  NotePromptLine(text);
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
  core_set_file_name(ints, n);
}

// ---------------------------------------------------------------------------
// Running the core

void CommandConsole::RunCore(bool initialise, bool startup) {
  coreRunning_ = true;
  core_run_main(initialise, startup);
  coreRunning_ = false;
}

void CommandConsole::AfterCore() {
  if (resumeMain_) {
    // The core's last lines were errors: it is re-entered along the
    // context path, without a line, so that the prompt of the module the
    // user is in shows again, and backed out.
    if (!waitingForLine_ && !coreRunning_ && !sectionInputPending_ && !traceActive_) {
      SetLineSource(contextLength_ > 0 ? kContextPath : kUser);
      resuming_ = true;
      ownRun_ = true;
      RunCore(false, false);
      ownRun_ = false;
      resuming_ = false;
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
  ownRun_ = true;
  RunCore(true, false);
  RunSetUp(core_startup_grid);
  if (model_container != nullptr) model_container->NoteStartupModel();
  ownRun_ = false;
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
  return !coreRunning_ && ((!typed_.empty() && !runningFile_) || hasDeferredTraceCommand_);
}

bool CommandConsole::Step() {
  bool ran = false;
  if (!coreRunning_ && hasDeferredTraceCommand_) {
    hasDeferredTraceCommand_ = false;
    RunTraceCommand(deferredTraceCommand_);
    ran = true;
  }
  if (typed_.empty() || coreRunning_ || runningFile_ || moduleInput_) return ran;
  coreRunning_ = true;
  if (main_view != nullptr && main_view->InInputMode() && model_container != nullptr) {
    model_container->PolygonsToTavro();
    model_container->ConsistencyPasses();
  }
  if (sectionInputPending_ || traceActive_) {
    SetLineSource(kUser);
    if (sectionInputPending_)
      core_section_entry();
    else
      core_trace_entry();
    if (!sectionInputPending_ && !traceActive_) resumeMain_ = true;
  } else {
    SetLineSource(kContextPath);
    core_run_main(false, false);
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
  ownRun_ = true;
  RunCore(false, false);
  ownRun_ = false;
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
  pendingLine_ = core_run_file_line(path);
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
  RunOwnTraceEntry(core_trace_start);
  AfterCore();
}

void CommandConsole::RunOwnTraceEntry(void (*entry)()) {
  coreRunning_ = true;
  ownRun_ = true;
  entry();
  ownRun_ = false;
  coreRunning_ = false;
}

bool CommandConsole::LeaveTrace() {
  if (!traceActive_) return false;
  pendingLine_ = "return";
  hasPendingLine_ = true;
  SetLineSource(kUser);
  RunOwnTraceEntry(core_trace_entry);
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
    GiveUpWait();
    deferredTraceCommand_ = line;
    hasDeferredTraceCommand_ = true;
    return;
  }
  EnterTrace();
  pendingLine_ = line;
  hasPendingLine_ = true;
  SetLineSource(kUser);
  RunOwnTraceEntry(core_trace_entry);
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

void CommandConsole::SubmitLine(std::string text) {
  TrimTrailingBlanks(text);
  if (traceActive_) {
    lastTraceCommand_ = text;
    hasLastTraceCommand_ = true;
  } else {
    lastTraceCommand_.clear();
    hasLastTraceCommand_ = false;
  }
  typed_.push_back(std::move(text));
  typingAhead_ = true;
  // A core that waits for the line takes it at once; an idle one takes it
  // in the next step, a busy one when it reads again.
  GiveUpWait();
}

void CommandConsole::EnterLine(std::string text) {
  SubmitLine(std::move(text));
  input_.clear();
  syncField_ = true;
  // The field, which the line's Enter did not reach, takes the keyboard
  // again.
  if (!fieldHasKeys_) refocusInput_ = true;
}

void CommandConsole::ApplyEdit(const TypedEdit& edit) {
  switch (edit.kind) {
    case TypedEdit::kText: input_ += edit.text; break;
    case TypedEdit::kBackspace: RemoveLastCharacter(input_); break;
    case TypedEdit::kEnter: EnterLine(input_); break;
  }
  syncField_ = true;
}

void CommandConsole::FlushPendingEdits() {
  // The field lost the keyboard before it took them (a box opened, a
  // click went elsewhere): they go onto the console's text, where the
  // field finds them when it has the keyboard again.
  std::vector<TypedEdit> edits;
  edits.swap(pendingEdits_);
  for (const TypedEdit& edit : edits) ApplyEdit(edit);
}

bool CommandConsole::TakeTypedEvent(const SDL_Event& event) {
  // Every key the user types into the console is the console's, also while
  // the field is active: the user interface drops the text of a frame in
  // which its field is not active (after Enter, a box, a change of focus),
  // and a frame drawn late takes several keys at once.  The keys go to the
  // field's edits, which it applies at its cursor in its next frame, or,
  // while it lacks the keyboard, to the console's text.
  if (!typingAhead_ && !fieldHasKeys_) return false;
  TypedEdit edit;
  if (event.type == SDL_TEXTINPUT) {
    edit.kind = TypedEdit::kText;
    for (const char* c = event.text.text; *c != '\0'; ++c)
      if (static_cast<unsigned char>(*c) >= 32 && *c != 127) edit.text.push_back(*c);
    if (edit.text.empty()) return true;
  } else if (event.type == SDL_KEYDOWN) {
    switch (event.key.keysym.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER: edit.kind = TypedEdit::kEnter; break;
      case SDLK_BACKSPACE: edit.kind = TypedEdit::kBackspace; break;
      default: return false;
    }
  } else {
    return false;
  }
  if (fieldHasKeys_)
    pendingEdits_.push_back(std::move(edit));
  else
    ApplyEdit(edit);
  return true;
}

namespace {

// A key typed over a selection takes the selected text away first, the
// cursor where it began; false when nothing was selected.
bool DeleteSelection(ImGuiInputTextCallbackData* data) {
  if (!data->HasSelection()) return false;
  const int from = std::min(data->SelectionStart, data->SelectionEnd);
  data->DeleteChars(from, std::abs(data->SelectionEnd - data->SelectionStart));
  data->CursorPos = from;
  return true;
}

}  // namespace

int CommandConsole::InputCallback(ImGuiInputTextCallbackData* data) {
  auto* console = static_cast<CommandConsole*>(data->UserData);
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways) return 0;
  if (console->syncField_) {
    // The field's own copy of the text takes what was typed while it lacked
    // the keyboard, with the cursor at its end.
    const std::string text = console->input_;
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, text.c_str());
    data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    console->syncField_ = false;
  }
  // The keys typed since the last frame, at the cursor, in their order.
  std::vector<TypedEdit> edits;
  edits.swap(console->pendingEdits_);
  for (const TypedEdit& edit : edits) {
    switch (edit.kind) {
      case TypedEdit::kText:
        DeleteSelection(data);
        data->InsertChars(data->CursorPos, edit.text.c_str());
        break;
      case TypedEdit::kBackspace:
        if (!DeleteSelection(data) && data->CursorPos > 0) {
          // The whole of the character before the cursor (all its UTF-8
          // bytes).
          int start = data->CursorPos - 1;
          while (start > 0 && (static_cast<unsigned char>(data->Buf[start]) & 0xc0) == 0x80) --start;
          data->DeleteChars(start, data->CursorPos - start);
        }
        break;
      case TypedEdit::kEnter: {
        // The line as the field holds it; the field stays active, empty,
        // for the next line.
        console->SubmitLine(std::string(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
        data->DeleteChars(0, data->BufTextLen);
        break;
      }
    }
    data->SelectionStart = data->SelectionEnd = data->CursorPos;
  }
  return 0;
}

void CommandConsole::ShowWindow(const char* title, bool& open) {
  ImGuiIO& io = ImGui::GetIO();
  if (!open) {
    // Closed, the console takes no more lines: a core that waits for one
    // is backed out.
    FlushPendingEdits();
    fieldHasKeys_ = false;
    typingAhead_ = false;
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
  // A display that changed size (the program's window shrunk, or grown
  // again) leaves the console, collapsed or not, inside its edges.
  const bool resized = screen.x != lastScreenWidth_ || screen.y != lastScreenHeight_;
  if (!place && resized && lastWidth_ > 0.0f) {
    const float x = std::max(0.0f, std::min(lastX_, screen.x - lastWidth_));
    const float y = std::max(0.0f, std::min(lastY_, screen.y - lastHeight_));
    if (x != lastX_ || y != lastY_) ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
  }
  lastScreenWidth_ = screen.x;
  lastScreenHeight_ = screen.y;
  // Placed in the bottom right corner, no larger than the display: a small
  // window shows the console's title bar, collapsed or not.
  ImVec2 size = EmSize(83.1f, 25.32f);
  const ImVec2 work = ImGui::GetMainViewport()->WorkSize;  // below the menu bar
  size.x = std::min(size.x, work.x);
  size.y = std::min(size.y, work.y);
  PlaceNextWindow(screen, size, place, ImVec2(1.0f, 1.0f));
  placeWindow_ = place;
  const bool shown = ImGui::Begin(title, &open);
  lastX_ = ImGui::GetWindowPos().x;
  lastY_ = ImGui::GetWindowPos().y;
  lastWidth_ = ImGui::GetWindowSize().x;
  lastHeight_ = ImGui::GetWindowSize().y;
  if (!shown) {
    // Collapsed: typing into it has ended, the core may go on waiting.
    FlushPendingEdits();
    fieldHasKeys_ = false;
    if (ImGui::IsWindowCollapsed()) typingAhead_ = false;
    ImGui::End();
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
  // The field's text is the console's as it is edited (a box that takes
  // the keyboard away keeps what was typed); the typed keys reach it through
  // the console (TakeTypedEvent), Enter among them, so that it keeps the
  // keyboard from line to line.  An Enter that the user interface takes
  // itself leaves the field and enters the line.
  ImGui::InputText("##input", &input_, ImGuiInputTextFlags_CallbackAlways, &CommandConsole::InputCallback, this);
  const bool entered = ImGui::IsItemDeactivated() && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                                                      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false));
  if (entered) {
    EnterLine(input_);
    refocusInput_ = true;
  }
  const bool fieldActive = entered || ImGui::IsItemActive();
  fieldHasKeys_ = ImGui::IsItemActive();
  if (!fieldHasKeys_) FlushPendingEdits();
  ImGui::PopStyleVar();
  // A click that lands elsewhere while the core is not at work ends the
  // typing: keys then belong to what was clicked.
  const bool busy = coreRunning_ && !waitingForLine_;
  if (!busy && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
      !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows))
    typingAhead_ = false;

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
  // The input field takes the keyboard again once a box that held it
  // during the user's typing is gone.
  const bool typingBack = typingAhead_ && !fieldActive && !busy && !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
  if (refocusInput_ || startupRun_ || typingBack) {
    if (hasFocus_ || startupRun_ || typingBack) {
      ImGui::SetKeyboardFocusHere(-1);
      syncField_ = true;
    }
    refocusInput_ = false;
  }
  CloseOnEscape(open);
  ImGui::End();
}

}  // namespace aem
