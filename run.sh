#!/usr/bin/env bash
# Installs what the build of the console program needs and is missing,
# builds it, and runs the example model end to end; its results are written
# to examples/out/.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh core

# A build folder of its own is configured with the console program alone:
# CMake configures every target it holds, and the tests, the benchmarks and
# the desktop program need packages that the example does not.  One that
# test.sh configured keeps its targets.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_TESTS=OFF -DTAVRO_BENCHMARKS=OFF -DTAVRO_SRE=OFF
fi
cmake --build build -j "$(nproc)" --target tavro-core

# The example replaces the files of an earlier run in the same folder.
mkdir -p examples/out
cd examples/out
../../build/console/tavro-core ../river_valley.dat < /dev/null
echo
echo "Written in examples/out: heads.asc (ESRI ASCII grid of heads), valley.sol (solution file)"
