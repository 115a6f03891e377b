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
// it is and never deleted or replaced.  "NUL" is a device, and so is the
// file the program's standard output or error goes to (compared by the
// file the name reaches, not by its text): it is written after what the
// program wrote there, never truncated.
enum class UnitPathKind { none, file, linked_file, folder, device };
UnitPathKind unit_path_kind(std::string_view name);
// True when `name` reaches the regular file the program reads its standard
// input from: a command file being read, which nothing writes.
bool unit_is_standard_input(std::string_view name);
// The null device's name: "NUL" in any case, trailing blanks ignored.
bool unit_name_is_null(std::string_view name);

// Connects `unit` to a new file that is to take the name `name`, staged
// (command/staging.h): the unit writes a file of its own beside the place
// the name reaches ("name.XXXXXX"; through links, beside the file they
// lead to, a link that leads nowhere too), which unit_close renames into
// that place only when every write and the close have succeeded, so that
// a write that fails part way (a full disk) leaves no file under the name,
// or the file it was to replace whole.  A folder, a file this user could
// not write in place and a place where no file can be made are refused
// (kUnitErrOpenFailed, told to the front end with the system's reason).
// A device (also the program's own standard output or error when they are
// files, see unit_path_kind) is written to as it is, after what it holds.
// The file the program reads its standard input from is never written,
// nor a file another unit holds (kUnitErrAlreadyOpen).
int unit_open_replacing(int unit, std::string_view name, UnitForm form);
// Connects `unit` to the channel file `name`, a record of the run, written
// under its own name from the start (command/staging.h,
// stage_open_record): emptied, or with `append` written after what it
// holds.  Each line reaches the file as it is written, so that the file
// holds what the run wrote also after a write that failed or an end no
// program can catch.  A device is written to as it is; the file of
// standard input and a file another unit holds are refused
// (kUnitErrAlreadyOpen); a folder, a file the user may not write, a link
// or file the shared folders' rules refuse, and a file another run writes
// are refused (kUnitErrOpenFailed, told to the front end with the reason).
int unit_open_record(int unit, std::string_view name, bool append);
// True while `unit` writes a file that replaces an existing one at its
// close (a new file staged so is not counted).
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
// The unit connected to the file `name`, or -1 when none is.  Files are
// compared by what they are (device and inode: a hard link reaches the
// file it links), and a name not yet on the disk by its full path.
int unit_of_file(std::string_view name);
// 0 when the file `name` reaches may be read; otherwise the system's
// reason (errno) why not.
int unit_read_refusal(std::string_view name);
bool unit_file_exists(std::string_view name);

// The run's scratch files ("tvdflt.ra", "TVDFLT.GRD", the console files
// "CONtmp1".."CONtmp9"): the run keeps them under their names in a folder
// of its own, made on the first use in the system's folder for temporary
// files ($TMPDIR, else /tmp; the working folder when neither can take
// it), so that two runs in one folder never meet each other's.  The
// folder and everything in it go when the program ends (unit_end_run, or
// at its exit).
//
// Connects `unit` to the scratch file `name` of the run; the unit keeps
// `name` as its name.  Without a folder of the run (none could be made)
// the open fails (kUnitErrOpenFailed), except with `null_without_folder`,
// when the unit is connected to the null device under that name.  A
// scratch name that another unit holds is kUnitErrAlreadyOpen.
int unit_open_scratch(int unit, std::string_view name, UnitForm form, UnitStatus status,
                      bool null_without_folder = false);
// The path of the scratch file `name` in the run's folder (empty when
// there is none).
std::string unit_scratch_path(std::string_view name);

// A write, a flush, a close or the creation of a file that failed is told
// to the front end once for each file (gui_write_failed: the file's name,
// or a scratch file's path, and the system's reason), besides the status
// the routines return.

// The files the run may hold open at once: one on each unit, the lock on
// its scratch folder, and a few that a step holds for a moment (a unit's
// file until the one that follows it is open, a folder being read or
// removed).  A limit on open files (ulimit -n) below these, beside the
// files the program holds already when the run begins (its standard
// streams, a window's), would make files fail to open midway: the console
// units, the command files, the scratch files.
inline constexpr int kUnitDescriptorsOfTheRun = (kUnitMax + 1) + 1 + 8;
// Makes sure the run can hold them before it begins: true when the limit
// on open files lets it, after raising the limit in force up to the most
// the system allows where that is needed (`ulimit -Sn 8` with a higher hard
// limit); false when even that is too low.  `needed` receives the number
// the run needs with the files open now, `limit` the limit in force.
bool unit_reserve_descriptors(long& needed, long& limit);

// Ends the run's files: every unit still open is closed, a data file still
// being written that was staged to take its name is dropped (it is not
// whole; a record of the run stands with what it holds), and the
// run's folder is removed.  Also done at the program's exit.
void unit_end_run();
// For a signal that ends the program, without closing anything and with
// calls that are safe in a signal handler only: removes the files that
// must not outlive the run (the run's scratch files and folder, data files
// staged to take a name at their close); the records of the run
// (unit_open_record) stand under their names as they are.
void unit_remove_run_files();

// One formatted record: the text without a line end.
int unit_write_text(int unit, std::string_view record);
// The longest text record read whole: a line's worth, the longest text the
// core takes from one line (a file name).
inline constexpr std::size_t kUnitTextMax = 256;
// Characters of a record beyond which it is not read further.
inline constexpr std::size_t kUnitTextDiscard = std::size_t{1} << 20;

// Reads the next formatted record (line end and carriage return removed;
// a UTF-8 byte-order mark that begins the file's first record too).  Of a
// record whose text (trailing blanks aside) is longer than kUnitTextMax,
// the first kUnitTextMax characters are kept, the rest is passed over up
// to its line end, and `cut_length` (when given) receives the length of
// its text (0 for a record kept whole); a record that runs past
// kUnitTextDiscard characters without a line end (no text file, or a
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
