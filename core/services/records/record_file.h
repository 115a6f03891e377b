// A whole binary scratch file of the run through one transfer routine.
#pragma once

#include "records/record_layer.h"

// A transfer routine of a binary file: moves `size` items of `data`
// through the record layer in `mode` on `unit`.
using IoTransferRoutine = void (*)(float* data, int size, IoMode mode, int unit, int& error);
// Opens the scratch file of the run named in the file-name buffer (the
// default grid file, the pathline module's grid; unit_open_scratch) on a
// temporary unit, runs `routine` inside one record stream and closes the
// file; `error` receives the status.
void io_transfer_file(IoTransferRoutine routine, float* data, int size, IoMode mode, int& error);
// "+++ERROR <status>" `what` and the name in the file-name buffer, as one
// error message (`what` " IN OPENING FILE " or " IN CLOSING FILE ").
void report_file_status(int status, const char* what);
