#!/usr/bin/env bash
# Runs the example model in a fresh directory and checks what it writes:
# the ESRI grid of heads and the solution file, and the head held at the
# head-specified well, and that the file ends the run cleanly.
set -eu
bin=$1
model=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin" "$model" < /dev/null > transcript.txt
grep -q '^ncols     41$' heads.asc
grep -q '^nrows     41$' heads.asc
[ "$(grep -c . heads.asc)" -gt 300 ]
[ -s valley.sol ]
# CHECK HEAD at the screen of the well held at 18 m
grep -q '^  1  6.00000E+02 -1.99800E+02  1.80000E+01$' transcript.txt
# the doublets of the clay lens converge within the iteration limit
! grep -q 'MAXIMUM ITERATIONS REACHED' transcript.txt
# the file ends the run itself: its last line is STOP, nothing is left unread
[ "$(tail -1 transcript.txt)" = STOP ]
! grep -q 'READ INCOMPLETELY' transcript.txt
