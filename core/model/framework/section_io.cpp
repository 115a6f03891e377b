#include "framework/section_io.h"

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/str_utils.h"

void SectionStream::label(char* text16) {
  for (int w = 0; w < 4; ++w) {
    int32_t word = reading() ? 0 : str_pack4(text16 + 4 * w);
    const int before = error;
    i4(word);
    // A failed read leaves the label as it was.
    if (reading() && before == 0 && error == 0) str_unpack4(text16 + 4 * w, word);
  }
}

bool section_count_ok(SectionStream& s, long long count, long long capacity, const std::string& first,
                      const std::string& second, int code) {
  if (!s.reading() || s.error != 0) return s.error == 0;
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
                          "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (" + fmt_i(capacity, width) + "); I/O ABORTED+++", code);
}

void section_inconsistent(SectionStream& s, const char* module) {
  msg_text(kMsgError, std::string("+++DATA OF MODULE ") + module + " READ FROM RESTART FILE ARE INCONSISTENT; I/O ABORTED+++");
  s.error = kIoRefused;
}

void layout_record(SectionStream& s, int pen, PointSp z) {
  int32_t code = pen;
  s.i4(code);
  s.pt(z);
}
