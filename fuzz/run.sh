#!/usr/bin/env bash
# Builds and runs the fuzz targets (clang's libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/:
#
#   fuzz_command        the command interpreter fed a command file
#   fuzz_solution_file  READ fed a solution file, then SOLV, CHECK and SAVE
#
#   fuzz/run.sh [SECONDS [WORKERS [--keep-going]]]
#
# Both targets run at once, each for SECONDS (default 30) on WORKERS
# processes (default 1).  The corpora grow in build-fuzz/corpus/<target>/
# and are kept from run to run; they start from the script tests' command
# files and the example (command target) and from the solution files that
# SAVE writes for the same models (solution-file target).  An input that
# crashes, trips a sanitizer or runs longer than 10 s is written to
# build-fuzz/artifacts/<run>/ and fails the run; by default the process
# that found it stops, with --keep-going it starts again until the time is
# up.  Replay one with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/artifacts/<run>/<file>
# and turn it into a script test.  The inputs run are counted at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
workers=${2:-1}
keep_going=${3:-}
root=$PWD
out=$root/build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_FUZZ=ON \
  -DTAVRO_TESTS=OFF -DTAVRO_BENCHMARKS=OFF -DTAVRO_SRE=OFF > /dev/null
cmake --build "$out" -j "${JOBS:-3}" --target fuzz_command fuzz_solution_file tavro-core

# The seeds are made once per build directory, by the optimised program
# when there is one (the fuzz build's runs every model under the
# sanitizers, several times slower).
if [ ! -f "$out/seeds/commands.dict" ]; then
  maker=$root/build/console/tavro-core
  [ -x "$maker" ] || maker=$out/console/tavro-core
  fuzz/make_seeds.sh "$maker" "$out/seeds"
fi

run=$(date +%Y%m%d-%H%M%S)-$$
artifacts=$out/artifacts/$run
logs=$out/logs/$run
mkdir -p "$artifacts" "$logs" "$out/corpus/command" "$out/corpus/solution_file"
# The targets' scratch directories (in memory where there is room).
scratch=/dev/shm
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=$out
export TMPDIR=$scratch/tavro-fuzz-$run
mkdir -p "$TMPDIR"
# One thread per fuzzing process: the machine's cores go to the processes.
export TAVRO_THREADS=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One worker: the target until the time is up (again after a finding with
# --keep-going), a log per start.
worker() {
  local target=$1 n=$2 start=$SECONDS left runs=0
  local options=(-timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
  [ "$target" = command ] && options+=(-dict="$out/seeds/commands.dict")
  while left=$((seconds - (SECONDS - start))) && [ "$left" -gt 0 ]; do
    runs=$((runs + 1))
    if "$out/fuzz/fuzz_$target" "${options[@]}" -max_total_time="$left" "$out/corpus/$target" \
        "$out/seeds/$target" > "$logs/$target-$n-$runs.log" 2>&1; then
      continue
    fi
    [ "$keep_going" = --keep-going ] || return 1
    # A process that fails at once fails on its corpus: starting it again
    # would only fail again.
    [ $((SECONDS - start - (seconds - left))) -ge 5 ] || return 1
  done
}

status=0
pids=()
for target in command solution_file; do
  for n in $(seq "$workers"); do
    worker "$target" "$n" & pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
rm -rf "$TMPDIR"

# The inputs run: each process's final figure, or the last progress line
# of one that stopped at a finding.
for target in command solution_file; do
  total=0
  for log in "$logs/$target"-*.log; do
    n=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    [ -n "$n" ] || n=$(grep -ao '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
    total=$((total + ${n:-0}))
  done
  echo "fuzz_$target: $total inputs in $seconds s on $workers process(es); logs in $logs"
done
findings=$(find "$artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$findings" -gt 0 ]; then
  echo "fuzzing found $findings input(s) in $artifacts:" >&2
  find "$artifacts" -type f >&2
  for log in $(grep -l "ERROR\|runtime error\|==ERROR" "$logs"/*.log 2> /dev/null); do
    echo "--- $log" >&2
    grep -a -A12 "ERROR\|runtime error" "$log" | head -40 >&2
  done
  exit 1
fi
rmdir "$artifacts"
