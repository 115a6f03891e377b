// Fuzz target: the input is a command file, run line by line through the
// command interpreter from the core-wide reset.
#include <algorithm>
#include <complex>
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
  return std::min(__real__Z17cmd_grid_capacityv(), kFuzzGridCapacity);
}

// The passes of one iterating command and the steps of one TSOL, wrapped
// the same way: at most 20 passes and 5 steps.  Without a cap a typed
// "ITER 0.05 99999999" on a model that never converges, or "NSTE 99999999"
// then TSOL, is hours of work that the user asked for; the fuzzer would
// report it as a hang and stop looking.
extern "C" int __real__Z16solve_pass_limiti(int limit);
extern "C" int __wrap__Z16solve_pass_limiti(int limit) {
  constexpr int kFuzzPassLimit = 20;
  return std::min(__real__Z16solve_pass_limiti(limit), kFuzzPassLimit);
}
extern "C" int __real__Z19time_get_step_countv();
extern "C" int __wrap__Z19time_get_step_countv() {
  constexpr int kFuzzSteps = 5;
  return std::min(__real__Z19time_get_step_countv(), kFuzzSteps);
}

// The flux across a line (NDIS) halves its step at most 12 times instead
// of 20: a line through varels costs 4096 evaluations, not a million (a
// minute under the sanitizers).
using PointSpValue = std::complex<float>;
extern "C" float __real__Z22field_flux_across_lineiSt7complexIfES0_ffRfi(int layer, PointSpValue z1, PointSpValue z2,
                                                                         float offset, float tolerance, float& error,
                                                                         int max_passes);
extern "C" float __wrap__Z22field_flux_across_lineiSt7complexIfES0_ffRfi(int layer, PointSpValue z1, PointSpValue z2,
                                                                         float offset, float tolerance, float& error,
                                                                         int max_passes) {
  constexpr int kFuzzFluxPasses = 12;
  return __real__Z22field_flux_across_lineiSt7complexIfES0_ffRfi(
      layer, z1, z2, offset, tolerance, error, std::min(max_passes, kFuzzFluxPasses));
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_session_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_session_run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
