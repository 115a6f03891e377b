#!/usr/bin/env bash
# Makes the fuzzers' seeds in OUT from the script tests and the example:
#   OUT/command/        each command file as it stands
#   OUT/solution_file/  every solution file that SAVE writes for their models
#   OUT/commands.dict   the keywords of the command tables, a libFuzzer
#                       dictionary
#   fuzz/make_seeds.sh TAVRO_CORE OUT
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out/command" "$out/solution_file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# After each model: back to the main menu, then SAVE.
save_lines=$'\nRETU\nRETU\nRETU\nRETU\nSAVE\ns\nzzseed.sol\nr\n'
n=0
for script in tests/scripts/*/*.cmd examples/*.tav; do
  n=$((n + 1))
  cp "$script" "$out/command/$n-$(basename "$script")"
  base=${script%.*}
  rm -rf "$work/run" && mkdir "$work/run"
  [ -d "$base.files" ] && cp -r "$base.files/." "$work/run/"
  args=()
  [ -f "$base.args" ] && read -r -a args < "$base.args"
  [[ $script == *.tav ]] && args=("$(realpath "$script")")
  (cd "$work/run" && { cat "$script" 2> /dev/null; printf '%s' "$save_lines"; } |
    TAVRO_THREADS=1 timeout 60 "$bin" "${args[@]}" > /dev/null 2>&1) || true
  for sol in "$work/run"/*.sol "$work/run"/*.SOL; do
    [ -s "$sol" ] && cp "$sol" "$out/solution_file/$n-$(basename "$sol")"
  done
done

grep -rhoE '"([A-Z][A-Z0-9]{1,7} ){3,}[^"]*"' core | tr -d '"$' | tr ' ' '\n' | grep -E '^[A-Z][A-Z0-9]+$' |
  sort -u | sed 's/.*/"&"/' > "$out/commands.dict"
echo "seeds: $(ls "$out/command" | wc -l) command files, $(ls "$out/solution_file" | wc -l) solution files"
