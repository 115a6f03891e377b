#!/usr/bin/env bash
# Installs what is missing, builds, and runs the example model end to end
# with the console program; its results are written to examples/out/.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target tavro-core

# The example replaces the files of an earlier run in the same folder.
mkdir -p examples/out
cd examples/out
../../build/console/tavro-core ../river_valley.dat < /dev/null
echo
echo "Written in examples/out: heads.asc (ESRI ASCII grid of heads), valley.sol (solution file)"
