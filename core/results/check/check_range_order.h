// The line that refuses a range whose end lies below its start, written
// alike by the string, curvilinear and varel checks.
#pragma once

#include <string>

#include "command/fortran_format.h"
#include "command/messages.h"

inline void check_range_report_order(int first, int last) {
  msg_text(kMsgError, "+++START ADDRESS " + fmt_i(first, 4) + " MUST BE LESS OR EQUAL TO END ADDRESS " +
                          fmt_i(last, 4) + "+++");
}
