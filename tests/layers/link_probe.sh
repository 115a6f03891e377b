#!/usr/bin/env bash
# Checks that the layers' libraries call downward only: no symbol that a
# library leaves undefined is defined by a library named after it (the
# libraries are named from the bottom up).
#
#   link_probe.sh NM LIBRARY...
set -u
nm=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
libraries=("$@")
for i in "${!libraries[@]}"; do
  "$nm" --defined-only "${libraries[$i]}" 2> /dev/null | awk 'NF == 3 && $2 ~ /[TDRBVWui]/ {print $3}' | sort -u > "$scratch/defined.$i"
  "$nm" --undefined-only "${libraries[$i]}" 2> /dev/null | awk '{print $NF}' | sort -u > "$scratch/undefined.$i"
done
failed=0
for i in "${!libraries[@]}"; do
  for ((j = i + 1; j < ${#libraries[@]}; ++j)); do
    upward=$(comm -12 "$scratch/undefined.$i" "$scratch/defined.$j")
    if [ -n "$upward" ]; then
      echo "FAILED: $(basename "${libraries[$i]}") calls into $(basename "${libraries[$j]}") above it:"
      echo "$upward" | head -20
      failed=1
    fi
  done
done
exit "$failed"
