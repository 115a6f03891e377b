#!/usr/bin/env bash
# Saves a model in one run of tavro-core and reads it back in a fresh one:
# the CHECK points of MODEL.points must give the same output in both runs,
# every digit.  MODEL.model builds and solves the model; MODEL.points is a
# CHECK block (from the line CHECK to the line RETU) of HEAD, LEAK, FWHE,
# DISC and OMEG points.  The second run has nothing but what the solution file restores.
set -eu
bin=$1
model=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

{ cat "$model.model" "$model.points"; printf 'SAVE\ns\nmodel.sol\nSTOP\n'; } | "$bin" > first.txt 2> first.err
{ printf 'READ\ns\nmodel.sol\n'; cat "$model.points"; echo STOP; } | "$bin" > second.txt 2> second.err

fail=0
for run in first second; do
  if [ -s $run.err ]; then
    echo "--- standard error of the $run run:" >&2
    cat $run.err >&2
    fail=1
  fi
done
if grep -n '+++' first.txt second.txt; then
  echo "error lines in the runs" >&2
  fail=1
fi
grep -q '^SOLUTION FILE HAS BEEN WRITTEN$' first.txt || { echo "the model was not saved" >&2; fail=1; }
grep -q '^SOLUTION FILE HAS BEEN READ$' second.txt || { echo "the model was not read" >&2; fail=1; }

sed -n '/^CHECK$/,/^RETU$/p' first.txt > points-first.txt
sed -n '/^CHECK$/,/^RETU$/p' second.txt > points-second.txt
# One value line per HEAD and LEAK point (layer, x, y, value) and one per
# FWHE point.
points=$(grep -c '^HEAD \|^LEAK \|^FWHE ' "$model.points")
values=$(grep -cE '^ +[0-9]+ +-?[0-9]\.[0-9]{5}E[-+][0-9]{2} +-?[0-9]\.[0-9]{5}E[-+][0-9]{2} +-?[0-9]\.[0-9]{5}E[-+][0-9]{2}$|^head ' points-first.txt || true)
if [ "$values" != "$points" ]; then
  echo "$values values for $points points in the first run" >&2
  fail=1
fi
# The values vary over the model: the elements are in force.
distinct=$(grep -E '^ +[0-9]+ +-?[0-9]' points-first.txt | awk '{print $4}' | sort -u | wc -l)
if [ "$distinct" -lt $((points / 2)) ]; then
  echo "only $distinct distinct values at $points points" >&2
  fail=1
fi
if ! diff -u points-first.txt points-second.txt; then
  echo "the model read into a fresh run gives other values" >&2
  fail=1
fi
exit $fail
