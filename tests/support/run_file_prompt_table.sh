#!/usr/bin/env bash
# The questions that ask for a file, answered from a command file: each is
# given a missing, a refused and a good name, as a command file named on
# the command line and on standard input, each run in a fresh process and
# working directory.  A command file answers a question with one line: the
# line after the name always runs as a command (the run reaches "TIME 7"
# after the question's module is left), and the exit status says what
# failed (3 a file to read, 4 a file to write, 0 nothing).
#   run_file_prompt_table.sh TAVRO_CORE
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A solved model with a grid, and the files the good names of the reading
# questions find.
prelude='AQUI~PERM 10~RETU~REFE~0 0 10~RETU~WELL~GIVE~5 5 10 0.1~RETU~SOLV~WIND -20 -20 20 20~GRID~GRID 4'
# Each question (its lines separated by ~): the lines up to the name ({} on a line of its own is the
# answer line; in a line it stands for the name), the lines after it back
# to the main menu, the kind of file (read or write) and the good name.
questions=(
  'READ~S~{}||read|good.sol'
  'READ~G~{}||read|good.grd'
  'SAVE~S~{}||write|new.sol'
  'SAVE~G~{}||write|new.grd'
  'SAVE~B~{}||write|new.sol'
  'GRID~AWRI~GRID~{}|RETU~RETU|write|heads.asc'
  'GRID~WRIT~{}|RETU|write|heads.grd'
  'GRID~SWRI~GRID~{}|RETU~RETU|write|heads.srf'
  'GRID~SWRI~LAYO~{}|RETU~RETU|write|heads.bln'
  'TRAC~READ~{}|RETU|read|good.sol'
  'TRAC~SREA~{}|RETU|read|good.sol'
  'TRAC~SAVE~{}|RETU|write|new.pth'
  'TRAC~SSAV~{}|RETU|write|new.sec'
  'FIPL~RECO ON~{}|RECO OFF~RETU|write|new.plt'
  'MAP~SAVE~{}|RETU|write|new.map'
  'MAP~READ~{}|RETU|read|good.map'
  'SWIT~INPU {}|RETU|read|good.dat'
  'SWIT~CALL {}|RETU|read|good.dat'
  'SWIT~OUTP {}|OUTP CON~RETU|write|new.out'
  'SWIT~LOG ON {}|LOG OFF~RETU|write|new.log'
  'SWIT~MESS {}|MESS CON~RETU|write|new.msg'
)

failed=0 cases=0
run_case() {  # name, lines (separated by ~), wanted status, way
  local name=$1 lines=$2 want=$3 way=$4 dir="$work/$1.$4"
  mkdir "$dir" "$dir/adir"
  # The files that the good names find, written by a run of their own.
  cp "$work/files/"* "$dir/"
  tr '~' '\n' <<< "$lines" > "$dir/input.cmd"
  if [ "$way" = named ]; then
    (cd "$dir" && "$bin" input.cmd < /dev/null > out.txt 2> err.txt)
  else
    (cd "$dir" && "$bin" < input.cmd > out.txt 2> err.txt)
  fi
  local status=$? fail=0
  cases=$((cases + 1))
  [ "$status" = "$want" ] || { echo "$name ($way): exit status $status, expected $want"; fail=1; }
  grep -qx 'CURRENT TIME IS       7.00000  UNITS' "$dir/out.txt" ||
    { echo "$name ($way): the line after the question did not run to TIME 7"; fail=1; }
  # Standard error names what failed, and only then.
  if [ "$want" = 0 ]; then
    [ -s "$dir/err.txt" ] && { echo "$name ($way): standard error:"; cat "$dir/err.txt"; fail=1; }
  else
    grep -q "^tavro-core: cannot $([ "$want" = 3 ] && echo read || echo write) " "$dir/err.txt" ||
      { echo "$name ($way): standard error does not say what failed:"; cat "$dir/err.txt"; fail=1; }
  fi
  [ -e "$dir/P" ] && { echo "$name ($way): a name ran as a shell command"; fail=1; }
  [ -e "$dir/TIME 7" ] || [ -e "$dir/TIME" ] || [ -e "$dir/STOP" ] && { echo "$name ($way): a command became a file"; fail=1; }
  [ $fail = 0 ] || { echo "--- output of $name ($way):"; tail -30 "$dir/out.txt"; failed=$((failed + 1)); }
}

mkdir "$work/files"
(cd "$work/files" && tr '~' '\n' <<< "$prelude~RETU~SAVE~S~good.sol~SAVE~G~good.grd~MAP~SAVE~good.map~RETU~STOP" |
  "$bin" > /dev/null 2>&1) || { echo "the files of the good names could not be written"; exit 1; }
# INPU leaves the file it switches from: the file it reads runs TIME 7.
printf 'RETU\nTIME 7\n' > "$work/files/good.dat"

for q in "${questions[@]}"; do
  IFS='|' read -r ask back kind good <<< "$q"
  if [ "$kind" = read ]; then
    names=("missing:missing.in:3" "refused::3" "folder:adir:3" "good:$good:0")
  else
    names=("missing:nofolder/new.out:4" "refused:x\$(touch P).out:4" "folder:adir:4" "good:$good:0")
  fi
  for n in "${names[@]}"; do
    IFS=':' read -r label answer want <<< "$n"
    # A name on the question's own line (SWIT) cannot be left out: the
    # line without it is the sub-command's refusal, no file question.
    [ "$label" = refused ] && [ "${ask%~\{\}}" = "$ask" ] && continue
    lines=${ask//\{\}/$answer}
    [ -n "$back" ] && lines="$lines~$back"
    tag=$(tr -c 'A-Za-z0-9\n' '_' <<< "${ask%%\{\}*}")
    tag=${tag%_}
    for way in named input; do
      run_case "${tag}_$label" "$prelude~RETU~$lines~TIME 7~STOP" "$want" "$way"
    done
  done
done
echo "$cases cases, $failed failed"
[ "$failed" = 0 ] && [ "$cases" -gt 0 ]
