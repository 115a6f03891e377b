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
#include <map>
#include <optional>
#include <string>

#include "command/table_pages.h"
#include "command/types.h"
#include "records/record_layer.h"

// One stream's unit, mode and error flag, as every transfer needs them.
// Each transfer names the field it moves (`name`): a write made while a
// SectionListing is open on the thread also enters the values there under
// that name.
struct SectionStream {
  IoMode mode;
  int unit;
  int& error;

  bool reading() const { return mode == kIoRead; }
  bool ok() const { return error == 0; }

  void i4(const char* name, int32_t& v) { i4s(name, &v, 1); }
  void r4(const char* name, float& v) { r4s(name, &v, 1); }
  void r8(const char* name, double& v) { r8s(name, &v, 1); }
  void l4(const char* name, bool& v) { l4s(name, &v, 1); }
  void pt(const char* name, PointSp& v) { pts(name, &v, 1); }
  void dpt(const char* name, PointDp& v) { dpts(name, &v, 1); }
  void i4s(const char* name, int32_t* v, int n);
  void r4s(const char* name, float* v, int n);
  void r8s(const char* name, double* v, int n);
  void l4s(const char* name, bool* v, int n);
  void pts(const char* name, PointSp* v, int n);
  void dpts(const char* name, PointDp* v, int n);

  // A 16-character label as four single transfers of four characters each
  // (character 1 in the lowest byte of the first word).
  void label(const char* name, char* text16);
};

// The listing of the sections a SAVE writes while it is open (on the
// thread that opens it): one line per value, "<part>: <field> <index> =
// <value>", the part being the one last named by section_listing_part, the
// index counting the field's values in that part from 1.  The values stand
// under the names of the fields that hold them in the tables, whatever
// their order in the file, so that two listings of one model are alike only
// when every field holds the same value.
class SectionListing {
 public:
  SectionListing();
  ~SectionListing();
  SectionListing(const SectionListing&) = delete;
  SectionListing& operator=(const SectionListing&) = delete;

  const std::string& text() const { return text_; }

 private:
  friend struct SectionListingEntry;
  std::string text_;
  std::string part_;
  std::map<std::string, int> counts_;
  SectionListing* outer_ = nullptr;
};

// The part of the file whose fields a listing names next (a family's name).
void section_listing_part(const char* part);
// Enters a value that a write moves without a section's stream.
void section_listing_add(const char* name, PointDp value);

// A field with the name a section gives it, for the loops that move several
// fields of one type: the name goes with the field wherever the loop puts it.
template <typename T>
struct NamedField {
  const char* name;
  T* field;
};
template <typename T>
NamedField<T> named(const char* name, T* field) {
  return {name, field};
}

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
