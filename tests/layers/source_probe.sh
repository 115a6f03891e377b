#!/usr/bin/env bash
# Checks the includes of a layer's sources as the compiler resolves them:
# each `#include "..."` of a file under SOURCES is looked up beside the
# file first and then in the include directories, in that order, so that
# a relative path ("../../results/check/check.h") is judged by the file it
# reaches, not by its spelling.  The header reached must lie in one of the
# include directories (the layer's own root and the roots beneath it).
#
# With --ranks, the folders of SOURCES are sub-layers, named from the
# bottom up; the folders of one rank stand beside each other.  A file may
# include headers of its own rank and of the ranks beneath, not of a rank
# above; a folder that no rank names fails, so that a new folder is placed
# before it is used.
#
#   source_probe.sh 'DIR;DIR;...' SOURCES [--ranks FOLDER... [/ FOLDER...]...]
set -u
dirs=$1
sources=$2
shift 2
roots=()
IFS=';' read -r -a list <<< "$dirs"
for d in "${list[@]}"; do [ -n "$d" ] && roots+=("$(realpath -m "$d")"); done
sources=$(realpath -m "$sources")

declare -A rank_of=()
ranked=0
if [ $# -gt 0 ]; then
  if [ "$1" != --ranks ]; then
    echo "usage: source_probe.sh DIRS SOURCES [--ranks FOLDER... [/ FOLDER...]...]"
    exit 2
  fi
  shift
  ranked=1
  rank=0
  for arg in "$@"; do
    if [ "$arg" = / ]; then rank=$((rank + 1)); else rank_of[$arg]=$rank; fi
  done
fi

# The folder of SOURCES that holds a path (empty: SOURCES itself or outside).
folder_of() {
  local rest=${1#"$sources"/}
  [ "$rest" = "$1" ] && return
  case "$rest" in */*) echo "${rest%%/*}" ;; esac
}

within_roots() {
  local root
  for root in "${roots[@]}"; do
    case "$1" in "$root"/*) return 0 ;; esac
  done
  return 1
}

failed=0
declare -A unplaced=()
while IFS= read -r file; do
  from=$(folder_of "$file")
  if [ "$ranked" = 1 ] && [ -n "$from" ] && [ -z "${rank_of[$from]+x}" ] && [ -z "${unplaced[$from]+x}" ]; then
    unplaced[$from]=1
    echo "FAILED: the folder \"$from\" has no rank among the sub-layers"
    failed=1
  fi
  while IFS= read -r name; do
    reached=
    if [ -f "$(dirname "$file")/$name" ]; then
      reached=$(realpath -m "$(dirname "$file")/$name")
    else
      for root in "${roots[@]}"; do
        if [ -f "$root/$name" ]; then reached=$(realpath -m "$root/$name"); break; fi
      done
    fi
    # A header that nothing here reaches fails the build, not this probe.
    [ -z "$reached" ] && continue
    if ! within_roots "$reached"; then
      echo "FAILED: ${file#"$sources"/} includes \"$name\", which reaches $reached outside what the layer sees"
      failed=1
      continue
    fi
    [ "$ranked" = 1 ] || continue
    to=$(folder_of "$reached")
    [ -z "$from" ] || [ -z "$to" ] || [ "$from" = "$to" ] && continue
    [ -z "${rank_of[$from]+x}" ] || [ -z "${rank_of[$to]+x}" ] && continue
    if [ "${rank_of[$to]}" -gt "${rank_of[$from]}" ]; then
      echo "FAILED: ${file#"$sources"/} includes \"$name\" of $to, a sub-layer above $from"
      failed=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$file")
done < <(find "$sources" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) | sort)
exit "$failed"
