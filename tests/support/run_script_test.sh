#!/usr/bin/env bash
# Runs one script test: tavro-core reads NAME.cmd on standard input in a
# fresh working directory and its output must equal NAME.expected.
#
# Optional companions of NAME.cmd:
#   NAME.files/     files copied into the working directory first
#   NAME.args       extra command-line arguments (command files and the like)
#   NAME.status     the expected exit status (default 0)
#   NAME.after      a bash script run in the working directory afterwards;
#                   it fails the test by exiting non-zero
#   NAME.fsize      a limit on the size of every file the run writes, in
#                   blocks of 1024 bytes (a full disk): a write past it fails
#   NAME.before     a bash script run in the working directory first, with
#                   NAME.cmd as its argument (inputs too large to keep in the
#                   tree, entries the tree cannot hold, or an earlier run of
#                   the program whose files the test's run reads as a fresh
#                   process); when it writes the file ".stdin" there, the run
#                   reads that in place of NAME.cmd; when it exits with
#                   status 77 (what the test needs cannot be made here, a
#                   device node without the right to make one) the test is
#                   skipped
# NAME.before and NAME.after find the program in $TAVRO_CORE.
set -u
bin=$1
script=$2
base=${script%.cmd}
export TAVRO_CORE=$bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -d "$base.files" ] && cp -r "$base.files/." "$work/"
args=()
[ -f "$base.args" ] && read -r -a args < "$base.args"
expected_status=0
[ -f "$base.status" ] && expected_status=$(cat "$base.status")

input=$script
if [ -f "$base.before" ]; then
  (cd "$work" && bash "$base.before" "$script")
  before=$?
  [ $before = 77 ] && { echo "skipped: $base.before cannot prepare the test here"; exit 77; }
  [ $before = 0 ] || { echo "before-script $base.before failed" >&2; exit 1; }
  [ -f "$work/.stdin" ] && input=$work/.stdin
fi

if [ -f "$base.fsize" ]; then
  # The signal of a write past the limit keeps its default disposition
  # (ending the process): the program ignores it itself, so that the write
  # fails with an error that it reports.  The transcript passes through a
  # pipe: the limit is the disk's, not the terminal's.
  fsize=$(cat "$base.fsize")
  (cd "$work" && trap - XFSZ && ulimit -f "$fsize" && "$bin" "${args[@]}" < "$input" 2> "$work/.stderr") |
    cat > "$work/.stdout"
  status=${PIPESTATUS[0]}
else
  (cd "$work" && "$bin" "${args[@]}" < "$input" > "$work/.stdout" 2> "$work/.stderr")
  status=$?
fi
fail=0
if ! diff -u "$base.expected" "$work/.stdout"; then
  echo "output differs from $base.expected" >&2
  fail=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status" >&2
  fail=1
fi
if [ -s "$work/.stderr" ]; then
  echo "--- standard error:" >&2
  cat "$work/.stderr" >&2
fi
if [ -f "$base.after" ]; then
  (cd "$work" && bash "$base.after") || { echo "after-check $base.after failed" >&2; fail=1; }
fi
exit $fail
