#include "command/units.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "bridge/gui.h"
#include "command/ending_signals.h"
#include "command/staging.h"

namespace {

struct Unit {
  std::FILE* file = nullptr;
  std::string name;       // as opened
  std::string path;       // where the file is (a scratch file's in the run folder)
  std::string canonical;  // absolute path, for inquire by name
  // The file itself (device and inode), for inquire by name: a hard link
  // or another path to it reaches the same file.
  bool has_identity = false;
  dev_t device = 0;
  ino_t inode = 0;
  UnitForm form = UnitForm::formatted;
  bool scratch = false;      // a nameless file, gone at its close
  bool run_scratch = false;  // a scratch file of the run, in its folder
  bool writing = false;   // the last transfer was a write
  bool at_start = true;   // no record read or written yet
  // A file staged to take a name (command/staging.h): the close gives it
  // its place once every write has succeeded.
  StagedFile staged;
  bool record = false;  // a record of the run: every line on the disk at once
  bool write_failed = false;
  bool failure_taken = false;  // the failure has been asked for (reported)
  bool failure_told = false;   // the front end has been told of it
};

// The unit table of the run.
struct UnitTable {
  std::array<Unit, kUnitMax + 1> units;
} g_units;

// The run's own folder for its scratch files, which a signal that ends the
// program removes.  The signal's handler reads only the folder's path (a
// C string that stays in place while the folder is made) and its open
// descriptor, through which it finds every file in it.
constexpr std::size_t kPathMax = 4096;
struct RunFiles {
  bool tried = false;  // a folder was asked for (made or not)
  std::string folder;  // empty: none
  int failure = 0;     // the reason no folder could be made
  bool failure_told = false;
  int folder_fd = -1;
  char folder_path[kPathMax] = {};
  std::atomic<bool> folder_made{false};
} g_run;

bool valid(int unit) { return unit >= 0 && unit <= kUnitMax; }

std::string system_path(std::string_view name) {
  if (unit_name_is_null(name)) return "/dev/null";
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string canonical_of(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? path : p.string();
}

// The file a regular-file stream of the program is, when it is one.
bool stream_file(int fd, struct stat& info) { return fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

// 0, 1 or 2 when `path` reaches the regular file that the program's
// standard input, output or error is; -1 otherwise.
int own_stream_of(const std::string& path) {
  struct stat info, stream;
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  for (int fd = 0; fd <= 2; ++fd)
    if (stream_file(fd, stream) && stream.st_dev == info.st_dev && stream.st_ino == info.st_ino) return fd;
  return -1;
}

void take_identity(Unit& u) {
  struct stat info;
  u.has_identity = u.file && fstat(fileno(u.file), &info) == 0;
  if (u.has_identity) {
    u.device = info.st_dev;
    u.inode = info.st_ino;
  }
}

// The front end hears of a failed write once per file: a scratch file by
// its path, which tells where the disk is full.
void tell_failure(std::string_view name, int error) { gui_write_failed(name, stage_error_text(error)); }

void mark_failed(Unit& u, int error) {
  u.write_failed = true;
  if (u.failure_told) return;
  u.failure_told = true;
  tell_failure(u.run_scratch ? u.path : u.scratch ? "a nameless scratch file" : u.name, error);
}

// A write truncates what follows the current position, as sequential files do.
bool begin_write(Unit& u) {
  if (!u.writing) {
    if (std::fflush(u.file) != 0) return false;
    long pos = std::ftell(u.file);
    if (pos >= 0 && u.canonical != "/dev/null") {
      if (ftruncate(fileno(u.file), pos) != 0 && errno != EINVAL) return false;
    }
    std::fseek(u.file, pos < 0 ? 0 : pos, SEEK_SET);
    u.writing = true;
  }
  u.at_start = false;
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
      std::FILE* f = fdopen(fd, "wb");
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
    std::fseek(u.file, 0, SEEK_CUR);
    u.writing = false;
  }
  return true;
}

// Connects a unit to the open stream `f`.
Unit& connect(int unit, std::FILE* f, std::string_view name, std::string path, std::string canonical,
              UnitForm form, bool append) {
  // The file the unit had goes only now that the new one is open.
  unit_close(unit);
  Unit& u = g_units.units[unit];
  u.file = f;
  u.name = std::string(name);
  while (!u.name.empty() && u.name.back() == ' ') u.name.pop_back();
  u.path = std::move(path);
  u.canonical = std::move(canonical);
  u.form = form;
  if (append) {
    std::fseek(f, 0, SEEK_END);
    u.writing = true;  // nothing after the end to truncate
    u.at_start = false;
  }
  take_identity(u);
  return u;
}

// A run holds a lock on its folder for as long as it lives; the system
// lets it go however the run ends.  A folder of this user's runs that no
// run holds is what a run ended by SIGKILL left: the next run to make its
// folder in the same place removes it.
constexpr const char* kRunFolderPrefix = "tavro-run-";

void remove_abandoned_folders(const std::string& place) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kRunFolderPrefix, 0) != 0) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    // Only a folder of this user's, and only when its lock can be had: a
    // file system without locks, or a run that lives, keeps it.
    if (fstat(fd, &info) == 0 && info.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code remove_ec;
      std::filesystem::remove_all(it->path(), remove_ec);
    }
    ::close(fd);
  }
}

// The run's folder, made on the first call; false when none can be made.
// It is made under a name no other run looks at, locked, and only then
// given its name, so that no run ever takes a folder being made for one
// that has not yet locked it.
bool run_folder() {
  if (g_run.tried) return !g_run.folder.empty();
  g_run.tried = true;
  // A signal does not find the folder half made, nor an abandoned one
  // half removed.
  EndingSignalsHeld held;
  std::vector<std::string> places;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) places.emplace_back(tmp);
  places.emplace_back("/tmp");
  places.emplace_back(".");
  for (const std::string& place : places) {
    std::string pattern = place + "/tavro-new-XXXXXX";
    if (pattern.size() >= kPathMax) continue;
    if (!mkdtemp(pattern.data())) {
      g_run.failure = errno;
      continue;
    }
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    std::string named = place + "/" + kRunFolderPrefix + pattern.substr(pattern.size() - 6);
    if (!locked || std::rename(pattern.c_str(), named.c_str()) != 0) named = pattern;
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(named, ec).string();
    if (ec || folder.size() >= kPathMax) {
      if (fd >= 0) ::close(fd);
      rmdir(named.c_str());
      continue;
    }
    if (locked) remove_abandoned_folders(place);
    g_run.folder = folder;
    std::memcpy(g_run.folder_path, folder.c_str(), folder.size() + 1);
    g_run.folder_fd = fd;
    g_run.folder_made.store(true);
    static const bool at_exit = std::atexit(unit_end_run) == 0;
    (void)at_exit;
    return true;
  }
  return false;
}

// Removes every file of the folder open on `fd`, with system calls alone
// (a signal's handler may make them): the folder holds files only.
void remove_folder_files(int fd) {
  // The system's records of the entries (those of getdents64, laid out as
  // struct dirent64): a record's length, then its name.
  constexpr std::size_t kLengthAt = offsetof(struct dirent64, d_reclen);
  constexpr std::size_t kNameAt = offsetof(struct dirent64, d_name);
  // Entries read while others are removed may be passed over: the folder
  // is read again until a reading removes nothing.
  for (int pass = 0; pass < 64; ++pass) {
    if (lseek(fd, 0, SEEK_SET) != 0) return;
    bool removed = false;
    alignas(8) char entries[4096];
    for (long n; (n = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
      for (long at = 0; at < n;) {
        unsigned short length = 0;
        std::memcpy(&length, entries + at + kLengthAt, sizeof length);
        const char* name = entries + at + kNameAt;
        at += length;
        if (length == 0) break;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (unlinkat(fd, name, 0) == 0) removed = true;
      }
    }
    if (!removed) return;
  }
}

}  // namespace

int unit_open(int unit, std::string_view name, UnitForm form, UnitStatus status, bool append,
              UnitAccess access) {
  if (!valid(unit)) return kUnitErrBadUnit;
  if (status == UnitStatus::scratch) {
    std::FILE* f = std::tmpfile();
    if (!f) {
      tell_failure("a nameless scratch file", errno);
      return kUnitErrOpenFailed;
    }
    Unit& u = connect(unit, f, "", std::string(), std::string(), form, false);
    u.scratch = true;
    return 0;
  }
  const std::string path = system_path(name);
  if (path.empty()) return kUnitErrOpenFailed;
  std::string canonical = canonical_of(path);
  const UnitPathKind kind = unit_path_kind(path);
  if (kind == UnitPathKind::folder) return kUnitErrOpenFailed;
  int holder = unit_of_file(path);
  if (holder == unit) {
    Unit& u = g_units.units[unit];
    if (u.form != form) return kUnitErrWrongForm;
    if (append) std::fseek(u.file, 0, SEEK_END);
    return 0;
  }
  if (holder >= 0 && kind != UnitPathKind::device) return kUnitErrAlreadyOpen;
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (status == UnitStatus::old_file && !exists) return kUnitErrNotFound;
  if (status == UnitStatus::new_file && exists) return kUnitErrExists;
  const bool create = status == UnitStatus::replace || !exists;
  const bool writes = create || append || access == UnitAccess::write || status != UnitStatus::old_file;
  // The file the commands come from on standard input is never written;
  // the program's own standard output or error is written as the program
  // writes it, through the same opening (its position shared), line by
  // line, never made afresh.
  const int own = own_stream_of(path);
  if (own == 0 && writes && access != UnitAccess::read) return kUnitErrAlreadyOpen;
  if (own > 0 && access != UnitAccess::read) {
    const int fd = dup(own);
    std::FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
      const int error = errno;
      if (fd >= 0) ::close(fd);
      tell_failure(name, error);
      return kUnitErrOpenFailed;
    }
    setvbuf(f, nullptr, _IONBF, 0);
    connect(unit, f, name, path, std::move(canonical), form, true);
    return 0;
  }
  std::FILE* f = open_stream(path, create, access);
  if (!f) {
    if (create || append || access == UnitAccess::write) tell_failure(name, errno);
    return kUnitErrOpenFailed;
  }
  connect(unit, f, name, path, std::move(canonical), form, append);
  return 0;
}

int unit_open_scratch(int unit, std::string_view name, UnitForm form, UnitStatus status,
                      bool null_without_folder) {
  if (!valid(unit)) return kUnitErrBadUnit;
  std::string trimmed(name);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  for (int i = 0; i <= kUnitMax; ++i) {
    const Unit& u = g_units.units[i];
    if (u.file && u.run_scratch && u.name == trimmed) {
      if (i != unit) return kUnitErrAlreadyOpen;
      return u.form == form ? 0 : kUnitErrWrongForm;
    }
  }
  if (trimmed.empty() || trimmed.find('/') != std::string::npos) return kUnitErrOpenFailed;
  std::string path;
  if (run_folder()) {
    path = g_run.folder + "/" + trimmed;
  } else if (null_without_folder) {
    path = "/dev/null";
  } else {
    // Said once for the run: every scratch file meets the same want.
    if (!std::exchange(g_run.failure_told, true))
      gui_write_failed(trimmed, std::string(std::strerror(g_run.failure != 0 ? g_run.failure : EACCES)) +
                                    " (no folder for the run's scratch files could be made in $TMPDIR, /tmp or the "
                                    "working folder)");
    return kUnitErrOpenFailed;
  }
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (status == UnitStatus::old_file && !exists) return kUnitErrNotFound;
  if (status == UnitStatus::new_file && exists) return kUnitErrExists;
  std::FILE* f = open_stream(path, status == UnitStatus::replace || !exists, UnitAccess::read_write);
  if (!f) {
    tell_failure(path, errno);
    return kUnitErrOpenFailed;
  }
  Unit& u = connect(unit, f, trimmed, path, path, form, false);
  u.run_scratch = true;
  return 0;
}

std::string unit_scratch_path(std::string_view name) {
  if (!run_folder()) return {};
  std::string trimmed(name);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  return g_run.folder + "/" + trimmed;
}

int unit_open_replacing(int unit, std::string_view name, UnitForm form) {
  if (!valid(unit)) return kUnitErrBadUnit;
  const std::string path = system_path(name);
  if (path.empty()) return kUnitErrOpenFailed;
  const UnitPathKind kind = unit_path_kind(path);
  if (kind == UnitPathKind::device) return unit_open(unit, name, form, UnitStatus::old_file, false, UnitAccess::write);
  if (unit_is_standard_input(path)) return kUnitErrAlreadyOpen;
  if (kind != UnitPathKind::folder && unit_of_file(path) >= 0) return kUnitErrAlreadyOpen;
  // The unit keeps the file it had until the new one is open.
  StagedFile staged;
  if (const int error = stage_open(path, staged); error != 0) {
    tell_failure(name, error);
    return kUnitErrOpenFailed;
  }
  std::FILE* f = fdopen(staged.fd, "w+b");
  if (!f) {
    const int error = errno;
    stage_finish(staged, nullptr, false);
    tell_failure(name, error);
    return kUnitErrOpenFailed;
  }
  Unit& u = connect(unit, f, name, staged.path, canonical_of(staged.target), form, false);
  // The file it replaces is the file the unit stands for.
  struct stat info;
  u.has_identity = staged.replacing && stat(staged.target.c_str(), &info) == 0;
  if (u.has_identity) {
    u.device = info.st_dev;
    u.inode = info.st_ino;
  }
  u.staged = std::move(staged);
  return 0;
}

int unit_open_record(int unit, std::string_view name, bool append) {
  if (!valid(unit)) return kUnitErrBadUnit;
  const std::string path = system_path(name);
  if (path.empty()) return kUnitErrOpenFailed;
  if (unit_path_kind(path) == UnitPathKind::device) {
    // A device is reached through links as a file is, by the same rules.
    if (const int error = stage_check_links(path); error != 0) {
      tell_failure(name, error);
      return kUnitErrOpenFailed;
    }
    const int status = unit_open(unit, name, UnitForm::formatted, UnitStatus::old_file, false, UnitAccess::write);
    if (status == 0) g_units.units[unit].record = true;
    return status;
  }
  if (unit_is_standard_input(path)) return kUnitErrAlreadyOpen;
  const int holder = unit_of_file(path);
  if (holder == unit) return 0;
  if (holder >= 0) return kUnitErrAlreadyOpen;
  int fd = -1;
  std::string target;
  if (const int error = stage_open_record(path, append, fd, target); error != 0) {
    tell_failure(name, error);
    return kUnitErrOpenFailed;
  }
  std::FILE* f = fdopen(fd, append ? "ab" : "wb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    tell_failure(name, error);
    return kUnitErrOpenFailed;
  }
  Unit& u = connect(unit, f, name, target, canonical_of(target), UnitForm::formatted, true);
  u.record = true;
  return 0;
}

bool unit_is_replacing(int unit) { return unit_is_open(unit) && g_units.units[unit].staged.replacing; }

int unit_close(int unit, bool delete_file) {
  if (!valid(unit)) return 0;
  Unit& u = g_units.units[unit];
  if (!u.file) return 0;
  int status = 0;
  if (!u.staged.path.empty()) {
    // The staged file takes its name only when all of it is on the disk;
    // otherwise it goes, and a file of that name stays as it was.
    const bool whole = !delete_file && !u.write_failed;
    const int error = stage_finish(u.staged, u.file, whole);
    if (!delete_file && (error != 0 || u.write_failed)) {
      status = kUnitErrIo;
      mark_failed(u, error);
    }
    u = Unit{};
    return status;
  }
  errno = 0;
  const bool closed = std::fclose(u.file) == 0;
  if (!closed || u.write_failed) {
    status = kUnitErrIo;
    if (!closed) mark_failed(u, errno);
  }
  struct stat info;
  const std::string path = u.scratch ? std::string() : u.path;
  if (delete_file && !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  u = Unit{};
  return status;
}

void unit_close_all() {
  for (int i = 0; i <= kUnitMax; ++i) unit_close(i);
}

namespace {

// The numbers of the descriptors open now, in order: the entries of
// /proc/self/fd (less the one that reads it), or, where it cannot be read
// (no descriptor is left to read it with), each number below `limit` that
// is open.
std::vector<long> open_descriptors(rlim_t limit) {
  std::vector<long> open;
  if (DIR* listing = opendir("/proc/self/fd")) {
    const int own = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && fd != own) open.push_back(fd);
    }
    closedir(listing);
  } else {
    const long last = limit == RLIM_INFINITY || limit > 65536 ? 65536 : static_cast<long>(limit);
    for (long fd = 0; fd < last; ++fd)
      if (fcntl(static_cast<int>(fd), F_GETFD) != -1) open.push_back(fd);
  }
  std::sort(open.begin(), open.end());
  return open;
}

}  // namespace

bool unit_reserve_descriptors(long& needed, long& limit) {
  struct rlimit files;
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) {
    needed = limit = 0;
    return true;
  }
  // A new descriptor takes the lowest free number, which must lie below
  // the limit: the run needs a limit with its number of free numbers below
  // it (those that are open above it take none).
  needed = kUnitDescriptorsOfTheRun;
  for (long fd : open_descriptors(files.rlim_cur))
    if (fd < needed) ++needed;
  const rlim_t want = static_cast<rlim_t>(needed);
  if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < want &&
      (files.rlim_max == RLIM_INFINITY || files.rlim_max >= want)) {
    files.rlim_cur = want;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  limit = files.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long>(std::min<rlim_t>(files.rlim_cur, 1L << 30));
  return files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= want;
}

void unit_end_run() {
  // A signal that comes now is taken once the run's files are in order.
  EndingSignalsHeld held;
  // A data file still being written when the run ends is not whole: it
  // does not take its name.  The others are closed as they are, a record of
  // the run (a channel's file) with what it holds.
  for (int i = 0; i <= kUnitMax; ++i) {
    const Unit& u = g_units.units[i];
    unit_close(i, !u.staged.path.empty());
  }
  if (!g_run.folder_made.load()) return;
  g_run.folder_made.store(false);
  // The folder is emptied and removed while its lock is held: another run
  // that starts now takes it for abandoned only once it is gone.
  if (g_run.folder_fd >= 0) {
    remove_folder_files(g_run.folder_fd);
    rmdir(g_run.folder.c_str());
    ::close(g_run.folder_fd);
  } else {
    std::error_code ec;
    std::filesystem::remove_all(g_run.folder, ec);
  }
  g_run.folder_fd = -1;
  g_run.folder.clear();
  // A later scratch file makes a folder again (a test's next session).
  g_run.tried = false;
  g_run.failure_told = false;
}

void unit_remove_run_files() {
  stage_signal_cleanup();
  if (!g_run.folder_made.load()) return;
  const int fd = g_run.folder_fd >= 0 ? g_run.folder_fd : ::open(g_run.folder_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) remove_folder_files(fd);
  rmdir(g_run.folder_path);
}

bool unit_is_open(int unit) { return valid(unit) && g_units.units[unit].file != nullptr; }

std::string unit_name(int unit) { return unit_is_open(unit) ? g_units.units[unit].name : std::string(); }

UnitForm unit_form(int unit) {
  return unit_is_open(unit) ? g_units.units[unit].form : UnitForm::formatted;
}

int unit_of_file(std::string_view name) {
  std::string path = system_path(name);
  if (path.empty()) return -1;
  std::string canonical = canonical_of(path);
  struct stat info;
  const bool exists = stat(path.c_str(), &info) == 0;
  for (int i = 0; i <= kUnitMax; ++i) {
    const Unit& u = g_units.units[i];
    if (!u.file || u.scratch || u.run_scratch) continue;
    if (exists && u.has_identity && u.device == info.st_dev && u.inode == info.st_ino) return i;
    if (u.canonical == canonical) return i;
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
  if (S_ISDIR(target.st_mode)) return UnitPathKind::folder;
  if (!S_ISREG(target.st_mode) || own_stream_of(path) > 0) return UnitPathKind::device;
  return S_ISLNK(link.st_mode) ? UnitPathKind::linked_file : UnitPathKind::file;
}

bool unit_is_standard_input(std::string_view name) { return own_stream_of(system_path(name)) == 0; }

int unit_read_refusal(std::string_view name) {
  const std::string path = system_path(name);
  if (path.empty()) return ENOENT;
  return ::access(path.c_str(), R_OK) == 0 ? 0 : errno;
}

bool unit_file_exists(std::string_view name) {
  std::string path = system_path(name);
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

int unit_write_text(int unit, std::string_view record) {
  if (!unit_is_open(unit)) return kUnitErrNotOpen;
  Unit& u = g_units.units[unit];
  if (u.form != UnitForm::formatted) return kUnitErrWrongForm;
  // A record of the run has each line in the file as it is written, so
  // that what a signal leaves is all that was written.
  if (!begin_write(u) || std::fwrite(record.data(), 1, record.size(), u.file) != record.size() ||
      std::fputc('\n', u.file) == EOF || (u.record && std::fflush(u.file) != 0)) {
    mark_failed(u, errno);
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
  const bool first = std::exchange(u.at_start, false);
  int c;
  bool any = false;
  std::size_t length = 0;
  std::size_t text_length = 0;  // up to the last character that is no blank
  while ((c = std::fgetc(u.file)) != EOF) {
    any = true;
    if (c == '\n') break;
    // Past the line's worth the characters are passed over; a "line" that
    // does not end within kUnitTextDiscard characters is no text at all
    // (a device without end, a binary file).
    if (++length <= kUnitTextMax + 3) record.push_back(static_cast<char>(c));
    if (c != ' ' && c != '\r') text_length = length;
    if (length == kUnitTextDiscard + 1) {
      struct stat info;
      const bool regular = whole_lines && fstat(fileno(u.file), &info) == 0 && S_ISREG(info.st_mode);
      if (!regular) return kUnitErrIo;
    }
  }
  if (!any) return std::ferror(u.file) ? kUnitErrIo : -1;
  // A byte-order mark that a text editor put before the file's first line
  // is no text of it.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (first && std::string_view(record).substr(0, 3) == kByteOrderMark) {
    record.erase(0, kByteOrderMark.size());
    text_length = text_length > 3 ? text_length - 3 : 0;
  }
  if (record.size() > text_length) record.resize(text_length);
  if (text_length > kUnitTextMax) {
    record.resize(kUnitTextMax);
    if (cut_length) *cut_length = text_length;
  }
  return 0;
}

int unit_write_record(int unit, const void* data, std::size_t size) {
  if (!unit_is_open(unit)) return kUnitErrNotOpen;
  Unit& u = g_units.units[unit];
  if (u.form != UnitForm::unformatted) return kUnitErrWrongForm;
  if (size > 0x7fffffffu) return kUnitErrIo;
  unsigned char mark[4];
  const std::uint32_t n = static_cast<std::uint32_t>(size);
  for (int i = 0; i < 4; ++i) mark[i] = static_cast<unsigned char>(n >> (8 * i));
  if (!begin_write(u) || std::fwrite(mark, 1, 4, u.file) != 4 || (size && std::fwrite(data, 1, size, u.file) != size) ||
      std::fwrite(mark, 1, 4, u.file) != 4) {
    mark_failed(u, errno);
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
  if (r == 0) return std::ferror(u.file) ? kUnitErrIo : -1;
  if (r != 4) return kUnitErrBadRecord;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(mark[i]) << (8 * i);
  std::size_t keep = n < size ? n : size;
  if (keep && std::fread(data, 1, keep, u.file) != keep) return kUnitErrBadRecord;
  if (n > keep && std::fseek(u.file, static_cast<long>(n - keep), SEEK_CUR) != 0) return kUnitErrBadRecord;
  unsigned char tail[4];
  if (std::fread(tail, 1, 4, u.file) != 4 || std::memcmp(mark, tail, 4) != 0) return kUnitErrBadRecord;
  if (got) *got = n;
  return 0;
}

void unit_rewind(int unit) {
  if (!unit_is_open(unit)) return;
  Unit& u = g_units.units[unit];
  std::fflush(u.file);
  std::rewind(u.file);
  u.writing = false;
  u.at_start = true;
}

int unit_flush(int unit) {
  if (!unit_is_open(unit)) return 0;
  Unit& u = g_units.units[unit];
  errno = 0;
  if (std::fflush(u.file) == 0 && !u.write_failed) return 0;
  mark_failed(u, errno);
  return kUnitErrIo;
}

bool unit_failed(int unit) { return unit_is_open(unit) && g_units.units[unit].write_failed; }

bool unit_take_failure(int unit) {
  if (!unit_failed(unit) || g_units.units[unit].failure_taken) return false;
  g_units.units[unit].failure_taken = true;
  return true;
}
