#!/usr/bin/env bash
# Builds and runs the fuzz targets (clang's libFuzzer, with AddressSanitizer
# and UndefinedBehaviorSanitizer):
#
#   fuzz_command        the command interpreter fed a command file
#   fuzz_solution_file  READ fed a solution file, then SOLV, CHECK and SAVE
#
#   fuzz/run.sh [SECONDS [WORKERS [--keep-going]]]
#
# Both targets run at once (FUZZ_TARGETS="command" or "solution_file" for
# one), each for SECONDS (default 30) on WORKERS processes (default 1).  An
# input that crashes, trips a sanitizer or runs longer than 60 s is written
# to build-fuzz/artifacts/<run>/ and fails the run; by default the process
# that found it stops, with --keep-going it starts again until the time is
# up.  Replay one with
#   <build>/fuzz/fuzz_<target> build-fuzz/artifacts/<run>/<file>
# and turn it into a script test.  An input that runs longer than 10 s is
# listed and kept in build-fuzz/slow/, as a note: under the sanitizers the
# program runs several times slower than in its optimised build, where a
# slow input is to be timed (a large grid is work, not a hang).  The inputs
# run are counted at the end.
#
# The corpora grow in build-fuzz/corpus/<target>/ and are kept from run to
# run; they start from the seeds in build-fuzz/seeds/: the script tests'
# command files and the example (command target) and the solution files
# that SAVE writes for the same models (solution-file target), made again
# when the core, the script tests or the example change.
#
# The build (JOBS parallel jobs, default 2):
#   FUZZ_BUILD=DIR          a clang sanitizer build (TAVRO_SANITIZE): its
#                           fuzz targets cost two links, but its core has no
#                           coverage of its own (the fuzzer follows the kinds
#                           of lines the core writes).  A short run:
#                           from the seeds alone, in a corpus of its own
#                           that goes at the end (the kept corpora are not
#                           read: libFuzzer runs a whole corpus before its
#                           time counts).  Any other DIR is passed over for
#                           the fuzz build
#   FUZZ_SEED=N             the fuzzer's random seed (default: a new one
#                           each run); worker n of a target takes N + n - 1,
#                           its k-th start after a finding N + n - 1 + 1000 k
#   FUZZ_OPTIONS="..."      more libFuzzer options for every process
#                           (-entropic=0: about half as many inputs again a
#                           second, the corpus scheduled without the
#                           feature frequencies; -reload=60: the processes
#                           take each other's finds once a minute, not
#                           every second, which with a corpus of tens of
#                           thousands of files costs a sixth of the time)
#   FUZZ_SANITIZERS=undefined  the fuzz build without AddressSanitizer
#                           (build-fuzz-undefined): several times faster,
#                           for long runs
# otherwise the fuzz build build-fuzz (TAVRO_FUZZ), with the fuzzer's
# coverage throughout.
#
# Random mutation seldom reaches the later sections of a solution file:
#   fuzz/scan_solution_file.py <build>/fuzz/fuzz_solution_file OUT SEED.sol...
# runs the solution-file target over copies of seeds (build-fuzz/seeds/
# solution_file/) with every small integer changed in turn.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
workers=${2:-1}
keep_going=${3:-}
root=$PWD
state=$root/build-fuzz
jobs=${JOBS:-2}
sanitizers=${FUZZ_SANITIZERS:-address,undefined}
targets=${FUZZ_TARGETS:-command solution_file}

has_fuzz_targets() {
  # grep reads to the end: ninja stopped by a closed pipe would fail the
  # test under pipefail.
  [ -f "$1/build.ninja" ] && ninja -C "$1" -t targets all 2> /dev/null | grep '^fuzz/fuzz_command:' > /dev/null
}
out=
corpus=$state/corpus
if [ -n "${FUZZ_BUILD:-}" ] && has_fuzz_targets "$FUZZ_BUILD"; then
  out=$(realpath "$FUZZ_BUILD")
  corpus=
else
  out=$state
  [ "$sanitizers" = address,undefined ] || out=$root/build-fuzz-${sanitizers//,/-}
  launcher=()
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_FUZZ=ON \
    -DTAVRO_FUZZ_SANITIZERS="$sanitizers" -DTAVRO_TESTS=OFF -DTAVRO_BENCHMARKS=OFF -DTAVRO_SRE=OFF \
    "${launcher[@]}" > /dev/null
fi
cmake --build "$out" -j "$jobs" --target fuzz_command fuzz_solution_file tavro-core

# The seeds, by the optimised program when there is one (a sanitizer
# build's runs every model several times slower).
seeds=$state/seeds
if [ ! -f "$seeds/commands.dict" ] ||
    [ -n "$(find core tests/scripts examples fuzz/make_seeds.sh -newer "$seeds/commands.dict" -print -quit)" ]; then
  maker=$root/build/console/tavro-core
  [ -x "$maker" ] || maker=$out/console/tavro-core
  JOBS=$jobs fuzz/make_seeds.sh "$maker" "$seeds"
fi

run=$(date +%Y%m%d-%H%M%S)-$$
artifacts=$state/artifacts/$run
logs=$state/logs/$run
# The targets' scratch directories (in memory where there is room).
scratch=/dev/shm
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=$state
export TMPDIR=$scratch/tavro-fuzz-$run
[ -n "$corpus" ] || corpus=$TMPDIR/corpus
mkdir -p "$artifacts" "$logs" "$TMPDIR" "$corpus/command" "$corpus/solution_file"
# One thread per fuzzing process: the machine's cores go to the processes.
export TAVRO_THREADS=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One worker: the target until the time is up (again after a finding with
# --keep-going), a log per start.
worker() {
  local target=$1 n=$2 start=$SECONDS left runs=0
  local options=(-timeout=60 -report_slow_units=10 -rss_limit_mb=4096 -print_final_stats=1
                 -artifact_prefix="$artifacts/$target-")
  [ "$target" = command ] && options+=(-dict="$seeds/commands.dict")
  # A fixed seed makes the run repeatable: a slower machine runs a prefix of
  # the same inputs.
  local seed=()
  read -r -a extra <<< "${FUZZ_OPTIONS:-}"
  options+=("${extra[@]}")
  while left=$((seconds - (SECONDS - start))) && [ "$left" -gt 0 ]; do
    runs=$((runs + 1))
    [ -n "${FUZZ_SEED:-}" ] && seed=(-seed=$((FUZZ_SEED + n - 1 + 1000 * (runs - 1))))
    if "$out/fuzz/fuzz_$target" "${options[@]}" "${seed[@]}" -max_total_time="$left" "$corpus/$target" \
        "$seeds/$target" > "$logs/$target-$n-$runs.log" 2>&1; then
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
for target in $targets; do
  for n in $(seq "$workers"); do
    worker "$target" "$n" & pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
rm -rf "$TMPDIR"

# The inputs run: each process's final figure, or the last progress line
# of one that stopped at a finding.
for target in $targets; do
  total=0
  for log in "$logs/$target"-*.log; do
    n=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    [ -n "$n" ] || n=$(grep -ao '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
    total=$((total + ${n:-0}))
  done
  echo "fuzz_$target: $total inputs in $seconds s on $workers process(es) ($out); logs in $logs"
done
slow=$(find "$artifacts" -type f -name '*-slow-unit-*')
if [ -n "$slow" ]; then
  echo "inputs that ran longer than 10 s (time them in the optimised build):"
  echo "$slow"
  mkdir -p "$state/slow"
  mv $slow "$state/slow/"
fi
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
