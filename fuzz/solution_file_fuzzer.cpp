// Fuzz target: the input is a solution file.  READ loads it (or refuses it
// and keeps the model as it was); then the model is solved, a head is
// checked and the model is saved again, as a user would after a READ.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_session_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_session_put_file("input.sol", data, size);
  fuzz_session_run(
      "READ\ns\ninput.sol\nRETU\n"
      "SOLV\n"
      "CHECK\nHEAD 10 10\nRETU\n"
      "SAVE\ns\noutput.sol\nr\n");
  return 0;
}
