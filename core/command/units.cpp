/*
 * Keeps a table of numbered units, each a C stream with the name, form and state needed to use it
 * like a Fortran unit. unit_open or unit_open_replacing fills an entry, the text and record
 * routines transfer through it, and unit_close empties it again. begin_write and begin_read stand
 * before the transfers and handle the change of direction that C streams require. A failed write
 * is remembered in the entry until the close, so a later flush or close still reports it. Results
 * are 0 for success, a kUnitErr code for failure, and -1 for the end of the file when reading.
 */
#include "command/units.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// An entry is open exactly when `file` is set; closing assigns a fresh Unit, which clears all the
// other fields too. `staged` and `replaced` are filled together, and a non-empty `staged` marks a
// unit that is replacing a file.
struct Unit {
  std::FILE* file = nullptr;
  std::string name;       // as opened
  std::string canonical;  // absolute path, for inquire by name
  UnitForm form = UnitForm::formatted;
  bool scratch = false;
  bool writing = false;   // the last transfer was a write
  // A file being replaced: the unit writes `file` under the name `staged`
  // beside `replaced`, and the close renames it over `replaced` once every
  // write has succeeded.
  std::string staged;
  std::string replaced;
  // Set by a failed write or flush and cleared by nothing but the close; a rewind keeps it.
  bool write_failed = false;
  bool failure_taken = false;  // the failure has been asked for (reported)
};

// The unit table of the run.
struct UnitTable {
  // The unit number is the index, 0 to kUnitMax inclusive, hence the one extra element.
  std::array<Unit, kUnitMax + 1> units;
} g_units;

bool valid(int unit) { return unit >= 0 && unit <= kUnitMax; }

// Trailing blanks are padding and go; a name of blanks alone gives an empty path, which callers
// take as no name.
std::string system_path(std::string_view name) {
  if (unit_name_is_null(name)) return "/dev/null";
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Makes different spellings of a path, such as "a" and "./a", compare equal. The weak form also
// works for a file that does not exist yet; on an error the path is used as given.
std::string canonical_of(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? path : p.string();
}

// A write truncates what follows the current position, as sequential files do.
bool begin_write(Unit& u) {
  // Done once at the turn from reading to writing, not for each record: after reading 2 of 10
  // lines, the first write drops the other 8 and the following writes just append.
  if (!u.writing) {
    if (std::fflush(u.file) != 0) return false;
    long pos = std::ftell(u.file);
    if (pos >= 0 && u.canonical != "/dev/null") {
      // EINVAL is let pass, since it is the answer for streams such as a terminal that have no
      // length to cut.
      if (ftruncate(fileno(u.file), pos) != 0 && errno != EINVAL) return false;
    }
    // C requires a positioning call between reading and writing on the same stream.
    std::fseek(u.file, pos < 0 ? 0 : pos, SEEK_SET);
    u.writing = true;
  }
  return true;
}

// Opens the stream for a unit's access; `create` makes the file afresh
// (empty), otherwise an existing file is opened as it is.
std::FILE* open_stream(const std::string& path, bool create, UnitAccess access) {
  switch (access) {
    case UnitAccess::read:
      return std::fopen(path.c_str(), "rb");
    case UnitAccess::write: {
      if (create) return std::fopen(path.c_str(), "wb");
      // Write only, without truncating: "wb" would truncate, "ab" would
      // append every write.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return nullptr;
      // On a descriptor that is already open, "wb" does not truncate.
      std::FILE* f = fdopen(fd, "wb");
      // Until fdopen succeeds the descriptor belongs to this function, so it must be closed here.
      if (!f) ::close(fd);
      return f;
    }
    case UnitAccess::read_write:
      break;
  }
  if (create) return std::fopen(path.c_str(), "w+b");
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) f = std::fopen(path.c_str(), "rb");  // a read-only file can still be read
  return f;
}

bool begin_read(Unit& u) {
  if (u.writing) {
    std::fflush(u.file);
    // Moves nowhere, but a stream must be flushed or positioned before it is read after a write.
    std::fseek(u.file, 0, SEEK_CUR);
    u.writing = false;
  }
  return true;
}

}  // namespace

int unit_open(int unit, std::string_view name, UnitForm form, UnitStatus status, bool append,
              UnitAccess access) {
  if (!valid(unit)) return kUnitErrBadUnit;
  std::string path;
  std::string canonical;
  if (status != UnitStatus::scratch) {
    path = system_path(name);
    if (path.empty()) return kUnitErrOpenFailed;
    canonical = canonical_of(path);
    const UnitPathKind kind = unit_path_kind(path);
    if (kind == UnitPathKind::folder) return kUnitErrOpenFailed;
    int holder = unit_of_file(path);
    // The unit has this very file already: it stays open at its present position, or goes to the
    // end for `append`. The status and access asked for play no part then.
    if (holder == unit) {
      Unit& u = g_units.units[unit];
      if (u.form != form) return kUnitErrWrongForm;
      if (append) std::fseek(u.file, 0, SEEK_END);
      return 0;
    }
    // Two streams on one file would overwrite each other's data, so a file belongs to one unit; a
    // device may be shared.
    if (holder >= 0 && kind != UnitPathKind::device) return kUnitErrAlreadyOpen;
  }

  std::FILE* f = nullptr;
  if (status == UnitStatus::scratch) {
    f = std::tmpfile();
  } else {
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    if (status == UnitStatus::old_file && !exists) return kUnitErrNotFound;
    if (status == UnitStatus::new_file && exists) return kUnitErrExists;
    // An existing file keeps its contents unless the status is `replace`; a missing one is created
    // if the access allows writing.
    f = open_stream(path, status == UnitStatus::replace || !exists, access);
  }
  if (!f) return kUnitErrOpenFailed;
  // The file the unit had goes only now that the new one is open.
  unit_close(unit);
  Unit& u = g_units.units[unit];
  u.file = f;
  u.name = status == UnitStatus::scratch ? std::string() : std::string(name);
  while (!u.name.empty() && u.name.back() == ' ') u.name.pop_back();
  u.canonical = canonical;
  u.form = form;
  u.scratch = status == UnitStatus::scratch;
  u.writing = false;
  if (append) {
    std::fseek(f, 0, SEEK_END);
    u.writing = true;  // nothing after the end to truncate
  }
  return 0;
}

// Writes to a temporary file beside the old one, so that the old contents stay intact until
// unit_close renames the new file over them.
int unit_open_replacing(int unit, std::string_view name, UnitForm form) {
  if (!valid(unit)) return kUnitErrBadUnit;
  const std::string path = system_path(name);
  std::error_code ec;
  // Through a link, the file it points to is replaced.
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  // With no regular file to preserve, because it is missing or a device, the plain opening does.
  if (ec || !std::filesystem::is_regular_file(target, ec))
    return unit_open(unit, name, form, UnitStatus::replace);
  // Refused even when this same unit holds the file, unlike in unit_open, and checked before the
  // unit's present file is closed.
  if (unit_of_file(path) >= 0) return kUnitErrAlreadyOpen;
  unit_close(unit);
  // The same folder means the same file system, which the rename at the close needs; mkstemp fills
  // in the X's with a unique ending.
  std::string staged = target.string() + ".XXXXXX";
  const int fd = mkstemp(staged.data());
  if (fd < 0) return kUnitErrOpenFailed;
  // The new file gets the permissions of the one it replaces.
  const auto permissions = std::filesystem::status(target, ec).permissions();
  if (!ec) std::filesystem::permissions(staged, permissions, ec);
  std::FILE* f = fdopen(fd, "w+b");
  if (!f) {
    ::close(fd);
    std::filesystem::remove(staged, ec);
    return kUnitErrOpenFailed;
  }
  Unit& u = g_units.units[unit];
  u.file = f;
  u.name = std::string(name);
  while (!u.name.empty() && u.name.back() == ' ') u.name.pop_back();
  // The unit is found under the final name, although its data is still in the staged file.
  u.canonical = target.string();
  u.form = form;
  u.staged = staged;
  u.replaced = target.string();
  return 0;
}

bool unit_is_replacing(int unit) { return unit_is_open(unit) && !g_units.units[unit].staged.empty(); }

// Closing a unit that is not open counts as success. For a replacing unit `delete_file` discards
// the new contents and leaves the old file in place.
int unit_close(int unit, bool delete_file) {
  if (!valid(unit)) return 0;
  Unit& u = g_units.units[unit];
  if (!u.file) return 0;
  int status = 0;
  if (!u.staged.empty()) {
    // The staged file takes the place of the old one only when all of it
    // is on the disk; otherwise it goes and the old file stays.
    bool whole = !delete_file && !u.write_failed && std::fflush(u.file) == 0 && fsync(fileno(u.file)) == 0;
    // fclose stands first in the condition so that it runs even when `whole` is already false.
    whole = std::fclose(u.file) == 0 && whole;
    std::error_code ec;
    if (whole) std::filesystem::rename(u.staged, u.replaced, ec);
    if (!whole || ec) {
      std::filesystem::remove(u.staged, ec);
      // Discarding the staged file on request is no failure; losing it otherwise is.
      if (!delete_file) status = kUnitErrIo;
    }
    u = Unit{};
    return status;
  }
  // fclose writes out what is still buffered, so a full disk may show up only here.
  if (std::fclose(u.file) != 0 || u.write_failed) status = kUnitErrIo;
  struct stat info;
  // A scratch file comes from tmpfile and vanishes with its stream, so there is no path to remove.
  const std::string path = u.scratch ? std::string() : system_path(u.name);
  // lstat looks at the name itself: a link or a device such as /dev/null is no regular file and is
  // not removed.
  if (delete_file && !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  u = Unit{};
  return status;
}

// Replacing units go through unit_close as well, so their finished files are put in place here.
void unit_close_all() {
  for (int i = 0; i <= kUnitMax; ++i) unit_close(i);
}

bool unit_is_open(int unit) { return valid(unit) && g_units.units[unit].file != nullptr; }

std::string unit_name(int unit) { return unit_is_open(unit) ? g_units.units[unit].name : std::string(); }

UnitForm unit_form(int unit) {
  return unit_is_open(unit) ? g_units.units[unit].form : UnitForm::formatted;
}

// For a device connected to several units the lowest number is returned. Scratch units have no
// name and are passed over.
int unit_of_file(std::string_view name) {
  std::string path = system_path(name);
  if (path.empty()) return -1;
  std::string canonical = canonical_of(path);
  for (int i = 0; i <= kUnitMax; ++i) {
    const Unit& u = g_units.units[i];
    if (u.file && !u.scratch && u.canonical == canonical) return i;
  }
  return -1;
}

bool unit_name_is_null(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name.size() == 3 && (name[0] == 'N' || name[0] == 'n') && (name[1] == 'U' || name[1] == 'u') &&
         (name[2] == 'L' || name[2] == 'l');
}

UnitPathKind unit_path_kind(std::string_view name) {
  const std::string path = system_path(name);
  struct stat link, target;
  // A link that leads nowhere names no file: opening it creates the file.
  if (path.empty() || lstat(path.c_str(), &link) != 0 || stat(path.c_str(), &target) != 0)
    return UnitPathKind::none;
  // The folder test must come first, as a folder is not a regular file either and would pass for a
  // device.
  if (S_ISDIR(target.st_mode)) return UnitPathKind::folder;
  if (!S_ISREG(target.st_mode)) return UnitPathKind::device;
  return S_ISLNK(link.st_mode) ? UnitPathKind::linked_file : UnitPathKind::file;
}

// Folders and devices count as existing too.
bool unit_file_exists(std::string_view name) {
  std::string path = system_path(name);
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Success means that the stream took the record; data still buffered can fail later, at the flush
// or the close.
int unit_write_text(int unit, std::string_view record) {
  if (!unit_is_open(unit)) return kUnitErrNotOpen;
  Unit& u = g_units.units[unit];
  if (u.form != UnitForm::formatted) return kUnitErrWrongForm;
  if (!begin_write(u) || std::fwrite(record.data(), 1, record.size(), u.file) != record.size() ||
      std::fputc('\n', u.file) == EOF) {
    u.write_failed = true;
    return kUnitErrIo;
  }
  return 0;
}

int unit_read_text(int unit, std::string& record, std::size_t* cut_length, bool whole_lines) {
  record.clear();
  if (cut_length) *cut_length = 0;
  if (!unit_is_open(unit)) return kUnitErrNotOpen;
  Unit& u = g_units.units[unit];
  if (u.form != UnitForm::formatted) return kUnitErrWrongForm;
  begin_read(u);
  int c;
  // Tells an empty line, which is a record, from the end of the file. A last line without a
  // newline is returned as a record too.
  bool any = false;
  std::size_t length = 0;
  int last = 0;
  while ((c = std::fgetc(u.file)) != EOF) {
    any = true;
    if (c == '\n') break;
    last = c;
    // Past the line's worth the characters are passed over; a "line" that
    // does not end within kUnitTextDiscard characters is no text at all
    // (a device without end, a binary file).
    if (++length <= kUnitTextMax + 1) record.push_back(static_cast<char>(c));
    // Equality makes this test run once per line. A regular file read with `whole_lines` goes on
    // to the line's end, however far.
    if (length == kUnitTextDiscard + 1) {
      struct stat info;
      const bool regular = whole_lines && fstat(fileno(u.file), &info) == 0 && S_ISREG(info.st_mode);
      if (!regular) return kUnitErrIo;
    }
  }
  if (!any) return std::ferror(u.file) ? kUnitErrIo : -1;
  // The loop keeps one character more than kUnitTextMax: a line of just that length ending in a
  // carriage return is then whole after this step, while a longer one shows by its extra
  // character.
  if (!record.empty() && record.back() == '\r') record.pop_back();
  if (record.size() > kUnitTextMax) {
    record.resize(kUnitTextMax);
    // Gives the full length of the line without its carriage return; it stays 0 when nothing was
    // cut.
    if (cut_length) *cut_length = last == '\r' ? length - 1 : length;
  }
  return 0;
}

// A record is its length in 4 bytes, the data, and the length again. 300 bytes of data give the
// mark 44, 1, 0, 0 (44 + 256) and take 308 bytes in the file.
int unit_write_record(int unit, const void* data, std::size_t size) {
  if (!unit_is_open(unit)) return kUnitErrNotOpen;
  Unit& u = g_units.units[unit];
  if (u.form != UnitForm::unformatted) return kUnitErrWrongForm;
  // The length must fit a positive signed 32-bit number.
  if (size > 0x7fffffffu) return kUnitErrIo;
  unsigned char mark[4];
  const std::uint32_t n = static_cast<std::uint32_t>(size);
  // Shifting puts the lowest byte first whatever the byte order of the host.
  for (int i = 0; i < 4; ++i) mark[i] = static_cast<unsigned char>(n >> (8 * i));
  if (!begin_write(u) || std::fwrite(mark, 1, 4, u.file) != 4 || (size && std::fwrite(data, 1, size, u.file) != size) ||
      std::fwrite(mark, 1, 4, u.file) != 4) {
    u.write_failed = true;
    return kUnitErrIo;
  }
  return 0;
}

int unit_read_record(int unit, void* data, std::size_t size, std::size_t* got) {
  if (got) *got = 0;
  if (!unit_is_open(unit)) return kUnitErrNotOpen;
  Unit& u = g_units.units[unit];
  if (u.form != UnitForm::unformatted) return kUnitErrWrongForm;
  begin_read(u);
  unsigned char mark[4];
  std::size_t r = std::fread(mark, 1, 4, u.file);
  // Nothing read at a record's start is the regular end of the file; 1 to 3 bytes are a broken
  // mark.
  if (r == 0) return std::ferror(u.file) ? kUnitErrIo : -1;
  if (r != 4) return kUnitErrBadRecord;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(mark[i]) << (8 * i);
  // A record longer than the buffer is cut, not refused: with 300 bytes stored and `size` 100, 100
  // are copied, 200 skipped, and `got` becomes 300. Compare `got` with `size` to notice it.
  std::size_t keep = n < size ? n : size;
  if (keep && std::fread(data, 1, keep, u.file) != keep) return kUnitErrBadRecord;
  if (n > keep && std::fseek(u.file, static_cast<long>(n - keep), SEEK_CUR) != 0) return kUnitErrBadRecord;
  unsigned char tail[4];
  // The closing length must repeat the opening one. `data` is already filled when this fails, but
  // `got` is still 0.
  if (std::fread(tail, 1, 4, u.file) != 4 || std::memcmp(mark, tail, 4) != 0) return kUnitErrBadRecord;
  if (got) *got = n;
  return 0;
}

void unit_rewind(int unit) {
  if (!unit_is_open(unit)) return;
  Unit& u = g_units.units[unit];
  std::fflush(u.file);
  std::rewind(u.file);
  // The next write counts as a turn to writing and so empties the file from its start.
  u.writing = false;
}

int unit_flush(int unit) {
  if (!unit_is_open(unit)) return 0;
  Unit& u = g_units.units[unit];
  // A flush that succeeds does not make up for an earlier lost write, so that failure is returned
  // again.
  if (std::fflush(u.file) == 0 && !u.write_failed) return 0;
  u.write_failed = true;
  return kUnitErrIo;
}

bool unit_failed(int unit) { return unit_is_open(unit) && g_units.units[unit].write_failed; }

// True once per opening of the unit, so a failure is reported a single time; `write_failed` stays
// set for the flush and the close.
bool unit_take_failure(int unit) {
  if (!unit_failed(unit) || g_units.units[unit].failure_taken) return false;
  g_units.units[unit].failure_taken = true;
  return true;
}
