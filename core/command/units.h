// Logical units: files opened by name on small integer unit numbers.
//
// The core names its files by unit number, as its command language and its
// SWITCH channels do.  This layer keeps the table of units 0..kUnitMax and
// gives each the operations the core needs: open by name with a form and a
// status, read and write one record, close (optionally deleting the file),
// and inquire by unit or by name.
//
// Formatted units hold text records, one line each.  Unformatted units hold
// sequential binary records, each framed by its byte count as a 32-bit
// little-endian word before and after the data.
//
// Status codes returned by the routines: 0 success, -1 end of file, and a
// positive number for a failure (kUnitErr*).  The file name "NUL" (in any
// case) is the null device.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr int kUnitMax = 99;

enum class UnitForm { formatted, unformatted };

// OLD: must exist.  NEW: must not exist, is created.  UNKNOWN: opened when
// it exists, created otherwise.  REPLACE: created empty.  SCRATCH: a nameless
// file deleted at close.
enum class UnitStatus { old_file, new_file, unknown, replace, scratch };

// What the unit may do with its file: read and write (the default), only
// read (a command file: a FIFO then ends when its writer does, as the unit
// holds no write end of it itself), or only write (a device or a FIFO that
// a channel writes to).
enum class UnitAccess { read_write, read, write };

enum UnitError : int {
  kUnitErrBadUnit = 1,        // unit number outside 0..kUnitMax
  kUnitErrAlreadyOpen = 2,    // the file is connected to another unit
  kUnitErrNotFound = 3,       // status OLD and no such file
  kUnitErrExists = 4,         // status NEW and the file exists
  kUnitErrOpenFailed = 5,     // the file system refused
  kUnitErrNotOpen = 6,        // the unit is not connected
  kUnitErrWrongForm = 7,      // formatted transfer on an unformatted unit or back
  kUnitErrIo = 8,             // read or write failed
  kUnitErrBadRecord = 9,      // unformatted record framing is broken
};

// Connects `unit` to the file `name`.  A unit that is already open on
// another file is disconnected from it once the new file has opened (as
// Fortran closes a unit that is reopened on another file); when the new
// file cannot be opened, the unit keeps the file it had.  Opening the file
// it already holds changes nothing.  `append` positions a formatted unit at
// the end of the file.  A folder is never opened (kUnitErrOpenFailed).  A
// device or FIFO may be connected to several units, as the null device.
int unit_open(int unit, std::string_view name, UnitForm form, UnitStatus status,
              bool append = false, UnitAccess access = UnitAccess::read_write);

// What a name stands for in the file system: nothing; a regular file,
// itself or through a link; a folder (or a link to one); or a device (a
// device node, a FIFO, a socket, or a link to one), which is written to as
// it is and never deleted or replaced.  "NUL" is a device.
enum class UnitPathKind { none, file, linked_file, folder, device };
UnitPathKind unit_path_kind(std::string_view name);
// The null device's name: "NUL" in any case, trailing blanks ignored.
bool unit_name_is_null(std::string_view name);

// Connects `unit` to a new file that is to replace the existing regular
// file `name` (through a link, the file it points to): the unit writes a
// file of its own beside it, which unit_close renames into its place only
// when every write and the close have succeeded, so that a write that
// fails part way (a full disk) leaves the old file whole.  A name that is
// not an existing regular file is opened as UnitStatus::replace.
int unit_open_replacing(int unit, std::string_view name, UnitForm form);
// True while `unit` writes a file that replaces another at its close.
bool unit_is_replacing(int unit);

// Disconnects the unit; with `delete_file` the file is removed when it is
// a regular file (a link, a device or a folder stays; a file that was to
// replace another is dropped and the other stays).  Closing a unit that is
// not open does nothing.  Returns 0, or kUnitErrIo when a write or the
// close failed: the file is incomplete, or, for a file that was to replace
// another, the other is left as it was.
int unit_close(int unit, bool delete_file = false);
void unit_close_all();

bool unit_is_open(int unit);
// The name the unit was opened with; empty when not open or scratch.
std::string unit_name(int unit);
UnitForm unit_form(int unit);
// The unit connected to the file `name`, or -1 when none is.
int unit_of_file(std::string_view name);
bool unit_file_exists(std::string_view name);

// One formatted record: the text without a line end.
int unit_write_text(int unit, std::string_view record);
// The longest text record read whole: a line's worth, the longest text the
// core takes from one line (a file name).
inline constexpr std::size_t kUnitTextMax = 256;
// Characters of a record beyond which it is not read further.
inline constexpr std::size_t kUnitTextDiscard = std::size_t{1} << 20;

// Reads the next formatted record (line end and carriage return removed).
// Of a longer record the first kUnitTextMax characters are kept, the rest
// is passed over up to its line end, and `cut_length` (when given) receives
// the record's whole length (0 for a record kept whole); a record that runs
// past kUnitTextDiscard characters without a line end (no text file, or a
// device without end) is kUnitErrIo.  With `whole_lines`, a record of a
// regular file (which has an end) is passed over up to its line end however
// long it is.
int unit_read_text(int unit, std::string& record, std::size_t* cut_length = nullptr, bool whole_lines = false);

// One unformatted record of `size` bytes.
int unit_write_record(int unit, const void* data, std::size_t size);
// Reads the next unformatted record into `data` (at most `size` bytes are
// stored; `got` receives the record's length).
int unit_read_record(int unit, void* data, std::size_t size, std::size_t* got = nullptr);

void unit_rewind(int unit);
// Puts what was written to the unit on the disk: 0, or kUnitErrIo when
// that fails (a full disk); a unit that is not open gives 0.
int unit_flush(int unit);

// A write or flush that failed marks the unit until it is closed.
bool unit_failed(int unit);
// True once after the unit was marked, the first time it is asked, so that
// a failing file is reported once however often it is written to.
bool unit_take_failure(int unit);
