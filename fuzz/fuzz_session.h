// One fuzz input, one session of the core: the console front end runs the
// input's command lines as standard input would, from the core-wide reset,
// and hands the core back in its start state afterwards.  Files go to a
// scratch directory that is emptied before each input; a file name with a
// directory in it is refused, so that no input reaches a file outside it.
#pragma once

#include <string>

// Once per process: a scratch working directory and the core's
// initialisation (mode 1).
void fuzz_session_start();

// Runs `commands` through the command loop until their end.  A fatal stop
// that no command asked for (DUMP asks for one) aborts the process, which
// the fuzzer reports as a crash.
void fuzz_session_run(const std::string& commands);

// Writes `size` bytes to the file `name` in the scratch directory, for the
// next run (which removes it when it ends).
void fuzz_session_put_file(const char* name, const unsigned char* data, std::size_t size);
