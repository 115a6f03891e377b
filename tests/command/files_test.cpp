// The file-name questions, file creation and the pool of temporary units.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "command/command_line.h"
#include "command/files.h"
#include "command/main_menu.h"
#include "command/units.h"
#include "console/headless_console.h"
#include "support/core_session.h"

namespace {

namespace fs = std::filesystem;

// Runs `body` with the console reading `answers` in a scratch directory.
class FileQuestions : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("tavro_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
    core_output_take();
  }
  void TearDown() override {
    unit_close(70);
    headless_console().set_typed(false);
    headless_console().set_input(nullptr);
    headless_console().reset_session();
    core_reset();
    fs::current_path(cwd_);
    fs::remove_all(dir_);
    core_output_take();
  }
  void answer(const std::string& lines) {
    input_.str(lines);
    input_.clear();
    headless_console().set_input(&input_);
  }
  fs::path cwd_, dir_;
  std::istringstream input_;
};

TEST_F(FileQuestions, CreateAcceptsANameWithAUnitNumberAndRefusesAWord) {
  // A user at a terminal is asked again.
  headless_console().set_typed(true);
  answer("\nout.dat abc\nout.dat 12\n");
  int status = 99;
  CRFILE(70, kFileFormatted, status, kPrefixNone);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unit_name(70), "out.dat");
  // A new file takes its name when it is closed whole.
  EXPECT_FALSE(fs::exists("out.dat"));
  EXPECT_EQ(unit_close(70), 0);
  EXPECT_TRUE(fs::exists("out.dat"));
  EXPECT_EQ(core_output_take(),
            "<FILENAME><R>{to abort}\n"
            " \n"
            "+++ ILLEGAL OR MISSING PARAMETERS IN CRFILE +++\n"
            "<FILENAME><R>{to abort}\n"
            "out.dat abc\n"
            "+++ ILLEGAL OR MISSING PARAMETERS IN CRFILE +++\n"
            "<FILENAME><R>{to abort}\n"
            "out.dat 12\n");
}

TEST_F(FileQuestions, AbortWordsEndTheQuestionButReturnIsAName) {
  for (const char* word : {"R", "r", "RET", "Ret", "ret"}) {
    answer(std::string(word) + "\n");
    int status = 0;
    CRFILE(70, kFileFormatted, status, kPrefixNone);
    EXPECT_EQ(status, kStatusAborted) << word;
    EXPECT_FALSE(unit_is_open(70)) << word;
  }
  answer("RETURN\n");
  int status = 0;
  CRFILE(70, kFileUnformatted, status, kPrefixNone);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unit_form(70), UnitForm::unformatted);
  EXPECT_EQ(unit_close(70), 0);
  EXPECT_TRUE(fs::exists("RETURN"));
}

TEST_F(FileQuestions, AnExistingFileIsReplacedOnlyAfterYes) {
  std::ofstream("keep.dat") << "precious\n";
  // The console program's input is a command file: an answer of no (an
  // empty line or NO) means that the file is not written, and the line
  // after it is no other name.
  for (const char* no : {"", "NO", "n"}) {
    answer("keep.dat\n" + std::string(no) + "\nnew.dat\n");
    int status = 0;
    CRFILE(70, kFileFormatted, status, kPrefixNone);
    EXPECT_EQ(status, kStatusAborted) << no;
    EXPECT_FALSE(unit_is_open(70)) << no;
    const std::string out = core_output_take();
    EXPECT_NE(out.find("FILE keep.dat\nALREADY EXISTS; DELETE? PLEASE ANSWER YES OR PRESS ENTER FOR NO\n" +
                       std::string(no) + (*no ? "\n" : " \n") + "FILE NOT REPLACED; NOTHING IS WRITTEN\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("new.dat"), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists("new.dat"));
  std::ifstream in("keep.dat");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "precious");
  int status = 0;

  // The new file takes the old one's place when it is closed whole.
  answer("keep.dat\nyes\n");
  CRFILE(70, kFileFormatted, status, kPrefixNone);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fs::file_size("keep.dat"), 9u);
  EXPECT_EQ(unit_close(70), 0);
  EXPECT_EQ(fs::file_size("keep.dat"), 0u);
}

TEST_F(FileQuestions, OverwriteSwitchReplacesWithoutAQuestion) {
  std::ofstream("keep.dat") << "old\n";
  switch_set_overwrite(1);
  answer("keep.dat\n");
  int status = 0;
  CRFILE(70, kFileFormatted, status, kPrefixNone);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(core_output_take().find("ALREADY EXISTS"), std::string::npos);
}

TEST_F(FileQuestions, LongNamesAreShownOverFiveLines) {
  fs::create_directories(std::string(60, 'd'));
  const std::string name = std::string(60, 'd') + "/" + std::string(14, 'f');  // 75 characters
  std::ofstream(name) << "x\n";
  answer(name + "\n\nR\n");
  int status = 0;
  CRFILE(70, kFileFormatted, status, kPrefixNone);
  EXPECT_EQ(status, kStatusAborted);
  const std::string want = "FILE " + name.substr(0, 70) + "\n" + name.substr(70) + "\n \n" +
                           std::string(26, ' ') + "ALREADY EXISTS;\n" +
                           "DELETE? PLEASE ANSWER YES OR PRESS ENTER FOR NO\n";
  EXPECT_NE(core_output_take().find(want), std::string::npos);
}

TEST_F(FileQuestions, PrefixIsAddedOnceAndNeverToAnAbsolutePath) {
  fs::create_directories("saves");
  file_set_prefix(kPrefixSave, "saves");
  answer("a.grd\n");
  int status = 0;
  CRFILE(70, kFileFormatted, status, kPrefixSave);
  EXPECT_EQ(unit_name(70), "saves/a.grd");
  unit_close(70);
  answer("a.grd\nYES\n");
  CRFILE(70, kFileFormatted, status, kPrefixSave);
  EXPECT_EQ(unit_name(70), "saves/a.grd");
  unit_close(70);
  // An absolute name short enough for a file question wherever the
  // test's own folder lies.
  char folder[] = "/tmp/tavro-abs-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string absolute = std::string(folder) + "/b.grd";
  answer(absolute + "\n");
  CRFILE(70, kFileFormatted, status, kPrefixSave);
  EXPECT_EQ(unit_name(70), absolute);
  unit_close(70);
  fs::remove_all(folder);
}

TEST_F(FileQuestions, OpenOldAsksUntilAFileOpens) {
  headless_console().set_typed(true);
  std::ofstream("there.txt") << "x\n";
  answer("missing.txt\nthere.txt\n");
  int status = 99;
  file_open_old(70, kFileFormatted, status, kPrefixNone);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unit_name(70), "there.txt");
  const std::string out = core_output_take();
  EXPECT_NE(out.find("FILE missing.txt\nDOES NOT EXIST; PLEASE ENTER NEW NAME\n"), std::string::npos) << out;
  EXPECT_NE(out.find("PLEASE ENTER FILENAME; <R> TO ABORT\n"), std::string::npos);
}

// Lines that no user types (a command file, a pipe) answer a question with
// one line: a name refused there gives the question up, with the failure
// told to the front end (the exit status), and the next line stays for the
// command loop.
TEST_F(FileQuestions, ACommandFileAnswersAQuestionOnceAndKeepsItsNextLine) {
  std::ofstream("there.txt") << "x\n";
  struct Case {
    const char* lines;
    bool create;
    const char* refusal;
    int exit_code;
    const char* next;
  } cases[] = {
      {"missing.txt\nthere.txt\n", false, "+++NO OTHER FILE NAME IN THE COMMAND FILE; NOTHING IS READ+++", 3,
       "there.txt"},
      {"\nthere.txt\n", false, "+++NO OTHER FILE NAME IN THE COMMAND FILE; NOTHING IS READ+++", 3, "there.txt"},
      {"\nout.dat\n", true, "+++NO OTHER FILE NAME IN THE COMMAND FILE; NOTHING IS WRITTEN+++", 4, "out.dat"},
      {"x$(touch P).sol\nout.dat\n", true, "+++NO OTHER FILE NAME IN THE COMMAND FILE; NOTHING IS WRITTEN+++", 4,
       "out.dat"},
      // The line that is no answer is put back in the core (the yes/no
      // questions' test shows it run).
      {"there.txt\nSTOP\n", true, "+++FILE NOT REPLACED; SWITCH OVER ON LETS A COMMAND FILE REPLACE IT+++", 4,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    headless_console().reset_session();
    answer(c.lines);
    int status = 99;
    if (c.create)
      CRFILE(70, kFileFormatted, status, kPrefixNone);
    else
      file_open_old(70, kFileFormatted, status, kPrefixNone);
    EXPECT_EQ(status, kStatusAborted);
    EXPECT_FALSE(unit_is_open(70));
    const std::string out = core_output_take();
    EXPECT_NE(out.find(std::string(c.refusal) + "\n"), std::string::npos) << out;
    EXPECT_EQ(headless_console().exit_code(), c.exit_code);
    // The next line is left to the command loop, not taken as a name.
    if (c.next) {
      EXPECT_EQ(headless_console().read_line_for_core(), c.next);
    }
  }
  EXPECT_FALSE(fs::exists("out.dat"));
  std::string kept;
  std::getline(std::ifstream("there.txt"), kept);
  EXPECT_EQ(kept, "x");
}

TEST_F(FileQuestions, TheEndOfTheInputAbortsAQuestion) {
  answer("");
  int status = 0;
  file_open_old(70, kFileFormatted, status, kPrefixNone);
  EXPECT_EQ(status, kStatusAborted);
}

// Only a regular file is deleted: a link (and the file it points to), a
// FIFO and a folder of the name stay, and the deletion is reported failed.
TEST_F(FileQuestions, OnlyARegularFileIsDeleted) {
  std::ofstream("target.txt") << "kept\n";
  fs::create_symlink("target.txt", "link.txt");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  fs::create_directory("empty");
  for (const char* name : {"link.txt", "fifo", "empty"}) {
    int status = 0;
    file_delete(kFileFormatted, 70, name, status);
    EXPECT_EQ(status, 2) << name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
    EXPECT_EQ(core_output_take(), "+++ERROR OCCURRED IN DELETING FILE; POSSIBLE ERROR IN PATH+++\n") << name;
  }
  EXPECT_TRUE(fs::is_regular_file("target.txt"));
  int status = -1;
  file_delete(kFileFormatted, 70, "target.txt", status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists("target.txt"));
}

TEST(TemporaryUnits, FiveAreHandedOutAndTheSixthIsRefused) {
  core_output_take();
  int status = 0;
  int units[5];
  for (int i = 0; i < 5; ++i) {
    units[i] = file_temp_unit_get(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(units[i], 21 + i);
  }
  EXPECT_EQ(file_temp_unit_get(status), 0);
  EXPECT_EQ(status, kStatusAborted);
  EXPECT_EQ(core_output_take(), "+++TOO MANY TEMPORARY LOGICAL UNITS OPENED+++\n");

  file_temp_unit_release(23, kTempUnitClose, status);
  EXPECT_EQ(status, kTempUnitNotOpen);  // handed out but never opened
  EXPECT_EQ(file_temp_unit_get(status), 23);
  file_temp_unit_release(30, kTempUnitClose, status);
  EXPECT_EQ(status, kTempUnitNotTemporary);
  for (int u : units) file_temp_unit_release(u, kTempUnitClose, status);
  file_temp_unit_release(21, kTempUnitClose, status);  // a second release counts nothing
  EXPECT_EQ(file_temp_unit_get(status), 21);
  file_temp_unit_release(21, kTempUnitClose, status);
}

}  // namespace
