#!/usr/bin/env bash
# Runs a table of command-file cases through tavro-core, each case in a
# fresh process and working directory.  The table is a text file of blocks,
# each ended by a line "end":
#   prelude        the commands every case starts with
#   state          (optional) commands run after each case, before the
#                  epilogue, that show the model's state; its first line
#                  is a comment that marks where the state's output
#                  begins
#   epilogue       the commands every case ends with
#   case NAME      one case: its lines "want TEXT" (the output must hold
#                  TEXT as a whole line), then its commands
# Every case must end with status 0, write nothing to standard error,
# reach the epilogue's last command, hold each wanted line and print no
# number that is not one ("NaN", "Inf").  With a state block, the output
# from its first line on must be that of a run of the prelude, the state
# and the epilogue alone: a case that only refuses what it enters leaves
# the model as it was.
set -u
bin=$1
table=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prelude=() state=() epilogue=() names=() block=() wants=()
failed=0 cases=0
# The output of a run from the state block's first line on (its echo, the
# last one in the output).
state_output() {
  awk -v mark="${state[0]}" '$0 == mark { n = NR } { line[NR] = $0 } END { if (n) for (i = n; i <= NR; ++i) print line[i] }' "$1"
}
run_case() {
  local name=$1 dir="$work/$1"
  mkdir "$dir"
  printf '%s\n' "${prelude[@]}" "${block[@]}" "${state[@]}" "${epilogue[@]}" > "$dir/input.cmd"
  (cd "$dir" && "$bin" < input.cmd > out.txt 2> err.txt)
  local status=$? fail=0
  cases=$((cases + 1))
  [ "$status" = 0 ] || { echo "$name: exit status $status"; fail=1; }
  [ -s "$dir/err.txt" ] && { echo "$name: standard error:"; cat "$dir/err.txt"; fail=1; }
  grep -qxF -- "${epilogue[${#epilogue[@]}-1]}" "$dir/out.txt" ||
    { echo "$name: the run did not reach its last command"; fail=1; }
  local want
  for want in "${wants[@]}"; do
    grep -qxF -- "$want" "$dir/out.txt" || { echo "$name: no line \"$want\""; fail=1; }
  done
  if grep -nwE 'NaN|Inf' "$dir/out.txt" | head -5 | grep .; then
    echo "$name: numbers that are not numbers (above)"
    fail=1
  fi
  if [ ${#state[@]} -gt 0 ]; then
    state_output "$dir/out.txt" > "$dir/state.txt"
    if ! diff -u "$work/baseline/state.txt" "$dir/state.txt" > "$dir/state.diff"; then
      echo "$name: the model's state differs from that of the run without the case:"
      head -20 "$dir/state.diff"
      fail=1
    fi
  fi
  [ $fail = 0 ] || { echo "--- output of $name:"; tail -40 "$dir/out.txt"; failed=$((failed + 1)); }
}

mode= name=
while IFS= read -r line || [ -n "$line" ]; do
  case "$mode" in
    '')
      case "$line" in
        prelude) mode=prelude ;;
        state) mode=state ;;
        epilogue) mode=epilogue ;;
        case\ *)
          mode=case; name=${line#case }; block=(); wants=()
          if [ ${#state[@]} -gt 0 ] && [ ! -d "$work/baseline" ]; then
            # The state of the model without any case.
            mkdir "$work/baseline"
            printf '%s\n' "${prelude[@]}" "${state[@]}" "${epilogue[@]}" > "$work/baseline/input.cmd"
            (cd "$work/baseline" && "$bin" < input.cmd > out.txt 2> err.txt) ||
              { echo "the run without a case failed" >&2; exit 1; }
            state_output "$work/baseline/out.txt" > "$work/baseline/state.txt"
            [ -s "$work/baseline/state.txt" ] || { echo "table: the state's first line is not in the output" >&2; exit 1; }
          fi ;;
        '' | '#'*) ;;
        *) echo "table: unexpected line \"$line\"" >&2; exit 1 ;;
      esac ;;
    prelude) [ "$line" = end ] && mode= || prelude+=("$line") ;;
    state) [ "$line" = end ] && mode= || state+=("$line") ;;
    epilogue) [ "$line" = end ] && mode= || epilogue+=("$line") ;;
    case)
      if [ "$line" = end ]; then
        run_case "$name"; mode=
      elif [ "${line#want }" != "$line" ]; then
        wants+=("${line#want }")
      else
        block+=("$line")
      fi ;;
  esac
done < "$table"
[ -z "$mode" ] || { echo "table: block without end" >&2; exit 1; }
[ "$cases" -gt 0 ] || { echo "table: no case" >&2; exit 1; }
echo "$cases cases, $failed failed"
[ "$failed" = 0 ]
