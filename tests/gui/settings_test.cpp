/*
 * Checks how the start-up settings are read from JSON text and then fitted to the desktop.
 * ParseSettings fills a Settings, echoes what it read and returns 0, or 1 when the start has to
 * end. CheckWindowPlacement runs afterwards, on settings that were parsed or left at their
 * defaults, and corrects the window's size and position. A figure out of range or an unusable file
 * name does not end the start: the default stays and a note is left, both in settings.notes and,
 * after "Note: ", in the output. Keys of a wrong type are dropped without a word.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "gui/Settings.h"

using aem::ParseSettings;
using aem::Settings;

namespace {

// Gathers all that one parse yields, so that a test can look at the status, the values and the
// text of both streams together.
struct Parsed {
  int status;
  Settings settings;
  std::string out, err;
};

// Starts from a new Settings and empty streams, so nothing carries over between cases, and
// whatever the text does not set can be told by its default.
Parsed Parse(const std::string& text) {
  Parsed p;
  std::ostringstream out, err;
  p.status = ParseSettings(text, p.settings, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

}  // namespace

// These are the values that the later tests fall back on: 1130 x 625, no position, the system's
// scale. The empty echo shows that only keys found in the text are reported, not defaults.
TEST(Settings, AnEmptyObjectKeepsEveryDefaultAndEchoesNothing) {
  const Parsed p = Parse("{}");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(p.settings.width, 1130);
  EXPECT_EQ(p.settings.height, 625);
  EXPECT_FALSE(p.settings.hasPosition);
  EXPECT_TRUE(p.settings.followSystemScale);
  EXPECT_TRUE(p.settings.autoGridAfterSolve);
  EXPECT_TRUE(p.settings.autoPlotAfterGrid);
  EXPECT_FALSE(p.settings.useProggyClean);
}

// The echo does not follow the text: "basemap file" comes first in the text and last in the
// output. The order is that of the reading code, so moving a read moves its line.
TEST(Settings, EveryKeyReadIsEchoedInTheOrderOfReading) {
  const Parsed p = Parse(R"({"basemap file": "map.png", "display scale": 1.5, "testing": true,
                             "initial app size": {"width": 800, "height": 600}, "font": "Hack",
                             "automatically plot after grid": false})");
  EXPECT_EQ(p.status, 0);
  // A font other than ProggyClean is echoed as false and not by its name, and width and height
  // share one line.
  EXPECT_EQ(p.out,
            "  ... display scale: 1.5\n"
            "  ... initial app size: 800, 600\n"
            "  ... testing: true\n"
            "  ... use ProggyClean : false\n"
            "  ... automatically plot after grid: false\n"
            "  ... basemap file: map.png\n");
  EXPECT_FLOAT_EQ(p.settings.displayScale, 1.5f);
  // A usable scale switches off following the system's; the text holds no separate key for that.
  EXPECT_FALSE(p.settings.followSystemScale);
  EXPECT_EQ(p.settings.basemapFile, "map.png");
  EXPECT_FALSE(p.settings.autoPlotAfterGrid);
}

// The rounded position is stored even when it is not applied, and hasPosition tells whether it
// counts. 10.5 gives 11 and -10.5 gives -11, where rounding halves upward would give -10. Zero is
// not positive, so x = 0 turns down the whole position although y is 200.
TEST(Settings, PositionsRoundHalvesAwayFromZeroAndApplyOnlyWhenBothArePositive) {
  struct Case {
    const char* json;
    int x, y;
    bool applied;
  } cases[] = {
      {R"({"initial app position": {"x": 10.5, "y": 20}})", 11, 20, true},
      {R"({"initial app position": {"x": -10.5, "y": 20}})", -11, 20, false},
      {R"({"initial app position": {"x": 0, "y": 200}})", 0, 200, false},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.json);
    EXPECT_EQ(p.settings.x, c.x) << c.json;
    EXPECT_EQ(p.settings.y, c.y) << c.json;
    EXPECT_EQ(p.settings.hasPosition, c.applied) << c.json;
  }
}

// Each key fails in its own way: a size without a height, text for a flag, text for a number and a
// number for a font. Nothing is converted, so "2" does not become a scale of 2, and a width
// without its height changes nothing.
TEST(Settings, KeysOfAnotherTypeOrIncompleteObjectsAreIgnoredWithoutAMessage) {
  const Parsed p = Parse(R"({"initial app size": {"width": 800}, "testing": "yes", "display scale": "2",
                             "font": 3})");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(p.settings.width, 1130);
  EXPECT_FALSE(p.settings.testing);
  EXPECT_TRUE(p.settings.followSystemScale);
}

// The comparison is case-sensitive. A name in another spelling is still a string and gets its echo
// line, unlike the number in the test above, which leaves none.
TEST(Settings, ProggyCleanIsKeptOnlyByItsExactName) {
  EXPECT_TRUE(Parse(R"({"font": "ProggyClean"})").settings.useProggyClean);
  const Parsed other = Parse(R"({"font": "proggyclean"})");
  EXPECT_FALSE(other.settings.useProggyClean);
  EXPECT_EQ(other.out, "  ... use ProggyClean : false\n");
}

// Broken JSON, an empty text and a valid array all end alike, with status 1: the outermost value
// has to be an object.
TEST(Settings, TextThatIsNotAJsonObjectEndsTheStartWithTheParsersReport) {
  for (const char* text : {"{\"testing\": true,, }", "", "[1, 2]"}) {
    const Parsed p = Parse(text);
    EXPECT_EQ(p.status, 1) << text;
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(p.err.rfind("Error reading 'settings.json' file, error below:\n", 0), 0u) << p.err;
    // The heading alone is not enough. More than one character has to follow it, so a mere line
    // end in place of the parser's report would fail.
    EXPECT_GT(p.err.size(), std::string("Error reading 'settings.json' file, error below:\n").size() + 1);
  }
}

// Both refusals return 1 and are looked for in out, whereas broken text reports to err. The last
// case is the counterpart: hidden is accepted once a file of events to play is named.
TEST(Settings, BothEventsFilesOrHiddenWithoutPlayingAreRefused) {
  const Parsed both = Parse(R"({"play events file": "a.txt", "record events file": "b.txt"})");
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.out.find("Error: cannot specify both \"play events file\" and \"record events file\" in "
                          "'settings.json'.\n"),
            std::string::npos);
  const Parsed hidden = Parse(R"({"hidden": true})");
  EXPECT_EQ(hidden.status, 1);
  EXPECT_NE(hidden.out.find("Error: cannot specify \"hidden\" without also specifying \"play events file\" in "
                            "'settings.json'.\n"),
            std::string::npos);
  EXPECT_EQ(Parse(R"({"hidden": true, "play events file": "a.txt"})").status, 0);
}

// This conflict is settled and not refused: the status stays 0, and the flag that the text sets to
// true ends up false.
TEST(Settings, DialogsAreNotInitialisedFromFileWhilePlayingEvents) {
  const Parsed p = Parse(R"({"play events file": "e.txt", "initialize dialogs from file": true})");
  EXPECT_EQ(p.status, 0);
  EXPECT_FALSE(p.settings.initDialogsFromFile);
  EXPECT_NE(p.out.find("      ----------------------------------\n"
                       "      NOTE: dialogs cannot be initialized from a file while playing events;\n"
                       "      dialogs will be initialized from the events file instead.\n"
                       "      ----------------------------------\n"),
            std::string::npos)
      << p.out;
}

// Both ends belong to the range: 0.5 and 4 are taken, 0.49 is not. Negative and huge values are
// turned down in the same way, and a bad scale never ends the start.
TEST(Settings, ADisplayScaleOutsideItsRangeIsNotTakenAndANoteNamesItAndTheScaleUsed) {
  struct Case {
    const char* json;
    bool taken;
  } cases[] = {
      {R"({"display scale": 0.01})", false}, {R"({"display scale": 1e8})", false},
      {R"({"display scale": 1e12})", false}, {R"({"display scale": 50})", false},
      {R"({"display scale": -1})", false},   {R"({"display scale": 0.49})", false},
      {R"({"display scale": 0.5})", true},   {R"({"display scale": 4})", true},
      {R"({"display scale": 1.5})", true},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.json);
    EXPECT_EQ(p.status, 0) << c.json;
    // A rejected scale leaves the settings following the system, just as if the key were not
    // there.
    EXPECT_EQ(p.settings.followSystemScale, !c.taken) << c.json;
    if (c.taken) {
      EXPECT_TRUE(p.settings.notes.empty()) << c.json;
      continue;
    }
    EXPECT_EQ(p.settings.displayScale, 1.0f) << c.json;
    // An ASSERT, because the first note is read next and must exist.
    ASSERT_EQ(p.settings.notes.size(), 1u) << c.json;
    const std::string& note = p.settings.notes[0];
    EXPECT_EQ(note.rfind("\"display scale\" ", 0), 0u) << note;
    EXPECT_NE(note.find("is outside 0.5 to 4; the system's display scale"), std::string::npos) << note;
    EXPECT_NE(p.out.find("Note: " + note + "\n"), std::string::npos) << p.out;
  }
}

// 256 characters is the longest name taken and 257 the first refused; an empty name is refused
// too. The rows spread these limits over three keys.
TEST(Settings, AnEmptyOrOverlongFileNameIsNotTakenWithANote) {
  const std::string longest(256, 'a'), longer(257, 'a');
  struct Case {
    std::string key, name;
    bool taken;
  } cases[] = {
      {"basemap file", "", false},          {"basemap file", longer, false},
      {"basemap file", longest, true},      {"play events file", "", false},
      {"record events file", longer, false}, {"record events file", "e.txt", true},
  };
  for (const Case& c : cases) {
    // The JSON is joined from its pieces without escaping, so a name in the table must hold no
    // quote or backslash.
    const Parsed p = Parse("{\"" + c.key + "\": \"" + c.name + "\"}");
    // The keys show their success in different places: a basemap by its stored name, an events
    // file by the playing or recording flag.
    const bool taken = c.key == "basemap file" ? !p.settings.basemapFile.empty()
                                               : p.settings.playingEvents || p.settings.recordingEvents;
    EXPECT_EQ(taken, c.taken) << c.key << " of " << c.name.size();
    EXPECT_EQ(p.settings.notes.size(), c.taken ? 0u : 1u) << c.key << " of " << c.name.size();
    // The EXPECT above does not stop a failed case, so the list is tested again before its first
    // entry is read.
    if (!c.taken && !p.settings.notes.empty()) {
      EXPECT_EQ(p.settings.notes[0].rfind("\"" + c.key + "\" in 'settings.json' ", 0), 0u);
    }
  }
}

// A size may run from 320 x 240 up to the desktop, both ends included: 1280 x 800 passes on a
// desktop of that size, 1281 does not. One bad figure drops both, as 319 x 240 shows. A desktop of
// 0 x 0 stands for one that could not be measured, so 2000 x 900 passes there and a width of 10 is
// still refused.
TEST(Settings, AWindowSizeOffTheDesktopOrTooSmallGivesTheDefaultAndAPositionOffItIsNotApplied) {
  struct Case {
    const char* json;
    int desktopWidth, desktopHeight;
    int width, height;
    bool hasPosition;
    std::size_t notes;
  } cases[] = {
      {R"({"initial app size": {"width": 100000, "height": 100000}})", 1280, 800, 1130, 625, false, 1},
      {R"({"initial app size": {"width": 0, "height": 0}})", 1280, 800, 1130, 625, false, 1},
      {R"({"initial app size": {"width": 319, "height": 240}})", 1280, 800, 1130, 625, false, 1},
      {R"({"initial app size": {"width": 1281, "height": 800}})", 1280, 800, 1130, 625, false, 1},
      {R"({"initial app size": {"width": 320, "height": 240}})", 1280, 800, 320, 240, false, 0},
      {R"({"initial app size": {"width": 1280, "height": 800}})", 1280, 800, 1280, 800, false, 0},
      // Without a desktop to measure, only the smallest size is checked.
      {R"({"initial app size": {"width": 2000, "height": 900}})", 0, 0, 2000, 900, false, 0},
      {R"({"initial app size": {"width": 10, "height": 900}})", 0, 0, 1130, 625, false, 1},
      {R"({"initial app position": {"x": 5000, "y": 40}})", 1280, 800, 1130, 625, false, 1},
      {R"({"initial app position": {"x": 40, "y": 800}})", 1280, 800, 1130, 625, false, 1},
      {R"({"initial app position": {"x": 150, "y": 175}})", 1280, 800, 1130, 625, true, 0},
      {R"({"initial app position": {"x": 1279, "y": 799}})", 1280, 800, 1130, 625, true, 1},
      {R"({"initial app position": {"x": -40, "y": 40}})", 1280, 800, 1130, 625, false, 0},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.json);
    // A separate stream, so that the text compared below is only what the placement check wrote,
    // without the parser's echo.
    std::ostringstream out;
    aem::CheckWindowPlacement(p.settings, c.desktopWidth, c.desktopHeight, out);
    EXPECT_EQ(p.settings.width, c.width) << c.json;
    EXPECT_EQ(p.settings.height, c.height) << c.json;
    // A position has to lie on the desktop: y = 800 is just past the last row, 799. At 150, 175
    // the default window ends exactly at 1280 and 800, so there is no note. At 1279, 799 a single
    // pixel shows; the window is moved to 150, 175 and the position still counts. The parser had
    // already left x = -40 unapplied, so it gets no note.
    EXPECT_EQ(p.settings.hasPosition, c.hasPosition) << c.json;
    ASSERT_EQ(p.settings.notes.size(), c.notes) << c.json;
    if (c.notes == 0) continue;
    const std::string& note = p.settings.notes[0];
    EXPECT_EQ(out.str(), "Note: " + note + "\n");
    EXPECT_TRUE(note.rfind("\"initial app size\"", 0) == 0 || note.rfind("\"initial app position\"", 0) == 0)
        << note;
    EXPECT_TRUE(note.find("1130, 625 is used instead") != std::string::npos ||
                note.find("the system's placement of the window is used instead") != std::string::npos ||
                note.find("150, 175 is used instead") != std::string::npos)
        << note;
  }
}

// On a desktop smaller than the default size (1,024 x 768 against 1130 x
// 625) the window takes the default cut to the desktop: without a note when
// the size is the default (no file, or a file without the key: a note
// would blame a file for the desktop), with the note of the file's size
// and the size used, which fits, when the file's size does not fit.
TEST(Settings, TheDefaultSizeIsCutToASmallDesktopAndOnlyASizeOfTheFileHasANote) {
  struct Case {
    const char* json;  // null: no file
    // The size that must come out, each side cut on its own: the lesser of 1130 and 1024 is 1024,
    // the lesser of 625 and 768 is 625.
    int width, height;
    // Null stands for a case in which neither a note nor any output may appear.
    const char* note;
  } cases[] = {
      {nullptr, 1024, 625, nullptr},
      {"{}", 1024, 625, nullptr},
      {R"({"testing": true})", 1024, 625, nullptr},
      {R"({"initial app size": {"width": 1130, "height": 625}})", 1024, 625,
       "\"initial app size\" 1130, 625 in 'settings.json' is outside 320, 240 to 1024, 768 (the desktop); 1024, 625 is "
       "used instead."},
      {R"({"initial app size": {"width": 800, "height": 600}})", 800, 600, nullptr},
  };
  for (const Case& c : cases) {
    // Stays as constructed in the case without a file, so the placement check must also work on
    // settings that never went through the parser.
    Settings settings;
    if (c.json != nullptr) {
      Parsed p = Parse(c.json);
      ASSERT_EQ(p.status, 0);
      settings = p.settings;
    }
    std::ostringstream out;
    aem::CheckWindowPlacement(settings, 1024, 768, out);
    const std::string what = c.json != nullptr ? c.json : "no file";
    EXPECT_EQ(settings.width, c.width) << what;
    EXPECT_EQ(settings.height, c.height) << what;
    if (c.note == nullptr) {
      EXPECT_EQ(out.str(), "") << what;
      EXPECT_TRUE(settings.notes.empty()) << what;
    } else {
      // A file that spells out 1130 x 625 ends at the same size as the defaults but does get a
      // note. The check must therefore know whether the size came from the file and cannot go by
      // the value alone.
      EXPECT_EQ(out.str(), std::string("Note: ") + c.note + "\n") << what;
    }
  }
}

// Half of the window is the limit. At x = 1035 a width of 1130 shows 1600 - 1035 = 565, exactly
// half, and stays; at 1036 it shows 564 and is moved. The move goes just far enough for the whole
// window to fit: x = 1600 - 1130 = 470, y = 1000 - 625 = 375.
TEST(Settings, APositionThatLeavesMostOfTheWindowOffTheDesktopMovesItOntoTheDesktopWithANote) {
  struct Case {
    int x, y, width, height;
    bool moved;
    // Read only in rows where moved is true; elsewhere the zeros are fillers and the given
    // position must come back.
    int movedX, movedY;
  } cases[] = {
      // 100 x 100 pixels of the window on a 1600 x 1000 desktop.
      {1500, 900, 1130, 625, true, 470, 375},
      // Half of it on the desktop: left where it is.
      {1035, 100, 1130, 625, false, 0, 0},
      {1036, 100, 1130, 625, true, 470, 100},
      {100, 701, 1130, 600, true, 100, 400},
      {470, 375, 1130, 625, false, 0, 0},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(R"({"initial app position": {"x": )" + std::to_string(c.x) + R"(, "y": )" +
                     std::to_string(c.y) + R"(}, "initial app size": {"width": )" + std::to_string(c.width) +
                     R"(, "height": )" + std::to_string(c.height) + "}}");
    std::ostringstream out;
    aem::CheckWindowPlacement(p.settings, 1600, 1000, out);
    const std::string at = std::to_string(c.x) + ", " + std::to_string(c.y);
    // A moved position still counts as given, whereas one that lies wholly off the desktop is
    // dropped in the table further up.
    EXPECT_TRUE(p.settings.hasPosition) << at;
    EXPECT_EQ(p.settings.x, c.moved ? c.movedX : c.x) << at;
    // A side that already fits keeps its value. From y = 701 only 299 of 600 rows show, so y
    // becomes 1000 - 600 = 400 while x stays 100.
    EXPECT_EQ(p.settings.y, c.moved ? c.movedY : c.y) << at;
    ASSERT_EQ(p.settings.notes.size(), c.moved ? 1u : 0u) << at;
    if (!c.moved) continue;
    EXPECT_EQ(p.settings.notes[0], "\"initial app position\" " + at + " in 'settings.json' leaves most of the " +
                                       std::to_string(c.width) + ", " + std::to_string(c.height) +
                                       " window off the desktop (1600, 1000); " + std::to_string(c.movedX) + ", " +
                                       std::to_string(c.movedY) + " is used instead.");
  }
}

// One number too large for a double must not make the whole text fail: its key falls back, and
// "testing" is read whether it stands before or after. The largest double is about 1.8e308, so
// 2e308 is already too large.
TEST(Settings, ANumberBeyondWhatADoubleHoldsGetsItsNoteAndTheDefaultAndTheOtherKeysAreRead) {
  struct Case {
    const char* json;
    const char* note;
  } cases[] = {
      {R"({"display scale": 1e400, "testing": true})",
       "\"display scale\" 1e400 in 'settings.json' is not a number the program can hold; the system's display "
       "scale (1 unless the system says otherwise) is used instead."},
      {R"({"display scale": -1E+999, "testing": true})",
       "\"display scale\" -1E+999 in 'settings.json' is not a number the program can hold; the system's display "
       "scale (1 unless the system says otherwise) is used instead."},
      {R"({"initial app position": {"x": 100, "y": 1e400}, "testing": true})",
       "\"initial app position\" y 1e400 in 'settings.json' is not a number the program can hold; the system's "
       "placement of the window is used instead."},
      {R"({"testing": true, "initial app size": {"width": 2e308, "height": 600}})",
       "\"initial app size\" width 2e308 in 'settings.json' is not a number the program can hold; 1130, 625 is "
       "used instead."},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.json);
    EXPECT_EQ(p.status, 0) << c.json;
    EXPECT_TRUE(p.settings.testing) << c.json;
    EXPECT_TRUE(p.settings.followSystemScale) << c.json;
    EXPECT_FALSE(p.settings.hasPosition) << c.json;
    EXPECT_EQ(p.settings.width, 1130) << c.json;
    ASSERT_EQ(p.settings.notes.size(), 1u) << c.json;
    // The note quotes the number as the text spells it, -1E+999 with its capital and plus sign,
    // because no double could give it back. Inside an object it names the member as well, and one
    // bad member drops the whole: x = 100 is not applied when y overflows.
    EXPECT_EQ(p.settings.notes[0], c.note);
    EXPECT_NE(p.out.find(std::string("Note: ") + c.note + "\n"), std::string::npos) << p.out;
  }
  // Strings that look like such numbers are strings; a number the double
  // holds (and one that rounds to 0) is read as before.
  const Parsed text = Parse(R"({"basemap file": "1e400 \"1e400\".png", "display scale": 1e-400})");
  // The escaped quotes must not end the string early, or the 1e400 between them would be mistaken
  // for a number and get a note of its own.
  EXPECT_EQ(text.settings.basemapFile, "1e400 \"1e400\".png");
  ASSERT_EQ(text.settings.notes.size(), 1u);
  // 1e-400 becomes 0 instead of overflowing, so it is turned down by the range of the scale and
  // gets that note.
  EXPECT_NE(text.settings.notes[0].find("is outside 0.5 to 4"), std::string::npos);
}

// A missing file is a normal start: status 0, the defaults, and both lines on out. The message
// names 'settings.json' and not the path passed in. The test relies on that path not existing on
// the machine.
TEST(Settings, AMissingFileGivesTheDefaultsAndItsLine) {
  Settings s;
  std::ostringstream out, err;
  EXPECT_EQ(aem::LoadSettings("/nonexistent/settings.json", s, out, err), 0);
  EXPECT_EQ(out.str(), "Reading 'settings.json' file ...\nFile 'settings.json' not found, using default settings.\n");
  EXPECT_EQ(s.width, 1130);
}
