// The main view: the one object of the desktop program.  It embeds the
// window layer's renderer, reads "settings.json", builds everything the
// front end needs (canvas, console, defaults, model container, stores),
// initialises the core, and runs the per-frame work: the console step, the
// transfers between the element model and the core, the render pass with
// the canvas, the console window and the message boxes and questions.
//
// Every other part of the front end reaches the view through the global
// `main_view`.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "gui/Basemap.h"
#include "gui/CommandConsole.h"
#include "gui/HotKeys.h"
#include "gui/ProgramSettings.h"
#include "gui/Settings.h"
#include "gui/Toolkit.h"
#include "gui/Values.h"
#include "sre/Camera.hpp"
#include "sre/Color.hpp"
#include "sre/SDLRenderer.hpp"

namespace sre {
class Framebuffer;
class Material;
class Mesh;
class RenderPass;
class Texture;
}  // namespace sre

namespace aem {

class FileBrowser;

class TavroView {
 public:
  // Pending file actions.
  enum FileAction { kOpenModel = 0, kSaveModel = 1, kSaveSelected = 2, kLoadBasemap = 3, kNoAction = 4 };

  TavroView();
  virtual ~TavroView();
  TavroView(const TavroView&) = delete;
  TavroView& operator=(const TavroView&) = delete;

  // The start-up sequence: settings, window, callbacks, camera, Dear ImGui,
  // file browsers, event recorder, the program-wide objects, the core.
  // Returns 0, or 1 when the program must end with status 1.  `settingsPath`
  // is "settings.json" in the working directory.
  int Setup(const std::string& settingsPath = kSettingsFileName);
  void StartEventLoop();
  int ErrorFlag() const { return errorFlag_; }

  // Frame callbacks and input handlers.
  void FrameUpdate(float elapsed);
  void FrameRender();
  void HandleWindowChange();
  void HandleQuitEvent();
  void HandleKey(SDL_Event& event);
  void HandleMouseEvent(SDL_Event& event);
  void ApplyDisplayScale(float scale);
  // What a hot key (or the core's hot-key command) asks for.
  void PerformKeyAction(KeyAction action);

  // Exit.
  void RequestQuit();
  void ProcessExitRequest();
  void StopRecordingEvents();
  bool IsQuitPending() const { return quitPending_; }
  bool ExitRequested() const { return exitRequested_; }
  void SetErrorFlag(int flag) { errorFlag_ = flag; }
  void RequestExit() { exitRequested_ = true; }
  // The model as last saved, opened or begun (New, the start): Save of the
  // whole model notes it at once, the others once the core's elements are
  // read back.  The exit question warns that what has not been saved is
  // lost when the model's text (ArrayContainer_c::ModelText) moved since.
  void NoteModelSaved();
  bool UnsavedWork();

  // Modes, titles and view services.
  void SetupTools();
  void EnterInputMode();
  void EnterResultsMode();
  void ToggleInputTools();
  void ToggleResultsTools();
  void ToggleBasemap();
  // After a solve with "Auto-Toggle Results Mode": Results Mode with its
  // toolkit window shown, when in Input Mode.
  void ResultsModeAfterSolve();
  // The core's hot-key commands (bridge HotKey codes).
  void HotKey(int key);
  void FitCameraToCanvas();
  void SyncCanvasToCamera();
  void RefitCamera();
  void ZoomBySteps(int n);
  // Moves the camera by (last pointer world position - point): the zoom
  // tool's drag.
  void DragCamera(float x, float y);
  void SetBusy() { busy_ = true; }
  void ClearBusy() { busy_ = false; }
  void ShowPleaseWait(const std::string& text);
  // The busy box of a computation (the core's long commands, a queue of
  // the dialogs' lines, a command file): shown once the work has lasted
  // kWaitBoxDelay, so that work shorter than that draws no frame of its
  // own (a box that opens takes frames to show and one to go).  Until then
  // the window takes no events; they wait for the box or for the end of
  // the work.  While events are played back the box shows at once, so
  // that the session's frames wait for the work as they were recorded.
  static constexpr std::chrono::milliseconds kWaitBoxDelay{500};
  void ShowPleaseWaitSoon(const std::string& text);
  // Another delay (tests that watch the box's frames take 0).
  void SetWaitBoxDelay(std::chrono::milliseconds delay) { waitBoxDelay_ = delay; }
  // The keep-alive entry's question: the busy box is owed and not yet due
  // (true: nothing to do yet); a box that is due is shown.
  bool WaitBoxPending();
  void EndWait();
  void BeginCalculating();
  void EndCalculating();
  bool IsCalculating() const { return calculating_; }
  void DrawToolOverlay();
  bool CurrentToolHasCoordinate() const;
  Toolkit_c* CurrentToolkit() const { return currentToolkit_; }
  void RequestFrameCapture() { captureRequested_ = true; }
  void StartModalSubLoop();
  // The window layer draws only while something happens (minimal
  // rendering): the view asks for frames whenever it owes work that needs
  // no input (queued lines, a chosen file, a box to open or to take down,
  // a console wait to give up), so that it is done without a pointer move.
  void RequestFrames() { renderer_.SetAppUpdated(true); }
  // A nested event loop (a wait for a line or for the boxes) that draws
  // its first frames whatever work came before it.
  void RunEventSubLoop();
  bool InInputMode() const;
  bool InResultsMode() const;
  bool IsConsoleFocused() const { return console_.HasFocus(); }
  bool IsSetUp() const { return setupComplete_; }
  // The Plot dialog's grid values from the core.
  void UpdateGridInfo();
  bool FirstFrameDone() const { return firstFrameDone_; }
  // After core commands: a new grid written by the core (its plot mark)
  // makes the frame's render draw the contours when "automatically plot
  // after grid" is on, unless the core's own plot has since drawn or
  // cleared the contours of that grid; the mark is cleared.  The model
  // container's read-back calls it, and the frame update after the lines
  // that the dialogs queued.
  void NoteNewGrid();
  // The grid as it stands counts as contoured (after the start-up grid).
  void SkipStartupGridContours();
  // The contours of the present grid are being drawn or cleared (the
  // core's PLOT, its reads, or the view's own plot): the automatic plot
  // is not owed for that grid, and does not draw its default levels over
  // the plot that a command file or a typed PLOT asked for, or bring back
  // the contours that PLOT C cleared.  The canvas's contour entries call
  // it.
  void NoteContourPlot();
  // A solve that failed leaves strengths that solve no model: the
  // contours of the grid made before it go from the canvas when the
  // failure is first seen, and no contours are drawn until a solve
  // succeeds (the core makes no grid meanwhile).
  void ForgetContoursOfFailedSolve();
  // The automatic plot is owed for a grid the core made: noted already,
  // or marked by the core and not yet read back.
  bool ContoursOwed() const;
  bool PlotPending() const { return plotPending_; }
  // The "new model": the core-wide reset, the element model emptied, the
  // canvas's plots cleared and its window taken from the core again, the
  // title "New File".  Carried out by the next frame outside any core
  // command.
  void RequestNewModel() { newModelPending_ = true; }
  void NewModel();

  // Basemap.
  bool LoadBasemap(const std::string& imagePath, std::string& error);
  bool PlaceBasemapMesh();
  void ShowTransformBasemap(bool& open);
  bool BasemapLoaded() const { return basemapLoaded_; }
  const MeshPlacement& BasemapOwnPlacement() const { return basemapOwn_; }
  std::shared_ptr<sre::Mesh> BasemapMesh() const { return basemapMesh_; }
  std::shared_ptr<sre::Material> BasemapMaterial() const { return basemapMaterial_; }
  // The tint of Input Mode and of Results Mode: grey at the brightness
  // percentage, held within 0 to 150.
  static sre::Color BrightnessTint(int& percent);

  // Window visibility, for the menus and the tests.
  bool InputToolsShown() const { return showInputTools_; }
  bool ResultToolsShown() const { return showResultTools_; }
  bool ShortcutsShown() const { return showShortcuts_; }
  Toolkit_c* InputToolkit() const { return inputToolkit_; }
  Toolkit_c* ResultToolkit() const { return resultToolkit_; }

  // Files, the command queue, message boxes and questions.
  // A line for the next frame; `solves` marks the Solve dialog's line,
  // whose failure drops what was queued after it (its grid).
  void QueueCommand(const std::string& line, bool solves = false);
  // Runs the queue.  The core's error boxes of its lines become one box at
  // the end, which holds their texts: the core's reasons, and whether a
  // failed solve left its grid and contours undone.
  void RunQueuedCommands();
  // An error box of the core (its error lines while the queue runs).
  void ShowCoreError(const std::string& text);
  bool BatchRunning() const { return runningQueue_ != 0; }
  void SetWindowTitle(const std::string& path);
  const std::string& WindowTitle() const { return title_; }
  const std::string& ModelPath() const { return modelPath_; }
  // Runs the model file through the core.  Over a model that is not empty
  // it first asks "Open Model": Yes starts from an empty model, as New
  // does; No adds the file's commands to the model.  The file runs once
  // the question is answered (at once when it was answered in a nested
  // wait, otherwise at a later frame).
  void OpenModelFile(const std::string& path);
  // The question's title.
  static constexpr const char* kOpenModelQuestionTitle = "Open Model";
  void SaveModelFile(const std::string& path, bool selectedOnly);
  // Writes the model (or the selected elements) over `path` without a
  // question: beside it first, then in its place; false (and an "Error"
  // box) when the file could not be written, which leaves it as it was.
  bool WriteModel(const std::string& path, bool selectedOnly);
  void OpenFileBrowser(const char* title, int kind);
  void ShowFileBrowser();
  void HandleFileDialogResult();
  // Records a file chosen in a browser for the next frame (what the
  // browser's choice does).
  void ChooseFile(const std::string& path, FileAction action);
  void ShowUserMessage(const std::string& text, const std::string& title, bool atFront, bool wait, bool showOk,
                       const bool* keepOpen);
  int AskYesNo(const std::string& text, const std::string& title);
  void ShowPendingPopups();
  bool WaitingForPopups() const { return waitingForPopups_; }
  std::string UniqueBoxTitle(const std::string& title) const;
  bool IsBoxTitleFree(const std::string& title) const;
  int QueuedMessageCount() const { return static_cast<int>(messages_.size()); }
  int QueuedQuestionCount() const { return static_cast<int>(questions_.size()); }
  const std::string& FrontPopupTitle() const;
  // The text of the box in front of the queues (a message before a
  // question; empty when none).
  const std::string& FrontPopupText() const;
  // The last answer (0 Yes, 1 No, 2 none) and the title it belongs to.
  int LastAnswer() const { return lastAnswer_; }
  const std::string& AnsweredTitle() const { return answeredTitle_; }

  // Owned objects and flags other parts read.
  CommandConsole& Console() { return console_; }
  Values_c& Values() { return values_; }
  sre::SDLRenderer& Renderer() { return renderer_; }
  const Settings& CurrentSettings() const { return settings_; }
  std::shared_ptr<sre::FPS_Camera> Camera() const { return camera_; }
  bool MainMenuBarShown() const { return showMainMenuBar_; }
  bool EscapePressed() const { return escapePressed_; }
  void ClearEscape() { escapePressed_ = false; }
  bool ConsoleShown() const { return showConsole_; }
  // Error boxes show even in a hidden window (the Testing menu's dump).
  bool ShowErrorsWhenHidden() const { return showErrorsWhenHidden_; }

  // Called after every frame; tests drive the program through it.
  std::function<void()> afterFrame;
  // Where the buttons of the last question were drawn (screen pixels from
  // the top left): Yes, then No, each min and max corner.
  float questionButtons[2][4] = {};
  // And where the OK button of the last message box was drawn.
  float messageOkButton[4] = {};

 private:
  struct Message {
    std::string text, title;
    bool showOk;
    const bool* keepOpen;
    bool needsOpening;
  };
  struct Question {
    std::string text, title;
    int pendingAnswer;
    bool needsOpening;
  };

  void RenderFrameTarget();
  // Copies the multisample picture (width x height from the lower left
  // corner) into the window.
  void CopyFrameToWindow(int width, int height);
  bool MakeResolveTarget(int width, int height);
  void DeleteResolveTarget();
  void ShowMainMenuBar();
  void ShowProjectMenu();
  void ShowEditMenu();
  void ShowViewMenuItems();
  void ShowSettingsMenu();
  void ShowAdvancedSettings();
  void ShowUtilitiesMenu();
  void ShowTestingMenu();
  void ShowShortcutsWindow(bool& open);
  void ShowViewContextMenu();
  // The answer to a question asked from a menu, once it has come: the
  // answer (0 Yes, 1 No) when the answered title is `title`, else 2;
  // the answer and its title are reset when taken.
  int TakeAnswer(const char* title);
  // The model file of OpenModelFile once its question is answered (0 Yes,
  // 1 No): run over an empty model or added to the one there is.
  void OpenAnswered(int answer);
  void RunModelFile(const std::string& path);
  // The pathlines, marks and picked points of the model that was there:
  // the overlay and path batches emptied, every tool's point forgotten.
  void ForgetResultsActivity();
  void StartPopupWait();
  // Work is waiting that needs the core at its main level: a file action,
  // the answer to the Open question, a new model, a dialog's command, or
  // elements to send.
  bool NeedsIdleCore() const;
  bool FramesOwed() const;
  void ApplyBasemapTint();

  sre::SDLRenderer renderer_;
  Settings settings_;
  [[maybe_unused]] std::string configName_ = "aem.cfg";  // kept, never read

  // Files.
  std::string modelPath_;
  std::string chosenPath_;
  FileAction requestedAction_ = kNoAction;
  FileAction pendingAction_ = kNoAction;
  std::string title_;

  // Life cycle.
  bool setupComplete_ = false;
  bool firstFrameDone_ = false;
  bool firstFrameGuard_ = false;
  bool busy_ = false;
  bool calculating_ = false;
  bool pleaseWaitShown_ = false;
  // The busy box owed since then, with its text (ShowPleaseWaitSoon).
  bool waitOwed_ = false;
  std::chrono::milliseconds waitBoxDelay_ = kWaitBoxDelay;
  std::chrono::steady_clock::time_point waitOwedSince_{};
  std::string waitText_;
  void OpenWaitBox(const std::string& text);
  bool exitRequested_ = false;
  bool exitInProgress_ = false;
  // How many FrameUpdate calls are on the stack: a frame drawn while a
  // command runs (or just after it, before the command's frame goes on)
  // updates the view from inside the frame that ran the command.
  int frameDepth_ = 0;
  bool coreAskedToQuit_ = false;  // set by RequestQuit
  // A close of the window (or SIGTERM) while a command computed: the Exit
  // question is asked once the command ends.
  bool closeAfterWork_ = false;
  std::string savedModelText_;
  bool noteSavedPending_ = false;
  bool confirmExit_ = true;
  bool quitPending_ = false;
  bool modalSubLoop_ = false;
  int errorFlag_ = 0;
  bool recorderErrorPending_ = false;
  bool eventsStarted_ = false;
  bool captureRequested_ = false;
  bool relayout_ = false;
  bool escapePressed_ = false;
  std::string lastMessage_;

  // Window and camera.
  std::shared_ptr<sre::FPS_Camera> camera_;
  int width_ = 0, height_ = 0, prevWidth_ = 0, prevHeight_ = 0;
  bool sizeChanged_ = false;
  bool fitPending_ = true;
  double lastWorldX_ = 0.0, lastWorldY_ = 0.0;
  bool smoothLines_ = true;
  unsigned int multisampleTexture_ = 0;
  std::shared_ptr<sre::Framebuffer> multisampleTarget_;
  int samples_ = 4;
  bool skipNextBlit_ = false;
  // A single-sample framebuffer of the multisample picture's format, for
  // drivers that refuse to resolve a multisample picture straight into a
  // window of another format; made at the first refusal.
  bool resolveThroughCopy_ = false;
  unsigned int resolveFramebuffer_ = 0;
  unsigned int resolveRenderbuffer_ = 0;
  int resolveWidth_ = 0, resolveHeight_ = 0;
  int lineWidthChoice_ = 1;

  // Window visibility.
  bool showDemo_ = false;
  bool showMainMenuBar_ = true;
  bool showConsole_ = false;
  bool showInputTools_ = false;
  bool showResultTools_ = false;
  bool showShortcuts_ = true;
  bool showBasemap_ = true;
  bool autoHideBasemap_ = false;
  bool autoToggleResultsActivity_ = true;
  bool showToolTips_ = true;
  bool viewContextMenuAllowed_ = true;
  bool plotPending_ = false;
  // The grid (its serial) whose contours were last drawn or cleared.
  long long plottedGrid_ = -1;
  // The core's mark of an aborted solve as the last frame saw it.
  bool solveAbortSeen_ = false;
  bool newModelPending_ = false;
  // The file that waits for the answer to "Open Model"; empty when none.
  std::string openPathAsked_;
  bool outsideQuestionPending_ = false;
  bool showErrorsWhenHidden_ = false;
  // The Shortcuts window's placement: first time, after the automatic
  // plot setting changed, and the frame it waits then.
  bool shortcutsFirstTime_ = true;
  bool plotSettingChanged_ = false;
  bool shortcutsDelay_ = false;

  // Basemap.
  bool basemapLoaded_ = false;
  std::shared_ptr<sre::Texture> basemapTexture_;
  std::shared_ptr<sre::Material> basemapMaterial_;
  std::shared_ptr<sre::Mesh> basemapMesh_;
  MeshPlacement basemapOwn_;
  sre::Color inputTint_, resultsTint_;
  struct TransformWindow {
    bool fromPoints = false;
    float x1 = 0, y1 = 0, x1p = 0, y1p = 0, x2 = 0, y2 = 0, x2p = 0, y2p = 0;
    PointPairTransform calculated;
    bool copy = false;
    bool showNote = true;
    bool place = false;
  } transform_;

  // Dialog support.
  std::shared_ptr<FileBrowser> openBrowser_, saveBrowser_, currentBrowser_;
  std::deque<Message> messages_;
  bool messageShowing_ = false;
  std::deque<Question> questions_;
  bool questionShowing_ = false;
  int lastAnswer_ = 2;
  std::string answeredTitle_;
  bool waitingForPopups_ = false;
  struct QueuedCommand {
    std::string line;
    bool solves;
  };
  std::vector<QueuedCommand> commandQueue_;
  bool commandQueuePending_ = false;
  int runningQueue_ = 0;
  // The core's error texts while the queue runs, shown in one box after it.
  std::vector<std::string> queueErrors_;

  // Owned objects.
  CommandConsole console_;
  Values_c values_;
  Toolkit_c* inputToolkit_ = nullptr;
  Toolkit_c* resultToolkit_ = nullptr;
  Toolkit_c* currentToolkit_ = nullptr;
  // The 24 tools, in the order of their creation.
  std::vector<Tool_c*> tools_;
};

// The fatal stop of the front end: the text to standard output, an "Error"
// box with "Stopping program." (unless the window is hidden), the error
// flag 1 and a quit request.
void FatalError(const std::string& text);
// Queues a message box (as a rule titled "Error", waiting, with OK).
void ShowMessage(const std::string& text, const std::string& title, bool atFront, bool wait, bool showOk,
                 const bool* keepOpen);
inline void ShowError(const std::string& text) { ShowMessage(text, "Error", false, true, true, nullptr); }
int AskYesNo(const std::string& text, const std::string& title);
// FileDialogPrefixKind(k): k + 1 for a browser kind 0-5, else 0.
inline int FileDialogPrefixKind(int kind) { return (kind >= 0 && kind <= 5) ? kind + 1 : 0; }

// The program: creates the view, sets it up, runs its loop; the process
// status (1 after a fatal error or a start-up error, else 0).
int AppMain(int argc, char** argv);

}  // namespace aem

extern aem::TavroView* main_view;
