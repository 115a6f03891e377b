#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an
# optimised build with g++ and once under AddressSanitizer and
# UndefinedBehaviorSanitizer built with clang, so that the code stays clean
# for both compilers; then the tests of the parallel passes under
# ThreadSanitizer.  In both builds the unit tests also run in one process,
# in their order and shuffled with three seeds: they share the core's
# tables, and each must start from the core-wide reset whatever ran before
# it.  In the optimised build ctest also runs each of them in a process of
# its own; under the sanitizers, where a process costs several times as
# much, the four runs in one process take every test through the
# sanitizers' checks.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh test

jobs=$(nproc)
# ctest runs one test more than there are cores: many tests wait for part
# of their time on a child, a signal or the X server.
tests_at_once=$((jobs + 1))

# Every target, also in a build folder that run.sh configured with the
# console program alone.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_TESTS=ON -DTAVRO_BENCHMARKS=ON -DTAVRO_SRE=ON
cmake --build build -j "$jobs"
# The window tests (the desktop program driven through the X server as a
# user drives it) run in the sanitizer build below, where its slower frames
# also show what depends on their timing; each takes a minute or more of
# software rendering.
ctest --test-dir build --output-on-failure -j "$tests_at_once" -E '^gui\.window\.'
# The words of the core's keyword tables that the generated CI set's
# histories reach, those left out with their reasons, and those neither
# (the test generated.coverage fails on any of the last).
build/tests/generated/tavro-modelgen coverage build/tests/generated/keywords_*.txt
# The four runs (in order, then shuffled with three seeds) are independent:
# they run $jobs at once, each in a scratch directory of its own (some tests
# leave the files of a run behind); each run's output is shown when it ends.
unit_tests_in_one_process() {
  local binary scratch run failed=0
  binary=$(realpath "$1")
  scratch=$(mktemp -d)
  for run in 0 1 2 3; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    mkdir "$scratch/$run"
    (
      cd "$scratch/$run"
      if [ "$run" = 0 ]; then set -- --gtest_brief=1; else set -- --gtest_brief=1 --gtest_shuffle --gtest_random_seed=$run; fi
      if "$binary" "$@" > output.txt 2>&1; then echo 0 > status; else echo 1 > status; fi
    ) &
  done
  wait
  for run in 0 1 2 3; do
    echo "--- $1, run $run ($([ "$run" = 0 ] && echo "in order" || echo "shuffled, seed $run"))"
    cat "$scratch/$run/output.txt"
    [ "$(cat "$scratch/$run/status" 2> /dev/null)" = 0 ] || failed=1
  done
  rm -rf "$scratch"
  return "$failed"
}
unit_tests_in_one_process build/tests/tavro_tests

# A build directory configured with another compiler is configured afresh
# by CMake itself.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_SANITIZE=ON -DTAVRO_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure -j "$tests_at_once" -LE '^one-process$'
unit_tests_in_one_process build-sanitize/tests/tavro_tests

# The same checking build with g++, the project's other compiler: the core
# and the console program build, and the example runs clean under it.
cmake -S . -B build-sanitize-gcc -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_SANITIZE=ON -DTAVRO_TESTS=OFF \
  -DTAVRO_BENCHMARKS=OFF -DTAVRO_SRE=OFF
cmake --build build-sanitize-gcc -j "$jobs" --target tavro-core
root=$PWD
gcc_example=$(mktemp -d)
(cd "$gcc_example" && "$root/build-sanitize-gcc/console/tavro-core" "$root/examples/river_valley.dat" < /dev/null > out.txt)
rm -rf "$gcc_example"

JOBS="$jobs" ./tools/tsan-tests.sh

# --- Fuzzing: the two fuzz targets (fuzz/run.sh, clang's libFuzzer) run at
# once for half a minute each, one process each, from the seeds the script
# tests' models give, with a fixed random seed so that every run tries the
# same inputs (a slower machine fewer of them); a crash, a sanitizer report
# or a hang fails the run.
# They are linked in the sanitizer build when it is a clang build, else
# fuzz/run.sh makes a fuzz build of its own.
FUZZ_SEED=1 FUZZ_BUILD=build-sanitize JOBS="$jobs" ./fuzz/run.sh 30 1
