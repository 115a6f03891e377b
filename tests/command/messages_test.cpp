// The message writer: kinds, channels, echoes, the log and the console.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command/command_line.h"
#include "command/console_device.h"
#include "command/messages.h"
#include "command/units.h"
#include "console/headless_console.h"
#include "support/core_session.h"

namespace {

namespace fs = std::filesystem;

// Drives the message writer through real units and the headless console, then compares what
// reached the files with what reached the console. Tests set entries of the global unit table to
// route lines, write or read through the msg_ calls, flush the unit, and read its file back with
// this helper. Console text is taken from core_output_take, which also empties it, so each check
// sees only what came since the last take. The unit table, the console session and the open units
// are shared by the whole process, so the fixture puts them back after each test.
std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets a scratch directory and restores the unit table.
class MessageWriter : public ::testing::Test {
 protected:
  // The process id and test name keep folders of parallel runs apart. The unit table counts from
  // 1, so saved_ has one spare entry at index 0. The last call discards console text left by
  // earlier tests.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tavro_msg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    saved_.assign(kUnitTableSize + 1, 0);
    for (int i = 1; i <= kUnitTableSize; ++i) saved_[i] = unit_table(i);
    core_output_take();
  }
  // Closes the units the tests open before their folder is removed, and restores the table so that
  // no entry still points at a closed unit. A test that opens another unit number must add it to
  // this list or close it itself.
  void TearDown() override {
    for (int u : {60, 61, 62, 63, 70}) unit_close(u);
    for (int i = 1; i <= kUnitTableSize; ++i) unit_table(i) = saved_[i];
    headless_console().reset_session();
    fs::remove_all(dir_);
    core_output_take();
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  void open_text(int unit, const char* name) {
    ASSERT_EQ(unit_open(unit, path(name), UnitForm::formatted, UnitStatus::replace), 0);
  }
  fs::path dir_;
  std::vector<int> saved_;
};

// In the one-shot state a message line is dropped from both log and console, while an output line
// still goes to the log. That is why the log ends with RESULT LINE and SHOWN PROMPT but the
// console has only the second.
TEST_F(MessageWriter, MessagesAreSilentWhileTheFrontEndIsOneShot) {
  open_text(60, "log.txt");
  unit_table(kUtLog) = 60;
  unit_table_set_flag(kUtLogOn, true);
  headless_console().request_quit();  // the console now unwinds: one-shot
  msg_put(1, "PROMPT LINE");
  msg_write(kMsgMessage, 1);
  EXPECT_EQ(std::string(msg_line(1), 11), "           ");  // blanked all the same
  msg_text(kMsgOutput, "RESULT LINE");
  // Undoes the quit request, so the next message is shown again.
  headless_console().reset_session();
  msg_text(kMsgMessage, "SHOWN PROMPT");
  unit_flush(60);
  EXPECT_EQ(read_file(dir_ / "log.txt"), "RESULT LINE\nSHOWN PROMPT\n");
  // The console shows core lines only while it feeds the user's lines.
  EXPECT_EQ(core_output_take(), "SHOWN PROMPT\n");
}

// The shown flags govern the console and the error count, not the log: both hidden lines are in
// the file, yet the count stays as it was.
TEST_F(MessageWriter, SwitchedOffChannelsStillReachTheLog) {
  open_text(60, "log.txt");
  unit_table(kUtLog) = 60;
  unit_table_set_flag(kUtLogOn, true);
  unit_table_set_flag(kUtMessagesShown, false);
  unit_table_set_flag(kUtErrorsShown, false);
  const int errors_before = headless_console().errors_counted();
  msg_text(kMsgMessage, "HIDDEN MESSAGE");
  msg_text(kMsgError, "+++HIDDEN ERROR+++");
  unit_flush(60);
  EXPECT_EQ(core_output_take(), "");
  EXPECT_EQ(headless_console().errors_counted(), errors_before);
  EXPECT_EQ(read_file(dir_ / "log.txt"), "HIDDEN MESSAGE\n+++HIDDEN ERROR+++\n");
  msg_text(kMsgError, "+++SHOWN ERROR+++");
  EXPECT_EQ(core_output_take(), "");  // still switched off
}

TEST_F(MessageWriter, OutputGoesToItsUnitAndEchoCutAt78Characters) {
  open_text(60, "out.txt");
  open_text(61, "echo.txt");
  unit_table(kUtOutput) = 60;
  unit_table(kUtEchoOutput) = 61;
  unit_table_set_flag(kUtEchoOutputOn, true);
  // With 77 A's, B is character 78 and C is character 79, so a cut at 78 keeps the B and loses
  // just the C.
  const std::string long_line = std::string(77, 'A') + "BC";  // 79 characters
  msg_put(1, long_line);
  msg_put(2, "");
  msg_put(3, "LAST   ");
  msg_write(kMsgOutput, 3);
  unit_flush(60);
  unit_flush(61);
  // The cut applies to the output unit as well as to the echo. An empty line is written as one
  // blank, and the trailing blanks of LAST are dropped.
  const std::string want = std::string(77, 'A') + "B\n \nLAST\n";
  EXPECT_EQ(read_file(dir_ / "out.txt"), want);
  EXPECT_EQ(read_file(dir_ / "echo.txt"), want);
  EXPECT_EQ(core_output_take(), "");
}

// The front end counts one error for each line read after which errors
// were written: a refused command and the lines that say why are one.
TEST_F(MessageWriter, ErrorsAreCountedOnceForEachLineAndGoToTheConsoleAsErrorLines) {
  msg_forget_put_back();
  const int before = headless_console().errors_counted();
  msg_put(1, "+++FIRST+++");
  msg_put(2, "+++SECOND+++");
  msg_write(kMsgError, 2);
  EXPECT_EQ(headless_console().errors_counted(), before + 1);
  msg_text(kMsgError, "+++AND WHY+++");
  EXPECT_EQ(headless_console().errors_counted(), before + 1);
  EXPECT_EQ(core_output_take(), "+++FIRST+++\n+++SECOND+++\n+++AND WHY+++\n");
  std::istringstream in("NEXT LINE\n");
  headless_console().set_input(&in);
  // Reading a line is what lets the next error count again; without it the third error would join
  // the first two and the count would stay at before + 1.
  msg_write(kMsgRead, 1);
  headless_console().set_input(nullptr);
  msg_text(kMsgError, "+++THIRD+++");
  EXPECT_EQ(headless_console().errors_counted(), before + 2);
  core_output_take();
}

TEST_F(MessageWriter, ReadLinesAreEchoedToTheMessageUnitAndTheLog) {
  open_text(60, "log.txt");
  unit_table(kUtLog) = 60;
  unit_table_set_flag(kUtLogOn, true);
  std::istringstream in("TYPED LINE\n");
  headless_console().set_input(&in);
  msg_write(kMsgRead, 1);
  // The console holds a pointer to a stream local to this test, so it is detached before the
  // stream goes out of scope.
  headless_console().set_input(nullptr);
  EXPECT_EQ(std::string(cmd_input_line(), 10), "TYPED LINE");
  unit_flush(60);
  EXPECT_EQ(core_output_take(), "TYPED LINE\n");
  EXPECT_EQ(read_file(dir_ / "log.txt"), "TYPED LINE\n");
}

TEST_F(MessageWriter, AFileInputReturnsRetAtItsEnd) {
  std::ofstream(path("cmds.txt")) << "FIRST\n";
  ASSERT_EQ(unit_open(62, path("cmds.txt"), UnitForm::formatted, UnitStatus::old_file), 0);
  unit_table(kUtInput) = 62;
  msg_write(5, 1);  // any other kind reads like kind 1
  EXPECT_EQ(std::string(cmd_input_line(), 6), "FIRST ");
  // The file has one line, so this second read meets its end: the input line becomes RET, unit 62
  // is closed and input goes back to the console's unit.
  msg_write(kMsgRead, 1);
  EXPECT_EQ(std::string(cmd_input_line(), 4), "RET ");
  EXPECT_FALSE(unit_is_open(62));
  EXPECT_EQ(unit_table(kUtInput), unit_table(kUtConsoleInput));
}

TEST_F(MessageWriter, BlankLinesAndDeviceUnits) {
  open_text(60, "plain.txt");
  file_write_line(kMsgOutput, 60, "        ", 8);
  unit_flush(60);
  EXPECT_EQ(read_file(dir_ / "plain.txt"), " \n");
  file_write_line(kMsgMessage, unit_table(kUtMessage), "    ", 4);
  EXPECT_EQ(core_output_take(), " \n");
  // Old printer names are ordinary files here: no leading blank.
  const fs::path cwd = fs::current_path();
  // PRN is opened by a bare name, so the working folder must be the scratch one for the file to
  // land there. It is put back at the end because it belongs to the whole process.
  fs::current_path(dir_);
  ASSERT_EQ(unit_open(61, "PRN", UnitForm::formatted, UnitStatus::replace), 0);
  file_write_line(kMsgOutput, 61, "TEXT", 4);
  unit_close(61);
  EXPECT_EQ(read_file(dir_ / "PRN"), "TEXT\n");
  fs::current_path(cwd);
}

// The folder part and trailing blanks do not count. Case does: CON and con match but Con does not,
// and contmp9 matches where CONTMP1 fails.
TEST(ConsoleName, RecognisesTheScratchNamesOnly) {
  struct Row {
    const char* name;
    bool console;
  } rows[] = {
      {"CONtmpX", true}, {"CONtmp1", true}, {"contmp9", true}, {"CON", true},   {"con", true},
      {"CONt", true},    {"/home/u/work/CONtmp4", true},      {"Con", false},  {"CONSOLE", false},
      {"CO", false},     {"CONTMP1", false}, {"data.txt", false}, {"CONtmp1  ", true},
  };
  for (const Row& r : rows) EXPECT_EQ(file_name_is_console(r.name), r.console) << r.name;
}

TEST(ConsoleName, GetConsoleNameNeedsSevenCharacters) {
  char text[10];
  // The name is seven characters, padded with blanks to the given length and without a terminating
  // null, hence the strings built with an explicit length. A buffer of five gets blanks, not a
  // shortened name.
  getconsolename(text, 10);
  EXPECT_EQ(std::string(text, 10), "CONtmpX   ");
  char short_text[5] = {'a', 'b', 'c', 'd', 'e'};
  getconsolename(short_text, 5);
  EXPECT_EQ(std::string(short_text, 5), "     ");
}

TEST_F(MessageWriter, ConsoleOpenSkipsScratchNamesHeldByOtherUnits) {
  // The session's console units hold the first two scratch names; unit 60
  // takes the third.  None of them is in the working folder: they are the
  // run's, in its own folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  ASSERT_EQ(unit_name(45), "CONtmp1");
  ASSERT_EQ(unit_name(46), "CONtmp2");
  EXPECT_EQ(unit_open_scratch(60, "CONtmp1", UnitForm::formatted, UnitStatus::unknown), kUnitErrAlreadyOpen);
  ASSERT_EQ(unit_open_scratch(60, "CONtmp3", UnitForm::formatted, UnitStatus::unknown), 0);
  int status = -99;
  // Names 1 and 2 are held by units 45 and 46 and name 3 by unit 60, so the search settles on
  // CONtmp4.
  file_console_open(70, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unit_name(70), "CONtmp4");
  EXPECT_TRUE(file_unit_is_console(70));
  EXPECT_TRUE(fs::exists(unit_scratch_path("CONtmp4")));
  EXPECT_TRUE(fs::is_empty(dir_));
  // An open unit is left alone with the status untouched.
  status = 42;
  file_console_open(70, status);
  EXPECT_EQ(status, 42);
  // Closing with true also removes the scratch file, which the check below relies on.
  unit_close(70, true);
  unit_close(60, true);
  EXPECT_FALSE(fs::exists(unit_scratch_path("CONtmp4")));
  fs::current_path(cwd);
}

// Each append puts a blank and then the line without its padding, so the text starts in the second
// column: three words of three letters fill 3 x 4 = 12 characters.
TEST(ErrorBox, LinesAreJoinedBySingleBlanks) {
  char box[40];
  std::memset(box, ' ', sizeof box);
  char line[10];
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, "ONE", 3);
  EXPECT_TRUE(msg_box_append(box, line, 40, 10));
  std::memcpy(line, "TWO", 3);
  EXPECT_TRUE(msg_box_append(box, line, 40, 10));
  std::memcpy(line, "SIX", 3);
  EXPECT_TRUE(msg_box_append(box, line, 40, 10));
  EXPECT_EQ(std::string(box, 12), " ONE TWO SIX");
  EXPECT_FALSE(msg_box_append(box, line, 40, 30));
}

TEST_F(MessageWriter, ProgressLinesStartWithTheirFirstStep) {
  bool flag = true;
  msg_progress_begin(flag);
  EXPECT_FALSE(flag);
  // A row is opened by the first dot that falls in it and holds ten dots, so 25 dots give rows
  // labelled 0, 10 and 20, the last with five. msg_new_line ends that unfinished row.
  for (int i = 0; i < 25; ++i) msg_progress_dot(10);
  msg_new_line();
  EXPECT_EQ(core_output_take(), "   0 ..........\n  10 ..........\n  20 .....\n");
}

TEST_F(MessageWriter, PagingNeedsNoFrontEnd) {
  msg_page();  // a front end is present: no prompt, no read
  EXPECT_EQ(core_output_take(), "");
}

}  // namespace
