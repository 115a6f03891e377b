// The application's window: creates the SDL window and the renderer, runs
// the main loop at a capped frame rate (with one level of nested loops),
// turns SDL events into calls of the application's callbacks and draws a
// frame by calling its update and render callbacks and swapping buffers.
// It also carries the event recorder and player, the held keys and hot-key
// rules, the mouse cursor brackets and frame capture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

namespace sre {

class Renderer;
class RenderPass;
class Texture;

// Mouse cursor shapes, set in matching Begin/End brackets.
enum class Cursor : int {
  Arrow = 0,
  Wait = 1,
  Hand = 2,
  SizeAll = 3,
};

// A per-frame hook for a virtual-reality device; nothing in this system
// uses one.
class VR {
 public:
  virtual ~VR() = default;
  virtual void render() {}
};

class SDLRenderer {
 public:
  class InitBuilder {
   public:
    InitBuilder& withWindowFlags(uint32_t flags);
    InitBuilder& withDpiScaling(bool enable);
    InitBuilder& withMinimalRendering(bool enable);
    // Creates the SDL window and the renderer; does nothing when the window
    // exists already or the loop runs.
    void build();

   private:
    explicit InitBuilder(SDLRenderer* sdlRenderer);
    SDLRenderer* sdlRenderer;
    uint32_t sdlInitFlags = 0xF231;    // SDL_INIT_EVERYTHING
    uint32_t sdlWindowFlags = 0x2022;  // OPENGL | RESIZABLE | ALLOW_HIGHDPI
    bool dpiScaling = false;
    bool vsync = true;
    int glMajor = 3;
    int glMinor = 3;
    int maxSceneLights = 4;
    bool minimalRendering = false;
    friend class SDLRenderer;
  };

  SDLRenderer();
  virtual ~SDLRenderer();
  SDLRenderer(const SDLRenderer&) = delete;
  SDLRenderer& operator=(const SDLRenderer&) = delete;

  static SDLRenderer* instance;

  // Callbacks of the application.
  std::function<void(float deltaTimeSec)> updateCallback = [](float) {};
  std::function<void()> renderCallback = [] {};
  std::function<void()> maximizedCallback = [] {};
  std::function<void()> restoredCallback = [] {};
  std::function<void()> sizeChangedCallback = [] {};
  std::function<void()> quitCallback;  // starts as stopEventLoop
  std::function<void(SDL_Event&)> keyCallback = [](SDL_Event&) {};
  std::function<void(SDL_Event&)> mouseCallback = [](SDL_Event&) {};
  std::function<void(SDL_Event&)> controllerCallback = [](SDL_Event&) {};
  std::function<void(SDL_Event&)> joystickCallback = [](SDL_Event&) {};
  std::function<void(SDL_Event&)> touchCallback = [](SDL_Event&) {};
  std::function<void(SDL_Event&)> otherEventCallback = [](SDL_Event&) {};
  // Sees every event first (after it is recorded and the keys held are
  // noted); an event it takes (true) goes nowhere else, Dear ImGui
  // included.
  std::function<bool(const SDL_Event&)> eventFilter = [](const SDL_Event&) { return false; };
  // Whether a modal dialog popup is open; the settling frames after an
  // event are longer then.  The application replaces it with its own
  // popup stack; the default asks Dear ImGui for a top-most modal window.
  std::function<bool()> isModalPopupOpenCallback;

  InitBuilder init();

  // The main loop: runs until stopEventLoop.  Every pass takes at least
  // 1/60 s (the wait sleeps) and hands the update callback the length of
  // the previous pass.
  void startEventLoop();
  void startEventLoop(std::shared_ptr<VR> vr);
  // Ends the main loop and a nested loop after their current pass, and
  // stops and writes a recording in progress.
  void stopEventLoop();
  // One nested loop inside the main loop (a second one is refused).
  void startEventSubLoop();
  void stopEventSubLoop();
  // One frame outside the loop: update (0), render, swap.
  void drawFrame();
  // The events of this frame (polled, or taken from a playback) processed.
  void getAndProcessEvents();

  void SetAppUpdated(bool updated);
  void SetMinimalRendering(bool enable);

  glm::ivec2 getWindowSize();
  glm::ivec2 getWindowSizeInPixels();
  glm::ivec2 getDrawableSize();
  float getDisplayScale();  // pixels per point
  int getFrameNumber();
  SDL_Window* getSDLWindow();

  void setWindowPosition(glm::ivec2 position);
  void setWindowSize(glm::ivec2 size);
  void setWindowTitle(std::string title);

  // Event recording and playback.
  bool setupEventRecorder(bool& recordingEvents, bool& playingEvents, const std::string& fileName,
                          std::string& errorMessage);
  bool startEventRecorder(bool& recordingEvents, bool& playingEvents, const std::string& fileName,
                          std::string& errorMessage);
  void startRecordingEvents();
  void startPlayingEvents();
  bool stopRecordingEvents(std::string* errorMessage);
  void setPauseRecordingEvents(bool pause);
  void setPausePlayingEvents(bool pause);
  bool recordingEvents();
  bool playingEvents();
  bool playingEventsAborted();
  // Processes passes of events (nothing drawn) until no key and no mouse
  // button is held; false after 31 passes with something still held.  Live
  // events are taken in their order, the ones held for the next frame
  // first, and only up to the last release: what comes after it waits for
  // the frames.
  bool processKeyPressedAndMouseDownEvents(std::string* errorMessage);

  // Held keys.
  bool isKeyPressed(SDL_Keycode keyCode);
  bool isAnyKeyPressed();

  // Cursor brackets.
  void Begin(Cursor cursor);
  void End(Cursor cursor);
  void SetArrowCursor();

  // The window is minimized: the loop draws no frames until it shows.
  bool isMinimized() const { return minimized; }

  // Gives the user interface's frame, just begun, the pointer's position
  // and buttons as the events handed out so far leave them (a press handed
  // out since the last frame counts as held in this one).  Called by a
  // pass with a user interface after the SDL back end's own new frame,
  // which reads the live state of the window instead.
  void pointerToUserInterface();

  // Frame capture: the pass's frame read back as RGBA rows, bottom first.
  void captureFrame(RenderPass& renderPass, bool readFromScreen);
  int numCapturedImages();
  // Writes every captured image as <prefix><n>.png, n from 1.
  void writeCapturedImages(const std::string& prefix);

 private:
  void runLoopBody(bool& flag, VR* vr);
  void frame(float deltaTimeSec);
  void processEvents(std::vector<SDL_Event>& events);
  // The live events of one step, in their order (those held for the next
  // frame first, then SDL's queue): as many as `howMany` says, from the
  // first; the rest are held for the next step.
  std::vector<SDL_Event> takeLiveEvents(const std::function<std::size_t(const std::vector<SDL_Event>&)>& howMany);
  void transformEventCoordinatesFromPointsToPixels(SDL_Event& event);
  bool imguiClaimsMouseEvent(const SDL_Event& event);
  // renderCallback, noting whether it drew a user-interface frame.
  void renderGUIFrameNoted();
  bool modalPopupOpen();

  // Recorder and player.
  bool readRecordedEvents(const std::string& fileName, std::string& errorMessage);
  void recordEvent(const SDL_Event& event);
  void recordFrame();
  std::vector<SDL_Event> getRecordedEventsForNextFrame();
  SDL_Event getNextRecordedEvent(bool& endOfFile);
  int nextRecordedFramePeek();
  void registerEvent(const SDL_Event& event);
  int minimumFramesNeededForImGuiDraw();
  void ManageMouseMotionLoggingForPlayback();
  void ResetMouseMotionLoggingForPlayback();
  std::vector<SDL_Event> playbackFrameEvents();
  void abortPlayback();

  // Hot keys.
  void addKeyPressed(SDL_Keycode keyCode);
  void removeKeyPressed(SDL_Keycode keyCode);
  bool isHotKeyCombo(const SDL_Event& event);
  bool isHotKeyComboPanning();
  void updateKeyboardNavigation();

  Renderer* renderer = nullptr;
  bool navigationSuspended = false;
  std::string windowTitle;
  float timePerFrame = 1.0f / 60.0f;
  bool running = false;
  bool subLoopRunning = false;
  int windowX = SDL_WINDOWPOS_UNDEFINED;
  int windowY = SDL_WINDOWPOS_UNDEFINED;
  int windowWidth = 800;
  int windowHeight = 600;
  bool minimized = false;
  SDL_Window* window = nullptr;
  float lastEventTime = 0.0f;
  float lastUpdateTime = 0.0f;
  float lastRenderTime = 0.0f;
  int frameNumber = 0;
  int lastActiveFrame = -99;
  bool appUpdated = false;
  bool minimalRendering = false;
  SDL_Cursor* cursor = nullptr;
  Cursor cursorKind = Cursor::Arrow;
  bool windowHidden = false;

  bool m_recordingEvents = false;
  bool m_playingBackEvents = false;
  bool m_playbackAborted = false;
  std::string m_recordingFileName;
  std::stringstream m_recordingStream;
  std::stringstream m_playbackStream;
  std::size_t m_imguiIniSize = 0;
  std::unique_ptr<char[]> m_imguiIniData;
  int m_playbackFrame = -99;
  bool m_pausePlayingEvents = false;
  bool m_pauseRecordingEvents = false;

  bool writingImages = false;
  std::vector<std::vector<glm::u8vec4>> m_image;
  std::vector<glm::ivec2> m_imageDimensions;

  bool mouseButtonDown = false;
  std::vector<SDL_Keycode> keysPressed;
  // Who took the press of each mouse button (SDL's numbers 1 to 5) that is
  // still held: ImGui, the application, or nobody (no press held).
  enum class PressOwner { none, imgui, application };
  PressOwner pressOwner[6] = {};
  // The pointer as the events handed out leave it, for the user interface
  // and for routing its clicks (imguiClaimsMouseEvent):
  // its position in points, whether it is over the window, and the buttons
  // held and pressed since the last user-interface frame (SDL_BUTTON masks).
  glm::vec2 pointerInPoints{0.0f, 0.0f};
  bool pointerKnown = false;  // no pointer event handed out yet
  bool pointerInWindow = false;
  Uint32 buttonsHeld = 0;
  Uint32 buttonsPressedSinceFrame = 0;
  bool imguiDrewLastFrame = false;       // the last drawn frame had a user-interface pass
  // Live events kept for the next frame: those from the release of a key
  // that was pressed in the same frame on (see getAndProcessEvents).
  std::vector<SDL_Event> heldEvents;

  bool motionLogged = false;
  int motionCount = 0;
  int lastMotionFrame = 0;
  glm::ivec2 lastMotionPosition{0, 0};

  friend class Renderer;
  friend struct TestAccess;
};

// The name of a key in recorded key lines: "(F1)" … "(F12)", "(ESCAPE)",
// "(BACKSPACE)", the arrows and the Ctrl and Shift keys; empty otherwise.
std::string HotKeyName(SDL_Keycode keyCode);

namespace detail {
// Milliseconds the loop sleeps at the end of a pass that took `delta`
// seconds: (timePerFrame - delta) × 1000, plus 1 with minimal rendering,
// truncated toward zero.
int frameWaitMilliseconds(float timePerFrame, float delta, bool minimalRendering);
// How many of `events`, from the first, one frame takes: up to the first key
// release whose key was pressed earlier in the same list (by scancode),
// without it, and up to the first press or release of a mouse button, with
// it; the list's size when there is neither.
std::size_t eventsOfOneFrame(const std::vector<SDL_Event>& events);
// How many of `events`, from the first, it takes until no key and no mouse
// button is held any more, with `keysPressed` (by key code) and
// `mouseButtonDown` held before them: up to and with the release of the
// last one held; 0 when they never are all released (or none is held).
std::size_t eventsUntilAllReleased(const std::vector<SDL_Event>& events, std::vector<SDL_Keycode> keysPressed,
                                   bool mouseButtonDown);
}  // namespace detail

}  // namespace sre
