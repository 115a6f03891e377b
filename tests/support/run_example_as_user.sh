#!/usr/bin/env bash
# Runs the example model as a new user would, each case in a fresh folder:
#   1. the example as the start-up file "Initaem.dat" (without its STOP,
#      so that commands follow it): its title and model are read at the
#      main level, and CHECK HEAD at three points gives the heads of the
#      example named on the command line;
#   2. a copy named "valley (1),v2.tav" in a folder "my models", named on
#      the command line: it runs and writes its grid.
set -u
bin=$1
model=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

checks=$'CHECK\nHEAD 100 -300\nHEAD 800 -300\nHEAD -400 600\nRETU\nSTOP\n'
# The three result lines of CHECK HEAD (layer, x, y, head).
heads() { grep -E '^  1 +-?[0-9.]+E[-+][0-9]+ +-?[0-9.]+E[-+][0-9]+ +-?[0-9.]+E[-+][0-9]+$' "$1" | tail -3; }

# The example without its STOP, so that the checks follow it.
mkdir "$scratch/named" "$scratch/startup"
grep -v -i -x 'stop' "$model" > "$scratch/valley.tav"
(cd "$scratch/named" && "$bin" ../valley.tav <<< "$checks" > transcript.txt)
cp "$scratch/valley.tav" "$scratch/startup/Initaem.dat"
(cd "$scratch/startup" && "$bin" <<< "$checks" > transcript.txt)
named=$(heads "$scratch/named/transcript.txt")
startup=$(heads "$scratch/startup/transcript.txt")
[ "$(wc -l <<< "$named")" = 3 ] || fail "named: three heads expected: $named"
[ "$startup" = "$named" ] || fail "Initaem.dat: heads differ: $startup / $named"
grep -q 'ILLEGAL COMMAND' "$scratch/startup/transcript.txt" && fail "Initaem.dat: a command was refused"
[ -s "$scratch/startup/heads.asc" ] || fail "Initaem.dat: no heads.asc"
# The heads are those of a solved model: the well held at 18 m.
grep -qx '  1  6.00000E+02 -1.99800E+02  1.80000E+01' "$scratch/startup/transcript.txt" ||
  fail "Initaem.dat: the head-specified well is not at 18 m"

mkdir -p "$scratch/blanks/my models"
cp "$model" "$scratch/blanks/my models/valley (1),v2.tav"
(cd "$scratch/blanks" && "$bin" "my models/valley (1),v2.tav" < /dev/null > transcript.txt)
grep -q 'DOES NOT EXIST' "$scratch/blanks/transcript.txt" && fail "blanks: the file was not found"
grep -q 'READ INCOMPLETELY' "$scratch/blanks/transcript.txt" && fail "blanks: the file did not end the run"
grep -q '^ncols     41$' "$scratch/blanks/heads.asc" 2>/dev/null || fail "blanks: no grid written"
[ -s "$scratch/blanks/valley.sol" ] || fail "blanks: no solution written"

[ $failed = 0 ] && echo "ok"
exit $failed
