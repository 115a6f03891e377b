#!/usr/bin/env bash
# Checks that the sub-layers of a layer call downward only: the object
# files of the layer's library (OBJECTS, a ';'-separated list) are grouped
# by the folder of their source beneath LAYER (".../LAYER/FOLDER/x.cpp.o"),
# the folders are ranked from the bottom up as for source_probe.sh, and no
# symbol that an object leaves undefined may be defined by an object of a
# rank above it, unless a door declares it: the headers named after
# --doors, which a lower rank includes, declare the services that only a
# rank above every family can define (the sums over every family, the
# family-wide dispatch and orders, the families' entries).  A symbol passes
# when its name, unqualified and without its arguments, is a name that a
# door declares (a function or an extern object); any other upward call
# fails, named with its object.
#
#   folder_link_probe.sh NM LAYER 'OBJECT;OBJECT;...' [--doors HEADER...] --ranks FOLDER... [/ FOLDER...]...
set -u
nm=$1
layer=$2
objects=$3
shift 3
doors=()
declare -A rank_of=()
mode=
rank=0
for arg in "$@"; do
  case "$arg" in
    --doors | --ranks) mode=$arg; continue ;;
  esac
  case "$mode" in
    --doors) doors+=("$arg") ;;
    --ranks) if [ "$arg" = / ]; then rank=$((rank + 1)); else rank_of[$arg]=$rank; fi ;;
    *) echo "usage: folder_link_probe.sh NM LAYER OBJECTS [--doors HEADER...] --ranks FOLDER... [/ FOLDER...]..."; exit 2 ;;
  esac
done
top=$rank

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
# The names the doors declare: each word before an opening parenthesis
# (a function, or a call in an inline body, which names a function of the
# doors' own or beneath them) and each name of an extern object, the
# comments left out.
for door in "${doors[@]}"; do
  if [ ! -r "$door" ]; then
    echo "FAILED: the door \"$door\" cannot be read"
    exit 2
  fi
done
for door in "${doors[@]}"; do
  sed -e 's|//.*||' "$door" | grep -oE '[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(' | tr -d '( \t'
  sed -e 's|//.*||' "$door" | sed -nE 's/^[[:space:]]*extern[^;(]*[[:space:]&*]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*;.*/\1/p'
done | sort -u > "$scratch/doors"
IFS=';' read -r -a list <<< "$objects"
for object in "${list[@]}"; do
  # Only the objects compiled from the layer's sources: a precompiled
  # header the build lists among them has no folder.
  case "$object" in */"$layer"/*.o) ;; *) continue ;; esac
  rest=${object#*/"$layer"/}
  case "$rest" in */*) folder=${rest%%/*} ;; *) continue ;; esac
  if [ -z "${rank_of[$folder]+x}" ]; then
    if [ ! -e "$scratch/unplaced.$folder" ]; then
      echo "FAILED: the folder \"$folder\" has no rank among the sub-layers"
      touch "$scratch/unplaced.$folder"
      failed=1
    fi
    continue
  fi
  r=${rank_of[$folder]}
  "$nm" --defined-only "$object" 2> /dev/null | awk -v f="$folder" 'NF == 3 && $2 ~ /[TDRBVWui]/ {print $3, f}' >> "$scratch/defined.$r"
  "$nm" --undefined-only "$object" 2> /dev/null | awk -v f="$folder" -v o="${object##*/}" '{print $NF, f, o}' >> "$scratch/undefined.$r"
done
for ((i = 0; i <= top; ++i)); do
  touch "$scratch/defined.$i" "$scratch/undefined.$i"
  sort -u -k1,1 "$scratch/defined.$i" -o "$scratch/defined.$i"
  sort -k1,1 "$scratch/undefined.$i" -o "$scratch/undefined.$i"
done
for ((i = 0; i <= top; ++i)); do
  for ((j = i + 1; j <= top; ++j)); do
    join "$scratch/undefined.$i" "$scratch/defined.$j" | awk '{print $1, $2, $3, $4}' > "$scratch/upward"
    [ -s "$scratch/upward" ] || continue
    # The plain name of each symbol: demangled, without its arguments and
    # its qualifiers.
    cut -d' ' -f1 "$scratch/upward" | c++filt | sed -E 's/\(.*//; s/<.*//; s/.*:://; s/.* //' > "$scratch/names"
    while read -r name symbol from object to; do
      grep -qxF -- "$name" "$scratch/doors" && continue
      echo "FAILED: $from/$object calls $symbol ($name) of $to, a sub-layer above it, which no door declares"
      failed=1
    done < <(paste -d' ' "$scratch/names" "$scratch/upward")
  done
done
exit "$failed"
