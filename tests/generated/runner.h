// Running tavro-core on a command file and reading its CHECK results.
#pragma once

#include <string>
#include <vector>

namespace modelgen {

struct RunResult {
  int status = -1;      // exit status, or 128 + signal
  bool timed_out = false;
  std::string out;      // standard output
  std::string err;      // standard error
  // What a run that ended of itself left in its own temporary folder
  // (TMPDIR): the names, blank-separated; a run leaves nothing there.
  std::string left_behind;
};

// Runs `core` in `dir` with the command file `lines` on standard input
// (written to dir/name first).  `threads` > 0 sets TAVRO_THREADS.  A run
// that has not ended after `seconds` is killed.  A `keyword_log` path sets
// TAVRO_KEYWORD_LOG (the words the run's look-ups match, vocabulary.h).
// Each run has a temporary folder of its own (TMPDIR), looked into after
// a run that ended of itself and then removed.
RunResult run_core(const std::string& core, const std::string& dir, const std::string& name,
                   const std::vector<std::string>& lines, int threads, int seconds,
                   const std::string& keyword_log = "");

// One result of a HEAD, DISC or NDIS line of CHECK, in the order of the
// lines of the file.
struct Reading {
  std::string command;   // the line as typed
  std::vector<double> v; // HEAD: head; DISC: qx qy; NDIS: flux, relative error (in %)
  bool marked = false;   // a "+++" line came between the command and its result
  std::string marks;     // those lines
  bool unconverged = false;  // the last solve before it ended at its iteration limit
  int layer = 0;             // HEAD: the layer the result gives
};

std::vector<Reading> readings(const std::string& output);
// The count of such lines among `lines`.
int reading_count(const std::vector<std::string>& lines);
// The "+++" lines of an output.
std::vector<std::string> refusals(const std::string& output);

std::string read_file(const std::string& path);
void write_lines(const std::string& path, const std::vector<std::string>& lines);
std::string make_temp_dir(const std::string& base);
void remove_tree(const std::string& dir);

}  // namespace modelgen
