#!/usr/bin/env bash
# Runs the desktop program under a virtual display in scratch folders:
#   1. no settings.json: the defaults; "Initaem.dat" stops the program: 0;
#   2. settings.json with keys: they are echoed, the basemap of "basemap
#      file" is loaded on the first frame; status 0;
#   3. settings.json that is not JSON: the parser's report; status 1;
#   4. "hidden" without "play events file": its error; status 1;
#   5. values outside their ranges (a display scale of 0.01, a window of
#      100000 x 100000; hidden, playing an idle session): a note for each,
#      and the program runs on the defaults; status 0;
#   6. a file-size limit of 256 KiB with its signal at the default
#      disposition: the grid file that "Initaem.dat" writes runs past it;
#      the failed write is reported on the error channel (a file) and the
#      file runs on to its stop: status 0;
#   7. the example model (CONSOLE_PROGRAM and EXAMPLE given) as
#      "Initaem.dat", followed by a pathline, CHECK HEAD at three points and
#      stop: the heads equal those of the console program run on the same
#      file, and the run leaves none of its scratch files (the default grid
#      file, TRACE's grid, the console's files), neither in its folder nor
#      in $TMPDIR;
#   8. a run with its log and output channel on files, a plot recording
#      open, waiting for the user, ended by SIGUSR1 (a signal the window
#      layer leaves to the program): the status is the signal's, the log
#      and the output file stand with what the run wrote, and neither the
#      recording nor a scratch file is left;
#   9. no grid made and the model changed by "Initaem.dat": the error
#      channel (a file) holds no warning of a grid of the model before the
#      change (the core's start-up grid is no grid of the user's), as in
#      the console program;
#  10. no display (DISPLAY unset, no virtual display): the reason on
#      standard error, status 1, no note of a settings.json it never read;
#      --help: the usage, status 0, without a display; another argument:
#      status 2;
#  11. a desktop of 1,024 x 768 and no settings.json: no note (the default
#      size is cut to the desktop without blaming a file).
set -u
xvfb=$1
program=$2
console_program=${3:-}
example=${4:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
export SDL_AUDIODRIVER=dummy

run() {  # run <case> <expected status> <expected text>...
  local name=$1 want=$2
  shift 2
  local out status
  out=$(cd "$scratch/$name" && timeout 300 "$xvfb" -a -s "-screen 0 1280x800x24" "$program" 2>&1)
  status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: status $status, expected $want"; echo "$out"; failed=1; return
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<< "$out"; then
      echo "FAIL $name: missing: $text"; echo "$out"; failed=1; return
    fi
  done
  echo "ok $name"
}

mkdir -p "$scratch"/{defaults,keys,broken,hidden,ranges}
for d in defaults keys broken hidden ranges; do printf 'stop\n' > "$scratch/$d/Initaem.dat"; done
printf '{"initial app position": {"x": 10.5, "y": 20}, "initial app size": {"width": 640.4, "height": 480},\n "testing": true, "font": "ProggyClean", "automatically grid after solve": false,\n "basemap file": "map.png"}\n' \
  > "$scratch/keys/settings.json"
# A PNG of 2 x 1 pixels (red, blue) with its world file.
printf '\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82' \
  > "$scratch/keys/map.png"
printf '10\n0\n0\n-10\n5\n5\n' > "$scratch/keys/map.pgw"
printf '{"testing": true,, }\n' > "$scratch/broken/settings.json"
printf '{"hidden": true}\n' > "$scratch/hidden/settings.json"
printf '{"display scale": 0.01, "initial app size": {"width": 100000, "height": 100000},\n "hidden": true, "play events file": "idle.events"}\n' \
  > "$scratch/ranges/settings.json"
printf '# Recorded SDL events:\n0\n#\n0 1024 0 2 0 0 100 100 0 0 #motion (released)\n' > "$scratch/ranges/idle.events"

run defaults 0 "Reading 'settings.json' file ..." "File 'settings.json' not found, using default settings."
run keys 0 "  ... initial app position: 11, 20" "  ... initial app size: 640, 480" "  ... testing: true" \
  "  ... use ProggyClean : true" "  ... automatically grid after solve: false" "  ... basemap file: map.png"
run broken 1 "Error reading 'settings.json' file, error below:" "parse error"
run hidden 1 'Error: cannot specify "hidden" without also specifying "play events file" in '"'"'settings.json'"'"'.'
run ranges 0 'Note: "display scale" 0.01 in '"'"'settings.json'"'"' is outside 0.5 to 4' \
  'Note: "initial app size" 100000, 100000 in '"'"'settings.json'"'"' is outside 320, 240 to 1280, 800 (the desktop); 1130, 625 is used instead.'
mkdir -p "$scratch/limit"
printf '%s\n' SWIT 'ERRO errors.txt' RETU GIVE 'UNIF 0.5 0' RETU REFE '-2000 0 25' RETU SOLV \
  'WIND -100 -100 100 100' GRID HEAD 'GRID 200' GRID AWRI GRID heads.asc RETU RETU FOO stop > "$scratch/limit/Initaem.dat"
(trap - XFSZ && ulimit -f 256 && run limit 0 && exit $failed) || failed=1
if ! grep -q '^+++ERROR IN WRITING FILE: heads.asc  *+++$' "$scratch/limit/errors.txt" ||
  ! grep -q '^+++ILLEGAL COMMAND IN MAIN+++$' "$scratch/limit/errors.txt"; then
  echo "FAIL limit: errors.txt: $(cat "$scratch/limit/errors.txt" 2>&1)"; failed=1
fi
# 9.: the first frame after "Initaem.dat" does not contour the start-up grid.
mkdir -p "$scratch/startup_grid"
printf '%s\n' SWIT 'ERRO errors.txt' RETU AQUI 'PERM 20' RETU WELL GIVE '40 20 500 0.2 [W1]' RETU stop \
  > "$scratch/startup_grid/Initaem.dat"
run startup_grid 0
if [ ! -f "$scratch/startup_grid/errors.txt" ] || grep -q 'THE MODEL CHANGED AFTER THIS GRID' "$scratch/startup_grid/errors.txt"; then
  echo "FAIL startup_grid: errors.txt: $(cat "$scratch/startup_grid/errors.txt" 2>&1)"; failed=1
fi
if [ -n "$console_program" ] && [ -n "$example" ]; then
  mkdir -p "$scratch"/{example,example_console}
  # The checks go to a file through the output channel: the desktop
  # program shows its console in the window only.
  { grep -v -i -x 'stop' "$example"
    printf 'TRAC\nCURS OFF\nSTAR\n100 -300 TRAC 5\nCONT\nRETU\n'
    printf 'SWIT\nOUTP checks.txt\nRETU\nCHECK\nHEAD 100 -300\nHEAD 800 -300\nHEAD -400 600\nRETU\nstop\n'
  } > "$scratch/example/Initaem.dat"
  cp "$scratch/example/Initaem.dat" "$scratch/example_console/"
  (cd "$scratch/example_console" && "$console_program" < /dev/null > transcript.txt)
  heads=$(grep -E '^  1 ' "$scratch/example_console/checks.txt")
  if [ "$(wc -l <<< "$heads")" != 3 ] || grep -q ' 0.00000E+00$' <<< "$heads"; then
    echo "FAIL example: the console program's heads: $heads"; failed=1
  else
    mkdir "$scratch/example_tmp"
    (export TMPDIR=$scratch/example_tmp && run example 0 && exit $failed) || failed=1
    got=$(grep -E '^  1 ' "$scratch/example/checks.txt" 2>/dev/null)
    if [ "$got" != "$heads" ]; then
      echo "FAIL example: heads $got, expected $heads"; failed=1
    else
      echo "ok example heads"
    fi
    left=$(cd "$scratch/example" && ls -A | grep -e '^tvdflt\.ra' -e '^TVDFLT\.GRD' -e '^CONtmp' -e '\.......$')
    if [ -n "$left" ] || [ -n "$(ls -A "$scratch/example_tmp")" ]; then
      echo "FAIL example: scratch files left: $left $(ls -A "$scratch/example_tmp")"; failed=1
    else
      echo "ok example scratch files"
    fi
  fi
fi
mkdir -p "$scratch/signal/tmp"
printf '%s\n' SWIT 'LOG ON run.log' 'OUTP out.txt' RETU FIPL 'RECO ON' plot.rec RETU 'TIME 3' \
  '* The run waits here.' > "$scratch/signal/Initaem.dat"
# The program's scratch folder goes to tmp/; the virtual display keeps its
# own files where it always does, so that what tmp/ holds is the program's.
(cd "$scratch/signal" && exec "$xvfb" -a -s "-screen 0 1280x800x24" env TMPDIR="$PWD/tmp" "$program" > program.out 2>&1) &
launcher=$!
# The log takes every line before the last; the program then waits.
for _ in $(seq 1 1200); do
  grep -q -x '\* The run waits here\.' "$scratch"/signal/run.log 2> /dev/null && break
  sleep 0.1
done
program_pid=$(pgrep -P "$launcher" -x "$(basename "$program")" | head -1)
if [ -z "$program_pid" ] || ! grep -q -x '\* The run waits here\.' "$scratch"/signal/run.log 2> /dev/null; then
  echo "FAIL signal: the run did not reach its last line"; failed=1
  [ -n "$program_pid" ] && kill "$program_pid"
  wait $launcher
else
  kill -USR1 "$program_pid"
  wait $launcher
  status=$?
  left=$(cd "$scratch/signal" && ls -A | grep -v -x -e Initaem.dat -e program.out -e tmp -e run.log -e out.txt)
  if [ "$status" != 138 ] || ! grep -q -x 'TIME 3' "$scratch/signal/run.log" ||
    ! grep -q -x 'CURRENT TIME IS       3.00000  UNITS' "$scratch/signal/out.txt" || [ -n "$left" ] ||
    [ -n "$(ls -A "$scratch/signal/tmp")" ]; then
    echo "FAIL signal: status $status; left: $left $(ls -A "$scratch/signal/tmp")"; cat "$scratch/signal/program.out"
    failed=1
  else
    echo "ok signal"
  fi
fi
# 10.: without a display, and the usage.
mkdir -p "$scratch/nodisplay"
out=$(cd "$scratch/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 120 "$program" 2>&1)
status=$?
if [ "$status" != 1 ] || ! grep -q '^tavro: cannot open the window: there is no display to show it on' <<< "$out" ||
  grep -q 'Note:' <<< "$out"; then
  echo "FAIL nodisplay: status $status"; echo "$out"; failed=1
else
  echo "ok nodisplay"
fi
out=$(cd "$scratch/nodisplay" && env -u DISPLAY timeout 60 "$program" --help 2>&1)
status=$?
if [ "$status" != 0 ] || ! grep -q '^Usage: tavro \[--help\]$' <<< "$out" || grep -q 'settings.json. file' <<< "$out"; then
  echo "FAIL help: status $status"; echo "$out"; failed=1
else
  echo "ok help"
fi
out=$(cd "$scratch/nodisplay" && env -u DISPLAY timeout 60 "$program" model.dat 2>&1)
status=$?
if [ "$status" != 2 ] || ! grep -q '^tavro: unknown option model.dat$' <<< "$out"; then
  echo "FAIL option: status $status"; echo "$out"; failed=1
else
  echo "ok option"
fi
# 11.: a small desktop.
mkdir -p "$scratch/small"
printf 'stop\n' > "$scratch/small/Initaem.dat"
out=$(cd "$scratch/small" && timeout 300 "$xvfb" -a -s "-screen 0 1024x768x24" "$program" 2>&1)
status=$?
if [ "$status" != 0 ] || grep -q 'Note:' <<< "$out"; then
  echo "FAIL small: status $status"; echo "$out"; failed=1
else
  echo "ok small"
fi
exit $failed
