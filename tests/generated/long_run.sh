#!/usr/bin/env bash
# The longer run of the generated models: WORKERS processes check seeds
# FIRST, FIRST+1, ... (each worker its own share) until COUNT models are
# run or SECONDS have passed, print every failing seed with the invariant
# it broke (and its mark, for ci_seeds.txt), the words of the core's
# keyword tables the histories reached, and with SHRINK=1 a minimal command
# file for each.  Each worker writes OUT.N as it goes (what a stopped run
# found stays there); the whole run ends in OUT.
#
#   tests/generated/long_run.sh [COUNT] [SECONDS]
#   env: FIRST (default 1000), WORKERS (default 4), SHRINK (default 0),
#        BUILD (default build), OUT (the log, default generated-run.log)
set -u
cd "$(dirname "$0")/../.."
count=${1:-2000}
seconds=${2:-0}
first=${FIRST:-1000}
workers=${WORKERS:-4}
build=${BUILD:-build}
out=${OUT:-generated-run.log}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shrink=()
[ "${SHRINK:-0}" = 1 ] && shrink=(--shrink)
per=$(( (count + workers - 1) / workers ))
pids=()
for w in $(seq 0 $((workers - 1))); do
  "$build/tests/generated/tavro-modelgen" run --core "$build/console/tavro-core" \
    --desktop "$build/tests/generated/tavro-desktop-file" --work "$work" --keywords "$work/keywords$w.txt" \
    --first $((first + w * per)) --count "$per" --seconds "$seconds" "${shrink[@]}" > "$out.$w" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
for w in $(seq 0 $((workers - 1))); do cat "$out.$w"; done > "$out" && rm -f "$out".[0-9]*
# The words of the core's keyword tables the run's histories reached.
"$build/tests/generated/tavro-modelgen" coverage "$work"/keywords*.txt | grep -v '^  left out: '
grep '^FAIL' "$out" | sort -t' ' -k3,3n
grep -c '^ran seed' "$out" | awk '{print $1 " models run"}'
grep -c '^ran seed .*failing' "$out" | awk '{print $1 " failing"}'
grep '^FAIL' "$out" | awk '{sub(":", "", $5); print $3 " " $5}' | sort -u | awk '{print $2}' | sort | uniq -c | awk '{print "invariant " $2 ": " $1 " seeds"}'
