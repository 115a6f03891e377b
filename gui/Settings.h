// The front end's settings file "settings.json": a JSON object in the
// working directory whose twelve keys are all optional.  A key that is
// absent or of another JSON type is ignored without a message; every key
// that is read is echoed on standard output as "  ... key: value".
#pragma once

#include <iosfwd>
#include <string>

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
};

inline constexpr const char* kSettingsFileName = "settings.json";

// Reads the settings from `text` (the file's contents) with the echo on
// `out` and the errors on `out` or `err` as the start-up sequence writes
// them.  Returns 0, or 1 when the program must end with status 1 (text
// that is not JSON or not a JSON object, both events keys, "hidden"
// without "play events file").
int ParseSettings(const std::string& text, Settings& settings, std::ostream& out, std::ostream& err);

// The start-up read: writes "Reading 'settings.json' file ...", then reads
// the file at `path` with ParseSettings; a file that cannot be opened gives
// the defaults and its not-found line.  Returns 0 or 1 as ParseSettings.
int LoadSettings(const std::string& path, Settings& settings, std::ostream& out, std::ostream& err);

// Nearest integer, halves away from zero (10.5 gives 11, -10.5 gives -11).
int RoundHalfAway(double value);

}  // namespace aem
