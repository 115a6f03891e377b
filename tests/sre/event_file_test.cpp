// The events file written and read by the window object, without a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "log_capture.h"
#include "sre/SDLRenderer.hpp"
#include "test_access.h"

using sre::SDLRenderer;
using sre::TestAccess;

namespace {

// A file that can't be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& name) {
  std::ifstream file(name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The timestamp 1234, window 2 and left shift (modifier value 1) are fixed because the expected
// key lines below spell them out.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.timestamp = 1234;
  e.key.windowID = 2;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = key;
  e.key.keysym.mod = KMOD_LSHIFT;
  return e;
}

// Gives each test a file path of its own. The process id and the test name keep tests that run at
// the same time from sharing a file.
class EventFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fileName = (std::filesystem::temp_directory_path() /
                ("sre_events_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
                   .string();
    // A file left by an earlier run must go first, since the recorder refuses a path that exists.
    std::remove(fileName.c_str());
  }
  void TearDown() override { std::remove(fileName.c_str()); }
  std::string fileName;
};

// Compared byte for byte with a recording, and used as input by the last test. The lone 0 is the
// size of the stored layout, so no layout bytes follow it. The last line is a mouse motion (type
// 1024) in frame 0 at position 100, 100.
const char* const kHeader =
    "# File containing imgui.ini file and recorded SDL events for playback\n"
    "#\n"
    "# No imgui.ini file loaded, using default window placement -- imgui.ini size:\n"
    "0\n"
    "#\n"
    "# Recorded SDL events:\n"
    "# Format: frame_number event_data #comment\n"
    "0 1024 0 2 0 0 100 100 0 0 #motion (released)\n";

}  // namespace

TEST_F(EventFile, AnEmptyRecordingHoldsTheHeaderAndTheFirstMotion) {
  SDLRenderer window;
  bool record = true, play = false;
  std::string error;
  // setupEventRecorder takes both flags by reference and clears the one it refuses, so they have
  // to be variables and be set again before another try.
  ASSERT_TRUE(window.setupEventRecorder(record, play, fileName, error)) << error;
  window.startRecordingEvents();
  EXPECT_TRUE(window.recordingEvents());
  ASSERT_TRUE(window.stopRecordingEvents(&error)) << error;
  EXPECT_FALSE(window.recordingEvents());
  // The file is read only after stopRecordingEvents has succeeded.
  EXPECT_EQ(readFile(fileName), kHeader);
}

TEST_F(EventFile, AnExistingFileIsNeverOverwritten) {
  { std::ofstream(fileName) << "precious"; }
  SDLRenderer window;
  bool record = true, play = false;
  std::string error;
  EXPECT_FALSE(window.setupEventRecorder(record, play, fileName, error));
  EXPECT_FALSE(record);
  EXPECT_EQ(error, "Specified recording file '" + fileName + "' exists. Please move or delete the file.\n");
  // The old content must survive, so the check for an existing file has to come before any opening
  // for writing, which would truncate it.
  EXPECT_EQ(readFile(fileName), "precious");
}

TEST_F(EventFile, PlayingWhileRecordingIsRefused) {
  SDLRenderer window;
  bool record = true, play = false;
  std::string error;
  ASSERT_TRUE(window.setupEventRecorder(record, play, fileName, error));
  window.startRecordingEvents();
  // The flags now ask for playback while the recording is still running; that state alone must
  // cause the refusal.
  record = false;
  play = true;
  EXPECT_FALSE(window.setupEventRecorder(record, play, fileName, error));
  EXPECT_EQ(error, "Attempted to play events while recording");
  EXPECT_FALSE(play);
  // The error pointer may be null when the message isn't wanted.
  window.stopRecordingEvents(nullptr);
}

TEST_F(EventFile, KeyLinesCarryTheFieldsAndTheKeyName) {
  SDLRenderer window;
  // frameNumber gives access to the window's own counter; its value becomes the first field of
  // each recorded line.
  TestAccess::frameNumber(window) = 17;
  TestAccess::recordEvent(window, keyEvent(SDL_KEYDOWN, SDLK_F8, SDL_SCANCODE_F8));
  TestAccess::recordEvent(window, keyEvent(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A));
  TestAccess::recordEvent(window, keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN));
  std::istringstream lines(TestAccess::recorded(window));
  std::string line;
  std::getline(lines, line);
  // The fields are frame, type (768 is key down), timestamp, window, state, repeat, two padding
  // bytes, scancode, key code and modifiers. F8 has scancode 65, and its key code is that number
  // with bit 30 set: 1073741824 + 65 = 1073741889.
  EXPECT_EQ(line, "17 768 1234 2 1 0 0 0 65 1073741889 1 #key pressed 'A' (F8)");
  std::getline(lines, line);
  EXPECT_EQ(line, "17 769 1234 2 0 0 0 0 4 97 1 #key released 'a' ");  // no hot-key name
  std::getline(lines, line);
  // getline splits at the line feed only, so the carriage return stays inside the line.
  EXPECT_EQ(line, "17 768 1234 2 1 0 0 0 40 13 1 #key pressed '\r' ");  // Return shows a carriage return
}

// Sends five kinds of event through the text format and back. The values are picked to break a
// careless reader: a quote inside quoted text, negative coordinates and ids, and an id wider than
// 32 bits.
TEST_F(EventFile, RecordedEventsReadBackFieldForField) {
  SDLRenderer window;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.timestamp = 9;
  text.text.windowID = 2;
  std::strcpy(text.text.text, "\"");  // a double quote: escaped in the file
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.timestamp = 10;
  button.button.windowID = 2;
  button.button.button = SDL_BUTTON_LEFT;
  button.button.state = SDL_PRESSED;
  button.button.clicks = 2;
  button.button.x = -5;
  button.button.y = 300;
  SDL_Event finger{};
  finger.type = SDL_FINGERMOTION;
  finger.tfinger.touchId = -3;
  // 5000000000 is above 4294967295, the largest 32-bit value, so the id must be written and read
  // with 64 bits.
  finger.tfinger.fingerId = 5000000000LL;
  // 0.25, -0.5 and 1 are exact in binary, so their decimal text loses nothing.
  finger.tfinger.x = 0.25f;
  finger.tfinger.dy = -0.5f;
  finger.tfinger.pressure = 1.0f;
  SDL_Event window1{};
  window1.type = SDL_WINDOWEVENT;
  window1.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  window1.window.data1 = 640;
  window1.window.data2 = 480;

  TestAccess::frameNumber(window) = 3;
  for (const SDL_Event& e : {text, button, finger, window1, keyEvent(SDL_KEYDOWN, SDLK_LEFT)}) {
    TestAccess::recordEvent(window, e);
  }
  std::string recorded = TestAccess::recorded(window);
  // In the file the quoted field holds a backslash and a quote, while the comment after # shows
  // the bare character.
  EXPECT_NE(recorded.find("3 771 9 2 \"\\\"\" #text \"\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("#window event (size changed)\n"), std::string::npos);
  EXPECT_NE(recorded.find("#button PRESSED\n"), std::string::npos);

  // The recorded text is played back directly, without the file header; the events must come out
  // in the order they were recorded.
  TestAccess::setPlayback(window, recorded);
  bool end = false;
  SDL_Event e = TestAccess::nextRecordedEvent(window, end);
  EXPECT_EQ(e.type, static_cast<Uint32>(SDL_TEXTINPUT));
  EXPECT_STREQ(e.text.text, "\"");
  e = TestAccess::nextRecordedEvent(window, end);
  EXPECT_EQ(e.button.clicks, 2);
  EXPECT_EQ(e.button.x, -5);
  EXPECT_EQ(e.button.y, 300);
  EXPECT_EQ(e.button.button, SDL_BUTTON_LEFT);
  e = TestAccess::nextRecordedEvent(window, end);
  EXPECT_EQ(e.tfinger.touchId, -3);
  EXPECT_EQ(e.tfinger.fingerId, 5000000000LL);
  EXPECT_FLOAT_EQ(e.tfinger.x, 0.25f);
  EXPECT_FLOAT_EQ(e.tfinger.dy, -0.5f);
  e = TestAccess::nextRecordedEvent(window, end);
  EXPECT_EQ(e.window.event, SDL_WINDOWEVENT_SIZE_CHANGED);
  EXPECT_EQ(e.window.data1, 640);
  e = TestAccess::nextRecordedEvent(window, end);
  EXPECT_EQ(e.key.keysym.sym, SDLK_LEFT);
  EXPECT_EQ(e.key.keysym.mod, KMOD_LSHIFT);
  // The end is not signalled together with the last event. It takes one more read, which sets the
  // flag and returns an event of type 0, so a caller has to test the flag before using the event.
  EXPECT_FALSE(end);
  e = TestAccess::nextRecordedEvent(window, end);
  EXPECT_TRUE(end);
  EXPECT_EQ(e.type, 0u);
}

TEST_F(EventFile, FramesAreReplayedAsGroupsOfEqualFrameNumber) {
  SDLRenderer window;
  // The frame numbers 0, 4, 5 and 9 make four groups. The gaps between them give no empty groups,
  // and the comment line at the top gives no event.
  TestAccess::setPlayback(window,
                          "# comment\n"
                          "0 1024 0 2 0 0 100 100 0 0 #motion (released)\n"
                          "4 768 0 2 1 0 0 0 4 97 0 #key pressed 'a' \n"
                          "4 769 0 2 0 0 0 0 4 97 0 #key released 'a' \n"
                          "5 #no event\n"
                          "9 256 0 #quit (end program)\n");
  window.startPlayingEvents();
  std::vector<std::vector<Uint32>> frames;
  // The loop relies on playingEvents turning false once the last group has been taken; otherwise
  // it would not end.
  while (window.playingEvents()) {
    std::vector<Uint32> types;
    for (const SDL_Event& e : TestAccess::recordedFrame(window)) types.push_back(e.type);
    frames.push_back(types);
  }
  // The line of frame 5 has no event data but still forms a group, holding one event of type 0.
  std::vector<std::vector<Uint32>> expected = {{SDL_MOUSEMOTION}, {SDL_KEYDOWN, SDL_KEYUP}, {0}, {SDL_QUIT}};
  EXPECT_EQ(frames, expected);
}

TEST_F(EventFile, UnreadableLinesAreReportedAndGiveZeroEvents) {
  SDLRenderer window;
  LogCapture log;
  // The three lines fail in different ways: no frame number, a key event cut off after its window
  // field, and a type the reader doesn't know. Each read uses up its bad line, so the next one
  // starts cleanly on the following line.
  TestAccess::setPlayback(window, "x\n7 768 0 2\n7 1600 0\n");
  bool end = false;
  EXPECT_EQ(TestAccess::nextRecordedEvent(window, end).type, 0u);
  EXPECT_EQ(log.count(sre::LogType::Error, "Error getting frame number from m_playbackStream"), 1);
  TestAccess::nextRecordedEvent(window, end);
  EXPECT_EQ(log.count(sre::LogType::Error, "Error reading event from m_playbackStream"), 1);
  SDL_Event unknown = TestAccess::nextRecordedEvent(window, end);
  // An unknown event keeps the type that was read, unlike the first line, which gives type 0.
  EXPECT_EQ(unknown.type, 1600u);
  EXPECT_EQ(log.count(sre::LogType::Error, "Encountered unknown event in m_playbackStream"), 1);
}

TEST_F(EventFile, ReadingRefusesBadFiles) {
  SDLRenderer window;
  bool record = false, play = true;
  std::string error;
  // SetUp removed the file, so this first attempt meets a path that doesn't exist.
  EXPECT_FALSE(window.setupEventRecorder(record, play, fileName, error));
  EXPECT_EQ(error, "File '" + fileName + "' could not be opened for events playback.\n");
  EXPECT_FALSE(play);

  struct Case {
    const char* text;
    const char* error;
  };
  // The cases follow the order of reading: skip the comments, read the layout size, expect a '#',
  // then read the layout. Each file passes the earlier steps and fails at the next. The last one
  // claims 2^63 - 1 bytes when only the four bytes of "[x]" and its line end remain.
  for (Case c : {Case{"# only comments\n", "Events playback file is empty"},
                 Case{"# size:\nabc\n", "Error reading imgui.ini file size from events playback file"},
                 Case{"12\nno hash\n", "Expected '#' after reading imgui.ini file size from events playback file"},
                 // A layout larger than the rest of the file is refused before
                 // anything is allocated for it.
                 Case{"9223372036854775807\n#\n[x]\n", "Error reading imgui.ini file from events playback file"}}) {
    { std::ofstream(fileName) << c.text; }
    // The refusal before this one cleared the flag, so it is set again for each case.
    play = true;
    EXPECT_FALSE(window.setupEventRecorder(record, play, fileName, error)) << c.text;
    // The message is compared whole, so each refusal must replace the previous text and not add to
    // it.
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(EventFile, AFileWithoutLayoutStartsWithTheEvents) {
  { std::ofstream(fileName) << kHeader << "2 769 0 2 0 0 0 0 4 97 0 #key released 'a' \n"; }
  SDLRenderer window;
  bool record = false, play = true;
  std::string error;
  ASSERT_TRUE(window.setupEventRecorder(record, play, fileName, error)) << error;
  window.startPlayingEvents();
  // Each call takes the next group: first the header's motion in frame 0, then the key release in
  // frame 2, though no frame 1 was recorded. After that playback is over.
  EXPECT_EQ(TestAccess::recordedFrame(window).front().type, static_cast<Uint32>(SDL_MOUSEMOTION));
  EXPECT_EQ(TestAccess::recordedFrame(window).front().type, static_cast<Uint32>(SDL_KEYUP));
  EXPECT_FALSE(window.playingEvents());
}
