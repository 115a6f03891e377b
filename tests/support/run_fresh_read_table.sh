#!/usr/bin/env bash
# Saves a model in one run of tavro-core and reads it back in a fresh one,
# for each case of a table: the CHECK points must give the same output in
# both runs, every digit, after the read and again after one more SOLV in
# each run (the settings of the solve travel with the model too).  The
# table is a text file of blocks, each ended by a line "end":
#   prelude        the commands every model starts with
#   points         a CHECK block (from CHECK to RETU) of points to compare
#   case NAME      the commands of one model; a line "read only" in it
#                  compares the points after the read alone (a family
#                  whose conditions are not linear: a second SOLV starts
#                  from the strengths it finds, which a read gives anew);
#                  the lines after a line "after the solve" run after the
#                  model's SOLV, before the points and SAVE (a setting
#                  changed on a solved model)
# Neither run may write an error line or to standard error, but for the
# warnings of the points after a change that follows the solve, which
# both runs must write alike (the file carries the state of the solution).
set -u
bin=$1
table=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prelude=() points=() block=()
failed=0 cases=0
run_case() {
  local name=$1 dir="$work/$1" fail=0
  mkdir "$dir"
  cases=$((cases + 1))
  {
    printf '%s\n' "${prelude[@]}" "${block[@]}" SOLV "${after[@]}" "${points[@]}" SAVE s model.sol
    [ "$again" = 1 ] && printf '%s\n' SOLV "${points[@]}"
    echo STOP
  } > "$dir/first.cmd"
  {
    printf '%s\n' READ s model.sol "${points[@]}"
    [ "$again" = 1 ] && printf '%s\n' SOLV "${points[@]}"
    echo STOP
  } > "$dir/second.cmd"
  local run
  for run in first second; do
    (cd "$dir" && "$bin" < $run.cmd > $run.txt 2> $run.err) || { echo "$name: $run run: exit status $?"; fail=1; }
    [ -s "$dir/$run.err" ] && { echo "$name: $run run: standard error:"; cat "$dir/$run.err"; fail=1; }
    sed -n '/^CHECK$/,/^RETU$/p' "$dir/$run.txt" > "$dir/$run.points"
    # The warnings of a model changed since its solve stand in the points.
    local outside
    outside=$(sed '/^CHECK$/,/^RETU$/d' "$dir/$run.txt" | grep -n '+++')
    [ ${#after[@]} -gt 0 ] || outside=$(grep -n '+++' "$dir/$run.txt")
    [ -n "$outside" ] && { echo "$outside"; echo "$name: error lines in the $run run"; fail=1; }
  done
  grep -qx 'SOLUTION FILE HAS BEEN WRITTEN' "$dir/first.txt" || { echo "$name: the model was not saved"; fail=1; }
  grep -qx 'SOLUTION FILE HAS BEEN READ' "$dir/second.txt" || { echo "$name: the model was not read"; fail=1; }
  local blocks=$(grep -cx CHECK "$dir/second.points")
  [ "$blocks" = $((1 + again)) ] || { echo "$name: $blocks CHECK blocks after the read"; fail=1; }
  # The points hold values (a head line per HEAD point).
  [ "$(grep -cE '^ +[0-9]+ +-?[0-9]\.[0-9]{5}E' "$dir/second.points")" -gt 0 ] ||
    { echo "$name: no values at the points"; fail=1; }
  if ! diff -u "$dir/first.points" "$dir/second.points"; then
    echo "$name: the model read into a fresh run gives other values"
    fail=1
  fi
  [ $fail = 0 ] || failed=$((failed + 1))
}

mode= name=
while IFS= read -r line || [ -n "$line" ]; do
  case "$mode" in
    '')
      case "$line" in
        prelude) mode=prelude ;;
        points) mode=points ;;
        case\ *) mode=case; name=${line#case }; block=(); after=(); part=block; again=1 ;;
        '' | '#'*) ;;
        *) echo "table: unexpected line \"$line\"" >&2; exit 1 ;;
      esac ;;
    prelude) [ "$line" = end ] && mode= || prelude+=("$line") ;;
    points) [ "$line" = end ] && mode= || points+=("$line") ;;
    case)
      if [ "$line" = end ]; then
        run_case "$name"; mode=
      elif [ "$line" = "read only" ]; then
        again=0
      elif [ "$line" = "after the solve" ]; then
        part=after
      elif [ "$part" = after ]; then
        after+=("$line")
      else
        block+=("$line")
      fi ;;
  esac
done < "$table"
[ -z "$mode" ] || { echo "table: block without end" >&2; exit 1; }
[ "$cases" -gt 0 ] || { echo "table: no case" >&2; exit 1; }
echo "$cases cases, $failed failed"
[ "$failed" = 0 ]
