// The record layer of every binary file of the core.
//
// A caller opens an unformatted sequential file on a unit, begins a
// buffered transfer, moves its data item by item or array by array with one
// call per field, and ends the transfer.  The layer packs the items' bytes
// into records of 25600 bytes (12800 16-bit words), each framed by its byte
// count as a 32-bit little-endian word before and after it; the last record
// is filled up with zero bytes.  Items are not aligned to records: an item
// may begin in one record and end in the next.  Writing and reading run the
// same calls, so one routine describes a file's content for both
// directions.
//
// Mode: kIoWrite writes items to the file, kIoRead reads them back.  Error
// flag: the caller's, passed to every call; kIoOk (0) means no error, any
// other value stops all further movement.  The layer stores the status of
// each record read or write (kIoEndOfFile at end of file, a positive
// number otherwise), kIoBusy when a transfer is begun while another is
// open, and kIoNotANumber when a real read back is not a finite number (no
// file the layer writes holds one: the file is damaged).  A section that
// refuses what it read sets kIoRefused.  One stream at a time.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>

enum IoMode : int { kIoWrite = 41, kIoRead = 73 };
// The error flag's values that the layer and the sections give it.
enum IoStatus : int {
  kIoOk = 0,
  kIoEndOfFile = -1,
  kIoRefused = -2,  // a section's count above its table, or its tables inconsistent
  kIoRefusedCount = -100,  // the same, of the aquifer's and the doublets' sections
  kIoBusy = -13,
  kIoNotANumber = -14,
};
inline constexpr int kIoRecordBytes = 25600;
inline constexpr int kIoRecordWords = 12800;

void io_rec_begin(IoMode mode, int unit, int& error);
void io_rec_end(IoMode mode, int unit, int& error);
// The place in the stream of the next item: the bytes of items moved since
// io_rec_begin (on the disk each record adds its two count words).
long long io_rec_position();

// Moves `count` items of `width` bytes starting at `items`; nothing for a
// count of 0 or less.
void io_rec_transfer(void* items, std::size_t width, int count, int unit, IoMode mode, int& error);

// After a read: sets the error flag to kIoNotANumber when one of the `count`
// reals is infinite or NaN.
void io_rec_check_finite(const float* values, int count, IoMode mode, int& error);
void io_rec_check_finite(const double* values, int count, IoMode mode, int& error);

// The typed entries, one per item width and declared type.
inline void io_rec_xfer16(std::complex<double>* items, int count, int unit, IoMode mode, int& error) {
  io_rec_transfer(items, 16, count, unit, mode, error);
  io_rec_check_finite(reinterpret_cast<const double*>(items), 2 * count, mode, error);
}
inline void io_rec_xfer8(double* items, int count, int unit, IoMode mode, int& error) {
  io_rec_transfer(items, 8, count, unit, mode, error);
  io_rec_check_finite(items, count, mode, error);
}
inline void io_rec_xfer8c(std::complex<float>* items, int count, int unit, IoMode mode, int& error) {
  io_rec_transfer(items, 8, count, unit, mode, error);
  io_rec_check_finite(reinterpret_cast<const float*>(items), 2 * count, mode, error);
}
inline void io_rec_xfer4(int32_t* items, int count, int unit, IoMode mode, int& error) {
  io_rec_transfer(items, 4, count, unit, mode, error);
}
inline void io_rec_xfer4c(float* items, int count, int unit, IoMode mode, int& error) {
  io_rec_transfer(items, 4, count, unit, mode, error);
  io_rec_check_finite(items, count, mode, error);
}
// Logicals travel as 32-bit words, -1 for true and 0 for false; a word read
// back is true when its lowest bit is set.
void io_rec_xfer4e(bool* items, int count, int unit, IoMode mode, int& error);

// The single-value forms.
inline void io_rec_xfer16b(std::complex<double>& item, int unit, IoMode mode, int& error) {
  io_rec_xfer16(&item, 1, unit, mode, error);
}
inline void io_rec_xfer8b(double& item, int unit, IoMode mode, int& error) { io_rec_xfer8(&item, 1, unit, mode, error); }
inline void io_rec_xfer8d(std::complex<float>& item, int unit, IoMode mode, int& error) {
  io_rec_xfer8c(&item, 1, unit, mode, error);
}
inline void io_rec_xfer4b(int32_t& item, int unit, IoMode mode, int& error) { io_rec_xfer4(&item, 1, unit, mode, error); }
inline void io_rec_xfer4d(float& item, int unit, IoMode mode, int& error) { io_rec_xfer4c(&item, 1, unit, mode, error); }
inline void io_rec_xfer4f(bool& item, int unit, IoMode mode, int& error) { io_rec_xfer4e(&item, 1, unit, mode, error); }
