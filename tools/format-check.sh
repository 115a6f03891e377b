#!/usr/bin/env bash
# The format check: the lines of the C++ sources that changed since the
# commit that brought .clang-format must be as clang-format-14 writes them
# in the style of .clang-format.  Lines that no one changed since stay as
# they are, so that the check never fails on code that no one touched; a
# file added since is changed throughout, and a file moved keeps the lines
# it was moved with.  The working tree is compared with that commit, so
# that the check runs the same on a clean clone and on a checkout with
# work in progress (files not yet added to git are not seen).
#
#   tools/format-check.sh [--fix] [BASE]
#
# --fix formats those lines in place instead of checking them.  BASE is the
# commit to compare with (default: the commit that brought .clang-format to
# the first-parent line of HEAD).
# Exit status: 0 when every changed line is formatted, 1 when some are not
# (each named with the change clang-format wants), 2 when the check cannot
# run.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
fix=0
if [ "${1:-}" = --fix ]; then
  fix=1
  shift
fi
if ! command -v "$format" > /dev/null 2>&1; then
  echo "format-check.sh: $format is not installed (tools/install-deps.sh test installs it)" >&2
  exit 2
fi
if ! git rev-parse --verify -q HEAD > /dev/null; then
  echo "format-check.sh: not a git checkout, nothing to compare with" >&2
  exit 2
fi
# The commit on the first-parent line of HEAD that brought .clang-format:
# on a main line that merges branches, the merge that brought it, so that
# what the main line held before that merge counts as unchanged.
base=${1:-$(git log --first-parent --diff-merges=first-parent --no-patch --format=%H --diff-filter=A -- .clang-format | tail -1)}
if [ -z "$base" ] || ! git rev-parse --verify -q "$base^{commit}" > /dev/null; then
  echo "format-check.sh: no commit to compare with (the history lacks the one that brought .clang-format)" >&2
  exit 2
fi

# Each changed file with the ranges of its lines that the diff adds or
# changes ("FILE FIRST LAST" lines; renames followed, so that a moved file
# has only the lines changed with the move).
ranges=$(git diff -M -U0 --no-color --no-ext-diff --diff-filter=AMR "$base" -- '*.cpp' '*.h' '*.hpp' |
  awk '/^\+\+\+ / { file = substr($0, 7); next }
       /^@@ / {
         split($3, added, ",")
         first = substr(added[1], 2) + 0
         count = (2 in added) ? added[2] + 0 : 1
         if (count > 0 && file != "") print file, first, first + count - 1
       }')

failed=0
files=0
current=
args=()
run() {
  [ -n "$current" ] || return 0
  files=$((files + 1))
  if [ "$fix" = 1 ]; then
    "$format" -i "${args[@]}" "$current"
  elif ! "$format" --dry-run --Werror "${args[@]}" "$current"; then
    failed=1
  fi
}
while read -r file first last; do
  [ -n "$file" ] || continue
  if [ "$file" != "$current" ]; then
    run
    current=$file
    args=()
  fi
  args+=("--lines=$first:$last")
done <<< "$ranges"
run

since=$(git rev-parse --short "$base")
if [ "$fix" = 1 ]; then
  echo "format-check.sh: the changed lines of $files files since $since formatted"
elif [ "$failed" = 1 ]; then
  echo "format-check.sh: changed lines above are not as $format writes them (.clang-format);" \
    "tools/format-check.sh --fix formats the changed lines of $files files since $since" >&2
else
  echo "format-check.sh: the changed lines of $files files since $since are formatted"
fi
exit "$failed"
