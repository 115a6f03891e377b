#!/usr/bin/env bash
# Runs the example model in a fresh directory and checks what it writes:
# the ESRI grid of heads and the solution file, and the head held at the
# head-specified well, and that the file ends the run cleanly.  Then runs
# it again in the same directory, over the files of the first run: it
# replaces them without a question and without an error line.
set -eu
bin=$1
model=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin" "$model" < /dev/null > transcript.txt
if grep -n '+++' transcript.txt; then echo "error lines in the first run"; exit 1; fi
grep -q '^ncols     41$' heads.asc
grep -q '^nrows     41$' heads.asc
[ "$(grep -c . heads.asc)" -gt 300 ]
[ -s valley.sol ]
# CHECK HEAD at the screen of the well held at 18 m
grep -q '^  1  6.00000E+02 -1.99800E+02  1.80000E+01$' transcript.txt
# the doublets of the clay lens converge within the iteration limit
if grep -q 'MAXIMUM ITERATIONS REACHED' transcript.txt; then echo "the doublets did not converge"; exit 1; fi
# the file ends the run itself: its last line is STOP, nothing is left unread
[ "$(tail -1 transcript.txt)" = STOP ]
if grep -q 'READ INCOMPLETELY' transcript.txt; then echo "the file left lines unread"; exit 1; fi
# The grid of heads is smooth away from the wells: no node differs by more
# than 1 m from the median of its four neighbours (nodes on the sides and at
# the corners of the clay lens have the head of the aquifer around them).
awk -v wells="400 0 500 100 600 -200" '
  BEGIN { nw = split(wells, w, " ") }
  tolower($1) == "ncols" { nc = $2; next }
  tolower($1) == "nrows" { nr = $2; next }
  tolower($1) == "xllcorner" { x0 = $2; next }
  tolower($1) == "yllcorner" { y0 = $2; next }
  tolower($1) == "cellsize" { cs = $2; next }
  tolower($1) == "nodata_value" { next }
  { for (i = 1; i <= NF; ++i) { v[n % nc, int(n / nc)] = $i; ++n } }
  END {
    if (n != nc * nr) { print "heads.asc holds " n " values for " nc " x " nr; exit 1 }
    bad = 0
    for (r = 1; r < nr - 1; ++r) for (c = 1; c < nc - 1; ++c) {
      x = x0 + (c + 0.5) * cs; y = y0 + (nr - r - 0.5) * cs
      near = 0
      for (k = 1; k < nw; k += 2) if ((x - w[k]) ^ 2 + (y - w[k + 1]) ^ 2 <= (2 * cs) ^ 2) near = 1
      if (near) continue
      a[1] = v[c - 1, r]; a[2] = v[c + 1, r]; a[3] = v[c, r - 1]; a[4] = v[c, r + 1]
      for (i = 2; i <= 4; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      median = (a[2] + a[3]) / 2
      d = v[c, r] - median
      if (d > 1 || d < -1) { print "head " v[c, r] " at (" x ", " y ") against " median " around it"; bad = 1 }
    }
    exit bad
  }' heads.asc

# The second run in the same folder: both files are written again (the
# stale ones are marked, and come back as the first run wrote them).
cp heads.asc first-heads.asc
cp valley.sol first-valley.sol
echo stale > heads.asc
echo stale > valley.sol
"$bin" "$model" < /dev/null > second.txt
if grep -n '+++' second.txt; then echo "error lines in the second run"; exit 1; fi
[ "$(tail -1 second.txt)" = STOP ]
cmp heads.asc first-heads.asc
cmp valley.sol first-valley.sol
