// Files that take their name only when whole.
//
// Every data file the system makes under a name the user gave (a
// solution, a grid, a plot recording, a model file of the desktop program)
// is written under a name of its own beside the place it is to take
// ("name.XXXXXX", made by mkstemp, so that two runs writing one name at
// once never meet), and renamed into that place once it is whole.  A write
// that fails, or a run that ends before the file is whole, leaves no file
// cut short under the name, and a file it was to replace as it was.
//
// Where the file stands and what is refused:
//   - through a link, the file is staged beside the file the link leads to
//     (link after link), which it replaces; a link that leads nowhere
//     makes the file it names, staged beside it;
//   - a folder is refused (EISDIR), and so is a name that is empty;
//   - a file is replaced only where writing it in place would be allowed:
//     one the user cannot write is refused (EACCES);
//   - the new file takes the mode of the file it replaces, and its owner
//     and group where the system allows (root any, a user a group of its
//     own); a file made afresh takes 0666 less the umask.
//
// Links and files in a folder that is sticky and that anyone may write
// (/tmp) are taken as the system's protected links and files would take
// them, whatever the system itself is set to: a link there (to a file, or
// to a folder on the way to one) is followed only when it belongs to the
// follower or to the folder's owner, and a file there that belongs to
// neither is not opened to be written in place.  In a sticky folder a
// file of another owner is replaced (renamed over) only by root or the
// folder's owner.  Each is refused with a reason that names the rule
// (stage_error_text).
//
// A replaced file is a new file: a hard link to the old one keeps the old
// contents.
//
// At a signal that ends the run (stage_signal_cleanup) a staged data file
// goes.  A record of the run (a channel's file) is not staged: it is
// written under its own name from its first line (stage_open_record), so
// that what it holds stands also after a write that fails or an end that
// no program can catch (SIGKILL).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "bridge/staged_file.h"

// Refusals of the rules above, beside the system's error numbers.
inline constexpr int kStageForeignLink = -2;   // a link of another user in a shared folder
inline constexpr int kStageForeignFile = -3;   // a file of another user in a shared folder
inline constexpr int kStageStickyFolder = -4;  // a file of another owner in a sticky folder
inline constexpr int kStageInUse = -5;         // a record another run writes
inline constexpr int kStageForeignStartUp = -6;  // a start-up file of another user in a shared folder
// The reason of a refusal: the system's text of an error number, or the
// rule that refused.
std::string stage_error_text(int error);

// Stages the file that is to take the name `name`: 0 with `file` open, or
// the error number that refused it (nothing is made then).
int stage_open(std::string_view name, StagedFile& file);

// 0 when the links that `name` leads through may be followed (the rules
// above), else the error number that refuses them.
int stage_check_links(std::string_view name);

// Whether the start-up file `name`, which the run reads of its own accord
// (no user named it), may be run: 0 when it may; ENOENT when there is
// none; kStageForeignLink when a link on its way is refused by the rule
// above; kStageForeignStartUp when it lies in a folder that is sticky and
// that anyone may write and belongs neither to this user nor to the
// folder's owner (another user could have put it where a run of root's
// starts, to run its commands with root's rights).  A start-up file that
// stands in such a folder and may be run cannot be put in another's place
// by such a user: the folder lets no one but the file's owner, the
// folder's and root remove or rename it.
int stage_startup_refusal(std::string_view name);

// Opens the record file `name` in place (through links as stage_open
// follows them): emptied unless `append`, else written after what it
// holds.  0 with `fd` open for writing and `target` the file's path, or the
// error number that refused it.  A record another process holds open so
// (another run's log) is refused (kStageInUse) rather than written over.
int stage_open_record(std::string_view name, bool append, int& fd, std::string& target);
// Ends the writing of the file through `stream` (opened on file.fd, which
// it owns; null when none was, and file.fd is closed): with `whole`,
// flushes it, puts it on the disk and renames it into place; otherwise, or
// when any of that fails, removes it.  0 when it took its name (or was not
// to), else the error number of what failed.
int stage_finish(StagedFile& file, std::FILE* stream, bool whole);

// For a signal that ends the program: calls that are safe in a signal
// handler only.  Removes every staged file.
void stage_signal_cleanup();
