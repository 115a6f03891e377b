// Logical units: opening by name, statuses, records and inquiries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "command/messages.h"
#include "command/units.h"
#include "console/headless_console.h"

namespace {

namespace fs = std::filesystem;

class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tavro_units_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (int u = 80; u <= 85; ++u) unit_close(u);
    fs::remove_all(dir_);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(Units, StatusesDecideWhetherAFileMayExist) {
  EXPECT_EQ(unit_open(80, path("a.txt"), UnitForm::formatted, UnitStatus::old_file), kUnitErrNotFound);
  EXPECT_EQ(unit_open(80, path("a.txt"), UnitForm::formatted, UnitStatus::new_file), 0);
  EXPECT_TRUE(fs::exists(path("a.txt")));
  unit_close(80);
  EXPECT_EQ(unit_open(80, path("a.txt"), UnitForm::formatted, UnitStatus::new_file), kUnitErrExists);
  EXPECT_EQ(unit_open(80, path("a.txt"), UnitForm::formatted, UnitStatus::old_file), 0);
  EXPECT_EQ(unit_open(200, path("b.txt"), UnitForm::formatted, UnitStatus::unknown), kUnitErrBadUnit);
}

TEST_F(Units, AFileIsConnectedToOneUnitOnly) {
  ASSERT_EQ(unit_open(80, path("a.txt"), UnitForm::formatted, UnitStatus::unknown), 0);
  EXPECT_EQ(unit_open(81, path("a.txt"), UnitForm::formatted, UnitStatus::unknown), kUnitErrAlreadyOpen);
  EXPECT_EQ(unit_of_file(path("a.txt")), 80);
  EXPECT_EQ(unit_of_file((dir_ / "." / "a.txt").string()), 80);
  EXPECT_EQ(unit_name(80), path("a.txt"));
  // Reopening a unit on another file closes the first.
  ASSERT_EQ(unit_open(80, path("b.txt"), UnitForm::formatted, UnitStatus::unknown), 0);
  EXPECT_EQ(unit_of_file(path("a.txt")), -1);
}

TEST_F(Units, TextRecordsReadBackAndWritingTruncatesTheRest) {
  ASSERT_EQ(unit_open(80, path("t.txt"), UnitForm::formatted, UnitStatus::replace), 0);
  EXPECT_EQ(unit_write_text(80, "one"), 0);
  EXPECT_EQ(unit_write_text(80, "two"), 0);
  EXPECT_EQ(unit_write_text(80, "three"), 0);
  unit_rewind(80);
  std::string r;
  EXPECT_EQ(unit_read_text(80, r), 0);
  EXPECT_EQ(r, "one");
  EXPECT_EQ(unit_write_text(80, "TWO"), 0);  // sequential: what follows is gone
  unit_rewind(80);
  EXPECT_EQ(unit_read_text(80, r), 0);
  EXPECT_EQ(unit_read_text(80, r), 0);
  EXPECT_EQ(r, "TWO");
  EXPECT_EQ(unit_read_text(80, r), -1);
}

TEST_F(Units, AppendKeepsWhatIsThere) {
  std::ofstream(path("log.txt")) << "old\n";
  ASSERT_EQ(unit_open(80, path("log.txt"), UnitForm::formatted, UnitStatus::unknown, true), 0);
  unit_write_text(80, "new");
  unit_close(80);
  std::ifstream in(path("log.txt"));
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "old\nnew\n");
}

TEST_F(Units, UnformattedRecordsAreFramedByTheirLength) {
  ASSERT_EQ(unit_open(80, path("b.bin"), UnitForm::unformatted, UnitStatus::replace), 0);
  const double values[3] = {1.5, -2.0, 3.25};
  EXPECT_EQ(unit_write_record(80, values, sizeof values), 0);
  EXPECT_EQ(unit_write_text(80, "x"), kUnitErrWrongForm);
  unit_close(80);
  EXPECT_EQ(fs::file_size(path("b.bin")), 4 + sizeof values + 4);
  ASSERT_EQ(unit_open(80, path("b.bin"), UnitForm::unformatted, UnitStatus::old_file), 0);
  double back[3] = {};
  std::size_t got = 0;
  EXPECT_EQ(unit_read_record(80, back, sizeof back, &got), 0);
  EXPECT_EQ(got, sizeof values);
  EXPECT_EQ(back[2], 3.25);
  EXPECT_EQ(unit_read_record(80, back, sizeof back), -1);
}

TEST_F(Units, BrokenRecordFramingIsReported) {
  std::ofstream(path("bad.bin"), std::ios::binary) << std::string("\x10\0\0\0" "abc", 7);
  ASSERT_EQ(unit_open(80, path("bad.bin"), UnitForm::unformatted, UnitStatus::old_file), 0);
  char buf[16];
  EXPECT_EQ(unit_read_record(80, buf, sizeof buf), kUnitErrBadRecord);
}

TEST_F(Units, CloseCanDeleteAndNulIsTheNullDevice) {
  ASSERT_EQ(unit_open(80, path("gone.txt"), UnitForm::formatted, UnitStatus::replace), 0);
  unit_close(80, true);
  EXPECT_FALSE(fs::exists(path("gone.txt")));
  ASSERT_EQ(unit_open(81, "NUL", UnitForm::formatted, UnitStatus::unknown), 0);
  EXPECT_EQ(unit_write_text(81, "nothing"), 0);
  EXPECT_EQ(unit_name(81), "NUL");
  EXPECT_TRUE(unit_file_exists("nul"));
  unit_close(81, true);
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST_F(Units, ScratchFilesHaveNoName) {
  ASSERT_EQ(unit_open(82, "", UnitForm::unformatted, UnitStatus::scratch), 0);
  EXPECT_TRUE(unit_is_open(82));
  EXPECT_EQ(unit_name(82), "");
  const int v = 7;
  EXPECT_EQ(unit_write_record(82, &v, sizeof v), 0);
  unit_rewind(82);
  int back = 0;
  EXPECT_EQ(unit_read_record(82, &back, sizeof back), 0);
  EXPECT_EQ(back, 7);
}

// What a name stands for decides how a channel treats it: only a regular
// file (itself or through a link) is ever replaced.
TEST_F(Units, PathKindsTellFilesFromLinksFoldersAndDevices) {
  std::ofstream(path("f.txt")) << "x\n";
  fs::create_symlink(path("f.txt"), path("link.txt"));
  fs::create_directory(path("dir"));
  fs::create_directory_symlink(path("dir"), path("dirlink"));
  fs::create_symlink(path("nothing.txt"), path("dangling"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const struct {
    std::string name;
    UnitPathKind kind;
  } cases[] = {
      {path("absent.txt"), UnitPathKind::none},   {path("f.txt"), UnitPathKind::file},
      {path("link.txt"), UnitPathKind::linked_file}, {path("dir"), UnitPathKind::folder},
      {path("dirlink"), UnitPathKind::folder},     {path("fifo"), UnitPathKind::device},
      {path("dangling"), UnitPathKind::none},      {"/dev/null", UnitPathKind::device},
      {"nul", UnitPathKind::device},               {"nul.txt", UnitPathKind::none},
  };
  for (const auto& c : cases) EXPECT_EQ(unit_path_kind(c.name), c.kind) << c.name;
  EXPECT_TRUE(unit_name_is_null("Nul  "));
  EXPECT_FALSE(unit_name_is_null("null"));
}

TEST_F(Units, AFolderIsNeverOpenedAndAFailedOpenKeepsTheUnitsFile) {
  fs::create_directory(path("dir"));
  for (UnitStatus status : {UnitStatus::old_file, UnitStatus::unknown, UnitStatus::replace})
    EXPECT_EQ(unit_open(80, path("dir"), UnitForm::formatted, status), kUnitErrOpenFailed);
  EXPECT_EQ(unit_open(80, path("dir"), UnitForm::formatted, UnitStatus::old_file, false, UnitAccess::read),
            kUnitErrOpenFailed);
  ASSERT_EQ(unit_open(80, path("a.txt"), UnitForm::formatted, UnitStatus::replace), 0);
  EXPECT_NE(unit_open(80, path("no/b.txt"), UnitForm::formatted, UnitStatus::replace), 0);
  EXPECT_NE(unit_open(80, path("dir"), UnitForm::formatted, UnitStatus::replace), 0);
  EXPECT_EQ(unit_name(80), path("a.txt"));
  EXPECT_EQ(unit_write_text(80, "kept"), 0);
  unit_close(80);
  std::ifstream in(path("a.txt"));
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line == "kept");
}

TEST_F(Units, DeletingOnCloseRemovesOnlyARegularFile) {
  std::ofstream(path("f.txt")) << "x\n";
  fs::create_symlink(path("f.txt"), path("link.txt"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(unit_open(80, path("link.txt"), UnitForm::formatted, UnitStatus::old_file), 0);
  unit_close(80, true);
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_TRUE(fs::exists(path("f.txt")));
  ASSERT_EQ(unit_open(80, path("fifo"), UnitForm::formatted, UnitStatus::old_file), 0);
  unit_close(80, true);
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
}

TEST_F(Units, AFailedWriteIsTakenOnceUntilTheUnitIsOpenedAgain) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ASSERT_EQ(unit_open(80, "/dev/full", UnitForm::formatted, UnitStatus::old_file, false, UnitAccess::write), 0);
  EXPECT_FALSE(unit_take_failure(80));
  unit_write_text(80, "lost");
  EXPECT_EQ(unit_flush(80), kUnitErrIo);
  EXPECT_TRUE(unit_failed(80));
  EXPECT_TRUE(unit_take_failure(80));
  EXPECT_FALSE(unit_take_failure(80));
  unit_write_text(80, "lost again");
  unit_flush(80);
  EXPECT_FALSE(unit_take_failure(80));
  ASSERT_EQ(unit_open(80, path("a.txt"), UnitForm::formatted, UnitStatus::replace), 0);
  EXPECT_FALSE(unit_failed(80));
}

// A file that a unit writes takes its name only once it is closed whole:
// until then it stands beside the name under a name of its own, and a file
// dropped at its close never takes the name.
TEST_F(Units, ANewFileTakesItsNameWhenItIsClosedWhole) {
  ASSERT_EQ(unit_open_replacing(80, path("new.txt"), UnitForm::formatted), 0);
  EXPECT_FALSE(unit_is_replacing(80));
  EXPECT_EQ(unit_name(80), path("new.txt"));
  EXPECT_EQ(unit_of_file(path("new.txt")), 80);
  EXPECT_EQ(unit_write_text(80, "whole"), 0);
  EXPECT_FALSE(fs::exists(path("new.txt")));
  int beside = 0;
  for (const auto& entry : fs::directory_iterator(dir_))
    beside += entry.path().filename().string().rfind("new.txt.", 0) == 0;
  EXPECT_EQ(beside, 1);
  EXPECT_EQ(unit_close(80), 0);
  std::ifstream in(path("new.txt"));
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line == "whole");

  ASSERT_EQ(unit_open_replacing(81, path("dropped.txt"), UnitForm::formatted), 0);
  unit_write_text(81, "never whole");
  EXPECT_EQ(unit_close(81, true), 0);
  EXPECT_FALSE(fs::exists(path("dropped.txt")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Where a staged file stands and what it replaces: through a chain of
// links, beside the file the last one leads to, also when that file is not
// there yet (the links stay links); a folder is refused; a file replaced
// keeps its mode (its owner and group as far as the system lets this user
// give them, see the script tests).
TEST_F(Units, AFileIsStagedBesideTheTargetOfItsLinks) {
  fs::create_directories(dir_ / "store" / "deep");
  fs::create_symlink("store/first.lnk", path("model.sol"));
  fs::create_symlink("deep/target.sol", dir_ / "store" / "first.lnk");
  ASSERT_EQ(unit_open_replacing(80, path("model.sol"), UnitForm::formatted), 0);
  int beside = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "store" / "deep"))
    beside += entry.path().filename().string().rfind("target.sol.", 0) == 0;
  EXPECT_EQ(beside, 1);
  EXPECT_EQ(unit_write_text(80, "through two links"), 0);
  EXPECT_EQ(unit_close(80), 0);
  EXPECT_TRUE(fs::is_symlink(path("model.sol")));
  EXPECT_TRUE(fs::is_symlink(dir_ / "store" / "first.lnk"));
  std::ifstream in(dir_ / "store" / "deep" / "target.sol");
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line == "through two links");

  fs::permissions(dir_ / "store" / "deep" / "target.sol", fs::perms::owner_read | fs::perms::owner_write |
                                                              fs::perms::group_read | fs::perms::others_exec);
  ASSERT_EQ(unit_open_replacing(80, path("model.sol"), UnitForm::formatted), 0);
  EXPECT_TRUE(unit_is_replacing(80));
  EXPECT_EQ(unit_close(80), 0);
  EXPECT_EQ(fs::status(dir_ / "store" / "deep" / "target.sol").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_exec);

  fs::create_directories(dir_ / "folder");
  EXPECT_EQ(unit_open_replacing(81, path("folder"), UnitForm::formatted), kUnitErrOpenFailed);
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// A hard link reaches the file it links: the unit that holds the file
// holds it under the link's name too, and the file is neither opened again
// nor replaced through the link.
TEST_F(Units, FilesAreToldApartByWhatTheyAreNotByTheirNames) {
  std::ofstream(path("run.dat")) << "TIME 1\n";
  fs::create_hard_link(path("run.dat"), path("hl.dat"));
  ASSERT_EQ(unit_open(80, path("run.dat"), UnitForm::formatted, UnitStatus::old_file, false, UnitAccess::read), 0);
  EXPECT_EQ(unit_of_file(path("hl.dat")), 80);
  EXPECT_EQ(unit_open(81, path("hl.dat"), UnitForm::formatted, UnitStatus::replace), kUnitErrAlreadyOpen);
  EXPECT_EQ(unit_open_replacing(81, path("hl.dat"), UnitForm::formatted), kUnitErrAlreadyOpen);
  EXPECT_FALSE(unit_is_open(81));
  std::string record;
  EXPECT_EQ(unit_read_text(80, record), 0);
  EXPECT_EQ(record, "TIME 1");
  // The names of two other files are two files.
  std::ofstream(path("other.dat")) << "x\n";
  EXPECT_EQ(unit_of_file(path("other.dat")), -1);
}

// A text record's length is that of its text: blanks after it do not make
// it long, and a byte-order mark before the file's first record is no text.
TEST_F(Units, TextRecordsLoseAByteOrderMarkAndTrailingBlanks) {
  {
    std::ofstream out(path("t.txt"), std::ios::binary);
    out << "\xEF\xBB\xBFTIME 1\n"
        << "\xEF\xBB\xBFsecond\n"
        << std::string(300, 'a') << std::string(100, ' ') << "\n"
        << std::string(200, 'b') << std::string(300, ' ') << "\r\n";
  }
  ASSERT_EQ(unit_open(80, path("t.txt"), UnitForm::formatted, UnitStatus::old_file, false, UnitAccess::read), 0);
  std::string record;
  std::size_t cut = 99;
  EXPECT_EQ(unit_read_text(80, record, &cut), 0);
  EXPECT_EQ(record, "TIME 1");
  EXPECT_EQ(cut, 0u);
  EXPECT_EQ(unit_read_text(80, record, &cut), 0);
  EXPECT_EQ(record, "\xEF\xBB\xBFsecond");
  EXPECT_EQ(unit_read_text(80, record, &cut), 0);
  EXPECT_EQ(record, std::string(kUnitTextMax, 'a'));
  EXPECT_EQ(cut, 300u);
  EXPECT_EQ(unit_read_text(80, record, &cut), 0);
  EXPECT_EQ(record, std::string(200, 'b'));
  EXPECT_EQ(cut, 0u);
  unit_rewind(80);
  EXPECT_EQ(unit_read_text(80, record), 0);
  EXPECT_EQ(record, "TIME 1");
}

// The run's scratch files live in a folder of the run's own, under their
// names; a scratch name is held by one unit at a time.
TEST_F(Units, ScratchFilesLiveInAFolderOfTheRun) {
  const std::string scratch = unit_scratch_path("tvdflt.ra");
  ASSERT_FALSE(scratch.empty());
  EXPECT_EQ(fs::path(scratch).filename(), "tvdflt.ra");
  EXPECT_NE(fs::path(scratch).parent_path(), fs::current_path());
  EXPECT_EQ(fs::path(scratch).parent_path().filename().string().rfind("tavro-run-", 0), 0u);
  ASSERT_EQ(unit_open_scratch(80, "tvdflt.ra", UnitForm::unformatted, UnitStatus::replace), 0);
  EXPECT_EQ(unit_name(80), "tvdflt.ra");
  EXPECT_EQ(unit_open_scratch(81, "tvdflt.ra", UnitForm::unformatted, UnitStatus::unknown), kUnitErrAlreadyOpen);
  EXPECT_EQ(unit_open_scratch(81, "../x", UnitForm::unformatted, UnitStatus::unknown), kUnitErrOpenFailed);
  const int v = 5;
  EXPECT_EQ(unit_write_record(80, &v, sizeof v), 0);
  EXPECT_EQ(unit_close(80), 0);
  EXPECT_EQ(fs::file_size(scratch), 4 + sizeof v + 4);
  // A file of that name in the working folder is another file.
  std::ofstream(path("tvdflt.ra")) << "not the run's\n";
  EXPECT_EQ(unit_open(81, path("tvdflt.ra"), UnitForm::formatted, UnitStatus::old_file), 0);
  EXPECT_EQ(unit_close(81), 0);
  fs::remove(scratch);
}

}  // namespace

// What must not outlive the run goes at a signal (without closing
// anything) and at the run's end (closing everything): the files staged to
// take a name, which do not take it, and the scratch files with their
// folder.  The session's console units are connected again afterwards.
class RunFiles : public Units {
 protected:
  void TearDown() override {
    Units::TearDown();
    unit_end_run();
    unit_table_reset();
    headless_console().init_core();
  }
};

TEST_F(RunFiles, ASignalRemovesStagedAndScratchFiles) {
  std::ofstream(path("old.txt")) << "old\n";
  ASSERT_EQ(unit_open_replacing(80, path("old.txt"), UnitForm::formatted), 0);
  ASSERT_EQ(unit_open_replacing(81, path("new.txt"), UnitForm::formatted), 0);
  ASSERT_EQ(unit_open_scratch(82, "TVDFLT.GRD", UnitForm::unformatted, UnitStatus::replace), 0);
  const fs::path folder = fs::path(unit_scratch_path("TVDFLT.GRD")).parent_path();
  ASSERT_TRUE(fs::exists(folder / "TVDFLT.GRD"));
  ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
  unit_remove_run_files();
  EXPECT_FALSE(fs::exists(folder));
  // Only the file that was there before stays, as it was.
  ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  std::ifstream in(path("old.txt"));
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line == "old");
}

// A record of the run (a channel's file) is written under its name from
// its first line, every line on the disk as written: a signal, or an end
// no handler sees, leaves it as it stands; a data file beside it goes.
TEST_F(RunFiles, ASignalLeavesARecordUnderItsNameAsItStands) {
  std::ofstream(path("log.txt")) << "an earlier log\n";
  ASSERT_EQ(unit_open_record(80, path("log.txt"), false), 0);
  ASSERT_EQ(unit_open_replacing(81, path("data.txt"), UnitForm::formatted), 0);
  EXPECT_EQ(unit_write_text(80, "line one"), 0);
  EXPECT_EQ(unit_write_text(80, "line two"), 0);
  EXPECT_EQ(unit_write_text(81, "half a file"), 0);
  const auto text_of = [&](const char* name) {
    std::ifstream in(path(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // Before any ending: the record stands under its name, whole so far.
  EXPECT_EQ(text_of("log.txt"), "line one\nline two\n");
  unit_remove_run_files();
  EXPECT_FALSE(fs::exists(path("data.txt")));
  EXPECT_EQ(text_of("log.txt"), "line one\nline two\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // The units still hold their files (a signal closes nothing); they are
  // let go, the record kept.
  unit_close(80);
  unit_close(81, true);
  EXPECT_EQ(text_of("log.txt"), "line one\nline two\n");
}

// A record appended to keeps what it held; a record that another process
// writes (a run's log on the same name) is refused, not written over, and
// two that append may share it.
TEST_F(RunFiles, ARecordAnotherRunWritesIsRefused) {
  std::ofstream(path("log.txt")) << "an earlier log\n";
  ASSERT_EQ(unit_open_record(80, path("log.txt"), true), 0);
  EXPECT_EQ(unit_write_text(80, "appended"), 0);
  const int other = ::open(path("log.txt").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), -1);  // this unit holds it
  unit_close(80);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(unit_open_record(80, path("log.txt"), false), kUnitErrOpenFailed);
  EXPECT_EQ(unit_open_record(80, path("log.txt"), true), kUnitErrOpenFailed);
  flock(other, LOCK_UN);
  ASSERT_EQ(flock(other, LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(unit_open_record(80, path("log.txt"), true), 0);
  unit_close(80);
  ::close(other);
  std::ifstream in(path("log.txt"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "an earlier log\nappended\n");
}

TEST_F(RunFiles, TheEndOfTheRunDropsAFileStillBeingWritten) {
  ASSERT_EQ(unit_open_replacing(80, path("TVDFLT.PTH"), UnitForm::unformatted), 0);
  const int v = 1;
  EXPECT_EQ(unit_write_record(80, &v, sizeof v), 0);
  ASSERT_EQ(unit_open(81, path("kept.txt"), UnitForm::formatted, UnitStatus::replace), 0);
  EXPECT_EQ(unit_write_text(81, "kept"), 0);
  const fs::path folder = fs::path(unit_scratch_path("tvdflt.ra")).parent_path();
  ASSERT_TRUE(fs::exists(folder));
  unit_end_run();
  EXPECT_FALSE(unit_is_open(80));
  EXPECT_FALSE(unit_is_open(81));
  EXPECT_FALSE(fs::exists(folder));
  ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(path("kept.txt")));
  // A later scratch file makes a folder afresh.
  EXPECT_TRUE(fs::exists(fs::path(unit_scratch_path("tvdflt.ra")).parent_path()));
}
