// Helpers shared by the sections of the solution and layout files.
//
// A section runs the same transfers in both directions (kIoWrite writes,
// kIoRead reads).  Single values go through the scalar helpers below, labels as
// four packed words, and every count read from a file is checked with
// section_count_ok before anything uses it: a count above its table's
// capacity is the section's own error line(s), a negative error value, and
// nothing more is moved.  Checks only apply when reading; a write moves
// the tables as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/table_pages.h"
#include "command/types.h"
#include "records/record_layer.h"

// One stream's unit, mode and error flag, as every transfer needs them.
struct SectionStream {
  IoMode mode;
  int unit;
  int& error;

  bool reading() const { return mode == kIoRead; }
  bool ok() const { return error == 0; }

  void i4(int32_t& v) { io_rec_xfer4b(v, unit, mode, error); }
  void r4(float& v) { io_rec_xfer4d(v, unit, mode, error); }
  void r8(double& v) { io_rec_xfer8b(v, unit, mode, error); }
  void l4(bool& v) { io_rec_xfer4f(v, unit, mode, error); }
  void pt(PointSp& v) { io_rec_xfer8d(v, unit, mode, error); }
  void dpt(PointDp& v) { io_rec_xfer16b(v, unit, mode, error); }
  void i4s(int32_t* v, int n) { io_rec_xfer4(v, n, unit, mode, error); }
  void r4s(float* v, int n) { io_rec_xfer4c(v, n, unit, mode, error); }
  void r8s(double* v, int n) { io_rec_xfer8(v, n, unit, mode, error); }
  void l4s(bool* v, int n) { io_rec_xfer4e(v, n, unit, mode, error); }
  void pts(PointSp* v, int n) { io_rec_xfer8c(v, n, unit, mode, error); }
  void dpts(PointDp* v, int n) { io_rec_xfer16(v, n, unit, mode, error); }

  // A 16-character label as four single transfers of four characters each
  // (character 1 in the lowest byte of the first word).
  void label(char* text16);
};

// On reading: true when 0 <= count <= capacity.  Otherwise writes the
// lines (one, or two when `second` is not empty) as one error message,
// sets the error flag to `code` and returns false.  Always true on writing.
bool section_count_ok(SectionStream& s, long long count, long long capacity, const std::string& first,
                      const std::string& second, int code);

// The usual two-line form: "<head>" + count (width) / "AND EXCEEDS MAXIMUM
// ALLOWABLE NUMBER (" + capacity (width) + "); I/O ABORTED+++".
bool section_count_ok_std(SectionStream& s, long long count, long long capacity, const std::string& head, int width,
                          int code);

// A file whose counts fit their tables but whose contents contradict each
// other (an index outside its table, counts that do not add up): one error
// line naming the module, the error flag -2.
void section_inconsistent(SectionStream& s, const char* module);

// The image of a family's tables that a section moves: for reading the one
// the section keeps (`kept()`, which a READ fills), for writing one made for
// the write on zero pages of its own (command/table_pages.h), filled from
// the tables with table_copy, so that a SAVE takes the memory of what the
// tables hold rather than of their capacities, and gives it back.
template <typename T>
class SectionImage {
 public:
  SectionImage(IoMode mode, T& (*kept)()) {
    if (mode == kIoRead) {
      image_ = &kept();
    } else {
      written_.emplace();
      image_ = &**written_;
    }
  }
  T& operator*() const { return *image_; }

 private:
  std::optional<TablePages<T>> written_;
  T* image_ = nullptr;
};

// One layout record: pen code and point.
void layout_record(SectionStream& s, int pen, PointSp z);

// The superblock near lists of a family (wells, line-sinks), moved inside
// its section with the boxes in force (m + 1, the superblock section having
// come first): the counts of all layers per box, the lists of the boxes
// (the infinity box's block is filler), the infinity list of `elements`
// places, the counts of each layer in use.  Every count is checked before
// it bounds a transfer; a failure is the family's inconsistency message.
struct NearBoxTables;
void near_box_tables_io(SectionStream& s, int elements, NearBoxTables& tables, const char* module);
