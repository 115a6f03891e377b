// A file being staged to take its name only when whole (command/staging.h
// says how): the type that both sides of the bridge share, beneath the
// core, so that the front end stages its own files as the core does
// (core_stage_open, bridge/core_calls.h).
#pragma once

#include <string>

struct StagedFile {
  int fd = -1;         // open for writing until the stream that takes it closes it
  std::string path;    // the file being written
  std::string target;  // the place it takes
  bool replacing = false;  // a file stands at the target
  int slot = -1;       // its entry among the files a signal's cleanup meets
};
