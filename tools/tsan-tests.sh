#!/usr/bin/env bash
# The data-race check of the parallel passes: the unit tests of the thread
# pool, the grid computation, the assembly and solve, the superblocks and
# the field functions, built with ThreadSanitizer and run on four threads.
# Any race report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_TSAN=ON -DTAVRO_BENCHMARKS=OFF > /dev/null
cmake --build build-tsan -j "$jobs" --target tavro_tests

filter='*Parallel*:ThreadsIdentity*:Superblock*:GridCompute*:Assembly*:Coincidence*:Iteration*:Field*:FluxCheck*:PointChecks*:LinesinkEquations*:LinesinkInfluence*:WellEquations*:Wells*:Droot*:Doublet*:Zones*'
TAVRO_THREADS=4 TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
  build-tsan/tests/tavro_tests --gtest_filter="$filter" --gtest_brief=1
