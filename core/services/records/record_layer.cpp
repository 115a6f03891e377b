/*
 * Packs a stream of items into fixed-size records and unpacks it again, through one shared buffer.
 * A stream runs from io_rec_begin through any number of transfers to io_rec_end, with the caller's
 * error flag stopping further movement once it is nonzero. Reading fetches the first record at the
 * start, while writing sends the last, partly filled one at the end.
 */
#include "records/record_layer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "command/messages.h"
#include "command/units.h"

namespace {

// The one record buffer of the layer.
struct RecordState {
  unsigned char buffer[kIoRecordBytes];
  int position = 0;  // bytes filled (write) or consumed (read)
  long long records = 0;  // whole records moved since the stream began
  bool busy = false;
} g_rec;

void read_record(int unit, int& error) {
  std::size_t got = 0;
  error = unit_read_record(unit, g_rec.buffer, kIoRecordBytes, &got);
  // A record of another length counts as damage even when the unit reports success, because the
  // transfer loop assumes a full buffer.
  if (error == 0 && got != static_cast<std::size_t>(kIoRecordBytes)) error = kUnitErrBadRecord;
}

}  // namespace

void io_rec_begin(IoMode mode, int unit, int& error) {
  assert(mode == kIoRead || mode == kIoWrite);
  if (g_rec.busy) {
    msg_text(kMsgError, "+++BUFFERED IO ATTEMPTED BEFORE COMPLETION OF PREVIOUS I/O; I/O ABORTED+++");
    error = kIoBusy;
    return;
  }
  g_rec.position = 0;
  g_rec.records = 0;
  error = 0;
  // Set before the first read, so the stream counts as open even if that read fails; io_rec_end
  // releases it.
  g_rec.busy = true;
  if (mode == kIoRead) read_record(unit, error);
}

void io_rec_end(IoMode mode, int unit, int& error) {
  assert(mode == kIoRead || mode == kIoWrite);
  g_rec.busy = false;
  // After an error the unwritten bytes are dropped. A last record that is exactly full still has
  // position 25600, not 0, so it is written here.
  if (error != 0 || mode == kIoRead || g_rec.position == 0) return;
  std::memset(g_rec.buffer + g_rec.position, 0, kIoRecordBytes - g_rec.position);
  error = unit_write_record(unit, g_rec.buffer, kIoRecordBytes);
  g_rec.position = 0;
}

void io_rec_transfer(void* items, std::size_t width, int count, int unit, IoMode mode, int& error) {
  assert(mode == kIoRead || mode == kIoWrite);
  if (count <= 0 || error != 0) return;
  unsigned char* bytes = static_cast<unsigned char*>(items);
  std::size_t left = width * static_cast<std::size_t>(count);
  while (left > 0 && error == 0) {
    // A full buffer moves only when a further byte needs it.
    if (g_rec.position == kIoRecordBytes) {
      if (mode == kIoRead)
        read_record(unit, error);
      else
        error = unit_write_record(unit, g_rec.buffer, kIoRecordBytes);
      g_rec.position = 0;
      ++g_rec.records;
      if (error != 0) return;
    }
    assert(g_rec.position >= 0 && g_rec.position < kIoRecordBytes);
    const std::size_t chunk = std::min<std::size_t>(left, kIoRecordBytes - g_rec.position);
    if (mode == kIoRead)
      std::memcpy(bytes, g_rec.buffer + g_rec.position, chunk);
    else
      std::memcpy(g_rec.buffer + g_rec.position, bytes, chunk);
    g_rec.position += static_cast<int>(chunk);
    bytes += chunk;
    left -= chunk;
  }
}

long long io_rec_position() { return g_rec.records * kIoRecordBytes + g_rec.position; }

namespace {

template <typename Real>
void check_finite(const Real* values, int count, IoMode mode, int& error) {
  // Skipped after a failed transfer, whose items may be only partly filled, and its error code is
  // kept.
  if (mode != kIoRead || error != 0) return;
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) {
      error = kIoNotANumber;
      return;
    }
}

}  // namespace

void io_rec_check_finite(const float* values, int count, IoMode mode, int& error) {
  check_finite(values, count, mode, error);
}

void io_rec_check_finite(const double* values, int count, IoMode mode, int& error) {
  check_finite(values, count, mode, error);
}

void io_rec_xfer4e(bool* items, int count, int unit, IoMode mode, int& error) {
  for (int i = 0; i < count && error == 0; ++i) {
    // Converted one at a time through a local word, since a bool need not be four bytes wide.
    int32_t word = items[i] ? -1 : 0;
    io_rec_transfer(&word, 4, 1, unit, mode, error);
    if (mode == kIoRead && error == 0) items[i] = (word & 1) != 0;
  }
}
