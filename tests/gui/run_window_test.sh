#!/usr/bin/env bash
# What the program's window shows, with the default settings (smooth lines
# on, so every frame is drawn multisampled and copied into the window), on
# a virtual display with Mesa's software renderer:
#   start     no settings.json: the window, dumped from the X server, shows
#             the grey menu bar with its titles and the grey canvas;
#   open      a recorded session played back: Project > Open of the example
#             model (copied as "0_river_valley.tav", the first file listed), Solve clicked in the Shortcuts window while the console
#             has the keyboard, a captured frame (F8), Exit;
#   switch    a recorded session: "switch river_valley.tav" typed into the
#             console, which leaves the core waiting at its prompt; a frame
#             captured while it waits; Exit;
#   stop      the open session on the example as it ships: its STOP ends the
#             program (status 0); played twice in one folder, the second
#             run writes its solution again;
#   typed     the lines of typed.lines typed into the console one by one
#             while the core waits at the prompt of each module (AQUIFER and
#             its layers, POLYGON, ATAR, WELL and LINESINK layers, TRACE,
#             CHECK): the checks and the session's log equal those of the
#             console program given the same lines;
#   pointer   the pointer and keys of the X server, as a user moves them:
#             Project > Open, the name typed and Enter; once the model has
#             run, the pointer moved in steps onto the canvas: no tool
#             button shows as hovered (the button under the click on Open
#             did, because the pointer read by the user interface stayed
#             there); then the pointer on that button does show it;
#   refused   the well tool, as a user works it: a new well given a radius
#             of -1 in its dialog is refused by the core, the "Error" box
#             says so and the canvas no longer shows the well; a well
#             placed with the tool's values, then edited with the edit
#             tool to a radius of -1, is refused too and keeps the values
#             it had: the canvas shows it and the core lists it;
#   browser   Project > Open and Save As through the file browser, as a
#             user clicks: a double-click on a folder whose listing puts a
#             file under the pointer, a single click on that file, typed
#             names; no file runs or is replaced that the user did not name;
#   settings  a settings.json with numbers beyond what a double holds, a
#             negative window size and values of another type: the window
#             opens at the default size with the box of notes, the notes are
#             on standard output, and OK closes the box.
# Usage: run_window_test.sh XVFB_RUN TAVRO FRAME_PIXELS SOURCE_DIR CASE
#        [CONSOLE_PROGRAM]
# With TAVRO_WINDOW_TEST_LOAD=N the case runs on N processors of the ones
# it may use (2 for any other value than a number), each kept busy by a
# loop of its own beside it, as on a machine whose every core is busy.
set -u
# The server repeats no key in practice (a 30 s delay): on a loaded machine
# xdotool's release of a typed key can come late, and a repeat would type
# the key twice.
if [ "${1:-}" != "--inside" ]; then
  if [ -n "${TAVRO_WINDOW_TEST_LOAD:-}" ]; then
    want=$TAVRO_WINDOW_TEST_LOAD
    [[ $want =~ ^[1-9][0-9]*$ ]] || want=2
    # The processors of the affinity mask, the first N of them.
    mapfile -t cpus < <(awk -F: '/^Cpus_allowed_list/ { print $2 }' /proc/self/status | tr ',' '\n' |
      awk -F- '{ gsub(/[ \t]/, ""); if ($2 == "") $2 = $1; for (c = $1; c <= $2; c++) print c }' | head -n "$want")
    list=$(IFS=,; echo "${cpus[*]}")
    busy=()
    for c in "${cpus[@]}"; do
      taskset -c "$c" bash -c 'while :; do :; done' &
      busy+=($!)
    done
    echo "load: ${#busy[@]} busy loops on processors $list"
    TAVRO_WINDOW_TEST_LOAD= taskset -c "$list" "$0" "$@"
    status=$?
    kill "${busy[@]}" 2> /dev/null
    wait "${busy[@]}" 2> /dev/null
    exit $status
  fi
  exec "$1" -a -s "-screen 0 1280x800x24 -ardelay 30000" "$0" --inside "$2" "$3" "$4" "$5" "${6:-}"
fi
program=$2
pixels=$3
source=$4
case_name=$5
console_program=${6:-}
data=$source/tests/gui/window
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The runs' scratch folders too go with it, also of a run that is killed.
export TMPDIR=$scratch
export SDL_AUDIODRIVER=dummy
failed=0

fail() {
  echo "FAIL $*"
  failed=1
}

# Every case waits for what it needs (the window, its pixels, a file or a
# file's line), each up to a generous limit (the sanitizer build on a
# loaded machine is many times slower than a release build on an idle
# one), and says what it waited for when it does not come.
# wait_for <what> <seconds> <command...>
wait_for() {
  local what=$1 limit=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    if [ $SECONDS -ge "$end" ]; then
      fail "$case_name: waited $limit s for $what"
      return 1
    fi
    sleep 0.2
  done
}

# window_shows <window> <dump> <query> <op> <limit>: a dump of the window
# whose pixels answer the query within the limit.
window_shows() {
  local n
  xwd -silent -id "$1" -out "$2" 2> /dev/null || return 1
  n=$("$pixels" "$2" "$3") || return 1
  [ "${n:-0}" "$4" "$5" ]
}

file_has_line() { [ -f "$1" ] && grep -q -x -F -- "$2" "$1"; }
file_written() { [ -s "$1" ]; }

# start_program <dir> <seconds>: the program started in the folder, its
# output in out.txt; sets pid and window, and fails the case when no
# window shows within the limit.
# A click at (x, y) of the case's window ($window): the pointer comes from
# beside the spot, as a hand moves it, so that the window sees it arrive.
click_in_window() {
  xdotool mousemove --window "$window" $(($1 + 6)) $(($2 + 4))
  sleep 0.1
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

start_program() {
  (cd "$1" && exec "$program" > out.txt 2>&1) &
  pid=$!
  window=$(timeout "$2" xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  if [ -z "$window" ]; then
    fail "$case_name: no window within $2 s"
    kill -9 "$pid" 2> /dev/null
    return 1
  fi
}
stop_program() {
  kill -9 "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
}

# How long a whole played session may take before it is stopped.
session_limit=300

# Colours of the default look (sRGB bytes as the window shows them).
menu_bar=105,105,105      # the main menu bar
canvas=150,150,150        # the canvas background in Input Mode
text=230,230,230,25       # menu titles (light, smoothed at their edges)
results_canvas=0,0,0      # the canvas background in Results Mode
contour=0,130,130         # contour lines
polygon=0,0,0             # polygon lines in Input Mode
results_polygon=170,170,170  # polygon lines in Results Mode, line-sinks in both
dimmed_canvas=160,160,160,2   # the Input Mode canvas behind a modal box

# --- start: the window as the X server has it --------------------------------
start_case() {
  mkdir "$scratch/start"
  (cd "$scratch/start" && exec "$program" > out.txt 2>&1) &
  pid=$!
  title="TAVRO (Input Mode) -- New File"
  ok=0
  # The bar spans the top (every column but its titles), the titles are
  # drawn in it, and the canvas fills most of what the windows leave free.
  start_shows() {
    kill -0 "$pid" 2> /dev/null || return 0
    xwd -silent -name "$title" -out "$scratch/start/window.xwd" 2> /dev/null || return 1
    read -r width height < <("$pixels" "$scratch/start/window.xwd" size)
    mapfile -t n < <("$pixels" "$scratch/start/window.xwd" "count:$menu_bar:0,0,-1,18" "count:$text:0,0,-1,18" \
      "count:$canvas:0,30,-1,-1")
    if [ "${n[0]:-0}" -gt $((width * 12)) ] && [ "${n[1]:-0}" -gt 100 ] &&
      [ "${n[2]:-0}" -gt $((width * (height - 30) / 3)) ]; then
      ok=1
      return 0
    fi
    return 1
  }
  wait_for "the menu bar and the canvas in the window" 240 start_shows
  kill -9 "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  if [ $ok = 1 ]; then
    echo "ok start (menu bar ${n[0]}, titles ${n[1]}, canvas ${n[2]} pixels of ${width}x${height})"
  else
    fail "start: the window does not show the menu bar and the canvas (menu bar ${n[0]:-none}, titles ${n[1]:-none}, canvas ${n[2]:-none} pixels)"
    cat "$scratch/start/out.txt"
  fi
}

# --- recorded sessions played back ------------------------------------------
# play <case> <events file> <model name>: runs the session in its own folder with the
# example model; the session ends the program itself (Project > Exit, Yes),
# which writes the frames it captured as capture<n>.png.  The folder holds
# the same files as when the session was recorded (the file browser lists
# them), the program's output among them.
play() {
  local name=$1 events=$2 model=$3 status
  mkdir "$scratch/$name"
  # The example without its closing STOP, which would end the program.
  grep -v -i -x 'stop' "$source/examples/river_valley.dat" > "$scratch/$name/$model"
  cp "$data/$events" "$scratch/$name/"
  printf '{"play events file": "%s"}\n' "$events" > "$scratch/$name/settings.json"
  # A session that goes astray may end at a question: killed after a while.
  (cd "$scratch/$name" && exec timeout -k 5 "$session_limit" "$program" > out.txt 2>&1)
  status=$?
  if [ $status != 0 ] || [ ! -f "$scratch/$name/capture1.png" ]; then
    fail "$name: status $status, capture1.png $(test -f "$scratch/$name/capture1.png" && echo written || echo missing)"
    tail -20 "$scratch/$name/out.txt"
    return 1
  fi
}

# expect <case> <what> <count> <op> <limit>
expect() {
  if [ "${3:-0}" "$4" "$5" ]; then
    echo "ok $1: $2 ($3 $4 $5)"
  else
    fail "$1: $2 ($3, expected $4 $5)"
  fi
}

# check_capture <case> <canvas colour> <canvas label> <polygon colour>
# <polygon limit>: the captured frame of a played session shows the canvas,
# the contours, the polygon's lines left of the console and the line-sinks'
# line above it (its longest stretch between two contours that cross it: a
# read-back that misses the elements leaves a run of 1).
check_capture() {
  local name=$1 shot=$scratch/$1/capture1.png width height n
  read -r width height < <("$pixels" "$shot" size)
  mapfile -t n < <("$pixels" "$shot" "count:$2:0,30,-1,-1" "count:$contour,20:0,30,-1,-1" \
    "count:$4,8:0,30,560,290" "column:$results_polygon,8:560,30,-1,290")
  expect "$name" "$3" "${n[0]}" -gt $((width * (height - 30) / 3))
  expect "$name" "contour pixels" "${n[1]}" -gt 5000
  expect "$name" "polygon pixels" "${n[2]}" -gt "$5"
  expect "$name" "line-sink column" "${n[3]}" -gt 50
}

# Solved from the Shortcuts window: Results Mode (a black canvas) with the
# contours of the new grid and the model's elements.
open_case() {
  play open open.events 0_river_valley.tav &&
    check_capture open "$results_canvas" "black Results Mode canvas" "$results_polygon" 150
}

# While the core waits at its prompt after the typed "switch": the Input
# Mode canvas with the contours the file plotted, the polygon's lines and
# the line-sinks' line.
switch_case() {
  play switch switch.events river_valley.tav &&
    check_capture switch "$canvas" "grey Input Mode canvas" "$polygon" 200
}

# The same session on the example as it ships, ending with STOP: the core's
# STOP ends the program while the file runs from Project > Open (status 0),
# instead of holding it in a loop that no event reaches.  Played twice in
# one folder: the second Open replaces the solution of the first without a
# question about the files already there.
stop_case() {
  local status run
  mkdir "$scratch/stop"
  cp "$source/examples/river_valley.dat" "$scratch/stop/0_river_valley.tav"
  cp "$data/open.events" "$scratch/stop/"
  printf '{"play events file": "open.events"}\n' > "$scratch/stop/settings.json"
  for run in first second; do
    [ $run = second ] && cp "$scratch/stop/valley.sol" "$scratch/first.sol" && echo stale > "$scratch/stop/valley.sol"
    (cd "$scratch/stop" && exec timeout -k 5 "$session_limit" "$program" > out.txt 2>&1)
    status=$?
    if [ $status = 0 ] && [ -s "$scratch/stop/valley.sol" ] && [ "$(head -c 5 "$scratch/stop/valley.sol")" != stale ]; then
      echo "ok stop: the $run run ended at the file's STOP"
    else
      fail "stop: $run run: status $status, solution $(test -s "$scratch/stop/valley.sol" && echo written || echo missing)"
      tail -20 "$scratch/stop/out.txt"
      return
    fi
  done
  cmp -s "$scratch/first.sol" "$scratch/stop/valley.sol" || fail "stop: the second run saved another solution"
}

# --- typed lines -------------------------------------------------------------
# typed_events <lines file>: a session that clicks into the console's input
# field (where the default layout puts it), types each line as one text
# event followed by Enter, a few frames apart, and ends the program through
# Project > Exit, Yes.  Every frame of the session has its line, events or
# not: playback takes one line of frames per frame drawn.
typed_events() {
  local frame=0 line
  emit() {  # emit <frame> <event>: the empty frames up to it, then the event
    while [ $frame -lt "$1" ]; do echo "$frame #no event"; frame=$((frame + 1)); done
    echo "$1 $2"
  }
  printf '# Typed lines\n0\n#\n'
  emit 0 "1024 0 2 0 0 100 100 0 0 #motion (released)"
  emit 7 "1024 3945 1 0 0 819 597 254 284 #motion (released)"
  emit 14 "1024 4400 1 0 0 825 601 6 4 #motion (released)"
  emit 21 "1025 4949 1 0 1 1 1 79 825 601 #button PRESSED"
  emit 41 "1026 5747 1 0 1 0 1 60 825 601 #button RELEASED"
  local at=48
  while IFS= read -r line; do
    emit $at "771 1 1 \"$line\" #text"
    emit $((at + 1)) "768 1 1 1 0 0 0 40 13 0 #key pressed Enter"
    emit $((at + 2)) "769 1 1 0 0 0 0 40 13 0 #key released Enter"
    at=$((at + 6))
  done < "$1"
  at=$((at + 20))
  # Project > Exit, and Yes of its question, which warns on a second line
  # that what has not been saved is lost (the lines changed the model).
  emit $at "1024 25037 1 0 0 34 6 -791 -595 #motion (released)"
  emit $((at + 7)) "1024 25441 1 0 0 40 10 6 4 #motion (released)"
  emit $((at + 14)) "1025 25984 1 0 1 1 1 0 40 10 #button PRESSED"
  emit $((at + 27)) "1026 26575 1 0 1 0 1 60 40 10 #button RELEASED"
  emit $((at + 34)) "1024 27184 1 0 0 20 177 -20 167 #motion (released)"
  emit $((at + 41)) "1024 27742 1 0 0 26 181 6 4 #motion (released)"
  emit $((at + 48)) "1025 28313 1 0 1 1 1 0 26 181 #button PRESSED"
  emit $((at + 55)) "1026 28682 1 0 1 0 1 60 26 181 #button RELEASED"
  emit $((at + 85)) "1024 35487 1 0 0 465 334 439 153 #motion (released)"
  emit $((at + 94)) "1024 36167 1 0 0 471 338 6 4 #motion (released)"
  emit $((at + 104)) "1025 36804 1 0 1 1 1 0 471 338 #button PRESSED"
  emit $((at + 108)) "1026 37247 1 0 1 0 1 60 471 338 #button RELEASED"
  emit $((at + 130)) "#no event"
}

# The lines typed in the console reach the core as the console program
# reads them: the same checks and the same log, banners included (each
# module's banner shows the layer it works in).
typed_case() {
  local status
  mkdir -p "$scratch/typed/console"
  typed_events "$data/typed.lines" > "$scratch/typed/typed.events"
  printf '{"play events file": "typed.events"}\n' > "$scratch/typed/settings.json"
  (cd "$scratch/typed" && exec timeout -k 5 "$session_limit" "$program" > out.txt 2>&1)
  status=$?
  (cd "$scratch/typed/console" && { cat "$data/typed.lines"; echo stop; } | "$console_program" > transcript.txt)
  if [ $status != 0 ]; then
    fail "typed: status $status"
    tail -20 "$scratch/typed/out.txt"
    return
  fi
  # The typed values themselves, and everything else as the console
  # program has it.
  expect typed "layer 1 conductivity typed" "$(grep -c 'HYDR.COND.   0.00000E+00  0.00000E+00  1.00000E+01' "$scratch/typed/checks.txt")" -eq 1
  expect typed "zone conductivity typed" "$(grep -c 'HYDR.COND.   2.00000E+02  5.50000E+02  2.00000E+00' "$scratch/typed/checks.txt")" -eq 1
  expect typed "layer 2 thickness typed" "$(grep -c 'THICKNESS    0.00000E+00  0.00000E+00  8.00000E+00' "$scratch/typed/checks.txt")" -eq 1
  if cmp -s "$scratch/typed/checks.txt" "$scratch/typed/console/checks.txt"; then
    echo "ok typed: the checks equal the console program's"
  else
    fail "typed: the checks differ from the console program's"
    diff "$scratch/typed/console/checks.txt" "$scratch/typed/checks.txt"
  fi
  # The console program's log ends with the closing "stop".
  if diff <(grep -v -x stop "$scratch/typed/console/typed.log") "$scratch/typed/typed.log" > "$scratch/typed/log.diff"; then
    echo "ok typed: the log equals the console program's"
  else
    fail "typed: the log differs from the console program's"
    head -40 "$scratch/typed/log.diff"
  fi
}

# --- pointer: real pointer motion after Open confirmed with Enter -----------
pointer_case() {
  local dir=$scratch/pointer hovered=139,202,253 window n dump region=300,200,700,500 before
  mkdir "$dir"
  grep -v -i -x 'stop' "$source/examples/river_valley.dat" > "$dir/valley copy.dat"
  local pid
  start_program "$dir" 120 || return
  dump=$dir/window.xwd
  # move_to x y: in four steps from below right, as a hand moves it.
  move_to() {
    for i in 3 2 1 0; do
      xdotool mousemove --window "$window" $(($1 + i * 15)) $(($2 + i * 8))
      sleep 0.05
    done
  }
  click_at() {
    move_to "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
  }
  # The canvas drawn, then each step once the window shows what it opened:
  # the Project menu over the top left corner, the file browser over the
  # middle of the canvas.
  wait_for "the grey canvas" 240 window_shows "$window" "$dump" "count:$canvas:$region" -gt 60000 ||
    { stop_program; return; }
  before=$("$pixels" "$dump" "count:$canvas:0,20,200,120")
  click_at 38 10   # Project
  wait_for "the Project menu" 120 window_shows "$window" "$dump" "count:$canvas:0,20,200,120" -lt $((before - 1000)) ||
    { stop_program; return; }
  click_at 30 54   # Open, over the Input toolkit's first button
  wait_for "the file browser" 120 window_shows "$window" "$dump" "count:$canvas:$region" -lt 30000 ||
    { stop_program; return; }
  xdotool type --delay 50 "valley copy.dat"
  xdotool key Return
  wait_for "the model's run (valley.sol)" 300 file_written "$dir/valley.sol" || { stop_program; return; }
  for x in 60 120 200 300 400 450; do
    xdotool mousemove --window "$window" $x 200
    sleep 0.2
  done
  # The button under the click on Open is hovered until the user interface
  # takes the pointer where it is now.
  wait_for "the first tool shown not hovered with the pointer on the canvas" 60 \
    window_shows "$window" "$dump" "count:$hovered:4,44,40,64" -eq 0
  n=$("$pixels" "$dump" "count:$hovered:4,44,40,64")
  expect pointer "hovered pixels of the first tool with the pointer on the canvas" "$n" -eq 0
  move_to 22 54
  wait_for "the first tool shown hovered with the pointer on it" 60 \
    window_shows "$window" "$dump" "count:$hovered:4,44,40,64" -gt 300
  n=$("$pixels" "$dump" "count:$hovered:4,44,40,64")
  expect pointer "hovered pixels of the first tool with the pointer on it" "$n" -gt 300
  stop_program
}

# --- typing: lines typed as a user types them --------------------------------
# The lines of typing.lines typed into the console, each once the core has
# read the one before (its log shows it; the log is on from the start-up
# file "Initaem.dat"); "#click" clicks on the canvas and, once the console's
# title bar shows that it lost the focus, back into the console, and waits
# for its title bar to show the focus again (the user looks elsewhere); "#ahead"
# types the lines up to "#end" while the grid before it computes (once its
# busy box shows), without waiting.  At "#end" the grid's contours are
# waited for: its automatic plot is drawn before the lines typed ahead run,
# as for a user who types them after it.  The core gets each line once:
# its log equals the console program's for the same lines, without a blank
# line or an error.  Then a question typed into: an answer that is neither
# yes nor no asks again, and the lines after it are not taken as the
# command file's.
typing_case() {
  local dir=$scratch/typing pid window line ahead=0 dump input=98,121,147 dimmed=160,160,160,2 logged=0 logging=1
  local pending=()
  mkdir -p "$dir/console"
  # A ring of 400 head line-sinks 5 km around the model, read by a typed
  # "switch rivers.dat": its grid (GRID 1200), on one thread, lasts seconds
  # under its busy box while the lines after it are typed.
  awk 'BEGIN { print "linesink"; print "head"; n = 400; pi = 3.14159265358979
    for (i = 0; i < n; i++) printf "%.3f %.3f %.3f %.3f 20\n", 250 + 5000 * cos(2 * pi * i / n), 5000 * sin(2 * pi * i / n),
      250 + 5000 * cos(2 * pi * (i + 1) / n), 5000 * sin(2 * pi * (i + 1) / n)
    print "ret" }' > "$dir/rivers.dat"
  cp "$dir/rivers.dat" "$dir/console/"
  printf '%s\n' switch 'log on typed.log' retu > "$dir/Initaem.dat"
  cp "$dir/Initaem.dat" "$dir/console/"
  export TAVRO_THREADS=1
  start_program "$dir" 60 || return
  dump=$dir/window.xwd
  # The console's input field, which has the keyboard after the start.
  # The console's title bar is light while it has the focus, dark when not.
  local focused_title=112,147,184,6
  console_focused() { window_shows "$window" "$dump" "count:$focused_title:575,298,1125,312" -gt 2000; }
  console_unfocused() { window_shows "$window" "$dump" "count:$focused_title:575,298,1125,312" -lt 100; }
  wait_for "the console's input field" 90 window_shows "$window" "$dump" "count:$input:580,590,1120,612" -gt 2000 ||
    { stop_program; return; }
  wait_for "the start-up file's log" 90 file_written "$dir/typed.log" || { stop_program; return; }
  xdotool mousemove --window "$window" 825 601 click 1
  type_line() {
    xdotool type --delay 30 -- "$1"
    xdotool key Return
  }
  # The log holds the line after the lines it held when it was last
  # waited for: the core read it.
  in_log_after() {
    local found
    found=$(tail -n +"$((logged + 1))" "$dir/typed.log" 2> /dev/null | grep -n -x -F -m 1 -- "$1") || return 1
    logged=$((logged + ${found%%:*}))
  }
  read_by_core() { wait_for "the core reading \"$1\" (its log)" 120 in_log_after "$1"; }
  while IFS= read -r line; do
    case $line in
      '#click')
        xdotool mousemove --window "$window" 300 300 click 1
        wait_for "the console without the focus" 60 console_unfocused || break
        xdotool mousemove --window "$window" 825 601 click 1
        wait_for "the console with the focus again" 60 console_focused || break
        ;;
      '#ahead')
        # The canvas dims behind a busy box: the grid's, or that of the
        # solve before it, when the core has not yet read the grid's line.
        # Either way the lines that follow are typed before the grid is
        # done (it takes seconds under its box).
        wait_for "the busy box of the grid" 90 window_shows "$window" "$dump" "count:$dimmed:0,200,560,-1" -gt 10000 ||
          break
        ahead=1
        ;;
      '#end')
        # The grid done, its contours drawn (with nothing written that the
        # console program does not write), the core goes on with the lines
        # typed ahead.
        wait_for "the grid's contours" 120 window_shows "$window" "$dump" "count:$contour:0,200,560,-1" -gt 1000 || break
        for typed in "${pending[@]}"; do read_by_core "$typed" || break 2; done
        pending=()
        ahead=0
        ;;
      *)
        type_line "$line"
        if [ $ahead = 1 ]; then
          pending+=("$line")
        elif [ $logging = 1 ]; then
          read_by_core "$line" || break
        fi
        # The lines after "log off" go unlogged: nothing to wait for.
        [ "$line" != "log off" ] || logging=0
        ;;
    esac
  done < "$data/typing.lines"
  wait_for "the end of the session's log" 120 file_has_line "$dir/typed.log" "log off"
  # The question: "maybe" is no answer, the question is asked again.  Each
  # line once the core took the one before (from "log on" on, its log).
  type_line switch
  type_line "log on question.log"
  wait_for "the question's log" 60 file_written "$dir/question.log"
  logged=0
  question_read() {
    local found
    found=$(tail -n +"$((logged + 1))" "$dir/question.log" 2> /dev/null | grep -n -x -F -m 1 -- "$1") || return 1
    logged=$((logged + ${found%%:*}))
  }
  for line in retu well rese maybe no ret switch "log off"; do
    type_line "$line"
    wait_for "the core reading \"$line\" (the question's log)" 60 question_read "$line" || break
  done
  type_line retu
  stop_program
  (cd "$dir/console" && grep -v '^#' "$data/typing.lines" | "$console_program" > transcript.txt)
  if cmp -s "$dir/console/typed.log" "$dir/typed.log"; then
    echo "ok typing: the log equals the console program's ($(grep -c . "$dir/typed.log") lines)"
  else
    fail "typing: the log differs from the console program's"
    diff "$dir/console/typed.log" "$dir/typed.log" | head -40
  fi
  expect typing "error lines in the log" "$(grep -c '+++' "$dir/typed.log")" -eq 0
  expect typing "the typed title" "$(grep -c -x 'Project: Typed title' "$dir/typed.log")" -eq 1
  expect typing "questions asked" "$(grep -c 'ARE YOU SURE? PLEASE ANSWER YES OR NO' "$dir/question.log")" -eq 2
  expect typing "answers taken as the command file's" "$(grep -c 'NO ANSWER IN THE COMMAND FILE' "$dir/question.log")" -eq 0
  expect typing "no action taken" "$(grep -c 'NO ACTION TAKEN' "$dir/question.log")" -eq 1
}

# --- refused: an element the core refuses, sent by a tool ------------------
refused_case() {
  local dir=$scratch/refused pid window dump box_region=380,150,760,500 button=114,148,179,2
  local spot=288,288,314,314 n at
  mkdir "$dir"
  start_program "$dir" 120 || return
  dump=$dir/window.xwd
  # The bottom button of the modal box on top (the dialog's or the Error
  # box's OK), found by its colour: "x y" of its foot.
  box_button() {
    xwd -silent -id "$window" -out "$dump" 2> /dev/null || return 1
    at=$("$pixels" "$dump" "lowest:$button:$box_region") || return 1
    [ "$at" != "-1 -1" ]
  }
  dimmed() { window_shows "$window" "$dump" "count:$dimmed_canvas:0,200,370,-1" -gt 10000; }
  undimmed() { window_shows "$window" "$dump" "count:$canvas:0,200,370,-1" -gt 10000; }
  # A box whose OK stands above the well dialog's (the Error box).
  error_box() { dimmed && box_button && [ "${at#* }" -lt 400 ]; }
  # A tool pressed (its button framed as active) and a point clicked (its
  # modal dialog dims the canvas), each clicked again until it shows: the
  # user interface takes a click once it has seen the pointer there.
  # The frame of an active tool, hovered or not.
  tool_on() {
    local rect=$1,$2,$(($1 + 36)),$(($2 + 22)) framed
    xwd -silent -id "$window" -out "$dump" 2> /dev/null || return 1
    mapfile -t framed < <("$pixels" "$dump" "count:102,196,251:$rect" "count:69,192,253:$rect")
    [ $((${framed[0]:-0} + ${framed[1]:-0})) -gt 40 ]
  }
  press_tool() {
    tool_on "$1" "$2" && return 0
    click_in_window $(($1 + 17)) $(($2 + 11))
    sleep 0.5
    tool_on "$1" "$2"
  }
  open_dialog() {
    dimmed && return 0
    click_in_window 300 300
    sleep 0.5
    dimmed
  }
  # The light pixels of the text in the radius field: "-1" has 30 of them,
  # "-" alone and five characters (the radius before) fewer or more.
  radius_shows_minus_one() {
    xwd -silent -id "$window" -out "$dump" 2> /dev/null || return 1
    n=$("$pixels" "$dump" "count:230,230,230,40:480,347,566,363") || return 1
    [ "$n" -ge 24 ] && [ "$n" -le 36 ]
  }
  # A well's dialog: the radius typed over, then OK.
  radius_minus_one() {
    wait_for "the well's dialog over the dimmed canvas" 120 open_dialog || return 1
    wait_for "the dialog's OK" 60 box_button || return 1
    click_in_window 522 355
    xdotool key ctrl+a
    xdotool type --delay 50 -- "-1"
    # OK once the field shows what was typed, as a user clicks it.
    wait_for "the radius field showing -1" 60 radius_shows_minus_one || return 1
    click_in_window "${at% *}" $((${at#* } - 6))
    wait_for "the Error box" 120 error_box || return 1
    click_in_window "${at% *}" $((${at#* } - 6))
    wait_for "the canvas after the Error box" 120 undimmed
  }
  wait_for "the grey canvas" 240 window_shows "$window" "$dump" "count:$canvas:300,200,700,500" -gt 60000 ||
    { stop_program; return; }
  # A new well, refused: not drawn.
  wait_for "the well tool (+WL) pressed" 120 press_tool 4 71 || { stop_program; return; }
  radius_minus_one || { stop_program; return; }
  # The well's mark (in the colour of its state) around the point clicked:
  # the pixels there that are not the canvas's.
  n=$((676 - $("$pixels" "$dump" "count:$canvas:$spot")))
  expect refused "pixels of the refused new well" "$n" -eq 0
  # A new well with the tool's values, taken.
  wait_for "the well's dialog" 120 open_dialog || { stop_program; return; }
  wait_for "the dialog's OK" 60 box_button || { stop_program; return; }
  click_in_window "${at% *}" $((${at#* } - 6))
  wait_for "the well drawn" 120 window_shows "$window" "$dump" "count:$canvas:$spot" -lt 666 || { stop_program; return; }
  # Edited to a radius of -1: refused, and the well keeps its values.
  wait_for "the edit tool (E) pressed" 120 press_tool 42 267 || { stop_program; return; }
  radius_minus_one || { stop_program; return; }
  n=$((676 - $("$pixels" "$dump" "count:$canvas:$spot")))
  expect refused "pixels of the well whose edit was refused" "$n" -gt 10
  click_in_window 825 601
  # The list goes to a file, which is whole once the output moves on.
  for line in switch "outp wells.txt" retu check well "range head 1" input summ ret ret switch "outp done.txt" retu; do
    xdotool type --delay 30 -- "$line"
    xdotool key Return
    sleep 0.3
  done
  wait_for "the core's list of wells" 120 file_has_line "$dir/wells.txt" " MULTI-AQUIFER                       :     0" ||
    { stop_program; return; }
  expect refused "wells the core holds" "$(grep -c -x ' TOTAL NUMBER OF WELLS               :     1' "$dir/wells.txt")" -eq 1
  expect refused "the well listed with its radius from before the edit" \
    "$(grep -c -E '^ +1 .* 1\.00000E\+01  3\.00000E-02' "$dir/wells.txt")" -eq 1
  stop_program
}

# --- settings: overflowing and wrong numbers in settings.json ---------------
# "display scale" and a coordinate of "initial app position" beyond what a
# double holds, a negative width, strings and a number where others belong
# (ignored without a message): the program starts on the defaults, its
# window of the default size shows the box of notes over the dimmed canvas,
# each note is on standard output, and OK closes the box.
settings_case() {
  local dir=$scratch/settings pid window="" dump width height n notes
  mkdir "$dir"
  printf '%s\n' '{"display scale": 1e400, "initial app position": {"x": "ten", "y": 1e999},' \
    ' "initial app size": {"width": -640, "height": 480}, "testing": "yes", "font": 7,' \
    ' "automatically grid after solve": "no"}' > "$dir/settings.json"
  # Standard output by lines: the notes are there while the program runs.
  (cd "$dir" && exec stdbuf -oL "$program" > out.txt 2>&1) &
  pid=$!
  window_or_end() {
    kill -0 "$pid" 2> /dev/null || return 0
    window=$(xdotool search --onlyvisible --pid "$pid" 2> /dev/null | head -1)
    [ -n "$window" ]
  }
  stop_settings() {
    kill -9 "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
  }
  wait_for "the window" 240 window_or_end || { stop_settings; return; }
  if [ -z "$window" ]; then
    wait "$pid"
    fail "settings: the program ended with status $? before its window opened"
    tail -20 "$dir/out.txt"
    return
  fi
  dump=$dir/window.xwd
  # The canvas dimmed behind the box (the modal box dims what lies behind it).
  wait_for "the box of notes over the dimmed canvas" 120 \
    window_shows "$window" "$dump" "count:$dimmed_canvas:0,30,370,-1" -gt 100000 || { stop_settings; return; }
  read -r width height < <("$pixels" "$dump" size)
  expect settings "window width (the default)" "$width" -eq 1130
  expect settings "window height (the default)" "$height" -eq 625
  notes=(
    'Note: "display scale" 1e400 in '"'settings.json'"' is not a number the program can hold; the system'"'"'s display scale (1 unless the system says otherwise) is used instead.'
    'Note: "initial app position" y 1e999 in '"'settings.json'"' is not a number the program can hold; the system'"'"'s placement of the window is used instead.'
    'Note: "initial app size" -640, 480 in '"'settings.json'"' is outside 320, 240 to 1280, 800 (the desktop); 1130, 625 is used instead.'
  )
  for n in "${notes[@]}"; do
    if file_has_line "$dir/out.txt" "$n"; then
      echo "ok settings: $n"
    else
      fail "settings: standard output lacks: $n"
    fi
  done
  # Values of another type are ignored without a message.
  expect settings "notes on standard output" "$(grep -c '^Note: ' "$dir/out.txt")" -eq 3
  expect settings "keys of another type echoed" "$(grep -c -E '^  \.\.\. (testing|use ProggyClean|automatically grid)' "$dir/out.txt")" -eq 0
  # OK, at the foot of the box in the middle of the window, closes it: the
  # canvas is no longer dimmed.
  xdotool mousemove --window "$window" 440 417 click 1
  wait_for "the canvas undimmed after OK" 120 \
    window_shows "$window" "$dump" "count:$canvas:0,30,370,-1" -gt 100000 || { stop_settings; return; }
  if kill -0 "$pid" 2> /dev/null; then
    echo "ok settings: the box closed with OK and the program runs on"
  else
    fail "settings: the program ended"
    tail -20 "$dir/out.txt"
  fi
  stop_settings
}

# --- browser: Open and Save As through the file browser, as a user clicks --
# A folder "my models" holds "two wells.dat", another model.  Its row in
# the listing of the working folder is the row of "two wells.dat" in its
# own listing: the second click of a double-click on the folder falls on
# that file.  Open: a double-click on "[D] my models", a single click on
# "two wells.dat", then the name "zz typed.dat" typed into the name field
# and Enter: only the typed file is run (the other one would write a file
# of its own).  Save As, with the overwrite setting on (the opened file
# sets it): a double-click on "[D] my models", then the name "saved model"
# typed: the new file is written and "two wells.dat" is left as it was.
browser_case() {
  local dir=$scratch/browser pid window dump region=300,200,700,500 before title
  local models=$dir/my\ models
  mkdir -p "$models"
  { printf '%s\n' SWIT 'OUTP wells opened.txt' RETU AQUI 'PERM 25' 'THIC 30' 'BASE -10' RETU \
      REFE '-3000 0 40' RETU WELL GIVE '500120.5 6000210.5 400 0.3 [east well]' \
      '500380.25 6000190.75 350 0.3 [west well]' RETU
    for i in $(seq 1 20); do printf '* another model, its notes line %02d: kept as it was written\n' "$i"; done
  } > "$models/two wells.dat"
  printf '%s\n' SWIT 'OVER ON' RETU AQUI 'PERM 10' 'THIC 20' 'BASE 0' RETU WELL GIVE '400 0 500 0.2 [typed]' RETU \
    > "$models/zz typed.dat"
  cp "$models/two wells.dat" "$dir/two wells.before"
  start_program "$dir" 120 || return
  dump=$dir/window.xwd
  # A double-click where the pointer stands: the first click enters the
  # folder; the second comes in the frames after it, on the new listing.
  double_click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.1
    xdotool click --repeat 2 --delay 60 1
  }
  # Keys held for a few frames: a press and release within one frame is
  # not seen by the user interface.
  hold_key() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
  }
  # The name field's text replaced by a typed name, then Enter.
  type_name() {
    click_in_window 508 428
    xdotool keydown ctrl
    sleep 0.1
    hold_key a
    xdotool keyup ctrl
    xdotool type --delay 50 "$1"
    hold_key Return
  }
  title_is() { [ "$(xdotool getwindowname "$window" 2> /dev/null)" = "$1" ]; }
  menu_shown() { window_shows "$window" "$dump" "count:$canvas:0,20,200,120" -lt $((before - 1000)); }
  browser_shown() { window_shows "$window" "$dump" "count:$canvas:$region" -lt 30000; }
  browser_gone() { window_shows "$window" "$dump" "count:$canvas:$region" -gt 30000; }
  # Project > <item at y>, then the browser, its rows 20 pixels apart from
  # ".." at y 214, its name field at y 428.
  open_browser() {
    wait_for "the canvas without a box" 120 browser_gone || return 1
    before=$("$pixels" "$dump" "count:$canvas:0,20,200,120")
    click_in_window 38 10
    wait_for "the Project menu" 120 menu_shown || return 1
    click_in_window 30 "$1"
    wait_for "the file browser" 120 browser_shown
  }
  wait_for "the grey canvas" 240 window_shows "$window" "$dump" "count:$canvas:$region" -gt 60000 ||
    { stop_program; return; }
  # Open.
  open_browser 54 || { stop_program; return; }
  double_click_at 475 234
  click_in_window 475 234
  type_name "zz typed.dat"
  wait_for "the typed file opened (the window's title)" 120 title_is "TAVRO (Input Mode) -- zz typed.dat" ||
    { stop_program; return; }
  # Save As.
  open_browser 94 || { stop_program; return; }
  double_click_at 475 234
  type_name "saved model"
  wait_for "the model saved under the typed name" 120 grep -q -F '[typed]' "$models/saved model.dat" ||
    { stop_program; return; }
  wait_for "the window's title after the save" 60 title_is "TAVRO (Input Mode) -- saved model.dat"
  stop_program
  expect browser "runs of the file under the double-click on the folder (Open)" \
    "$(ls "$dir" | grep -c -x 'wells opened.txt')" -eq 0
  if cmp -s "$dir/two wells.before" "$models/two wells.dat"; then
    echo "ok browser: the file under the double-click on the folder (Save As) is as it was ($(wc -c < "$models/two wells.dat") bytes)"
  else
    fail "browser: two wells.dat was replaced ($(wc -c < "$dir/two wells.before") bytes became $(wc -c < "$models/two wells.dat"))"
  fi
  expect browser "model files in my models" "$(ls "$models" | grep -c '\.dat$')" -eq 3
}

case $case_name in
  settings) settings_case ;;
  browser) browser_case ;;
  refused) refused_case ;;
  typing) typing_case ;;
  pointer) pointer_case ;;
  typed) typed_case ;;
  stop) stop_case ;;
  start) start_case ;;
  open) open_case ;;
  switch) switch_case ;;
  *) fail "unknown case $case_name" ;;
esac
exit $failed
