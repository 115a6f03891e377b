#!/usr/bin/env bash
# The format check (tools/format-check.sh) on a repository of its own: the
# lines changed since the commit that brought .clang-format are checked and
# no others, a file added is checked throughout, a file moved only where it
# changed with the move, and --fix formats the changed lines alone.
# Status 77 (skipped) without clang-format-14 or git.
#
#   format_check_test.sh SOURCE_DIR
set -u
source_dir=$1
command -v "${CLANG_FORMAT:-clang-format-14}" > /dev/null 2>&1 || exit 77
command -v git > /dev/null 2>&1 || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

repo="$scratch/repo with blanks"
mkdir -p "$repo/tools" "$repo/core"
cp "$source_dir/tools/format-check.sh" "$repo/tools/"
cd "$repo" || exit 1
git init -q .
git config user.email check@example.org
git config user.name check
git config commit.gpgsign false
# A file from before the format, badly formatted throughout: old_one and
# seven more lines.
old_lines() { for n in two three four five six seven eight; do printf 'int  old_%s( int x ){return x;}\n' $n; done; }
# The file as the main line holds it after the merge, its first line given.
whole_old() { printf '%s\n' "$1"; old_lines; printf 'int  old_nine( int x ){return x;}\n'; }
{ printf 'int  old_one( int x ){return x;}\n'; old_lines; } > core/old.cpp
git add -A && git commit -qm "before the format"
main=$(git symbolic-ref --short HEAD)
# The format comes on a branch of its own, while the main line takes a
# change of the old file that is not formatted; the merge of the branch
# brings the format to the main line.
git checkout -qb format
cp "$source_dir/.clang-format" .
git add -A && git commit -qm "the format"
git checkout -q "$main"
printf 'int  old_nine( int x ){return x;}\n' >> core/old.cpp
git commit -qam "a change of the main line before the format came"
git merge -q --no-ff -m "the format merged" format

# expect pass|fail WHAT-THE-OUTPUT-NAMES [ARGUMENT...]
expect() {
  local want=$1 names=$2
  shift 2
  local out status
  out=$(./tools/format-check.sh "$@" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ "$status" != 0 ]; then
    echo "FAILED ($CASE): expected to pass"
    echo "$out" | head -5
    failed=1
  elif [ "$want" = fail ] && { [ "$status" != 1 ] || ! grep -qF -- "$names" <<< "$out"; }; then
    echo "FAILED ($CASE): expected to fail naming \"$names\" (status $status)"
    echo "$out" | head -5
    failed=1
  fi
}

CASE="nothing changed since the format came to the main line"
expect pass ""
CASE="an old line changed badly, the file's other bad line left alone"
sed -i 's/old_one( int x ){return x;}/old_one( int y ){return y;}/' core/old.cpp
expect fail "core/old.cpp:1:"
CASE="an old line changed and formatted, the other bad line left alone"
whole_old 'int old_one(int y) { return y; }' > core/old.cpp
expect pass ""
CASE="the same, committed"
git commit -qam "one line" && expect pass ""
CASE="a new file, badly formatted on its last line"
printf 'int new_one(int x) { return x; }\nint  new_two(int x) { return x; }\n' > core/new.h
git add core/new.h
expect fail "core/new.h:2:"
CASE="includes out of order in a block of a new file"
printf '#include "b.h"\n#include "a.h"\n' > core/new.h
expect fail "core/new.h:1:"
CASE="a file moved with a formatted change keeps its old lines unchecked"
git rm -qf core/new.h
mkdir -p core/moved
git mv core/old.cpp core/moved/old.cpp
{ whole_old 'int old_one(int y) { return y; }'; printf 'int added(int x) { return x; }\n'; } > core/moved/old.cpp
expect pass ""
CASE="a line added badly to the moved file"
printf 'int  added( int x ){return x;}\n' >> core/moved/old.cpp
expect fail "core/moved/old.cpp:11:"
CASE="--fix formats the changed lines and leaves the old bad line"
expect pass "" --fix
expect pass ""
if ! grep -qxF 'int  old_two( int x ){return x;}' core/moved/old.cpp ||
   ! grep -qxF 'int added(int x) { return x; }' core/moved/old.cpp; then
  echo "FAILED ($CASE): the file reads"
  cat core/moved/old.cpp
  failed=1
fi
CASE="no commit brought .clang-format"
expect_status=$(./tools/format-check.sh 0000000000000000000000000000000000000000 > /dev/null 2>&1; echo $?)
if [ "$expect_status" != 2 ]; then
  echo "FAILED ($CASE): status $expect_status, not 2"
  failed=1
fi
exit "$failed"
