#include "gui/TavroView.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "bridge/frontend.h"
#include "gui/Basemap.h"
#include "gui/BasicTools.h"
#include "gui/DialogHelpers.h"
#include "gui/EditTool.h"
#include "gui/ElementModel.h"
#include "gui/FileBrowser.h"
#include "gui/GraphicsWindow.h"
#include "gui/KeepAlive.h"
#include "gui/SolveGridPlot.h"
#include "gui/curvi/CUStorage.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/MLStorage.h"
#include "sre/Framebuffer.hpp"
#include "sre/Log.hpp"
#include "sre/Material.hpp"
#include "sre/Mesh.hpp"
#include "sre/RenderPass.hpp"
#include "sre/Texture.hpp"

aem::TavroView* main_view = nullptr;

// The embedded user-interface font (generated from its TrueType file at
// build time; size 0 when the font was not there to embed).
extern const unsigned char kEmbeddedFontData[];
extern const unsigned int kEmbeddedFontSize;

namespace aem {

ProgramSettings program_settings;

namespace {

constexpr uint32_t kWindowFlagsHidden = 0x200A;   // OpenGL | allow high DPI | hidden
constexpr uint32_t kWindowFlagsVisible = 0x2022;  // OpenGL | allow high DPI | resizable
constexpr const char* kCalculatingText = "        Calculating...        ";
constexpr float kZoomStep = 0.06f;

// The video system, started as the window's creation would start it:
// empty when it can show a window, else why it cannot.  Without a display
// the video system falls back on its drivers that draw nowhere (offscreen,
// dummy), in which the program would run unseen and take no input; they
// serve only when the user asks for them by name (SDL_VIDEODRIVER).
std::string VideoUnusable(bool dpiScaling) {
  if (dpiScaling) SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool nowhere = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (nowhere && (asked == nullptr || *asked == '\0'))
    return std::string("there is no display to show it on (DISPLAY is ") +
           (std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0' ? "set" : "not set") +
           "); tavro-core runs the same commands without one";
  return {};
}

// The desktop's extent in points from the origin (every display's bounds
// together), or 0 x 0 when the video system cannot tell.
void DesktopExtent(int& width, int& height) {
  width = height = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    width = std::max(width, bounds.x + bounds.w);
    height = std::max(height, bounds.y + bounds.h);
  }
}

}  // namespace

TavroView::TavroView() = default;

TavroView::~TavroView() {
  for (Tool_c*& tool : tools_) {
    delete tool;
    tool = nullptr;
  }
  delete inputToolkit_;
  delete resultToolkit_;
  delete graphics_window;
  delete model_container;
  delete ml_storage;
  graphics_window = nullptr;
  model_container = nullptr;
  ml_storage = nullptr;
  DestroyCurviStore();
  openBrowser_.reset();
  saveBrowser_.reset();
  currentBrowser_.reset();
  basemapMesh_.reset();
  basemapMaterial_.reset();
  basemapTexture_.reset();
  multisampleTarget_.reset();
  if (renderer_.getSDLWindow() != nullptr) {
    if (multisampleTexture_ != 0) glDeleteTextures(1, &multisampleTexture_);
    DeleteResolveTarget();
  }
  camera_.reset();
}

// ---------------------------------------------------------------------------
// Start-up

int TavroView::Setup(const std::string& settingsPath) {
  if (LoadSettings(settingsPath, settings_, std::cout, std::cerr) != 0) return 1;
  if (const std::string reason = VideoUnusable(settings_.followSystemScale); !reason.empty()) {
    std::cout.flush();
    std::cerr << "tavro: cannot open the window: " << reason << "\n";
    return 1;
  }
  int desktopWidth = 0, desktopHeight = 0;
  DesktopExtent(desktopWidth, desktopHeight);
  CheckWindowPlacement(settings_, desktopWidth, desktopHeight, std::cout);
  std::cout.flush();
  if (!settings_.basemapFile.empty()) {
    chosenPath_ = PathFromWorkingFolder(settings_.basemapFile);
    pendingAction_ = kLoadBasemap;
  }
  const uint32_t flags = settings_.hidden ? kWindowFlagsHidden : kWindowFlagsVisible;
  if (settings_.hasPosition) renderer_.setWindowPosition({settings_.x, settings_.y});
  renderer_.setWindowSize({settings_.width, settings_.height});
  // A window layer that cannot start (no OpenGL 3.3, its entry points not
  // to be had) raises its fatal error here, before anything of the model
  // exists: a start-up error.
  try {
    renderer_.init()
        .withMinimalRendering(true)
        .withWindowFlags(flags)
        .withDpiScaling(settings_.followSystemScale)
        .build();
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "tavro: cannot open the window: " << error.what() << "\n";
    return 1;
  }

  if (settings_.testing) smoothLines_ = false;
  if (settings_.hidden && !settings_.testing) confirmExit_ = false;

  renderer_.updateCallback = [this](float elapsed) { FrameUpdate(elapsed); };
  // Keys typed ahead while the core works go to the console's line.
  renderer_.eventFilter = [this](const SDL_Event& event) { return console_.TakeTypedEvent(event); };
  renderer_.renderCallback = [this] { FrameRender(); };
  renderer_.maximizedCallback = [this] { HandleWindowChange(); };
  renderer_.restoredCallback = [this] { HandleWindowChange(); };
  renderer_.sizeChangedCallback = [this] { HandleWindowChange(); };
  renderer_.quitCallback = [this] { HandleQuitEvent(); };
  renderer_.keyCallback = [this](SDL_Event& e) { HandleKey(e); };
  renderer_.mouseCallback = [this](SDL_Event& e) { HandleMouseEvent(e); };
  renderer_.isModalPopupOpenCallback = [] { return IsModalPopupOpen(); };

  camera_ = sre::FPS_Camera::create()
                .withPosition({0.0f, -2.5f, 4.0f})
                .withDirection({0.0f, 0.0f, -1.0f})
                .withUpDirection({0.0f, 1.0f, 0.0f})
                .withWorldUpDirection({0.0f, 1.0f, 0.0f})
                .withSpeed(2.0f)
                .withWorldHalfHeight(3.5f)
                .build();

  ImGuiIO& io = ImGui::GetIO();
  io.ConfigInputTextCursorBlink = false;
  io.ConfigWindowsMoveFromTitleBarOnly = true;
  if (!settings_.initDialogsFromFile) {
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
  }
  ImGuiStyle& style = ImGui::GetStyle();
  style.FrameRounding = 3.0f;
  style.ItemSpacing = ImVec2(11.0f, 7.0f);
  style.Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(204 / 255.0f, 204 / 255.0f, 204 / 255.0f, 25 / 255.0f);

  inputTint_ = BrightnessTint(program_settings.inputBrightness);
  resultsTint_ = BrightnessTint(program_settings.resultsBrightness);

  openBrowser_ = std::make_shared<FileBrowser>(false);
  saveBrowser_ = std::make_shared<FileBrowser>(true);
  currentBrowser_ = openBrowser_;

  bool recording = settings_.recordingEvents, playing = settings_.playingEvents;
  std::string title = "TAVRO";
  if (recording || playing) {
    if (!renderer_.setupEventRecorder(recording, playing, settings_.eventsFile, lastMessage_)) {
      if (settings_.hidden) {
        LOG_ERROR("%s", lastMessage_.c_str());
        return 1;
      }
      recorderErrorPending_ = true;
    } else {
      title = playing ? "TAVRO -- PLAYING EVENTS" : "TAVRO -- RECORDING EVENTS";
    }
    settings_.recordingEvents = recording;
    settings_.playingEvents = playing;
  }
  title_ = title;
  renderer_.setWindowTitle(title);

  graphics_window = new GraphicsWindow;
  program_settings.autoGridAfterSolve = settings_.autoGridAfterSolve;
  program_settings.autoPlotAfterGrid = settings_.autoPlotAfterGrid;
  model_container = new ArrayContainer_c;
  // The core keeps its varel and curvilinear tables in the front end's
  // stores (the varel store may have been made on a first use already).
  if (ml_storage == nullptr) ml_storage = new (std::nothrow) MLStorage_c(10);
  if (ml_storage == nullptr || !CreateCurviStore(10)) {
    std::cout << "No memory available for Varel or Curel storage.\n";
    return 1;
  }

  showConsole_ = true;
  console_.InitCore();
  SkipStartupGridContours();
  graphics_window->InitWindowFromCore();
  SetupTools();
  showInputTools_ = true;
  showResultTools_ = false;
  ApplyDisplayScale(settings_.followSystemScale ? 1.0f : settings_.displayScale);
  if (!settings_.notes.empty() && !settings_.hidden) {
    std::string text = "Some values in 'settings.json' were not used:";
    for (const std::string& note : settings_.notes) text += "\n\n" + note;
    ShowUserMessage(text, "Settings", false, false, true, nullptr);
  }
  setupComplete_ = true;
  return 0;
}

void TavroView::StartEventLoop() { renderer_.startEventLoop(); }

void TavroView::ApplyDisplayScale(float scale) {
  // The system's scale too stays within the range in which the font can be
  // built.
  if (!(scale > 0.0f)) scale = 1.0f;
  scale = std::clamp(scale, kMinDisplayScale, kMaxDisplayScale);
  ImGuiIO& io = ImGui::GetIO();
  if (!settings_.useProggyClean && kEmbeddedFontSize > 0) {
    io.Fonts->Clear();
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(kEmbeddedFontData), static_cast<int>(kEmbeddedFontSize),
                                   std::round(13.0f * scale), &config);
    io.Fonts->Build();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  const float previous = graphics_window != nullptr ? graphics_window->DisplayScale() : 1.0f;
  ImGui::GetStyle().ScaleAllSizes(scale / previous);
  if (graphics_window != nullptr) graphics_window->SetDisplayScale(scale);
  if (setupComplete_) relayout_ = true;
}

void TavroView::HandleWindowChange() {
  if (graphics_window != nullptr) ApplyDisplayScale(graphics_window->DisplayScale());
}

void TavroView::HandleQuitEvent() {
  // While a command computes, its busy box is modal: the close is not
  // dropped but asked about once the command ends.
  if (console_.CoreRunning() && !console_.WaitingForLine()) {
    closeAfterWork_ = true;
    return;
  }
  if (IsModalPopupOpen()) {
    core_bell();
    return;
  }
  exitRequested_ = true;
}

void TavroView::NoteModelSaved() {
  noteSavedPending_ = false;
  if (model_container != nullptr) savedModelText_ = model_container->ModelText();
}

bool TavroView::UnsavedWork() { return model_container != nullptr && model_container->ModelText() != savedModelText_; }

// ---------------------------------------------------------------------------
// Exit

void TavroView::RequestQuit() {
  console_.SetLineSource(CommandConsole::kUnwind);
  confirmExit_ = false;
  coreAskedToQuit_ = true;
  exitRequested_ = true;
}

void TavroView::ProcessExitRequest() {
  if (exitInProgress_) return;
  exitInProgress_ = true;
  if (!messages_.empty()) StartModalSubLoop();
  // The question warns of unsaved work as Project > New does, once the
  // elements the core holds are read back.
  if (confirmExit_ && !console_.CoreRunning() && model_container->CoreChanged()) model_container->FromTavro(false);
  const char* question = confirmExit_ && UnsavedWork()
                             ? "Are you sure you want to exit Tavro?\nWhat has not been saved is lost."
                             : "Are you sure you want to exit Tavro?";
  if (confirmExit_ && AskYesNo(question, "Exit Tavro") != 0) {
    exitRequested_ = false;
    exitInProgress_ = false;
    return;
  }
  StopRecordingEvents();
  const int captured = renderer_.numCapturedImages();
  if (captured > 0) {
    ShowPleaseWait("Saving " + std::to_string(captured) + " captured images\n");
    DrawFrames();
    renderer_.writeCapturedImages("capture");
    EndWait();
  }
  quitPending_ = true;
}

void TavroView::StopRecordingEvents() {
  if (!settings_.recordingEvents) return;
  if (!renderer_.stopRecordingEvents(&lastMessage_)) {
    std::cerr << lastMessage_ << "\n";
    ShowError(lastMessage_);
  }
  settings_.recordingEvents = false;
  renderer_.setWindowTitle("TAVRO");
  title_ = "TAVRO";
}

// ---------------------------------------------------------------------------
// Frames

void TavroView::FrameUpdate(float) {
  if (!firstFrameDone_ && !firstFrameGuard_) {
    firstFrameGuard_ = true;
    console_.StartupRun();
    noteSavedPending_ = true;
    firstFrameDone_ = true;
    firstFrameGuard_ = false;
    const int thickness = graphics_window->LineThickness();
    lineWidthChoice_ = thickness == 2 ? 0 : thickness == 4 ? 2 : 1;
  }
  if ((settings_.recordingEvents || settings_.playingEvents) && !eventsStarted_ && firstFrameDone_) {
    if (settings_.recordingEvents)
      renderer_.startRecordingEvents();
    else
      renderer_.startPlayingEvents();
    eventsStarted_ = true;
  }
  // The core that waits for a typed line at its prompt goes on waiting
  // while the user looks or clicks elsewhere; work that needs it at its
  // main level (an exit, a file, a new model, elements to send, a dialog's
  // command) backs it out first, and is done in the frames after it.
  if (console_.WaitingForLine() && (exitRequested_ || NeedsIdleCore())) {
    console_.GiveUpWait();
    RequestFrames();
    return;
  }
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } depth(frameDepth_);
  // The core's own STOP (or a fatal error) unwinds the core: its exit waits
  // for the outermost frame, where the message boxes still pending can be
  // shown and answered.  Shown from a frame nested in the command's frame,
  // they held the program in a loop the user could not reach.
  if (closeAfterWork_ && !console_.CoreRunning() && !pleaseWaitShown_) {
    closeAfterWork_ = false;
    if (IsModalPopupOpen())
      core_bell();
    else
      exitRequested_ = true;
  }
  if (exitRequested_ && !(coreAskedToQuit_ && frameDepth_ > 1)) ProcessExitRequest();
  if (quitPending_ && messages_.empty() && questions_.empty()) renderer_.stopEventLoop();
  // The frames that a running core command draws to keep the window alive
  // come here too: what would run the core again, or change its tables
  // under it, waits for the first frame after the command.
  const bool coreIdle = !console_.CoreRunning();
  // Whether this frame ran the core or acted on a file: its results (the
  // console's new lines, boxes closing) settle in the frames that follow.
  bool worked = coreIdle && pendingAction_ != kNoAction;
  if (coreIdle) HandleFileDialogResult();
  if (coreIdle && !openPathAsked_.empty())
    if (const int answer = TakeAnswer(kOpenModelQuestionTitle); answer != 2) OpenAnswered(answer);
  if (relayout_) {
    console_.ResetPlacement();
    shortcutsFirstTime_ = true;
    transform_.place = true;
    dialog_values.placeSolve = dialog_values.placeGrid = dialog_values.placePlot = true;
    element_model::ResetWindowPlacement();
    if (inputToolkit_) inputToolkit_->ResetPlacement();
    if (resultToolkit_) resultToolkit_->ResetPlacement();
    relayout_ = false;
  }
  if (newModelPending_ && coreIdle) {
    NewModel();
    worked = true;
  }
  if (console_.Step()) worked = true;
  if (coreIdle && values_.AnyModified()) {
    graphics_window->ClearContourBatch(false);
    graphics_window->ClearOverlayBatch();
    model_container->ToTavro();
  }
  // A refusal met by a transfer outside ToTavro (the aquifers sent again
  // before a solve, say).
  if (coreIdle && model_container->PendingRefusals() > 0) model_container->SettleRefusals();
  // The elements that a command changed are read back also while the core
  // waits for the next line at its prompt (after a typed "switch", say):
  // its tables are complete then, and the canvas and the tools need them.
  // That read-back leaves the state of the module the core is in alone.
  const bool atPrompt = !coreIdle && console_.WaitingForLine();
  if ((coreIdle || atPrompt) && model_container->CoreChanged(atPrompt)) model_container->FromTavro(atPrompt);
  // The model as opened, begun or started, once read back.
  if (noteSavedPending_ && coreIdle) NoteModelSaved();
  if (coreIdle && commandQueuePending_) {
    RunQueuedCommands();
    // The grid of the Solve and Grid dialogs is contoured by this frame's
    // render, also when no element changed with it.
    NoteNewGrid();
    worked = true;
  }
  if (coreIdle || atPrompt) ForgetContoursOfFailedSolve();
  if (worked || FramesOwed()) RequestFrames();

  const glm::ivec2 size = renderer_.getWindowSizeInPixels();
  width_ = size.x;
  height_ = size.y;
  sizeChanged_ = width_ != prevWidth_ || height_ != prevHeight_;
  if (settings_.followSystemScale && sizeChanged_) {
    const float system = renderer_.getDisplayScale();
    if (system < graphics_window->DisplayScale() - 0.1f || system > graphics_window->DisplayScale() + 0.1f)
      ApplyDisplayScale(system);
  }
  if (fitPending_ || graphics_window->Window().WindowChanged() || sizeChanged_) {
    FitCameraToCanvas();
    SyncCanvasToCamera();
  } else if (camera_->isChanged()) {
    SyncCanvasToCamera();
  }
  if (settings_.testing && outsideQuestionPending_) {
    outsideQuestionPending_ = false;
    const int answer = AskYesNo("Please press a button...", "Test YesNo Outside");
    const char* text = answer == 0   ? "The 'Yes' button was pressed (outside render loop)."
                       : answer == 1 ? "The 'No' button was pressed (outside render loop)."
                                     : "Question not answered -- this should not happen!";
    ShowMessage(text, "Information", false, true, true, nullptr);
  }
}

void TavroView::RenderFrameTarget() {
  if (!smoothLines_) {
    multisampleTarget_.reset();
    return;
  }
  if (multisampleTarget_ && !sizeChanged_) return;
  if (multisampleTexture_ != 0) glDeleteTextures(1, &multisampleTexture_);
  glGenTextures(1, &multisampleTexture_);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, multisampleTexture_);
  glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_SRGB8_ALPHA8, width_, height_, GL_TRUE);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  glEnable(GL_MULTISAMPLE);
  if (GLenum error = glGetError(); error != GL_NO_ERROR) LOG_ERROR("Multisample Texture: GL error %u", error);
  multisampleTarget_ = sre::Framebuffer::create()
                           .withMultisampleTexture(multisampleTexture_, static_cast<unsigned>(width_),
                                                   static_cast<unsigned>(height_))
                           .withName("Multisample")
                           .build();
}

void TavroView::CopyFrameToWindow(int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The pass has bound the window again when it finished: the picture is
  // read from the multisample framebuffer itself.
  if (!resolveThroughCopy_) {
    // Errors of earlier calls must not be taken for a refusal of the copy.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    multisampleTarget_->bind();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // A multisample resolve between formats may be refused (the picture is
    // sRGB, the window's buffer need not be): from then on the picture is
    // resolved into a buffer of its own format and copied from there.
    if (glGetError() == GL_NO_ERROR) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
    resolveThroughCopy_ = true;
  }
  if (MakeResolveTarget(width, height)) {
    multisampleTarget_->bind();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) LOG_ERROR("Frame copy: GL error %u", error);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool TavroView::MakeResolveTarget(int width, int height) {
  if (resolveFramebuffer_ != 0 && width <= resolveWidth_ && height <= resolveHeight_) return true;
  DeleteResolveTarget();
  // Never smaller than the multisample picture, so that a copy of the
  // previous frame's size after a resize still fits.
  resolveWidth_ = std::max(width, width_);
  resolveHeight_ = std::max(height, height_);
  glGenRenderbuffers(1, &resolveRenderbuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveRenderbuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, resolveWidth_, resolveHeight_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &resolveFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRenderbuffer_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  LOG_ERROR("Invalid framebuffer: %s", sre::Framebuffer::statusText(status).c_str());
  DeleteResolveTarget();
  return false;
}

void TavroView::DeleteResolveTarget() {
  if (resolveFramebuffer_ != 0) glDeleteFramebuffers(1, &resolveFramebuffer_);
  if (resolveRenderbuffer_ != 0) glDeleteRenderbuffers(1, &resolveRenderbuffer_);
  resolveFramebuffer_ = resolveRenderbuffer_ = 0;
  resolveWidth_ = resolveHeight_ = 0;
}

void TavroView::FrameRender() {
  RenderFrameTarget();
  sre::RenderPass pass = sre::RenderPass::create()
                             .withCamera(*camera_)
                             .withClearColor(true, graphics_window->BackgroundColor())
                             .withFramebuffer(multisampleTarget_)
                             .withGUI(true)
                             .withName("Frame")
                             .build();
  graphics_window->SetRendering(true);
  if (basemapLoaded_ && showBasemap_ && !console_.SectionMode() && basemapMesh_)
    pass.draw(basemapMesh_, basemapMesh_->getModelTransform(), basemapMaterial_);
  if (program_settings.autoPlotAfterGrid && plotPending_) {
    if (core_plot_auto_clear_get()) graphics_window->ClearContourBatch(true);
    DrawContoursQuiet();
    plotPending_ = false;
    // A core that held a line typed ahead for these contours takes it now.
    console_.EndWaitForContours();
  }
  graphics_window->Render(pass);
  if (!ImGui::GetIO().WantCaptureMouse &&
      (ImGui::IsMouseClicked(ImGuiMouseButton_Right) || ImGui::IsMouseClicked(ImGuiMouseButton_Middle)))
    ImGui::SetWindowFocus(nullptr);
  if (showMainMenuBar_) ShowMainMenuBar();
  ShowViewContextMenu();
  console_.ShowWindow("Command Console", showConsole_);
  if (showShortcuts_) ShowShortcutsWindow(showShortcuts_);
  if (program_settings.solveDialogOpen) ShowSolveDialog(program_settings.solveDialogOpen);
  if (program_settings.gridDialogOpen) ShowGridDialog(program_settings.gridDialogOpen);
  if (program_settings.plotDialogOpen) ShowPlotDialog(program_settings.plotDialogOpen);
  if (program_settings.transformBasemapOpen) ShowTransformBasemap(program_settings.transformBasemapOpen);
  element_model::ShowAquiferSettings(program_settings.aquiferSettingsRequested);
  if (currentToolkit_ != nullptr) currentToolkit_->ShowOptionsWindow();
  if (inputToolkit_ != nullptr) inputToolkit_->ShowWindow(showInputTools_);
  if (resultToolkit_ != nullptr) resultToolkit_->ShowWindow(showResultTools_);
  if (settings_.testing && showDemo_) ImGui::ShowDemoWindow(&showDemo_);
  // The modal boxes come after every other window: Dear ImGui refuses a
  // window that appears for the first time after a modal popup that opened
  // in the same frame.
  ShowPendingPopups();
  if (messages_.empty() && questions_.empty()) element_model::ShowTopPropertyWindow();
  if (settings_.playingEvents && eventsStarted_ && !renderer_.playingEvents()) {
    settings_.playingEvents = false;
    title_ = "TAVRO";
    renderer_.setWindowTitle(title_);
    if (!exitRequested_ && !exitInProgress_ && !quitPending_ && !settings_.hidden)
      ShowMessage(renderer_.playingEventsAborted() ? "Event playback aborted due to mouse movement by user"
                                                   : "Event playback is complete",
                  "Information", false, false, true, nullptr);
  }
  if (recorderErrorPending_) {
    ShowMessage(lastMessage_, "Error", false, false, true, nullptr);
    recorderErrorPending_ = false;
  }
  pass.finish();
  graphics_window->SetRenderPass(nullptr);
  graphics_window->SetRendering(false);
  if (smoothLines_ && multisampleTarget_) {
    if (skipNextBlit_)
      skipNextBlit_ = false;
    else
      CopyFrameToWindow(prevWidth_, prevHeight_);
  }
  prevWidth_ = width_;
  prevHeight_ = height_;
  if (captureRequested_) {
    captureRequested_ = false;
    renderer_.captureFrame(pass, true);
    console_.AddLine("CAPTURED IMAGE #" + std::to_string(renderer_.numCapturedImages()) + "\n");
  }
  escapePressed_ = false;
  if (FramesOwed()) RequestFrames();
  if (afterFrame) afterFrame();
}

// ---------------------------------------------------------------------------
// Input

void TavroView::HandleKey(SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const bool ctrl = renderer_.isKeyPressed(SDLK_LCTRL) || renderer_.isKeyPressed(SDLK_RCTRL);
  const bool shift = renderer_.isKeyPressed(SDLK_LSHIFT) || renderer_.isKeyPressed(SDLK_RSHIFT);
  const bool stopAllowed = settings_.hidden || settings_.recordingEvents;
  PerformKeyAction(HotKeyAction(event.type == SDL_KEYDOWN, event.key.keysym.sym, ctrl, shift, IsModalPopupOpen(),
                                stopAllowed));
}

void TavroView::PerformKeyAction(KeyAction action) {
  switch (action) {
    case KeyAction::none: break;
    case KeyAction::bell: core_bell(); break;
    case KeyAction::stop_program: {
      const char* text = "Stopping program with Backpace + Shift";
      console_.AddLine(text);
      std::cout << text << std::endl;
      renderer_.drawFrame();
      renderer_.drawFrame();
      console_.SetLineSource(CommandConsole::kUnwind);
      confirmExit_ = false;
      exitRequested_ = true;
      break;
    }
    case KeyAction::log_stop_attempt: {
      const char* text = "Logged attempt to stop program -- blocked to allow debugging";
      std::cout << text << std::endl;
      console_.AddLine(text);
      break;
    }
    case KeyAction::input_tools: ToggleInputTools(); break;
    case KeyAction::results_tools: ToggleResultsTools(); break;
    case KeyAction::console: ToggleFlag(showConsole_); break;
    case KeyAction::shortcuts: ToggleFlag(showShortcuts_); break;
    case KeyAction::demo_window: ToggleFlag(showDemo_); break;
    case KeyAction::basemap: ToggleBasemap(); break;
    case KeyAction::menu_bar: ToggleFlag(showMainMenuBar_); break;
    case KeyAction::capture_frame: RequestFrameCapture(); break;
    case KeyAction::hide_windows:
    case KeyAction::hide_windows_all:
      showInputTools_ = showResultTools_ = showConsole_ = showDemo_ = showShortcuts_ = false;
      program_settings.solveDialogOpen = program_settings.gridDialogOpen = program_settings.plotDialogOpen = false;
      if (action == KeyAction::hide_windows_all) showMainMenuBar_ = false;
      break;
    case KeyAction::escape: escapePressed_ = true; break;
    case KeyAction::pan_left: camera_->move(camera_->getSpeed() / 5.0f, sre::FPS_Camera::Direction::Left); break;
    case KeyAction::pan_right: camera_->move(camera_->getSpeed() / 5.0f, sre::FPS_Camera::Direction::Right); break;
    case KeyAction::pan_up: camera_->move(camera_->getSpeed() / 5.0f, sre::FPS_Camera::Direction::Up); break;
    case KeyAction::pan_down: camera_->move(camera_->getSpeed() / 5.0f, sre::FPS_Camera::Direction::Down); break;
    case KeyAction::zoom_in: camera_->zoom(-kZoomStep); break;
    case KeyAction::zoom_out: camera_->zoom(kZoomStep); break;
  }
}

void TavroView::HandleMouseEvent(SDL_Event& event) {
  if (event.type == SDL_MOUSEWHEEL) {
    // The wheel event carries no pointer position: the last world point
    // stays that of the last motion.
    camera_->zoom(static_cast<float>(event.wheel.y) * kZoomStep);
    return;
  }
  int x = 0, y = 0;
  if (event.type == SDL_MOUSEMOTION) {
    x = event.motion.x;
    y = event.motion.y;
  } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    x = event.button.x;
    y = event.button.y;
  } else {
    return;
  }
  const glm::vec3 world = camera_->screenPointToRay(glm::vec2(x, height_ - y))[0];
  const bool ctrl = renderer_.isKeyPressed(SDLK_LCTRL) || renderer_.isKeyPressed(SDLK_RCTRL);
  const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
  const bool left = button && event.button.button == SDL_BUTTON_LEFT;
  const bool right = button && event.button.button == SDL_BUTTON_RIGHT;
  if (ctrl) {
    viewContextMenuAllowed_ = false;
    if (event.type == SDL_MOUSEBUTTONDOWN && left) renderer_.Begin(sre::Cursor::SizeAll);
    if (event.type == SDL_MOUSEBUTTONUP && left) renderer_.End(sre::Cursor::SizeAll);
    if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON_LMASK) != 0)
      camera_->move(glm::vec3(static_cast<float>(lastWorldX_ - world.x), static_cast<float>(lastWorldY_ - world.y), 0.0f));
  } else if (currentToolkit_ != nullptr && currentToolkit_->CurrentTool() != nullptr) {
    viewContextMenuAllowed_ = false;
    if (event.type == SDL_MOUSEBUTTONDOWN && left) currentToolkit_->LeftPress(world.x, world.y);
    if (event.type == SDL_MOUSEBUTTONDOWN && right) currentToolkit_->RightPress(world.x, world.y);
    if (event.type == SDL_MOUSEBUTTONUP && left) currentToolkit_->LeftRelease(world.x, world.y);
    if (event.type == SDL_MOUSEBUTTONUP && right) currentToolkit_->RightRelease(world.x, world.y);
    if (event.type == SDL_MOUSEMOTION)
      currentToolkit_->MouseMove(world.x, world.y, (event.motion.state & SDL_BUTTON_LMASK) != 0);
  } else {
    viewContextMenuAllowed_ = true;
  }
  const glm::vec3 after = camera_->screenPointToRay(glm::vec2(x, height_ - y))[0];
  lastWorldX_ = after.x;
  lastWorldY_ = after.y;
}

// ---------------------------------------------------------------------------
// Modes and view services

void TavroView::SetupTools() {
  inputToolkit_ = new Toolkit_c("Input");
  Toolkit_c* in = inputToolkit_;
  tools_.push_back(new BlankTool_c("##1", in));
  tools_.push_back(new BlankTool_c("##2", in));
  for (const char* name : {"+WL", "WL", "+P", "P", "+AQ", "AQ"}) tools_.push_back(element_model::NewElementTool(name, in));
  tools_.push_back(new BlankTool_c("##3", in));
  tools_.push_back(new BlankTool_c("##4", in));
  for (const char* name : {"+VA", "VA", "+S", "S", "+SD", "SD"}) tools_.push_back(element_model::NewElementTool(name, in));
  tools_.push_back(new ZoomTool(in));
  tools_.push_back(new EditTool_c(in));

  resultToolkit_ = new Toolkit_c("Result");
  Toolkit_c* out = resultToolkit_;
  tools_.push_back(new CrossTool_c(out));
  tools_.push_back(new BlankTool_c("##8", out));
  tools_.push_back(new TraceTool_c(out));
  tools_.push_back(new BlankTool_c("##9", out));
  tools_.push_back(new ZoomTool(out));
  tools_.push_back(new BlankTool_c("##10", out));

  currentToolkit_ = inputToolkit_;
  SetWindowTitle(modelPath_);
  graphics_window->SetBackground(3);
}

bool TavroView::InInputMode() const { return currentToolkit_ != nullptr && currentToolkit_->Name() == "Input"; }
bool TavroView::InResultsMode() const { return currentToolkit_ != nullptr && currentToolkit_->Name() == "Result"; }

void TavroView::EnterInputMode() {
  SetBusy();
  if (InResultsMode()) {
    currentToolkit_->DeactivateCurrent();
    currentToolkit_ = inputToolkit_;
    graphics_window->SetBackground(3);
    SetWindowTitle(modelPath_);
    if (basemapLoaded_ && autoHideBasemap_) showBasemap_ = true;
    if (autoToggleResultsActivity_) {
      graphics_window->ShowContourBatch(false);
      graphics_window->ShowOverlayBatch(false);
    }
    ApplyBasemapTint();
  }
  ClearBusy();
}

void TavroView::EnterResultsMode() {
  SetBusy();
  if (InInputMode()) {
    currentToolkit_->DeactivateCurrent();
    currentToolkit_ = resultToolkit_;
    graphics_window->SetBackground(0);
    SetWindowTitle(modelPath_);
    if (basemapLoaded_ && autoHideBasemap_) showBasemap_ = false;
    graphics_window->ShowContourBatch(true);
    graphics_window->ShowOverlayBatch(true);
    ApplyBasemapTint();
  }
  ClearBusy();
}

void TavroView::ToggleInputTools() {
  if (console_.SectionMode() || console_.SectionInputPending()) {
    ShowError("Cannot toggle to Input Mode while in Section Mode.");
    return;
  }
  if (InResultsMode()) EnterInputMode();
  showResultTools_ = false;
  ToggleFlag(showInputTools_);
}

void TavroView::ToggleResultsTools() {
  if (InInputMode()) EnterResultsMode();
  showInputTools_ = false;
  ToggleFlag(showResultTools_);
}

void TavroView::ResultsModeAfterSolve() {
  if (!InInputMode()) return;
  EnterResultsMode();
  showInputTools_ = false;
  showResultTools_ = true;
}

void TavroView::ToggleBasemap() {
  if (!basemapLoaded_) return;
  if (console_.SectionMode()) {
    ShowError("The basemap cannot be toggled in section mode.");
    return;
  }
  ToggleFlag(showBasemap_);
}

void TavroView::HotKey(int key) {
  switch (static_cast<::HotKey>(key)) {
    case ::HotKey::input_tools: PerformKeyAction(KeyAction::input_tools); break;
    case ::HotKey::results_tools: PerformKeyAction(KeyAction::results_tools); break;
    case ::HotKey::console: PerformKeyAction(KeyAction::console); break;
    case ::HotKey::shortcuts: PerformKeyAction(KeyAction::shortcuts); break;
    case ::HotKey::demo_window: PerformKeyAction(KeyAction::demo_window); break;
    case ::HotKey::basemap: PerformKeyAction(KeyAction::basemap); break;
    case ::HotKey::menu_bar: PerformKeyAction(KeyAction::menu_bar); break;
    case ::HotKey::capture_frame:
      // Typed as a command: one frame before and one after, so that the
      // capture shows the picture of the moment.
      renderer_.drawFrame();
      RequestFrameCapture();
      renderer_.drawFrame();
      break;
    case ::HotKey::hide_windows: PerformKeyAction(KeyAction::hide_windows); break;
    case ::HotKey::hide_windows_all: PerformKeyAction(KeyAction::hide_windows_all); break;
  }
}

void TavroView::UpdateGridInfo() { aem::UpdateGridInfo(); }

void TavroView::NoteNewGrid() {
  if (!core_grid_changed()) return;
  core_plot_cleared_set(false);
  // The mark comes also with no grid behind it (a grid file written
  // without one): there is nothing to contour then.
  if (!core_grid_is_missing() && core_grid_serial() != plottedGrid_) plotPending_ = true;
}

bool TavroView::ContoursOwed() const {
  // A minimized window draws no frames: what was typed ahead goes on, and
  // the contours come when the window shows again.
  if (!program_settings.autoPlotAfterGrid || renderer_.isMinimized()) return false;
  if (plotPending_) return true;
  return core_grid_changed() && !core_grid_is_missing() && core_grid_serial() != plottedGrid_;
}

void TavroView::SkipStartupGridContours() {
  // The start-up grid (the base elevation, which the core makes before any
  // command) is no grid of the user's: it is not contoured, so that a model
  // that the start-up file or the user changes next does not show its
  // contours with the warning that the grid is of the model before.
  plottedGrid_ = core_grid_serial();
}

void TavroView::NoteContourPlot() {
  plottedGrid_ = core_grid_serial();
  plotPending_ = false;
}

void TavroView::ForgetContoursOfFailedSolve() {
  const bool aborted = core_solution_aborted();
  if (aborted && !solveAbortSeen_) {
    graphics_window->ClearContourBatch(true);
    plotPending_ = false;
    RequestFrames();
  }
  solveAbortSeen_ = aborted;
}

void TavroView::NewModel() {
  newModelPending_ = false;
  console_.LeaveTrace();
  // The core forgets its modules' nesting: no context to re-enter, no
  // section under way.
  console_.SetContext("");
  console_.SetSectionInput(false);
  console_.SetSectionMode(false);
  console_.RunSetUp([] {
    core_reset();
    core_startup_grid();
  });
  model_container->NoteStartupModel();
  SkipStartupGridContours();
  element_model::Clear();
  for (int code = 2; code <= 10; ++code) values_.ClearModified(code);
  plotPending_ = false;
  graphics_window->ClearContourBatch(true);
  ForgetResultsActivity();
  graphics_window->InitWindowFromCore();
  fitPending_ = true;
  aem::UpdateGridInfo();
  SetWindowTitle("");
  noteSavedPending_ = true;
}

void TavroView::ForgetResultsActivity() {
  graphics_window->ClearOverlayBatch();
  graphics_window->ClearPathBatch();
  // The Trace and Cross tools draw their picked point in every frame.
  for (Toolkit_c* kit : {inputToolkit_, resultToolkit_})
    if (kit != nullptr)
      for (Tool_c* tool : kit->Tools()) tool->SetCoordinatePicked(false);
}

void TavroView::FitCameraToCanvas() {
  float x1, y1, x2, y2;
  graphics_window->Window().GetWindow(x1, y1, x2, y2);
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  // A minimised window has no drawable area: nothing to fit until it has.
  if (width_ <= 0 || height_ <= 0 || dx <= 0.0 || dy <= 0.0) return;
  const double W = width_, H = height_;
  const double h = (W / H > dx / dy) ? dy / 2.0 : std::max(dy, H * dx / W) / 2.0;
  camera_->setWorldHalfHeight(static_cast<float>(h));
  camera_->setSpeed(camera_->getSpeed());  // marks the camera changed
  camera_->setPosition({static_cast<float>(x1 + dx / 2.0), static_cast<float>(y1 + dy / 2.0), 10.0f});
  fitPending_ = false;
}

void TavroView::SyncCanvasToCamera() {
  if (width_ <= 0 || height_ <= 0) return;
  const glm::vec3 p0 = camera_->screenPointToRay(glm::vec2(0.0f, 0.0f))[0];
  const glm::vec3 p1 = camera_->screenPointToRay(glm::vec2(static_cast<float>(width_), static_cast<float>(height_)))[0];
  camera_->setSpeed((p1.x - p0.x) / 40.0f);
  graphics_window->Window().SetAndSync(p0.x, p0.y, p1.x, p1.y);
  graphics_window->SetPixelSize(static_cast<double>(graphics_window->DisplayScale()) *
                                (static_cast<double>(p1.y) - p0.y) / height_);
  graphics_window->Window().SetWindowChanged(false);
  camera_->resetChangedFlag();
}

void TavroView::RefitCamera() {
  if (!setupComplete_) return;
  FitCameraToCanvas();
  SyncCanvasToCamera();
}

void TavroView::ZoomBySteps(int n) { camera_->zoom(static_cast<float>(n) * kZoomStep); }

void TavroView::DragCamera(float x, float y) {
  camera_->move(glm::vec3(static_cast<float>(lastWorldX_) - x, static_cast<float>(lastWorldY_) - y, 0.0f));
}

void TavroView::ShowPleaseWait(const std::string& text) {
  if (pleaseWaitShown_ || !firstFrameDone_ || calculating_) return;
  OpenWaitBox(text);
}

void TavroView::OpenWaitBox(const std::string& text) {
  waitOwed_ = false;
  pleaseWaitShown_ = true;
  ShowUserMessage(text, "Please Wait", false, false, false, &pleaseWaitShown_);
  if (!renderer_.processKeyPressedAndMouseDownEvents(&lastMessage_)) std::cerr << lastMessage_ << "\n";
  renderer_.setPausePlayingEvents(true);
  renderer_.setPauseRecordingEvents(true);
  // More frames than it takes to show the box would only hold up the work
  // it stands for.
  DrawFramesUntilShown("Please Wait", 10);
}

void TavroView::ShowPleaseWaitSoon(const std::string& text) {
  if (pleaseWaitShown_ || waitOwed_ || !firstFrameDone_ || calculating_) return;
  if (renderer_.playingEvents() || waitBoxDelay_.count() <= 0) {
    OpenWaitBox(text);
    return;
  }
  waitOwed_ = true;
  waitOwedSince_ = std::chrono::steady_clock::now();
  waitText_ = text;
}

bool TavroView::WaitBoxPending() {
  if (!waitOwed_) return false;
  if (std::chrono::steady_clock::now() - waitOwedSince_ < waitBoxDelay_) return true;
  OpenWaitBox(waitText_);
  return false;
}

void TavroView::EndWait() {
  if (!firstFrameDone_ || calculating_) return;
  // A box that never showed has nothing to take down.
  if (waitOwed_) {
    waitOwed_ = false;
    return;
  }
  pleaseWaitShown_ = false;
  renderer_.setPausePlayingEvents(false);
  renderer_.setPauseRecordingEvents(false);
  renderer_.drawFrame();
  RequestFrames();
}

void TavroView::BeginCalculating() {
  ShowPleaseWaitSoon(kCalculatingText);
  calculating_ = true;
}

void TavroView::EndCalculating() {
  if (!calculating_) return;
  calculating_ = false;
  if (waitOwed_) {
    waitOwed_ = false;
  } else if (firstFrameDone_) {
    pleaseWaitShown_ = false;
    renderer_.setPausePlayingEvents(false);
    renderer_.setPauseRecordingEvents(false);
    renderer_.drawFrame();
    RequestFrames();
  }
  core_bell();
}

void TavroView::DrawToolOverlay() {
  if (currentToolkit_ != nullptr) currentToolkit_->DrawOverlay();
}

bool TavroView::CurrentToolHasCoordinate() const { return currentToolkit_ != nullptr && currentToolkit_->HasCoordinate(); }

void TavroView::StartModalSubLoop() {
  if (graphics_window->IsRendering() || modalSubLoop_ || console_.WaitingForLine()) return;
  modalSubLoop_ = true;
  RunEventSubLoop();
  modalSubLoop_ = false;
}

void TavroView::RunEventSubLoop() {
  // The loop is entered from work that drew frames of its own (a solve's
  // busy box, say): without a fresh start its passes would all be idle,
  // and what ends the wait (the console's focus check, the box that is
  // waited for) would never be drawn.
  RequestFrames();
  renderer_.startEventSubLoop();
}

bool TavroView::NeedsIdleCore() const {
  return pendingAction_ != kNoAction || !openPathAsked_.empty() || newModelPending_ || commandQueuePending_ ||
         values_.AnyModified();
}

bool TavroView::FramesOwed() const {
  if (commandQueuePending_ || pendingAction_ != kNoAction || newModelPending_) return true;
  if (plotPending_ && program_settings.autoPlotAfterGrid) return true;
  if (exitRequested_ && !exitInProgress_) return true;
  if (closeAfterWork_ && !console_.CoreRunning()) return true;
  if (quitPending_ && messages_.empty() && questions_.empty()) return true;
  // The box in front is to be opened, or to be taken down (the busy box
  // once its work is done); the boxes behind it, and the messages while a
  // question shows, wait for the user.
  if (!messages_.empty() && !questionShowing_) {
    const Message& front = messages_.front();
    if (front.needsOpening || (front.keepOpen != nullptr && !*front.keepOpen)) return true;
  } else if (messages_.empty() && !questions_.empty() && questions_.front().needsOpening) {
    return true;
  }
  return console_.OwesFrames();
}

// ---------------------------------------------------------------------------
// The program

namespace {

constexpr const char* kUsage =
    "Usage: tavro [--help]\n"
    "Opens the desktop program's window on the core, in the working folder: it reads\n"
    "settings.json there (every key optional), runs Initaem.dat when it exists, and\n"
    "ends with status 0, or 1 after a fatal error or a start-up error (no display to\n"
    "show the window on, a settings.json that cannot be used).  tavro-core runs the\n"
    "same commands without a window.\n";

}  // namespace

int AppMain(int argc, char** argv) {
  // No options but the usage: the settings come from "settings.json".
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << std::flush;
      return std::cout ? 0 : 4;
    }
    std::cerr << "tavro: unknown option " << arg << "\n" << kUsage;
    return 2;
  }
  main_view = new TavroView;
  if (main_view->Setup() != 0) {
    delete main_view;
    main_view = nullptr;
    return 1;
  }
  // After the window layer's set-up, which turns SIGINT and SIGTERM into a
  // request to quit that ends the run as closing the window does.
  core_catch_ending_signals();
  main_view->StartEventLoop();
  const int error = main_view->ErrorFlag();
  core_end_run();
  delete main_view;
  main_view = nullptr;
  return error != 0 ? 1 : 0;
}

}  // namespace aem
