// Plot recording appends and the plot file's record layer.
#include "draw/plot_recording.h"

#include <cstring>

#include "command/files.h"
#include "command/messages.h"
#include "command/units.h"
#include "draw/plot_blocks.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "records/record_layer.h"

namespace {

struct PlotRecording {
  bool recording = false;
  bool file_open = false;
  int unit = 0;
  int status = 0;
  IoMode mode = kIoWrite;
  uint16_t buffer[kPlotRecWords] = {};
  int position = 0;  // 16-bit words of the buffer in use
} g_rec;

constexpr const char* kRecordingAborted = "+++ERROR IN RECORDING PLOT - FURTHER RECORDING ABORTED+++";

// Returns the plot file's unit with its file closed and kept; false when
// the close failed (what was written did not all reach the disk).
bool close_plot_file() {
  int release = 0;
  file_temp_unit_release(g_rec.unit, kTempUnitClose, release);
  if (release == kTempUnitNotTemporary) release = unit_close(g_rec.unit);
  g_rec.file_open = false;
  return release == 0 || release == kTempUnitNotOpen;
}

void append(int32_t* words, int count) {
  if (!g_rec.recording) return;
  plot_rec_xfer32_array(words, count, g_rec.unit, kIoWrite, g_rec.status);
  if (g_rec.status == 0) return;
  close_plot_file();
  g_rec.recording = false;
  msg_text(kMsgError, kRecordingAborted);
}

// Writes the full buffer as one record and puts it on the disk, so that a
// failed write (a full disk) shows at the record that met it.
int write_buffer(int unit) {
  int status = unit_write_record(unit, g_rec.buffer, sizeof g_rec.buffer);
  if (status == 0) status = unit_flush(unit);
  return status;
}

}  // namespace

void fiplot_recording_start(int unit) {
  g_rec.unit = unit;
  g_rec.mode = kIoWrite;
  plot_rec_begin(kIoWrite, unit, g_rec.status);
  g_rec.recording = g_rec.status == 0;
}

bool fiplot_recording_on() { return g_rec.recording; }

int fiplot_recording_stop() {
  if (g_rec.recording) plot_rec_end(kIoWrite, g_rec.unit, g_rec.status);
  g_rec.recording = false;
  return g_rec.status;
}

void fiplot_record_code(int32_t code) { append(&code, 1); }

void fiplot_record_window(int32_t code) {
  int32_t words[5] = {code, plot_word_int(kPwOffsetX), plot_word_int(kPwOffsetY),
                            plot_word_int(kPwViewportX), plot_word_int(kPwViewportY)};
  append(words, 5);
}

void plot_rec_begin(IoMode mode, int unit, int& status) {
  g_rec.position = 0;
  status = 0;
  if (mode == kIoRead) status = unit_read_record(unit, g_rec.buffer, sizeof g_rec.buffer);
}

// A full buffer is written only when the next word arrives, so that the
// last record can be completed by plot_rec_end.
void plot_rec_xfer16(uint16_t& item, int unit, IoMode mode, int& status) {
  if (status != 0) return;
  if (mode == kIoWrite) {
    if (g_rec.position == kPlotRecWords) {
      status = write_buffer(unit);
      g_rec.position = 0;
      if (status != 0) return;
    }
    g_rec.buffer[g_rec.position++] = item;
  } else if (mode == kIoRead) {
    if (g_rec.position == kPlotRecWords) {
      std::memset(g_rec.buffer, 0, sizeof g_rec.buffer);
      status = unit_read_record(unit, g_rec.buffer, sizeof g_rec.buffer);
      g_rec.position = 0;
      if (status != 0) return;
    }
    item = g_rec.buffer[g_rec.position++];
  }
}

void plot_rec_xfer16_array(uint16_t* items, int count, int unit, IoMode mode, int& status) {
  for (int i = 0; i < count && status == 0; ++i) plot_rec_xfer16(items[i], unit, mode, status);
}

void plot_rec_xfer32(int32_t& item, int unit, IoMode mode, int& status) {
  uint16_t halves[2];
  std::memcpy(halves, &item, sizeof halves);
  plot_rec_xfer16_array(halves, 2, unit, mode, status);
  if (mode == kIoRead && status == 0) std::memcpy(&item, halves, sizeof halves);
}

void plot_rec_xfer32_array(int32_t* items, int count, int unit, IoMode mode, int& status) {
  for (int i = 0; i < count && status == 0; ++i) plot_rec_xfer32(items[i], unit, mode, status);
}

void plot_rec_end(IoMode mode, int unit, int& status) {
  if (mode != kIoWrite || status != 0 || g_rec.position == 0) return;
  for (int i = g_rec.position; i < kPlotRecWords; ++i) g_rec.buffer[i] = 0;
  status = write_buffer(unit);
  g_rec.position = 0;
}

int fiplot_recording_begin(int unit, int32_t* header, int count) {
  g_rec.unit = unit;
  g_rec.mode = kIoWrite;
  g_rec.file_open = true;
  g_rec.recording = false;
  plot_rec_begin(kIoWrite, unit, g_rec.status);
  plot_rec_xfer32_array(header, count, unit, kIoWrite, g_rec.status);
  g_rec.recording = g_rec.status == 0;
  return g_rec.status;
}

// A write of the last words, or the close, that fails (a full disk) leaves
// a plot file cut short: it is reported as a failed append is.  A file
// whose header could not be written was reported then.
void fiplot_recording_end() {
  const bool was_recording = g_rec.recording;
  g_rec.recording = false;
  if (!g_rec.file_open) return;
  int32_t end = kPlotEndCode;
  plot_rec_xfer32_array(&end, 1, g_rec.unit, kIoWrite, g_rec.status);
  plot_rec_end(kIoWrite, g_rec.unit, g_rec.status);
  const bool closed = close_plot_file();
  if (was_recording && (g_rec.status != 0 || !closed)) msg_text(kMsgError, kRecordingAborted);
}

int fiplot_play(int unit, int32_t* header, void (*observer)(int32_t code)) {
  if (g_rec.recording || g_rec.file_open) return -1;
  int status = 0;
  plot_rec_begin(kIoRead, unit, status);
  plot_rec_xfer32_array(header, kPlotHeaderWords, unit, kIoRead, status);
  if (status != 0) return -1;
  float window[4];
  std::memcpy(window, header + 4, sizeof window);
  for (int w = 0; w < 5; ++w) plot_word_set_int(kPwOffsetX + w, header[13 + w]);
  plot_word_set_int(kPwExtentX, header[18]);
  plot_word_set_int(kPwExtentY, header[19]);
  plot_window_canvas_set(window[0], window[1], window[2], window[3]);
  int played = 0;
  while (true) {
    int32_t code = 0;
    plot_rec_xfer32(code, unit, kIoRead, status);
    if (status != 0 || code == kPlotEndCode) break;
    int32_t data[4] = {0, 0, 0, 0};
    if (code == 103) plot_rec_xfer32_array(data, 4, unit, kIoRead, status);
    if (status != 0) break;
    plot_replay_code(code, data);
    ++played;
    if (observer) observer(code);
  }
  return played;
}
