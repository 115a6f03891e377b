#!/usr/bin/env bash
# Checks that the sub-layers of a layer call downward only: the object
# files of the layer's library (OBJECTS, a ';'-separated list) are grouped
# by the folder of their source beneath LAYER (".../LAYER/FOLDER/x.cpp.o"),
# the folders are ranked from the bottom up as for source_probe.sh, and no
# symbol that an object leaves undefined may be defined by an object of a
# rank above it, unless the folder defining it is named after --open: the
# services that the framework declares and that only a rank above every
# family can define (the sums over every family, the family-wide dispatch)
# are called from every rank.
#
#   folder_link_probe.sh NM LAYER 'OBJECT;OBJECT;...' [--open FOLDER...] --ranks FOLDER... [/ FOLDER...]...
set -u
nm=$1
layer=$2
objects=$3
shift 3
declare -A open=()
declare -A rank_of=()
mode=
rank=0
for arg in "$@"; do
  case "$arg" in
    --open | --ranks) mode=$arg; continue ;;
  esac
  case "$mode" in
    --open) open[$arg]=1 ;;
    --ranks) if [ "$arg" = / ]; then rank=$((rank + 1)); else rank_of[$arg]=$rank; fi ;;
    *) echo "usage: folder_link_probe.sh NM LAYER OBJECTS [--open FOLDER...] --ranks FOLDER... [/ FOLDER...]..."; exit 2 ;;
  esac
done
top=$rank

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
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
    while read -r symbol from object to; do
      [ -n "${open[$to]+x}" ] && continue
      echo "FAILED: $from/$object calls $symbol of $to, a sub-layer above it"
      failed=1
    done < <(join "$scratch/undefined.$i" "$scratch/defined.$j" | awk '{print $1, $2, $3, $4}')
  done
done
exit "$failed"
