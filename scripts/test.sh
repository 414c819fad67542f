#!/usr/bin/env bash
# Sets up and runs every test: installs the dependencies, builds everything and runs CTest.
# Extra arguments go to ctest (for example -R Registry).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAMSEL_BUILD:-$top/build}

"$top/scripts/install-deps.sh"
# The run command may have configured the same folder without tests.
cmake -S "$top" -B "$build" -G Ninja -DTAMSEL_BUILD_TESTS=ON -DTAMSEL_BUILD_BENCH=ON \
  ${TAMSEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
jobs=$(nproc)
cd "$build"
ctest --output-on-failure --timeout 600 -j "$jobs" "$@"
