#!/usr/bin/env bash
# Builds and runs the fuzz targets (clang's libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/:
#
#   fuzz_command        the command interpreter fed a command file
#   fuzz_solution_file  READ fed a solution file, then SOLV, CHECK and SAVE
#
#   fuzz/run.sh [SECONDS [WORKERS]]
#
# Each target runs SECONDS (default 30) on WORKERS processes (default 1),
# both targets at once.  The corpora grow in build-fuzz/corpus/<target>/ and
# are kept from run to run; they start from the script tests' command files
# and the example (command target) and from the solution files that SAVE
# writes for the same models (solution-file target).  Every input that
# crashes, trips a sanitizer or runs longer than 10 s is written to
# build-fuzz/artifacts/<run>/ and fails the run; replay one with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/artifacts/<run>/<file>
# and turn it into a script test.  With WORKERS > 1 the run goes on after a
# finding (fork mode) and reports them all at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
workers=${2:-1}
root=$PWD
out=$root/build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_FUZZ=ON \
  -DTAVRO_TESTS=OFF -DTAVRO_BENCHMARKS=OFF -DTAVRO_SRE=OFF > /dev/null
cmake --build "$out" -j "${JOBS:-3}" --target fuzz_command fuzz_solution_file tavro-core

artifacts=$out/artifacts/$(date +%Y%m%d-%H%M%S)-$$
mkdir -p "$artifacts" "$out/corpus/command" "$out/corpus/solution_file"
# The targets' scratch directories, removed at the end.
export TMPDIR=$out/tmp-$$
mkdir -p "$TMPDIR"
# The seeds are made once per build directory, by the optimised program
# when there is one (the fuzz build's runs every model under the
# sanitizers, several times slower).
if [ ! -f "$out/seeds/commands.dict" ]; then
  maker=$root/build/console/tavro-core
  [ -x "$maker" ] || maker=$out/console/tavro-core
  fuzz/make_seeds.sh "$maker" "$out/seeds"
fi

# One thread per fuzzing process: the machine's cores go to the workers.
export TAVRO_THREADS=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_target() {
  local target=$1 log=$out/fuzz_$1.log
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
                 -artifact_prefix="$artifacts/$target-")
  [ "$target" = command ] && options+=(-dict="$out/seeds/commands.dict")
  if [ "$workers" -gt 1 ]; then
    options+=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  (cd "$out" && "$out/fuzz/fuzz_$target" "${options[@]}" "$out/corpus/$target" "$out/seeds/$target") \
    > "$log" 2>&1
}
status=0
run_target command & command_pid=$!
run_target solution_file & file_pid=$!
wait $command_pid || status=1
wait $file_pid || status=1
rm -rf "$TMPDIR"

for target in command solution_file; do
  log=$out/fuzz_$target.log
  runs=$(grep -ho 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  if [ "$workers" -gt 1 ]; then
    runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  echo "fuzz_$target: ${runs:-0} inputs in ${seconds} s on $workers process(es); log $log"
done
findings=$(find "$artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$findings" -gt 0 ]; then
  echo "fuzzing found $findings input(s) in $artifacts:" >&2
  find "$artifacts" -type f >&2
  exit 1
fi
rmdir "$artifacts"
