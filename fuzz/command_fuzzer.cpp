// Fuzz target: the input is a command file, run line by line through the
// command interpreter from the core-wide reset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_session.h"

// The grid capacity the commands see, wrapped at link time
// (-Wl,--wrap): a grid of at most 100 x 100 nodes instead of 1769 x 1769.
// A GRID of many increments then evaluates 10,000 nodes, not 3.1 million
// (seconds per input under the sanitizers), and still takes the sizing
// rules' reduction to the capacity; the work storage keeps its full size.
extern "C" int __real__Z17cmd_grid_capacityv();
extern "C" int __wrap__Z17cmd_grid_capacityv() {
  constexpr int kFuzzGridCapacity = 100;
  const int capacity = __real__Z17cmd_grid_capacityv();
  return capacity < kFuzzGridCapacity ? capacity : kFuzzGridCapacity;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_session_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_session_run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
