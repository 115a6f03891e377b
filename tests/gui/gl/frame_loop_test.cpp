// The program's own event loop with minimal rendering and no input at all:
// what the view has queued is carried out, and the boxes it owes are shown
// and taken down, without a pointer move.  The only event of a run is a
// timer's, which ends a run that went idle with its work unfinished.
// And the events of one frame: keys tapped between two frames still act,
// and keys held back for the frames keep their order when a busy box opens.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gl/view_fixture.h"
#include "gui/SolveGridPlot.h"
#include "gui/model/ArrayContainer.h"

using aem::GraphicsWindow;

namespace {

// Whether the last drawn frame drew the window (or box) of this title.
bool DrawnInLastFrame(const char* title) {
  const ImGuiWindow* window = ImGui::FindWindowByName(title);
  return window != nullptr && window->Active;
}

Uint32 PushTimeout(Uint32, void*) {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
  return 0;
}

// Runs the program's event loop: its first frame (drawn for the click
// that started the work) calls `start`, as a button or the file browser
// does while the frame is drawn; then the loop runs without any input
// until `done` holds after a drawn frame (true), or until the timer's
// event comes after `milliseconds` (false).
bool RunLoopUntil(const std::function<void()>& start, const std::function<bool()>& done, Uint32 milliseconds) {
  sre::SDLRenderer& renderer = View().Renderer();
  bool started = false, reached = false, timedOut = false;
  const auto otherEvents = renderer.otherEventCallback;
  renderer.otherEventCallback = [&](SDL_Event& event) {
    if (event.type != SDL_USEREVENT || reached) return;
    timedOut = true;
    renderer.stopEventLoop();
  };
  View().afterFrame = [&] {
    if (!started) {
      started = true;
      start();
      return;
    }
    if (reached || timedOut || !done()) return;
    reached = true;
    renderer.stopEventLoop();
  };
  const SDL_TimerID timer = SDL_AddTimer(milliseconds, PushTimeout, nullptr);
  renderer.SetAppUpdated(true);
  View().StartEventLoop();
  SDL_RemoveTimer(timer);
  View().afterFrame = nullptr;
  renderer.otherEventCallback = otherEvents;
  return reached;
}

constexpr Uint32 kTimeout = 20000;

}  // namespace

TEST(FrameLoop, ASolveWhoseQueuedWorkEndsWithoutInputFinishesAndTakesTheBusyBoxDown) {
  // A model solved once, then given a second head line-sink over its
  // first: the next solve fails at once, without the progress dots that
  // keep the window alive, and leaves the core at its prompt.
  std::ofstream("river_twice.dat") << "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
                                      "LINESINK\nHEAD\n0 -100 0 100 15\nRETU\nWIND -500 -1000 1500 1000\nSOLV\n"
                                      "LINESINK\nHEAD\n0 -100 0 100 15\nRETU\n";
  Frames(2);  // the start-up frame, with its start-up file, lies behind
  View().Console().RunLine((std::filesystem::current_path() / "river_twice.dat").string());
  DismissMessages();
  aem::dialog_values = aem::DialogValues{};
  aem::program_settings.autoGridAfterSolve = true;
  // The Solve button: the solve and its grid run as two queued lines under
  // the busy box; the solve leaves the core at its prompt, in a wait that
  // the console (which does not have the keyboard) gives up at its next
  // drawn frame, and the failure is reported in a box.
  const bool finished = RunLoopUntil(
      [] { aem::RunSolve(); },
      [] {
        return !View().BatchRunning() && !View().IsCalculating() && !View().Console().CoreRunning() &&
               !DrawnInLastFrame("Please Wait") && DrawnInLastFrame("Error");
      },
      kTimeout);
  EXPECT_TRUE(finished) << "queue running " << View().BatchRunning() << ", busy box " << View().IsCalculating()
                        << ", console waiting " << View().Console().WaitingForLine() << ", boxes "
                        << View().QueuedMessageCount();
  DismissMessages();
  if (View().InResultsMode()) View().PerformKeyAction(aem::KeyAction::input_tools);
  View().NewModel();  // the line-sinks would spoil the solves that follow
}

TEST(FrameLoop, TheBoxOwedAfterABasemapThatFailsShowsWithoutInputAndTheLoadingBoxGoes) {
  // An image without its world file: "Loading Basemap..." shows, then the
  // load is refused in an "Error" box that waits for the user.
  std::vector<unsigned char> pixels(8 * 8 * 4, 200);
  ASSERT_NE(stbi_write_png("lonely.png", 8, 8, 4, pixels.data(), 8 * 4), 0);
  std::filesystem::remove("lonely.pgw");
  DismissMessages();
  ASSERT_EQ(View().QueuedMessageCount(), 0);
  const std::string image = (std::filesystem::current_path() / "lonely.png").string();
  const bool shown = RunLoopUntil([&] { View().ChooseFile(image, aem::TavroView::kLoadBasemap); },
                                  [] { return DrawnInLastFrame("Error") && !DrawnInLastFrame("Please Wait"); },
                                  kTimeout);
  EXPECT_TRUE(shown) << "boxes queued " << View().QueuedMessageCount() << ", front "
                     << View().FrontPopupTitle();
  EXPECT_EQ(View().QueuedMessageCount(), 1);
  EXPECT_NE(View().FrontPopupText().find("lonely.pgw"), std::string::npos) << View().FrontPopupText();
  DismissMessages();
}

namespace {

// Events as the rules of a frame's events read them: a bare event of a
// type, and a key's press or release.
SDL_Event EventOfType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode key) { return test_key_event(type, key, scancode); }

void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode key) {
  SDL_Event event = KeyEvent(type, scancode, key);
  event.key.windowID = SDL_GetWindowID(View().Renderer().getSDLWindow());
  SDL_PushEvent(&event);
}

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = SDL_GetWindowID(View().Renderer().getSDLWindow());
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  SDL_PushEvent(&event);
}

// The events of one typed key, as a keyboard gives them: its press, its
// text and its release; Enter has no text.
void PushTypedKey(char c) {
  SDL_Scancode scancode = SDL_SCANCODE_SPACE;
  SDL_Keycode key = SDLK_SPACE;
  if (c >= 'a' && c <= 'z') {
    scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    key = c;
  } else if (c >= '1' && c <= '9') {
    scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
    key = c;
  } else if (c == '0' || c == '-' || c == '.' || c == '[' || c == ']') {
    scancode = c == '0'   ? SDL_SCANCODE_0
               : c == '-' ? SDL_SCANCODE_MINUS
               : c == '.' ? SDL_SCANCODE_PERIOD
               : c == '[' ? SDL_SCANCODE_LEFTBRACKET
                          : SDL_SCANCODE_RIGHTBRACKET;
    key = c;
  } else if (c == '*') {
    scancode = SDL_SCANCODE_KP_MULTIPLY;
    key = SDLK_KP_MULTIPLY;
  } else if (c == '\n') {
    scancode = SDL_SCANCODE_RETURN;
    key = SDLK_RETURN;
  }
  PushKey(SDL_KEYDOWN, scancode, key);
  if (c != '\n') PushText(std::string(1, c).c_str());
  PushKey(SDL_KEYUP, scancode, key);
}

void PushTypedLine(const std::string& line) {
  for (char c : line) PushTypedKey(c);
  PushTypedKey('\n');
}

// Gives the console's input field the keyboard, as a click into the
// console does.
void FocusConsole() {
  SDL_Window* window = View().Renderer().getSDLWindow();
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  DismissMessages();
  if (!View().ConsoleShown()) {  // F5 shows it
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F5, SDLK_F5);
    Frames(1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F5, SDLK_F5);
    Frames(2);
  }
  ImGui::SetWindowFocus("Command Console");
  Frames(3);
}

// The position of the first history line that starts with `text`, from
// `from` on; the history's size when there is none.
std::size_t HistoryLine(const std::string& text, std::size_t from) {
  const std::vector<std::string>& lines = View().Console().Lines();
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind(text, 0) == 0) return i;
  return lines.size();
}

}  // namespace

// Keys pressed and released between two frames (a short tap, or one made
// while a long frame was drawn) still act in the console's input field:
// Backspace takes the last character, and Enter sends the line.
TEST(FrameLoop, KeysTappedBetweenTwoFramesActInTheConsole) {
  aem::CommandConsole& console = View().Console();
  FocusConsole();
  ASSERT_TRUE(console.HasFocus());
  PushText("* a tap of Enterx");
  Frames(2);
  for (const auto& [scancode, key] : {std::pair{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}, std::pair{SDL_SCANCODE_RETURN, SDLK_RETURN}}) {
    PushKey(SDL_KEYDOWN, scancode, key);
    PushKey(SDL_KEYUP, scancode, key);
    Frames(4);
  }
  const std::vector<std::string>& lines = console.Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("* a tap of Enter") == 0 && line.find("Enterx") == std::string::npos; }),
            lines.end());
}

// Which events of a frame wait for the next one: from the release of a key
// pressed in the same frame on, and whatever follows the press or the
// release of a mouse button; a key's release alone, or a press alone,
// waits for nothing.
TEST(FrameLoop, TheReleaseOfAKeyPressedInTheSameFrameAndWhatFollowsAClickWait) {
  const SDL_Event text = EventOfType(SDL_TEXTINPUT), press = EventOfType(SDL_MOUSEBUTTONDOWN),
                  release = EventOfType(SDL_MOUSEBUTTONUP), motion = EventOfType(SDL_MOUSEMOTION);
  const SDL_Event aDown = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), aUp = KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a),
                  bDown = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b), bUp = KeyEvent(SDL_KEYUP, SDL_SCANCODE_B, SDLK_b);
  const struct {
    std::vector<SDL_Event> events;
    std::size_t cut;
  } cases[] = {
      {{}, 0},
      {{aDown, text}, 2},
      {{aUp, bDown, text}, 3},
      {{aDown, text, aUp, bDown}, 2},
      {{aDown, bDown, bUp, aUp}, 2},
      {{bUp, aDown, text, bDown, aUp}, 4},
      {{motion, press, release, aDown, text, aUp}, 2},  // the click's press alone
      {{release, aDown, text}, 1},
      {{motion, aDown, text, press}, 4},
      {{aDown, text, aUp, press}, 2},                   // the key's release first
      {{motion, motion}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(sre::detail::eventsOfOneFrame(c.events), c.cut);
}

// A click into the console's input field and a line typed at once after it,
// before the next frame (a quick hand, or a long frame on a loaded
// machine): the click makes the field active in its frame, and every key
// of the line reaches the field.
TEST(FrameLoop, ALineTypedRightAfterAClickIntoTheConsoleReachesItWhole) {
  FocusConsole();
  SDL_Window* window = View().Renderer().getSDLWindow();
  // The console within the window; folded and unfolded, and the keyboard
  // given to no window: the lines typed into it before are over, and its
  // field is not active.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  ImGui::SetWindowPos("Command Console", ImVec2(0.0f, 24.0f));
  ImGui::SetWindowSize("Command Console", ImVec2(static_cast<float>(width), static_cast<float>(height - 30)));
  ImGui::SetWindowCollapsed("Command Console", true);
  Frames(2);
  ImGui::SetWindowCollapsed("Command Console", false);
  ImGui::SetWindowFocus(nullptr);
  Frames(3);
  ImGuiWindow* console = ImGui::FindWindowByName("Command Console");
  ASSERT_NE(console, nullptr);
  ASSERT_FALSE(View().Console().HasFocus());
  // The input field, found by hovering the console's bottom rows.
  const ImGuiID field = console->GetID("##input");
  const int x = static_cast<int>((console->Rect().Min.x + console->Rect().Max.x) / 2);
  int y = static_cast<int>(console->Rect().Max.y) - 2;
  for (; y > console->Rect().Min.y; y -= 3) {
    SDL_WarpMouseInWindow(window, x, y);
    Frames(1);
    if (ImGui::GetCurrentContext()->HoveredId == field) break;
  }
  ASSERT_EQ(ImGui::GetCurrentContext()->HoveredId, field);
  const std::size_t mark = View().Console().Lines().size();
  SDL_Event click = LeftButtonEvent(SDL_MOUSEBUTTONDOWN, x, y), release = LeftButtonEvent(SDL_MOUSEBUTTONUP, x, y);
  SDL_PushEvent(&click);
  SDL_PushEvent(&release);
  PushTypedLine("* clicked and typed");
  std::size_t lines = View().Console().Lines().size();
  for (int frame = 0; frame < 100 && lines == mark; ++frame) {
    Frames(1);
    lines = View().Console().Lines().size();
  }
  std::string history;
  for (std::size_t i = mark; i < lines; ++i) history += View().Console().Lines()[i] + "\n";
  EXPECT_LT(HistoryLine("* clicked and typed", mark), lines) << history;
  EXPECT_EQ(history.find("+++"), std::string::npos) << history;
}

// Two lines typed faster than frames come (a loaded machine): the first
// frame takes the first key of the first line and holds the rest for the
// frames after it.  Then a busy box opens, which lets the keys that are
// still down come up before it shows, while the second line is already
// queued.  Each line still reaches the console whole and in its order: the
// keys held for the frames come before the newer ones, and the second
// line waits for the frames too.
TEST(FrameLoop, LinesTypedBeforeABusyBoxOpensKeepTheirOrderAndTheirKeys) {
  FocusConsole();
  ASSERT_TRUE(View().Console().HasFocus());
  const std::size_t mark = View().Console().Lines().size();
  PushTypedLine("* first line");
  Frames(1);
  ASSERT_TRUE(View().Renderer().isAnyKeyPressed());  // the first key, its release held
  PushTypedLine("* second line");
  std::string message;
  EXPECT_TRUE(View().Renderer().processKeyPressedAndMouseDownEvents(&message)) << message;
  EXPECT_FALSE(View().Renderer().isAnyKeyPressed());
  // The frames take a key each: the 26 keys left of the two lines, and the
  // core takes each line in the frame after its Enter.
  std::size_t lines = View().Console().Lines().size();
  for (int frame = 0; frame < 80 && HistoryLine("* second line", mark) == lines; ++frame) {
    Frames(1);
    lines = View().Console().Lines().size();
  }
  const std::size_t first = HistoryLine("* first line", mark);
  const std::size_t second = HistoryLine("* second line", mark);
  std::string history;
  for (std::size_t i = mark; i < View().Console().Lines().size(); ++i) history += View().Console().Lines()[i] + "\n";
  EXPECT_LT(first, View().Console().Lines().size()) << history;
  EXPECT_LT(second, View().Console().Lines().size()) << history;
  EXPECT_LT(first, second) << history;
  EXPECT_EQ(history.find("+++"), std::string::npos) << history;
}

// How many events the busy box takes before it shows: those up to the
// release of the last key or button held, none when that release has not
// come; the rest wait for the frames.
TEST(FrameLoop, TheBusyBoxTakesTheEventsUpToTheLastReleaseOfWhatIsHeld) {
  const SDL_Event text = EventOfType(SDL_TEXTINPUT);
  const SDL_Event aDown = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), aUp = KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a),
                  bDown = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b), bUp = KeyEvent(SDL_KEYUP, SDL_SCANCODE_B, SDLK_b),
                  enterUp = KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN),
                  press = EventOfType(SDL_MOUSEBUTTONDOWN), release = EventOfType(SDL_MOUSEBUTTONUP);
  const struct {
    std::vector<SDL_Event> events;
    std::vector<SDL_Keycode> held;
    bool buttonHeld;
    std::size_t taken;
  } cases[] = {
      {{aDown, text, aUp}, {}, false, 0},                       // nothing held
      {{}, {SDLK_RETURN}, false, 0},                            // the release has not come
      {{enterUp, aDown, text, aUp}, {SDLK_RETURN}, false, 1},   // the newer key waits
      {{aDown, text, aUp, bDown}, {SDLK_RETURN}, false, 0},     // still held at the end
      {{aUp, bDown, enterUp, bUp, aDown}, {SDLK_RETURN, SDLK_a}, false, 4},
      {{enterUp, press, release}, {SDLK_RETURN}, true, 3},      // the button too
      {{release, enterUp}, {}, true, 1},
      {{text, release, aDown}, {}, true, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sre::detail::eventsUntilAllReleased(c.events, c.held, c.buttonHeld), c.taken);
}

// The lines a user types while each frame is slow (a loaded machine): every
// key of them is queued before the next frame, as a burst, while the core
// waits at its prompts, answers each line, and takes the wells the lines
// enter into its tables.  The core still reads every line whole, each once
// and in its order: its log holds them as they were typed.
TEST(FrameLoop, LinesTypedInABurstWhileTheCoreAnswersEachReachItWhole) {
  View().NewModel();
  FocusConsole();
  ASSERT_TRUE(View().Console().HasFocus());
  std::filesystem::remove("burst.log");
  const std::vector<std::string> lines = {
      "switch", "log on burst.log", "retu", "aquifer", "perm 10", "thick 20", "base 0", "ret", "well", "give",
      "100 0 50 0.2 [w1]", "300 50 20 0.2 [w2]", "ret", "linesink", "head", "800 -300 800 300 15 [river]", "ret",
      "reference", "-1000 0 20", "ret", "solve", "wind -500 -500 1000 500", "grid 120", "well", "head",
      "200 -100 18 0.2 [h1]", "ret", "solve", "switch", "log off", "retu"};
  const auto logged = [] {
    std::ifstream in("burst.log");
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);) read.push_back(line);
    return read;
  };
  const bool ended = RunLoopUntil(
      [&] {
        for (const std::string& line : lines) PushTypedLine(line);
      },
      [&] {
        const std::vector<std::string> read = logged();
        return !read.empty() && read.back() == "log off";
      },
      60000);
  EXPECT_TRUE(ended);
  // The log holds the lines read from "log on" on, with the core's
  // answers between them.
  std::vector<std::string> read = logged();
  std::vector<std::string> typed;
  for (const std::string& line : read)
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) typed.push_back(line);
  const std::vector<std::string> expected(lines.begin() + 2, lines.end() - 1);
  std::string log;
  for (const std::string& line : read) log += line + "\n";
  EXPECT_EQ(typed, expected) << log;
  EXPECT_EQ(log.find("+++"), std::string::npos) << log;
  DismissMessages();
  View().NewModel();
}

// Keys that reach the console's input field in the frame in which it loses
// the keyboard to a box that opened (the core's answer to the line before,
// say) or to a change of focus, taken in one late frame: they are the
// console's still.  Its line
// holds them, the field shows them once it has the keyboard again, and
// Enter sends the whole line.
TEST(FrameLoop, KeysOfTheFrameInWhichTheFieldLosesTheKeyboardStayOnTheLine) {
  aem::CommandConsole& console = View().Console();
  FocusConsole();
  ASSERT_TRUE(console.HasFocus());
  PushText("* before a box");
  Frames(2);
  ASSERT_EQ(console.Input(), "* before a box");
  aem::ShowMessage("A box that opens as the user types.", "Information", false, false, true, nullptr);
  Frames(1);
  PushText(" and");
  PushText(" after");
  Frames(3);
  EXPECT_EQ(console.Input(), "* before a box and after");
  DismissMessages();
  FocusConsole();
  EXPECT_EQ(console.Input(), "* before a box and after");
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Frames(4);
  EXPECT_EQ(console.Input(), "");
  EXPECT_LT(HistoryLine("* before a box and after", 0), console.Lines().size());
  // And keys of the frame in which the focus goes elsewhere.
  FocusConsole();
  ASSERT_TRUE(console.HasFocus());
  PushText("* before the focus went");
  ImGui::SetWindowFocus(nullptr);
  Frames(3);
  EXPECT_EQ(console.Input(), "* before the focus went");
  FocusConsole();
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Frames(4);
  EXPECT_EQ(console.Input(), "");
}

namespace {

// The text of the Exit question that a request to close brings, as the
// program's loop shows it (the loop then ends, which leaves the question
// unanswered: the program goes on, as after No); empty when none came.
// `during` runs in every frame before the question shows.
std::string ExitQuestion(const std::function<void()>& request, const std::function<void()>& during = {}) {
  std::string text;
  RunLoopUntil(request,
               [&] {
                 if (View().QueuedQuestionCount() > 0 && View().FrontPopupTitle().rfind("Exit Tavro", 0) == 0) {
                   text = View().FrontPopupText();
                   return true;
                 }
                 if (during) during();
                 return false;
               },
               kTimeout);
  // The question, which the ended loop left queued, answered No.
  for (int guard = 0; View().QueuedQuestionCount() > 0 && guard < 5; ++guard) {
    Frames(3);
    ClickRectangle(View().questionButtons[1]);
  }
  return text;
}

std::string WriteModelFile(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return (std::filesystem::current_path() / name).string();
}

}  // namespace

// Exit after a change warns as New does that what has not been saved is
// lost (a well added to an opened model: Yes lost it without a word);
// after the model is saved, and over the model as it was opened, it asks
// only.  The window's close button and SIGTERM ask the same question.
TEST(Exit, AfterAChangeTheQuestionWarnsOfUnsavedWorkAndAfterSaveItOnlyAsks) {
  constexpr const char* kWarning = "Are you sure you want to exit Tavro?\nWhat has not been saved is lost.";
  constexpr const char* kPlain = "Are you sure you want to exit Tavro?";
  View().NewModel();
  Frames(3);
  EXPECT_EQ(ExitQuestion([] { View().RequestExit(); }), kPlain);
  const std::string model = WriteModelFile("exit_model.dat", "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\n");
  EXPECT_TRUE(model_container->ModelIsEmpty());
  OpenModel(model, true);
  Frames(4);
  EXPECT_EQ(ExitQuestion([] { View().RequestExit(); }), kPlain);
  // A well added (the lines a user types, run as a command file).
  View().Console().RunLine(WriteModelFile("exit_well.dat", "WELL\nGIVE\n100 0 50 0.2 [added]\nRETU\n"));
  Frames(4);
  EXPECT_EQ(ExitQuestion([] { View().RequestExit(); }), kWarning);
  // The close button (the quit event that SIGTERM sends too).
  EXPECT_EQ(ExitQuestion([] {
              SDL_Event quit{};
              quit.type = SDL_QUIT;
              SDL_PushEvent(&quit);
            }),
            kWarning);
  ASSERT_TRUE(View().WriteModel((std::filesystem::current_path() / "exit_saved.dat").string(), false));
  Frames(2);
  EXPECT_EQ(ExitQuestion([] { View().RequestExit(); }), kPlain);
  EXPECT_FALSE(View().ExitRequested());
  EXPECT_FALSE(View().IsQuitPending());
  DismissMessages();
  View().NewModel();
  Frames(3);
}

// A close (the window's button, or SIGTERM) while a long grid computes
// under its busy box is not dropped: the Exit question comes once the grid
// has ended, never while it computes.
TEST(Exit, ACloseDuringALongGridAsksTheExitQuestionWhenTheGridEnds) {
  View().NewModel();
  std::ostringstream rivers;
  rivers << "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n502000 6010000 25\nRETU\nLINESINK\nHEAD\n";
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i < 100; ++i)
      rivers << 500000 + 40 * i << ' ' << 6001000 + 200 * r + (i % 2) * 15 << ' ' << 500040 + 40 * i << ' '
             << 6001000 + 200 * r + ((i + 1) % 2) * 15 << ' ' << 20 + 0.01 * i << '\n';
  rivers << "RETU\nWIND 500000 6000000 504000 6004000\nSOLV\n";
  View().OpenModelFile(WriteModelFile("exit_grid.dat", rivers.str()));
  Frames(4);
  DismissMessages();
  const bool autoPlot = aem::program_settings.autoPlotAfterGrid;
  aem::program_settings.autoPlotAfterGrid = false;
  bool closed = false, askedWhileRunning = false;
  const std::string question = ExitQuestion([] { View().QueueCommand("GRID 399"); },
                                            [&] {
                                              const bool running = View().Console().CoreRunning();
                                              if (running && View().QueuedQuestionCount() > 0) askedWhileRunning = true;
                                              if (running && !closed) {
                                                SDL_Event quit{};
                                                quit.type = SDL_QUIT;
                                                SDL_PushEvent(&quit);
                                                closed = true;
                                              }
                                            });
  aem::program_settings.autoPlotAfterGrid = autoPlot;
  EXPECT_TRUE(closed);
  EXPECT_FALSE(askedWhileRunning);
  EXPECT_EQ(question.rfind("Are you sure you want to exit Tavro?", 0), 0u) << question;
  EXPECT_FALSE(View().ExitRequested());
  DismissMessages();
  View().NewModel();
  Frames(3);
}
