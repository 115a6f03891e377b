// Files that take their name only when whole.
//
// Every file the system makes under a name the user gave (a solution, a
// grid, a plot recording, a model file of the desktop program, a channel's
// file) is written under a name of its own beside the place it is to take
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
// At a signal that ends the run (stage_signal_cleanup) a staged data file
// goes, and a record of the run (a channel's file, stage_keep_as_record)
// takes its name as it stands.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "bridge/staged_file.h"

// Stages the file that is to take the name `name`: 0 with `file` open, or
// the system's error number that refused it (nothing is made then).
int stage_open(std::string_view name, StagedFile& file);
// From now on the file is a record of the run: a signal that ends the run
// gives it its name as it stands.
void stage_keep_as_record(StagedFile& file);
// Ends the writing of the file through `stream` (opened on file.fd, which
// it owns; null when none was, and file.fd is closed): with `whole`,
// flushes it, puts it on the disk and renames it into place; otherwise, or
// when any of that fails, removes it.  0 when it took its name (or was not
// to), else the error number of what failed.
int stage_finish(StagedFile& file, std::FILE* stream, bool whole);

// For a signal that ends the program: calls that are safe in a signal
// handler only.  Removes every staged data file and renames every record
// into its place.
void stage_signal_cleanup();
