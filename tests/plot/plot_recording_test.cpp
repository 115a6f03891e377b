// The appends of the plot recording and the record layer of the plot file.
#include <cstring>
#include <fstream>
#include <iterator>

#include "command/units.h"
#include "draw/plot_recording.h"
#include "plot_fixture.h"
#include "records/record_layer.h"

namespace {

using PlotRecording = PlotTest;

// Checks when appended words reach the plot file and what a failing append does, and then the
// record layer beneath on its own. Words collect in a record of 64, which goes out when one more
// word arrives or when the recording stops. The tests therefore flush or close the unit before
// they measure the file.
constexpr int kUnit = 72;

// A file that cannot be opened gives an empty result, the same as an empty file.
std::vector<char> file_bytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PlotRecording, NothingIsAppendedWhileNoRecordingIsOpen) {
  ASSERT_FALSE(fiplot_recording_on());
  fiplot_record_code(100);
  fiplot_record_window(103);
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(PlotRecording, AFullRecordIsWrittenOnlyWhenTheNextWordArrives) {
  ASSERT_EQ(unit_open(kUnit, "rec.plt", UnitForm::unformatted, UnitStatus::replace), 0);
  fiplot_recording_start(kUnit);
  for (int i = 1; i <= 64; ++i) fiplot_record_code(i);
  // The flush shows that the full record is still held by the recording and is not merely waiting
  // in the unit's buffer.
  unit_flush(kUnit);
  EXPECT_EQ(file_bytes("rec.plt").size(), 0u);
  fiplot_record_code(65);
  unit_flush(kUnit);
  EXPECT_EQ(file_bytes("rec.plt").size(), 264u);
  EXPECT_EQ(fiplot_recording_stop(), 0);
  unit_close(kUnit);
  const std::vector<char> bytes = file_bytes("rec.plt");
  ASSERT_EQ(bytes.size(), 528u);
  int32_t w = 0;
  // The second record starts at byte 264 and its data 4 bytes later, so the 65th word is at 268.
  std::memcpy(&w, &bytes[264 + 4], 4);
  EXPECT_EQ(w, 65);
  std::memcpy(&w, &bytes[264 + 8], 4);
  EXPECT_EQ(w, 0);  // the rest of the last record is zero
}

TEST_F(PlotRecording, TheLayerReadsBackWhatItWrote) {
  ASSERT_EQ(unit_open(kUnit, "rw.plt", UnitForm::unformatted, UnitStatus::replace), 0);
  int status = 0;
  plot_rec_begin(kIoWrite, kUnit, status);
  std::vector<int32_t> out(300);
  // The values run from -1000 to 1093 and none is zero, so zeros from padding could not pass for
  // data. The 300 words fill four records and 44 words of a fifth, which plot_rec_end writes.
  for (int i = 0; i < 300; ++i) out[i] = i * 7 - 1000;
  plot_rec_xfer32_array(out.data(), 300, kUnit, kIoWrite, status);
  plot_rec_end(kIoWrite, kUnit, status);
  ASSERT_EQ(status, 0);
  unit_close(kUnit);
  ASSERT_EQ(unit_open(kUnit, "rw.plt", UnitForm::unformatted, UnitStatus::old_file), 0);
  plot_rec_begin(kIoRead, kUnit, status);
  std::vector<int32_t> in(300);
  plot_rec_xfer32_array(in.data(), 300, kUnit, kIoRead, status);
  unit_close(kUnit);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(in, out);
}

TEST_F(PlotRecording, AFailedAppendStopsTheRecordingWithItsMessage) {
  ASSERT_EQ(unit_open(kUnit, "fail.plt", UnitForm::unformatted, UnitStatus::replace), 0);
  fiplot_recording_start(kUnit);
  unit_close(kUnit);  // the file goes away under the recording
  // The failure appears only at the 65th word, when the full record has to be written. The five
  // words after it add no second message, because the recording is already off.
  for (int i = 0; i < 70; ++i) fiplot_record_code(i);
  EXPECT_FALSE(fiplot_recording_on());
  EXPECT_EQ(core_output_take(), "+++ERROR IN RECORDING PLOT - FURTHER RECORDING ABORTED+++\n");
  fiplot_record_code(1);
  EXPECT_EQ(core_output_take(), "");
}

}  // namespace
