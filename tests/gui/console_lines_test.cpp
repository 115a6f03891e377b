// The console's line handling without a window: bridge text, the context
// path pieces, pending lines, the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/CommandConsole.h"

using aem::CommandConsole;

TEST(ConsoleBridgeText, TextCrossesAsOneIntegerPerCharacter) {
  const std::string text = "switch a\xe9.dat";
  int32_t ints[80];
  int n = 80;
  aem::ToCoreInts(text, ints, n);
  ASSERT_EQ(n, static_cast<int>(text.size()));
  EXPECT_EQ(ints[0], 's');
  EXPECT_EQ(ints[8], static_cast<int32_t>(static_cast<signed char>('\xe9')));  // widened as a signed byte
  EXPECT_EQ(aem::StringFromCoreInts(ints, n), text);
  EXPECT_EQ(aem::StringFromCoreInts(ints, 0), "");
  EXPECT_EQ(aem::StringFromCoreInts(ints, -3), "");
}

TEST(ConsoleBridgeText, ALongerTextIsCutToTheCapacityAndItsBoxShowsBothForms) {
  const std::string line(81, 'a');
  int32_t ints[80];
  int n = 80;
  aem::ToCoreInts(line + "b", ints, n);
  EXPECT_EQ(n, 80);
  EXPECT_EQ(ints[79], 'a');
  const std::string box = aem::TruncationMessage(line, 80);
  EXPECT_NE(box.find("80"), std::string::npos);
  EXPECT_NE(box.find("81"), std::string::npos);
  EXPECT_NE(box.find("\n\n" + line + "\n\nand was truncated to:\n\n" + line.substr(0, 80)), std::string::npos);
}

TEST(ConsoleLines, TheContextPathIsReplayedPieceByPieceThenTheUserSourceFollows) {
  CommandConsole console;
  console.SetContext("trace#transport#");
  console.SetLineSource(CommandConsole::kContextPath);
  EXPECT_EQ(console.ReadLineForCore(), "trace");
  EXPECT_EQ(console.ReadLineForCore(), "transport");
  // The path is used up: the user's line is next.
  console.EnterLine("step 10   ");
  EXPECT_EQ(console.ReadLineForCore(), "step 10");
  EXPECT_EQ(console.LineSource(), CommandConsole::kUser);
  // No line and no window to wait in: the core is backed out.
  EXPECT_EQ(console.ReadLineForCore(), "");
  EXPECT_EQ(console.LineSource(), CommandConsole::kUnwind);
}

TEST(ConsoleLines, AnEmptyPendingLineCountsAsALine) {
  CommandConsole console;
  std::string out = "x";
  EXPECT_FALSE(console.TakePendingLine(out));
  EXPECT_EQ(out, "");
  console.EnterLine("   ");
  EXPECT_TRUE(console.TakePendingLine(out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(console.TakePendingLine(out));
}

TEST(ConsoleLines, LinesEnteredBeforeTheCoreReadsReachItOnceEachInTheirOrder) {
  CommandConsole console;
  for (const char* line : {"well", "give", "100 5 10 0.2", "ret"}) console.EnterLine(line);
  EXPECT_EQ(console.TypedLines().size(), 4u);
  for (const char* line : {"well", "give", "100 5 10 0.2", "ret"}) EXPECT_EQ(console.ReadLineForCore(), line);
  EXPECT_TRUE(console.TypedLines().empty());
  EXPECT_EQ(console.LineSource(), CommandConsole::kUser);
}

// No line comes and the console cannot wait (here: no window): the core is
// backed out without a line that a prompt would take for data.  At a
// module's prompt "ret" comes at once (an empty line was an error in a
// data routine such as WELL GIVEN); at a prompt for a text (a title, a file
// name) an empty line, which leaves it as it was ("ret" would be the
// title); a yes/no question is answered no (the unwinding "ret" and empty
// lines answer nothing, and the question was asked for ever).
TEST(ConsoleLines, TheCoreIsBackedOutByWhatThePromptItIsAtTakesAsNoLine) {
  struct Case {
    std::vector<std::string> prompt;
    std::string first;
  } cases[] = {
      {{"\\\\\\  Module=WELL; Layer=     1  Level=1    Routine=WELL GIVEN        ///",
        "(XW,YW,Q),[RADIUS][[LABEL]]<COMMAND>"},
       "ret"},
      {{"+++ILLEGAL OR MISSING PARAMETERS IN WELL+++",
        "\\\\\\  Module=WELL; Layer=     1  Level=1    Routine=INPUT             ///",
        "<HELP><LAYER>(I)<GIVEN><HEAD><MULTI>(nlayers)<TWELL><SYIELD>(SY)"},
       "ret"},
      {{"ENTER TITLE OF LESS THAN 17 CHARACTERS, INCLUDING BLANKS", "PRESS ENTER FOR DISPLAY OF CURRENT TITLE"}, ""},
      {{"\\\\\\  Module=GRID         Level=2  Routine=ARCINFO INPUT              ///", "<GRID><RETURN>", "GRID",
        "<FILENAME><R>{to abort}"},
       ""},
      {{"ARE YOU SURE? PLEASE ANSWER YES OR NO"}, "no"},
  };
  for (const Case& c : cases) {
    CommandConsole console;
    console.EnterLine("rese");
    EXPECT_EQ(console.ReadLineForCore(), "rese");
    for (const std::string& line : c.prompt) console.AddCoreLine(line);
    EXPECT_EQ(console.ReadLineForCore(), c.first) << c.prompt.back();
    EXPECT_EQ(console.LineSource(), CommandConsole::kUnwind);
  }
}

TEST(ConsoleLines, CoreLinesShowOnlyWhileTheUserFeedsTheCoreAndErrorLinesAlways) {
  CommandConsole console;
  console.AddCoreLine("shown");
  console.SetLineSource(CommandConsole::kUnwind);
  console.AddCoreLine("hidden while unwinding");
  console.AddErrorLine("+++ERROR+++");
  console.PutChar('a');
  console.PutChar(13);
  const std::vector<std::string> want{"shown", "+++ERROR+++a\n"};
  EXPECT_EQ(console.Lines(), want);
  console.ClearHistory();
  console.PutChar('z');  // an empty history gets a line
  EXPECT_EQ(console.Lines(), std::vector<std::string>{"z"});
}

TEST(ConsoleLines, TheCoresBellIsNoTextAndALineOfBellsNoLine) {
  struct Case {
    const char* what;
    void (CommandConsole::*add)(std::string);
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string bell(1, '\a');
  const Case cases[] = {
      {"a core line of one bell", &CommandConsole::AddCoreLine, bell, {}},
      {"a core line of two bells", &CommandConsole::AddCoreLine, bell + bell, {}},
      {"a line of one bell", &CommandConsole::AddLine, bell, {}},
      {"an error line of one bell", &CommandConsole::AddErrorLine, bell, {}},
      {"a bell after text", &CommandConsole::AddCoreLine, "GRID" + bell, {"GRID"}},
      {"a bell inside text", &CommandConsole::AddErrorLine, "+++A" + bell + "B+++", {"+++AB+++"}},
      {"an empty line", &CommandConsole::AddCoreLine, "", {""}},
  };
  for (const Case& c : cases) {
    CommandConsole console;
    (console.*c.add)(c.text);
    EXPECT_EQ(console.Lines(), c.lines) << c.what;
  }
  CommandConsole console;
  console.AddLine("dots");
  console.PutChar('\a');
  console.PutChar('.');
  EXPECT_EQ(console.Lines(), std::vector<std::string>{"dots."});
}

TEST(ConsolePaths, TheFileNamePartFollowsTheLastSeparatorOfEitherKind) {
  EXPECT_EQ(aem::FileNamePart("/a/b/model.dat"), "model.dat");
  EXPECT_EQ(aem::FileNamePart("C:\\x\\model.dat"), "model.dat");
  EXPECT_EQ(aem::FileNamePart("model.dat"), "model.dat");
}
