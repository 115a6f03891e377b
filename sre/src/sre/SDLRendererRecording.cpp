// Event recording and playback of the window object.
//
// A recording is kept in memory as text lines, one per processed event (or
// per empty settling frame), and written once when it stops, after a
// header and a snapshot of the ImGui layout.  Playback reads the whole file
// first and then replays one recorded frame per pass of the loop; the user
// takes over by moving the mouse.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>

#include <imgui.h>

#include "EventKinds.hpp"
#include "sre/Log.hpp"
#include "sre/SDLRenderer.hpp"

namespace sre {

namespace {

using detail::isControllerEvent;
using detail::isJoystickEvent;

// Reads one whitespace-separated integer into a field of any integer type.
template <typename T>
bool readField(std::istream& in, T& field) {
  // Goes through long long because a stream would take a one-byte field such as a Uint8 for a
  // single character: the text 12 would give '1', not twelve. The cast also lets it fill enum
  // fields such as the scancode. When no integer can be read the field keeps its value.
  long long value = 0;
  if (!(in >> value)) return false;
  field = static_cast<T>(value);
  return true;
}

bool readFloat(std::istream& in, float& field) { return static_cast<bool>(in >> field); }

}  // namespace

// Checks a request and prepares for it without setting either of the running flags;
// startEventRecorder does that. A refused request has its own flag cleared and errorMessage
// filled, so the caller sees that nothing will start. Asking for what is already running, or for
// nothing, returns true.
bool SDLRenderer::setupEventRecorder(bool& recordingEvents, bool& playingEvents, const std::string& fileName,
                                     std::string& errorMessage) {
  if (recordingEvents && playingEvents) LOG_ASSERT(!(recordingEvents && playingEvents));
  LOG_ASSERT(!(m_recordingEvents && m_playingBackEvents));

  if (playingEvents && !m_playingBackEvents) {
    if (m_recordingEvents) {
      errorMessage = "Attempted to play events while recording";
      playingEvents = false;
      return false;
    }
    // The whole file is parsed here, before playback begins, so a bad file is reported at once and
    // not in the middle of a replay.
    bool read = readRecordedEvents(fileName, errorMessage);
    if (!read) playingEvents = false;
    return read;
  }
  if (!recordingEvents || m_recordingEvents) return true;
  if (m_playingBackEvents) {
    errorMessage = "Attempted to record events while playing";
    recordingEvents = false;
    return false;
  }
  // Kept because the file is written much later, by stopRecordingEvents, which is not given a
  // name.
  m_recordingFileName = fileName;
  // A recording never overwrites a file: what was recorded before stays.
  if (std::ifstream(fileName)) {
    errorMessage = "Specified recording file '" + fileName + "' exists. Please move or delete the file.\n";
    recordingEvents = false;
    return false;
  }
  // Opening for writing proves early that the final write has a place to go, and leaves an empty
  // file behind. A second setup with the same name before the recording has started is therefore
  // refused by the existence check above.
  if (!std::ofstream(fileName)) {
    errorMessage = "Specified recording file '" + fileName + "' could not be opened for writing.\n";
    recordingEvents = false;
    return false;
  }
  // Replacing the text does not reset the stream's state flags, so both calls are needed to begin
  // with an empty, writable buffer.
  m_recordingStream.str("");
  m_recordingStream.clear();
  return true;
}

bool SDLRenderer::startEventRecorder(bool& recordingEvents, bool& playingEvents, const std::string& fileName,
                                     std::string& errorMessage) {
  // The flags are passed by reference and may come back cleared, so the tests below must use them
  // after this call and not before it.
  bool ready = setupEventRecorder(recordingEvents, playingEvents, fileName, errorMessage);
  if (recordingEvents) {
    startRecordingEvents();
  } else if (playingEvents) {
    startPlayingEvents();
  }
  return ready;
}

// Marks the recording as running before looking at ImGui, so events are recorded even without a
// context or an ini file; in those cases no layout is captured here.
void SDLRenderer::startRecordingEvents() {
  m_recordingEvents = true;
  if (ImGui::GetCurrentContext() == nullptr) return;
  ImGuiIO& io = ImGui::GetIO();
  if (io.IniFilename == nullptr || io.IniFilename[0] == '\0') return;
  // The recording starts from the stored layout, and carries it along.
  ImGui::LoadIniSettingsFromDisk(io.IniFilename);
  std::size_t size = 0;
  // ImGui owns the returned buffer and may change it at its next save, so the text is copied. The
  // copy has one byte more for the terminator, while m_imguiIniSize leaves it out: 500 characters
  // take 501 bytes and are written to the file as 500.
  const char* data = ImGui::SaveIniSettingsToMemory(&size);
  m_imguiIniData = std::make_unique<char[]>(size + 1);
  std::memcpy(m_imguiIniData.get(), data, size);
  m_imguiIniData[size] = '\0';
  m_imguiIniSize = size;
}

void SDLRenderer::startPlayingEvents() {
  m_playingBackEvents = true;
  ResetMouseMotionLoggingForPlayback();
}

// Does nothing and reports success when no recording is running. Otherwise the recording ends
// whatever happens: a failed release or an unwritable file gives false, but m_recordingEvents is
// still cleared. The errorMessage pointer may be null.
bool SDLRenderer::stopRecordingEvents(std::string* errorMessage) {
  if (!m_recordingEvents) return true;
  bool result = true;
  bool releaseFailed = false;
  // Runs while m_recordingEvents is still set and before the text is written out, so that the
  // passes which wait for held keys and buttons belong to the recording.
  if (!processKeyPressedAndMouseDownEvents(errorMessage)) {
    if (errorMessage != nullptr) *errorMessage = "While recording events to a file: " + *errorMessage;
    result = false;
    releaseFailed = true;
  }
  std::ofstream file(m_recordingFileName);
  if (!file) {
    if (errorMessage != nullptr) {
      // The release failure is already in errorMessage, so it is kept as the first message and not
      // overwritten by the second.
      std::string first = releaseFailed ? "1st error message: " + *errorMessage + "\n 2nd error message: " : "";
      *errorMessage = first + "File '" + m_recordingFileName +
                      "' could not be opened to writing events to playback file.\n";
    }
    result = false;
  } else {
    file << "# File containing imgui.ini file and recorded SDL" << " events for playback" << "\n";
    file << "#\n";
    // The number must be the first line without a '#', since readRecordedEvents skips comment
    // lines until it meets the size. Exactly one comment line must then come before the layout
    // bytes, because the reader drops one line and counts the bytes from there.
    if (m_imguiIniData) {
      file << "# imgui.ini size:\n" << m_imguiIniSize << "\n# imgui.ini file:\n";
      file.write(m_imguiIniData.get(), static_cast<std::streamsize>(m_imguiIniSize));
    } else {
      file << "# No imgui.ini file loaded, using default window " << "placement -- imgui.ini size:\n";
      // With size 0 the reader looks for no layout and takes everything after this number as
      // events, including comment lines, which getNextRecordedEvent skips.
      file << "0\n#\n";
    }
    file << "# Recorded SDL events:\n";
    file << "# Format: frame_number" << " event_data #comment\n";
    // A made-up first event in the field order of a mouse motion: frame 0, type 1024
    // (SDL_MOUSEMOTION), timestamp 0, window 2, mouse 0, no button, position 100,100 and no
    // relative movement. It gives even an empty recording one event to play.
    file << "0 1024 0 2 0 0 100 100 0 0 #motion (released)\n";
    file << m_recordingStream.str();
    file.close();
    m_recordingStream.str("");
    m_recordingStream.clear();
  }
  m_recordingEvents = false;
  return result;
}

void SDLRenderer::setPauseRecordingEvents(bool pause) { m_pauseRecordingEvents = pause; }

void SDLRenderer::setPausePlayingEvents(bool pause) { m_pausePlayingEvents = pause; }

bool SDLRenderer::recordingEvents() { return m_recordingEvents; }

bool SDLRenderer::playingEvents() { return m_playingBackEvents; }

// Tells a takeover by the user from a normal end: playingEvents turns false in both cases, but
// only abortPlayback sets this flag.
bool SDLRenderer::playingEventsAborted() { return m_playbackAborted; }

// ImGui fades in the dimming behind a modal popup over several frames, so an open popup needs more
// of them before the picture settles.
int SDLRenderer::minimumFramesNeededForImGuiDraw() { return modalPopupOpen() ? 10 : 6; }

// Runs passes without drawing until no key or mouse button is held, and returns true at once if
// none is. It gives up after pass 31. With live input there is a wait of 100 ms after each of the
// first 30 passes, so the user has about three seconds to let go. If the recording runs out on the
// way, the next passes turn to live events.
bool SDLRenderer::processKeyPressedAndMouseDownEvents(std::string* errorMessage) {
  for (int pass = 1;; pass++) {
    if (keysPressed.empty() && !mouseButtonDown) return true;
    std::vector<SDL_Event> events;
    if (m_playingBackEvents) {
      if (!m_pausePlayingEvents) events = getRecordedEventsForNextFrame();
    } else {
      // The events held for the next frame came before any still queued:
      // they go first.  Only those up to the release of what is held are
      // taken now; the keys typed after it (type-ahead, a whole line, say)
      // wait for the frames, which take them one key at a time and in
      // their order.  Taken here, they would reach the user interface
      // without a frame between their presses and releases, and before
      // the older ones held.
      events = takeLiveEvents([this](const std::vector<SDL_Event>& live) {
        return detail::eventsUntilAllReleased(live, keysPressed, mouseButtonDown);
      });
    }
    // Each pass still needs its own number: lines are stamped with it, and playback groups events
    // into frames by it.
    frameNumber++;  // nothing is drawn
    processEvents(events);
    bool held = !keysPressed.empty() || mouseButtonDown;
    if (pass >= 31 && held) {
      if (errorMessage != nullptr) {
        *errorMessage = "Events are still in 'pressed' or 'down' state. This can cause severe issues in ImGui.";
      }
      return false;
    }
    if (!m_playingBackEvents && held) SDL_Delay(100);
  }
}

// ---------------------------------------------------------------------------
// Writing

void SDLRenderer::recordEvent(const SDL_Event& e) {
  std::ostream& s = m_recordingStream;
  s << frameNumber << ' ';
  switch (e.type) {
    case SDL_QUIT:
      s << e.quit.type << ' ' << e.quit.timestamp << ' ' << "#quit (end program)";
      break;
    case SDL_WINDOWEVENT: {
      const SDL_WindowEvent& w = e.window;
      s << w.type << ' ' << w.timestamp << ' ' << w.windowID << ' ' << int(w.event) << ' ' << int(w.padding1) << ' '
        << int(w.padding2) << ' ' << int(w.padding3) << ' ' << w.data1 << ' ' << w.data2 << ' ' << "#window event";
      if (w.event == SDL_WINDOWEVENT_MAXIMIZED) s << " (maximized)";
      if (w.event == SDL_WINDOWEVENT_MINIMIZED) s << " (minimized)";
      if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) s << " (size changed)";
      if (w.event == SDL_WINDOWEVENT_RESTORED) s << " (restored)";
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_KeyboardEvent& k = e.key;
      s << k.type << ' ' << k.timestamp << ' ' << k.windowID << ' ' << int(k.state) << ' ' << int(k.repeat) << ' '
        << int(k.padding2) << ' ' << int(k.padding3) << ' ' << static_cast<int>(k.keysym.scancode) << ' '
        << k.keysym.sym << ' ' << static_cast<unsigned>(k.keysym.mod) << ' ';
      // The comment shows the key's low byte as typed; a line feed would
      // split the line, so it is shown as a blank.
      char shown = static_cast<char>(k.keysym.sym & 0xFF);
      if (shown == '\n') shown = ' ';
      s << "#key " << (k.state == SDL_PRESSED ? "pressed" : "released") << " '" << shown << "' "
        << HotKeyName(k.keysym.sym);
      break;
    }
    case SDL_TEXTINPUT: {
      const SDL_TextInputEvent& t = e.text;
      // Quoting keeps blanks and quotation marks inside one field, so the reader gets the text
      // back whole. The copy after #text is for people and is not read.
      s << t.type << ' ' << t.timestamp << ' ' << t.windowID << ' ' << std::quoted(std::string(t.text)) << ' '
        << "#text " << t.text;
      break;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = e.motion;
      // The words after '#' are only a label; playback restores the buttons from the numeric
      // state, where 1 means the left button alone.
      s << m.type << ' ' << m.timestamp << ' ' << m.windowID << ' ' << m.which << ' ' << m.state << ' ' << m.x << ' '
        << m.y << ' ' << m.xrel << ' ' << m.yrel << ' ' << "#motion (" << (m.state == 1 ? "pressed" : "released")
        << ")";
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = e.button;
      s << b.type << ' ' << b.timestamp << ' ' << b.windowID << ' ' << b.which << ' ' << int(b.button) << ' '
        << int(b.state) << ' ' << int(b.clicks) << ' ' << int(b.padding1) << ' ' << b.x << ' ' << b.y << ' '
        << "#button " << (b.state == SDL_PRESSED ? "PRESSED" : "RELEASED");
      break;
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& w = e.wheel;
      s << w.type << ' ' << w.timestamp << ' ' << w.windowID << ' ' << w.which << ' ' << w.x << ' ' << w.y << ' '
        << w.direction << ' ' << "#wheel";
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      s << f.type << ' ' << f.timestamp << ' ' << static_cast<long long>(f.touchId) << ' '
        << static_cast<long long>(f.fingerId) << ' ' << f.x << ' ' << f.y << ' ' << f.dx << ' ' << f.dy << ' '
        << f.pressure << ' ' << "#tfinger";
      break;
    }
    default:
      if (isJoystickEvent(e.type)) {
        // The frame number is already in the line, so this becomes for example "7 #Joystick event
        // NOT RECORDED", which plays back as an empty frame 7. The line ends here, hence the
        // return before the common line feed.
        s << "#Joystick event NOT RECORDED\n";
        LOG_ERROR("Joystick 'record event' called but not processed");
        return;
      }
      if (isControllerEvent(e.type)) {
        s << "#Controller event NOT RECORDED\n";
        LOG_ERROR("Controller 'record event' called but not processed");
        return;
      }
      // An event of another type keeps its place in the frame but loses its content, and reads
      // back as type 0.
      s << "#no event";
      break;
  }
  s << '\n';
}

// Notes a frame without events, so that playback spends a pass on it too and keeps the same
// spacing between events.
void SDLRenderer::recordFrame() {
  m_recordingStream << frameNumber << ' ' << "#no event";
  if (modalPopupOpen()) m_recordingStream << " (possible modal dialog dimming)";
  m_recordingStream << '\n';
}

// ---------------------------------------------------------------------------
// Reading

bool SDLRenderer::readRecordedEvents(const std::string& fileName, std::string& errorMessage) {
  if (m_recordingEvents) {
    errorMessage = "Cannot read a recording while recording events";
    return false;
  }
  std::ifstream file(fileName);
  if (!file) {
    errorMessage = "File '" + fileName + "' could not be opened for events playback.\n";
    return false;
  }
  std::string line;
  bool found = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line[0] == '#') continue;
    found = true;
    break;
  }
  if (!found) {
    errorMessage = file.eof() ? "Events playback file is empty" : "Error reading first line from events playback file";
    return false;
  }
  long long iniSize = 0;
  if (!(std::istringstream(line) >> iniSize)) {
    errorMessage = "Error reading imgui.ini file size from events playback file";
    return false;
  }
  if (iniSize > 0) {
    // Consumes the comment line between size and layout, leaving the file position on the first
    // layout byte, from which the remaining length is measured.
    if (!std::getline(file, line) || line.empty() || line[0] != '#') {
      errorMessage = "Expected '#' after reading imgui.ini file size from events playback file";
      return false;
    }
    // The size comes from the file: it is checked against what the file
    // still holds before anything is allocated for it.
    std::streampos start = file.tellg();
    file.seekg(0, std::ios::end);
    std::streamoff remaining = file.tellg() - start;
    file.seekg(start);
    if (iniSize > remaining) {
      errorMessage = "Error reading imgui.ini file from events playback file";
      return false;
    }
    std::string ini(static_cast<std::size_t>(iniSize), '\0');
    file.read(ini.data(), static_cast<std::streamsize>(iniSize));
    if (file.gcount() != iniSize) {
      errorMessage = "Error reading imgui.ini file from events playback file";
      return false;
    }
    // Without an ImGui context the layout is dropped, but its bytes have been read all the same,
    // so the events still start at the right place.
    if (ImGui::GetCurrentContext() != nullptr) ImGui::LoadIniSettingsFromMemory(ini.data(), ini.size());
  }
  std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  m_playbackStream.str(rest);
  m_playbackStream.clear();
  return true;
}

// Looks at the number at the start of the next line without consuming it: for "12 1024 ..." it
// reads two digits, puts both back and returns 12. A comment line, the end of the text or a failed
// stream gives -99. More than nine digits give INT_MAX, since atoi could overflow.
int SDLRenderer::nextRecordedFramePeek() {
  if (m_playbackStream.fail()) return -99;
  std::string digits;
  while (std::isdigit(m_playbackStream.peek())) digits.push_back(static_cast<char>(m_playbackStream.get()));
  for (std::size_t i = 0; i < digits.size(); i++) m_playbackStream.unget();
  if (digits.empty()) return -99;
  if (digits.size() > 9) return INT_MAX;
  return std::atoi(digits.c_str());
}

// Collects the lines that share one frame number. With lines for frames 5, 5 and 6, the first call
// returns two events and leaves the third for the next call. The result holds at least one event,
// which has type 0 for an empty frame. Reaching the end of the text clears m_playingBackEvents,
// though the events read last are still returned.
std::vector<SDL_Event> SDLRenderer::getRecordedEventsForNextFrame() {
  std::vector<SDL_Event> events;
  // Leading comment lines give -99 here. The first event then differs from its successor's number
  // and is returned alone.
  m_playbackFrame = nextRecordedFramePeek();
  while (true) {
    bool endOfFile = false;
    events.push_back(getNextRecordedEvent(endOfFile));
    // This must come before the eof test: peeking past the last line is what sets the stream's eof
    // flag, and without it the end would be noticed one pass late.
    int next = nextRecordedFramePeek();
    bool end = endOfFile || m_playbackStream.eof();
    if (next != m_playbackFrame) {
      if (end) {
        m_playingBackEvents = false;
      } else {
        m_playbackFrame = next;
      }
      return events;
    }
    if (end) {
      m_playingBackEvents = false;
      return events;
    }
  }
}

// Turns one line into an event, skipping comment lines. endOfFile is only ever set to true, so the
// caller must pass it in as false. A line that cannot be parsed is logged and still yields an
// event, so playback goes on.
SDL_Event SDLRenderer::getNextRecordedEvent(bool& endOfFile) {
  SDL_Event e;
  // Type 0 stands for no event, and fields that are not read stay zero.
  std::memset(&e, 0, sizeof e);
  std::string line;
  bool found = false;
  while (std::getline(m_playbackStream, line)) {
    if (!line.empty() && line[0] == '#') continue;
    found = true;
    break;
  }
  if (!found) {
    if (m_playbackStream.eof()) {
      endOfFile = true;
    } else {
      LOG_ERROR("Error getting line from m_playbackStream");
    }
    return e;
  }
  std::istringstream in(line);
  long long frameNumberRead = 0;
  if (!(in >> frameNumberRead)) {
    LOG_ERROR("Error getting frame number from m_playbackStream");
    return e;
  }
  // For "12 #no event" the frame number is read and the '#' then fails as an integer, which is how
  // an empty frame is recognized.
  if (!readField(in, e.type)) {
    e.type = 0;  // an empty frame: its comment follows the frame number
    return e;
  }
  bool ok = true;
  switch (e.type) {
    case SDL_QUIT:
      ok = readField(in, e.quit.timestamp);
      break;
    case SDL_WINDOWEVENT: {
      SDL_WindowEvent& w = e.window;
      ok = readField(in, w.timestamp) && readField(in, w.windowID) && readField(in, w.event) &&
           readField(in, w.padding1) && readField(in, w.padding2) && readField(in, w.padding3) &&
           readField(in, w.data1) && readField(in, w.data2);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_KeyboardEvent& k = e.key;
      ok = readField(in, k.timestamp) && readField(in, k.windowID) && readField(in, k.state) &&
           readField(in, k.repeat) && readField(in, k.padding2) && readField(in, k.padding3) &&
           readField(in, k.keysym.scancode) && readField(in, k.keysym.sym) && readField(in, k.keysym.mod);
      break;
    }
    case SDL_TEXTINPUT: {
      SDL_TextInputEvent& t = e.text;
      std::string text;
      ok = readField(in, t.timestamp) && readField(in, t.windowID) && static_cast<bool>(in >> std::quoted(text));
      if (ok) {
        // The array must also hold the terminator, so a text that just fills it is already too
        // long. Such a text is dropped whole and the event keeps an empty string.
        if (text.size() >= sizeof t.text) {
          LOG_ERROR("Text from playback stream too long for SDL");
        } else {
          std::memcpy(t.text, text.c_str(), text.size() + 1);
        }
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      SDL_MouseMotionEvent& m = e.motion;
      ok = readField(in, m.timestamp) && readField(in, m.windowID) && readField(in, m.which) &&
           readField(in, m.state) && readField(in, m.x) && readField(in, m.y) && readField(in, m.xrel) &&
           readField(in, m.yrel);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      SDL_MouseButtonEvent& b = e.button;
      ok = readField(in, b.timestamp) && readField(in, b.windowID) && readField(in, b.which) &&
           readField(in, b.button) && readField(in, b.state) && readField(in, b.clicks) &&
           readField(in, b.padding1) && readField(in, b.x) && readField(in, b.y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      SDL_MouseWheelEvent& w = e.wheel;
      ok = readField(in, w.timestamp) && readField(in, w.windowID) && readField(in, w.which) && readField(in, w.x) &&
           readField(in, w.y) && readField(in, w.direction);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      SDL_TouchFingerEvent& f = e.tfinger;
      ok = readField(in, f.timestamp) && readField(in, f.touchId) && readField(in, f.fingerId) &&
           readFloat(in, f.x) && readFloat(in, f.y) && readFloat(in, f.dx) && readFloat(in, f.dy) &&
           readFloat(in, f.pressure);
      break;
    }
    default:
      if (isJoystickEvent(e.type)) {
        LOG_ERROR("Joystick event in m_playbackStream not processed");
      } else if (isControllerEvent(e.type)) {
        LOG_ERROR("Controller event in m_playbackStream not processed");
      } else {
        LOG_ERROR("Encountered unknown event in m_playbackStream");
      }
      break;
  }
  // The chained reads stop at the first bad field, so the event returned has the fields before it
  // filled and those after it zero.
  if (!ok) LOG_ERROR("Error reading event from m_playbackStream");
  return e;
}

// ---------------------------------------------------------------------------
// Playback passes

std::vector<SDL_Event> SDLRenderer::playbackFrameEvents() {
  // The user's own pointer is watched, not processed: three moves of more
  // than 10 points within a few frames take the program back.
  SDL_Event event;
  // Empties the live queue on each pass; anything other than mouse motion is discarded while the
  // recording plays.
  while (SDL_PollEvent(&event)) {
    if (event.type != SDL_MOUSEMOTION) continue;
    glm::ivec2 position(event.motion.x, event.motion.y);
    // The first motion only sets the reference point. After that each is compared with the one
    // before: from 100,100 to 112,103 the larger step is 12 and counts, while to 110,110 it is 10
    // and does not. Slow drifting in small steps never adds up.
    if (motionLogged) {
      glm::ivec2 moved = glm::abs(position - lastMotionPosition);
      if (std::max(moved.x, moved.y) > 10) {
        motionCount++;
        lastMotionFrame = frameNumber;
      }
    }
    lastMotionPosition = position;
    motionLogged = true;
  }
  // The third large move triggers this, and the flag keeps it from running twice. It comes before
  // the next frame is fetched, so that the fetch finds the emptied stream, reaches its end and
  // switches playback off in this same pass.
  if (!m_playbackAborted && motionCount > 2) abortPlayback();
  std::vector<SDL_Event> events = getRecordedEventsForNextFrame();
  ManageMouseMotionLoggingForPlayback();
  return events;
}

// Releases what the recording still holds, so that no key or button stays
// down once the user has taken over, and drops the rest of the recording.
void SDLRenderer::abortPlayback() {
  m_playbackAborted = true;
  bool endOfFile = false;
  // Searches ahead regardless of frame numbers. If Shift is held and the rest is a motion, A down,
  // A up and Shift up, only the Shift release is processed; the A release is ignored because its
  // press never was. Should the recording end without the release, the loop stops there.
  while ((!keysPressed.empty() || mouseButtonDown) && !endOfFile) {
    SDL_Event e = getNextRecordedEvent(endOfFile);
    if (endOfFile) break;
    bool keyRelease = e.type == SDL_KEYUP && isKeyPressed(e.key.keysym.sym);
    bool buttonRelease = e.type == SDL_MOUSEBUTTONUP && mouseButtonDown;
    if (keyRelease || buttonRelease) {
      std::vector<SDL_Event> one{e};
      processEvents(one);
    }
  }
  m_playbackStream.str("");
  m_playbackStream.clear();
}

void SDLRenderer::ManageMouseMotionLoggingForPlayback() {
  // Large moves must follow each other closely to count together. After one in frame 40 the count
  // survives through frame 50 and is dropped in frame 51, and the next motion then sets a new
  // reference point.
  if (motionCount > 0 && frameNumber - lastMotionFrame > 10) {
    motionLogged = false;
    motionCount = 0;
  }
}

// The last position and frame can stay as they are: they are read only once motionLogged or
// motionCount has been set again, and both are renewed by then.
void SDLRenderer::ResetMouseMotionLoggingForPlayback() {
  motionLogged = false;
  motionCount = 0;
}

}  // namespace sre
