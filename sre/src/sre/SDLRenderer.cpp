#include "sre/SDLRenderer.hpp"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>

#include <GL/glew.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>
#include <stb_image_write.h>

#include "EventKinds.hpp"
#include "sre/Log.hpp"
#include "sre/RenderPass.hpp"
#include "sre/Renderer.hpp"
#include "sre/Texture.hpp"

namespace sre {

SDLRenderer* SDLRenderer::instance = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

float secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<float>(to - from).count();
}

float millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<float, std::milli>(to - from).count();
}

bool isKeyEvent(const SDL_Event& event) { return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP; }

bool imguiWantsKeyboard() { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureKeyboard; }

// Whether a window that ImGui drew in its last frame lies under `point`
// (ImGui's coordinates), as ImGui itself finds the hovered window: the
// window's visible rectangle, widened by the reach of its resize grips
// when it can be resized.  Windows that take no mouse input (tooltips)
// do not count.
bool imguiWindowAt(ImVec2 point) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return false;
  const ImVec2 touch = context->Style.TouchExtraPadding;
  const float grip = std::max(4.0f, std::max(touch.x, touch.y));
  for (ImGuiWindow* window : context->Windows) {
    // Events read while a frame is being built (a long computation inside
    // it) go by the frame before, which is the one on the screen.
    const bool shown = context->WithinFrameScope ? window->WasActive : window->Active;
    if (!shown || window->Hidden || (window->Flags & ImGuiWindowFlags_NoMouseInputs) != 0) continue;
    ImRect area = window->OuterRectClipped;
    const bool resizable =
        (window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoResize)) == 0;
    if (resizable)
      area.Expand(grip);
    else
      area.Expand(touch);
    if (area.Contains(point)) return true;
  }
  return false;
}

}  // namespace

namespace detail {
int frameWaitMilliseconds(float timePerFrame, float delta, bool minimalRendering) {
  return static_cast<int>((timePerFrame - delta) * 1000.0f + (minimalRendering ? 1.0f : 0.0f));
}

std::size_t eventsOfOneFrame(const std::vector<SDL_Event>& events) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].type == SDL_MOUSEBUTTONDOWN || events[i].type == SDL_MOUSEBUTTONUP) return i + 1;
    if (events[i].type != SDL_KEYUP) continue;
    for (std::size_t j = 0; j < i; ++j)
      if (events[j].type == SDL_KEYDOWN && events[j].key.keysym.scancode == events[i].key.keysym.scancode) return i;
  }
  return events.size();
}

std::size_t eventsUntilAllReleased(const std::vector<SDL_Event>& events, std::vector<SDL_Keycode> keysPressed,
                                   bool mouseButtonDown) {
  if (keysPressed.empty() && !mouseButtonDown) return 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const SDL_Event& e = events[i];
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
      const SDL_Keycode key = e.key.keysym.sym;
      const auto at = std::find(keysPressed.begin(), keysPressed.end(), key);
      if (e.key.state == SDL_PRESSED) {
        if (at == keysPressed.end()) keysPressed.push_back(key);
      } else if (at != keysPressed.end()) {
        keysPressed.erase(at);
      }
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
      mouseButtonDown = true;
    } else if (e.type == SDL_MOUSEBUTTONUP) {
      mouseButtonDown = false;
    } else {
      continue;
    }
    if (keysPressed.empty() && !mouseButtonDown) return i + 1;
  }
  return 0;
}
}  // namespace detail

// ---------------------------------------------------------------------------
// Set-up

SDLRenderer::InitBuilder::InitBuilder(SDLRenderer* sdlRenderer) : sdlRenderer(sdlRenderer) {}

SDLRenderer::InitBuilder& SDLRenderer::InitBuilder::withWindowFlags(uint32_t flags) {
  sdlWindowFlags = flags;
  return *this;
}

SDLRenderer::InitBuilder& SDLRenderer::InitBuilder::withDpiScaling(bool enable) {
  dpiScaling = enable;
  return *this;
}

SDLRenderer::InitBuilder& SDLRenderer::InitBuilder::withMinimalRendering(bool enable) {
  minimalRendering = enable;
  return *this;
}

void SDLRenderer::InitBuilder::build() {
  SDLRenderer& owner = *sdlRenderer;
  if (owner.running || owner.window != nullptr) return;
  if (dpiScaling) SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "1");
  SDL_Init(sdlInitFlags);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, glMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, glMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  owner.window = SDL_CreateWindow(owner.windowTitle.c_str(), owner.windowX, owner.windowY, owner.windowWidth,
                                  owner.windowHeight, sdlWindowFlags);
  owner.renderer = new Renderer(owner.window, vsync, maxSceneLights);
  owner.minimalRendering = minimalRendering;
  owner.windowHidden = (SDL_GetWindowFlags(owner.window) & SDL_WINDOW_HIDDEN) != 0;
}

SDLRenderer::SDLRenderer() : windowTitle("sre 1.1.4") {
  instance = this;
  quitCallback = [this] { stopEventLoop(); };
  isModalPopupOpenCallback = [] {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetTopMostPopupModal() != nullptr;
  };
}

SDLRenderer::~SDLRenderer() {
  delete renderer;
  renderer = nullptr;
  instance = nullptr;
  if (cursor != nullptr) SDL_FreeCursor(cursor);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
}

SDLRenderer::InitBuilder SDLRenderer::init() { return InitBuilder(this); }

// ---------------------------------------------------------------------------
// Loops and frames

void SDLRenderer::startEventLoop() {
  if (window == nullptr) {
    LOG_INFO("SDLRenderer::init() not called");
    return;  // without a window there is nothing to draw into
  }
  running = true;
  runLoopBody(running, nullptr);
}

void SDLRenderer::startEventLoop(std::shared_ptr<VR> vr) {
  if (window == nullptr) {
    LOG_INFO("SDLRenderer::init() not called");
    return;
  }
  running = true;
  runLoopBody(running, vr.get());
}

void SDLRenderer::runLoopBody(bool& flag, VR* vr) {
  Clock::time_point last = Clock::now();
  if (!flag) return;
  float delta = 0.0f;
  while (flag) {
    if (vr != nullptr) vr->render();
    frame(delta);
    Clock::time_point t = Clock::now();
    delta = secondsBetween(last, t);
    // Sleep, not spin, to the frame period; each frame then receives the
    // whole length of the previous pass, waits included.
    while (vr == nullptr && timePerFrame > delta) {
      SDL_Delay(static_cast<Uint32>(detail::frameWaitMilliseconds(timePerFrame, delta, minimalRendering)));
      t = Clock::now();
      delta = secondsBetween(last, t);
    }
    last = t;
  }
}

void SDLRenderer::frame(float deltaTimeSec) {
  Clock::time_point t0 = Clock::now();
  getAndProcessEvents();
  if (minimized) return;
  if (minimalRendering) {
    if (appUpdated || !keysPressed.empty() || mouseButtonDown) {
      if (m_recordingEvents && !m_pauseRecordingEvents && frameNumber != lastActiveFrame) recordFrame();
      lastActiveFrame = frameNumber;
      appUpdated = false;
    }
    // Keep drawing for a few frames after the last activity so that ImGui
    // settles, then stay idle.
    if (frameNumber > lastActiveFrame + minimumFramesNeededForImGuiDraw()) {
      lastEventTime = millisecondsBetween(t0, Clock::now());
      lastUpdateTime = 0.0f;
      lastRenderTime = 0.0f;
      return;
    }
  }
  Clock::time_point t1 = Clock::now();
  lastEventTime = millisecondsBetween(t0, t1);
  updateCallback(deltaTimeSec);
  Clock::time_point t2 = Clock::now();
  lastUpdateTime = millisecondsBetween(t1, t2);
  renderGUIFrameNoted();
  lastRenderTime = millisecondsBetween(t2, Clock::now());
  if (m_recordingEvents && !m_pauseRecordingEvents && lastActiveFrame < frameNumber &&
      frameNumber <= lastActiveFrame + minimumFramesNeededForImGuiDraw()) {
    recordFrame();
  }
  renderer->swapWindow();
  frameNumber++;
}

void SDLRenderer::renderGUIFrameNoted() {
  const int before = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : -1;
  renderCallback();
  imguiDrewLastFrame = ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() != before;
}

void SDLRenderer::stopEventLoop() {
  running = false;
  subLoopRunning = false;
  if (m_recordingEvents) {
    std::string message;
    if (!stopRecordingEvents(&message)) LOG_ERROR("%s", message.c_str());
  }
}

void SDLRenderer::startEventSubLoop() {
  if (!running) return;
  if (subLoopRunning) {
    LOG_INFO("Multiple simultaneous render sub-loops attempted");
    return;
  }
  subLoopRunning = true;
  runLoopBody(subLoopRunning, nullptr);
}

void SDLRenderer::stopEventSubLoop() { subLoopRunning = false; }

void SDLRenderer::drawFrame() {
  if (minimized) return;
  updateCallback(0.0f);
  renderGUIFrameNoted();
  frameNumber++;
  if (renderer != nullptr) renderer->swapWindow();
}

void SDLRenderer::SetAppUpdated(bool updated) { appUpdated = updated; }

void SDLRenderer::SetMinimalRendering(bool enable) { minimalRendering = enable; }

bool SDLRenderer::modalPopupOpen() { return isModalPopupOpenCallback && isModalPopupOpenCallback(); }

// ---------------------------------------------------------------------------
// Events

std::vector<SDL_Event> SDLRenderer::takeLiveEvents(
    const std::function<std::size_t(const std::vector<SDL_Event>&)>& howMany) {
  std::vector<SDL_Event> events;
  events.swap(heldEvents);
  SDL_Event event;
  while (SDL_PollEvent(&event)) events.push_back(event);
  const std::size_t taken = std::min(howMany(events), events.size());
  heldEvents.assign(events.begin() + static_cast<std::ptrdiff_t>(taken), events.end());
  events.resize(taken);
  return events;
}

void SDLRenderer::getAndProcessEvents() {
  std::vector<SDL_Event> events;
  SDL_Event event;
  if (!m_playingBackEvents) {
    // The user interface sees a key as held or not once a frame: a key
    // pressed and released between two frames (a short tap, or a tap
    // while a long frame was drawn) would never be seen down, and Enter
    // or Backspace in a text field would be lost.  Its release, and what
    // came after it, waits for the next frame.  So do the events after a
    // click: what the click does (the text field it makes active, the
    // window it brings to the front) takes a frame, and keys typed right
    // after the click go where it sent them, not where the keyboard was
    // before it (the canvas's hot keys, say).
    events = takeLiveEvents(detail::eventsOfOneFrame);
    processEvents(events);
    return;
  }
  heldEvents.clear();
  if (m_pausePlayingEvents) {
    processEvents(events);
  } else {
    events = playbackFrameEvents();
    processEvents(events);
  }
  while (SDL_PollEvent(&event)) {
  }
}

void SDLRenderer::processEvents(std::vector<SDL_Event>& events) {
  for (SDL_Event& e : events) {
    lastActiveFrame = frameNumber;
    if (m_recordingEvents && !m_pauseRecordingEvents) recordEvent(e);
    registerEvent(e);
    if (eventFilter(e)) continue;
    updateKeyboardNavigation();
    transformEventCoordinatesFromPointsToPixels(e);
    if (renderer != nullptr) ImGui_ImplSDL2_ProcessEvent(&e);

    switch (e.type) {
      case SDL_QUIT:
        quitCallback();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            if (m_playingBackEvents) {
              windowWidth = e.window.data1;
              windowHeight = e.window.data2;
              if (window != nullptr) SDL_SetWindowSize(window, windowWidth, windowHeight);
              ResetMouseMotionLoggingForPlayback();
            }
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (m_playingBackEvents) {
              if (window != nullptr) SDL_MinimizeWindow(window);
              ResetMouseMotionLoggingForPlayback();
            }
            break;
          default:
            break;
        }
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: sizeChangedCallback(); break;
          case SDL_WINDOWEVENT_MINIMIZED: minimized = true; break;
          case SDL_WINDOWEVENT_MAXIMIZED: maximizedCallback(); break;
          case SDL_WINDOWEVENT_RESTORED:
            minimized = false;
            restoredCallback();
            break;
          default: break;
        }
        [[fallthrough]];  // window events take the path of key events
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (imguiWantsKeyboard() && !isHotKeyCombo(e)) break;
        keyCallback(e);
        break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
        if (m_playingBackEvents && !windowHidden && window != nullptr) {
          if (e.type == SDL_MOUSEMOTION) SDL_WarpMouseInWindow(window, e.motion.x, e.motion.y);
          if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            SDL_WarpMouseInWindow(window, e.button.x, e.button.y);
          }
        }
        if (imguiClaimsMouseEvent(e)) break;
        mouseCallback(e);
        break;
      default:
        if (detail::isJoystickEvent(e.type)) {
          joystickCallback(e);
        } else if (detail::isControllerEvent(e.type)) {
          controllerCallback(e);
        } else if (detail::isFingerEvent(e.type)) {
          touchCallback(e);
        } else {
          otherEventCallback(e);  // text input and editing among them
        }
        break;
    }
  }
}

// ImGui's WantCaptureMouse was formed in its last frame, mostly from the
// window under the pointer then.  A pointer that jumps from the canvas onto
// a window and clicks before the next frame would hand the click to the
// application too, and a tool would act on the canvas under the window;
// one that jumps the other way would lose its click.  So a press, and a
// wheel turn, go by the windows of the last frame under the event's
// position, unless ImGui takes the mouse for a reason that does not depend
// on the position: an open popup or menu, a button that ImGui holds, or the
// application's explicit request.  A release goes where its press went.
// Motion over a window goes to ImGui unless the application holds a press
// (a drag that began on the canvas keeps its moves).
bool SDLRenderer::imguiClaimsMouseEvent(const SDL_Event& event) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return false;
  const bool wants = context->IO.WantCaptureMouse;
  bool imguiHoldsPress = false, applicationHoldsPress = false;
  for (PressOwner owner : pressOwner) {
    imguiHoldsPress = imguiHoldsPress || owner == PressOwner::imgui;
    applicationHoldsPress = applicationHoldsPress || owner == PressOwner::application;
  }
  const bool wantsAnywhere = context->WantCaptureMouseNextFrame == -1
                                 ? context->OpenPopupStack.Size > 0 || imguiHoldsPress
                                 : context->WantCaptureMouseNextFrame != 0;
  // Where the pointer is, in points, with this event (registered already).
  const ImVec2 point(pointerInPoints.x, pointerInPoints.y);
  // Without a user-interface frame in the last drawn frame the windows
  // ImGui remembers are not on the screen: its own answer stands.
  if (!imguiDrewLastFrame) {
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button < std::size(pressOwner))
      pressOwner[event.button.button] = wants ? PressOwner::imgui : PressOwner::application;
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button < std::size(pressOwner))
      pressOwner[event.button.button] = PressOwner::none;
    return wants;
  }
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      const bool claimed = wantsAnywhere || imguiWindowAt(point);
      if (event.button.button < std::size(pressOwner))
        pressOwner[event.button.button] = claimed ? PressOwner::imgui : PressOwner::application;
      return claimed;
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button >= std::size(pressOwner)) return wants;
      const PressOwner owner = pressOwner[event.button.button];
      pressOwner[event.button.button] = PressOwner::none;
      if (owner == PressOwner::none) return wants;
      return owner == PressOwner::imgui;
    }
    case SDL_MOUSEMOTION:
      return wants || (!applicationHoldsPress && imguiWindowAt(point));
    case SDL_MOUSEWHEEL:
      return wantsAnywhere || imguiWindowAt(point);
    default:
      return wants;
  }
}

// Held keys and buttons, and the pointer, from one event (its coordinates
// still in points).
void SDLRenderer::registerEvent(const SDL_Event& event) {
  if (isKeyEvent(event)) {
    if (event.key.state == SDL_PRESSED) {
      addKeyPressed(event.key.keysym.sym);
    } else {
      removeKeyPressed(event.key.keysym.sym);
    }
  } else if (event.type == SDL_MOUSEMOTION) {
    pointerInPoints = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
    pointerKnown = pointerInWindow = true;
  } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    mouseButtonDown = event.type == SDL_MOUSEBUTTONDOWN;
    pointerInPoints = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
    pointerKnown = pointerInWindow = true;
    const Uint32 mask = event.button.button >= 1 && event.button.button <= 32 ? SDL_BUTTON(event.button.button) : 0;
    if (mouseButtonDown) {
      buttonsHeld |= mask;
      buttonsPressedSinceFrame |= mask;
    } else {
      buttonsHeld &= ~mask;
    }
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
    pointerInWindow = false;
  }
}

// The SDL back end of the user interface reads the pointer's position and
// buttons from the live state of the window and the display, which runs
// ahead of the events: a click queued behind keys that wait for their
// frames (a line typed one key a frame, then OK clicked at once) was seen
// pressed over its button before the keys reached the text field, and
// acted on the field's old text.  The live state also lags where the
// display sends no raw motion (an input method's grab, a synthetic
// pointer): a control clicked before a long frame stayed hovered while the
// pointer moved over the canvas.  The events handed out so far are what
// the user interface has been told of, in their order.
void SDLRenderer::pointerToUserInterface() {
  if (ImGui::GetCurrentContext() == nullptr || !pointerKnown) return;
  ImGuiIO& io = ImGui::GetIO();
  // A drag that leaves the window keeps its moves (SDL captures the pointer).
  if (pointerInWindow || buttonsHeld != 0) {
    io.MousePos = ImVec2(pointerInPoints.x, pointerInPoints.y);
  } else {
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  const Uint32 down = buttonsHeld | buttonsPressedSinceFrame;
  io.MouseDown[0] = (down & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
  io.MouseDown[1] = (down & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
  io.MouseDown[2] = (down & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
  buttonsPressedSinceFrame = 0;
}

void SDLRenderer::transformEventCoordinatesFromPointsToPixels(SDL_Event& event) {
  float s = getDisplayScale();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      event.motion.x = static_cast<Sint32>(static_cast<float>(event.motion.x) * s);
      event.motion.y = static_cast<Sint32>(static_cast<float>(event.motion.y) * s);
      event.motion.xrel = static_cast<Sint32>(static_cast<float>(event.motion.xrel) * s);
      event.motion.yrel = static_cast<Sint32>(static_cast<float>(event.motion.yrel) * s);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.button.x = static_cast<Sint32>(static_cast<float>(event.button.x) * s);
      event.button.y = static_cast<Sint32>(static_cast<float>(event.button.y) * s);
      break;
    default:
      if (detail::isJoystickEvent(event.type)) {
        LOG_ERROR("Joystick coordinates not scaled to content scale as requested.");
      } else if (detail::isControllerEvent(event.type)) {
        LOG_ERROR("Controller coordinates not scaled to content scale as requested.");
      }
      // Wheel amounts and the normalised positions of touch events are not
      // positions in points: they stay as they are.
      break;
  }
}

// ---------------------------------------------------------------------------
// Window queries and settings

glm::ivec2 SDLRenderer::getWindowSize() { return renderer->getWindowSize(); }

glm::ivec2 SDLRenderer::getWindowSizeInPixels() { return renderer->getWindowSizeInPixels(); }

glm::ivec2 SDLRenderer::getDrawableSize() { return renderer->getDrawableSize(); }

float SDLRenderer::getDisplayScale() {
  if (renderer == nullptr) return 1.0f;
  glm::ivec2 points = renderer->getWindowSize();
  if (points.y == 0) return 1.0f;
  return static_cast<float>(renderer->getWindowSizeInPixels().y) / static_cast<float>(points.y);
}

int SDLRenderer::getFrameNumber() { return frameNumber; }

SDL_Window* SDLRenderer::getSDLWindow() { return window; }

void SDLRenderer::setWindowPosition(glm::ivec2 position) {
  windowX = position.x;
  windowY = position.y;
  if (window != nullptr) SDL_SetWindowPosition(window, windowX, windowY);
}

void SDLRenderer::setWindowSize(glm::ivec2 size) {
  windowWidth = size.x;
  windowHeight = size.y;
  if (window != nullptr) SDL_SetWindowSize(window, windowWidth, windowHeight);
}

void SDLRenderer::setWindowTitle(std::string title) {
  windowTitle = std::move(title);
  if (window != nullptr) SDL_SetWindowTitle(window, windowTitle.c_str());
}

// ---------------------------------------------------------------------------
// Held keys and hot keys

bool SDLRenderer::isKeyPressed(SDL_Keycode keyCode) {
  return std::find(keysPressed.begin(), keysPressed.end(), keyCode) != keysPressed.end();
}

bool SDLRenderer::isAnyKeyPressed() { return !keysPressed.empty(); }

void SDLRenderer::addKeyPressed(SDL_Keycode keyCode) {
  if (!isKeyPressed(keyCode)) keysPressed.push_back(keyCode);
}

void SDLRenderer::removeKeyPressed(SDL_Keycode keyCode) {
  keysPressed.erase(std::remove(keysPressed.begin(), keysPressed.end(), keyCode), keysPressed.end());
}

bool SDLRenderer::isHotKeyComboPanning() {
  bool ctrl = isKeyPressed(SDLK_LCTRL) || isKeyPressed(SDLK_RCTRL);
  bool arrow = isKeyPressed(SDLK_UP) || isKeyPressed(SDLK_DOWN) || isKeyPressed(SDLK_LEFT) ||
               isKeyPressed(SDLK_RIGHT);
  return ctrl && arrow;
}

// Key combinations that reach the application even while an ImGui window
// has the keyboard.
bool SDLRenderer::isHotKeyCombo(const SDL_Event& event) {
  bool keyEvent = isKeyEvent(event);
  SDL_Keycode key = keyEvent ? event.key.keysym.sym : 0;
  if (keyEvent && ((key >= SDLK_F1 && key <= SDLK_F12) || key == SDLK_ESCAPE)) return true;
  if ((isKeyPressed(SDLK_LSHIFT) || isKeyPressed(SDLK_RSHIFT)) && keyEvent && key == SDLK_BACKSPACE) return true;
  if ((isKeyPressed(SDLK_LCTRL) || isKeyPressed(SDLK_RCTRL)) &&
      (isKeyPressed(SDLK_MINUS) || isKeyPressed(SDLK_EQUALS))) {
    return true;
  }
  return isHotKeyComboPanning();
}

// Ctrl with the arrows pans the view: ImGui's keyboard navigation is
// switched off while the combination is held.
void SDLRenderer::updateKeyboardNavigation() {
  if (ImGui::GetCurrentContext() == nullptr) return;
  ImGuiIO& io = ImGui::GetIO();
  if (isHotKeyComboPanning()) {
    if ((io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard) != 0) {
      io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
      navigationSuspended = true;
    }
  } else if (navigationSuspended) {
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    navigationSuspended = false;
  }
}

std::string HotKeyName(SDL_Keycode keyCode) {
  if (keyCode >= SDLK_F1 && keyCode <= SDLK_F12) return "(F" + std::to_string(keyCode - SDLK_F1 + 1) + ")";
  switch (keyCode) {
    case SDLK_BACKSPACE: return "(BACKSPACE)";
    case SDLK_ESCAPE: return "(ESCAPE)";
    case SDLK_RIGHT: return "(RIGHT)";
    case SDLK_LEFT: return "(LEFT)";
    case SDLK_DOWN: return "(DOWN)";
    case SDLK_UP: return "(UP)";
    case SDLK_LCTRL: return "(LCTRL)";
    case SDLK_LSHIFT: return "(LSHIFT)";
    case SDLK_RCTRL: return "(RCTRL)";
    case SDLK_RSHIFT: return "(RSHIFT)";
    default: return "";
  }
}

// ---------------------------------------------------------------------------
// Cursors

void SDLRenderer::Begin(Cursor kind) {
  if (cursor != nullptr) {
    if (cursorKind != Cursor::Arrow) LOG_ERROR("Last mouse cursor not freed in SDLRenderer::Begin");
    SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  SDL_SystemCursor systemCursor;
  switch (kind) {
    case Cursor::Arrow: systemCursor = SDL_SYSTEM_CURSOR_ARROW; break;
    case Cursor::Wait: systemCursor = SDL_SYSTEM_CURSOR_WAIT; break;
    case Cursor::Hand: systemCursor = SDL_SYSTEM_CURSOR_HAND; break;
    case Cursor::SizeAll: systemCursor = SDL_SYSTEM_CURSOR_SIZEALL; break;
    default:
      LOG_ERROR("Invalid mouse cursor passed to SDLRenderer::Begin");
      return;
  }
  cursor = SDL_CreateSystemCursor(systemCursor);
  SDL_SetCursor(cursor);
  cursorKind = kind;
}

void SDLRenderer::End(Cursor kind) {
  if (cursorKind != Cursor::Arrow && cursorKind != kind) {
    LOG_ERROR("Ending cursor not same as starting cursor in SDLRenderer");
  }
  SetArrowCursor();
}

void SDLRenderer::SetArrowCursor() {
  if (cursor != nullptr) SDL_FreeCursor(cursor);
  cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_SetCursor(cursor);
  cursorKind = Cursor::Arrow;
}

// ---------------------------------------------------------------------------
// Frame capture

void SDLRenderer::captureFrame(RenderPass& renderPass, bool readFromScreen) {
  glm::vec2 size = renderPass.frameSize();
  glm::ivec2 dimensions(static_cast<int>(size.x), static_cast<int>(size.y));
  m_imageDimensions.push_back(dimensions);
  m_image.push_back(renderPass.readRawPixels(0, 0, dimensions.x, dimensions.y, readFromScreen));
}

int SDLRenderer::numCapturedImages() { return static_cast<int>(m_image.size()); }

namespace {
void appendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(context);
  const auto* begin = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}
}  // namespace

void SDLRenderer::writeCapturedImages(const std::string& prefix) {
  if (writingImages) return;
  writingImages = true;
  // The images are kept bottom row first, as OpenGL reads them.
  stbi_flip_vertically_on_write(1);
  LOG_ASSERT(m_image.size() == m_imageDimensions.size());
  std::size_t count = m_image.size();
  if (count > 0) std::cout << "Writing images to filesystem..." << std::endl;
  for (std::size_t i = 0; i < count; i++) {
    drawFrame();  // keeps the window responsive; nothing while minimised
    std::string fileName = prefix + std::to_string(i + 1) + ".png";
    glm::ivec2 size = m_imageDimensions[i];
    std::vector<unsigned char> png;
    if (stbi_write_png_to_func(appendBytes, &png, size.x, size.y, 4, m_image[i].data(), size.x * 4) == 0) continue;
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr) continue;
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
  }
  writingImages = false;
}

}  // namespace sre
