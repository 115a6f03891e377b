#!/usr/bin/env bash
# The data-race check of the parallel passes: the unit tests of the thread
# pool, the grid computation, the assembly and solve, the block solver's
# elimination on the pool, the superblocks, the
# field functions and the checks that sweep points, built with clang's
# ThreadSanitizer and run on four threads.  Any race report fails the run.
# clang builds them in two thirds of the time g++ takes, and the tests run
# in half of it.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_TSAN=ON -DTAVRO_BENCHMARKS=OFF \
  -DTAVRO_SRE=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 > /dev/null
cmake --build build-tsan -j "$jobs" --target tavro_tsan_tests

TAVRO_THREADS=4 TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
  build-tsan/tests/tavro_tsan_tests --gtest_brief=1
