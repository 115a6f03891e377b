#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev liblapack-dev nlohmann-json3-dev gdal-bin)
# The second compiler, which the sanitizer build and the fuzz targets use,
# with its sanitizer runtimes and libFuzzer.
packages+=(clang-14 libclang-rt-14-dev)
# The rendering and window layer, and a virtual display with Mesa's software
# renderer for its tests.
packages+=(pkg-config libsdl2-dev libglew-dev libglm-dev libstb-dev libimgui-dev libgl1-mesa-dri xvfb xauth)
# The window tests read what the program's window shows from the X server,
# and move its pointer and press its keys as a user does.
packages+=(x11-apps xdotool)
# The desktop program: its settings file and the font compiled into it.
packages+=(fonts-hack)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" > /dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
