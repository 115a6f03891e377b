/*
 * Drives the shared test window through its callbacks, event queue and frame loop, and looks at
 * what comes out: captured pictures, recordings, cursor and key state, and camera rays. Events are
 * pushed into SDL's queue and handled when a frame runs or getAndProcessEvents is called, so an
 * effect is checked after that step and not after the push. Most tests replace callbacks with
 * lambdas over local variables and depend on CallbackGuard to take them out again. Because the
 * window, the ImGui context and the queue outlive a test, whatever a test changes there must be
 * undone, and leftover events are dropped first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>
#include <stb_image.h>

#include "gl/gl_fixture.h"
#include "log_capture.h"
#include "sre/Camera.hpp"
#include "sre/RenderPass.hpp"
#include "support/sdl_events.h"
#include "test_access.h"

using sre::Color;
using sre::SDLRenderer;
using sre::TestAccess;

namespace {

// Puts the callbacks of the shared window back as they were.
class CallbackGuard {
 public:
  // Copies the five callbacks when it is made. A test creates it before assigning its own,
  // otherwise the copies would be the test's lambdas.
  explicit CallbackGuard(SDLRenderer& window)
      : window(window),
        update(window.updateCallback),
        render(window.renderCallback),
        key(window.keyCallback),
        mouse(window.mouseCallback),
        other(window.otherEventCallback) {}
  // Runs on early exits too, such as a failed ASSERT. Without it the window would keep lambdas
  // that refer to the variables of a finished test.
  ~CallbackGuard() {
    window.updateCallback = update;
    window.renderCallback = render;
    window.keyCallback = key;
    window.mouseCallback = mouse;
    window.otherEventCallback = other;
  }

 private:
  // A reference, so the window has to outlive the guard; the shared test window does.
  SDLRenderer& window;
  std::function<void(float)> update;
  std::function<void()> render;
  std::function<void(SDL_Event&)> key, mouse, other;
};

// Stamped with the id of the shared window, as a real key press would be. The scancode is left
// unknown, so what follows has to rest on the keycode.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
  return test_key_event(type, key, SDL_SCANCODE_UNKNOWN, SDL_GetWindowID(testWindow().getSDLWindow()));
}

SDL_Event mouseEvent(Uint32 type, int x, int y) {
  return test_pointer_event(type, x, y, SDL_GetWindowID(testWindow().getSDLWindow()));
}

}  // namespace

TEST(FrameCapture, ACapturedFrameIsAPngOfTheWindowWithItsPixels) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  // The counter belongs to the shared window and may already include images from elsewhere. The
  // file numbers continue from it: with 2 before, the new files are frame3 to frame5.
  int before = window.numCapturedImages();
  // The bottom half green, the top half red.
  window.renderCallback = [&] {
    clearedPass(Color(1, 0, 0, 1));
    // The area is given in fractions of the window, starting at the bottom left. The second pass
    // clears just the lower half and leaves the red of the first one above it.
    sre::RenderPass bottom = clearedPass(Color(0, 1, 0, 1), {0, 0}, {1, 0.5f});
    window.captureFrame(bottom, true);
  };
  window.drawFrame();
  window.drawFrame();
  window.drawFrame();
  // Stops further captures, should another frame be drawn before the guard restores the old
  // callback.
  window.renderCallback = [] {};
  ASSERT_EQ(window.numCapturedImages(), before + 3);
  window.writeCapturedImages("frame");
  for (int n = before + 1; n <= before + 3; n++) {
    EXPECT_TRUE(std::filesystem::exists("frame" + std::to_string(n) + ".png")) << n;
  }
  int width = 0, height = 0, channels = 0;
  // stb keeps this flag per thread, and the check of the top row below needs the file's own row
  // order, so it is switched off explicitly.
  stbi_set_flip_vertically_on_load_thread(0);
  unsigned char* image = stbi_load(("frame" + std::to_string(before + 1) + ".png").c_str(), &width, &height,
                                   &channels, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(width, kTestWindowWidth);
  EXPECT_EQ(height, kTestWindowHeight);
  // Four channels are requested from the loader, but this variable receives the number stored in
  // the file. So the check shows that the PNG itself has an alpha channel.
  EXPECT_EQ(channels, 4);
  auto pixel = [&](int x, int y) {
    // Widened before the multiplication, so that the offset is not computed in int.
    const unsigned char* p = image + 4 * (static_cast<std::size_t>(y) * width + x);
    return glm::u8vec4(p[0], p[1], p[2], p[3]);
  };
  EXPECT_EQ(pixel(0, 0), glm::u8vec4(255, 0, 0, 255));  // the picture's top row is the window's top
  EXPECT_EQ(pixel(width - 1, height - 1), glm::u8vec4(0, 255, 0, 255));
  stbi_image_free(image);
}

TEST(EventRecording, PlayingARecordingBackReplaysTheSameCallbacksFrameByFrame) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  dropPendingEvents();
  using Frames = std::map<int, std::vector<std::string>>;
  // Maps the frame number to what the callbacks received in it. Frames without events get no
  // entry, because the entry is made by the first push_back.
  Frames seen;
  int pass = 0;
  window.keyCallback = [&](SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
      seen[pass].push_back("key " + std::to_string(e.type) + " " + std::to_string(e.key.keysym.sym));
    }
  };
  window.mouseCallback = [&](SDL_Event& e) {
    int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
    seen[pass].push_back("mouse " + std::to_string(e.type) + " " + std::to_string(x));
  };
  window.otherEventCallback = [&](SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT) seen[pass].push_back(std::string("text ") + e.text.text);
  };
  std::string file = "recording.events";
  bool record = true, play = false;
  std::string error;
  ASSERT_TRUE(window.setupEventRecorder(record, play, file, error)) << error;
  window.startRecordingEvents();
  // Events are pushed from inside the loop, at chosen frames, so that the recording has quiet
  // frames between them as well as several events in one frame.
  window.updateCallback = [&](float) {
    pass++;
    if (pass == 2) {
      SDL_Event down = keyEvent(SDL_KEYDOWN, SDLK_a), up = keyEvent(SDL_KEYUP, SDLK_a);
      SDL_PushEvent(&down);
      SDL_PushEvent(&up);
    }
    if (pass == 4) {
      SDL_Event motion = mouseEvent(SDL_MOUSEMOTION, 30, 40);
      SDL_PushEvent(&motion);
    }
    if (pass == 5) {
      SDL_Event press = mouseEvent(SDL_MOUSEBUTTONDOWN, 31, 40), release = mouseEvent(SDL_MOUSEBUTTONUP, 31, 40);
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      // The quotation mark is there to show that text which could be mistaken for a delimiter
      // survives being written to the file and read back.
      std::strcpy(text.text.text, "q\"");
      SDL_PushEvent(&press);
      SDL_PushEvent(&release);
      SDL_PushEvent(&text);
    }
    // The loop runs four frames beyond the last push, because events that wait for a frame of
    // their own need time to be handed out.
    if (pass == 9) window.stopEventLoop();  // also writes the recording
  };
  window.startEventLoop();
  EXPECT_FALSE(window.recordingEvents());
  ASSERT_TRUE(std::filesystem::exists(file));
  // A copy, as the same callbacks fill seen again during the playback.
  Frames recorded = seen;
  // The key's press, its release (a tap between two frames is released in
  // the frame after its press), the motion, the click's press, and its
  // release and what follows it each a frame later.
  ASSERT_EQ(recorded.size(), 6u);

  seen.clear();
  pass = 0;
  record = false;
  play = true;
  ASSERT_TRUE(window.setupEventRecorder(record, play, file, error)) << error;
  window.startPlayingEvents();
  window.updateCallback = [&](float) {
    pass++;
    // The limit of 200 frames ends the loop even if the playback does not finish, so that the test
    // fails instead of hanging.
    if (!window.playingEvents() || pass > 200) window.stopEventLoop();
  };
  window.startEventLoop();
  EXPECT_FALSE(window.playingEvents());
  EXPECT_FALSE(window.playingEventsAborted());

  // The playback starts with the file's first line, the pointer at (100, 100).
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.begin()->second, std::vector<std::string>{"mouse 1024 100"});
  // The pointer's starting position is written by the recorder and was not seen while recording,
  // so it has to go before the two runs are compared.
  seen.erase(seen.begin());
  // The frame numbers are dropped and the grouping is kept. Playback may begin at another frame
  // than the recording did, but events that shared a frame must share one again, in the same
  // order.
  std::vector<std::vector<std::string>> expected, replayed;
  for (auto& frame : recorded) expected.push_back(frame.second);
  for (auto& frame : seen) replayed.push_back(frame.second);
  EXPECT_EQ(replayed, expected);
}

// A value typed into a text field and a button clicked at once after it,
// faster than frames come (a loaded machine): the keys reach the field a
// frame each and the click comes after them, where its events say.  The
// user interface takes the pointer from the events handed out to it, not
// from the live pointer, which runs ahead of events that wait for their
// frames (here it stays in a corner: pushed events do not move it).
TEST(Pointer, AClickQueuedBehindTypedKeysActsAfterThemWhereItsEventsSay) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  dropPendingEvents();
  // Far from the field and the button, so a click judged by the live pointer would miss both.
  SDL_WarpMouseInWindow(window.getSDLWindow(), kTestWindowWidth - 2, kTestWindowHeight - 2);
  char text[16] = "";
  int clicks = 0;
  std::string textWhenClicked;
  ImVec2 field, button;  // centres
  // The form is drawn here, and its positions are noted on each frame from the rectangles ImGui
  // reports, so the test needs no fixed coordinates.
  window.renderCallback = [&] {
    sre::RenderPass pass = sre::RenderPass::create().withClearColor(true, Color(0, 0, 0, 1)).build();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kTestWindowWidth, kTestWindowHeight));
    ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::InputText("##value", text, sizeof text);
    field = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                   (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    if (ImGui::Button("OK")) {
      clicks++;
      // Copied at the moment of the click; reading the field after the loop could hide a click
      // that came too early.
      textWhenClicked = text;
    }
    button = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                    (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    ImGui::End();
    pass.finish();
  };
  // The centres are unknown until the form has been drawn, and a few frames let the layout settle
  // before they are used. The assertion that follows would fail if they were both still zero.
  for (int i = 0; i < 5; i++) TestAccess::frame(window, 0.0f);
  ASSERT_GT(button.y, field.y);

  std::vector<SDL_Event> events;
  auto clickAt = [&](ImVec2 at) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    events.push_back(mouseEvent(SDL_MOUSEMOTION, x, y));
    events.push_back(mouseEvent(SDL_MOUSEBUTTONDOWN, x, y));
    events.push_back(mouseEvent(SDL_MOUSEBUTTONUP, x, y));
  };
  clickAt(field);
  for (const char* typed : {"-", "1"}) {
    // SDL's keycodes for printable characters equal their character codes, so '-' and '1' can be
    // converted directly.
    const SDL_Keycode key = static_cast<SDL_Keycode>(typed[0]);
    events.push_back(keyEvent(SDL_KEYDOWN, key));
    SDL_Event input{};
    input.type = SDL_TEXTINPUT;
    input.text.windowID = SDL_GetWindowID(window.getSDLWindow());
    std::strcpy(input.text.text, typed);
    events.push_back(input);
    events.push_back(keyEvent(SDL_KEYUP, key));
  }
  clickAt(button);
  // Twelve events enter the queue before a single frame runs: three for the first click, three for
  // each of the two characters, three for the second click.
  for (SDL_Event& e : events) SDL_PushEvent(&e);
  // The loop ends with the first click, and the limit of 40 frames is well above the twelve events
  // even if they take a frame each.
  for (int i = 0; i < 40 && clicks == 0; i++) TestAccess::frame(window, 0.0f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(textWhenClicked, "-1");
  // The releases were delivered as well, so no typed key is left marked as held for later tests.
  EXPECT_FALSE(window.isAnyKeyPressed());
}

TEST(HotKeys, OnlyHotKeyCombinationsPassWhileImGuiHasTheKeyboard) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  dropPendingEvents();
  std::vector<SDL_Keycode> delivered;
  window.keyCallback = [&](SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) delivered.push_back(e.key.keysym.sym);
  };
  ImGuiIO& io = ImGui::GetIO();
  // Set by hand to imitate a focused text field. ImGui works this flag out again when a frame
  // begins, so the test handles events without drawing one.
  io.WantCaptureKeyboard = true;
  auto press = [&](std::vector<SDL_Event> events) {
    for (SDL_Event& e : events) SDL_PushEvent(&e);
    window.getAndProcessEvents();
  };
  press({keyEvent(SDL_KEYDOWN, SDLK_EQUALS), keyEvent(SDL_KEYUP, SDLK_EQUALS)});
  EXPECT_TRUE(delivered.empty());
  // Ctrl is held when the second key arrives, which makes it a combination. The Ctrl press itself
  // is not delivered, hence the single entry expected.
  press({keyEvent(SDL_KEYDOWN, SDLK_LCTRL), keyEvent(SDL_KEYDOWN, SDLK_EQUALS)});
  EXPECT_EQ(delivered, std::vector<SDL_Keycode>{SDLK_EQUALS});
  // Releases what the previous step left held; a Ctrl still down would turn the plain Backspace
  // below into a combination.
  press({keyEvent(SDL_KEYUP, SDLK_EQUALS), keyEvent(SDL_KEYUP, SDLK_LCTRL)});
  delivered.clear();
  press({keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), keyEvent(SDL_KEYUP, SDLK_BACKSPACE)});
  // A function key passes without a modifier. Backspace alone was held back just before, and goes
  // through once Shift is down.
  press({keyEvent(SDL_KEYDOWN, SDLK_F8), keyEvent(SDL_KEYUP, SDLK_F8)});
  press({keyEvent(SDL_KEYDOWN, SDLK_LSHIFT), keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE)});
  EXPECT_EQ(delivered, (std::vector<SDL_Keycode>{SDLK_F8, SDLK_BACKSPACE}));
  press({keyEvent(SDL_KEYUP, SDLK_BACKSPACE), keyEvent(SDL_KEYUP, SDLK_LSHIFT)});

  // Ctrl with an arrow pans: ImGui's keyboard navigation is off meanwhile.
  press({keyEvent(SDL_KEYDOWN, SDLK_RCTRL), keyEvent(SDL_KEYDOWN, SDLK_LEFT)});
  EXPECT_EQ(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);
  EXPECT_TRUE(TestAccess::navigationSuspended(window));
  press({keyEvent(SDL_KEYUP, SDLK_LEFT)});
  // The navigation flag is checked after both keys are up, so it must return by the time the
  // combination is over. Leaving it off would change the ImGui context the other tests share.
  press({keyEvent(SDL_KEYUP, SDLK_RCTRL)});
  EXPECT_NE(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);
  EXPECT_FALSE(window.isAnyKeyPressed());
  io.WantCaptureKeyboard = false;
}

TEST(Cursors, BracketsThatDoNotMatchAreReported) {
  SDLRenderer& window = testWindow();
  LogCapture log;
  window.Begin(sre::Cursor::Wait);
  // The second Begin without an End is reported, yet the single End that follows is enough to
  // return to a state where a new Begin is quiet.
  window.Begin(sre::Cursor::Wait);
  EXPECT_EQ(log.count(sre::LogType::Error, "Last mouse cursor not freed in SDLRenderer::Begin"), 1);
  window.End(sre::Cursor::Wait);
  window.Begin(sre::Cursor::SizeAll);
  window.End(sre::Cursor::Hand);
  EXPECT_EQ(log.count(sre::LogType::Error, "Ending cursor not same as starting cursor in SDLRenderer"), 1);
  window.Begin(sre::Cursor::Hand);  // the arrow was restored: nothing to report
  window.End(sre::Cursor::Hand);
  // The total proves that the correctly paired calls were silent: one error for the repeated Begin
  // and one for the End with a different cursor.
  EXPECT_EQ(log.countOf(sre::LogType::Error), 2);
}

// The callback runs at changing depth. Pass 1 is in the main loop and opens the nested one; pass 2
// runs inside that, where another request is refused and returns; pass 3 stops both. Only then
// does the call made in pass 1 return, so three passes are counted.
TEST(EventLoop, OneNestedLoopRunsInsideTheMainLoop) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  LogCapture log;
  window.startEventSubLoop();  // no main loop: returns at once
  int passes = 0;
  window.renderCallback = [&] {
    passes++;
    if (passes == 1) window.startEventSubLoop();  // returns when the loops stop
    if (passes == 2) window.startEventSubLoop();  // a second level is refused
    if (passes == 3) window.stopEventLoop();       // ends the nested loop and the main loop
  };
  window.startEventLoop();
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(log.count(sre::LogType::Info, "Multiple simultaneous render sub-loops attempted"), 1);
}

TEST(EventLoop, MinimalRenderingSettlesSixFramesAfterActivityThenIdles) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  dropPendingEvents();
  int rendered = 0;
  window.renderCallback = [&] { rendered++; };
  window.SetMinimalRendering(true);
  // Marks the current frame as the last active one, which gives the count a known start whatever
  // ran before. Twelve frames are then more than enough to see the drawing stop.
  TestAccess::lastActiveFrame(window) = window.getFrameNumber();
  for (int i = 0; i < 12; i++) TestAccess::frame(window, 0.0f);
  EXPECT_EQ(rendered, 7);  // the active frame and the six after it

  rendered = 0;
  // The key is put straight into the pressed set with no event behind it, so it has to be cleared
  // by hand below.
  TestAccess::keysPressed(window) = {SDLK_a};  // a held key keeps every frame drawn
  for (int i = 0; i < 12; i++) TestAccess::frame(window, 0.0f);
  EXPECT_EQ(rendered, 12);
  TestAccess::keysPressed(window).clear();
  window.SetMinimalRendering(false);

  rendered = 0;
  // A minimised window draws nothing by either route, the direct drawFrame or a frame of the loop,
  // and this holds with minimal rendering already off.
  TestAccess::minimized(window) = true;
  window.drawFrame();
  TestAccess::frame(window, 0.0f);
  EXPECT_EQ(rendered, 0);
  TestAccess::minimized(window) = false;
}

TEST(Camera, ARayThroughTheCentreOfTheWindow) {
  std::shared_ptr<sre::FPS_Camera> camera = sre::FPS_Camera::create()
                                                .withPosition({0, 0, 4})
                                                .withDirection({0, 0, -1})
                                                .withUpDirection({0, 1, 0})
                                                .withWorldUpDirection({0, 1, 0})
                                                .withWorldHalfHeight(1)
                                                .build();
  std::array<glm::vec3, 2> ray = camera->screenPointToRay({kTestWindowWidth / 2.0f, kTestWindowHeight / 2.0f});
  EXPECT_NEAR(ray[0].x, 0.0f, 1e-5f);
  EXPECT_NEAR(ray[0].y, 0.0f, 1e-5f);
  // The ray starts in front of the camera, not at it: the camera stands at z = 4 and looks along
  // -z, so 3.9 is 0.1 along the view.
  EXPECT_NEAR(ray[0].z, 3.9f, 1e-5f);
  EXPECT_NEAR(ray[1].z, -1.0f, 1e-6f);
  // A corner of the window: the orthographic ray starts at the edge of the
  // visible world, (aspect × half-height, half-height).
  ray = camera->screenPointToRay({static_cast<float>(kTestWindowWidth), static_cast<float>(kTestWindowHeight)});
  EXPECT_NEAR(ray[0].x, static_cast<float>(kTestWindowWidth) / kTestWindowHeight, 1e-5f);
  EXPECT_NEAR(ray[0].y, 1.0f, 1e-5f);
}

// Writes a layout, records and stops at once, then takes the file apart by hand. The file has to
// carry the layout text so that a playback can start from the same window placement.
TEST(EventRecording, TheLayoutFileTravelsWithTheRecording) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  dropPendingEvents();
  ImGuiIO& io = ImGui::GetIO();
  { std::ofstream("layout.ini") << "[Window][Debug##Default]\nPos=7,9\nSize=50,60\nCollapsed=0\n\n"; }
  // ImGui keeps the pointer and not a copy, so the name must stay valid while it is set; a string
  // literal does. It is reset to null below, after which ImGui neither loads nor saves a layout
  // file.
  io.IniFilename = "layout.ini";
  std::string file = "with_layout.events";
  bool record = true, play = false;
  std::string error;
  ASSERT_TRUE(window.startEventRecorder(record, play, file, error)) << error;
  ASSERT_TRUE(window.stopRecordingEvents(&error)) << error;
  io.IniFilename = nullptr;
  std::ifstream written(file);
  std::string line;
  std::getline(written, line);
  std::getline(written, line);
  std::getline(written, line);
  EXPECT_EQ(line, "# imgui.ini size:");
  std::getline(written, line);
  // The size in bytes stands on a line of its own, because the layout has line breaks and lines of
  // any form, so its end cannot be found by looking for a marker.
  std::size_t size = std::stoul(line);
  std::getline(written, line);
  EXPECT_EQ(line, "# imgui.ini file:");
  std::string layout(size, '\0');
  written.read(layout.data(), static_cast<std::streamsize>(size));
  EXPECT_NE(layout.find("Pos=7,9"), std::string::npos) << layout;
  // Reading resumes right after the counted bytes. The heading matches only if the size was exact:
  // one byte too many or too few would shift this line.
  std::getline(written, line);
  EXPECT_EQ(line, "# Recorded SDL events:");

  record = false;
  play = true;
  ASSERT_TRUE(window.startEventRecorder(record, play, file, error)) << error;
  EXPECT_TRUE(window.playingEvents());
  TestAccess::frame(window, 0.0f);  // the first motion, and the end of the file
  EXPECT_FALSE(window.playingEvents());
}

TEST(EventRecording, TakingTheMouseAbortsPlaybackAndReleasesHeldKeys) {
  SDLRenderer& window = testWindow();
  CallbackGuard guard(window);
  dropPendingEvents();
  std::vector<std::string> keys;
  // Notes the direction of a key event and not which key it was; the script and the pressed state
  // tell that.
  window.keyCallback = [&](SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) keys.push_back(e.type == SDL_KEYDOWN ? "down" : "up");
  };
  {
    // The inner scope closes the file before the recorder opens it. The layout size of 0 in the
    // heading means that no layout text follows, and the lines after it are the events.
    std::ofstream file("abort.events");
    file << "# No imgui.ini file loaded, using default window placement -- imgui.ini size:\n0\n#\n"
            "0 1024 0 2 0 0 100 100 0 0 #motion (released)\n"
            "3 768 0 2 1 0 0 0 4 97 0 #key pressed 'a' \n"
            "8 768 0 2 1 0 0 0 5 98 0 #key pressed 'b' \n"
            "20 769 0 2 0 0 0 0 4 97 0 #key released 'a' \n"
            "21 769 0 2 0 0 0 0 5 98 0 #key released 'b' \n"
            "30 769 0 2 0 0 0 0 4 97 0 #key released 'a' \n";
  }
  bool record = false, play = true;
  std::string error;
  ASSERT_TRUE(window.startEventRecorder(record, play, "abort.events", error)) << error;
  TestAccess::frame(window, 0.0f);  // the motion
  TestAccess::frame(window, 0.0f);  // 'a' goes down
  EXPECT_TRUE(window.isKeyPressed(SDLK_a));
  int x = 0;
  for (int move = 0; move < 4; move++) {  // the user's pointer jumps 20 points each time
    // The positions are 20, 40, 60 and 80, and the four motions wait in the queue together. So the
    // single frame below sees the whole movement, and the playback stops before 'b' is pressed.
    SDL_Event motion = mouseEvent(SDL_MOUSEMOTION, x += 20, 10);
    SDL_PushEvent(&motion);
  }
  TestAccess::frame(window, 0.0f);
  EXPECT_TRUE(window.playingEventsAborted());
  EXPECT_FALSE(window.isAnyKeyPressed());
  // The release of 'a' comes from the abort and not from the script, whose release lines are not
  // reached. Without it the key would stay held after the playback.
  EXPECT_EQ(keys, (std::vector<std::string>{"down", "up"}));  // 'b' never went down; only 'a' came up
  TestAccess::frame(window, 0.0f);
  // The abort is flagged in the frame that sees the movement, and by the following frame the
  // playback has ended.
  EXPECT_FALSE(window.playingEvents());
}
