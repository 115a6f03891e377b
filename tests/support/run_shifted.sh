#!/usr/bin/env bash
# A model at map coordinates gives the heads of the same model near the
# origin of the map, and keeps every digit of its positions in its files.
#
# MODEL.model builds and solves the model near (0, 0); MODEL.shifted.model
# is the same model moved by (500000, 6000000); MODEL.points is a CHECK
# block (from CHECK to RETU) of HEAD, LEAK and FWHE points of the model
# near (0, 0), one value each; a point on an element's screen (a well's
# radius, a line element, an area element) is marked "; screen".  The
# points of the shifted model are those moved by the same amount.
#
# Checked: (1) each value of the shifted model equals that of the model
# near (0, 0), within 1e-4 m at screens and 1e-5 relative elsewhere;
# (2) the ESRI grid of a window at map coordinates declares its corner and
# cell size with every digit; (3) the solution file read into a fresh run
# gives the same values and the same layout list (element positions in
# map coordinates, fifteen digits).
set -eu
bin=$1
model=$2
dx=500000
dy=6000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The points moved by (dx, dy).
awk -v dx=$dx -v dy=$dy '
  toupper($1) ~ /^(HEAD|LEAK|FWHE)$/ { $2 = sprintf("%.10g", $2 + dx); $3 = sprintf("%.10g", $3 + dy) }
  { print }' "$model.points" > shifted.points

# A window and a grid of 41 x 41 at map coordinates, its ESRI file and the
# layout list of layer 1.
grid='WIND 499000.25 5999000.75 501000.25 6001000.75
GRID
HEAD
GRID 40
GRID
AWRI
GRID
heads.asc
RETU
SWRI
LAYO
LAYOUTFILE
RETU
RETU'

{ cat "$model.model" "$model.points"; echo STOP; } | "$bin" > origin.txt 2> origin.err
{ cat "$model.shifted.model" shifted.points; printf '%s\n' "${grid/LAYOUTFILE/layout.txt}";
  printf 'SAVE\ns\nmodel.sol\nSTOP\n'; } | "$bin" > shifted.txt 2> shifted.err
read_grid=${grid/LAYOUTFILE/layout-read.txt}
{ printf 'READ\ns\nmodel.sol\n'; cat shifted.points; printf '%s\n' "${read_grid/heads.asc/heads-read.asc}";
  echo STOP; } | "$bin" > read.txt 2> read.err

fail=0
for run in origin shifted read; do
  if [ -s $run.err ]; then
    echo "--- standard error of the $run run:" >&2
    cat $run.err >&2
    fail=1
  fi
  if grep -n '+++' $run.txt; then
    echo "error lines in the $run run" >&2
    fail=1
  fi
done
grep -q '^SOLUTION FILE HAS BEEN READ$' read.txt || { echo "the model was not read" >&2; fail=1; }

# One value per HEAD, LEAK and FWHE point: the last field of a layer line
# (layer, x, y, value) or of the "head" line of FWHE.
values() {
  sed -n '/^CHECK$/,/^RETU$/p' "$1" |
    grep -E '^ +[0-9]+ +-?[0-9]\.[0-9]{5}E[-+][0-9]{2} +-?[0-9]\.[0-9]{5}E[-+][0-9]{2} +-?[0-9]\.[0-9]{5}E[-+][0-9]{2}$|^head ' |
    awk '{ print $NF }' | sed 's/D/E/'
}
values origin.txt > origin.values
values shifted.txt > shifted.values
values read.txt > read.values
awk 'toupper($1) ~ /^(HEAD|LEAK|FWHE)$/ { print (/; *screen/ ? "screen" : "field") }' "$model.points" > kinds
points=$(wc -l < kinds)
for run in origin shifted read; do
  if [ "$(wc -l < $run.values)" != "$points" ]; then
    echo "$(wc -l < $run.values) values for $points points in the $run run" >&2
    fail=1
  fi
done
paste kinds origin.values shifted.values | awk '
  { d = $3 - $2; if (d < 0) d = -d
    limit = $1 == "screen" ? 1e-4 : 1e-5 * ($2 < 0 ? -$2 : $2)
    if (d > limit) { print "point " NR " (" $1 "): " $2 " near the origin, " $3 " at map coordinates"; bad = 1 } }
  END { exit bad }' || { echo "the model at map coordinates gives other values" >&2; fail=1; }
if ! diff -u shifted.values read.values; then
  echo "the model read into a fresh run gives other values" >&2
  fail=1
fi

# The grid of 41 x 41 nodes over (499000.25, 5999000.75) - (501000.25,
# 6001000.75): cells of 50, the corner half a cell below the window's.
printf '%s\n' 'ncols     41' 'nrows     41' 'xllcorner 498975.25' 'yllcorner 5998975.75' 'cellsize 50' \
  'nodata_value  -9999' > expected-header.txt
for file in heads.asc heads-read.asc; do
  head -6 $file | diff -u expected-header.txt - || { echo "the ESRI header of $file lost digits" >&2; fail=1; }
done

# The layout list names each element at its map coordinates, every digit:
# the head-specified well w2 at (499700, 5999700), the drain from
# (499300, 6000400).
grep -A1 '^"head  spec.well" "" 1$' layout.txt | tail -1 | grep -qx '  4.997000000000000D+05  5.999700000000000D+06' ||
  { echo "the layout list does not hold the well at its map coordinates" >&2; fail=1; }
grep -A1 '^"line-sink resistance" "" -2$' layout.txt | tail -1 | grep -qx '  4.993000000000000D+05  6.000400000000000D+06' ||
  { echo "the layout list does not hold the drain at its map coordinates" >&2; fail=1; }
if ! diff -u layout.txt layout-read.txt; then
  echo "the layout list of the model read back differs" >&2
  fail=1
fi
exit $fail
