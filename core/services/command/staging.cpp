#include "command/staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The staged files, while they stand beside their places: C strings of the
// registry's own, which a signal's cleanup reads.  A slot's record target is
// published before its staged path and taken back after it, so that the
// cleanup meets a staged path with its target whole or none at all.
struct Slot {
  std::atomic<char*> staged{nullptr};
  std::atomic<char*> record_target{nullptr};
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
  std::free(g_slots[slot].record_target.exchange(nullptr));
}

std::string trimmed(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

// The file a name reaches, link after link (a link that leads nowhere: the
// file it names); ELOOP after as many links as the system follows.
int resolve(const std::string& name, std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(name, ec);
  if (ec) return ec.value() ? ec.value() : ENOENT;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      target = path.lexically_normal();
      return 0;
    }
    char text[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), text, sizeof text - 1);
    if (n < 0) return errno;
    text[n] = '\0';
    const std::filesystem::path next(text);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return ELOOP;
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
  std::string staged = target.string() + ".XXXXXX";
  // Published before the file exists, so that no moment leaves it unknown
  // to a signal's cleanup: mkstemp makes the name in the published copy.
  const int slot = publish(staged);
  char* made = slot >= 0 ? g_slots[slot].staged.load() : staged.data();
  const int fd = mkstemp(made);
  if (fd < 0) {
    const int error = errno;
    forget(slot);
    return error;
  }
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

void stage_keep_as_record(StagedFile& file) {
  if (file.slot < 0 || g_slots[file.slot].record_target.load()) return;
  g_slots[file.slot].record_target.store(strdup(file.target.c_str()));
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
    const char* target = slot.record_target.load();
    if (target)
      rename(staged, target);
    else
      unlink(staged);
  }
}
