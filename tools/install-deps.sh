#!/usr/bin/env bash
# Installs the Debian packages of the named sets, only those that are missing:
#
#   tools/install-deps.sh core      the build of tavro-core (run.sh)
#   tools/install-deps.sh desktop   the core and the desktop program tavro
#   tools/install-deps.sh test      everything test.sh builds and runs
#
# Without a set, the test set.
set -euo pipefail

core=(cmake ninja-build g++)
# The rendering and window layer and the desktop program: its settings file
# and the font compiled into it.
desktop=(pkg-config libsdl2-dev libglew-dev libglm-dev libstb-dev libimgui-dev nlohmann-json3-dev fonts-hack)
# The unit tests and benchmarks; gdalinfo reads the grid files back as a GIS
# does.
test=(libgtest-dev libgmock-dev libbenchmark-dev liblapack-dev gdal-bin)
# The second compiler, which the sanitizer build and the fuzz targets use,
# with its sanitizer runtimes and libFuzzer; its formatter, with which
# tools/format-check.sh checks the changed lines (.ci/run).
test+=(clang-14 libclang-rt-14-dev clang-format-14)
# A virtual display with Mesa's software renderer for the window tests,
# which read what the program's window shows from the X server and move
# its pointer and press its keys as a user does.
test+=(libgl1-mesa-dri xvfb xauth x11-apps xdotool)

packages=()
for set in "${@:-test}"; do
  case $set in
    core) packages+=("${core[@]}") ;;
    desktop) packages+=("${core[@]}" "${desktop[@]}") ;;
    test) packages+=("${core[@]}" "${desktop[@]}" "${test[@]}") ;;
    *) echo "install-deps.sh: unknown set $set (core, desktop or test)" >&2; exit 2 ;;
  esac
done

missing=()
declare -A seen=()
for p in "${packages[@]}"; do
  [ -n "${seen[$p]:-}" ] && continue
  seen[$p]=1
  dpkg -s "$p" > /dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
