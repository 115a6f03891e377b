#!/usr/bin/env bash
# Checks what a target's include directories reach: each header named
# after --found must be found (with every header it includes), each named
# after --not-found must not be found.  With --sources, no file under the
# folders named after it includes a header of the core by any spelling
# ("core/...", or a relative path that reaches the core) or a private
# header of the bridge ("bridge/to_...").
#
#   include_probe.sh COMPILER 'DIR;DIR;...' [--found H...] [--not-found H...] [--sources DIR...]
#
# Each header is the one line of a file run through the preprocessor in the
# target's context.  A header that is not found must fail for that reason
# (the compiler names it), not for another.
set -u
compiler=$1
dirs=$2
shift 2
flags=()
IFS=';' read -r -a list <<< "$dirs"
for d in "${list[@]}"; do [ -n "$d" ] && flags+=("-I$d"); done

# The project the probe belongs to (tests/layers/ beneath it).
project=$(realpath -m "$(dirname "$0")/../..")
failed=0
mode=
for arg in "$@"; do
  case "$arg" in
    --found | --not-found | --sources) mode=$arg; continue ;;
  esac
  case "$mode" in
    --found)
      if ! out=$(printf '#include "%s"\n' "$arg" | "$compiler" -std=c++20 -E -x c++ "${flags[@]}" - -o /dev/null 2>&1); then
        echo "FAILED: \"$arg\" is not found, or includes what is not found, in this context:"
        echo "$out" | head -5
        failed=1
      fi
      ;;
    --not-found)
      if out=$(printf '#include "%s"\n' "$arg" | "$compiler" -std=c++20 -E -x c++ "${flags[@]}" - -o /dev/null 2>&1); then
        echo "FAILED: \"$arg\" is found in this context: it lies in a layer above"
        failed=1
      elif ! grep -qE "$(sed 's/[.]/[.]/g' <<< "$arg")'?(: No such file or directory| file not found)" <<< "$out"; then
        echo "FAILED: \"$arg\" fails for another reason than not being found:"
        echo "$out" | head -5
        failed=1
      fi
      ;;
    --sources)
      while IFS= read -r line; do
        echo "FAILED: $line"
        failed=1
      done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(core/|bridge/to_)' "$arg" --include='*.cpp' --include='*.h' --include='*.hpp')
      # A relative path is judged by the file it reaches beside the
      # including file: one in the core or among the bridge's private files.
      while IFS=: read -r file line name; do
        reached=$(realpath -m "$(dirname "$file")/$name")
        [ -f "$reached" ] || continue
        case "$reached" in
          "$project"/bridge/to_core/include/* | "$project"/bridge/to_front_end/include/*) ;;
          "$project"/core/* | "$project"/bridge/to_*)
            echo "FAILED: $file:$line: \"$name\" reaches $reached"
            failed=1
            ;;
        esac
      done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[.][.]?/' "$arg" --include='*.cpp' --include='*.h' --include='*.hpp' |
               sed -E 's/^([^:]+):([0-9]+):.*"([^"]+)".*/\1:\2:\3/')
      ;;
    *) echo "usage: include_probe.sh COMPILER DIRS [--found H...] [--not-found H...] [--sources DIR...]"; exit 2 ;;
  esac
done
exit "$failed"
