#include "command/staging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "command/ending_signals.h"

namespace {

// The staged files, while they stand beside their places: C strings of the
// registry's own, which a signal's cleanup reads.
struct Slot {
  std::atomic<char*> staged{nullptr};
};
// Every unit may hold a file and the one to follow it, and the desktop
// program its model file: room to spare.
constexpr std::size_t kSlots = 256;
std::array<Slot, kSlots> g_slots;

int publish(const std::string& path) {
  char* copy = strdup(path.c_str());
  if (!copy) return -1;
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    char* expected = nullptr;
    if (g_slots[i].staged.compare_exchange_strong(expected, copy)) return static_cast<int>(i);
  }
  std::free(copy);
  return -1;
}

void forget(int slot) {
  if (slot < 0) return;
  std::free(g_slots[slot].staged.exchange(nullptr));
}

std::string trimmed(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

// The rules of a folder that is sticky (S_ISVTX) and that anyone may
// write, as the system's protected links and files have them: a link in
// it is followed only when it belongs to the follower or to the folder's
// owner, and a file in it that belongs to neither is not opened to be
// written (another user could have put it there to read what is written).
bool shared_folder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

bool foreign(uid_t owner, const struct stat& folder) {
  return owner != geteuid() && owner != folder.st_uid;
}

// Whether a link or file of `owner` in the folder at `folder_path` falls
// under the rule of shared folders.
bool foreign_in_shared_folder(const char* folder_path, uid_t owner) {
  struct stat folder;
  return stat(folder_path, &folder) == 0 && shared_folder(folder) && foreign(owner, folder);
}

std::string parent_of(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The components of a path, last first (a stack to take them from).
void push_components(const std::string& text, std::vector<std::string>& stack) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('/', start);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    if (stop > start) parts.push_back(text.substr(start, stop - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) stack.push_back(*it);
}

// Every link the name leads through, the folders' included (a link to a
// folder in /tmp), taken as the system takes them, each tested against the
// rule of shared folders: 0, kStageForeignLink or ELOOP.
int check_links(const std::string& name) {
  std::vector<std::string> stack;
  push_components(name, stack);
  std::filesystem::path current = !name.empty() && name[0] == '/' ? "/" : "";
  for (int links = 0; !stack.empty();) {
    const std::string part = std::move(stack.back());
    stack.pop_back();
    if (part == ".") continue;
    const std::filesystem::path next = current.empty() ? std::filesystem::path(part) : current / part;
    struct stat link;
    // Nothing beyond a name that is not there is a link.
    if (lstat(next.c_str(), &link) != 0) return 0;
    if (!S_ISLNK(link.st_mode)) {
      current = next;
      continue;
    }
    if (++links > 40) return ELOOP;
    if (foreign_in_shared_folder(current.empty() ? "." : current.c_str(), link.st_uid)) return kStageForeignLink;
    char text[PATH_MAX];
    const ssize_t n = readlink(next.c_str(), text, sizeof text - 1);
    if (n < 0) return errno;
    text[n] = '\0';
    if (text[0] == '/') current = "/";
    push_components(text, stack);
  }
  return 0;
}

// The file a name reaches, link after link (a link that leads nowhere: the
// file it names); ELOOP after as many links as the system follows.  A
// relative name stays relative (a working folder deeper than PATH_MAX
// still takes its files by their relative names).
int resolve(const std::string& name, std::filesystem::path& target) {
  if (const int error = check_links(name); error != 0) return error;
  std::filesystem::path path(name);
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      target = path.lexically_normal();
      return 0;
    }
    if (foreign_in_shared_folder(parent_of(path).c_str(), link.st_uid)) return kStageForeignLink;
    char text[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), text, sizeof text - 1);
    if (n < 0) return errno;
    text[n] = '\0';
    const std::filesystem::path next(text);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return ELOOP;
}

// What stands in the way of replacing the file `old` at `target` by a
// rename: in a sticky folder only the file's owner, the folder's owner and
// root may.
int replace_refused(const std::filesystem::path& target, const struct stat& old) {
  struct stat folder;
  if (stat(parent_of(target).c_str(), &folder) != 0) return 0;
  if ((folder.st_mode & S_ISVTX) == 0 || geteuid() == 0) return 0;
  return foreign(old.st_uid, folder) ? kStageStickyFolder : 0;
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The new file takes the owner, group and mode of the one it replaces, as
// far as the system lets this user give them: the owner only as root, the
// group as root or as a member of it; what is refused stays the writer's.
void take_attributes(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    const bool group_taken = fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    (void)group_taken;  // else the writer's own group stays
  }
  // After the owner: a change of owner may clear the set-id bits.
  fchmod(fd, old.st_mode & 07777);
}

}  // namespace

std::string stage_error_text(int error) {
  switch (error) {
    case kStageForeignLink:
      return "the link is in a sticky folder that anyone may write, and belongs neither to this user nor to the "
             "folder's owner: such a link is not followed";
    case kStageForeignFile:
      return "the file is in a sticky folder that anyone may write, and belongs neither to this user nor to the "
             "folder's owner: such a file is not written";
    case kStageStickyFolder:
      return "the file is in a sticky folder and belongs to another user: only its owner or the folder's may "
             "replace it";
    case kStageInUse:
      return "another run is writing the file";
    case kStageForeignStartUp:
      return "the file is in a sticky folder that anyone may write, and belongs neither to this user nor to the "
             "folder's owner: such a start-up file is not run";
    default:
      return std::strerror(error != 0 ? error : EIO);
  }
}

int stage_check_links(std::string_view name) {
  std::filesystem::path target;
  return resolve(trimmed(name), target);
}

int stage_startup_refusal(std::string_view name) {
  const std::string given = trimmed(name);
  if (given.empty()) return ENOENT;
  std::filesystem::path target;
  if (const int error = resolve(given, target); error != 0) return error;
  struct stat info;
  if (stat(target.c_str(), &info) != 0) return errno;
  return foreign_in_shared_folder(parent_of(target).c_str(), info.st_uid) ? kStageForeignStartUp : 0;
}

int stage_open_record(std::string_view name, bool append, int& fd, std::string& target_path) {
  fd = -1;
  const std::string given = trimmed(name);
  if (given.empty()) return ENOENT;
  std::filesystem::path target;
  if (const int error = resolve(given, target); error != 0) return error;
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (foreign_in_shared_folder(parent_of(target).c_str(), old.st_uid)) return kStageForeignFile;
  }
  // The target is no link now: one put there since is not followed.
  const int opened = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
  if (opened < 0) return errno;
  struct stat info;
  int error = 0;
  if (fstat(opened, &info) != 0)
    error = errno;
  else if (!S_ISREG(info.st_mode))
    error = EISDIR;
  else if (flock(opened, (append ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
    error = errno == EWOULDBLOCK ? kStageInUse : errno;
  else if (!append && ftruncate(opened, 0) != 0)
    error = errno;
  if (error != 0) {
    ::close(opened);
    return error;
  }
  fd = opened;
  target_path = target.string();
  return 0;
}

int stage_open(std::string_view name, StagedFile& file) {
  file = StagedFile{};
  const std::string given = trimmed(name);
  if (given.empty()) return ENOENT;
  std::filesystem::path target;
  if (const int error = resolve(given, target); error != 0) return error;
  struct stat old;
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return EISDIR;
  // Written in place the file would be opened for writing: a file that
  // this user cannot write is not replaced either.
  if (replacing && access(target.c_str(), W_OK) != 0) return errno;
  if (replacing) {
    if (const int error = replace_refused(target, old); error != 0) return error;
  }
  std::string staged = target.string() + ".XXXXXX";
  // No signal comes between the file's making and its publishing: no
  // moment leaves it unknown to a signal's cleanup, which meets only
  // names of files this run made.
  EndingSignalsHeld held;
  const int fd = mkstemp(staged.data());
  if (fd < 0) return errno;
  const int slot = publish(staged);
  const char* made = slot >= 0 ? g_slots[slot].staged.load() : staged.c_str();
  if (replacing)
    take_attributes(fd, old);
  else
    fchmod(fd, new_file_mode());
  file.fd = fd;
  file.path = made;
  file.target = target.string();
  file.replacing = replacing;
  file.slot = slot;
  return 0;
}

int stage_finish(StagedFile& file, std::FILE* stream, bool whole) {
  errno = 0;
  int error = 0;
  if (!stream) {
    // No stream took the file: it is not whole.
    if (file.fd >= 0) ::close(file.fd);
    whole = false;
  } else {
    if (whole && (std::fflush(stream) != 0 || fsync(fileno(stream)) != 0)) {
      error = errno ? errno : EIO;
      whole = false;
    }
    if (std::fclose(stream) != 0 && whole) {
      error = errno ? errno : EIO;
      whole = false;
    }
  }
  if (whole && std::rename(file.path.c_str(), file.target.c_str()) != 0) {
    error = errno;
    whole = false;
  }
  if (!whole) unlink(file.path.c_str());
  forget(file.slot);
  file = StagedFile{};
  return error;
}

void stage_signal_cleanup() {
  for (Slot& slot : g_slots) {
    const char* staged = slot.staged.load();
    if (!staged) continue;
    unlink(staged);
  }
}
