#!/usr/bin/env bash
# The questions a command file meets besides the file names (those are
# run_file_prompt_table.sh's): the yes/no questions (a file to replace, a
# reset, many contour levels), the questions that ask again at a terminal
# (an accuracy, SAVE's and READ's choice, contour levels, a window, a
# RETURN a module refuses) and the lines that continue an element.  Each is
# given a missing answer (the file's next line is the command after the
# question, as a file that did not foresee it has it), a refused one and a
# good one, as a command file named on the command line, on standard input,
# and in a folder the run cannot write (as the user "nobody", where one can
# run the program), each run in a fresh process and working directory.  A
# command file answers a question with its own line only: the lines after
# the answer always run as they were written (the run reaches "TIME 7"
# after the question's module is left), the file a question would replace
# is kept unless it was answered YES, and the exit status says what
# failed (4 a file to write, 0 nothing).
#   run_question_table.sh TAVRO_CORE
set -u
bin=$1
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# A solved model with a grid (heads 10 to 10.0256 over the window).
prelude='AQUI~PERM 10~RETU~REFE~0 0 10~RETU~WELL~GIVE~5 5 10 0.1~RETU~SOLV~WIND -20 -20 20 20~GRID~GRID 4'
# Each question (lines separated by ~): the lines that ask it; the refused
# answer and the good one ("-" where the question has none: it takes no
# further line); the lines after the answer, back to the main menu; the
# file the question would replace or the good answer writes ("-" for none;
# TSOL saves each step in "dflttmfn.__<step>"); the status with a missing,
# a refused and a good answer in a folder the run may write.
questions=(
  'SAVE~S~exists.sol|NO|YES||exists.sol|4 0 0'
  'GRID~AWRI~GRID~exists.asc|NO|YES|RETU~RETU|exists.asc|4 0 0'
  'SWIT~LOG ON exists.txt|NO|YES|LOG OFF~RETU|exists.txt|4 0 0'
  'SWIT~OUTP exists.txt|NO|YES|OUTP CON~RETU|exists.txt|4 0 0'
  'SWIT~OUTP ECHO ON exists.txt|N|Y|OUTP ECHO OFF~RETU|exists.txt|4 0 0'
  'RESE|NO|YES||-|0 0 0'
  'WELL~RESE|no|yes|RETU|-|0 0 0'
  'PLOT~10 0.0001|NO|YES||-|0 0 0'
  'ITER|0.05 x|0.01||-|0 0 0'
  'REIT|-0.05.1|0.01 3||-|0 0 0'
  'ZSOL|0.05 x|0||-|0 0 0'
  'TSTE 1~NSTE 2~TSOL|0.05 x|0.01~0.01||dflttmfn.__1|0 0 0'
  'SAVE|5|S~new.sol||new.sol|0 0 0'
  'READ|5|S~good.sol||-|0 0 0'
  'PLOT|1 x|D||-|0 0 0'
  'WIND 0 0 0 10|-|-||-|0 - -'
  'SUPE~ON~RETU|-|-||-|0 - -'
  'SUPE~XBOX 2~RETU~SUPE~XBOX 11~RETU|-|-||-|0 - -'
  'TRAC~SET~MINS 1000~RETU|-|-|RETU|-|0 - -'
  'WELL~TWEL~3 3|1 x|0.5 0.1 0 0.1|RETU|-|0 0 0'
  'DOUB~ELEM~1 1|1 x|2 2|RETU|-|0 0 0'
)

# A user other than the folder's owner, for the folder the run cannot write.
as_user=()
if [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null &&
  setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$bin" 2> /dev/null; then
  as_user=(env -u TMPDIR setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
ways=(named input)
[ ${#as_user[@]} -gt 0 ] && ways+=(readonly)

failed=0 cases=0
run_case() {  # name, lines (separated by ~), wanted status, way, file kept ("-" none)
  local name=$1 lines=$2 want=$3 way=$4 kept=$5 dir="$work/$1.$4"
  mkdir "$dir"
  cp "$work/files/"* "$dir/"
  tr '~' '\n' <<< "$lines" > "$dir/input.cmd"
  case $way in
    named) (cd "$dir" && "$bin" input.cmd < /dev/null > out.txt 2> err.txt) ;;
    input) (cd "$dir" && "$bin" < input.cmd > out.txt 2> err.txt) ;;
    readonly)
      mkdir "$dir/ro"
      mv "$dir/input.cmd" "$dir/"*.sol "$dir/"*.asc "$dir/"*.txt "$dir/ro/" 2> /dev/null
      chmod a+r "$dir/ro/"*
      chmod 555 "$dir/ro"
      (cd "$dir/ro" && "${as_user[@]}" "$bin" < input.cmd > ../out.txt 2> ../err.txt)
      ;;
  esac
  local status=$? fail=0 place=$dir
  [ "$way" = readonly ] && place=$dir/ro
  cases=$((cases + 1))
  [ "$status" = "$want" ] || { echo "$name ($way): exit status $status, expected $want"; fail=1; }
  grep -qx 'CURRENT TIME IS       7.00000  UNITS' "$dir/out.txt" ||
    { echo "$name ($way): the lines after the question did not run to TIME 7"; fail=1; }
  # Standard error names what failed, and only then (the note of a folder
  # that cannot be written aside).
  local errors
  errors=$(grep -v '^tavro-core: files cannot be made in the working folder' "$dir/err.txt")
  if [ "$want" = 0 ]; then
    [ -n "$errors" ] && { echo "$name ($way): standard error: $errors"; fail=1; }
  else
    grep -q "^tavro-core: cannot write " <<< "$errors" ||
      { echo "$name ($way): standard error does not say what failed: $errors"; fail=1; }
  fi
  if [ "$kept" != - ] && [ -f "$work/files/$kept" ]; then
    cmp -s "$work/files/$kept" "$place/$kept" || { echo "$name ($way): $kept was replaced"; fail=1; }
  fi
  for f in TIME TIME\ 7 STOP RETU NO YES; do
    [ -e "$place/$f" ] && { echo "$name ($way): a line became the file $f"; fail=1; }
  done
  [ $fail = 0 ] || { echo "--- output of $name ($way):"; tail -30 "$dir/out.txt"; failed=$((failed + 1)); }
}

mkdir "$work/files"
(cd "$work/files" && tr '~' '\n' <<< "$prelude~RETU~SAVE~S~good.sol~STOP" | "$bin" > /dev/null 2>&1) ||
  { echo "the solution file of the good READ could not be written"; exit 1; }
echo 'an earlier solution' > "$work/files/exists.sol"
echo 'an earlier grid' > "$work/files/exists.asc"
echo 'an earlier text' > "$work/files/exists.txt"

for q in "${questions[@]}"; do
  IFS='|' read -r ask refused good back kept statuses <<< "$q"
  read -r want_missing want_refused want_good <<< "$statuses"
  tag=$(tr -c 'A-Za-z0-9\n' '_' <<< "$ask")
  for answer_kind in missing refused good; do
    case $answer_kind in
      missing) answer='' want=$want_missing ;;
      refused) answer=$refused want=$want_refused ;;
      good) answer=$good want=$want_good ;;
    esac
    [ "$answer" = - ] && continue
    lines="$prelude~RETU~$ask"
    [ -n "$answer" ] && lines="$lines~$answer"
    [ -n "$back" ] && lines="$lines~$back"
    for way in "${ways[@]}"; do
      w=$want
      # Where nothing can be made, an answer that lets a file be written
      # fails the write.
      [ "$way" = readonly ] && [ "$answer_kind" = good ] && [ "$kept" != - ] && w=4
      keep=$kept
      [ "$answer_kind" = good ] && [ "$way" != readonly ] && keep=-
      run_case "${tag}_$answer_kind" "$lines~TIME 7~STOP" "$w" "$way" "$keep"
    done
  done
done
echo "$cases cases, $failed failed"
[ "$failed" = 0 ] && [ "$cases" -gt 0 ]
