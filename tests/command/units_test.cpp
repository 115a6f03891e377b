// Logical units: opening by name, statuses, records and inquiries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "command/units.h"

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

}  // namespace
