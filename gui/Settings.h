// The front end's settings file "settings.json": a JSON object in the
// working directory whose twelve keys are all optional.  A key that is
// absent or of another JSON type is ignored without a message; every key
// that is read is echoed on standard output as "  ... key: value".
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace aem {

struct Settings {
  // "display scale": scale of fonts and user-interface sizes; when given the
  // system display scale is no longer followed.
  float displayScale = 1.0f;
  bool followSystemScale = true;
  // "initial app position" (applied only when both are above 0) and
  // "initial app size", each taken to the nearest integer.
  bool hasPosition = false;
  int x = 0, y = 0;
  int width = 1130, height = 625;
  // The size came from the file (else it is the default).
  bool sizeGiven = false;
  bool testing = false;
  // "play events file" / "record events file" fill one file name.
  bool playingEvents = false;
  bool recordingEvents = false;
  std::string eventsFile;
  bool initDialogsFromFile = false;
  bool hidden = false;
  // "font": only the value "ProggyClean" keeps Dear ImGui's built-in font.
  bool useProggyClean = false;
  bool autoGridAfterSolve = true;
  bool autoPlotAfterGrid = true;
  // "basemap file": loaded as the basemap on the first frame.
  std::string basemapFile;
  // A note for every value that lay outside its range, naming the key and
  // the value used instead (shown in a box on the first frame).
  std::vector<std::string> notes;
};

inline constexpr const char* kSettingsFileName = "settings.json";

// The ranges that work.  Below the smallest scale the font has no pixels;
// far above the largest its atlas outgrows what the graphics driver takes.
inline constexpr float kMinDisplayScale = 0.5f;
inline constexpr float kMaxDisplayScale = 4.0f;
// The smallest window in which the menus and the console still fit; the
// largest is the desktop.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 240;
// File names are taken as the file browser takes them.
inline constexpr std::size_t kMaxSettingsPath = 256;

// Reads the settings from `text` (the file's contents) with the echo on
// `out` and the errors on `out` or `err` as the start-up sequence writes
// them.  A value outside its range ("display scale", an empty or too long
// file name) or a number beyond what a double holds (1e400, in any key) is
// not taken: a note on `out`, kept in `notes`, names the key and what is
// used instead.  Returns 0, or 1 when the program must end with
// status 1 (text that is not JSON or not a JSON object, both events keys,
// "hidden" without "play events file").
int ParseSettings(const std::string& text, Settings& settings, std::ostream& out, std::ostream& err);

// The window's size and position against the desktop (its extent in
// points from the origin; 0 x 0 when unknown, then only the smallest size
// is checked): a size of the file outside kMinWindow.. to the desktop gives
// the default size, a position off the desktop is not applied, and one
// that leaves more than half of the window off it is moved so that the
// window lies on the desktop; each with its note.  The default size is
// cut to the desktop, without a note (a desktop smaller than the default
// is no fault of a file).
void CheckWindowPlacement(Settings& settings, int desktopWidth, int desktopHeight, std::ostream& out);

// The start-up read: writes "Reading 'settings.json' file ...", then reads
// the file at `path` with ParseSettings; a file that cannot be opened gives
// the defaults and its not-found line.  Returns 0 or 1 as ParseSettings.
int LoadSettings(const std::string& path, Settings& settings, std::ostream& out, std::ostream& err);

// Nearest integer, halves away from zero (10.5 gives 11, -10.5 gives -11).
int RoundHalfAway(double value);

}  // namespace aem
