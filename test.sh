#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an
# optimised build and once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the tests of the parallel passes under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_SANITIZE=ON -DTAVRO_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

JOBS="$jobs" ./tools/tsan-tests.sh
