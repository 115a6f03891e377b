#!/usr/bin/env bash
# Files saved by an earlier build read back the same in this one: a
# solution file of every element family (tests/support/stored/families.sol,
# the model of families.model solved, every field it holds set to a value
# unlike its neighbours') must give the CHECK output of families.points
# that the build which saved it gave (families.expected, every digit) and
# the layout file that build wrote of it (families.lay, the same bytes),
# and its grid file (families.grd) read and saved again must be the same
# bytes and, written as text, give the nodes and values of
# families_grid.txt (so that two of its header's fields that change places
# alike move the nodes); the desktop's model file of the same model (families.dat, what
# Project > Save wrote; it leaves the well-area elements, the Bessel wells
# and the superblocks out), opened and solved, must give the points it gave
# (families_desktop.expected).  A change of a file's layout that SAVE and
# READ make alike passes every test that saves and reads in one build; read
# from these files it gives other values.  The tables the solution file
# reads to are compared field by field with families.tables by the unit
# test StoredTables.  The files are copied into a folder with a blank in
# its name first.  With --write, the files' output is written to
# families.expected, families.lay, families_desktop.expected and
# families_grid.txt instead
# (after a deliberate change of the results, never of a format).
#
#   run_stored.sh TAVRO_CORE STORED_DIR [--write]
set -eu
bin=$1
stored=$(realpath "$2")
write=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/stored files"
cd "$work/stored files"
cp "$stored/families.sol" "$stored/families.grd" .

{
  printf 'READ\ns\nfamilies.sol\n'
  cat "$stored/families.points"
  printf 'SAVE\nl\nlayout.lay\n'
  printf 'READ\ng\nfamilies.grd\nSWIT\nOVER ON\nRETU\nSAVE\ng\nagain.grd\nGRID\nWRIT\ngrid.txt\nRETU\nSTOP\n'
} | "$bin" > out.txt 2> err.txt || status=$?

{
  cat "$stored/families.dat"
  echo SOLV
  cat "$stored/families.points"
  echo STOP
} | "$bin" > desktop.txt 2> desktop.err || desktop_status=$?

fail=0
if [ "${desktop_status:-0}" != 0 ] || [ -s desktop.err ]; then
  echo "the desktop's model file ran with status ${desktop_status:-0}:" >&2
  cat desktop.err >&2
  fail=1
fi
if [ "${status:-0}" != 0 ]; then
  echo "the run ended with status $status" >&2
  fail=1
fi
if [ -s err.txt ]; then
  echo "--- standard error:" >&2
  cat err.txt >&2
  fail=1
fi
if grep -n '+++' out.txt; then
  echo "error lines in the run" >&2
  fail=1
fi
grep -q '^SOLUTION FILE HAS BEEN READ$' out.txt || { echo "the solution file was not read" >&2; fail=1; }
sed -n '/^CHECK$/,/^RETU$/p' out.txt > points.txt
sed -n '/^CHECK$/,/^RETU$/p' desktop.txt > desktop-points.txt
[ -s desktop-points.txt ] || { echo "the desktop's model file gave no points" >&2; fail=1; }
if [ "$write" = --write ]; then
  cp points.txt "$stored/families.expected"
  cp layout.lay "$stored/families.lay"
  cp desktop-points.txt "$stored/families_desktop.expected"
  cp grid.txt "$stored/families_grid.txt"
  exit $fail
fi
if ! diff -u "$stored/families.expected" points.txt; then
  echo "the stored solution file gives other values than when it was saved" >&2
  fail=1
fi
if ! diff -u "$stored/families_desktop.expected" desktop-points.txt; then
  echo "the stored desktop model file gives other values than when it was saved" >&2
  fail=1
fi
if ! cmp "$stored/families.lay" layout.lay; then
  echo "the stored solution file's layout differs from the one written when it was saved" >&2
  fail=1
fi
if ! cmp "$stored/families_grid.txt" grid.txt; then
  echo "the stored grid file reads to another grid than the one written when it was saved" >&2
  fail=1
fi
if ! cmp families.grd again.grd; then
  echo "the stored grid file read and saved again differs" >&2
  fail=1
fi
exit $fail
