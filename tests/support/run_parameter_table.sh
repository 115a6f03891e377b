#!/usr/bin/env bash
# Runs a table of command-file cases through tavro-core, each case in a
# fresh process and working directory.  The table is a text file of blocks,
# each ended by a line "end":
#   prelude        the commands every case starts with
#   epilogue       the commands every case ends with
#   case NAME      one case: its lines "want TEXT" (the output must hold
#                  TEXT as a whole line), then its commands
# Every case must end with status 0, write nothing to standard error,
# reach the epilogue's last command, hold each wanted line and print no
# number that is not one ("NaN", "Inf").
set -u
bin=$1
table=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prelude=() epilogue=() names=() block=() wants=()
failed=0 cases=0
run_case() {
  local name=$1 dir="$work/$1"
  mkdir "$dir"
  printf '%s\n' "${prelude[@]}" "${block[@]}" "${epilogue[@]}" > "$dir/input.cmd"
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
  [ $fail = 0 ] || { echo "--- output of $name:"; tail -40 "$dir/out.txt"; failed=$((failed + 1)); }
}

mode= name=
while IFS= read -r line || [ -n "$line" ]; do
  case "$mode" in
    '')
      case "$line" in
        prelude) mode=prelude ;;
        epilogue) mode=epilogue ;;
        case\ *) mode=case; name=${line#case }; block=(); wants=() ;;
        '' | '#'*) ;;
        *) echo "table: unexpected line \"$line\"" >&2; exit 1 ;;
      esac ;;
    prelude) [ "$line" = end ] && mode= || prelude+=("$line") ;;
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
