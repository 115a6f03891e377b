#!/usr/bin/env bash
# Writes the damaged solution files of the script test
# tests/scripts/sections/damaged_files: four models (damaged_models/*.cmd)
# are solved and saved by tavro-core, and copies of their files get one
# integer each changed (damage_solution_file.py), found from a value the
# model holds once:
#   zones_max_level.sol    the largest zone level (item after the zone
#                          tolerance 1e-5) set to 2147483647
#   plain_max_level.sol    the same in a model without zones
#   zone_level.sol         the level of the one zone (before its constant,
#                          which precedes its conductivity 7.890625) set to 2
#   droot_group_first.sol  the first element of the crack group set to 3
#                          (two elements; the group starts 64 bytes before
#                          the first element's end point 12.5)
#   droot_poly_first.sol   the first coefficient of element 1 set to 3 (two
#                          coefficients)
#   aquitard_pairs.sol     the pair count of the first multi-resistance point
#                          set to 4: its list runs past the pool's 3 pairs
#   curvi_first_element.sol  the first element of the one curvilinear string
#                          set to 2147483647 (the curvilinear section from
#                          the string's first node, x = 100.25: its two
#                          nodes and their arc points, the string's
#                          geometry, element count, layer, kind, three
#                          flags and the one list entry)
#   curvi_first_point.sol  the first data point of that string set to
#                          2147483647 (7340 bytes on from the same node:
#                          the nodes' coefficients and series lie between)
#   varel_resist_total.sol  the number of resistance varels set to
#                          2147483647 (the varel section starts with its
#                          counts: 2 varels, no constant, 1 polygon of 4
#                          sides, 2 given, then this one)
#   zone_conductivity.sol  the conductivity of the one zone (its first
#                          7.890625; the entry's own follows) set to 0: the
#                          high word of the double cleared
#   well_box_counts.sol    the superblock counts of the one well's box in
#                          layers 1 and 2 set to 2147483647 and 1 (two
#                          layers, no superblocks: the infinity box alone;
#                          its layer counts lie 44 and 48 bytes on from the
#                          well's head 18.0)
# The undamaged model.sol is also the earlier file of the script test
# tests/scripts/solve/save_full_disk.
#   tests/support/make_damaged_files.sh TAVRO_CORE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
out=$here/../scripts/sections/damaged_files.files
damage=$here/damage_solution_file.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin" < "$here/damaged_models/model.cmd" > /dev/null
"$bin" < "$here/damaged_models/plain.cmd" > /dev/null
"$bin" < "$here/damaged_models/curvi.cmd" > /dev/null
"$bin" < "$here/damaged_models/varel.cmd" > /dev/null
"$bin" < "$here/damaged_models/well.cmd" > /dev/null
mkdir -p "$out"
cp model.sol "$out/model.sol"
cp model.sol "$here/../scripts/solve/save_full_disk.files/model.sol"
"$damage" model.sol "$out/zones_max_level.sol" --anchor f8:1e-05 --offset 8 --int 2147483647
"$damage" plain.sol "$out/plain_max_level.sol" --anchor f8:1e-05 --offset 8 --int 2147483647
"$damage" model.sol "$out/zone_level.sol" --anchor f8:7.890625 --offset -12 --int 2
"$damage" model.sol "$out/droot_group_first.sol" --anchor f4:12.5 --offset -64 --int 3
"$damage" model.sol "$out/droot_poly_first.sol" --anchor f4:12.5 --offset 72 --int 3
"$damage" model.sol "$out/aquitard_pairs.sol" --anchor f8:15.0 --offset 64 --int 4
"$damage" curvi.sol "$out/curvi_first_element.sol" --anchor f8:100.25 --offset 96 --int 2147483647
"$damage" curvi.sol "$out/curvi_first_point.sol" --anchor f8:100.25 --offset 7340 --int 2147483647
"$damage" varel.sol "$out/varel_resist_total.sol" --anchor i4s:2,0,1,4,2 --offset 20 --int 2147483647
"$damage" model.sol "$out/zone_conductivity.sol" --anchor f8:7.890625 --offset 4 --int 0
"$damage" well.sol well_layer1.sol --anchor f4:18.0 --offset 44 --int 2147483647
"$damage" well_layer1.sol "$out/well_box_counts.sol" --anchor f4:18.0 --offset 48 --int 1
