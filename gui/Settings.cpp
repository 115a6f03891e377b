/*
 * Turns JSON text into the start-up settings and fits the requested window to the desktop.
 * LoadSettings passes the whole file to ParseSettings, which marks the numbers no double can hold,
 * parses, and then takes the keys in a fixed order, since some checks depend on keys read before
 * them. A key that is absent or of another type leaves its field as the caller set it. Refused
 * values go through Note, which writes them out and collects them in the Settings object.
 * CheckWindowPlacement belongs after the parse, because it relies on the sizeGiven and hasPosition
 * flags set there.
 */
#include "gui/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace aem {

namespace {

using Json = nlohmann::json;

const char* YesNo(bool value) { return value ? "true" : "false"; }

void Echo(std::ostream& out, const std::string& key, const std::string& value) {
  out << "  ... " << key << ": " << value << "\n";
}

// A number the parser cannot hold (beyond the range of a double, such as
// 1e400) would end the parse of the whole file.  Before parsing, each such
// number is replaced by a string that holds this mark and the number's
// text: the key then reads as a number that did not parse.
constexpr char kUnreadableNumber[] = "\\u0001number beyond range:";
// The same mark as it reads after parsing. The text above spells its first character as a JSON
// escape, because a raw control character may not stand inside a JSON string; the parser turns
// that escape into the single character here. Change both together, or marked numbers are no
// longer recognised.
constexpr std::string_view kUnreadableMark = "\x01number beyond range:";

// The JSON text with every number whose value has no finite double made a
// marked string; strings (with their escapes) are left as they are.
std::string MarkUnreadableNumbers(const std::string& text) {
  std::string marked;
  marked.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      // A backslash skips two characters, so an escaped quote does not end the string. In an
      // unterminated string that step can pass the end of the text; the clamp below brings the
      // index back, and the parser then reports the error.
      const std::size_t start = i++;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      i = std::min(i + 1, text.size());
      marked.append(text, start, i - start);
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      // The loop takes at least the first character, so the scan always moves on. The test for a
      // null character is needed because strchr also finds the terminator of its list.
      const std::size_t start = i;
      while (i < text.size() && text[i] != '\0' && std::strchr("+-.eE0123456789", text[i]) != nullptr) ++i;
      const std::string number = text.substr(start, i - start);
      // Overflow shows as infinity: 1e400 is marked, while 1e-400 comes out finite and stays as
      // written. Malformed runs such as 1-2 also give a finite value and are left for the parser
      // to refuse.
      const double value = std::strtod(number.c_str(), nullptr);
      if (std::isfinite(value))
        marked += number;
      else
        marked += std::string("\"") + kUnreadableNumber + number + "\"";
      continue;
    }
    marked += c;
    ++i;
  }
  return marked;
}

// The text of a number that did not parse, or nothing.
std::optional<std::string> UnreadableNumber(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  if (!text.starts_with(kUnreadableMark)) return std::nullopt;
  return text.substr(kUnreadableMark.size());
}

// A position or size object with its two number keys, or nothing.  A
// number of the object that did not parse: false and its text in
// `unreadable`.
bool ReadPair(const Json& root, const char* key, const char* a, const char* b, int& first, int& second,
              std::string& unreadable) {
  // ParseSettings uses one string for both pairs; without this, text left from the position would
  // bring up a note about the size.
  unreadable.clear();
  auto it = root.find(key);
  if (it == root.end() || !it->is_object()) return false;
  auto ia = it->find(a), ib = it->find(b);
  if (ia == it->end() || ib == it->end()) return false;
  // Looked at before the number test, since a marked number is a string by now. The key's name
  // goes in front, so a width of 1e400 is reported as "width 1e400".
  for (auto value : {ia, ib})
    if (const auto text = UnreadableNumber(*value)) {
      unreadable = std::string(value == ia ? a : b) + " " + *text;
      return false;
    }
  if (!ia->is_number() || !ib->is_number()) return false;
  // Written only once both values have passed, so a half-valid pair changes neither output.
  first = RoundHalfAway(ia->get<double>());
  second = RoundHalfAway(ib->get<double>());
  return true;
}

// True only when the key was present as a boolean; otherwise `value` keeps its default and the
// caller prints no echo. A number such as 1 does not count as true.
bool ReadBool(const Json& root, const char* key, bool& value) {
  auto it = root.find(key);
  if (it == root.end() || !it->is_boolean()) return false;
  value = it->get<bool>();
  return true;
}

bool ReadString(const Json& root, const char* key, std::string& value) {
  auto it = root.find(key);
  if (it == root.end() || !it->is_string()) return false;
  value = it->get<std::string>();
  return true;
}

// Stream formatting gives up to six significant digits without trailing zeros: 1.25 stays "1.25",
// where std::to_string would give "1.250000".
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string Pair(int a, int b) { return std::to_string(a) + ", " + std::to_string(b); }

// A value outside its range: "Note: " and the text on `out`, and the text
// kept for the box of the first frame.
void Note(Settings& s, std::ostream& out, const std::string& text) {
  out << "Note: " << text << "\n";
  s.notes.push_back(text);
}

// A file name is taken when it is not empty and not longer than the file
// browser takes; otherwise a note says that `instead` holds.
bool FileNameInRange(Settings& s, std::ostream& out, const char* key, const std::string& name, const char* instead) {
  // The limit itself is allowed: 256 bytes pass, 257 are refused.
  if (!name.empty() && name.size() <= kMaxSettingsPath) return true;
  const std::string what = name.empty() ? std::string("is empty")
                                        : "has " + std::to_string(name.size()) + " characters, more than " +
                                              std::to_string(kMaxSettingsPath);
  Note(s, out, std::string("\"") + key + "\" in '" + kSettingsFileName + "' " + what + "; " + instead + ".");
  return false;
}

// The result is the exit status, so that a caller can report and leave in one return statement.
int ParseError(std::ostream& err, const std::string& message) {
  err << "Error reading 'settings.json' file, error below:" << "\n" << message << "\n";
  return 1;
}

}  // namespace

int RoundHalfAway(double value) {
  // Only NaN differs from itself; it becomes 0.
  if (!(value == value)) return 0;
  const double r = std::round(value);
  // Compared as doubles before the cast, because converting a double outside the range of int is
  // undefined. 3e9 therefore gives 2147483647.
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

// Fields are filled as the keys are read, so after a result of 1 the object may be partly changed.
int ParseSettings(const std::string& text, Settings& s, std::ostream& out, std::ostream& err) {
  Json root;
  try {
    root = Json::parse(MarkUnreadableNumbers(text));
  } catch (const Json::exception& e) {
    return ParseError(err, e.what());
  }
  // The settings are an object; any other top-level value is refused like
  // text that is not JSON.
  if (!root.is_object()) return ParseError(err, "the top-level value is not a JSON object");

  const auto unreadable = [&](const std::string& key, const std::string& number, const std::string& instead) {
    Note(s, out,
         "\"" + key + "\" " + number + " in '" + kSettingsFileName +
             "' is not a number the program can hold; " + instead + " is used instead.");
  };
  // A marked number is a string and gets its note here; the numeric branch below then passes over
  // it. Any other string falls through both without a word.
  if (auto it = root.find("display scale"); it != root.end()) {
    if (const auto number = UnreadableNumber(*it))
      unreadable("display scale", *number, "the system's display scale (1 unless the system says otherwise)");
  }
  if (auto it = root.find("display scale"); it != root.end() && it->is_number()) {
    const double scale = it->get<double>();
    Echo(out, "display scale", Number(scale));
    // Both limits are included. The system's scale stops being followed only when the file's value
    // is really taken.
    if (scale >= kMinDisplayScale && scale <= kMaxDisplayScale) {
      s.displayScale = static_cast<float>(scale);
      s.followSystemScale = false;
    } else {
      Note(s, out,
           "\"display scale\" " + Number(scale) + " in '" + kSettingsFileName + "' is outside " +
               Number(kMinDisplayScale) + " to " + Number(kMaxDisplayScale) +
               "; the system's display scale (1 unless the system says otherwise) is used instead.");
    }
  }
  int a = 0, b = 0;
  std::string number;
  if (ReadPair(root, "initial app position", "x", "y", a, b, number)) {
    Echo(out, "initial app position", std::to_string(a) + ", " + std::to_string(b));
    // A position such as 0, 50 is echoed and stored, but the flag stays false and the later
    // placement checks pass over it.
    s.hasPosition = a > 0 && b > 0;
    s.x = a;
    s.y = b;
  } else if (!number.empty()) {
    unreadable("initial app position", number, "the system's placement of the window");
  }
  if (ReadPair(root, "initial app size", "width", "height", a, b, number)) {
    Echo(out, "initial app size", std::to_string(a) + ", " + std::to_string(b));
    // Stored unchecked: the upper limit is the desktop, which is not known here.
    // CheckWindowPlacement judges it later.
    s.width = a;
    s.height = b;
    s.sizeGiven = true;
  } else if (!number.empty()) {
    unreadable("initial app size", number, Pair(s.width, s.height));
  }
  if (ReadBool(root, "testing", s.testing)) Echo(out, "testing", YesNo(s.testing));
  std::string file;
  if (ReadString(root, "play events file", file)) {
    Echo(out, "play events file", file);
    if (FileNameInRange(s, out, "play events file", file, "no events are played instead")) {
      // Set only for an accepted name. An empty or too long name therefore cannot cause the
      // conflict tested below.
      s.playingEvents = true;
      s.eventsFile = file;
    }
  }
  if (ReadString(root, "record events file", file)) {
    Echo(out, "record events file", file);
    if (FileNameInRange(s, out, "record events file", file, "no events are recorded instead")) {
      s.recordingEvents = true;
      s.eventsFile = file;
    }
  }
  // Both keys write eventsFile, so with both accepted the play name would already be overwritten
  // by the record name.
  if (s.playingEvents && s.recordingEvents) {
    out << "Error: cannot specify both \"play events file\" and"
        << " \"record events file\" in 'settings.json'." << "\n";
    return 1;
  }
  if (ReadBool(root, "initialize dialogs from file", s.initDialogsFromFile)) {
    Echo(out, "initialize dialogs from file", YesNo(s.initDialogsFromFile));
    // Must come after the events keys, as it needs playingEvents settled. The echo above shows the
    // file's value, before it is overruled here.
    if (s.initDialogsFromFile && s.playingEvents) {
      const char* rule = "      ----------------------------------";
      out << rule << "\n"
          << "      NOTE: dialogs cannot be initialized from a " << "file while playing events;" << "\n"
          << "      dialogs will be initialized from the events " << "file instead." << "\n"
          << rule << "\n";
      s.initDialogsFromFile = false;
    }
  }
  if (ReadBool(root, "hidden", s.hidden)) Echo(out, "hidden", YesNo(s.hidden));
  if (std::string font; ReadString(root, "font", font)) {
    // Any other font name sets this to false, also when it was true before; the echo shows the
    // outcome and not the name.
    s.useProggyClean = font == "ProggyClean";
    out << "  ... use ProggyClean " << ": " << YesNo(s.useProggyClean) << "\n";
  }
  if (ReadBool(root, "automatically grid after solve", s.autoGridAfterSolve))
    Echo(out, "automatically grid after solve", YesNo(s.autoGridAfterSolve));
  if (ReadBool(root, "automatically plot after grid", s.autoPlotAfterGrid))
    Echo(out, "automatically plot after grid", YesNo(s.autoPlotAfterGrid));
  if (ReadString(root, "basemap file", file)) {
    Echo(out, "basemap file", file);
    if (FileNameInRange(s, out, "basemap file", file, "no basemap is loaded instead")) s.basemapFile = file;
  }

  // Judged by the flag and not by the key: "hidden" with a play file name that was refused also
  // ends the program.
  if (s.hidden && !s.playingEvents) {
    out << "Error: cannot specify \"hidden\" without also"
        << " specifying \"play events file\" in 'settings.json'." << "\n";
    return 1;
  }
  return 0;
}

// The size is settled first, because the position tests measure the window with its final width
// and height.
void CheckWindowPlacement(Settings& s, int desktopWidth, int desktopHeight, std::ostream& out) {
  const bool known = desktopWidth > 0 && desktopHeight > 0;
  // The default size, within the desktop.
  Settings defaults;
  // On a 1024 x 768 desktop the default 1130 x 625 becomes 1024 x 625.
  if (known) {
    defaults.width = std::min(defaults.width, desktopWidth);
    defaults.height = std::min(defaults.height, desktopHeight);
  }
  // With an unknown desktop the window's own size serves as the maximum, so the upper tests cannot
  // fail and only the minimum counts.
  const int maxWidth = known ? desktopWidth : s.width, maxHeight = known ? desktopHeight : s.height;
  if (!s.sizeGiven) {
    s.width = defaults.width;
    s.height = defaults.height;
  } else if (s.width < kMinWindowWidth || s.height < kMinWindowHeight || s.width > maxWidth ||
             s.height > maxHeight) {
    // One bad dimension replaces both, so a width of 100 also discards a valid height.
    Note(s, out,
         "\"initial app size\" " + Pair(s.width, s.height) + " in '" + kSettingsFileName + "' is " +
             (known ? "outside " + Pair(kMinWindowWidth, kMinWindowHeight) + " to " +
                          Pair(desktopWidth, desktopHeight) + " (the desktop)"
                    : "below " + Pair(kMinWindowWidth, kMinWindowHeight)) +
             "; " + Pair(defaults.width, defaults.height) + " is used instead.");
    s.width = defaults.width;
    s.height = defaults.height;
  }
  // Positions of 0 or less are not applied by rule, without a note.
  if (s.hasPosition && known && (s.x >= desktopWidth || s.y >= desktopHeight)) {
    Note(s, out,
         "\"initial app position\" " + Pair(s.x, s.y) + " in '" + kSettingsFileName +
             "' lies off the desktop (" + Pair(desktopWidth, desktopHeight) +
             "); the system's placement of the window is used instead.");
    // Clearing the flag also keeps the half-visible test below from moving a position that was
    // just dropped.
    s.hasPosition = false;
  }
  // A window of which less than half lies on the desktop can hardly be
  // reached: it is moved, as little as it takes, to lie wholly on it.
  if (s.hasPosition && known) {
    // Length of the overlap of start..start+length with 0..extent, and 0 when they do not meet. It
    // is computed in long long because a start near the largest int would overflow when the length
    // is added.
    const auto onDesktop = [](int start, int length, int extent) {
      return std::max(0LL, std::min<long long>(static_cast<long long>(start) + length, extent) - std::max(start, 0));
    };
    const long long shown = onDesktop(s.x, s.width, desktopWidth) * onDesktop(s.y, s.height, desktopHeight);
    // Example: 1000 x 600 at 1500, 100 on a 1920 x 1080 desktop shows 420 x 600 = 252000 points;
    // twice that is below 600000, so the window moves to 920, 100.
    if (2 * shown < static_cast<long long>(s.width) * s.height) {
      // The lower bound is 1 and not 0, because a position counts only when both values are above
      // 0. A window as wide as the desktop gets x = 1.
      const int x = std::max(1, std::min(s.x, desktopWidth - s.width));
      const int y = std::max(1, std::min(s.y, desktopHeight - s.height));
      // Written before the new values are stored, since the note names the old position too.
      Note(s, out,
           "\"initial app position\" " + Pair(s.x, s.y) + " in '" + kSettingsFileName + "' leaves most of the " +
               Pair(s.width, s.height) + " window off the desktop (" + Pair(desktopWidth, desktopHeight) + "); " +
               Pair(x, y) + " is used instead.");
      s.x = x;
      s.y = y;
    }
  }
}

int LoadSettings(const std::string& path, Settings& settings, std::ostream& out, std::ostream& err) {
  out << "Reading 'settings.json' file ..." << "\n";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out << "File '" << kSettingsFileName << "' not found, using default settings." << "\n";
    // A missing file is no error, but an empty one is: its text reaches the parser, which refuses
    // it, and the result is 1.
    return 0;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSettings(text.str(), settings, out, err);
}

}  // namespace aem
