/*
 * Runs a caller's transfer routine over one scratch file, from borrowing a temporary unit to
 * giving it back, and turns open and close failures into error messages that carry the file name.
 */
#include "records/record_file.h"

#include <string>
#include <string_view>

#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/str_utils.h"
#include "command/units.h"
#include "records/record_layer.h"

void report_file_status(int status, const char* what) {
  const std::string head = "+++ERROR " + fmt_i(status, 5) + what;
  file_write_report(kMsgError, file_name_report(head, std::string_view(cmd_file_name().text, kFileNameLength), 32,
                                                "", false));
}

void io_transfer_file(IoTransferRoutine routine, float* data, int size, IoMode mode, int& error) {
  int status = 0;
  const int unit = file_temp_unit_get(status);
  if (status != 0) {
    error = status;
    return;
  }
  const std::string name(str_trimmed(std::string_view(cmd_file_name().text, kFileNameLength)));
  // A scratch file of the run: no other run meets it.
  const int open_status = unit_open_scratch(unit, name, UnitForm::unformatted, UnitStatus::unknown);
  if (open_status != 0) {
    report_file_status(open_status, " IN OPENING FILE ");
    error = open_status;
  } else {
    // The begin and end calls bracket the routine, and all three share error, so a failure in any
    // of them brings the message below.
    io_rec_begin(mode, unit, error);
    routine(data, size, mode, unit, error);
    io_rec_end(mode, unit, error);
    if (error != 0) msg_text(kMsgError, "+++ERROR IN SAVING, PROCESS ABORTED+++");
  }
  // Reached after a failed open too, so the unit is given back either way. A close failure is
  // reported but does not change error.
  file_temp_unit_release(unit, kTempUnitClose, status);
  if (status != 0) report_file_status(status, " IN CLOSING FILE ");
}
