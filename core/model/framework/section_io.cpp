/*
 * Moves a section's values to or from the records of a file and, while a listing is open on the
 * thread, writes them out as text too. The stream's array methods enter their values in the
 * listing first and then pass them to the transfer routine for their type, with the stream's mode
 * telling the direction. The error code ties the steps together: once it is set, nothing more is
 * listed and the count checks fail.
 */
#include "framework/section_io.h"

#include <cstdio>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/str_utils.h"

namespace {

// The listing open on this thread, if any.
thread_local SectionListing* t_listing = nullptr;

std::string value_text(int32_t v) { return std::to_string(v); }
std::string value_text(bool v) { return v ? "T" : "F"; }
// Reals with every digit that tells them apart.
std::string value_text(float v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}
std::string value_text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
template <typename T>
std::string value_text(const std::complex<T>& v) {
  return "(" + value_text(v.real()) + ", " + value_text(v.imag()) + ")";
}

}  // namespace

// Enters the values a write moves in the listing open on the thread.
struct SectionListingEntry {
  static void part(const char* name) {
    // The part's name stays in force for the entries that follow until another replaces it;
    // without an open listing it is dropped.
    if (t_listing != nullptr) t_listing->part_ = name;
  }
  template <typename T>
  static void add(const SectionStream& s, const char* name, const T* v, int n) {
    SectionListing* listing = t_listing;
    if (listing == nullptr || s.reading() || s.error != 0) return;
    // Numbering belongs to the part and name together and runs on across calls: three values and
    // then two more of the same name are numbered 1 to 5.
    int& count = listing->counts_[listing->part_ + ' ' + name];
    for (int k = 0; k < n; ++k) {
      listing->text_ += listing->part_ + ": " + name + ' ' + std::to_string(++count) + " = " + value_text(v[k]) + '\n';
    }
  }
  static void add_label(const SectionStream& s, const char* name, const char* text16) {
    SectionListing* listing = t_listing;
    if (listing == nullptr || s.reading() || s.error != 0) return;
    int& count = listing->counts_[listing->part_ + ' ' + name];
    // Takes exactly 16 characters, so the label needs no terminating zero and its trailing blanks
    // show between the quotes.
    listing->text_ +=
        listing->part_ + ": " + name + ' ' + std::to_string(++count) + " = \"" + std::string(text16, 16) + "\"\n";
  }
};

// Listings nest: the new one takes the entries until its destructor puts the outer one back, so
// they must be destroyed in the reverse order of their creation, on the same thread.
SectionListing::SectionListing() : outer_(t_listing) { t_listing = this; }
SectionListing::~SectionListing() { t_listing = outer_; }

void section_listing_part(const char* part) { SectionListingEntry::part(part); }

void section_listing_add(const char* name, PointDp value) {
  int error = 0;
  // A write stream with a clear error code, made only to pass the tests in add; no record is
  // transferred.
  const SectionStream s{kIoWrite, 0, error};
  SectionListingEntry::add(s, name, &value, 1);
}

void SectionStream::i4s(const char* name, int32_t* v, int n) {
  // Listed before the transfer, so the error tested is that of earlier transfers.
  SectionListingEntry::add(*this, name, v, n);
  io_rec_xfer4(v, n, unit, mode, error);
}
void SectionStream::r4s(const char* name, float* v, int n) {
  SectionListingEntry::add(*this, name, v, n);
  io_rec_xfer4c(v, n, unit, mode, error);
}
void SectionStream::r8s(const char* name, double* v, int n) {
  SectionListingEntry::add(*this, name, v, n);
  io_rec_xfer8(v, n, unit, mode, error);
}
void SectionStream::l4s(const char* name, bool* v, int n) {
  SectionListingEntry::add(*this, name, v, n);
  io_rec_xfer4e(v, n, unit, mode, error);
}
void SectionStream::pts(const char* name, PointSp* v, int n) {
  SectionListingEntry::add(*this, name, v, n);
  io_rec_xfer8c(v, n, unit, mode, error);
}
void SectionStream::dpts(const char* name, PointDp* v, int n) {
  SectionListingEntry::add(*this, name, v, n);
  io_rec_xfer16(v, n, unit, mode, error);
}

void SectionStream::label(const char* name, char* text16) {
  if (!reading()) SectionListingEntry::add_label(*this, name, text16);
  // The 16 characters travel as four words of four; w = 2 carries characters 8 to 11.
  for (int w = 0; w < 4; ++w) {
    int32_t word = reading() ? 0 : str_pack4(text16 + 4 * w);
    const int before = error;
    io_rec_xfer4b(word, unit, mode, error);
    // A failed read leaves the label as it was.
    if (reading() && before == 0 && error == 0) str_unpack4(text16 + 4 * w, word);
  }
}

bool section_count_ok(SectionStream& s, long long count, long long capacity, const std::string& first,
                      const std::string& second, int code) {
  // A count is checked only when it was read; on a write the answer just tells whether the stream
  // is still free of errors.
  if (!s.reading() || s.error != 0) return s.error == 0;
  // Both ends are allowed: with a capacity of 100, counts 0 and 100 pass, while -1 and 101 are
  // refused.
  if (count >= 0 && count <= capacity) return true;
  msg_put(1, first);
  if (second.empty()) {
    msg_write(kMsgError, 1);
  } else {
    msg_put(2, second);
    msg_write(kMsgError, 2);
  }
  s.error = code;
  return false;
}

bool section_count_ok_std(SectionStream& s, long long count, long long capacity, const std::string& head, int width,
                          int code) {
  return section_count_ok(s, count, capacity, head + fmt_i(count, width),
                          "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (" + fmt_i(capacity, width) + "); I/O ABORTED+++",
                          code);
}

void section_inconsistent(SectionStream& s, const char* module) {
  msg_text(kMsgError,
           std::string("+++DATA OF MODULE ") + module + " READ FROM RESTART FILE ARE INCONSISTENT; I/O ABORTED+++");
  // Replaces whatever code the stream held before.
  s.error = kIoRefused;
}

void layout_record(SectionStream& s, int pen, PointSp z) {
  // The pen and the point are the function's own copies, so the caller's variables stay unchanged
  // even when the stream reads.
  int32_t code = pen;
  s.i4("pen", code);
  s.pt("point", z);
}
