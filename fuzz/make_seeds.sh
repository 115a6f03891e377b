#!/usr/bin/env bash
# Makes the fuzzers' seeds in OUT from the script tests and the example:
#   OUT/command/        each command file as it stands
#   OUT/solution_file/  every solution file that SAVE writes for their models
#   OUT/commands.dict   the keywords of the command tables, a libFuzzer
#                       dictionary
#   fuzz/make_seeds.sh TAVRO_CORE OUT
set -euo pipefail
cd "$(dirname "$0")/.."
export SEED_BIN=$(realpath "$1")
export SEED_OUT=$(realpath -m "$2")
rm -rf "$SEED_OUT"
mkdir -p "$SEED_OUT/command" "$SEED_OUT/solution_file"

# One model: its command file without its STOP, then back to the main menu
# and SAVE; every solution file the run leaves is a seed.
seed_one() {
  local script=$1 name base work args=()
  name=$(echo "$script" | tr '/' '-')
  base=${script%.*}
  cp "$script" "$SEED_OUT/command/$name"
  work=$(mktemp -d)
  [ -d "$base.files" ] && cp -r "$base.files/." "$work/"
  [ -f "$base.args" ] && read -r -a args < "$base.args"
  [[ $script == examples/* ]] && args=("$(realpath "$script")")
  (cd "$work" && { grep -iv '^stop *$' "$OLDPWD/$script" 2> /dev/null; printf '\nRETU\nRETU\nRETU\nRETU\nSAVE\ns\nzzseed.sol\nr\n'; } |
    TAVRO_THREADS=1 timeout 60 "$SEED_BIN" "${args[@]}" > /dev/null 2>&1) || true
  for sol in "$work"/*.sol "$work"/*.SOL; do
    [ -s "$sol" ] && cp "$sol" "$SEED_OUT/solution_file/$name-$(basename "$sol")"
  done
  rm -rf "$work"
}
export -f seed_one
ls tests/scripts/*/*.cmd examples/*.dat | xargs -P "${JOBS:-2}" -I{} bash -c 'seed_one "$1"' _ {}

grep -rhoE '"([A-Z][A-Z0-9]{1,7} ){3,}[^"]*"' core | tr -d '"$' | tr ' ' '\n' | grep -E '^[A-Z][A-Z0-9]+$' |
  sort -u | sed 's/.*/"&"/' > "$SEED_OUT/commands.dict"
echo "seeds: $(ls "$SEED_OUT/command" | wc -l) command files, $(ls "$SEED_OUT/solution_file" | wc -l) solution files"
