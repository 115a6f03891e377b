// Fuzz target: the input is a command file, run line by line through the
// command interpreter from the core-wide reset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_session_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_session_run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
