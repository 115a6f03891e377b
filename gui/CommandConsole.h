// The command console: the only road by which command lines reach the core.
//
// It owns the line the user types, the lines that dialogs and tools send,
// the output history the core writes, and the state that lets the core's
// module nesting survive while control is back in the front end.  The core
// has no loop of its own outside a command; the console runs it and answers
// each of its requests for an input line from one of three sources:
//
//   0 context path  the next '#'-separated piece of the path that re-enters
//                   the module the user was in (for example "well#")
//   1 unwind        "ret" five times, then empty lines: backs the core out
//                   to the main level so that it returns
//   2 user          the pending line; if none, a nested event loop waits
//                   for one while the console window has the focus
//
// So while the user types, the core sits in its prompt inside a nested
// loop that keeps drawing frames, also while the user looks or clicks
// elsewhere: each line the user enters reaches the core once, where the
// user left off.  Only work that needs the core at its main level (a
// dialog's command, an element sent to the core, a file opened, the exit)
// backs it out, and the next typed line first replays the context path so
// that it runs in the module again.
//
// Lines entered while the core computes (type-ahead) wait in a queue and
// reach the core in their order once it reads again; keys typed while a
// busy box holds the keyboard still go to the input field.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_events.h>

struct ImGuiInputTextCallbackData;

namespace aem {

class CommandConsole {
 public:
  enum LineSource : int32_t { kContextPath = 0, kUnwind = 1, kUser = 2 };

  CommandConsole() = default;

  // Core runs.
  void InitCore();     // mode 1, then the start-up grid
  // Runs the core's set-up (at start, the default grid of the empty model;
  // for a new model, the reset too): work the user did not ask for line by
  // line, so its progress and messages are not shown (its errors are).
  void RunSetUp(const std::function<void()>& setUp);
  void StartupRun();   // mode 2: "Initaem.dat", then the loop
  // Once per frame: a submitted line (or a deferred TRACE command) through
  // the core; true when the core ran.
  bool Step();
  // One command line from a dialog; refused in section mode.
  void Submit(const std::string& line);
  // Runs a command file through the core's SWITCH command.
  void RunLine(const std::string& path);
  void RunTraceCommand(const std::string& line);
  void RepeatTrace();
  void EnterTrace();
  bool LeaveTrace();

  // The window "Command Console"; `open` is the view's flag.
  void ShowWindow(const char* title, bool& open);
  // What pressing Enter in the input field does with `text`: the line
  // joins the queue of typed lines, and the field is emptied.
  void EnterLine(std::string text);
  // An event of the window, before anything else sees it: while the user
  // types into the console (its input field has the keyboard, or it had it
  // when the core went to work or a box took the keyboard), typed text,
  // Backspace and Enter edit and enter the console's line, each key once
  // and in its order however many keys a frame takes; true for an event
  // taken.
  bool TakeTypedEvent(const SDL_Event& event);
  // The typed lines that wait for the core, the first first.
  const std::deque<std::string>& TypedLines() const { return typed_; }
  // The text of the input field.
  const std::string& Input() const { return input_; }

  // The core's requests.
  std::string ReadLineForCore();
  void SetContext(std::string text);
  void SendRunFileName();
  void AddLine(std::string text);
  void AddCoreLine(std::string text);
  void AddErrorLine(std::string text);
  void PutChar(int code);
  void ClearHistory() { lines_.clear(); }
  void RequestScroll() { scrollToBottom_ = true; }
  void SetSectionInput(bool on);
  void CountError() { ++fileErrorCount_; }

  void SetLineSource(int32_t source);
  int32_t LineSource() const { return lineSource_; }
  // The next line for the core: a line of a dialog, a file or the TRACE
  // tools first, then (unless such a line runs) the first typed line.
  bool TakePendingLine(std::string& out);
  void UpdateLineSource();
  void AfterCore();

  // State the bridge and the view read or set.
  bool CoreRunning() const { return coreRunning_; }
  bool WaitingForLine() const { return waitingForLine_; }
  bool HasFocus() const { return hasFocus_; }
  bool RunningFile() const { return runningFile_; }
  // The core reads the lines the user types, one by one.
  bool ReadsTypedLines() const { return coreRunning_ && lineSource_ == kUser && !ownRun_ && !runningFile_; }
  bool TraceActive() const { return traceActive_; }
  void SetTraceActive(bool on) { traceActive_ = on; }
  bool TraceFlag2() const { return traceFlag2_; }
  bool SectionInputPending() const { return sectionInputPending_; }
  bool SectionMode() const { return sectionMode_; }
  void SetSectionMode(bool on) { sectionMode_ = on; }
  bool ModuleInput() const { return moduleInput_; }
  void SetModuleInput(bool on) { moduleInput_ = on; }
  void SetRefocusInput() { refocusInput_ = true; }
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& ContextPath() const { return contextPath_; }
  // Places the window again at its next draw (a new display scale).
  void ResetPlacement() { placeWindow_ = true; }

  // Gives up a nested wait for a line: the core then unwinds to its main
  // level (a module's prompt with "ret" lines; a prompt for a text, such as
  // a title, a file name or an answer, with an empty line first).
  void GiveUpWait();
  // A frame is needed without input: a typed line or a TRACE command waits
  // for the next step.
  bool OwesFrames() const;
  // The core waits for the frames that draw the contours of the grid it
  // just made before it takes a line typed ahead (see NextLineForCore);
  // the view ends that wait once the contours are drawn.
  void EndWaitForContours() {
    if (!typed_.empty()) GiveUpWait();
  }

 private:
  std::string NextPiece(std::string_view text, int32_t length);
  // Leaves an active TRACE module for the length of one line of a dialog
  // or of a file, after which it is entered again; true when it was
  // active.  The module empties the results activity when it is left, but
  // its pathlines stay drawn, as they would had the line not come.
  bool LeaveTraceForALine();
  void RunCore(bool initialise, bool startup);
  // The console's own run of a TRACE entry of the core (ownRun_): the core
  // takes the console's pending line, no typed one.
  void RunOwnTraceEntry(void (*entry)());
  // A key typed into the console: text, Backspace or Enter.
  struct TypedEdit {
    enum Kind { kText, kBackspace, kEnter } kind = kText;
    std::string text;
  };
  // The input field's callback: takes the console's text into the field,
  // and the keys typed since its last frame at its cursor.
  static int InputCallback(ImGuiInputTextCallbackData* data);
  // A line entered: it joins the queue of typed lines (the field's text
  // is left to the caller).
  void SubmitLine(std::string text);
  // A key applied to the console's text (the field lacks the keyboard).
  void ApplyEdit(const TypedEdit& edit);
  void FlushPendingEdits();
  // The first piece of the unwinding: at a module's prompt "ret" at once;
  // at a prompt for a text an empty line (so that no title or file name
  // becomes "ret").
  std::string BeginUnwind();
  std::string NextLineForCore();
  // Notes a line the core writes: what kind of prompt it is at.
  void NotePromptLine(const std::string& text);

  std::string input_;
  std::vector<std::string> lines_;
  // A line of a dialog, a file run or the TRACE tools.
  std::string pendingLine_;
  bool hasPendingLine_ = false;
  // The lines the user entered that the core has not read yet.
  std::deque<std::string> typed_;
  // A dialog's line, a file or the TRACE tools run the core: it takes no
  // typed line and waits for none (they run afterwards).
  bool ownRun_ = false;
  // The user was typing into the console when the core went to work: keys
  // typed while the input field lacks the keyboard still reach it.
  bool typingAhead_ = false;
  // The input field had the keyboard in the last frame.
  bool fieldHasKeys_ = false;
  // The keys typed for the field, which it applies in its next frame.
  std::vector<TypedEdit> pendingEdits_;
  // The field is to take the console's text (changed while it lacked the
  // keyboard) and put its cursor at the end.
  bool syncField_ = false;
  // The core's lines since it last read a line: a module's prompt (a
  // banner, then only its syntax lines), a yes/no question, or the prompt
  // for a text (a title, a file name).
  enum PromptKind { kTextPrompt, kModulePrompt, kQuestionPrompt };
  PromptKind promptKind_ = kTextPrompt;
  bool newPrompt_ = true;
  std::string lastTraceCommand_;
  bool hasLastTraceCommand_ = false;
  bool autoScroll_ = true;
  bool scrollToBottom_ = false;
  bool hasFocus_ = false;
  bool refocusInput_ = false;
  bool mouseWasDown_ = false;
  bool coreRunning_ = false;
  bool startupRun_ = false;
  bool waitingForLine_ = false;
  bool hasDeferredTraceCommand_ = false;
  std::string deferredTraceCommand_;
  bool traceActive_ = false;
  bool traceFlag2_ = false;
  bool sectionInputPending_ = false;
  bool sectionMode_ = false;
  bool moduleInput_ = false;
  bool resumeMain_ = false;
  bool resuming_ = false;
  int32_t lineSource_ = kUser;
  int32_t scriptPosition_ = 0;
  std::string contextPath_;
  int32_t contextLength_ = 0;
  static constexpr std::string_view kUnwindText = "ret#ret#ret#ret#ret#";
  static constexpr int32_t kUnwindLength = 20;
  bool runningFile_ = false;
  std::string runFilePath_;
  int32_t fileErrorCount_ = 0;
  bool placeWindow_ = true;
  // The display's size and the window's place and size at the last draw: a
  // display that changed size takes the window back inside its edges.
  float lastScreenWidth_ = 0.0f, lastScreenHeight_ = 0.0f;
  float lastX_ = 0.0f, lastY_ = 0.0f, lastWidth_ = 0.0f, lastHeight_ = 0.0f;
  // The core's progress and message lines are not shown (its error lines
  // are): set while the core's set-up runs.
  bool quiet_ = false;
};

// Bridge text: n characters, each the low byte of one integer (n <= 0:
// empty).
std::string StringFromCoreInts(const int32_t* ints, int n);
// Writes min(length, capacity) characters, each widened as a signed 8-bit
// value; when the text fits, its length is written back into `capacity`.
// A longer text is cut and shown with its cut form in an "Error" box.
void ToCoreInts(const std::string& text, int32_t* ints, int& capacity);
// The text of that box.
std::string TruncationMessage(const std::string& text, int capacity);
// The file-name part of a path (after the last '/' or '\').
std::string FileNamePart(const std::string& path);

}  // namespace aem
