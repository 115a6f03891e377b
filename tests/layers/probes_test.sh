#!/usr/bin/env bash
# The probes of the layers and of the model's folders on a small tree of
# their own: each case is a tree that must pass or fail, and a failure must
# name the file and the header or symbol at fault.
#
#   probes_test.sh COMPILER NM
set -u
compiler=$1
nm=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# expect pass|fail WHAT-THE-OUTPUT-NAMES COMMAND...
expect() {
  local want=$1 names=$2
  shift 2
  local out status
  out=$("$@" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ "$status" != 0 ]; then
    echo "FAILED: expected to pass: $*"
    echo "$out" | head -5
    failed=1
  elif [ "$want" = fail ] && { [ "$status" = 0 ] || ! grep -qF -- "$names" <<< "$out"; }; then
    echo "FAILED: expected to fail naming \"$names\" (status $status): $*"
    echo "$out" | head -5
    failed=1
  fi
}

core=$scratch/core
mkdir -p "$core/model/low" "$core/model/high" "$core/model/loose" "$core/results/check" "$core/services/command"
echo 'inline int check_value() { return 1; }' > "$core/results/check/check.h"
echo 'int messages();' > "$core/services/command/messages.h"
printf '#include "command/messages.h"\nint low_value();\n' > "$core/model/low/low.h"
printf '#include "low/low.h"\nint high_value();\n' > "$core/model/high/high.h"
printf '#include "high.h"\n#include "../low/low.h"\nint high_value() { return low_value(); }\n' > "$core/model/high/high.cpp"
printf '#include "low.h"\nint low_value() { return 2; }\n' > "$core/model/low/low.cpp"
dirs="$core/model;$core/services"

# Downward includes, by the include directories, beside the file and by a
# relative path, pass.
expect pass "" "$here/source_probe.sh" "$dirs" "$core/model" --ranks low / high
# A relative path that reaches a layer above fails, as its plain spelling
# would not be found at all.
printf '#include "../../results/check/check.h"\n' > "$core/model/low/upward.cpp"
expect fail 'low/upward.cpp includes "../../results/check/check.h"' "$here/source_probe.sh" "$dirs" "$core/model"
expect fail 'low/upward.cpp includes "../../results/check/check.h"' \
  "$here/source_probe.sh" "$dirs" "$core/model" --ranks low / high
rm "$core/model/low/upward.cpp"
# A folder that includes one of a rank above it fails, by any spelling.
printf '#include "high/high.h"\n' > "$core/model/low/up.cpp"
expect fail 'low/up.cpp includes "high/high.h" of high' "$here/source_probe.sh" "$dirs" "$core/model" --ranks low / high
printf '#include "../high/high.h"\n' > "$core/model/low/up.cpp"
expect fail 'low/up.cpp includes "../high/high.h" of high' "$here/source_probe.sh" "$dirs" "$core/model" --ranks low / high
# Beside each other, the two folders may include each other.
expect pass "" "$here/source_probe.sh" "$dirs" "$core/model" --ranks low high
rm "$core/model/low/up.cpp"
# A folder that no rank names fails.
printf '#include "low/low.h"\n' > "$core/model/loose/loose.cpp"
expect fail 'the folder "loose" has no rank' "$here/source_probe.sh" "$dirs" "$core/model" --ranks low / high
rm -r "$core/model/loose"

# A front end's sources name no header of the core, by a relative path
# neither; the bridge's public headers they may reach.
project=$(realpath -m "$here/../..")
mkdir -p "$scratch/front"
printf '#include "%s"\n' "$(realpath -m --relative-to="$scratch/front" "$project/bridge/to_core/include/bridge/core_calls.h")" \
  > "$scratch/front/calls.cpp"
expect pass "" "$here/include_probe.sh" "$compiler" "$project" --sources "$scratch/front"
printf '#include "%s"\n' "$(realpath -m --relative-to="$scratch/front" "$project/core/services/command/types.h")" \
  > "$scratch/front/types.cpp"
expect fail "front/types.cpp:1:" "$here/include_probe.sh" "$compiler" "$project" --sources "$scratch/front"

# The link probe: objects laid out as the build lays them out.
objects=$scratch/obj/model
mkdir -p "$objects/low" "$objects/high"
"$compiler" -c -I"$core/model" -I"$core/services" "$core/model/low/low.cpp" -o "$objects/low/low.cpp.o" &&
  "$compiler" -c -I"$core/model" -I"$core/services" "$core/model/high/high.cpp" -o "$objects/high/high.cpp.o" || {
  echo "FAILED: the probe's objects do not compile"
  exit 1
}
list="$objects/low/low.cpp.o;$objects/high/high.cpp.o"
expect pass "" "$here/folder_link_probe.sh" "$nm" model "$list" --ranks low / high
# The lower folder calls the upper one.
printf '#include "high/high.h"\nint low_value() { return high_value(); }\n' > "$core/model/low/low.cpp"
"$compiler" -c -I"$core/model" -I"$core/services" "$core/model/low/low.cpp" -o "$objects/low/low.cpp.o"
expect fail "low/low.cpp.o calls" "$here/folder_link_probe.sh" "$nm" model "$list" --ranks low / high
# Unless a door declares what it calls: a header of the lower folder that
# declares the upper folder's service.
printf 'int high_value();\nextern const int high_count;\n' > "$core/model/low/door.h"
printf 'int other_value();\n' > "$core/model/low/other.h"
expect pass "" "$here/folder_link_probe.sh" "$nm" model "$list" --doors "$core/model/low/door.h" --ranks low / high
# A door that declares other names lets it fail, naming the symbol.
expect fail "low/low.cpp.o calls _Z10high_valuev (high_value) of high" \
  "$here/folder_link_probe.sh" "$nm" model "$list" --doors "$core/model/low/other.h" --ranks low / high
# A name that a door holds in a comment only declares nothing.
printf '// int high_value();\nint other_value();\n' > "$core/model/low/other.h"
expect fail "low/low.cpp.o calls _Z10high_valuev (high_value) of high" \
  "$here/folder_link_probe.sh" "$nm" model "$list" --doors "$core/model/low/other.h" --ranks low / high
# An upper object the door declares passes too; a door that cannot be read
# fails.
printf 'extern const int high_count;\nint low_value() { return high_count; }\n' > "$core/model/low/low.cpp"
printf 'extern const int high_count;\nextern const int high_count = 3;\nint high_value() { return 1; }\n' \
  > "$core/model/high/high.cpp"
"$compiler" -c -I"$core/model" -I"$core/services" "$core/model/low/low.cpp" -o "$objects/low/low.cpp.o" &&
  "$compiler" -c -I"$core/model" -I"$core/services" "$core/model/high/high.cpp" -o "$objects/high/high.cpp.o"
expect pass "" "$here/folder_link_probe.sh" "$nm" model "$list" --doors "$core/model/low/door.h" --ranks low / high
expect fail "low/low.cpp.o calls high_count (high_count) of high" \
  "$here/folder_link_probe.sh" "$nm" model "$list" --doors "$core/model/low/other.h" --ranks low / high
expect fail 'the door' "$here/folder_link_probe.sh" "$nm" model "$list" --doors "$core/model/low/none.h" --ranks low / high
expect fail 'the folder "high" has no rank' "$here/folder_link_probe.sh" "$nm" model "$list" --ranks low
exit "$failed"
