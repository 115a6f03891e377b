// The record layer: record counts, items split across records, the empty
// stream, errors that stop a stream, and one stream at a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <complex>
#include <filesystem>
#include <limits>
#include <numeric>
#include <vector>

#include "command/units.h"
#include "records/record_layer.h"
#include "support/core_session.h"

namespace {

namespace fs = std::filesystem;
// The one unit of all these tests; a test may leave it open, as TearDown closes it.
constexpr int kUnit = 90;

// Each test works on one scratch file, written through the layer and then read back through it or
// record by record. The process id in the name keeps test processes running side by side off each
// other's file.
class RecordLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("tavro_rec_" + std::to_string(::getpid()) + ".bin")).string();
  }
  void TearDown() override {
    // Closed before the file is removed, also when a failed assertion has ended the test early.
    unit_close(kUnit);
    fs::remove(path_);
    core_output_take();
  }
  void open(int mode) {
    // Writing replaces what an earlier round left in the file, so sizes count the new stream
    // alone; reading needs the file to exist.
    ASSERT_EQ(unit_open(kUnit, path_, UnitForm::unformatted,
                        mode == kIoWrite ? UnitStatus::replace : UnitStatus::old_file),
              0);
  }
  // Writes `words` 16-bit words through the layer and returns the file size.
  std::uintmax_t write_words(int words) {
    open(kIoWrite);
    std::vector<int16_t> data(words);
    // Counting from 1 makes the last word equal to the number of words, which tells a reader where
    // in the stream it stands.
    std::iota(data.begin(), data.end(), 1);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    io_rec_transfer(data.data(), 2, words, kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    EXPECT_EQ(error, 0);
    // The size is taken only after the unit is closed, when all records have reached the file.
    unit_close(kUnit);
    return fs::file_size(path_);
  }
  std::string path_;
};

// A record on disk is its data between two count words of 4 bytes each.
constexpr std::uintmax_t kRecordOnDisk = 4 + kIoRecordBytes + 4;

TEST_F(RecordLayer, RecordCountsFollowTheWordsWritten) {
  // No words give no record at all, while a single word costs a whole one. 12800 words of 2 bytes
  // are 25600 bytes and just fill a record; one word more opens the second.
  EXPECT_EQ(write_words(0), 0u);
  EXPECT_EQ(write_words(1), kRecordOnDisk);
  EXPECT_EQ(write_words(12800), kRecordOnDisk);
  EXPECT_EQ(write_words(12801), 2 * kRecordOnDisk);
  // The second record holds one word and zeros.
  open(kIoRead);
  std::vector<unsigned char> record(kIoRecordBytes);
  std::size_t got = 0;
  // Read past the layer, straight from the unit. The second read overwrites the first, so the
  // buffer ends up with the second record.
  ASSERT_EQ(unit_read_record(kUnit, record.data(), record.size(), &got), 0);
  ASSERT_EQ(unit_read_record(kUnit, record.data(), record.size(), &got), 0);
  // The low byte comes first: 12801 is 50 * 256 + 1, so the bytes are 1 and 50.
  EXPECT_EQ(record[0] | (record[1] << 8), 12801 & 0xffff);
  EXPECT_TRUE(std::all_of(record.begin() + 2, record.end(), [](unsigned char b) { return b == 0; }));
}

TEST_F(RecordLayer, ItemsSplitAcrossRecordsReadBackIntact) {
  open(kIoWrite);
  int error = 0;
  // With 25600 bytes to a record this is 6399 floats, 25596 bytes. The double that follows then
  // has 4 bytes in the first record and 4 in the second.
  std::vector<float> filler(kIoRecordBytes / 4 - 1, 1.5f);  // leaves 4 bytes in the first record
  double split = 3.141592653589793;
  std::complex<double> z(-2.5, 7.25);
  int32_t counts[2] = {7, -9};
  bool flags[2] = {true, false};
  io_rec_begin(kIoWrite, kUnit, error);
  io_rec_xfer4c(filler.data(), static_cast<int>(filler.size()), kUnit, kIoWrite, error);
  io_rec_xfer8b(split, kUnit, kIoWrite, error);
  io_rec_xfer16b(z, kUnit, kIoWrite, error);
  io_rec_xfer4b(counts[0], kUnit, kIoWrite, error);
  io_rec_xfer4b(counts[1], kUnit, kIoWrite, error);
  io_rec_xfer4e(flags, 2, kUnit, kIoWrite, error);
  io_rec_end(kIoWrite, kUnit, error);
  ASSERT_EQ(error, 0);
  unit_close(kUnit);

  open(kIoRead);
  std::vector<float> filler_back(filler.size());
  double split_back = 0;
  std::complex<double> z_back;
  int32_t counts_back[2] = {};
  // Starts as the opposite of what was written, so flags that were never read cannot pass.
  bool flags_back[2] = {false, true};
  io_rec_begin(kIoRead, kUnit, error);
  io_rec_xfer4c(filler_back.data(), static_cast<int>(filler_back.size()), kUnit, kIoRead, error);
  io_rec_xfer8b(split_back, kUnit, kIoRead, error);
  io_rec_xfer16b(z_back, kUnit, kIoRead, error);
  // The stream keeps no borders between items, only their bytes in order, so the grouping of calls
  // may differ between writing and reading as long as the sizes agree.
  io_rec_xfer4(counts_back, 2, kUnit, kIoRead, error);  // two writes of one, one read of two
  io_rec_xfer4e(flags_back, 2, kUnit, kIoRead, error);
  io_rec_end(kIoRead, kUnit, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(filler_back, filler);
  EXPECT_EQ(split_back, split);
  EXPECT_EQ(z_back, z);
  EXPECT_EQ(counts_back[0], 7);
  EXPECT_EQ(counts_back[1], -9);
  EXPECT_TRUE(flags_back[0]);
  EXPECT_FALSE(flags_back[1]);
}

TEST_F(RecordLayer, AnEmptyFileFailsAtBeginAndLaterItemsStayUntouched) {
  // Leaves a file of 0 bytes, so begin already finds no record and reports the end of file.
  write_words(0);
  open(kIoRead);
  int error = 0;
  io_rec_begin(kIoRead, kUnit, error);
  EXPECT_EQ(error, -1);
  double keep = 42.0;
  // Called with the error still set: the transfer must do nothing, and the caller's value
  // survives.
  io_rec_xfer8b(keep, kUnit, kIoRead, error);
  EXPECT_EQ(keep, 42.0);
  io_rec_end(kIoRead, kUnit, error);
  EXPECT_EQ(error, -1);

  // A stream that ends early: the second read fails at the end of file.
  write_words(10);
  open(kIoRead);
  std::vector<int16_t> words(12800 + 5, -1);
  // The error is still -1 from the stream before; the 0 expected after the transfer shows that
  // begin clears it.
  io_rec_begin(kIoRead, kUnit, error);
  // Only 10 words were written, but the record was filled up with zeros, so all 12800 can be read
  // without an error. The end shows only when word 12801 asks for a second record.
  io_rec_transfer(words.data(), 2, 12800, kUnit, kIoRead, error);
  EXPECT_EQ(error, 0);
  int16_t more = 99;
  io_rec_transfer(&more, 2, 1, kUnit, kIoRead, error);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(more, 99);
  io_rec_end(kIoRead, kUnit, error);
}

TEST_F(RecordLayer, ASecondBeginIsRefusedAndEndFreesTheLayer) {
  open(kIoWrite);
  int error = 0;
  io_rec_begin(kIoWrite, kUnit, error);
  EXPECT_EQ(error, 0);
  // An error variable of its own, so that the refusal does not mark the first stream as failed.
  int second = 0;
  io_rec_begin(kIoWrite, kUnit, second);
  EXPECT_EQ(second, kIoBusy);
  EXPECT_EQ(core_output_take(), "+++BUFFERED IO ATTEMPTED BEFORE COMPLETION OF PREVIOUS I/O; I/O ABORTED+++\n");
  io_rec_end(kIoWrite, kUnit, error);
  // Accepted now, because the end above closed the first stream.
  io_rec_begin(kIoWrite, kUnit, error);
  EXPECT_EQ(error, 0);
  int32_t v = 5;
  // Counts of zero and below are no error and put nothing in the stream, so its end writes no
  // record and the file stays at 0 bytes.
  io_rec_xfer4(&v, 0, kUnit, kIoWrite, error);   // nothing moves
  io_rec_xfer4(&v, -3, kUnit, kIoWrite, error);
  io_rec_end(kIoWrite, kUnit, error);
  unit_close(kUnit);
  EXPECT_EQ(fs::file_size(path_), 0u);
}

TEST_F(RecordLayer, RealsThatAreNotFiniteMarkTheFileDamaged) {
  // Written as they are (the layer never judges what it writes); read back,
  // each kind of real that is infinite or NaN stops the stream.
  const float inf = std::numeric_limits<float>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // `bad`: which item of the stream is not finite, 0 for none.
  for (int bad = 0; bad <= 4; ++bad) {
    // Round 0 is the control with finite values only; rounds 1 to 4 spoil one item each, one for
    // each real or complex type.
    open(kIoWrite);
    int error = 0;
    float f = bad == 1 ? inf : 1.5f;
    double d = bad == 2 ? nan : 2.5;
    // Here only the imaginary part is infinite, and in the next item only the real part is NaN, so
    // both parts of a complex number have to be looked at.
    std::complex<float> c = bad == 3 ? std::complex<float>(1.0f, -inf) : std::complex<float>(1.0f, 2.0f);
    std::complex<double> cd = bad == 4 ? std::complex<double>(nan, 0.0) : std::complex<double>(3.0, 4.0);
    // An ordinary integer behind the reals, which shows whether reading went on after the bad
    // item.
    int32_t after = 77;
    io_rec_begin(kIoWrite, kUnit, error);
    io_rec_xfer4d(f, kUnit, kIoWrite, error);
    io_rec_xfer8b(d, kUnit, kIoWrite, error);
    io_rec_xfer8d(c, kUnit, kIoWrite, error);
    io_rec_xfer16b(cd, kUnit, kIoWrite, error);
    io_rec_xfer4b(after, kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    ASSERT_EQ(error, 0);
    unit_close(kUnit);

    open(kIoRead);
    float f2 = 0;
    double d2 = 0;
    std::complex<float> c2;
    std::complex<double> cd2;
    int32_t after2 = 0;
    io_rec_begin(kIoRead, kUnit, error);
    io_rec_xfer4d(f2, kUnit, kIoRead, error);
    io_rec_xfer8b(d2, kUnit, kIoRead, error);
    io_rec_xfer8d(c2, kUnit, kIoRead, error);
    io_rec_xfer16b(cd2, kUnit, kIoRead, error);
    io_rec_xfer4b(after2, kUnit, kIoRead, error);
    io_rec_end(kIoRead, kUnit, error);
    unit_close(kUnit);
    if (bad == 0) {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(cd2, cd);
      EXPECT_EQ(after2, 77);
    } else {
      // The error set at the bad item must last through the later transfers and the end.
      EXPECT_EQ(error, kIoNotANumber) << bad;
      // Still its starting 0, not the 77 that stands in the file.
      EXPECT_EQ(after2, 0) << "the stream went on after item " << bad;
    }
  }
}

}  // namespace
